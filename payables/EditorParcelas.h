#pragma once
// The rules of the instalment editor: a changed amount spreads the difference over the later
// instalments so that the título's total is kept; a moved due date moves every later one.
#include "payables/FuncoesParcelas.h"

// Sum of ValorTotal of the instalments (the total when the editor opens).
Currency TotalParcelas(const std::vector<TParcela>& Parcelas);

// Instalment k (its NumeroDaParcela) was given the amount X. R = TotalAbertura − the instalments
// numbered below k; the last instalment always takes R; otherwise A = R − X is spread over the
// M later instalments, round2(A / M) each (truncated to the cent when rounding would leave the
// last negative) and the last the rest. The amount is what the instalment is charged: it goes to
// ValorTotal and ValorEmAbertoParcela, and ValorParcela keeps the rebate on top of it
// (ValorTotal = ValorParcela − ValorAbatimento).
void RedistribuiValorEditor(std::vector<TParcela>& Parcelas, int k, Currency X, Currency TotalAbertura);

// "O valor informado deixa parcelas posteriores sem valor." when giving X to instalment k would
// leave a later instalment at zero or below; empty otherwise. The last instalment, which always
// takes what remains, is never refused here.
QString ValidaValorEditor(const std::vector<TParcela>& Parcelas, int k, Currency X, Currency TotalAbertura);

// The message of the emission date when moving the due date of instalment k to NovaData would put
// it or a later instalment before the título's emission date; empty otherwise.
QString ValidaDeslocamentoEditor(const std::vector<TParcela>& Parcelas, int k, TDateTime NovaData,
                                 TDateTime DataEmissao);

// "A Data de Vencimento não pode ser inferior a Data de Emissão do Título." when Data is before
// the título's emission date, else empty.
QString ValidaDataParcelaEditor(TDateTime Data, TDateTime DataEmissao);

// The due date of instalment k became NovaData: its forecast becomes the next business day of the
// company, and every later instalment moves by the same days with its forecast, fine and discount
// dates on the next business day of its new due date (an empty discount date stays empty).
// Nothing moves when the date is unchanged.
void DeslocaVencimentoEditor(std::vector<TParcela>& Parcelas, int k, TDateTime NovaData,
                             TCalendario& Calendario);

// Row write-back of the editor: the forecast date also becomes the fine deadline and, when the
// instalment has one, the discount deadline, which never passes the due date (a título refuses a
// discount deadline after its due date).
void GravaPrevisaoEditor(TParcela& Parcela, TDateTime Previsao);
