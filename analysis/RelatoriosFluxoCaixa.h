#pragma once
// The two printouts of the cash flow: the synthetic one (a line per day) and the analytic one (the
// opening balance, then each day's items with the day's debits, credits and running balance).
// Both write to the print job through the shared print device; the rows come in plain structures
// so that the layout is tested without forms.
#include "analysis/FluxoCaixa.h"

#include <functional>

class TCvRelatorio;
class TClientDataSet;

// One chosen account of the opening balance.
struct TContaFluxo {
    QString Banco, Agencia, ContaCorrente, Tipo;
    Currency Valor, VincDebito, VincCredito, Disponivel;
};

// The opening balance as the analytic printout shows it.
struct TSaldoInicialFluxo {
    std::vector<TContaFluxo> Contas;
    int DiasAtrasoPagar = 0, DiasAtrasoReceber = 0;
    Currency PercAtrasoPagar, PercAtrasoReceber;       // 75,00 is 75
    Currency TotalAtrasoPagar, TotalAtrasoReceber;     // open amounts of the overdue lists
    Currency PropAtrasoPagar, PropAtrasoReceber;       // their weighted shares
    Currency OutrosChequesProp;
};

// One item of a day: who, what, how much (a positive amount; payables print negative).
struct TItemFluxo {
    QString Nome, Historico;
    Currency Valor;
};

// The items of one day on one side, read by the form for the day asked.
using TCarregaItensDia = std::function<std::vector<TItemFluxo>(const QDate& Dia)>;

// The items of the payables side from the day's lists (any may be null or closed): instalments,
// fixed expenses ("Desp.Fixa - "), purchase orders ("Pedido de Compra: ").
std::vector<TItemFluxo> ItensPagarDia(TClientDataSet* Titulos, TClientDataSet* DespesasFixas, TClientDataSet* PedidosCompra);
// The items of the receivables side: instalments, sales orders ("Pedido de Venda: "), contracts at
// their net value ("Contrato: "), cheques ("Cheque: ") and one line for the cards (their open
// values) when their sum is not 0.
std::vector<TItemFluxo> ItensReceberDia(TClientDataSet* Titulos, TClientDataSet* PedidosVenda, TClientDataSet* Contratos,
                                        TClientDataSet* Cheques, TClientDataSet* Cartoes);

// Prepares the job of the synthetic printout over the computed days.
void PreparaRelatFluxoSintetico(TCvRelatorio& Relatorio, const std::vector<TDiaFluxo>& Dias);
// Prepares the job of the analytic printout; Pagar/Receber are asked only for days with an amount
// on that side. The structures must outlive the job's run.
void PreparaRelatFluxoAnalitico(TCvRelatorio& Relatorio, const TSaldoInicialFluxo& Saldo,
                                const std::vector<TDiaFluxo>& Dias, TCarregaItensDia Pagar,
                                TCarregaItensDia Receber);
