#pragma once
// The títulos import file: fixed-width lines produced by another system, record '1' a título and
// record '2' an instalment of the título read last. The reading resolves the entity, the bank
// account, the bank, the charge type and the standard history through the resolver, apportions
// the título by the history and moves each due date to a business day; nothing is written here.
// Any failure raises Exception with the text the user reads, so the caller sends nothing.
#include "framework/LibArquivoImportacao.h"
#include "payables/FuncoesApropriacao.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The standard history found by its code.
struct THistoricoImportacao {
    int Pk = 0;
    QString Descricao;
    int FK_ClassFinanceira = 0;
    int FK_RateioAreasEmpresa = 0;
    int FK_RateioCentroCusto = 0;
};

// Where the keys come from: the server's lookups in the form, fakes in tests.
class TResolvedorTitulos {
public:
    virtual ~TResolvedorTitulos() = default;
    // The entity of the company or group with that masked CNPJ or CPF (blank ones are not looked up).
    virtual std::optional<int> Entidade(const QString& Cnpj, const QString& Cpf) = 0;
    virtual std::optional<int> ContaCorrente(const QString& Numero) = 0;
    virtual std::optional<int> Banco(int Codigo) = 0;
    virtual std::optional<int> TipoCobranca(int Codigo) = 0;
    virtual std::optional<THistoricoImportacao> Historico(int Codigo) = 0;
    virtual bool TipoPagamentoExiste(int Pk) = 0;
    // The rows of an apportionment template.
    virtual std::vector<TItemRateio> RateioCentroCusto(int Pk) = 0;
    virtual std::vector<TItemRateio> RateioAreas(int Pk) = 0;
    // The due date moved to a business day of the selected company (weekends closed).
    virtual TDateTime ProximoDiaUtil(TDateTime Data) = 0;
    // The next key of a generator.
    virtual int NovaChave(const QString& Generator) = 0;
};

struct TParcelaImportada {
    int PK = 0;
    int Linha = 0; // 1-based line of the file
    QString DocumentoParcela;
    int NumeroDaParcela = 0;
    TDateTime DataVencimento = DataVazia;
    TDateTime DataPrevisao = DataVazia;
    TDateTime DataPrazoMulta = DataVazia;
    TDateTime DataPrazoDesconto = DataVazia;
    Currency ValorParcela;
    Currency PercentualMulta;
    Currency PercentualJuros;
    Currency PercentualDesconto;
    QString NumeroDocumento;
};

struct TTituloImportado {
    int PK = 0;
    int Linha = 0;
    QString PagarReceber;
    QString Documento; // as read, blanks included
    TDateTime DataEmissao = DataVazia;
    TDateTime DataLancamento = DataVazia;
    Currency ValorOriginal;
    int QuantidadeParcelas = 0;
    QString DescricaoHistorico;
    int FK_Entidades = 0;
    int FK_TipoPagamentoRecebimento = 0;
    std::optional<int> FK_Historicos, FK_ContaCorrente, FK_Bancos, FK_TipoCobranca, FK_RateioCentroCusto,
        FK_RateioAreasEmpresa;
    TApropriacoes Classes, CentrosCusto, Areas;
    std::vector<TParcelaImportada> Parcelas;
};

// Reads every line (Progresso, when given, is told each 1-based line number first). FK_Empresas
// goes into the apportionment rows; Hoje is the launch date of every título.
std::vector<TTituloImportado> LeArquivoTitulos(const QStringList& Linhas, TResolvedorTitulos& Resolvedor,
                                               int FK_Empresas, TDateTime Hoje,
                                               const std::function<void(int)>& Progresso = {});
