#pragma once
// The arithmetic of the bank balance and account statement queries, free of widgets: one account's
// balance at a date split into booked, linked and available amounts, the totals of the chosen
// accounts and their printout; the statement's signed values, running balance and totals.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <vector>

class TClientDataSet;
class TCvRelatorio;

// One account of the balance query as the result form lists it.
struct TSaldoConta {
    QString Banco, Agencia, Conta;
    int CodigoBanco = 0;
    int PK = 0;
    Currency Saldo, VincDebito, VincCredito, Disponivel;
};

// The balance of an account from what the balance procedure answers: booked and linked amounts
// rounded to cents; the available amount from the unrounded ones.
TSaldoConta SaldoDaConta(TSaldoConta Conta, Currency NSaldo, Currency NVinculadoDebito,
                         Currency NVinculadoCredito);

struct TTotaisSaldos {
    Currency Saldo, VincDebito, VincCredito, Disponivel;
};
TTotaisSaldos TotalizaSaldos(const std::vector<TSaldoConta>& Contas);

// The printout "Saldo de Contas Correntes" of the accounts at a date. The vector must outlive the
// job's run.
void PreparaRelatSaldos(TCvRelatorio& Relatorio, TDateTime Data, const std::vector<TSaldoConta>& Contas);

// The order of the statement's rows: opening rows first, then cleared movements by clearing
// date, then the linked ones, then the future ones.
QString OrdemExtratoConta();

// Row kinds of the statement (ITIPOMOVTO).
inline constexpr int kExtratoSaldoAnterior = -1;
inline constexpr int kExtratoVinculado = 1;
inline constexpr int kExtratoLctoFuturo = 2;
// "Vinculado", "Lcto.Futuro" or empty.
QString TipoMovimentoExtrato(int TipoMovto);

struct TTotaisExtrato {
    Currency SaldoAnterior, TotalEntradas, TotalSaidas, SaldoAtual;
};
// Walks the statement rows in their current order and writes CalcValDebCred (credit positive,
// debit negative) and CalcSaldo (running balance) of each, which the dataset must carry as
// internal calculated fields; opening rows feed the previous balance and the running balance but
// not the credit and debit totals. The position is kept.
TTotaisExtrato CalculaExtratoConta(TClientDataSet& Movimentos);
