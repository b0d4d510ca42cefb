/*
 * Pins the results of a library of general routines with tables of inputs and expected outputs:
 * rounding, number and date text, string cutting and padding, searches, amounts in words, document
 * formats and check digits. Most tests call a routine directly and keep no state. Two settings are
 * shared by the whole process and are put back after use: the dialog responder, which Dialogos
 * installs and removes, and the current year used to read two-digit years. Several tables hold
 * values right on a rounding or range limit, so a small change in a routine shows up there first.
 */
#include "framework/LibFuncoes.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/JanelaAnoDoisDigitos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Records the dialogs that a routine asks for and answers them at once.
struct Dialogos {
    std::vector<TPerguntaDialogo> vistos;
    Dialogos() {
        // The answer 1 lets a routine that warns the user carry on without a window. The lambda
        // holds this, so the object must stay where it was built until its destructor runs.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            vistos.push_back(p);
            return 1;
        });
    }
    // Runs at the end of the scope even when an ASSERT leaves the test early, so no later dialog
    // reaches a list that is gone.
    ~Dialogos() { DefineRespondedorDialogo(nullptr); }
};

// Takes day, month, year, the reverse of EncodeDate: D(5, 3, 2024) is 5 March 2024.
TDateTime D(int dia, int mes, int ano) {
    return EncodeDate(ano, mes, dia);
}

// ---------------------------------------------------------------------------------------------
// Arredonda

TEST(LibFuncoes, ArredondaMetadesSeAfastamDoZero) {
    struct Case {
        long double valor;
        int casas;
        long double esperado;
    };
    // A half moves away from zero on both sides: 0.125 gives 0.13 and -0.125 gives -0.13. A carry
    // may run into the whole part, as 9.999 to two places is 10.
    const Case cases[] = {
        {0.125L, 2, 0.13L},
        {-0.125L, 2, -0.13L},
        {2.5L, 0, 3.0L},
        {-2.5L, 0, -3.0L},
        {0.5L, 0, 1.0L},
        {1.5L, 0, 2.0L},
        {1234.5678L, 2, 1234.57L},
        {-1234.5678L, 2, -1234.57L},
        {1.23456L, 4, 1.2346L},
        {0.994L, 2, 0.99L},
        {0.995L, 2, 1.0L},
        {9.999L, 2, 10.0L},
        {100.0L, 2, 100.0L},
        {7.0L, 0, 7.0L},
        {-0.004L, 2, 0.0L},
        {0.0L, 2, 0.0L},
        {1000000000000000.5L, 0, 1000000000000001.0L},
    };
    for (const auto& c : cases) {
        // This comparison treats 0 and -0 as equal, so the sign of the zero that -0.004 rounds to
        // is not pinned here.
        EXPECT_DOUBLE_EQ(double(Arredonda(c.valor, c.casas)), double(c.esperado))
            << double(c.valor) << " a " << c.casas << " casas";
    }
}

TEST(LibFuncoes, ArredondaDoublesAbaixoDaMetadeFicamAbaixo) {
    // The nearest double to these halves lies a hair below them; 18 significant digits keep it
    // below, so they round down as the system has always stored them.
    struct Case {
        double valor;
        int casas;
        double esperado;
    };
    // The double written 1.005 is really 1.00499999999999989..., so times 100 it stays under 100.5
    // and gives 1.00. Cutting it to 15 digits first would turn it back into 1.005 and store 1.01.
    const Case cases[] = {
        {1.005, 2, 1.00}, {2.675, 2, 2.67}, {1.015, 2, 1.01}, {0.285, 2, 0.28}, {1.45, 1, 1.4},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(double(Arredonda(c.valor, c.casas)), c.esperado) << c.valor;
    // The same halves typed as extended values are halves after 18 digits and go up.
    EXPECT_DOUBLE_EQ(double(Arredonda(1.005L, 2)), 1.01);
    EXPECT_DOUBLE_EQ(double(Arredonda(2.675L, 2)), 2.68);
}

TEST(LibFuncoes, ArredondaForaDoInteiro64Falha) {
    // The largest 64-bit integer is about 9.22e18. Beyond it, on either side and even with no
    // decimals, an exception is raised rather than a wrapped amount returned; 9e18 still fits.
    EXPECT_THROW(Arredonda(1e19L, 2), EConvertError);
    EXPECT_THROW(Arredonda(-1e19L, 0), EConvertError);
    EXPECT_DOUBLE_EQ(double(Arredonda(9e18L, 0)), 9e18);
}

TEST(LibFuncoes, ArredondaMoedaExata) {
    // The raw value counts ten-thousandths, so 1250 is 0.1250 and two places give 1300, or 0.13.
    // Being whole numbers, these halves are exact and have none of the doubles' drift.
    EXPECT_EQ(Arredonda(Currency::FromRaw(1250), 2), Currency::FromRaw(1300));   // 0.125
    EXPECT_EQ(Arredonda(Currency::FromRaw(-1250), 2), Currency::FromRaw(-1300)); // -0.125
    EXPECT_EQ(Arredonda(Currency::FromRaw(25000), 0), Currency::FromRaw(30000)); // 2.5
    EXPECT_EQ(Arredonda(Currency::FromRaw(10049), 2), Currency::FromRaw(10000)); // 1.0049
}

// ---------------------------------------------------------------------------------------------
// StrToNumerico and integer text

TEST(LibFuncoes, StrToNumericoAceitaAsDuasMarcas) {
    struct Case {
        const char* texto;
        double esperado;
    };
    // The meaning of a dot depends on the comma. In "1.234,56" it groups thousands and is dropped,
    // but alone in "1.234" it is the decimal mark, so the result is 1.234 and not 1234. Empty or
    // blank text counts as zero.
    const Case cases[] = {
        {"1.234,56", 1234.56},
        {"1.234", 1.234},
        {"-0,5", -0.5},
        {"", 0.0},
        {"   ", 0.0},
        {"12", 12.0},
        {"-1.5", -1.5},
        {"1,5", 1.5},
        {"1.234.567,8", 1234567.8},
        {"-12", -12.0},
        {"0.001", 0.001},
        {"+3", 3.0},
        // the exponent form is one number, not the integer part plus the fraction's exponent
        {"1.5e3", 1500.0},
        {"1.5E-5", 0.000015},
        {"-2.5E2", -250.0},
        {"1E20", 1e20},
        {"1,5e3", 1500.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(double(StrToNumerico(QString::fromUtf8(c.texto))), c.esperado) << c.texto;
}

TEST(LibFuncoes, StrToNumericoRecusaTextoInvalido) {
    // A decimal mark needs a digit before it, and repeated dots need a comma after them: "1.2.3"
    // fails while "1.234.567,8" is read. "9223372036854775808" is one above the 64-bit maximum and
    // is refused as plain digits, though the larger "1E20" passes in exponent form.
    const char* invalidos[] = {",5",  ".5", "abc", "1.2.3", "1,2,3", "12a", "-", "9223372036854775808",
                               "1. 5", ".5e3", "-.5E3", "1.5e", "1e3.5", "1e99999"};
    for (const char* t : invalidos)
        EXPECT_THROW(StrToNumerico(QString::fromUtf8(t)), EConvertError) << t;
}

TEST(LibFuncoes, StrToInteiroEValidaNumero) {
    EXPECT_EQ(StrToInteiro(u" 42 "_s), 42);
    EXPECT_EQ(StrToInteiro(QString()), 0);
    // The lowest 64-bit value has no positive counterpart, so a reader that took the digits first
    // and negated them afterwards would overflow here.
    EXPECT_EQ(StrToInteiro(u"-9223372036854775808"_s), std::numeric_limits<int64_t>::min());
    EXPECT_THROW(StrToInteiro(u"4x"_s), EConvertError);
    EXPECT_EQ(InteiroToStr(-123456789012LL), u"-123456789012"_s);

    struct Case {
        const char* texto;
        const char* separador;
        bool valido;
    };
    // The second argument is an extra decimal mark: "1,5" is valid with "," and not with an empty
    // one, while "1.5" is valid even then. Grouping is not accepted, and empty text is no number
    // here, although StrToNumerico reads it as zero.
    const Case cases[] = {
        {"1,5", ",", true},    {"1,5", "", false}, {"1.5", "", true},  {"abc", ".", false},
        {"-2.5e3", ".", true}, {"", ".", false},   {" 7 ", ",", true}, {"1.000,5", ",", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidaNumero(QString::fromUtf8(c.texto), QString::fromUtf8(c.separador)), c.valido)
            << c.texto;
}

// ---------------------------------------------------------------------------------------------
// Number text

TEST(LibFuncoes, StrNumeroEStrZero) {
    struct Case {
        long double valor;
        int tamanho, decimais;
        bool virgula;
        const char* esperado;
    };
    // The text is aligned to the right in the given width. What does not fit is replaced by # over
    // the full width instead of being cut, so 1234 in three places is "###" and never a wrong
    // shorter number. Width 0 gives an empty text.
    const Case cases[] = {
        {3.14159L, 8, 2, true, "    3,14"}, {3.14159L, 8, 2, false, "    3.14"},
        {-5, 4, 0, false, "  -5"},          {2.5L, 3, 0, false, "  3"},
        {1234, 3, 0, false, "###"},         {0.125L, 5, 2, false, " 0.13"},
        {-0.5L, 4, 0, false, "  -1"},       {0, 0, 0, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrNumero(c.valor, c.tamanho, c.decimais, c.virgula), QString::fromUtf8(c.esperado))
            << c.esperado;

    EXPECT_EQ(StrZero(7, 3, 0), u"007"_s);
    EXPECT_EQ(StrZero(1234, 3, 0), u"###"_s);
    // The zeros fill the field from the left without regard to the sign, so -5 in four places is
    // "00-5", not "-005".
    EXPECT_EQ(StrZero(-5, 4, 0), u"00-5"_s);
    EXPECT_EQ(StrZero(12.5L, 7, 2), u"0012.50"_s);
    EXPECT_EQ(StrZero(1234, 4, 0), u"1234"_s);
}

// The cases where the text of a number is not just its digits: past 18 significant digits, the
// sign of a value that rounds to zero, halves below one, decimals out of range, values that are
// no number, and the widest field.
TEST(LibFuncoes, StrNumeroEStrZeroNosExtremos) {
    const long double infinito = std::numeric_limits<long double>::infinity();
    struct Case {
        long double valor;
        int tamanho, decimais;
        const char* numero; // StrNumero
        const char* zero;   // StrZero
    };
    // Eighteen significant digits are kept: 1234567890123456789 becomes 1234567890123456790.
    // Negative decimals count as none, and a value that rounds to zero loses its minus, so -0.4 is
    // "0" while -0.5 is "-1". The width test counts the mark and the decimals:
    // 123456789012345678.00 takes 21 characters, fits in 22 and turns into # in 20.
    const Case cases[] = {
        {123456, 13, 0, "       123456", "0000000123456"},
        {-7, 6, 2, " -7.00", "0-7.00"},
        {-0.0L, 4, 1, " 0.0", "00.0"},
        {42, 5, -3, "   42", "00042"},
        {1e18L, 20, 0, " 1000000000000000000", "01000000000000000000"},
        {1234567890123456789.0L, 20, 0, " 1234567890123456790", "01234567890123456790"},
        {123456789012345678.0L, 22, 2, " 123456789012345678.00", "0123456789012345678.00"},
        {123456789012345678.0L, 20, 2, "####################", "####################"},
        {-12.345L, 9, 2, "   -12.35", "000-12.35"},
        {-0.4L, 3, 0, "  0", "000"},
        {-0.5L, 3, 0, " -1", "0-1"},
        {0.05L, 4, 1, " 0.1", "00.1"},
        {0.004L, 4, 1, " 0.0", "00.0"},
        {std::numeric_limits<long double>::quiet_NaN(), 5, 2, "  Nan", "00Nan"},
        {infinito, 5, 0, " +Inf", "0+Inf"},
        {-infinito, 6, 0, "  -Inf", "00-Inf"},
        {5, -1, 0, "", ""},
        // Exact halves at the 18th significant digit go to the even neighbour first.
        {1000000000000000005.0L, 20, 0, " 1000000000000000000", "01000000000000000000"},
        {1000000000000000015.0L, 20, 0, " 1000000000000000020", "01000000000000000020"},
        {0x1p-27L, 29, 27, "0.000000007450580596923828120", "0.000000007450580596923828120"},
        {0.0000000000000000001L, 6, 2, "  0.00", "000.00"},
        {9223372036854775807.0L, 21, 1, "9223372036854775810.0", "9223372036854775810.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrNumero(c.valor, c.tamanho, c.decimais), QString::fromLatin1(c.numero)) << c.numero;
        EXPECT_EQ(StrZero(c.valor, c.tamanho, c.decimais), QString::fromLatin1(c.zero)) << c.zero;
    }
    EXPECT_EQ(StrNumero(-1234.5L, 9, 2, true), u" -1234,50"_s);
    // The width is capped at 255, so asking for 300 gives 254 zeros and the 5.
    EXPECT_EQ(StrZero(5, 300, 0), QString(254, QLatin1Char('0')) + QLatin1Char('5'));
}

TEST(LibFuncoes, StrPictureEStrCurrency) {
    struct Case {
        long double valor;
        int tamanho, decimais;
        const char* esperado;
    };
    // The grouping dots take up width too. "123.456,0" has nine characters, so it fits exactly in
    // 9 and turns into # in 8.
    const Case pictures[] = {
        {1234567.891L, 15, 2, "   1.234.567,89"},
        {1234567.891L, 10, 2, "##########"},
        {5, 0, 2, ""},
        {-1234.5L, 9, 2, "-1.234,50"},
        {0.125L, 5, 2, " 0,13"},
        {999, 3, 0, "999"},
        {1000, 5, 0, "1.000"},
        {123456, 9, 1, "123.456,0"},
        {123456, 8, 1, "########"},
    };
    for (const auto& c : pictures)
        EXPECT_EQ(StrPicture(c.valor, c.tamanho, c.decimais), QString::fromUtf8(c.esperado)) << c.esperado;

    // Width 0 means as wide as needed here, whereas StrPicture gives an empty text for it. The
    // last argument turns the thousands dots on, and they count when a width is given: "1.234,50"
    // needs eight places and fails in five.
    EXPECT_EQ(StrCurrency(1234567.5L, 0, true), u"1.234.567,50"_s);
    EXPECT_EQ(StrCurrency(1234.5L, 0, false), u"1234,50"_s);
    EXPECT_EQ(StrCurrency(1234.5L, 10, true), u"  1.234,50"_s);
    EXPECT_EQ(StrCurrency(1234.5L, 5, true), u"#####"_s);
    EXPECT_EQ(StrCurrency(-0.005L, 0, true), u"-0,01"_s);
    EXPECT_EQ(StrCurrency(-123456.789L, 0, true), u"-123.456,79"_s);
}

TEST(LibFuncoes, NumericoToStr) {
    struct Case {
        long double valor;
        const char* esperado;
    };
    // At most 15 significant digits are written, with a dot as the decimal mark. A whole part of
    // 15 digits stays plain, while one of 18 goes to exponent form as 1.23456789012346E17. On the
    // small side 0.00001 is still plain and 1.5E-7 is not.
    const Case cases[] = {
        {1.5L, "1.5"},
        {0.1, "0.1"},
        {100, "100"},
        {1e20L, "1E20"},
        {1.5e-7L, "1.5E-7"},
        {-2.25L, "-2.25"},
        {0, "0"},
        {0.00001L, "0.00001"},
        {123456789012345678.0L, "1.23456789012346E17"},
        {1.0L / 3.0L, "0.333333333333333"},
        {123456789012345.0L, "123456789012345"},
        // Exact halves at the 15th digit go to the even neighbour: 2^-22 = 2.384185791015625E-7
        // and 3 x 2^-22 = 7.152557373046875E-7.
        {0x1p-22L, "2.38418579101562E-7"},
        {0x3p-22L, "7.15255737304688E-7"},
        {-0x3p-22L, "-7.15255737304688E-7"},
        {0.99999999999999995L, "1"},
        {9.2233720368547758e18L, "9.22337203685478E18"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumericoToStr(c.valor), QString::fromUtf8(c.esperado)) << c.esperado;
}

TEST(LibFuncoes, ArredondaAcimaEAbaixo) {
    // The second argument is the step and the third is taken off the result: 10 goes up to 12 in
    // steps of 3, and to 11 when 1 is taken off. A value already on a step stays, as 9 does.
    EXPECT_DOUBLE_EQ(double(ArredondaAcima(10, 3, 0)), 12.0);
    EXPECT_DOUBLE_EQ(double(ArredondaAcima(9, 3, 0)), 9.0);
    EXPECT_DOUBLE_EQ(double(ArredondaAcima(10, 3, 1)), 11.0);
    EXPECT_DOUBLE_EQ(double(ArredondaAcima(10.2L, 0.5L, 0)), 10.5);
    EXPECT_DOUBLE_EQ(double(ArredondaAbaixo(10, 3, 0)), 9.0);
    // Down to the step first, then the deduction: 10.7 falls to 10.5, less 0.1 is 10.4.
    EXPECT_DOUBLE_EQ(double(ArredondaAbaixo(10.7L, 0.5L, 0.1L)), 10.4);
    EXPECT_DOUBLE_EQ(double(MmParaPolegada(25.4L)), 1.0);
    EXPECT_DOUBLE_EQ(double(CmParaPolegada(5.08L)), 2.0);
    EXPECT_DOUBLE_EQ(double(MmParaPolegada(0)), 0.0);
}

// Amounts already on the multiple stay; the others move to the next multiple, in cents by hand.
// The operands come as the system reads them: typed or stored text, and plain doubles.
TEST(LibFuncoes, ArredondaAcimaEAbaixoDeValoresNoMultiplo) {
    struct Caso {
        const char *valor, *multiplo;
        long long acimaCentavos, abaixoCentavos;
    };
    // In doubles 0.07 / 0.01 comes out slightly above 7, so a bare ceiling would charge 8 cents
    // for an amount that is already exact. With negatives, up means away from zero: -10 in steps
    // of 3 goes up to -12 and down to -9.
    const Caso casos[] = {
        {"0.15", "0.01", 15, 15},       {"0.09", "0.01", 9, 9},       {"0.30", "0.01", 30, 30},
        {"1.11", "0.01", 111, 111},     {"4.35", "0.05", 435, 435},   {"1.10", "0.1", 110, 110},
        {"10.01", "0.05", 1005, 1000},  {"0.07", "0.01", 7, 7},       {"0.56", "0.01", 56, 56},
        {"-10", "3", -1200, -900},      {"-0.15", "0.01", -15, -15},  {"-10.01", "0.05", -1005, -1000},
    };
    for (const Caso& c : casos) {
        const long double v = StrToNumerico(QString::fromLatin1(c.valor));
        const long double m = StrToNumerico(QString::fromLatin1(c.multiplo));
        // Compared in whole cents, so that the last bits of the product do not matter, only the
        // step that was chosen.
        EXPECT_EQ(std::llround(double(ArredondaAcima(v, m, 0) * 100)), c.acimaCentavos) << c.valor << " " << c.multiplo;
        EXPECT_EQ(std::llround(double(ArredondaAbaixo(v, m, 0) * 100)), c.abaixoCentavos) << c.valor << " " << c.multiplo;
        // The same texts read as plain doubles carry a larger error than the long double results
        // above, and must still land on the same step.
        const double vd = std::strtod(c.valor, nullptr), md = std::strtod(c.multiplo, nullptr);
        EXPECT_EQ(std::llround(double(ArredondaAcima(vd, md, 0) * 100)), c.acimaCentavos) << c.valor << " " << c.multiplo;
        EXPECT_EQ(std::llround(double(ArredondaAbaixo(vd, md, 0) * 100)), c.abaixoCentavos) << c.valor << " " << c.multiplo;
    }
}

TEST(LibFuncoes, Cores) {
    // Red sits in the low byte and blue in the high one, the reverse of the usual web order. Names
    // ignore case, "$" starts a hexadecimal number and blank text is 0.
    EXPECT_EQ(StrToCor(u"clRed"_s), 0x0000FF);
    EXPECT_EQ(StrToCor(u"CLBLUE"_s), 0xFF0000);
    EXPECT_EQ(StrToCor(u"$FF"_s), 255);
    EXPECT_EQ(StrToCor(u"123"_s), 123);
    EXPECT_EQ(StrToCor(u"  "_s), 0);
    EXPECT_EQ(StrToCor(u"clBtnFace"_s), TColor(0xFF00000F));
    EXPECT_THROW(StrToCor(u"azul"_s), EConvertError);
    EXPECT_EQ(CorParaRGB(0x123456), 0x123456);
    EXPECT_EQ(CorParaRGB(0x1FFFFFFF), 0); // clNone
    // A system colour is an index with the high byte set, not a colour. Which one it turns into is
    // left open, and only the 24-bit range is checked.
    const TColor face = CorParaRGB(TColor(0xFF00000F));
    EXPECT_GE(face, 0);
    EXPECT_LE(face, 0xFFFFFF);
}

// ---------------------------------------------------------------------------------------------
// Text

TEST(LibFuncoes, CopiasDeTrechos) {
    struct Case {
        QString obtido;
        const char* esperado;
    };
    // Positions count from 1, and a start of 0 is taken as 1. A length of -9999 means up to the
    // end, but any other negative length, such as -1, gives an empty text. Asking for more than
    // there is returns what exists, with no padding.
    const Case cases[] = {
        {Left(u"abc", 2), "ab"},
        {Left(u"abc", 5), "abc"},
        {Left(u"abc", -1), ""},
        {Right(u"abcdef", 2), "ef"},
        {Right(u"ab", 5), "ab"},
        {Right(u"ab", 0), ""},
        {SubStr(u"abcdef", 2, 3), "bcd"},
        {SubStr(u"abcdef", 3, -9999), "cdef"},
        {SubStr(u"abcdef", 0, 2), "ab"},
        {SubStr(u"abcdef", 7, 2), ""},
        {SubStr(u"abcdef", 2, -1), ""},
        {SubStr(u"abcdef", 5, 10), "ef"},
        {CopiaAteFim(u"abcdef", 4), "def"},
        {RetiraFinal(u"abcdef", 2), "abcd"},
        {RetiraFinal(u"ab", 5), ""},
        {Space(3), "   "},
        {Space(-1), ""},
        {Replicate(u"ab", 3), "ababab"},
        {Replicate(u"ab", 0), ""},
        {Left(u"ação", 2), "aç"},
        {SubStr(u"coração", 5, 2), "çã"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.obtido, QString::fromUtf8(c.esperado));
}

TEST(LibFuncoes, Preenchimentos) {
    struct Case {
        QString obtido;
        const char* esperado;
    };
    // When the text is too long PadL keeps its right end and PadR its left: "abcdef" in three
    // places is "def" or "abc". PadC puts the odd filler on the left, so "ab" in five is "**ab*".
    const Case cases[] = {
        {PadL(u"abcdef", 3, u'0'), "def"}, {PadL(u"7", 3, u'0'), "007"},
        {PadR(u"abcdef", 3), "abc"},       {PadR(u"ab", 4, u'.'), "ab.."},
        {PadC(u"ab", 5, u'*'), "**ab*"},   {PadC(u"abcdef", 3), "abc"},
        {PadC(u"ab", 4, u'-'), "-ab-"},    {PadL(u"ção", 5, u'*'), "**ção"},
        {PadR(u"é", 3, u'-'), "é--"},      {PadL(u"ab", 0), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.obtido, QString::fromUtf8(c.esperado));
}

TEST(LibFuncoes, TrocasDeTexto) {
    // Created before the table because the calls below run while the table is being filled.
    Dialogos dialogos;
    struct Case {
        QString obtido;
        const char* esperado;
    };
    // StrTransform goes over the text once, so "aaa" with "aa" to "b" gives "ba". SubstituiTexto
    // repeats until nothing is left to replace: "aaaa" with "aa" to "a" shrinks to "aa" and then
    // to "a". An empty search text replaces each character in the first and changes nothing in the
    // second.
    const Case cases[] = {
        {StrTransform(u"a.b.c", u".", u","), "a,b,c"},
        {StrTransform(u"aaa", u"aa", u"b"), "ba"},
        {StrTransform(u"abc", u"", u"x"), "xxx"},
        {StrTransform(u"abc", u"z", u"x"), "abc"},
        {SubstituiTexto(u"aaaa"_s, u"aa"_s, u"a"_s), "a"},
        {SubstituiTexto(u"a--b---c"_s, u"--"_s, u"-"_s), "a-b-c"},
        {SubstituiTexto(u"x"_s, QString(), u"y"_s), "x"},
        {SubstituiTexto(u"1.234.567"_s, u"."_s, QString()), "1234567"},
        {SubstituiTrecho(u"abcdef", 2, 3, u"XY"), "aXYef"},
        {SubstituiTrecho(u"abc", 2, 0, u"X"), "aXbc"},
        {RetiraCaracteres(u"a.b-c/d", u"./-"), "abcd"},
        {RetiraEnter(u"a\r\nb\rc\nd", u"|"), "a|b|c|d"},
        {TextToLine(u"a\r\nb"), "a b"},
        {TiraAcento(u"Ação Ébano ªº Über ñ àèìòù ÂÊÎÔÛ"), "Acao Ebano ao Uber ñ aeiou AEIOU"},
        {ApenasDigitos(u"12.345-6"), "123456"},
        {SoNumerico(u"1.234,5", true), "1.2345"},
        {SoLetrasNumeros(u"a_b-ç1", true), "a_b1"},
        {SoLetrasNumeros(u"a_b-c1", false), "abc1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.obtido, QString::fromUtf8(c.esperado));
    // None of the replacements above may ask the user anything; the refused one below must do so
    // exactly once.
    EXPECT_TRUE(dialogos.vistos.empty());

    // Replacing "b" by "bb" would never end: refused with a message, text unchanged.
    EXPECT_EQ(SubstituiTexto(u"abc"_s, u"b"_s, u"bb"_s),
              u"abc"_s);
    ASSERT_EQ(dialogos.vistos.size(), 1u);
    EXPECT_EQ(dialogos.vistos[0].Texto, u"Erro...\r\nsFind está contido em sReplace..."_s);
}

// The writers into a given text: the same texts whatever the destination held, a destination
// shared with another text leaves that text untouched, and its own buffer serves again.
TEST(LibFuncoes, TextosEscritosNumDestino) {
    struct Case {
        std::function<void(QString&)> escreve;
        const char* esperado;
    };
    const Case cases[] = {
        {[](QString& d) { CopiaPara(d, TrimTrecho(u"  a b \t")); }, "a b"},
        {[](QString& d) { CopiaPara(d, TrimLeftTrecho(u" \r a ")); }, "a "},
        {[](QString& d) { CopiaPara(d, TrimRightTrecho(u" a \n")); }, " a"},
        {[](QString& d) { CopiaPara(d, LeftTrecho(u"abcdef", 4)); }, "abcd"},
        {[](QString& d) { CopiaPara(d, RightTrecho(u"ab", 5)); }, "ab"},
        {[](QString& d) { CopiaPara(d, SubStrTrecho(u"abcdef", 3, -9999)); }, "cdef"},
        {[](QString& d) { CopiaPara(d, CopyTrecho(u"abcdef", 0, 0)); }, ""},
        {[](QString& d) { PadRPara(d, u"ab", 5, u'.'); }, "ab..."},
        {[](QString& d) { PadRPara(d, u"abcdef", 3); }, "abc"},
        {[](QString& d) { PadLPara(d, u"12.345.678/0001-90", 14, u'0'); }, "45.678/0001-90"},
        {[](QString& d) { PadLPara(d, u"7", 3, u'0'); }, "007"},
        {[](QString& d) { PadLPara(d, u"7", 0, u'0'); }, ""},
        {[](QString& d) { ReplicatePara(d, u"ab", 3); }, "ababab"},
        {[](QString& d) { ReplicatePara(d, u"ab", -1); }, ""},
        {[](QString& d) { TiraAcentoPara(d, u"José da Conceição ªº ÿ ā"); }, "Jose da Conceicao ao ÿ ā"},
        {[](QString& d) { SoNumericoPara(d, u"12.345.678/0001-90"); }, "12345678000190"},
        {[](QString& d) { SoNumericoPara(d, u"1.234,5", true); }, "1.2345"},
        {[](QString& d) { SoNumericoPara(d, u"abc"); }, ""},
        {[](QString& d) { StrZeroPara(d, 123456, 13, 0); }, "0000000123456"},
        {[](QString& d) { StrZeroPara(d, -5, 4, 0); }, "00-5"},
        {[](QString& d) { StrZeroPara(d, 12345, 4, 0); }, "####"},
        {[](QString& d) { StrZeroPara(d, 12.5L, 7, 2); }, "0012.50"},
        {[](QString& d) { StrNumeroPara(d, 1234.5L, 9, 2, true); }, "  1234,50"},
        {[](QString& d) { DToSPara(d, D(5, 3, 2024)); }, "20240305"},
    };
    QString reusado = u"um texto anterior, mais longo que todos os esperados aqui"_s;
    // Each writer meets an empty destination, a longer text left by the case before, and a shared
    // one, so leftovers of an old text would show.
    for (const Case& c : cases) {
        const QString esperado = QString::fromUtf8(c.esperado);
        QString novo;
        c.escreve(novo);
        EXPECT_EQ(novo, esperado) << c.esperado;

        c.escreve(reusado);
        EXPECT_EQ(reusado, esperado) << c.esperado;

        // Joined at run time so that the text owns a heap buffer, which the copy below then
        // shares. A bare literal would point to static data and not test the separation.
        QString compartilhado = u"outro"_s + u" texto"_s;
        const QString outro = compartilhado;
        c.escreve(compartilhado);
        EXPECT_EQ(compartilhado, esperado) << c.esperado;
        EXPECT_EQ(outro, u"outro texto"_s) << c.esperado;
    }

    // The buffer of a text that is its own serves the next text that fits in it.
    QString d = QString(40, u'x');
    // Clearing a QString gives up its buffer, so room for 40 characters is reserved anew. PadRPara
    // then fills exactly those 40, and "abc" needs less, so neither has cause to allocate.
    d.clear();
    d.reserve(40);
    // Taken with constData, which does not detach, so the comparisons below see the real address.
    const QChar* buffer = d.constData();
    PadRPara(d, u"JOSE", 40);
    EXPECT_EQ(d.constData(), buffer);
    CopiaPara(d, u"abc");
    EXPECT_EQ(d.constData(), buffer);
    EXPECT_EQ(d, u"abc"_s);

    // The views lie in the text they were taken from.
    const QString fonte = u"  Rua das Flores, 100  "_s;
    const QStringView aparado = TrimTrecho(fonte);
    EXPECT_EQ(aparado, u"Rua das Flores, 100");
    // The view starts two characters in, past the leading blanks, and copies nothing. It is valid
    // only while fonte lives and stays unchanged.
    EXPECT_EQ(aparado.data(), fonte.constData() + 2);
}

// Whole parts without the rounding mode switched: as std::trunc, sign of zero included.
TEST(LibFuncoes, Trunca) {
    struct Case {
        long double valor;
        long double esperado;
    };
    // The large values sit where precision runs out. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, so passing through double would change it. 4503599627370495.5 is half below
    // 2^52, where the fraction is the last bit of a double.
    const Case cases[] = {
        {0.0L, 0.0L},
        {2.5L, 2.0L},
        {-2.5L, -2.0L},
        {0.5L, 0.0L},
        {1.5L, 1.0L},
        {123455.99999999999999L, 123455.0L},
        {-123455.99999999999999L, -123455.0L},
        {9223372036854775807.0L, 9223372036854775807.0L},
        {9223372036854775808.5L, 9223372036854775808.0L},
        {1e30L, 1e30L},
        {4503599627370495.5L, 4503599627370495.0L},
        {9007199254740993.0L, 9007199254740993.0L},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trunca(c.valor), c.esperado) << static_cast<double>(c.valor);
        // Zero and minus zero compare as equal, so the sign is checked on its own.
        EXPECT_EQ(std::signbit(Trunca(c.valor)), std::signbit(c.esperado));
    }
    EXPECT_TRUE(std::signbit(Trunca(-0.25L)));
    EXPECT_TRUE(std::signbit(Trunca(-0.0L)));
    // NaN is not equal even to itself, so it cannot go in the table.
    EXPECT_TRUE(std::isnan(Trunca(std::numeric_limits<long double>::quiet_NaN())));
    EXPECT_EQ(Trunca(-std::numeric_limits<long double>::infinity()),
              -std::numeric_limits<long double>::infinity());
    EXPECT_EQ(InteiroExato(-4503599627370495.0L), -4503599627370495);
    EXPECT_EQ(InteiroExato(123456.0L), 123456);
}

TEST(LibFuncoes, TestesDeCaracteres) {
    // An empty text passes because it has no character that fails, so a caller that needs at least
    // one digit must test for empty as well.
    EXPECT_TRUE(SoContemDigitos(u""));
    EXPECT_FALSE(SoContemDigitos(u"12a"));
    EXPECT_TRUE(EhLetra(u'Z'));
    // Only the unaccented letters count; the second argument admits the underscore as well.
    EXPECT_FALSE(EhLetra(u'ç'));
    EXPECT_FALSE(EhLetra(u'_'));
    EXPECT_TRUE(EhLetra(u'_', true));
    EXPECT_TRUE(EhDigitoOuPonto(u'.', true));
    EXPECT_FALSE(EhDigitoOuPonto(u'.', false));
    EXPECT_TRUE(Vazio(u" \t\r\n"));
    EXPECT_FALSE(Vazio(u" a "));
    EXPECT_EQ(Trim(u"\t a b \r\n"), u"a b"_s);
}

TEST(LibFuncoes, Buscas) {
    // The Pos functions count from 1 and answer 0 when nothing is found: "ab" last occurs in
    // "abcab" at 4.
    EXPECT_EQ(PosUltima(u"ab", u"abcab"), 4);
    EXPECT_EQ(PosUltima(u"x", u"abc"), 0);
    // The ? stands for exactly one character. A pattern longer than the text finds nothing, and
    // other signs such as @ are matched literally.
    EXPECT_EQ(PosCoringa(u"b?d", u"abcde"), 2);
    EXPECT_EQ(PosCoringa(u"x?", u"ab"), 0);
    EXPECT_EQ(PosCoringa(u"abcd", u"abc"), 0);
    EXPECT_EQ(PosCoringa(u"@@@", u"ab@@@cd"), 3);
    EXPECT_TRUE(ComparaCoringa(u"a?c", u"abc"));
    EXPECT_FALSE(ComparaCoringa(u"a?c", u"abcd"));
    EXPECT_FALSE(ComparaCoringa(u"a?c", u"abd"));
    // Indexes into lists count from 0 with -1 for absent, unlike the text positions above.
    EXPECT_EQ(IndiceNoArray(u"B"_s, {u"a"_s, u"b"_s}, true), 1);
    EXPECT_EQ(IndiceNoArray(u"B"_s, {u"a"_s, u"b"_s}, false), -1);
    int i = 99;
    // Blanks around the item and its case are ignored, so "  Abc " matches. The index is written
    // on failure too: the earlier 1 becomes -1.
    EXPECT_TRUE(ExisteNaLista({u"x"_s, u"  Abc "_s}, u"abc"_s, i));
    EXPECT_EQ(i, 1);
    EXPECT_FALSE(ExisteNaLista({u"x"_s}, u"abc"_s, i));
    EXPECT_EQ(i, -1);
}

TEST(LibFuncoes, TokensEPalavras) {
    QString s = u"a;b;c"_s;
    // The token and its separator are cut from s itself, so repeated calls walk through the text.
    // Without a separator the whole rest is returned and s is left empty, which is what a loop can
    // stop on.
    EXPECT_EQ(ExtraiToken(s, u';'), u"a"_s);
    EXPECT_EQ(s, u"b;c"_s);
    s = u"abc"_s;
    EXPECT_EQ(ExtraiToken(s, u';'), u"abc"_s);
    EXPECT_TRUE(s.isEmpty());

    QStringList lista{u"antes"_s};
    // The pieces are added after what the list already holds. Two separators in a row give an
    // empty item, but one at the very end does not add another.
    SeparaTexto(u"a;;b;"_s, lista, u';');
    EXPECT_EQ(lista,
              (QStringList{u"antes"_s, u"a"_s, QString(), u"b"_s}));

    // Each blank separates, so two in a row enclose an empty word 2 and "dois" is word 3. A number
    // past the end also gives an empty text, so the two cases cannot be told apart.
    EXPECT_EQ(Palavra(u"um  dois"_s, 1), u"um"_s);
    EXPECT_EQ(Palavra(u"um  dois"_s, 2), QString());
    EXPECT_EQ(Palavra(u"um  dois"_s, 3), u"dois"_s);
    EXPECT_EQ(Palavra(u"um  dois"_s, 4), QString());
    // The first text wins where it has a character; its blanks, and the places past its end, are
    // filled from the second: a, b, c, d, then z.
    EXPECT_EQ(MesclaTextos(u"a  d"_s, u"xbcyz"_s), u"abcdz"_s);
}

TEST(LibFuncoes, Hexadecimais) {
    // Each code is subtracted from 256 and written in hexadecimal: A is 65, and 191 is BF. As B
    // gives BE, a higher letter yields a lower text, which reverses the sort order.
    EXPECT_EQ(Descend(u"A"), u"BF"_s);
    EXPECT_EQ(Descend(u"AB"), u"BFBE"_s);
    EXPECT_EQ(StrToHex(u"Az\n"), u"417A0A"_s);
    EXPECT_EQ(HexToStr(u"417a"), u"Az"_s);
    // An odd digit at the end has no pair and is dropped, while a character that is no hexadecimal
    // digit raises an exception.
    EXPECT_EQ(HexToStr(u"417"), u"A"_s);
    EXPECT_EQ(HexToStr(u"E7"), u"ç"_s);
    EXPECT_THROW(HexToStr(u"4G"), EConvertError);
}

// ---------------------------------------------------------------------------------------------
// Dates

TEST(LibFuncoes, SomaMesesNosFinsDeMes) {
    struct Case {
        TDateTime data;
        int meses;
        TDateTime esperado;
    };
    // The day is kept when the target month has it and otherwise falls to that month's last day:
    // 31/01/2023 plus one month is 28/02. The original day is not remembered and a month end is
    // not sticky, so 30/11 goes to 30/12. Counts above 12 carry years: 27 months after 10/10/2024
    // is 10/01/2027.
    const Case cases[] = {
        {D(31, 1, 2023), 1, D(28, 2, 2023)},        {D(31, 1, 2024), 1, D(29, 2, 2024)},
        {D(15, 1, 2024), -1, D(15, 12, 2023)},      {D(31, 3, 2024), -13, D(28, 2, 2023)},
        {D(29, 2, 2024), 12, D(28, 2, 2025)},       {D(31, 12, 2023), 2, D(29, 2, 2024)},
        {D(15, 5, 2024), 0, D(15, 5, 2024)},        {D(31, 8, 2024), -6, D(29, 2, 2024)},
        {D(10, 10, 2024), 27, D(10, 1, 2027)},      {D(10, 1, 2024), -25, D(10, 12, 2021)},
        {D(31, 5, 2024), 1, D(30, 6, 2024)},        {D(30, 11, 2024), 1, D(30, 12, 2024)},
        {D(15, 6, 2024) + 0.75, 1, D(15, 7, 2024)}, // the time of day is dropped
    };
    for (const auto& c : cases)
        EXPECT_EQ(SomaMeses(c.data, c.meses), c.esperado)
            << DataToStr(c.data).toStdString() << " + " << c.meses;
}

TEST(LibFuncoes, PartesELimitesDeMes) {
    const TDateTime d = D(5, 3, 2024);
    EXPECT_EQ(PegaDia(d), 5);
    EXPECT_EQ(PegaMes(d), 3);
    EXPECT_EQ(PegaAno2(d), 24);
    EXPECT_EQ(PegaAno4(d), 2024);
    EXPECT_EQ(PrimeiroDiaMes(d), D(1, 3, 2024));
    EXPECT_EQ(UltimoDiaMes(D(15, 2, 2024)), D(29, 2, 2024));
    // December is the case where the next month belongs to another year.
    EXPECT_EQ(UltimoDiaMes(D(10, 12, 2023)), D(31, 12, 2023));
    EXPECT_EQ(DToS(d), u"20240305"_s);
    EXPECT_TRUE(EhDataVazia(DataVazia));
    // Zero and anything below count as empty. The first date that is not empty is therefore day 1,
    // 31/12/1899.
    EXPECT_TRUE(EhDataVazia(-5));
    EXPECT_FALSE(EhDataVazia(1));
}

TEST(LibFuncoes, TextosDeData) {
    struct Case {
        const char* texto;
        TDateTime esperado;
    };
    const Case cases[] = {
        {"05/03/2024", D(5, 3, 2024)},
        {"05.03.24", D(5, 3, 2024)},
        {"5/3/2024", D(5, 3, 2024)},
        {"31/02/2024", DataVazia},
        {"abc", DataVazia},
        {"  /  /  ", DataVazia},
        {"01/01/1800", DataVazia},
        // two-digit years in the window of 2026 (1956 to 2055)
        {"05/03/55", D(5, 3, 2055)},
        {"05/03/56", D(5, 3, 1956)},
        {"05/03/69", D(5, 3, 1969)},
        {"29/02/2023", DataVazia},
        {"", DataVazia},
        {"05/03/2024x", DataVazia},
    };
    // Fixes the year that the window of two-digit years is built around; with the real year the
    // expected century of 55 and 56 would change as time passes.
    FixaAnoAtualJanela(2026);
    for (const auto& c : cases)
        EXPECT_EQ(StrToData(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
    // The setting outlives this test, so it goes back to 0 before the others read dates.
    FixaAnoAtualJanela(0);

    EXPECT_DOUBLE_EQ(StrToDataHora(u"05/03/2024 10:30:15"_s),
                     D(5, 3, 2024) + EncodeTime(10, 30, 15, 0));
    // A bad time spoils the whole value; the date part is not kept on its own.
    EXPECT_EQ(StrToDataHora(u"05/03/2024 25:00:00"_s), DataVazia);

    // An empty date is written as a blank input mask as wide as a real date, ten characters with a
    // four-digit year and eight with two.
    EXPECT_EQ(DataToStr(DataVazia, true), u"  /  /    "_s);
    EXPECT_EQ(DataToStr(DataVazia, false), u"  /  /  "_s);
    EXPECT_EQ(DataToStr(D(5, 3, 2024), false), u"05/03/24"_s);
    EXPECT_EQ(DataToStr(D(5, 3, 2024), true), u"05/03/2024"_s);
    EXPECT_EQ(FormataData4(u"5/3/24"_s), u"05/03/2024"_s);
    EXPECT_EQ(FormataData2(u"05/03/2024"_s), u"05/03/24"_s);
    EXPECT_EQ(FormataData2(u"xx"_s), u"  /  /  "_s);
    EXPECT_EQ(FormataData4(u"32/01/2024"_s), u"  /  /    "_s);
    EXPECT_TRUE(ValidaData(u"29/02/2024"_s));
    EXPECT_FALSE(ValidaData(u"29/02/2023"_s));
}

// The dates and times that formulas and imported files hand over as text, with the oddities of
// the reading kept: only a space separates the date from the time, a "." counts as "/" (also in
// the time, which it spoils), each date part may carry blanks, a time has no blanks inside.
TEST(LibFuncoes, TextosDeDataHora) {
    // A text without a year takes the current one, so the expected values for "05/03" are built
    // from today.
    const TDateTime agora = Date();
    struct Case {
        const char* texto;
        TDateTime esperado;
    };
    // A time alone is a fraction of day zero. Day zero is 30/12/1899, so noon on it is 0.5, while
    // any moment of the day before is negative and counts as empty. Since a space ends the date,
    // "05/ 03/2024" fails although a tab in the same place is skipped.
    const Case cases[] = {
        {"10:30", EncodeTime(10, 30, 0, 0)},
        {"1:2:3", EncodeTime(1, 2, 3, 0)},
        {"23:59:59", EncodeTime(23, 59, 59, 0)},
        {"24:00", DataVazia},
        {"12:60", DataVazia},
        {"001:02", DataVazia},
        {"10:", DataVazia},
        {"10:30:15:00", DataVazia},
        {"10: 30", DataVazia},
        {"10:30:15.500", DataVazia},
        {"05/03/2024 10:30:15.500", DataVazia},
        {"05.03.2024 10:30", D(5, 3, 2024) + EncodeTime(10, 30, 0, 0)},
        {"  05/03/2024   10:30  ", D(5, 3, 2024) + EncodeTime(10, 30, 0, 0)},
        {"05/03/2024\t10:30", DataVazia},
        {"05/\t03/2024", D(5, 3, 2024)},
        {"05/ 03/2024", DataVazia},
        {"05/03/2024 10", DataVazia},
        {"05/03/2024 x", DataVazia},
        {"1/2/3/4", DataVazia},
        {"5/3/4", D(5, 3, 2004)},
        {"5/3/024", DataVazia}, // three digits are the year 24
        {"0005/0003/2024", D(5, 3, 2024)},
        {"00005/03/2024", DataVazia},
        {"+5/03/2024", DataVazia},
        {"29/12/1899 23:59", DataVazia}, // before the empty date
        {"30/12/1899 12:00", 0.5},
        {"05/03", D(5, 3, PegaAno4(agora))},
        {"", DataVazia},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StrToDataHora(QString::fromUtf8(c.texto)), c.esperado) << c.texto;

    // Here no time is expected, so a space inside a date part is just a blank and is accepted;
    // StrToDataHora would split the text at it.
    EXPECT_EQ(StrToData(u"05/03/ 2024"_s), D(5, 3, 2024));
    EXPECT_EQ(StrToData(u"05.03"_s), D(5, 3, PegaAno4(agora)));
    EXPECT_EQ(StrToData(u"05/03/2024 10:30"_s), DataVazia);
    // Stricter than StrToData about the mark, since dots are refused, but just as lenient about
    // blanks and a missing year.
    EXPECT_FALSE(ValidaData(u"05.03.2024"_s));
    EXPECT_TRUE(ValidaData(u" 5 / 3 "_s));
}

// DToS keeps four year digits (sign included) and lets a fifth one through.
TEST(LibFuncoes, DToSNosLimitesDoCalendario) {
    struct Case {
        TDateTime data;
        const char* esperado;
    };
    // The day after 31/12/9999 needs a fifth year digit and makes the text nine characters long.
    // The day before 01/01/0001 falls in year -1, written "-001". The time is dropped, and -0.5
    // has whole part 0, so it prints day zero.
    const Case cases[] = {
        {D(1, 1, 1), "00010101"},           {D(31, 12, 999), "09991231"}, {D(31, 12, 9999), "99991231"},
        {D(31, 12, 9999) + 1, "100000101"}, {D(1, 1, 1) - 1, "-0011231"}, {DataVazia, "18991230"},
        {D(5, 3, 2024) + 0.75, "20240305"}, {-0.5, "18991230"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DToS(c.data), QString::fromLatin1(c.esperado)) << c.esperado;
}

TEST(LibFuncoes, ValidaHora) {
    struct Case {
        const char* texto;
        bool limite24;
        bool valida;
    };
    // The flag concerns the hour alone: 24:00:00 passes when it is false, but a second of 60 is
    // refused either way. An empty text and a blank mask are valid, meaning no time was given,
    // while a blank inside a part is not.
    const Case cases[] = {
        {"  :  :  ", true, true},  {"24:00:00", true, false}, {"24:00:00", false, true},
        {"23:59:59", true, true},  {"12:60:00", true, false}, {"12:00:60", false, false},
        {"12: 5:00", true, false}, {"-1:00:00", true, false}, {"12:30", true, true},
        {"", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidaHora(QString::fromUtf8(c.texto), c.limite24), c.valida) << c.texto;
    // Letters raise an exception instead of returning false, so callers must be ready for both.
    EXPECT_THROW(ValidaHora(u"aa:00:00"_s, true), EConvertError);
}

// ---------------------------------------------------------------------------------------------
// E-mail

TEST(LibFuncoes, ValidaEmail) {
    struct Case {
        const char* enderecos;
        bool valido;
    };
    // Addresses are separated by semicolons. One at the end is tolerated, but an empty address in
    // the middle spoils the list, as does one bad address among good ones. An empty list is valid,
    // so a required address has to be checked elsewhere.
    const Case cases[] = {
        {"a@b.com;c@d.com.br", true},
        {"", true},
        {"joao@empresa.com.br;", true},
        {"a@b.co", false},
        {"a@bcde.f", false},
        {"a@b.com.", false},
        {"a@b.com;;c@d.com", false},
        {"@bcd.com", false},
        {"a b@cde.com", false},
        {"a..b@cde.com", false},
        {"semarroba.com", false},
        {"a_b-c@cde.com", true},
        {"a@cde.com-", false},
        {"maria@ção.com", false},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case, so the count below starts from zero.
        Dialogos dialogos;
        EXPECT_EQ(ValidaEmail(QString::fromUtf8(c.enderecos)), c.valido) << c.enderecos;
        if (c.valido) {
            EXPECT_TRUE(dialogos.vistos.empty());
        } else {
            // One message for a refused list, and none for a valid one, so the routine both tells
            // the user and returns the answer.
            ASSERT_EQ(dialogos.vistos.size(), 1u) << c.enderecos;
            EXPECT_EQ(dialogos.vistos[0].Texto, u"Email inválido."_s);
            EXPECT_EQ(dialogos.vistos[0].Tipo, 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Number to words and document formats

TEST(LibFuncoes, ExtensoComMoeda) {
    struct Case {
        long double valor;
        const char* esperado;
    };
    // Groups of three digits are joined by commas and the units inside a group by E. DE appears
    // when the amount ends in millions or more: "UM MILHAO DE REAIS", but "UM MILHAO, UM MIL
    // REAIS". The singular follows the last group, so 1001 ends in "UM REAL" while 101 ends in
    // "REAIS".
    const Case cases[] = {
        {1, "UM REAL"},
        {2.5L, "DOIS REAIS E CINQUENTA CENTAVOS"},
        {0.01L, "UM CENTAVO"},
        {0.5L, "CINQUENTA CENTAVOS"},
        {0.1L, "DEZ CENTAVOS"},
        {1.01L, "UM REAL E UM CENTAVO"},
        {3, "TRÊS REAIS"},
        {20, "VINTE REAIS"},
        {100, "CEM REAIS"},
        {101, "CENTO E UM REAIS"},
        {110, "CENTO E DEZ REAIS"},
        {115, "CENTO E QUINZE REAIS"},
        {123, "CENTO E VINTE E TRÊS REAIS"},
        {999, "NOVECENTOS E NOVENTA E NOVE REAIS"},
        {1000, "UM MIL REAIS"},
        {1001, "UM MIL, UM REAL"},
        {1234.56L, "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
        {1000000, "UM MILHAO DE REAIS"},
        {2000000.5L, "DOIS MILHOES DE REAIS E CINQUENTA CENTAVOS"},
        {1001000, "UM MILHAO, UM MIL REAIS"},
        {1000001, "UM MILHAO, UM REAL"},
        {2000000000, "DOIS BILHOES DE REAIS"},
        {1000000000000.0L, "UM TRILHAO DE REAIS"},
        {123456789012345.67L,
         "CENTO E VINTE E TRÊS TRILHOES, QUATROCENTOS E CINQUENTA E SEIS BILHOES, SETECENTOS E OITENTA E "
         "NOVE "
         "MILHOES, DOZE MIL, TREZENTOS E QUARENTA E CINCO REAIS E SESSENTA E SETE CENTAVOS"},
        {999999999999999.99L, "NOVECENTOS E NOVENTA E NOVE TRILHOES, NOVECENTOS E NOVENTA E NOVE BILHOES, "
                              "NOVECENTOS E NOVENTA E NOVE "
                              "MILHOES, NOVECENTOS E NOVENTA E NOVE MIL, NOVECENTOS E NOVENTA E NOVE REAIS E "
                              "NOVENTA E NOVE CENTAVOS"},
        {17.19L, "DEZESSETE REAIS E DEZENOVE CENTAVOS"},
        {0.125L, "TREZE CENTAVOS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Extenso(c.valor, true), QString::fromUtf8(c.esperado)) << c.esperado;
}

TEST(LibFuncoes, ExtensoSemMoeda) {
    // Without currency the word for reais goes, but the cents are still named. Zero gives an empty
    // text in both forms.
    EXPECT_EQ(Extenso(1.5L, false), u"UM E CINQUENTA CENTAVOS"_s);
    EXPECT_EQ(Extenso(0, false), QString());
    EXPECT_EQ(Extenso(1, false), u"UM"_s);
    EXPECT_EQ(Extenso(1000000, false), u"UM MILHAO"_s);
    EXPECT_EQ(Extenso(0, true), QString());
    EXPECT_THROW(Extenso(-1, true), EConvertError);
    // Every negative is refused, with or without currency, whatever its digits: a group such as
    // "-12" once read as a number and the amount came out positive.
    for (long double v : {-12.0L, -99.0L, -12345.0L, -12345678.0L, -1.0L, -100.0L, -1000.0L, -0.5L, -0.01L,
                          -12.34L, -999999999.99L})
        for (bool moeda : {true, false})
            EXPECT_THROW(Extenso(v, moeda), EConvertError) << double(v) << " " << moeda;
    // This is the first amount past the trillions, the highest group with a name here;
    // 999999999999999.99 is still written out.
    EXPECT_THROW(Extenso(1e15L, true), EConvertError);
}

TEST(LibFuncoes, DatasPorExtenso) {
    // The year carries the thousands dot, and the month loses the blanks that MesPorExtenso pads
    // it with.
    EXPECT_EQ(DataPorExtenso(D(5, 3, 2024)), u"05 de Marco de 2.024"_s);
    EXPECT_EQ(DataPorExtenso(D(25, 12, 1999)), u"25 de Dezembro de 1.999"_s);
    // Weekday names are padded to seven characters and month names to nine, the length of the
    // longest in these tests, so they line up in columns. Compare them with the blanks included.
    EXPECT_EQ(DiaSemanaExtenso(D(5, 3, 2024)), u"Terça  "_s);
    EXPECT_EQ(DiaSemanaExtenso(D(3, 3, 2024)), u"Domingo"_s);
    EXPECT_EQ(DiaSemanaExtenso(D(9, 3, 2024)), u"Sábado "_s);
    EXPECT_EQ(MesPorExtenso(2), u"Fevereiro"_s);
    EXPECT_EQ(MesPorExtenso(5), u"Maio     "_s);
    EXPECT_EQ(MesPorExtenso(3), u"Marco    "_s);
}

TEST(LibFuncoes, SecToHour) {
    struct Case {
        int segundos;
        const char* esperado;
    };
    // 3661 is one hour, one minute and one second. Zero gives a blank mask, not 00:00:00. The
    // hours grow up to four digits; 36000000 seconds are 10000 hours and show as ####, while the
    // minutes and seconds stay.
    const Case cases[] = {
        {3661, "01:01:01"}, {360000, "100:00:00"},   {0, "  :  :  "},
        {59, "00:00:59"},   {3600000, "1000:00:00"}, {36000000, "####:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecToHour(c.segundos), QString::fromUtf8(c.esperado));
}

TEST(LibFuncoes, FormatosDeDocumentos) {
    // A CNPJ, CPF or telephone with the wrong number of digits gives an empty text, not a partial
    // one.
    EXPECT_EQ(FormataCnpj(u"11222333000181"_s), u"11.222.333/0001-81"_s);
    EXPECT_EQ(FormataCnpj(u"1122233300018"_s), QString());
    EXPECT_EQ(FormataCpf(u"52998224725"_s), u"529.982.247-25"_s);
    EXPECT_EQ(FormataCpf(u"5299822472"_s), QString());
    // Eleven digits split as 2, 5 and 4 with no space after the parenthesis; ten digits get one,
    // so both texts come out 14 characters long.
    EXPECT_EQ(FormataTelefone(u"11987654321"_s), u"(11)98765-4321"_s);
    EXPECT_EQ(FormataTelefone(u"1133334444"_s), u"(11) 3333-4444"_s);
    EXPECT_EQ(FormataTelefone(u"333344"_s), QString());
    EXPECT_EQ(FormataCep(u"01310100"_s), u"01310-100"_s);
    // A CEP does not follow the empty-text rule: a short one is still cut after at most five
    // digits and keeps its hyphen.
    EXPECT_EQ(FormataCep(u"0131"_s), u"0131-"_s);
}

} // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Check digits

TEST(LibFuncoes, ValidaCnpjECpf) {
    struct Case {
        const char* texto;
        bool valido;
    };
    // The punctuation is part of the check, so bare digits fail. For 11.222.333/0001-81, weights 2
    // to 9 repeated from the right sum to 102, remainder 3, and 11 - 3 is 8; with that 8 included
    // the sum is 120, remainder 10, giving 1. Capital letters may stand in the first twelve
    // places, never in the two check digits.
    const Case cnpjs[] = {
        {"11.222.333/0001-81", true},       {"33.000.167/0001-01", true},
        {"00.000.000/0000-00", false},      {"11.222.333/0001-82", false},
        {"11.222.333/0001-71", false},      {"11222333000181", false},
        {"33.000.167/0001-10", false},      {"", false},
        {"11.222.333/0001-81 ", false},     {"11.222.333.0001-81", false},
        {"11 222 333/0001-81", false},      {"11.222.333/0001 81", false},
        {"112.22.333/0001-81", false},      {"11.222.333/00018-1", false},
        {"12.ABC.345/01DE-35", true},       {"12.ABC.345/01DE-36", false},
        {"12.abc.345/01de-35", false},      {"12.ABC.345/01DE-3A", false},
        {"ZZ.ZZZ.ZZZ/0001-91", true},       {"ZZ.ZZZ.ZZZ/0001-19", false},
        {"00.000.000/000A-04", true},       {"00.000.000/000A-40", false},
        {"AA.AAA.AAA/AAAA-45", true},       {"A1.B2C.3D4/E5F6-68", true},
        {"12.\u00c1BC.345/01DE-35", false}, {"12.ABC.345/01DE\u201335", false},
        {"529.982.247-25", false},
    };
    for (const auto& c : cnpjs)
        EXPECT_EQ(ValidaCnpj(QString::fromUtf8(c.texto)), c.valido) << c.texto;
    // For 529.982.247-25, weights 10 down to 2 sum to 295, remainder 9, giving 2; weights 11 down
    // to 2 then sum to 347, remainder 6, giving 5. In 000.000.006-04 the first sum is 12,
    // remainder 1, and 11 - 1 would be 10, which is written as 0.
    const Case cpfs[] = {
        {"529.982.247-25", true},      {"111.111.111-11", false},
        {"000.000.006-04", true},      {"000.000.000-00", false},
        {"529.982.247-24", false},     {"529.982.247-15", false},
        {"52998224725", false},        {"000.000.006-14", false},
        {"523.911.23 -58", false},     {"523.911.235-8 ", false},
        {" 529.982.247-2", false},     {"529.982.24725 ", false},
        {"529 982 247-25", false},     {"529.982.247.25", false},
        {"5299.82.247-25", false},     {"529.982.2A7-25", false},
        {"11.222.333/0001-81", false}, {"11222333000181", false},
        {"529.982.247-25 ", false},    {"", false},
    };
    for (const auto& c : cpfs)
        EXPECT_EQ(ValidaCpf(QString::fromUtf8(c.texto)), c.valido) << c.texto;
}

// A number of one repeated digit passes the digit arithmetic (for the CPF every one of them, for
// the CNPJ 00.000.000/0000-00) but is no one's number: every validator refuses them all.
TEST(LibFuncoes, NumeroDeUmSoDigitoRecusado) {
    for (char d = '0'; d <= '9'; ++d) {
        const QString x(1, QLatin1Char(d));
        // Built with full punctuation, since without it the validators would refuse the number for
        // its shape and the repeated digit would not be tested.
        const QString cpf =
            x.repeated(3) + u'.' + x.repeated(3) + u'.' + x.repeated(3) + u'-' + x.repeated(2);
        const QString cnpj = x.repeated(2) + u'.' + x.repeated(3) + u'.' + x.repeated(3) + u'/' +
                             x.repeated(4) + u'-' + x.repeated(2);
        EXPECT_FALSE(ValidaCpf(cpf)) << cpf.toStdString();
        EXPECT_FALSE(ValidaCnpj(cnpj)) << cnpj.toStdString();
    }
    // one digit apart from a repeated one, with its own check digits, is a number again
    EXPECT_TRUE(ValidaCpf(u"000.000.001-91"_s));
    // The single 1 weighs 2 in the first sum, giving 9; then 1x3 + 9x2 = 21, remainder 10, gives
    // 1.
    EXPECT_TRUE(ValidaCnpj(u"00.000.000/0001-91"_s));
}

TEST(LibFuncoes, Modulo11) {
    struct Case {
        const char* numero;
        int pesoMaximo;
        int esperado;
    };
    // Weights start at 2 on the rightmost digit and begin again at 2 after pesoMaximo. The answer
    // is 11 minus the remainder, so it runs from 1 to 11; turning 10 and 11 into a single digit is
    // left to the caller.
    const Case cases[] = {
        {"28", 9, 11},        // 8x2 + 2x3 = 22, a multiple of 11
        {"23", 9, 10},        // 3x2 + 2x3 = 12, remainder 1
        {"1111111111", 9, 6}, // weights 2..9 then 2, 3: 49
        {"11111111", 7, 1},   // weights 2..7 then 2, 3: 32
        {"0", 9, 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculaMod11(QString::fromUtf8(c.numero), c.pesoMaximo), c.esperado) << c.numero;
    EXPECT_EQ(Digito9(u"28"_s), 11);
    // The limit of 7 matters here: weights up to 9 would sum to 44 and give 11 instead of 1.
    EXPECT_EQ(Digito7(u"11111111"_s), 1);
    EXPECT_THROW(CalculaMod11(u"12a4"_s, 9), EConvertError);
}

} // namespace
