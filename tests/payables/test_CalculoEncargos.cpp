// Charges of settlement rows: interest, late fee, discount, abatements and the amounts paid.
#include "FeriadosTeste.h"
#include "payables/CalculoEncargos.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Residual 1000.00 due 10/03/2026 with grace until 15/03 and discount until the due date.
TLinhaBaixa Linha(const char* residual = "1000.00") {
    TLinhaBaixa l;
    l.VALORPARCELA = Rs(residual);
    l.DATAVENCIMENTO = Dt(2026, 3, 10);
    l.DATAPRAZOMULTA = Dt(2026, 3, 15);
    l.DATAPRAZODESCONTO = Dt(2026, 3, 10);
    return l;
}

// Rates are whole hundredths of a percent: 200 on 1000.00 gives 20.00, and 33 gives 3.30 for one
// day.
const TTaxasParcela Taxas{200, 33, 500}; // interest 2.00, fine 0.33 per day, discount 5.00
const TTaxasParcela SemTaxas{0, 0, 0};

TCalculoEncargos Motor(TDateTime pagamento, TVarianteEncargos v = TVarianteEncargos::Baixa) {
    // Sets the payment date and the variant, nothing else. Tests that need Inserindo or
    // GravandoParcela set them on the returned engine before recalculating, because both change
    // what the row keeps.
    TCalculoEncargos m(v);
    m.DataBaixa = pagamento;
    return m;
}

// residual settled + interest + late fee − discount − abatements = paid
void Consistente(const TLinhaBaixa& l) {
    // The identity that must hold after any change to a row. Ten days late it reads 1000.00 +
    // 20.00 + 33.00 − 0.00 − 0.00 = 1053.00.
    EXPECT_EQ(l.VALORPARCELAPAGO + l.VALORJUROS + l.VALORMORA - l.VALORDESCONTO - l.VALORABATIMENTOS,
              l.VALORBAIXA);
    // The settled part may be neither negative nor above the residual; otherwise the open balance
    // would grow or fall below zero.
    EXPECT_GE(l.VALORPARCELAPAGO, Currency());
    EXPECT_LE(l.VALORPARCELAPAGO, l.VALORPARCELA);
}

TEST(CalculoEncargos, LatePaymentWithinAndAfterTheGraceDate) {
    struct Caso {
        TDateTime pagamento;
        const char* juros;
        const char* mora;
        const char* total;
    };
    // Interest is a flat 2% from the first day late, whatever the number of days. The late fee
    // waits for the grace date, which itself still counts as in time, and then reaches back to the
    // due date instead of starting on the 16th.
    const Caso casos[] = {
        {Dt(2026, 3, 14), "20.00", "0.00", "1020.00"},
        {Dt(2026, 3, 15), "20.00", "0.00", "1020.00"},
        {Dt(2026, 3, 20), "20.00", "33.00", "1053.00"}, // 10 days × 3.30 from the due date
        {Dt(2026, 3, 11), "20.00", "0.00", "1020.00"},
    };
    for (const auto& c : casos) {
        auto l = Linha();
        const auto m = Motor(c.pagamento);
        m.RecalculaEncargos(l, Taxas);
        // Both rates are copied to the row even while the fee is still 0.00 within the grace date,
        // so a nonzero rate does not imply a nonzero amount.
        EXPECT_EQ(l.PERCENTUALJUROS, 200);
        EXPECT_EQ(l.PERCENTUALMORA, 33);
        EXPECT_EQ(l.VALORJUROS, Rs(c.juros));
        EXPECT_EQ(l.VALORMORA, Rs(c.mora));
        EXPECT_EQ(l.PERCENTUALDESCONTO, 0);
        EXPECT_EQ(l.VALORDESCONTO, Currency());
        EXPECT_EQ(TCalculoEncargos::TotalAPagar(l), Rs(c.total));
        EXPECT_EQ(l.VALORBAIXA, Rs(c.total));
        EXPECT_EQ(l.VALORPARCELAPAGO, Rs("1000.00"));
        EXPECT_EQ(TCalculoEncargos::SaldoResidual(l), Currency());
    }
}

TEST(CalculoEncargos, OnTimePaymentHasDiscountOnly) {
    auto l = Linha();
    // Interest left from an earlier late date has to disappear when the payment turns out to be on
    // time.
    l.PERCENTUALJUROS = 300;
    l.VALORJUROS = Rs("30.00");
    // The due date itself is still on time: no interest, and the discount limit of the same day is
    // met, giving 5% of 1000.00 = 50.00.
    Motor(Dt(2026, 3, 10)).RecalculaEncargos(l, Taxas);
    EXPECT_EQ(l.PERCENTUALJUROS, 0);
    EXPECT_EQ(l.VALORJUROS, Currency());
    EXPECT_EQ(l.PERCENTUALMORA, 0);
    EXPECT_EQ(l.VALORMORA, Currency());
    EXPECT_EQ(l.PERCENTUALDESCONTO, 500);
    EXPECT_EQ(l.VALORDESCONTO, Rs("50.00"));
    EXPECT_EQ(l.VALORBAIXA, Rs("950.00"));

    // An empty discount date counts as passed.
    auto v = Linha();
    v.DATAPRAZODESCONTO = DataVazia;
    Motor(Dt(2026, 3, 9)).RecalculaEncargos(v, Taxas);
    // The rate is still shown although no discount is granted; only the amount tells whether it
    // applies.
    EXPECT_EQ(v.PERCENTUALDESCONTO, 500);
    EXPECT_EQ(v.VALORDESCONTO, Currency());
    EXPECT_EQ(v.VALORBAIXA, Rs("1000.00"));
}

TEST(CalculoEncargos, SecondPaymentCountsFromThePreviousOne) {
    auto l = Linha();
    l.ULTIMOPAGAMENTO = Dt(2026, 3, 18);
    const auto m = Motor(Dt(2026, 3, 20));
    // The previous payment replaces the due date as the start of the delay, so the fee covers two
    // days: 2 × 3.30 = 6.60. The interest has no day count and is charged in full again.
    EXPECT_EQ(m.DataReferencia(l), Dt(2026, 3, 18));
    m.RecalculaEncargos(l, Taxas);
    EXPECT_EQ(l.VALORJUROS, Rs("20.00"));
    EXPECT_EQ(l.VALORMORA, Rs("6.60"));

    // Paid on the day of the previous payment: the row keeps its interest.
    auto k = Linha();
    k.ULTIMOPAGAMENTO = Dt(2026, 3, 20);
    // A recalculation from the rate would give 20.00; the odd 7.00 shows whether the row's own
    // amount was left alone.
    k.PERCENTUALJUROS = 200;
    k.VALORJUROS = Rs("7.00");
    m.RecalculaEncargos(k, Taxas);
    EXPECT_EQ(k.VALORJUROS, Rs("7.00"));
    EXPECT_EQ(k.VALORMORA, Currency());

    // A payment dated before the previous one has no delay, not a negative fee.
    auto n = Linha();
    // The payment on 20/03 is five days before this date; multiplied out, the fee would be 5 ×
    // 3.30 = 16.50 below zero.
    n.ULTIMOPAGAMENTO = Dt(2026, 3, 25);
    n.DATAPRAZOMULTA = DataVazia;
    m.RecalculaEncargos(n, Taxas);
    EXPECT_EQ(n.VALORMORA, Currency());
}

TEST(CalculoEncargos, TotalSettlementPaidLessOrMore) {
    struct Caso {
        const char* pago;
        bool atraso; // paid on 14/03 with 20.00 of interest, else on time without charges
        const char* abatimentoAntes;
        const char* juros;
        // The rate survives only if the interest amount is untouched. Once the paid amount changes
        // the interest, the rate no longer explains it and becomes 0.
        TTaxa taxaJuros;
        const char* abatimentos;
    };
    // In a total settlement the residual is settled in full, so the gap between the amount paid
    // and the total must go somewhere. Paying 990.00 late gives up the 20.00 of interest, then
    // abates 10.00. Paying 1025.00 with 5.00 abated starts from a total of 1015.00: the abatement
    // goes first, which covers 5.00, and the other 5.00 raises interest to 25.00. With 1017.00 the
    // excess of 2.00 only lowers the abatement to 3.00.
    const Caso casos[] = {
        {"990.00", false, "0", "0.00", 0, "10.00"},
        {"1010.00", false, "0", "10.00", 0, "0.00"},
        // Interest is given up before anything is abated.
        {"1010.00", true, "0", "10.00", 0, "0.00"},
        {"1000.00", true, "0", "0.00", 0, "0.00"},
        {"990.00", true, "0", "0.00", 0, "10.00"},
        // Abatements are dropped before anything becomes interest.
        {"1025.00", true, "5.00", "25.00", 0, "0.00"},
        {"1017.00", true, "5.00", "20.00", 200, "3.00"},
        {"1020.00", true, "0", "20.00", 200, "0.00"},
    };
    for (const auto& c : casos) {
        auto l = Linha();
        const auto m = Motor(c.atraso ? Dt(2026, 3, 14) : Dt(2026, 3, 10));
        m.RecalculaEncargos(l, c.atraso ? Taxas : SemTaxas);
        // The order matters: charges first, then the earlier abatement, and the typed amount last,
        // since it is compared with the total the other two produce.
        m.DefineAbatimentos(l, Rs(c.abatimentoAntes));
        m.DefineValorPago(l, Rs(c.pago));
        EXPECT_EQ(l.VALORJUROS, Rs(c.juros)) << c.pago;
        EXPECT_EQ(l.PERCENTUALJUROS, c.taxaJuros) << c.pago;
        EXPECT_EQ(l.VALORABATIMENTOS, Rs(c.abatimentos)) << c.pago;
        EXPECT_EQ(l.VALORBAIXA, Rs(c.pago));
        EXPECT_EQ(l.VALORPARCELAPAGO, Rs("1000.00"));
        Consistente(l);
        // Twice changes nothing, and neither does entering the row again.
        const auto antes = l;
        m.AjustaBaixaTotal(l);
        m.RecalculaEncargos(l, c.atraso ? Taxas : SemTaxas);
        EXPECT_EQ(l.VALORJUROS, antes.VALORJUROS) << c.pago;
        EXPECT_EQ(l.VALORABATIMENTOS, antes.VALORABATIMENTOS) << c.pago;
        EXPECT_EQ(l.VALORBAIXA, antes.VALORBAIXA) << c.pago;
    }
}

TEST(CalculoEncargos, PartialSettlement) {
    auto l = Linha();
    const auto m = Motor(Dt(2026, 3, 10));
    m.RecalculaEncargos(l, SemTaxas);
    // Must come before the amount is typed. As a total settlement, the missing 500.00 would be
    // taken as an abatement and leave nothing open.
    m.ClicaBaixaTotal(l, false);
    m.DefineValorPago(l, Rs("500.00"));
    EXPECT_FALSE(l.BAIXATOTAL);
    EXPECT_EQ(l.VALORPARCELAPAGO, Rs("500.00"));
    EXPECT_EQ(TCalculoEncargos::SaldoResidual(l), Rs("500.00"));
    Consistente(l);
}

TEST(CalculoEncargos, PartialSettlementGetsTheDiscountOnlyOnWhatItSettles) {
    struct Caso {
        const char* pago;
        const char* quitado;
        const char* desconto;
    };
    // The discount is 5% of what gets settled, not of what is paid, so settled = paid / 0.95. For
    // 500.00 that is 526.3157, rounded to 526.32, and the discount is the difference, 26.32.
    // Taking the difference keeps the row balanced to the cent; for 0.01 it rounds away to
    // nothing.
    const Caso casos[] = {
        {"1.00", "1.05", "0.05"}, // not 51.00 settled for 1.00 paid
        {"500.00", "526.32", "26.32"}, {"950.00", "1000.00", "50.00"},
        {"949.99", "999.99", "50.00"}, {"0.01", "0.01", "0.00"},
    };
    for (const auto& c : casos) {
        auto l = Linha();
        const auto m = Motor(Dt(2026, 3, 10));
        m.RecalculaEncargos(l, Taxas);
        m.ClicaBaixaTotal(l, false);
        m.DefineValorPago(l, Rs(c.pago));
        EXPECT_EQ(l.VALORPARCELAPAGO, Rs(c.quitado)) << c.pago;
        EXPECT_EQ(l.VALORDESCONTO, Rs(c.desconto)) << c.pago;
        EXPECT_EQ(l.VALORBAIXA, Rs(c.pago));
        // An empty string means the row is accepted.
        EXPECT_EQ(m.ValidaDescontoAbatimento(l), QString());
        Consistente(l);
    }
    // Ticking "Bx.Total" again gives the whole discount back.
    auto l = Linha();
    const auto m = Motor(Dt(2026, 3, 10));
    m.RecalculaEncargos(l, Taxas);
    m.ClicaBaixaTotal(l, false);
    m.DefineValorPago(l, Rs("1.00"));
    m.ClicaBaixaTotal(l, true);
    // 950.00 closes the row exactly only with the full 50.00 back. Had the 0.05 of the partial
    // payment remained, 49.95 would be left to abate.
    m.DefineValorPago(l, Rs("950.00"));
    EXPECT_EQ(l.VALORDESCONTO, Rs("50.00"));
    EXPECT_EQ(l.VALORABATIMENTOS, Currency());
    Consistente(l);
}

TEST(CalculoEncargos, TypedPaidAmountSurvivesRecomputation) {
    auto l = Linha();
    auto m = Motor(Dt(2026, 3, 14));
    m.RecalculaEncargos(l, Taxas);
    m.ClicaBaixaTotal(l, false);
    EXPECT_EQ(l.VALORBAIXA, Rs("1020.00")); // followed the total
    m.DefineValorPago(l, Rs("600.00"));
    // Charges are covered first: 600.00 − 20.00 of interest leaves 580.00 for the instalment.
    EXPECT_EQ(l.VALORPARCELAPAGO, Rs("580.00"));
    m.DataBaixa = Dt(2026, 3, 20);
    m.RecalculaEncargos(l, Taxas);
    EXPECT_EQ(l.VALORMORA, Rs("33.00"));
    EXPECT_EQ(l.VALORBAIXA, Rs("600.00"));
    // The later date adds 33.00 of late fee, and the typed 600.00 stays, so the settled part
    // absorbs it: 600.00 − 20.00 − 33.00 = 547.00.
    EXPECT_EQ(l.VALORPARCELAPAGO, Rs("547.00"));

    // A paid amount still equal to the total follows it.
    auto k = Linha();
    m.DataBaixa = Dt(2026, 3, 14);
    m.RecalculaEncargos(k, Taxas);
    // Nothing was typed into this row, so its 1020.00 is just the old total and may move with the
    // new one.
    m.DataBaixa = Dt(2026, 3, 20);
    m.RecalculaEncargos(k, Taxas);
    EXPECT_EQ(k.VALORBAIXA, Rs("1053.00"));
}

TEST(CalculoEncargos, TypedAmountIsKeptUntilTheRateIsEdited) {
    auto l = Linha();
    const auto m = Motor(Dt(2026, 3, 14));
    m.RecalculaEncargos(l, Taxas);
    m.DefineValorJuros(l, Rs("12.34"));
    // 12.34 on 1000.00 is 1.234%, which the rate can hold only as 123. Going back from that rate
    // would give 12.30, so recalculating must not rebuild the amount from it.
    EXPECT_EQ(l.PERCENTUALJUROS, 123);
    EXPECT_EQ(l.VALORJUROS, Rs("12.34"));
    m.RecalculaEncargos(l, Taxas);
    EXPECT_EQ(l.VALORJUROS, Rs("12.34"));
    EXPECT_EQ(l.VALORBAIXA, Rs("1012.34"));
    // Editing the rate, even to the value it already shows, makes the rate the source again and
    // gives up the typed cents.
    m.DefinePercentualJuros(l, 123);
    EXPECT_EQ(l.VALORJUROS, Rs("12.30"));

    m.DefineValorMora(l, Rs("1.11"));
    // The rate shown is the amount over the residual, not divided by the days late: 1.11 on
    // 1000.00 is 0.111%, held as 11, although 14/03 is four days after the due date. The typed fee
    // also survives the grace date, within which a calculated one is zero.
    EXPECT_EQ(l.PERCENTUALMORA, 11);
    EXPECT_EQ(l.VALORMORA, Rs("1.11"));
    m.RecalculaEncargos(l, Taxas);
    EXPECT_EQ(l.VALORMORA, Rs("1.11"));

    // Discount typed on time shows its rate; typed late it keeps the rate as it was.
    auto d = Linha();
    const auto emDia = Motor(Dt(2026, 3, 10));
    emDia.RecalculaEncargos(d, Taxas);
    emDia.DefineValorDesconto(d, Rs("12.34"));
    EXPECT_EQ(d.PERCENTUALDESCONTO, 123);
    emDia.RecalculaEncargos(d, Taxas);
    EXPECT_EQ(d.VALORDESCONTO, Rs("12.34"));
    auto t = Linha();
    m.RecalculaEncargos(t, Taxas);
    m.DefineValorDesconto(t, Rs("5.00"));
    EXPECT_EQ(t.PERCENTUALDESCONTO, 0);
    EXPECT_EQ(t.VALORDESCONTO, Rs("5.00"));

    // No residual: no rate rather than a division by zero.
    auto z = Linha("0.00");
    m.DefineValorJuros(z, Rs("3.00"));
    EXPECT_EQ(z.PERCENTUALJUROS, 0);
    EXPECT_EQ(z.VALORJUROS, Rs("3.00"));
}

TEST(CalculoEncargos, LateDiscountKeptOnlyForATotalSettlementBeingInserted) {
    // The first row meets the conditions for keeping a late discount: being inserted, total, and
    // typed with an amount below the residual. The later rows break them in turn: an existing
    // settlement, a partial one, 1020.00 paid, and an amount that was not typed.
    struct Caso {
        bool inserindo;
        bool total;
        const char* pago;
        bool digitado;
        const char* desconto;
    };
    // the amount paid that merely followed the on-time total (1000.00 - 50.00) was not typed
    const Caso casos[] = {{true, true, "990.00", true, "50.00"},
                          {false, true, "990.00", true, "0.00"},
                          {true, false, "990.00", true, "0.00"},
                          {true, true, "1020.00", true, "0.00"},
                          {true, true, "950.00", false, "0.00"}};
    for (const auto& c : casos) {
        auto l = Linha();
        // The row is filled by hand and the rule is called directly, so no recalculation has
        // touched the discount before the check.
        l.PERCENTUALDESCONTO = 500;
        l.VALORDESCONTO = Rs("50.00");
        l.BAIXATOTAL = c.total;
        l.VALORBAIXA = Rs(c.pago);
        l.ValorPagoDigitado = c.digitado;
        auto m = Motor(Dt(2026, 3, 14));
        m.Inserindo = c.inserindo;
        m.AnulaDescontoEmAtraso(l);
        EXPECT_EQ(l.VALORDESCONTO, Rs(c.desconto)) << c.inserindo << c.total << c.pago << c.digitado;
    }
}

TEST(CalculoEncargos, PaymentDateMovedPastTheDueDateWithdrawsTheOnTimeDiscount) {
    // A new total settlement opened on time (1000.00 - 5% = 950.00), then dated after the due
    // date: 14/03 within the grace date (interest 2% = 20.00), 20/03 after it (and 10 days ×
    // 0.33% of 1000.00 = 33.00 of late fee); by hand, without the discount.
    struct Caso {
        TVarianteEncargos variante;
        TDateTime pagamento;
        const char* total;
    };
    // Both variants have to reach the same totals for the same dates.
    const Caso casos[] = {{TVarianteEncargos::Baixa, Dt(2026, 3, 14), "1020.00"},
                          {TVarianteEncargos::Baixa, Dt(2026, 3, 20), "1053.00"},
                          {TVarianteEncargos::Simplificada, Dt(2026, 3, 14), "1020.00"},
                          {TVarianteEncargos::Simplificada, Dt(2026, 3, 20), "1053.00"}};
    for (const auto& c : casos) {
        auto l = Linha();
        l.BAIXATOTAL = true;
        auto m = Motor(Dt(2026, 3, 10), c.variante);
        m.Inserindo = true;
        m.RecalculaEncargos(l, Taxas);
        // Stops here if the on-time state is wrong, since the checks after the date change would
        // then prove nothing.
        ASSERT_EQ(l.VALORDESCONTO, Rs("50.00"));
        ASSERT_EQ(l.VALORBAIXA, Rs("950.00"));
        m.DataBaixa = c.pagamento;
        // Changing the date alone does not touch the row; this call does. The 950.00 merely
        // followed the on-time total, so it must not pass for a typed underpayment that would keep
        // the discount.
        m.RecalculaEncargos(l, Taxas);
        EXPECT_EQ(l.VALORDESCONTO, Currency()) << int(c.variante) << c.total;
        EXPECT_EQ(l.PERCENTUALDESCONTO, 0);
        EXPECT_EQ(l.VALORBAIXA, Rs(c.total));
        Consistente(l);
    }
}

TEST(CalculoEncargos, SavingRefreshesOnlyTheAmounts) {
    auto l = Linha();
    auto m = Motor(Dt(2026, 3, 20));
    // With this flag the rates passed in leave no trace: the row has none of its own and stays at
    // 1000.00, where the same date would otherwise give 1053.00.
    m.GravandoParcela = true;
    m.RecalculaEncargos(l, Taxas);
    EXPECT_EQ(l.VALORJUROS, Currency());
    EXPECT_EQ(l.VALORBAIXA, Rs("1000.00"));
}

TEST(CalculoEncargos, ChargesDialog) {
    // Open value 500.00, total settlement: paid 480.00 and 530.00.
    struct Caso {
        const char* pago;
        const char* abatimentos;
        const char* juros;
    };
    const Caso casos[] = {{"480.00", "20.00", "0.00"}, {"530.00", "0.00", "30.00"}};
    for (const auto& c : casos) {
        auto l = Linha("500.00");
        // Rates that would charge a late fee and show a discount on this date; both must be zero
        // once the amount is typed.
        l.PERCENTUALMORA = 50;
        l.PERCENTUALDESCONTO = 200;
        const auto m = Motor(Dt(2026, 3, 22), TVarianteEncargos::Dialogo);
        m.AtualizaValores(l);
        // The dialog puts the whole difference to the open 500.00 into one field: a shortfall of
        // 20.00 is abated, and an excess of 30.00 becomes interest, not late fee.
        m.DefineValorPago(l, Rs(c.pago));
        EXPECT_EQ(l.VALORABATIMENTOS, Rs(c.abatimentos));
        EXPECT_EQ(l.VALORJUROS, Rs(c.juros));
        EXPECT_EQ(l.VALORMORA, Currency());
        EXPECT_EQ(l.PERCENTUALMORA, 0);
        EXPECT_EQ(l.PERCENTUALJUROS, 0);
        EXPECT_EQ(l.PERCENTUALDESCONTO, 0);
        EXPECT_EQ(l.VALORBAIXA, Rs(c.pago));
        EXPECT_EQ(l.VALORPARCELAPAGO, Rs("500.00"));
        EXPECT_EQ(TCalculoEncargos::SaldoResidual(l), Currency());
        Consistente(l);
    }

    // Late fee 0.50 % a day on 200.00, 12 days after the due date and past the grace date.
    auto l = Linha("200.00");
    const auto m = Motor(Dt(2026, 3, 22), TVarianteEncargos::Dialogo);
    m.DefinePercentualMora(l, 50);
    EXPECT_EQ(l.VALORMORA, Rs("12.00"));
    EXPECT_EQ(l.VALORBAIXA, Rs("212.00"));
    // Confirming the unchanged row keeps the late fee as late fee.
    m.AjustaBaixaTotalDialogo(l);
    // The 212.00 already equals 200.00 + 12.00, so there is no excess to turn into interest,
    // unlike the typed 530.00 above.
    m.AtualizaValoresDialogo(l);
    EXPECT_EQ(l.VALORMORA, Rs("12.00"));
    EXPECT_EQ(l.VALORJUROS, Currency());
    EXPECT_EQ(l.VALORBAIXA, Rs("212.00"));
    Consistente(l);

    // Interest without a date condition: also before the due date.
    auto j = Linha("200.00");
    const auto antes = Motor(Dt(2026, 3, 1), TVarianteEncargos::Dialogo);
    // 2% of 200.00 is 4.00 although the payment is nine days early; the settlement variant clears
    // interest on time.
    antes.DefinePercentualJuros(j, 200);
    EXPECT_EQ(j.VALORJUROS, Rs("4.00"));

    // Its discount amount shows its rate whatever the date.
    auto d = Linha("200.00");
    m.DefineValorDesconto(d, Rs("3.00"));
    // 3.00 on 200.00 is 1.5%, held as 150. The date is late, and the settlement variant leaves the
    // rate at 0 in that case.
    EXPECT_EQ(d.PERCENTUALDESCONTO, 150);

    auto a = Linha("200.00");
    a.VALORABATIMENTOS = Rs("200.01");
    // One cent above the instalment is already refused.
    EXPECT_EQ(m.ValidaAbatimentoDialogo(a),
              u"O Valor do Abatimento não pode ser maior que o Valor do Título"_s);
}

TEST(CalculoEncargos, SimplifiedSettlement) {
    auto l = Linha("300.00");
    const auto m = Motor(Dt(2026, 3, 10), TVarianteEncargos::Simplificada);
    m.RecalculaEncargosSimpl(l, SemTaxas);
    EXPECT_EQ(l.VALORBAIXA, Rs("300.00"));
    EXPECT_EQ(l.TotalPagarExibido, Rs("300.00"));
    EXPECT_EQ(l.VALORPARCELAPAGO, Rs("300.00"));

    // The partial and the total case each start from a copy of the calculated row, so neither sees
    // the other's changes.
    auto p = l;
    m.ClicaBaixaTotal(p, false);
    m.DefineValorPago(p, Rs("100.00"));
    EXPECT_EQ(p.VALORPARCELAPAGO, Rs("100.00"));
    EXPECT_EQ(TCalculoEncargos::SaldoResidual(p), Rs("200.00"));
    // In a partial settlement the displayed total follows the amount paid, not the 300.00 still
    // open before it.
    EXPECT_EQ(p.TotalPagarExibido, Rs("100.00"));

    auto t = l;
    m.DefineValorPago(t, Rs("290.00"));
    // This copy is still a total settlement, so the missing 10.00 is abated instead of staying
    // open.
    EXPECT_EQ(t.VALORABATIMENTOS, Rs("10.00"));
    EXPECT_EQ(t.VALORJUROS, Currency());
    EXPECT_EQ(t.VALORBAIXA, Rs("290.00"));
    Consistente(t);

    // Late, while altering: a discount without a rate stays (the register drops it).
    auto s = Linha("300.00");
    s.VALORDESCONTO = Rs("5.00");
    auto simpl = Motor(Dt(2026, 3, 12), TVarianteEncargos::Simplificada);
    simpl.Inserindo = false;
    simpl.RecalculaEncargos(s, SemTaxas);
    EXPECT_EQ(s.VALORDESCONTO, Rs("5.00"));
    auto r = Linha("300.00");
    r.VALORDESCONTO = Rs("5.00");
    // Same row, date and rates as before; the variant alone decides whether the late discount
    // survives.
    auto registro = Motor(Dt(2026, 3, 12));
    registro.Inserindo = false;
    registro.RecalculaEncargos(r, SemTaxas);
    EXPECT_EQ(r.VALORDESCONTO, Currency());
}

TEST(CalculoEncargos, Validations) {
    const auto m = Motor(Dt(2026, 3, 10));
    auto l = Linha();
    l.BAIXATOTAL = false;
    l.VALORJUROS = Rs("10.00");
    // The ceiling is the residual plus the interest, 1010.00; the exact amount passes and one cent
    // more does not.
    l.VALORBAIXA = Rs("1010.01");
    EXPECT_EQ(m.ValidaValorPago(l), u"O Valor Pago não pode ser maior que o Valor a Pagar."_s);
    l.VALORBAIXA = Rs("1010.00");
    EXPECT_EQ(m.ValidaValorPago(l), QString());
    // Below the charges the settled part would be negative.
    l.VALORBAIXA = Rs("9.99");
    EXPECT_EQ(m.ValidaValorPago(l), u"O Valor Pago não pode ser menor que o valor dos encargos."_s);
    // The settled part is paid + abatement − interest: 9.99 − 10.00 is one cent below zero, and
    // one cent abated brings it to exactly zero, which is allowed.
    l.VALORABATIMENTOS = Rs("0.01");
    EXPECT_EQ(m.ValidaValorPago(l), QString());
    l.VALORABATIMENTOS = Currency();
    l.BAIXATOTAL = true;
    // A total settlement has no ceiling, because the excess becomes interest.
    l.VALORBAIXA = Rs("5000.00");
    EXPECT_EQ(m.ValidaValorPago(l), QString());

    l.VALORPARCELAPAGO = Rs("100.00");
    l.VALORABATIMENTOS = Rs("60.00");
    // Abatement and discount are limited together by the settled part: 60.00 + 40.01 exceeds
    // 100.00 by a cent, while 100.00 exactly is accepted.
    l.VALORDESCONTO = Rs("40.01");
    EXPECT_EQ(m.ValidaDescontoAbatimento(l), u"O valor do abatimento não pode ser maior que o valor pago"_s);
    l.VALORDESCONTO = Rs("40.00");
    EXPECT_EQ(m.ValidaDescontoAbatimento(l), QString());
}

TEST(CalculoEncargos, TotalizaBaixa) {
    std::vector<TLinhaBaixa> l(3);
    l[0].VALORBAIXA = Rs("10.10");
    l[1].VALORBAIXA = Rs("20.20");
    l[2].VALORBAIXA = Rs("0.01");
    // The sum is exact to the cent: 10.10 + 20.20 + 0.01.
    EXPECT_EQ(TotalizaBaixa(l), Rs("30.31"));
}

} // namespace
