// The arithmetic and colours of the query of títulos and of the credits query, by hand-computed
// cases.
#include "payables/ConsultaTitulos.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Calling value() on an optional that holds nothing throws, so a literal that does not parse fails
// its test instead of being compared as some amount.
Currency R(const char* texto) {
    return Currency::FromString(QString::fromLatin1(texto)).value();
}

// The reference day is handed to the functions as an argument, so the cases do not depend on the
// clock. Offsets count days: kHoje - 1 is 13 December 2026.
const TDateTime kHoje = EncodeDate(2026, 12, 14);

TEST(ConsultaTitulos, ValoresPorStatusEVencimento) {
    // Amounts stay as text here and go through R in the loop; the last four are the expected split
    // of total into columns.
    struct Caso {
        const char* nome;
        int status;
        const char* total;
        const char* aberto;
        TDateTime vencimento;
        const char *aVencer, *emAtraso, *cancelado, *liquidado;
    };
    // Statuses 7, 8 and 9 put the whole total in Cancelado, whatever the open amount or due date.
    // In the other rows Liquidado is total minus open, and the open part goes to AVencer up to and
    // including the due day, to EmAtraso after it. Rounding comes after the subtraction: 10.0050 -
    // 0.0049 = 10.0001 gives 10.00, while rounding both amounts first would give 10.01.
    const Caso casos[] = {
        {"cancelado conta em Outros", 8, "300", "300", kHoje - 5, "0", "0", "300", "0"},
        {"renegociado", 7, "120.50", "0", kHoje + 5, "0", "0", "120.50", "0"},
        {"perda", 9, "10", "10", kHoje - 1, "0", "0", "10", "0"},
        {"parcial vence amanha", 10, "300", "100", kHoje + 1, "100", "0", "0", "200"},
        {"vence hoje nao esta em atraso", 1, "50", "50", kHoje, "50", "0", "0", "0"},
        {"vencido ontem", 1, "80", "80", kHoje - 1, "0", "80", "0", "0"},
        {"liquidado", 11, "70", "0", kHoje - 30, "0", "0", "0", "70"},
        {"descontada vencida", 2, "40", "40", kHoje - 2, "0", "40", "0", "0"},
        {"meio centavo arredonda para longe do zero", 1, "10.0050", "0", kHoje + 3, "0", "0", "0", "10.01"},
        {"aberto arredondado", 1, "10.0050", "0.0049", kHoje - 3, "0", "0", "0", "10.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TValoresParcela v = ValoresParcela(c.status, R(c.total), R(c.aberto), c.vencimento, kHoje);
        EXPECT_EQ(v.AVencer, R(c.aVencer));
        EXPECT_EQ(v.EmAtraso, R(c.emAtraso));
        EXPECT_EQ(v.Cancelado, R(c.cancelado));
        EXPECT_EQ(v.Liquidado, R(c.liquidado));
    }
}

TEST(ConsultaTitulos, TotaisSomamAsColunas) {
    TTotaisConsultaTitulos t;
    // Passes the same total to the accumulator and to the split, as the code that fills the list
    // totals must.
    const auto soma = [&](int status, const char* total, const char* aberto, TDateTime venc) {
        t.Soma(R(total), ValoresParcela(status, R(total), R(aberto), venc, kHoje));
    };
    soma(8, "300", "300", kHoje);      // Outros 300
    soma(10, "300", "100", kHoje + 1); // 200 settled, 100 not yet due
    soma(1, "80", "80", kHoje - 1);    // 80 overdue
    soma(1, "50", "50", kHoje);        // 50 not yet due
    EXPECT_EQ(t.Total, R("730"));
    EXPECT_EQ(t.Outros, R("300"));
    EXPECT_EQ(t.Liquidado, R("200"));
    EXPECT_EQ(t.AVencer, R("150"));
    EXPECT_EQ(t.EmAtraso, R("80"));
    // Open is 150 not yet due plus 80 overdue. The cancelled row's open 300 stays out, so 300 +
    // 200 + 230 matches the 730 total.
    EXPECT_EQ(t.EmAberto, R("230"));
}

TEST(ConsultaTitulos, CoresPorStatus) {
    struct Caso {
        int status;
        TDateTime vencimento;
        QColor normal, selecionada;
    };
    // An invalid QColor() stands for the default colours. Lateness turns a row red for status 1,
    // but status 10 nine days late keeps its own pair and status 2 stays uncoloured, although its
    // amount counts as overdue in ValoresParcela.
    const Caso casos[] = {
        {1, kHoje - 1, QColor(255, 0, 0), QColor(255, 157, 157)},
        {1, kHoje, QColor(), QColor()}, // due today: not overdue, default colours
        {1, kHoje + 1, QColor(), QColor()},
        {6, kHoje, QColor(0, 128, 0), QColor(0, 255, 0)},
        {7, kHoje, QColor(128, 0, 128), QColor(255, 128, 255)},
        {8, kHoje - 9, QColor(128, 0, 128), QColor(255, 128, 255)},
        {9, kHoje, QColor(128, 0, 128), QColor(255, 128, 255)},
        {10, kHoje - 9, QColor(128, 0, 0), QColor(255, 255, 0)},
        {11, kHoje, QColor(0, 0, 128), QColor(179, 179, 255)},
        {2, kHoje - 9, QColor(), QColor()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status);
        const TCoresLinha cor = CoresParcela(c.status, c.vencimento, kHoje);
        EXPECT_EQ(cor.Normal, c.normal);
        EXPECT_EQ(cor.Selecionada, c.selecionada);
    }
}

TEST(ConsultaCreditos, ValorComSinalECores) {
    EXPECT_EQ(ValorCredito(R("40.00"), u"D"), R("-40"));
    EXPECT_EQ(ValorCredito(R("40.00"), u"C"), R("40"));
    // A side that is empty leaves the amount positive; "D" negates it.
    EXPECT_EQ(ValorCredito(R("40.00"), u""), R("40"));
    // 4706565 = $0047D105: red 05, green D1, blue 47
    EXPECT_EQ(CorOperacaoCredito(u"C"), QColor(5, 209, 71));
    EXPECT_EQ(CorOperacaoCredito(u"D"), QColor(255, 0, 0));
    // Zero takes the credit colour; a balance one cent below it is already red.
    EXPECT_EQ(CorSaldoCredito(R("0")), QColor(5, 209, 71));
    EXPECT_EQ(CorSaldoCredito(R("-0.01")), QColor(255, 0, 0));
}

// Each call clears one more leading flag and leaves the later ones set, so the answer shows which
// flag wins when several links exist, not just that each is recognised.
TEST(ConsultaCreditos, PrecedenciaDosPaineis) {
    using O = TOrigemCredito;
    EXPECT_EQ(OrigemCredito(true, true, true, true), O::Baixa);
    EXPECT_EQ(OrigemCredito(false, true, true, true), O::Titulo);
    EXPECT_EQ(OrigemCredito(false, false, true, true), O::Cupom);
    EXPECT_EQ(OrigemCredito(false, false, false, true), O::Devolucao);
    EXPECT_EQ(OrigemCredito(false, false, false, false), O::Nenhuma);
    using V = TVinculoCredito;
    EXPECT_EQ(VinculoCredito(true, true, true), V::Movimento);
    EXPECT_EQ(VinculoCredito(false, true, true), V::Cheque);
    EXPECT_EQ(VinculoCredito(false, false, true), V::Cartao);
    EXPECT_EQ(VinculoCredito(false, false, false), V::Nenhum);
}

} // namespace
