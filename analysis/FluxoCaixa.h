#pragma once
// The cash flow's arithmetic without widgets: business days and holidays, the daily sales and
// purchase estimates, the opening balance (accounts, weighted overdue títulos and troubled
// cheques) and the day-by-day computation. Every amount is exact money (four decimals), rounded
// halves away from zero.
//
// Names with "Entrada" hold money to be paid, names with "Saida" money to be received.
#include "platform/core/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// A holiday of the company's list: its day and month ("dd/mm"), whether it repeats every year,
// else the year it falls in.
struct TFeriadoFluxo {
    QString DiaMes;
    bool Fixo = false;
    int Ano = 0;
};

struct TCalendarioFluxo {
    bool SabadoUtil = true;
    bool DomingoUtil = false;
    QList<TFeriadoFluxo> Feriados;

    bool EhFeriadoCadastrado(const QDate& Data) const;
    // Not a holiday, and not a Saturday or Sunday that does not count.
    bool EhDiaUtil(const QDate& Data) const;
    // Business days d with Inicial <= d < Final (the final day is not counted).
    int ContaDiasUteis(const QDate& Inicial, const QDate& Final) const;
};

// Total / DiasUteis at four decimals; 0 when there are no business days.
Currency EstimativaDiaria(Currency Total, int DiasUteis);
// Total × Percentual / 100 at four decimals (Percentual as an amount: 75,00 is 75).
Currency Proporcional(Currency Total, Currency Percentual);
// What an account makes available: its balance less the linked debits plus the linked credits.
Currency DisponivelConta(Currency Saldo, Currency VinculadoDebito, Currency VinculadoCredito);

// A range of dates; both empty (the empty date) when a group has no days.
struct TFaixaDatas {
    QDate Inicial;
    QDate Final;
};
// The overdue range of títulos: DataInicial − Dias .. DataInicial − 1; none for 0 days.
std::optional<TFaixaDatas> FaixaAtraso(const QDate& DataInicial, int Dias);
// The range of a cheque group: as for títulos, or both empty dates for 0 days (no cheque matches).
TFaixaDatas FaixaCheques(const QDate& DataInicial, int Dias);

// The eight groups of troubled received cheques, in their fixed order.
inline constexpr int kGruposCheques = 8;
struct TGrupoCheques {
    int Dias = 0;
    Currency Percentual;
};
// The statuses of each group and its summary caption.
const QList<int>& SituacoesGrupoCheques(int Grupo);
QString NomeGrupoCheques(int Grupo);
// Which group a cheque status belongs to; -1 for none.
int GrupoDaSituacaoCheque(int Situacao);

struct TChequeFluxo {
    int PkStatus = 0;
    Currency Valor;
};
// One summary row per group whose total is not 0, in the groups' order.
struct TResumoCheques {
    QString Status;
    int Dias = 0;
    QString Percentual; // "95,00 %"
    Currency Valor;
    Currency ValorProporcional;
};
std::vector<TResumoCheques> ResumoOutrosCheques(const std::array<TGrupoCheques, kGruposCheques>& Grupos,
                                                const QList<TChequeFluxo>& Cheques);

// One day of the flow: the server's amounts, then what the computation writes.
struct TDiaFluxo {
    QDate Data;
    Currency TitulosEntrada, TitulosSaida, PedCompra, PedVenda, Cartao, Cheque, DespesasFixas, Contratos;

    Currency Entradas, Saidas, SaldoDia, Saldo;
    QString EntradasPicture, SaidasPicture, SaldoDiaPicture;
    QString DiaSemana, ObsDia, DiaMes;
};

struct TEstimativasFluxo {
    Currency MediaVendas;
    Currency MediaCompras;
    int CarenciaVendas = 0;
    int CarenciaCompras = 0;
};

// Walks the days in order: the estimates of a side from the row after its waiting days on, on
// business days only; the day's amounts to pay and to receive, its balance and the running
// balance from SaldoInicial. Returns the final balance.
Currency CalculaFluxo(std::vector<TDiaFluxo>& Dias, Currency SaldoInicial, const TEstimativasFluxo& Estimativas,
                      const TCalendarioFluxo& Calendario);

// A contract item's net value: less its discount when there is one, else less its percentage
// (rounded to the cent).
Currency ValorLiquidoContrato(Currency Valor, Currency Desconto, Currency PercentualDesconto);
