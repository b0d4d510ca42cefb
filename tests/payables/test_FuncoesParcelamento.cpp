// The plan text of payment conditions and the rules of its editor.
#include "FeriadosTeste.h"
#include "payables/FuncoesParcelamento.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Exercises the text form of a payment plan, a run of "days-percentage;" entries, and the rules
// applied while one is edited. Text is parsed into entries of days and a percentage held as an
// integer with six decimals, so 50 % is 50'000'000, and formatting turns entries back into text.
// Plano builds the same entries directly, which lets the editing tests skip the parser. Editing
// spreads the rest of 100 % over later instalments, day order is checked one instalment at a time,
// and confirmation judges the whole plan by throwing or not.
std::vector<TEntradaParcelamento> Plano(std::initializer_list<std::pair<int, const char*>> e) {
    std::vector<TEntradaParcelamento> r;
    for (const auto& [d, p] : e)
        r.push_back({d, *LePercentual(QString::fromLatin1(p))});
    return r;
}

TEST(FuncoesParcelamento, ReadsEntriesWithMissingPartsAsZero) {
    struct Caso {
        const char16_t* texto;
        int quantidade;
        std::vector<TEntradaParcelamento> esperado;
    };
    // The requested count fixes the length of the result: short text is padded with zero entries
    // and surplus entries are dropped. The hyphen is a separator and not a sign, so "-25;" is 0
    // days and 25 %. A decimal point works like a comma, and the final semicolon may be missing.
    const Caso casos[] = {
        {u"30-50;60-50;", 2, {{30, 50'000'000}, {60, 50'000'000}}},
        {u"0-33,333333;0-33,333333;0-33,333334;", 3, {{0, 33'333'333}, {0, 33'333'333}, {0, 33'333'334}}},
        {u"30-40;", 3, {{30, 40'000'000}, {0, 0}, {0, 0}}},
        {u"30-12.5;60", 2, {{30, 12'500'000}, {60, 0}}},
        {u"-25;45-;", 2, {{0, 25'000'000}, {45, 0}}},
        {u"", 2, {{0, 0}, {0, 0}}},
        {u"10-20;20-30;30-50;", 2, {{10, 20'000'000}, {20, 30'000'000}}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LeParcelamento(QString::fromUtf16(c.texto), c.quantidade), c.esperado)
            << QString::fromUtf16(c.texto).toStdString();
    // An empty part counts as zero, but a part with text that isn't a number throws, whether it
    // stands for the days or for the percentage.
    EXPECT_THROW(LeParcelamento(u"x-10;", 1), EConvertError);
    EXPECT_THROW(LeParcelamento(u"10-1a;", 1), EConvertError);
}

TEST(FuncoesParcelamento, FormatsWithSixDecimalsAndComma) {
    // Each entry closes with a semicolon, the last one too, and the six decimals are written even
    // for whole percentages, which keeps shares such as 33,333334 exact when the text is read
    // again.
    EXPECT_EQ(FormataParcelamento(Plano({{30, "40"}, {60, "60"}})), u"30-40,000000;60-60,000000;"_s);
    EXPECT_EQ(FormataParcelamento(Plano({{0, "17,5"}})), u"0-17,500000;"_s);
    EXPECT_EQ(FormataParcelamento({}), QString());
}

TEST(FuncoesParcelamento, EqualShareReset) {
    // Shares are cut to six decimals and the last takes the rest: 100 − 2 × 33,333333 = 33,333334.
    // With seven, 100 − 6 × 14,285714 gives 14,285716.
    EXPECT_EQ(ParcelamentoPartesIguais(3), u"0-33,333333;0-33,333333;0-33,333334;"_s);
    EXPECT_EQ(ParcelamentoPartesIguais(4), u"0-25,000000;0-25,000000;0-25,000000;0-25,000000;"_s);
    EXPECT_EQ(ParcelamentoPartesIguais(1), u"0-100,000000;"_s);
    EXPECT_EQ(ParcelamentoPartesIguais(7),
              u"0-14,285714;0-14,285714;0-14,285714;0-14,285714;0-14,285714;0-14,285714;0-14,285716;"_s);
    // A count of 0 (or less) has no plan instead of a division by zero.
    EXPECT_EQ(ParcelamentoPartesIguais(0), QString());
    EXPECT_EQ(ParcelamentoPartesIguais(-2), QString());
}

TEST(FuncoesParcelamento, EditorRedistributesAfterTheChangedInstalment) {
    auto p = Plano({{0, "25"}, {30, "40"}, {60, "25"}, {90, "25"}});
    // The position counts from 1. The first two hold 65 %, so the other 35 % is split as 17,5 and
    // 17,5; the days and the instalments up to the changed one stay untouched.
    RedistribuiPercentuaisParcelamento(p, 2);
    EXPECT_EQ(p, Plano({{0, "25"}, {30, "40"}, {60, "17,5"}, {90, "17,5"}}));

    // The last instalment changed: nothing else moves.
    auto q = Plano({{0, "25"}, {30, "25"}, {60, "25"}, {90, "10"}});
    // The plan stays at 85 %, since there is no later instalment to absorb the rest. Catching such
    // a total is left to the confirmation.
    RedistribuiPercentuaisParcelamento(q, 4);
    EXPECT_EQ(q, Plano({{0, "25"}, {30, "25"}, {60, "25"}, {90, "10"}}));

    // The divisor stays N − k while S grows: 60/4, 45/4, 33,75/4 and the rest.
    auto r = Plano({{0, "40"}, {1, "0"}, {2, "0"}, {3, "0"}, {4, "0"}});
    // Each step takes a quarter of what is still open: 60 / 4 = 15, then 45 / 4 = 11,25, then
    // 33,75 / 4 = 8,4375. The shares shrink, and the last jumps to 25,3125 to complete 100 %.
    RedistribuiPercentuaisParcelamento(r, 1);
    EXPECT_EQ(r, Plano({{0, "40"}, {1, "15"}, {2, "11,25"}, {3, "8,4375"}, {4, "25,3125"}}));

    // Thirds of the rest, the last with the rounding.
    auto s = Plano({{0, "0"}, {1, "0"}, {2, "0"}, {3, "0"}});
    RedistribuiPercentuaisParcelamento(s, 1);
    EXPECT_EQ(s, Plano({{0, "0"}, {1, "33,333333"}, {2, "22,222222"}, {3, "44,444445"}}));

    // Instalments up to k above 100 %: the last takes 0, never a negative share.
    auto t = Plano({{0, "70"}, {1, "50"}, {2, "10"}});
    RedistribuiPercentuaisParcelamento(t, 2);
    EXPECT_EQ(t, Plano({{0, "70"}, {1, "50"}, {2, "0"}}));
}

TEST(FuncoesParcelamento, DaysMustGrow) {
    const auto p = Plano({{0, "50"}, {0, "25"}, {30, "25"}});
    // The first instalment has no predecessor, so 0 days is valid for it. Equal days are refused
    // at the second, and the third is compared only with the one before it, so the earlier clash
    // doesn't affect it.
    EXPECT_EQ(ValidaDiasParcelamento(p, 1), QString());
    EXPECT_EQ(ValidaDiasParcelamento(p, 2),
              u"a Quantidade de dias para parcela deve ser maior que a anterior."_s);
    EXPECT_EQ(ValidaDiasParcelamento(p, 3), QString());
}

TEST(FuncoesParcelamento, ConfirmationChecksTheTotal) {
    struct Caso {
        std::vector<TEntradaParcelamento> plano;
        bool aceito;
    };
    // The total is compared after rounding to a whole percentage, but the instalments before the
    // last are also held to 100 % without that tolerance, because the last one receives the
    // remainder.
    const Caso casos[] = {
        {Plano({{0, "50"}, {30, "50"}}), true},
        {Plano({{0, "49,6"}, {30, "50"}}), true},  // 99,6 rounds to 100
        {Plano({{0, "48"}, {30, "50"}}), false},   // 98
        {Plano({{0, "50"}, {30, "50,4"}}), true},  // 100,4 rounds to 100
        {Plano({{0, "50"}, {30, "50,5"}}), false}, // 100,5 rounds to 101
        // 100,4 before the last: the clamped last would be negative on any total.
        {Plano({{0, "60,4"}, {30, "40"}, {60, "0"}}), false},
        {Plano({{0, "60"}, {30, "40"}, {60, "0"}}), true},
    };
    for (const auto& c : casos) {
        if (c.aceito) {
            EXPECT_NO_THROW(ConfirmaParcelamento(c.plano)) << FormataParcelamento(c.plano).toStdString();
        } else {
            try {
                ConfirmaParcelamento(c.plano);
                // ADD_FAILURE records the missing exception and lets the loop go on to the other
                // plans, whereas FAIL would leave the test here.
                ADD_FAILURE() << FormataParcelamento(c.plano).toStdString();
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), u"Total dos percentuais difere de 100%."_s);
            }
        }
    }
}

} // namespace
