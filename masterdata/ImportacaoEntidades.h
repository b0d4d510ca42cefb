#pragma once
// The entities import file: fixed-width lines, record '1' an entity and records '2' (address),
// '3' (telephone) and '4' (internet address) of the entity read last. The reader hands over one
// entity with its satellite lines at a time, so that the entities before a faulty line can be
// saved before its conversion error ends the import.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct TEntidadeImportada {
    int Linha = 0; // 0-based index of the line
    std::optional<int> Codigo;
    QString Cliente, Fornecedor, Transportadora, Despesa;
    QString Nome, NomeReduzido;
    QString PessoaJuridica, Estrangeira;
    QString Cnpj, Cpf, InscricaoEstadual, Rg;
    // The document that identifies the entity, untrimmed: the CNPJ columns for a legal person,
    // the CPF columns otherwise.
    QString Documento;
    TDateTime DataCadastro = DataVazia;
    Currency LimiteCredito, AcrescimoVenda;
    int Situacao = 1;
    int TipoConceito = 2;
    QString ObsConceito;
    int TipoBloqueio = 1;
    TDateTime DataBloqueio = DataVazia;
    QString ObservacaoBloqueio;
    TDateTime Data1aCompra = DataVazia;
    TDateTime DataUltimaCompra = DataVazia;
    std::optional<Currency> ValorUltimaCompra;
    QString Observacao;
};

struct TEnderecoImportado {
    int Tipo = 0;
    QString Endereco, Numero, Complemento, Bairro, Cidade, Uf, Cep;
};
struct TTelefoneImportado {
    int Tipo = 0;
    QString Telefone, Ramal;
};
struct TInternetImportado {
    int Tipo = 0;
    QString Endereco;
};

struct TBlocoEntidade {
    TEntidadeImportada Entidade;
    std::vector<TEnderecoImportado> Enderecos;
    std::vector<TTelefoneImportado> Telefones;
    std::vector<TInternetImportado> Internet;
    int UltimaLinha = 0; // 0-based index of its last line
};

class TLeitorEntidades {
public:
    // Hoje is the registration date of a line that has none.
    TLeitorEntidades(QStringList Linhas, TDateTime Hoje);
    // The next entity with its satellite lines; false at the end. A line whose record type is not a
    // number raises the conversion error, and an internet address without a type raises Exception
    // naming the line (1-based); Progresso is told each 0-based line index first.
    bool Proximo(TBlocoEntidade& Bloco, const std::function<void(int)>& Progresso = {});
    int Linhas() const { return int(linhas_.size()); }

private:
    QStringList linhas_;
    TDateTime hoje_;
    qsizetype atual_ = 0;
};

// One entity record (exposed for the tests of the column table).
TEntidadeImportada LeEntidade(const QString& Linha, TDateTime Hoje);
