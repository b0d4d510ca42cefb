/*
 * Holds the decisions behind the registration of people and companies: kind of person, short name,
 * sequence of addresses, supplier types, clean-up of looked-up company data, query parameters and
 * which attached files may be opened. The functions take plain values and return their answer,
 * leaving messages and storage to the caller; only DocumentoPodeSerAberto goes to the disk.
 * DocumentoSemLiterais decides for the others whether a masked document is blank, and
 * TipoEnderecoPrincipal gives the address sequence its starting point.
 */
#include "framework/LibRegrasEntidades.h"

#include "framework/LibFuncoes.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace entidades {

// Drops the mask characters and spaces, so "999.999.999-99" becomes eleven digits and a mask with
// nothing typed becomes empty. Other characters, letters included, stay.
QString DocumentoSemLiterais(const QString& Documento) {
    QString r;
    for (QChar c : Documento)
        if (!u",./-() "_s.contains(c)) r += c;
    return r;
}

TPessoaDocumento PessoaPeloDocumento(const QString& Documento) {
    TPessoaDocumento r;
    // A blank mask still has a length, so it has to be caught before the size test; the result
    // then keeps its default values.
    if (DocumentoSemLiterais(Documento).isEmpty()) return r;
    // the search hands the document with its mask: 14 characters is "999.999.999-99"
    if (Documento.size() == 14) {
        r.Juridica = false;
        r.Cpf = Documento;
    } else {
        r.Juridica = true;
        r.Cnpj = Documento;
    }
    return r;
}

// The short name follows the full name while it is blank or still equals the start of the old
// name. With Tamanho 5, "PADAR" from "PADARIA" becomes "MERCA" when the name changes to "MERCADO",
// but a short name typed as "PAO" stays.
QString NomeReduzidoSegueNome(const QString& NomeReduzido, const QString& NomeAoEntrar,
                              const QString& NomeNovo, int Tamanho) {
    if (NomeReduzido.trimmed().isEmpty() || NomeReduzido == NomeAoEntrar.left(Tamanho))
        return NomeNovo.left(Tamanho);
    return NomeReduzido;
}

int TipoEnderecoPrincipal(bool Juridica) {
    return Juridica ? 2 : 1;
}

// Gives the address type to ask for next, 0 meaning there is none. A natural person goes 1, 2, 3,
// 4, 0; a company starts at 2 and goes 2, 3, 4, 0, so it does not pass through type 1. Passing the
// final 0 back in would start the sequence again.
int ProximoTipoEndereco(int UltimoTipo, bool Juridica) {
    if (UltimoTipo <= 0) return TipoEnderecoPrincipal(Juridica);
    return UltimoTipo >= 4 ? 0 : UltimoTipo + 1;
}

// Tells whether to stop after the address just saved. A supplier stops at type 2, which for a
// company is already the first address, and EnderecoReduzido makes no difference there. For the
// others EnderecoReduzido stops after the main address: type 1 for a person, type 2 for a company.
bool InterrompeCadeiaEnderecos(TRegistro Registro, int TipoGravado, bool Juridica, bool EnderecoReduzido) {
    // suppliers keep only the two main address types
    if (Registro == TRegistro::Fornecedores) return TipoGravado >= 2;
    if (TipoGravado >= 4) return true;
    return EnderecoReduzido && TipoGravado == TipoEnderecoPrincipal(Juridica);
}

// Looks at the data of the kind being left: changing to a company checks the person's fields, and
// the reverse. Documents go through DocumentoSemLiterais because an empty mask would otherwise
// count as filled. Zero amounts and zero keys count as not filled.
bool TemDadosDoOutroTipo(bool ParaJuridica, const TDadosPessoaFisica& f, const QString& Cnpj,
                         const QString& InscricaoEstadual) {
    if (!ParaJuridica) return !DocumentoSemLiterais(Cnpj).isEmpty() || !InscricaoEstadual.trimmed().isEmpty();
    const auto cheio = [](const QString& s) { return !s.trimmed().isEmpty(); };
    return !DocumentoSemLiterais(f.Cpf).isEmpty() || cheio(f.Rg) || f.Aluguel != 0 || f.Salario != 0 ||
           cheio(f.Sexo) || f.EstadoCivil != 0 || cheio(f.NomePai) || cheio(f.NomeMae) || cheio(f.Empresa) ||
           cheio(f.Cargo) || cheio(f.Conjuge) || cheio(f.Carteira) || cheio(f.Observacoes) ||
           cheio(f.OrgaoEmissor) || f.EstadoEmissao != 0 || f.DataNascimento || f.DataEmissaoRg;
}

QString PerguntaTrocaPessoa(bool ParaJuridica) {
    const QString nova = ParaJuridica ? u"Jurídica"_s : u"Física"_s;
    const QString velha = ParaJuridica ? u"Física"_s : u"Jurídica"_s;
    return u"Caso seja alterado o tipo de Empresa para Pessoa "_s + nova +
           u", os dados da Palheta Adicional Pessoa "_s + velha + u" serão perdidos. Confirma a troca"_s;
}

// The box just clicked wins: Despesa excludes the other two, which may stand together. With
// Fornecedor and Transportadora marked, marking Despesa leaves only Despesa; marking Fornecedor
// after that clears Despesa and does not bring Transportadora back. Unmarking a box changes no
// other.
TTiposFornecedor AplicaTipoMarcado(TTiposFornecedor t, TTipoMarcado Marcado) {
    switch (Marcado) {
    case TTipoMarcado::Despesa:
        if (t.Despesa) t.Fornecedor = t.Transportadora = false;
        break;
    case TTipoMarcado::Fornecedor:
        if (t.Fornecedor) t.Despesa = false;
        break;
    case TTipoMarcado::Transportadora:
        if (t.Transportadora) t.Despesa = false;
        break;
    }
    return t;
}

// For flags that come without a last click: Despesa wins, so all three marked become Despesa
// alone.
TTiposFornecedor AplicaRegraDespesa(TTiposFornecedor t) {
    if (t.Despesa) t.Fornecedor = t.Transportadora = false;
    return t;
}

bool TemAlgumTipo(const TTiposFornecedor& t) {
    return t.Fornecedor || t.Transportadora || t.Despesa;
}

QString NomeFantasiaReceita(const QString& RazaoSocial, const QString& Fantasia) {
    // A trade name made only of asterisks and spaces counts as missing and gives way to the first
    // 30 characters of the company name. The asterisks are removed from a copy, so any other name
    // returns unchanged.
    if (QString(Fantasia).remove(u'*').trimmed().isEmpty()) return RazaoSocial.left(30);
    return Fantasia;
}

QString ComplementoReceita(const QString& Complemento) {
    return Complemento.trimmed() == u"*"_s ? QString() : Complemento;
}

// The check applies only to country key 1. A blank CEP is not incomplete; one to seven digits are.
bool CepIncompleto(const QString& TextoCep, int PkPais) {
    if (PkPais != 1) return false;
    const QString digitos = ApenasDigitos(TextoCep);
    return !digitos.isEmpty() && digitos.size() < 8;
}

namespace {
QString Flag(bool v) {
    return v ? u"'S'"_s : u"'N'"_s;
}
// The date goes through as given, inside quotes; only a blank one is replaced, so the parameter
// always carries a date.
QString Data(const QString& d) {
    return u"'"_s + (d.trimmed().isEmpty() ? u"30.12.1899"_s : d) + u"'"_s;
}
} // namespace

// Builds one "Name=value" text per parameter, with the quotes of text values already in place.
// Pessoa 0 selects natural persons, 1 companies and 2 both; another value sets both flags to 'N'.
QStringList ParametrosConsultaEntidades(const TFiltroConsultaEntidades& f) {
    const auto n = [](int v) { return QString::number(v); };
    QStringList p = {
        u"FK_Empresas="_s + n(f.PkEmpresa),
        u"FK_GrupoEmpresas="_s + n(f.PkGrupoEmpresas),
        u"CodigoInicial="_s + n(f.CodigoInicial),
        u"CodigoFinal="_s + n(f.CodigoFinal),
        u"FlagCliente="_s + Flag(f.Cliente),
        u"FlagFornecedor="_s + Flag(f.Fornecedor),
        u"FlagTransportadora="_s + Flag(f.Transportadora),
        u"FlagDespesa="_s + Flag(f.Despesa),
        u"PessoaJuridica="_s + Flag(f.Pessoa == 1 || f.Pessoa == 2),
        u"PessoaFisica="_s + Flag(f.Pessoa == 0 || f.Pessoa == 2),
        u"iFK_Paises="_s + n(f.Pais),
        u"iFK_Situacao="_s + n(f.Situacao),
        u"iFK_Bloqueio="_s + n(f.Bloqueio),
        u"iFK_Conceito="_s + n(f.Conceito),
        u"iFK_Estado="_s + n(f.Estado),
        u"iFK_Regiao="_s + n(f.Regiao),
        u"iCodigoMunicipio="_s + n(f.CodigoMunicipio),
        u"iFK_Vendedor="_s + n(f.Vendedor),
        u"iFK_FormaConhecimento="_s + n(f.FormaConhecimento),
        // the CEP goes quoted as typed; a quote inside cannot close the literal
        u"CepInicial='"_s + QString(f.CepInicial).remove(u'\'') + u"'"_s,
        u"CepFinal='"_s + QString(f.CepFinal).remove(u'\'') + u"'"_s,
        u"dCadInicial="_s + Data(f.CadastroInicial),
        u"dCadFinal="_s + Data(f.CadastroFinal),
    };
    // Grupo is one filter with two meanings: Tipo 0 makes it a client group, another value a
    // supplier group. The other parameter is still sent, as 0, so both names are in the list
    // either way.
    if (f.Tipo == 0) {
        p << u"iFK_GrupoClientes="_s + n(f.Grupo) << u"iFK_GrupoFornecedores=0"_s;
    } else {
        p << u"iFK_GrupoClientes=0"_s << u"iFK_GrupoFornecedores="_s + n(f.Grupo);
    }
    return p;
}

QString TituloConsultaEntidades(int CodigoInicial, int CodigoFinal) {
    return u"Relação de Entiades - Codigos de:"_s + StrZero(CodigoInicial, 6) + u" ate:"_s +
           StrZero(CodigoFinal, 6);
}

// Motivo is written only on refusal; when the answer is true it keeps what the caller had in it.
bool DocumentoPodeSerAberto(const QString& Arquivo, QString& Motivo) {
    const QFileInfo info(Arquivo);
    if (Arquivo.trimmed().isEmpty() || !info.exists() || !info.isFile()) {
        Motivo = u"Arquivo não localizado."_s;
        return false;
    }
    const QString sufixo = info.suffix().toLower();
    static const QStringList programas = {u"desktop"_s, u"sh"_s,  u"bash"_s, u"py"_s,      u"pl"_s,
                                          u"rb"_s,      u"exe"_s, u"bat"_s,  u"cmd"_s,     u"com"_s,
                                          u"jar"_s,     u"run"_s, u"bin"_s,  u"appimage"_s};
    // Either sign is enough: a ".sh" without execute permission is refused, and so is a ".pdf"
    // that has it. The file's content is read only when neither applies.
    bool programa = info.isExecutable() || programas.contains(sufixo);
    if (!programa) {
        // a script names its interpreter on the first line
        QFile f(Arquivo);
        if (f.open(QIODevice::ReadOnly)) programa = f.read(2) == "#!";
    }
    if (programa) {
        Motivo = u"Arquivo executável não pode ser aberto por aqui."_s;
        return false;
    }
    return true;
}

} // namespace entidades
