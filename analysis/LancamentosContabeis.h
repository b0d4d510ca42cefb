#pragma once
// The accounting entries of one company and period: the rows of the export providers turned into
// double-entry entries (debit, credit, value, date, history, origin) for an outside accounting
// system. Free of widgets: the rows come from a source (the server's providers, or rows made in
// memory), the entries go to a destination (the entry list of the export, or the checking sheet).
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <vector>

class TClientDataSet;

// One entry, with the fields (and their names) that export layouts use.
struct TLancamentoContabil {
    TDateTime Data = DataVazia;
    int Lote = 0;
    QString Documento;
    QString ContaDebito;
    QString ContaDebitoReduzido;
    QString ContaCredito;
    QString ContaCreditoReduzido;
    QString Historico;
    Currency Valor;
    QString Origem; // offered to layouts, never filled
    int PkOrigem = 0;
    int TipoOrigem = 0;
    int iPkParcelasPagasBaixa = 0;
    int iPkMovtoContaCorrente = 0;
    QString CNPJEmpresa;
};

// The fifteen field names of an entry, in the order of the entry list.
const QStringList& CamposLancamentoContabil();
// The text of an origin kind as the preview shows it (empty for 0 and unknown kinds).
QString TextoTipoOrigem(int TipoOrigem);

// The kinds of movement the export form switches on and off, in the order of its controls' list.
enum class TTipoLancamento {
    ProvisoesPagar,
    Pagamentos,
    PagamentosAdiantamentos,
    ProvisoesReceber,
    RecebimentosDinheiro,
    RecebimentosCheques,
    RecebimentosCartoes,
    RecebimentosFinanceira,
    RecebimentosAdiantamentos,
    BaixaDuplDesc,
    MovimentacaoAvulsa,
    Transferencias,
    DescontoDuplicatas,
    DevolucaoDescontoDuplicata,
    BaixasCartoes,
    AdiantamentosEfetuados,
    DevolAdiantamentosEfetuados,
    AdiantamentosRecebidos,
    DevolAdiantamentosRecebidos,
    ChequesAvulsos,
    DepositosCheques,
    DevolucoesCheques,
    CobrancaCheques,
    DevCobrancaCheques,
    ProtestoCheques,
    PerdaPrejuizoCheques,
};
inline constexpr int kTiposLancamento = 26;

// "Filtrar Lançamentos" and "Cabeçalhos de Grupos" of the export form.
enum class TFiltroContas { ComContas = 0, SemContas = 1, Todos = 2 };
enum class TCabecalhosGrupos { Todos = 0, ComItens = 1, Nenhum = 2 };

struct TOpcoesLancamentos {
    int Lote = 0;
    std::array<bool, kTiposLancamento> Tipos{};
    TFiltroContas Filtro = TFiltroContas::Todos;
    TCabecalhosGrupos Cabecalhos = TCabecalhosGrupos::ComItens;
    QString CnpjEmpresa;
    bool Marcado(TTipoLancamento t) const { return Tipos[size_t(t)]; }
};

// The company's integration accounts (the record of CONTASINTEGRACAOCONTABIL); a missing account
// is empty text.
class TContasIntegracao {
public:
    // The current record of the dataset (empty accounts when it has none).
    static TContasIntegracao DoRegistro(const TClientDataSet& Contas);
    QString Conta(QStringView Nome) const { return contas_.value(Nome.toString().toUpper()); }
    void Define(const QString& Nome, const QString& Conta) { contas_.insert(Nome.toUpper(), Conta); }

private:
    QHash<QString, QString> contas_;
};

// Where the rows come from: Abre opens the provider for the company and the period with the
// extra parameters of the run and answers its rows (kept by the source until the next Abre of
// the same provider).
class TFonteLancamentos {
public:
    using TExtras = QList<QPair<QString, QVariant>>;
    virtual ~TFonteLancamentos() = default;
    virtual TClientDataSet& Abre(const QString& Provider, const TExtras& Extras) = 0;
};

// Where the entries go.
class TDestinoLancamentos {
public:
    virtual ~TDestinoLancamentos() = default;
    // Before the first group (the checking sheet prints its title block here).
    virtual void Inicio() {}
    // A group title that the title mode asks for.
    virtual void Grupo(const QString& Titulo) { Q_UNUSED(Titulo); }
    // An entry that passed the filter.
    virtual void Lancamento(TLancamentoContabil&& Lancamento) = 0;
};

// The entry list: entries with their reduced codes from the chart (code -> reduced code; an
// empty account or one not in the chart has none).
class TListaLancamentos : public TDestinoLancamentos {
public:
    explicit TListaLancamentos(const QHash<QString, QString>* Plano = nullptr) : plano_(Plano) {}
    void Lancamento(TLancamentoContabil&& Lancamento) override;
    std::vector<TLancamentoContabil> Lancamentos;
    // The entries in the list's index order (by Data; equal dates in the order they were added).
    std::vector<const TLancamentoContabil*> PorData() const;

private:
    const QHash<QString, QString>* plano_;
};

// The fixed run order: one row per run (29), with its switch and its group title.
struct TExecucaoLancamentos {
    TTipoLancamento Tipo;
    const char16_t* Titulo;
};
const std::vector<TExecucaoLancamentos>& ExecucoesLancamentos();

// Runs the ticked kinds in the fixed order and hands every kept entry to Destino. An error of a
// source ends the generation with that error.
void GeraLancamentosContabeis(const TOpcoesLancamentos& Opcoes, const TContasIntegracao& Contas,
                              TFonteLancamentos& Fonte, TDestinoLancamentos& Destino);

// Whether the filter mode keeps an entry with these accounts (blanks around are ignored).
bool MantemLancamento(TFiltroContas Filtro, const QString& Debito, const QString& Credito);

// The preview's view of the chart of accounts: code -> description and synthetic flag.
struct TContaPlano {
    QString Descricao;
    bool Sintetica = false;
};
using TPlanoContasDescricao = QHash<QString, TContaPlano>;
// What the preview says of an account: not given, not in the chart, synthetic, or its description.
enum class TEstadoConta { NaoInformada, NaoLocalizada, Sintetica, Valida };
TEstadoConta EstadoConta(const QString& Conta, const TPlanoContasDescricao& Plano);
// An entry is struck through when an account is missing, not in the chart or synthetic, or when
// both accounts are the same.
bool RiscaLancamento(const QString& Debito, const QString& Credito, const TPlanoContasDescricao& Plano);

// The form that shows the record an entry came from: its opener and the opener's arguments;
// empty when the entry has no origin to go to.
struct TAberturaOrigem {
    QString Abertura;
    QVariantList Argumentos;
};
TAberturaOrigem AberturaOrigem(int TipoOrigem, int PkOrigem);

// The account analysis: the form of a row's origin by the kind of its account link (the
// integration accounts for kinds outside 1-10), and whether the row is struck through (a
// synthetic account or one the chart does not have).
TAberturaOrigem AberturaContaAnalise(int TipoConta, int PkOrigem);
bool RiscaContaAnalise(const QString& Sintetico, int PkPlanoContas);
