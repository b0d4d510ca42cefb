/*
 * Works out commissions, the signed sum and document number of a reimbursement, and the net of a
 * discount batch. The functions keep no state and leave percentage rounding to ValorDoPercentual.
 */
#include "payables/CalculosTitulos.h"

using namespace Qt::StringLiterals;

namespace {
// Arredonda(Percentual × Base / 100, 2) with a percentage of four decimals (a raw percentage is
// a micro-percent divided by 100).
Currency PercentualDe(Currency Percentual, Currency Base) {
    // 5.25 % has raw 52'500 and becomes 5'250'000 micro-percent; on a base of 200.00 that gives
    // 10.50.
    return ValorDoPercentual(Base, Percentual.Raw() * 100);
}
} // namespace

Currency BaseComissao(Currency TotalMercadorias, Currency ValorTotal) {
    return TotalMercadorias.IsZero() ? ValorTotal : TotalMercadorias;
}

Currency ValorComissao(Currency PercentualComissao, Currency Base) {
    return PercentualDe(PercentualComissao, Base);
}

Currency ValorApuracao(const std::vector<TReembolsoApurado>& Reembolsos) {
    Currency v;
    for (const auto& r : Reembolsos)
        v += r.DebitoCredito == u"C" ? r.Valor : -r.Valor;
    return v;
}

QString DocumentoApuracao(int Codigo) {
    // Six is a minimum width: a longer code such as 1234567 is written whole.
    return u"RB."_s + u"%1"_s.arg(Codigo, 6, 10, QLatin1Char('0'));
}

TTotaisDesconto TotaisDescontoDuplicatas(Currency ValorDuplicatas, Currency TaxaDesconto, Currency Despesas) {
    TTotaisDesconto t;
    t.VALORDESCONTADO = PercentualDe(TaxaDesconto, ValorDuplicatas);
    // Shares the path of a typed discount, so both cases net alike.
    t.VALORRECEBIDO = ValorRecebidoDesconto(ValorDuplicatas, t.VALORDESCONTADO, Despesas);
    return t;
}

Currency ValorRecebidoDesconto(Currency ValorDuplicatas, Currency ValorDescontado, Currency Despesas) {
    return Arredonda2(ValorDuplicatas - Despesas - ValorDescontado);
}
