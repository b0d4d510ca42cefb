#pragma once
// The rules of the entity registers (customers and suppliers) that do not need a window: the
// person kind a searched document gives, the trade name that follows the name, the automatic
// chain of address types, what counts as data of the other person kind, the supplier kinds, the
// tax-authority answer's clean-up, the entities report's parameters and which attached documents
// may be opened.
#include <QString>
#include <QStringList>
#include <optional>

namespace entidades {

enum class TRegistro { Clientes, Fornecedores };

// The document typed in the search without ",./-()" (and blanks).
QString DocumentoSemLiterais(const QString& Documento);

// What a confirmed search document gives a new record: a masked CPF (14 characters) a natural
// person with that CPF, anything else a legal person with that CNPJ; an empty document leaves
// the kind to the caller (Juridica empty).
struct TPessoaDocumento {
    std::optional<bool> Juridica;
    QString Cnpj;
    QString Cpf;
};
TPessoaDocumento PessoaPeloDocumento(const QString& Documento);

// The trade name after leaving the name edit: the new name (cut to Tamanho) when the trade name is
// empty or still the first Tamanho characters of the name as it was on entering the edit.
QString NomeReduzidoSegueNome(const QString& NomeReduzido, const QString& NomeAoEntrar,
                              const QString& NomeNovo, int Tamanho = 40);

// The main address type: 2 for a legal person, 1 for a natural person.
int TipoEnderecoPrincipal(bool Juridica);
// The type a new address takes while the entity had no address on entering edit mode: the main
// type for the first, then the type after the last one, up to 4; 0 when the chain is over.
int ProximoTipoEndereco(int UltimoTipo, bool Juridica);
// Whether the automatic insertion of addresses stops after saving an address of TipoGravado.
bool InterrompeCadeiaEnderecos(TRegistro Registro, int TipoGravado, bool Juridica, bool EnderecoReduzido);

// The natural-person data held by a record (entity and additional row).
struct TDadosPessoaFisica {
    QString Cpf, Rg, Sexo, NomePai, NomeMae, Empresa, Cargo, Conjuge, Carteira, Observacoes, OrgaoEmissor;
    int EstadoCivil = 0;
    int EstadoEmissao = 0;
    bool DataNascimento = false;
    bool DataEmissaoRg = false;
    double Aluguel = 0;
    double Salario = 0;
};
// Whether switching the record to legal person (ParaJuridica) or to natural person would lose
// data of the kind it leaves.
bool TemDadosDoOutroTipo(bool ParaJuridica, const TDadosPessoaFisica& Fisica, const QString& Cnpj,
                         const QString& InscricaoEstadual);
QString PerguntaTrocaPessoa(bool ParaJuridica);

// The supplier kinds after ticking one of them: "Despesa" clears the other two, "Fornecedor" or
// "Transportadora" clears "Despesa".
struct TTiposFornecedor {
    bool Fornecedor = false, Transportadora = false, Despesa = false;
    bool operator==(const TTiposFornecedor&) const = default;
};
enum class TTipoMarcado { Fornecedor, Transportadora, Despesa };
TTiposFornecedor AplicaTipoMarcado(TTiposFornecedor Tipos, TTipoMarcado Marcado);
// The rule applied after a change of person kind: "Despesa" ticked clears the other two.
TTiposFornecedor AplicaRegraDespesa(TTiposFornecedor Tipos);
bool TemAlgumTipo(const TTiposFornecedor& Tipos);

// The tax authority's answer: a trade name of only "*" (or blank) gives the first 30 characters
// of the company name; a complement of only "*" is empty.
QString NomeFantasiaReceita(const QString& RazaoSocial, const QString& Fantasia);
QString ComplementoReceita(const QString& Complemento);

// A CEP with some but not all of its digits (the mask's blanks left) in a Brazilian address.
bool CepIncompleto(const QString& TextoCep, int PkPais);

// The entities report's filters, as the selection gathers them.
struct TFiltroConsultaEntidades {
    int PkEmpresa = 0, PkGrupoEmpresas = 0;
    int CodigoInicial = 0, CodigoFinal = 0;
    bool Cliente = false, Fornecedor = false, Transportadora = false, Despesa = false;
    int Pessoa = 2; // 0 "Física", 1 "Jurídica", 2 "Ambos"
    int Pais = 0, Situacao = 0, Bloqueio = 0, Conceito = 0, Estado = 0, Regiao = 0;
    int CodigoMunicipio = 0, Vendedor = 0, FormaConhecimento = 0;
    QString CepInicial, CepFinal;
    // dd.mm.yyyy; empty is the empty date
    QString CadastroInicial, CadastroFinal;
    int Tipo = 0; // 0 customers, 1 suppliers
    int Grupo = 0;
};
QStringList ParametrosConsultaEntidades(const TFiltroConsultaEntidades& Filtro);
QString TituloConsultaEntidades(int CodigoInicial, int CodigoFinal);

// Whether an attached document may be opened with the desktop's viewer: a file that exists and
// is not a program (no execute permission, no script, no desktop entry). Motivo receives the
// message for the user when it may not.
bool DocumentoPodeSerAberto(const QString& Arquivo, QString& Motivo);

} // namespace entidades
