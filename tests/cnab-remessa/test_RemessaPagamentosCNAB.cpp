// The rules of the payments remittance alone: payment date, discount, increase, the payment code
// checked against the instalment (the due-date factor past its 2025 rollover included) and the
// checks of the edit panel.
#include "collection/CodigoPagamento.h"
#include "collection/RemessaPagamentosCNAB.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TDateTime D(int a, int m, int d) {
    return EncodeDate(a, m, d);
}
// The parse result is dereferenced with no check, so the literal must be a well-formed number with
// a point as decimal separator, such as "0.30".
Currency C(const char* v) {
    return *Currency::FromString(QString::fromLatin1(v));
}

TEST(PagamentosCNAB, PaymentDate) {
    // Today is passed in as a fixed date, so the results don't depend on the clock.
    const TDateTime hoje = D(2025, 3, 10);
    // With the flag true the forecast is ignored, even one ten days ahead; with false it is kept
    // unless it is past or empty.
    EXPECT_EQ(DataPagamentoRemessa(true, D(2025, 3, 20), hoje), hoje);
    EXPECT_EQ(DataPagamentoRemessa(false, D(2025, 3, 20), hoje), D(2025, 3, 20));
    // a forecast in the past: today
    EXPECT_EQ(DataPagamentoRemessa(false, D(2025, 3, 1), hoje), hoje);
    EXPECT_EQ(DataPagamentoRemessa(false, DataVazia, hoje), hoje);
}

// Both functions return nullopt, not zero, when there is nothing to apply. The discount takes
// total, percentage, deadline and payment date; the increase takes total, fine percentage, daily
// percentage, fine date, due date and payment date.
TEST(PagamentosCNAB, DiscountAndIncrease) {
    // 5 % of 1.000,00 with the deadline on or after the payment: 50,00; before it: none
    EXPECT_EQ(DescontoPagamento(C("1000"), C("5"), D(2025, 3, 10), D(2025, 3, 10)), C("50"));
    EXPECT_EQ(DescontoPagamento(C("1000"), C("5"), D(2025, 3, 11), D(2025, 3, 10)), C("50"));
    EXPECT_EQ(DescontoPagamento(C("1000"), C("5"), D(2025, 3, 9), D(2025, 3, 10)), std::nullopt);
    // A zero percentage gives no value even though the deadline is met.
    EXPECT_EQ(DescontoPagamento(C("1000"), C("0"), D(2025, 3, 11), D(2025, 3, 10)), std::nullopt);
    EXPECT_EQ(DescontoPagamento(C("1000"), C("5"), DataVazia, D(2025, 3, 10)), std::nullopt);
    // 2,5 % of 0,30 is 0,0075: 0,01
    EXPECT_EQ(DescontoPagamento(C("0.30"), C("2.5"), D(2025, 3, 11), D(2025, 3, 10)), C("0.01"));
    // 2 % fine and 0,1 % a day, 10 days late on 1.000,00: 20,00 + 10,00
    EXPECT_EQ(AcrescimoPagamento(C("1000"), C("2"), C("0.1"), DataVazia, D(2025, 3, 1), D(2025, 3, 11)),
              C("30"));
    // from the fine date when there is one
    EXPECT_EQ(AcrescimoPagamento(C("1000"), C("2"), C("0.1"), D(2025, 3, 6), D(2025, 3, 1), D(2025, 3, 11)),
              C("25"));
    // paid on the reference date: nothing
    EXPECT_EQ(AcrescimoPagamento(C("1000"), C("2"), C("0.1"), DataVazia, D(2025, 3, 11), D(2025, 3, 11)),
              std::nullopt);
    // Ten days late, but both percentages are zero, so the result is empty and not 0,00.
    EXPECT_EQ(AcrescimoPagamento(C("1000"), C("0"), C("0"), DataVazia, D(2025, 3, 1), D(2025, 3, 11)),
              std::nullopt);
    // Without a payment date there are no late days to count, so not even the fixed 2 % fine
    // applies.
    EXPECT_EQ(AcrescimoPagamento(C("1000"), C("2"), C("0.1"), DataVazia, D(2025, 3, 1), DataVazia),
              std::nullopt);
}

// A boleto of 100,00 due 10/03/2025 (factor 1016, after the rollover of 22/02/2025).
const char* const kBarras1016 = "23791101600000100001234567890123456789012345";

// Divergences add up, joined by "/" in the order value, due date, bank. A code that is blank or
// fails its check digits gives that single message instead: the typeable line below has no due
// date to compare, yet only its digits are reported.
TEST(PagamentosCNAB, Inconsistencies) {
    struct Case {
        const char* codigo;
        // True when codigo is the 44-digit bar code, false when it is the typeable line.
        bool barras;
        const char* total;
        TDateTime vencimento;
        // An instalment with no bank (nullopt) counts as a bank divergence; it does not skip the
        // check.
        std::optional<QString> banco;
        // Empty text means no inconsistency.
        const char16_t* esperado;
    };
    const Case cases[] = {
        {kBarras1016, true, "100", D(2025, 3, 10), u"237"_s, u""},
        {kBarras1016, true, "100.00", D(2025, 3, 10), u"237"_s, u""},
        {kBarras1016, true, "99.99", D(2025, 3, 10), u"237"_s, u"Valor diverge"},
        {kBarras1016, true, "100", D(2025, 3, 11), u"237"_s, u"Data Vencimento diverge"},
        {kBarras1016, true, "100", D(2025, 3, 10), u"341"_s, u"Código do Banco diverge"},
        {kBarras1016, true, "100", D(2025, 3, 10), std::nullopt, u"Código do Banco diverge"},
        {kBarras1016, true, "1", D(2025, 3, 11), u"1"_s,
         u"Valor diverge/Data Vencimento diverge/Código do Banco diverge"},
        {" .-,. ", true, "100", D(2025, 3, 10), u"237"_s, u"Não informado"},
        {"", false, "100", D(2025, 3, 10), u"237"_s, u"Não informado"},
        // a field check digit changed (9 -> 8)
        {"04192.10348 01234.560009 00045.840907 1 69340000027615", false, "276.15", DataVazia, u"41"_s,
         u"Digito(s) não confere(m)"},
        {"23791101600000100001234567890123456789012346", true, "100", D(2025, 3, 10), u"237"_s,
         u"Digito(s) não confere(m)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codigo);
        TParcelaPagamento p{QString::fromLatin1(c.codigo), c.barras, C(c.total), c.vencimento, c.banco};
        TCodigoPagamentoDecodificado d;
        EXPECT_EQ(InconsistenciasPagamento(p, &d), QString::fromUtf16(c.esperado));
    }
    // The bar code splits by position: bank 237, currency 9, check digit 1, factor 1016, value
    // 0000010000 in cents, then the 25 digits of the free field.
    TCodigoPagamentoDecodificado d;
    InconsistenciasPagamento({QString::fromLatin1(kBarras1016), true, C("100"), D(2025, 3, 10), u"237"_s},
                             &d);
    EXPECT_EQ(d.Banco, u"237"_s);
    EXPECT_EQ(d.FatorVencimento, u"1016"_s);
    // Factors restart at 1000 on 22/02/2025, so 1016 is 16 days later: 10/03/2025.
    EXPECT_EQ(d.Vencimento, D(2025, 3, 10));
    EXPECT_EQ(d.Valor, C("100"));
    EXPECT_EQ(d.CampoLivre, u"1234567890123456789012345"_s);
}

// Every real pair, as the bar code and as the typeable line of an instalment of its value, due
// on its factor's date and of its bank, shows no inconsistency, on either side of the rollover.
TEST(PagamentosCNAB, RealPairsShowNone) {
    QFile f(QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/boleto/pairs.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first line holds the column titles.
    f.readLine();
    int lidos = 0;
    while (!f.atEnd()) {
        const QStringList c = QString::fromUtf8(f.readLine()).trimmed().split(u'\t');
        // Column 0 is the bank, 3 the bar code and 4 the typeable line; the assertion protects
        // those indexes.
        ASSERT_GE(c.size(), 5);
        SCOPED_TRACE(c[3].toStdString());
        const uint16_t fator = uint16_t(c[3].mid(5, 4).toInt());
        // The ten value digits are cents, while the raw Currency counts ten-thousandths, hence the
        // factor 100: 0000027615 becomes 2761500, which is 276,15.
        const Currency valor = Currency::FromRaw(c[3].mid(9, 10).toLongLong() * 100);
        // The checked function receives no reference date, so it must accept the due date derived
        // from the factor with each of these two.
        for (TDateTime referencia : {D(2012, 6, 1), D(2026, 12, 14)}) {
            // Factor 0 means a boleto with no due date, which has to agree with an instalment
            // whose due date is empty.
            const TDateTime vencimento = fator ? DataVencimentoPorFator(fator, referencia) : DataVazia;
            // The decoded output is optional, so nullptr is passed; a null QString compares equal
            // to an empty one.
            EXPECT_EQ(InconsistenciasPagamento({c[3], true, valor, vencimento, c[0]}, nullptr), QString());
            EXPECT_EQ(InconsistenciasPagamento({c[4], false, valor, vencimento, c[0]}, nullptr), QString());
        }
        ++lidos;
    }
    // Without this count an empty or shortened fixture would pass unnoticed; adjust it when pairs
    // are added or removed.
    EXPECT_EQ(lidos, 180);
}

// The eleven checks of the edit panel.
TEST(PagamentosCNAB, EditPanelChecks) {
    const TDateTime hoje = D(2025, 3, 10);
    // The discount, increase and their two deadlines keep their defaults, which the cases below
    // rely on to reach the "not informed" paths.
    TDadosPagamentoParcela base;
    base.Emissao = D(2025, 3, 1);
    base.Vencimento = D(2025, 3, 20);
    base.Previsao = D(2025, 3, 20);
    base.DataPagamento = D(2025, 3, 20);
    base.Total = C("1000");
    // The base must be valid, or a case could fail for a reason other than its own change.
    ASSERT_EQ(ValidaDadosPagamento(base, hoje), std::nullopt);
    struct Case {
        std::function<void(TDadosPagamentoParcela&)> muda;
        // The field reported, not always the one changed: a discount without a deadline is
        // reported on PrazoDesconto.
        TCampoPagamento campo;
        const char16_t* mensagem;
    };
    using T = TDadosPagamentoParcela;
    const Case cases[] = {
        {[](T& d) { d.Vencimento = D(2025, 2, 28); }, TCampoPagamento::Vencimento,
         u"A \"Data de Vencimento\" não pode ser menor que a \"Data de Emissão\""},
        {[](T& d) { d.Previsao = D(2025, 2, 28); }, TCampoPagamento::Previsao,
         u"A \"Data de Previsão\" não pode ser menor que a \"Data de Emissão\""},
        {[](T& d) { d.DataPagamento = D(2025, 3, 9); }, TCampoPagamento::DataPagamento,
         u"A Data do Pagamento não pode ser menor que a Data de Hoje"},
        {[](T& d) { d.PrazoDesconto = D(2025, 2, 28); }, TCampoPagamento::PrazoDesconto,
         u"A \"Data Prazo para o Desconto\" não pode ser menor que a \"Data de Emissão\""},
        {[](T& d) { d.PrazoDesconto = D(2025, 3, 21); }, TCampoPagamento::PrazoDesconto,
         u"A \"Data Prazo para o Desconto\" não pode ser maior que a \"Data de Vencimento\""},
        {[](T& d) { d.Desconto = C("10"); }, TCampoPagamento::PrazoDesconto,
         u"\"Data Prazo para o Desconto\" obrigatória se informado \"Valor de Desconto\""},
        {[](T& d) {
             // The deadline lies between issue and due date, so it is valid itself; only the
             // payment on the 20th, after the 15th, breaks the rule.
             d.Desconto = C("10");
             d.PrazoDesconto = D(2025, 3, 15);
         },
         TCampoPagamento::Desconto,
         u"\"Desconto\" informado mas \"Data de Pagamento\" superior à \"Data Prazo para o Desconto\""},
        {[](T& d) {
             // A discount equal to the total is already refused. The deadline matches the payment
             // date so that the earlier discount rules pass.
             d.Desconto = C("1000");
             d.PrazoDesconto = D(2025, 3, 20);
         },
         TCampoPagamento::Desconto, u"\"Desconto\" deve ser inferior ao \"Valor do Título\""},
        {[](T& d) { d.PrazoMulta = D(2025, 3, 19); }, TCampoPagamento::PrazoMulta,
         u"A Data Prazo Multa não pode ser menor que Data de Vencimento"},
        {[](T& d) {
             // Payment on the fine date itself is still in time, so an increase is refused; with
             // no fine date, as in the next case, the due date is the limit.
             d.Acrescimo = C("5");
             d.PrazoMulta = D(2025, 3, 20);
         },
         TCampoPagamento::Acrescimo,
         u"\"Acréscimo\" informado mas \"Data de Pagamento\" respeita a \"Data Prazo Multa\""},
        {[](T& d) { d.Acrescimo = C("5"); }, TCampoPagamento::Acrescimo,
         u"\"Acréscimo\" informado mas \"Data de Pagamento\" respeita a \"Data Vencimento\""},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so no change carries over to the next.
        TDadosPagamentoParcela d = base;
        c.muda(d);
        const auto r = ValidaDadosPagamento(d, hoje);
        // Stops before r is dereferenced, and names the case by its expected message.
        ASSERT_TRUE(r.has_value()) << QString::fromUtf16(c.mensagem).toStdString();
        EXPECT_EQ(r->first, c.campo);
        EXPECT_EQ(r->second, QString::fromUtf16(c.mensagem));
    }
    // accepted at the limits: discount on its deadline, increase after the fine date
    TDadosPagamentoParcela d = base;
    // One cent below the total of 1000, the largest discount accepted.
    d.Desconto = C("999.99");
    d.PrazoDesconto = D(2025, 3, 20);
    EXPECT_EQ(ValidaDadosPagamento(d, hoje), std::nullopt);
    // Back to the base, so the discount plays no part in the increase check.
    d = base;
    d.Acrescimo = C("5");
    d.PrazoMulta = D(2025, 3, 20);
    // One day after the fine date, the first day on which an increase is accepted.
    d.DataPagamento = D(2025, 3, 21);
    EXPECT_EQ(ValidaDadosPagamento(d, hoje), std::nullopt);
}

} // namespace
