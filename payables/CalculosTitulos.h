#pragma once
// Small sums of títulos: a seller's commission, a reimbursement calculation's value and document,
// and the totals of a trade-bill discount batch.
#include "payables/AritmeticaTitulos.h"

#include <QString>
#include <vector>

// Commission base: the goods total when it is not 0, else the título's total.
Currency BaseComissao(Currency TotalMercadorias, Currency ValorTotal);
// Arredonda(PercentualComissao × Base / 100, 2); the percentage has four decimals (a Currency).
Currency ValorComissao(Currency PercentualComissao, Currency Base);

struct TReembolsoApurado {
    Currency Valor;
    QString DebitoCredito; // "C" credit, anything else a debit
};
// Σ credits − Σ the others.
Currency ValorApuracao(const std::vector<TReembolsoApurado>& Reembolsos);
// "RB." and the code in six digits ("RB.000042").
QString DocumentoApuracao(int Codigo);

struct TTotaisDesconto {
    Currency VALORDESCONTADO;
    Currency VALORRECEBIDO;
};
// The discount charged (rate with four decimals, a Currency) rounded to the cent first, then
// received = bills − expenses − discount.
TTotaisDesconto TotaisDescontoDuplicatas(Currency ValorDuplicatas, Currency TaxaDesconto, Currency Despesas);
// Received when the discount was typed over: bills − expenses − the typed discount.
Currency ValorRecebidoDesconto(Currency ValorDuplicatas, Currency ValorDescontado, Currency Despesas);
