#include "components/LibFuncoesEditNum.h"
#include "MensagensCapturadas.h"

#include <gtest/gtest.h>

namespace {

TEST(LibFuncoesEditNum, Pictures) {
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
        if (!c.erro)
            EXPECT_FALSE(erro.has_value()) << c.picture;
        else
            EXPECT_EQ(erro.value_or(QString()), QString::fromUtf8(c.erro)) << c.picture;
    }
    const TPictureNumerica p = AnalisaPictureNumerica(QStringLiteral("9.999.999,99"));
    EXPECT_EQ(p.PosVirgula, 10);
    EXPECT_EQ(p.Decimais, 2);
    EXPECT_EQ(p.ParteInteiraPicture, QStringLiteral("9.999.999"));
    EXPECT_TRUE(msgs.Textos.isEmpty());
}

TEST(LibFuncoesEditNum, AuxiliaresDeTexto) {
    EXPECT_EQ(RetiraMilhar(QStringLiteral(" 1.234.567,8 ")), QStringLiteral("1234567,8"));
    EXPECT_EQ(VirgulaParaPonto(QStringLiteral("12,3,4")), QStringLiteral("12.3,4"));
    EXPECT_EQ(PontoParaVirgula(QStringLiteral("12.5")), QStringLiteral("12,5"));
    EXPECT_EQ(RetiraZerosEsquerda(QStringLiteral("007.5")), QStringLiteral("7.5"));
    EXPECT_EQ(RetiraZerosEsquerda(QStringLiteral("0.5")), QStringLiteral("0.5"));
    EXPECT_EQ(RetiraZerosEsquerda(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(RetiraZerosEsquerda(QStringLiteral("-007")), QStringLiteral("-7"));
    EXPECT_EQ(AlinhaDireita(QStringLiteral("1,00"), 7), QStringLiteral("   1,00"));
    EXPECT_EQ(AlinhaDireita(QStringLiteral("1,00"), 2), QStringLiteral("1,00"));
}

TEST(LibFuncoesEditNum, FormataNumero) {
    struct Case {
        const char* texto;
        const char* picture;
        bool negativos;
        bool arredonda;
        const char* esperado;
        int mensagens;
    };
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
        MensagensCapturadas msgs;
        EXPECT_EQ(FormataNumero(QStringLiteral("ENValor"), QString::fromUtf8(c.texto),
                                QString::fromUtf8(c.picture), c.negativos, c.arredonda),
                  QString::fromUtf8(c.esperado))
            << c.texto << " " << c.picture;
        EXPECT_EQ(msgs.Textos.size(), c.mensagens) << c.texto;
    }
}

TEST(LibFuncoesEditNum, MensagensDeEstouroEInvalido) {
    MensagensCapturadas msgs;
    FormataNumero(QStringLiteral("ENValor"), QStringLiteral("-123"), QStringLiteral("999"), true, true);
    FormataNumero(QStringLiteral("ENValor"), QStringLiteral("1x"), QStringLiteral("999"), true, true);
    ASSERT_EQ(msgs.Textos.size(), 2);
    EXPECT_EQ(msgs.Textos[0],
              QStringLiteral("Valor não será atribuido ao campo:ENValor devido a estouro de picture.\r"
                             "Picture do campo de edição (\"999\")\rnão comporta o número:\"-123\"."));
    EXPECT_EQ(msgs.Textos[1], QStringLiteral("Valor Numérico: 1x inválido."));
    EXPECT_EQ(msgs.Tipos[0], 1);
}

TEST(LibFuncoesEditNum, ValoresDoTexto) {
    EXPECT_DOUBLE_EQ(double(ValorTextoNumerico(QStringLiteral("  12.345,60"))), 12345.6);
    EXPECT_DOUBLE_EQ(double(ValorTextoNumerico(QStringLiteral("-1,5"))), -1.5);
    EXPECT_DOUBLE_EQ(double(ValorTextoNumerico(QStringLiteral("-"))), 0);
    EXPECT_EQ(InteiroTextoNumerico(QStringLiteral("1.234,56")), 0);
    EXPECT_EQ(InteiroTextoNumerico(QStringLiteral("1.234")), 1234);
}

} // namespace
