/*
 * Checks the text side of numeric editing: which pictures are accepted, how a text is brought into
 * the form its picture asks for, and how such a text is read back as a value. The larger tests
 * walk a table of cases and print the case's text or picture when one fails. Where a call may
 * raise a message, a MensagensCapturadas object collects it, so message count and wording are
 * checked along with the returned text.
 */
#include "components/LibFuncoesEditNum.h"
#include "MensagensCapturadas.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LibFuncoesEditNum, Pictures) {
    // Set up before the first call, so the last check of the test can show that a refused picture
    // comes back as a returned error and raises no message.
    MensagensCapturadas msgs;
    struct Case {
        const char* picture;
        const char* erro; // nullptr: valid
    };
    const Case cases[] = {
        {"9.999.999.999.999,99", nullptr},
        {"999,99", nullptr},
        {"999,999999", nullptr},
        {"999999", nullptr},
        {"99.999", nullptr},
        {"", "Picture vazia inválida..."},
        {",99", "Picture:\",99\" Inválida..."},
        {"9999,99", "Parte inteira da picture :\"9999\" Inválida..."},
        {"99,9.9", "Parte decimal da picture :\"9.9\" Inválida..."},
        {"9.99", "Picture:\"9.99\" Inválida...\r\nFormatos válidos:\"99.999,99\" ou \"9999\""},
    };
    for (const Case& c : cases) {
        const auto erro = ErroPictureNumerica(QString::fromUtf8(c.picture));
        // A valid picture must give an empty optional. In the other branch value_or turns a
        // missing error into an empty text, so a picture wrongly accepted fails the comparison and
        // the optional is not read while empty.
        if (!c.erro)
            EXPECT_FALSE(erro.has_value()) << c.picture;
        else
            EXPECT_EQ(erro.value_or(QString()), QString::fromUtf8(c.erro)) << c.picture;
    }
    const TPictureNumerica p = AnalisaPictureNumerica(u"9.999.999,99"_s);
    // The position counts from 1: nine characters stand before the comma, giving 10 where a
    // QString index would be 9.
    EXPECT_EQ(p.PosVirgula, 10);
    EXPECT_EQ(p.Decimais, 2);
    EXPECT_EQ(p.ParteInteiraPicture, u"9.999.999"_s);
    EXPECT_TRUE(msgs.Textos.isEmpty());
}

TEST(LibFuncoesEditNum, AuxiliaresDeTexto) {
    EXPECT_EQ(RetiraMilhar(u" 1.234.567,8 "_s), u"1234567,8"_s);
    // Only the first comma changes; a second one stays in the text.
    EXPECT_EQ(VirgulaParaPonto(u"12,3,4"_s), u"12.3,4"_s);
    EXPECT_EQ(PontoParaVirgula(u"12.5"_s), u"12,5"_s);
    EXPECT_EQ(RetiraZerosEsquerda(u"007.5"_s), u"7.5"_s);
    // A zero right before the decimal point is kept, and so is a lone zero; a sign stays in front
    // of the digits that remain.
    EXPECT_EQ(RetiraZerosEsquerda(u"0.5"_s), u"0.5"_s);
    EXPECT_EQ(RetiraZerosEsquerda(u"0"_s), u"0"_s);
    EXPECT_EQ(RetiraZerosEsquerda(u"-007"_s), u"-7"_s);
    EXPECT_EQ(AlinhaDireita(u"1,00"_s, 7), u"   1,00"_s);
    // A width smaller than the text does not cut it.
    EXPECT_EQ(AlinhaDireita(u"1,00"_s, 2), u"1,00"_s);
}

TEST(LibFuncoesEditNum, FormataNumero) {
    struct Case {
        const char* texto;
        const char* picture;
        bool negativos;
        // With true the decimals are completed to the picture, "12.345,6" becoming "12.345,60",
        // and an empty text becomes zero. With false a partly typed number stays as far as it
        // goes, and only decimals beyond the picture are rounded.
        bool arredonda;
        const char* esperado;
        // Messages this one call must raise. In the table a refused text raises one and gives zero
        // in place of the number.
        int mensagens;
    };
    // Rounding comes before the check of the size: "99999,999" has five integer digits, as
    // "99.999,99" allows, but rounds to 100000,00, which has six and is refused.
    const Case cases[] = {
        {"12345", "9.999.999,99", true, false, "12.345", 0},
        {"12.345,", "9.999.999,99", true, false, "12.345,", 0},
        {"12.345,6", "9.999.999,99", true, false, "12.345,6", 0},
        {"12.345,6", "9.999.999,99", true, true, "12.345,60", 0},
        {"1234,567", "9.999,99", true, true, "1.234,57", 0},
        {"99999,999", "99.999,99", true, true, "0,00", 1}, // rounding overflows
        {"-123", "999", true, true, "0", 1},               // the sign takes a place
        {"-12", "999", true, true, "-12", 0},
        {"123-", "999", true, false, "-", 0}, // '-' after a number restarts it
        {"-5-", "999", true, false, "", 0},
        {"123-", "999", false, false, "", 0},
        // only a typed '-' is cleared where negatives are not taken: a negative value given by code
        // keeps its sign (a paste of one is refused by the edit itself)
        {"-25000", "999.999.999,99", false, true, "-25.000,00", 0},
        {"-25.000,00", "999.999.999,99", false, false, "-25.000,00", 0},
        {"25000", "999.999.999,99", false, true, "25.000,00", 0},
        {"-5+", "999", true, false, "5", 0},
        {"-1234", "9.999.999,99", true, true, "-1.234,00", 0},
        {"", "9.999,99", true, true, "0,00", 0},
        {"", "9.999,99", true, false, "", 0},
        {"", "999", true, true, "0", 0},
        {"12,345", "999,99", true, false, "12,35", 0}, // typed beyond: fraction rounded
        {"1,999", "999,99", true, false, "1,00", 0},   // the carry is dropped
        {"12,5", "999", true, true, "13", 0},
        {"0,5", "9.999,99", true, false, "0,5", 0},
        {",5", "9.999,99", true, false, "0,5", 0},
        {"12a", "999", true, true, "0", 1},
        {"1234567", "9.999.999,99", true, false, "1.234.567", 0},
        {"12345678", "9.999.999,99", true, false, "0", 1},
    };
    for (const Case& c : cases) {
        // Created anew for each case, since the count would otherwise add up from one case to the
        // next.
        MensagensCapturadas msgs;
        EXPECT_EQ(FormataNumero(u"ENValor"_s, QString::fromUtf8(c.texto),
                                QString::fromUtf8(c.picture), c.negativos, c.arredonda),
                  QString::fromUtf8(c.esperado))
            << c.texto << " " << c.picture;
        EXPECT_EQ(msgs.Textos.size(), c.mensagens) << c.texto;
    }
}

TEST(LibFuncoesEditNum, MensagensDeEstouroEInvalido) {
    MensagensCapturadas msgs;
    FormataNumero(u"ENValor"_s, u"-123"_s, u"999"_s, true, true);
    FormataNumero(u"ENValor"_s, u"1x"_s, u"999"_s, true, true);
    // ASSERT stops the test here, so the indexes below are not read from a shorter list.
    ASSERT_EQ(msgs.Textos.size(), 2);
    EXPECT_EQ(msgs.Textos[0],
              u"Valor não será atribuido ao campo:ENValor devido a estouro de picture.\r"
                             "Picture do campo de edição (\"999\")\rnão comporta o número:\"-123\"."_s);
    EXPECT_EQ(msgs.Textos[1], u"Valor Numérico: 1x inválido."_s);
    EXPECT_EQ(msgs.Tipos[0], 1);
}

// What a replacement inside a value may leave: a number the picture holds as it stands.
TEST(LibFuncoesEditNum, DigitadoCabeNaPicture) {
    struct Case {
        const char* texto;
        const char* picture;
        bool cabe;
    };
    // Nothing is rounded to make it fit: a third decimal is refused here, while FormataNumero
    // turns "12,345" into "12,35". An empty text and a lone sign pass, though neither is a number
    // yet.
    const Case cases[] = {
        {"1.000,5", "9.999.999,99", true},
        {"1.000,505", "9.999.999,99", false}, // a third decimal
        {"12345678", "9.999.999,99", false},  // eight integer digits in seven
        {"1234567", "9.999.999,99", true},
        {"-123", "999", false},               // the sign takes a place
        {"-12", "999", true},
        {"123,50", "999,99", true},
        {"1234,50", "999,99", false},
        {"0001,50", "999,99", true},          // leading zeros are not digits of the value
        {"1,5", "999", false},                // no decimals in the picture
        {"1,0,0", "999,99", false},
        {"1-0", "999", false},
        {"", "999,99", true},
        {"-", "999,99", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DigitadoCabeNaPicture(QString::fromLatin1(c.texto), QString::fromLatin1(c.picture)), c.cabe)
            << c.texto << " " << c.picture;
}

TEST(LibFuncoesEditNum, ValoresDoTexto) {
    EXPECT_DOUBLE_EQ(double(ValorTextoNumerico(u"  12.345,60"_s)), 12345.6);
    EXPECT_DOUBLE_EQ(double(ValorTextoNumerico(u"-1,5"_s)), -1.5);
    // A sign without digits reads as zero.
    EXPECT_DOUBLE_EQ(double(ValorTextoNumerico(u"-"_s)), 0);
    // A text with decimals is not cut to its integer part: the result is 0, not 1234. Thousands
    // dots alone do no harm, as the next line shows.
    EXPECT_EQ(InteiroTextoNumerico(u"1.234,56"_s), 0);
    EXPECT_EQ(InteiroTextoNumerico(u"1.234"_s), 1234);
}

} // namespace
