#pragma once
// The rules of the appropriation forms, free of widgets: the origin of an appropriation row and
// whether it is manual, where "Ir" leads, the totals and origin texts of the analytic query, the
// filters of the query of postings without appropriation, and the parameter lines and titles of
// the appropriation reports.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <vector>

// The three dimensions in the order of the menu's argument: 0 class, 1 cost centre, 2 areas.
enum class TDimensaoAprop : uint8_t { ClassFinanceira = 0, CentroCusto = 1, Areas = 2 };

// The origin keys of an appropriation row (0 when none) and the sides of its joins.
struct TOrigemApropriacao {
    qint64 ParcelaPagaBaixa = 0;
    qint64 Titulo = 0;
    qint64 Movimento = 0;
    qint64 BaixaPagarReceber = 0; // the settlement of the paid line
    QString PagarReceberBaixa;
    QString PagarReceberTitulo;
};

// The origin text, first match wins: settlement line, título, bank movement, else "Avulso".
QString CalcOrigemApropriacao(const TOrigemApropriacao& o);
// A row written by no settlement line, título or bank movement.
bool LancamentoAvulso(const TOrigemApropriacao& o);

// An opener by name and its arguments; no opener: nothing to open.
struct TDestinoIr {
    QString Abertura;
    QVariantList Argumentos;
    bool Vazio() const { return Abertura.isEmpty(); }
};

// "Ir" of the appropriation entry: the settlement in the form of its side, else the título in the
// form of its side, else the bank movement with no presets, else nothing.
TDestinoIr DestinoIrApropriacao(const TOrigemApropriacao& o);

// One row of the analytic query.
struct TLinhaAnaliticaAprop {
    Currency Valor;
    QString DebitoCredito;
    qint64 Titulo = 0;
    qint64 Baixa = 0;
    qint64 Movimento = 0;
    qint64 Apropriacao = 0;
};

struct TTotaisAnaliticos {
    Currency Creditos, Debitos, Saldo;
};
// "C" rows to the credits, every other row to the debits; the balance is credits - debits.
TTotaisAnaliticos TotaisAnaliticos(const std::vector<TLinhaAnaliticaAprop>& Linhas);
// The origin text of an analytic row; empty when no case matches (a manual row shows
// TextoAvulso).
QString OrigemAnalitica(const TLinhaAnaliticaAprop& l, const QString& TextoAvulso);
// "Ir " of the analytic row: the título in the form of its real side (LadoTitulo reads
// PAGARRECEBER of the título by key), else the bank movement, else nothing.
TDestinoIr DestinoIrAnalitico(const TLinhaAnaliticaAprop& l,
                              const std::function<QString(qint64)>& LadoTitulo);

// Which filters the selection of postings without appropriation shows: never the dimension's own,
// the others only while their configuration flag is set.
struct TFiltrosSemAprop {
    bool ClassFinanceira = false, CentroCusto = false, Areas = false;
};
TFiltrosSemAprop FiltrosSemApropriacao(TDimensaoAprop Dimensao, bool UtilizaClassFinanceira,
                                       bool UtilizaRateioCentroCusto, bool UtilizaRateioAreas);
// "Class.Financeira", "Centro de Custo" or "Áreas".
QString SufixoDimensao(TDimensaoAprop Dimensao);

// The balance report of one dimension.
struct TFiltroSaldoAprop {
    int PkEmpresa = 0, PkGrupoEmpresas = 0;
    TDimensaoAprop Dimensao = TDimensaoAprop::ClassFinanceira;
    int ChaveDimensao = 0; // cost centre or area of the chosen row (0: all)
    QString CodigoClasse;  // the chosen class's code as shown (empty: all)
    TDateTime Inicial = DataVazia, Final = DataVazia;
    QChar PorData = u'B'; // 'E', 'V' or 'B'
    int PkTipoDocumento = 0;
    bool ApenasNaoDefinidos = false;
};
QStringList ParametrosSaldoApropriacao(const TFiltroSaldoAprop& f);
// The form's prefix, the period's texts as shown, " a ", " por " and the basis's caption.
QString TituloSaldoApropriacao(TDimensaoAprop Dimensao, const QString& Inicial, const QString& Final,
                               const QString& PorData);

// The cross report of classes against areas or cost centres (codes as the lookups show them).
struct TFiltroCruzamentoAprop {
    int PkEmpresa = 0, PkGrupoEmpresas = 0;
    bool Areas = true; // else cost centres
    QString SegundaInicial, SegundaFinal, ClasseInicial, ClasseFinal;
    TDateTime Inicial = DataVazia, Final = DataVazia;
    bool IncluiInativos = true;
    QChar PorData = u'E';
};
QStringList ParametrosCruzamentoApropriacao(const TFiltroCruzamentoAprop& f);
QString TituloCruzamentoApropriacao(bool Areas, const QString& Inicial, const QString& Final,
                                    const QString& PorData);
