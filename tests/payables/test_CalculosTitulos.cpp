// Commission, reimbursement calculation and trade-bill discount totals.
#include "FeriadosTeste.h"
#include "payables/CalculosTitulos.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CalculosTitulos, Comissao) {
    struct Caso {
        const char* percentual;
        const char* mercadorias;
        const char* total;
        const char* comissao;
    };
    const Caso casos[] = {
        {"5", "1234.56", "1500.00", "61.73"}, // 61.728 on the goods
        {"5", "0", "1500.00", "75.00"},       // no goods total: the título's
        {"2.5", "0.10", "99.00", "0.00"},     // 0.0025
        {"1.2345", "1000.00", "0", "12.35"},  // four decimals of rate, 12.345 rounded up
        {"3", "0.50", "0", "0.02"},           // 0.015 away from zero
    };
    // The commission base is the goods total, falling back to the título's total when the goods
    // are zero. The product is rounded to cents at the end, with halves going away from zero.
    for (const auto& c : casos)
        EXPECT_EQ(ValorComissao(Rs(c.percentual), BaseComissao(Rs(c.mercadorias), Rs(c.total))),
                  Rs(c.comissao))
            << c.percentual << " " << c.mercadorias;
}

TEST(CalculosTitulos, Apuracao) {
    // Credits add and debits subtract: 100.00 + 30.00 − 50.00. An empty list gives zero, and
    // debits alone give a negative value.
    EXPECT_EQ(ValorApuracao({{Rs("100.00"), u"C"_s}, {Rs("30.00"), u"C"_s}, {Rs("50.00"), u"D"_s}}),
              Rs("80.00"));
    EXPECT_EQ(ValorApuracao({}), Currency());
    EXPECT_EQ(ValorApuracao({{Rs("10.00"), u"D"_s}}), Rs("-10.00"));
    EXPECT_EQ(DocumentoApuracao(42), u"RB.000042"_s);
    // Six digits is a minimum width, so a longer number is kept whole.
    EXPECT_EQ(DocumentoApuracao(1234567), u"RB.1234567"_s);
}

TEST(CalculosTitulos, DescontoDuplicatas) {
    struct Caso {
        const char* duplicatas;
        const char* taxa;
        const char* despesas;
        const char* descontado;
        const char* recebido;
    };
    const Caso casos[] = {
        {"1333.33", "2.5", "0", "33.33", "1300.00"},
        {"1333.33", "2.5", "12.40", "33.33", "1287.60"},
        {"1000.00", "1.2345", "0", "12.35", "987.65"},
        {"0", "3", "0", "0.00", "0.00"},
    };
    for (const auto& c : casos) {
        const auto t = TotaisDescontoDuplicatas(Rs(c.duplicatas), Rs(c.taxa), Rs(c.despesas));
        EXPECT_EQ(t.VALORDESCONTADO, Rs(c.descontado)) << c.duplicatas;
        EXPECT_EQ(t.VALORRECEBIDO, Rs(c.recebido)) << c.duplicatas;
        // The discount is rounded first and the amount received is what remains, so no cent is
        // lost: 1333.33 at 2.5% is 33.33325, rounded to 33.33, and 1333.33 − 33.33 − 12.40 =
        // 1287.60.
        EXPECT_EQ(t.VALORDESCONTADO + t.VALORRECEBIDO + Rs(c.despesas), Rs(c.duplicatas));
    }
    // Here the discount arrives as an amount, not a rate.
    EXPECT_EQ(ValorRecebidoDesconto(Rs("1000.00"), Rs("40.00"), Rs("10.00")), Rs("950.00"));
}

} // namespace
