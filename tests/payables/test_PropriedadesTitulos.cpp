// Properties over random títulos (fixed seed): instalments add up to the total, apportionments to
// the total and 100 %, and every settlement row balances.
#include "FeriadosTeste.h"
#include "payables/CalculoEncargos.h"
#include "payables/FuncoesApropriacao.h"
#include "payables/FuncoesParcelamento.h"
#include "payables/FuncoesParcelas.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

Currency TotalParcelasGeradas(const std::vector<TParcela>& p) {
    Currency t;
    for (const auto& x : p)
        t += x.ValorParcela;
    return t;
}

// Both bounds are whole cents and inclusive, so 1 to 100'000'000 draws from 0.01 to 1,000,000.00;
// min must not exceed max.
Currency Centavos(std::mt19937& r, int64_t min, int64_t max) {
    return DeCentavos(std::uniform_int_distribution<int64_t>(min, max)(r));
}

// Random percentages of 6 decimals that add up to 100 %.
std::vector<TPercentual> Percentuais(std::mt19937& r, int n) {
    // n must be at least 1, because the last slot is always written; with n = 1 the loop is
    // skipped and that slot takes the full 100 %.
    std::vector<TPercentual> p(n);
    TPercentual resto = CemPorCento;
    for (int i = 0; i < n - 1; ++i) {
        // Each draw takes at most half of what is left, so the remainder never goes negative and
        // the last entry closes the sum exactly, with no rounding.
        p[i] = std::uniform_int_distribution<TPercentual>(0, resto / 2)(r);
        resto -= p[i];
    }
    p[n - 1] = resto;
    return p;
}

TEST(PropriedadesTitulos, InstalmentsAddUpToTheTotal) {
    std::mt19937 r(20261214);
    FeriadosTeste f;
    TCalendario cal(f, 1);
    for (int caso = 0; caso < 2000; ++caso) {
        TTituloParcelas t;
        t.PK = 1;
        t.Documento = u"T"_s;
        t.DataEmissao = Dt(2026, 1, 1) + std::uniform_int_distribution<int>(0, 700)(r);
        t.ValorTotal = Centavos(r, 1, 100'000'000);
        const int n = std::uniform_int_distribution<int>(1, 24)(r);
        QString plano;
        if (r() % 2) {
            std::vector<TEntradaParcelamento> e;
            const auto p = Percentuais(r, n);
            for (int i = 0; i < n; ++i)
                e.push_back({30 * i, p[i]});
            plano = FormataParcelamento(e);
        }
        Currency st;
        // Raw() / 100 is whole cents, so this is a tenth of the total cut to the cent: 12.34 gives
        // 1.23. A total under 0.10 gives zero, and the case then runs with the flag "N".
        if (r() % 4 == 0) st = DeCentavos(t.ValorTotal.Raw() / 100 / 10);
        std::vector<TParcela> p;
        try {
            GeraParcelasTitulo(n, t, p, plano, st.IsZero() ? u"N" : u"S", st, u"N", {}, {}, cal);
        } catch (const Exception& e) {
            // Refusal is accepted only when less than one cent per instalment remains after st:
            // 0.20 in 24 instalments with st 0.02 leaves 0.18, below 0.24.
            EXPECT_EQ(e.Message(), u"Valor insuficiente para o número de parcelas."_s);
            EXPECT_LT(t.ValorTotal - st, DeCentavos(n));
            continue;
        }
        ASSERT_EQ(int(p.size()), n);
        EXPECT_EQ(TotalParcelasGeradas(p), t.ValorTotal) << caso;
        for (const auto& x : p) {
            EXPECT_GE(x.ValorParcela, Currency()) << caso;
            // The sum alone would not catch fractions of a cent that cancel out between
            // instalments.
            EXPECT_EQ(x.ValorParcela, Arredonda2(x.ValorParcela));
        }
        const Currency novo = Centavos(r, 0, 100'000'000);
        // Reuses the generated instalments with the same n, flag and st, so only the total
        // changes.
        RedistribuiValorParcelas(p, n, st.IsZero() ? u"N" : u"S", t.ValorTotal, novo, st, u"N", {});
        EXPECT_EQ(TotalParcelasGeradas(p), novo) << caso;
        // The new total is drawn from zero up and may fall below st; then only the sum is checked,
        // not the sign of each instalment.
        if (novo >= st) {
            for (const auto& x : p)
                EXPECT_GE(x.ValorParcela, Currency()) << caso;
        }
    }
}

TEST(PropriedadesTitulos, ApportionmentAddsUpToTheTotalAnd100) {
    std::mt19937 r(4242);
    for (int caso = 0; caso < 2000; ++caso) {
        const int n = std::uniform_int_distribution<int>(1, 12)(r);
        const auto pcts = Percentuais(r, n);
        std::vector<TItemRateio> rateio;
        for (int i = 0; i < n; ++i)
            rateio.push_back({i + 1, pcts[i]});
        TOrigemApropriacao o;
        // Zero is a possible total, and the percentages must still add up to 100 % there.
        o.ValorTotal = Centavos(r, 0, 100'000'000);
        TApropriacoes l;
        AplicaRateio(0, rateio, o, l);
        EXPECT_EQ(SomaValores(l), o.ValorTotal) << caso;
        EXPECT_EQ(SomaPercentuais(l), CemPorCento) << caso;
        const Currency novo = Centavos(r, 0, 100'000'000);
        RedistribuiApropriacao(l, novo);
        EXPECT_EQ(SomaValores(l), novo) << caso;
        EXPECT_EQ(SomaPercentuais(l), CemPorCento) << caso;
        for (const auto& a : l)
            EXPECT_GE(a.Valor, Currency()) << caso;
    }
}

TEST(PropriedadesTitulos, EverySettlementRowBalances) {
    std::mt19937 r(777);
    const TVarianteEncargos variantes[] = {TVarianteEncargos::Baixa, TVarianteEncargos::Dialogo,
                                           TVarianteEncargos::Simplificada};
    for (int caso = 0; caso < 5000; ++caso) {
        TLinhaBaixa l;
        l.VALORPARCELA = Centavos(r, 1, 10'000'000);
        l.DATAVENCIMENTO = Dt(2026, 3, 10);
        // About one row in three has no date here; the others fall 0 to 9 days after the due date.
        l.DATAPRAZOMULTA = r() % 3 ? l.DATAVENCIMENTO + int(r() % 10) : DataVazia;
        l.DATAPRAZODESCONTO = r() % 3 ? l.DATAVENCIMENTO - int(r() % 5) : DataVazia;
        if (r() % 4 == 0) l.ULTIMOPAGAMENTO = l.DATAVENCIMENTO + int(r() % 20);
        // Braces evaluate their items left to right, which keeps the order of the random draws
        // fixed.
        const TTaxasParcela taxas{TTaxa(r() % 1000), TTaxa(r() % 100), TTaxa(r() % 2000)};
        TCalculoEncargos m(variantes[r() % 3]);
        m.DataBaixa = l.DATAVENCIMENTO + std::uniform_int_distribution<int>(-10, 40)(r);
        m.Inserindo = r() % 2;
        m.RecalculaEncargos(l, taxas);
        if (m.Variante() == TVarianteEncargos::Dialogo) {
            m.DefinePercentualJuros(l, taxas.PercentualJuros);
            m.DefinePercentualMora(l, taxas.PercentualMulta);
        }
        // The divisor runs from 2 to 21, so the rebate is at most half of the instalment.
        if (r() % 3 == 0)
            m.DefineAbatimentos(l, DeCentavos(l.VALORPARCELA.Raw() / 100 / int64_t(2 + r() % 20)));
        const bool total = r() % 2;
        if (!total) m.ClicaBaixaTotal(l, false);
        // Read only after the charges, rebate and settlement mode are set, since the amount paid
        // is drawn around it.
        const Currency aPagar = TCalculoEncargos::TotalAPagar(l);
        Currency pago;
        if (total) {
            // Around the total to pay: less, equal or more.
            const int64_t c = aPagar.Raw() / 100 + std::uniform_int_distribution<int64_t>(-5000, 5000)(r);
            pago = DeCentavos(std::max<int64_t>(c, 1));
        } else {
            // Within what the validation accepts: the charges covered, below the total to pay.
            const Currency encargos = l.VALORJUROS + l.VALORMORA - l.VALORABATIMENTOS;
            // One cent above the net charges, or 0.01 when these are negative: charges of 2.50
            // give 251.
            const int64_t minimo = std::max<int64_t>(encargos.Raw() / 100, 0) + 1;
            // An empty range must not reach the distribution: with charges of 2.50 and 2.51 to
            // pay, 250 is below 251 and the row is skipped.
            if (aPagar.Raw() / 100 - 1 < minimo) continue;
            pago = Centavos(r, minimo, aPagar.Raw() / 100 - 1);
        }
        m.DefineValorPago(l, pago);
        SCOPED_TRACE(caso);
        EXPECT_EQ(m.ValidaValorPago(l), QString());
        EXPECT_EQ(l.VALORBAIXA, pago);
        // For example, 100.00 + 2.00 + 3.00 - 1.00 - 4.00 must equal a payment of 100.00.
        EXPECT_EQ(l.VALORPARCELAPAGO + l.VALORJUROS + l.VALORMORA - l.VALORDESCONTO - l.VALORABATIMENTOS,
                  pago);
        EXPECT_GE(l.VALORPARCELAPAGO, Currency());
        EXPECT_LE(l.VALORPARCELAPAGO, l.VALORPARCELA);
        EXPECT_GE(l.VALORDESCONTO, Currency());
        EXPECT_GE(l.VALORABATIMENTOS, Currency());
        if (total) {
            // A full settlement pays the whole instalment even when the payment differs from the
            // total due, so the difference has to show in the charges, discount or rebate.
            EXPECT_EQ(l.VALORPARCELAPAGO, l.VALORPARCELA);
            const auto antes = l;
            // Adjusting a row that already balances must leave its interest and rebate unchanged.
            m.AjustaBaixaTotal(l);
            EXPECT_EQ(l.VALORJUROS, antes.VALORJUROS);
            EXPECT_EQ(l.VALORABATIMENTOS, antes.VALORABATIMENTOS);
        }
    }
}

} // namespace
