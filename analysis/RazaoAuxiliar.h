#pragma once
// The arithmetic of the subsidiary ledger and of the entity financial statement, free of widgets.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>

class TClientDataSet;

// A ledger over more than 90 days is asked for confirmation first.
bool PeriodoLongoRazao(TDateTime DataInicial, TDateTime DataFinal);
inline constexpr char16_t kPerguntaPeriodoLongo[] =
    u"Pesquisas por períodos longos podem ser mais demoradas.\rConfirma ?";

// The side the statement's provider reads: 'R' for clients ('C'), 'P' for suppliers ('F').
QString LadoExtratoFinanceiro(const QString& ClienteFornecedor);

// The calculated columns of one statement row: a settled instalment ("B") credits what was paid
// with its rebates, interest and discount; any other row ("T", an instalment of a título) debits
// its total. Arrears are not interest here. Each rounded to cents.
struct TValoresExtratoFinanceiro {
    Currency Debito, Credito, Abatimentos, Juros, Desconto;
};
TValoresExtratoFinanceiro ValoresExtratoFinanceiro(const QString& Tipo, Currency ValorParcelaPago,
                                                   Currency ValorAbatimentos, Currency ValorJuros,
                                                   Currency ValorDesconto);

struct TTotaisExtratoFinanceiro {
    Currency Titulos, Pago, Abatimentos, Juros, Descontos, Aberto;
};
// Fills ValorDebito, ValorCredito, CalcAbatimentos, CalcJuros, CalcDesconto of every row (internal
// calculated fields of the dataset) and sums them; Aberto = títulos − paid. The position is kept.
TTotaisExtratoFinanceiro CalculaExtratoFinanceiro(TClientDataSet& Linhas);

struct TTotaisRazao {
    Currency Debito, Credito;
};
// Fills CalcValorDebito and CalcValorCredito (VALOR by DEBITOCREDITO "D"/"C") and sums them.
TTotaisRazao CalculaRazaoAuxiliar(TClientDataSet& Linhas);
