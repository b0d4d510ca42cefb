// Module patterns worked by hand from the symbology tables (EAN/UPC character sets and the
// first-digit parity table; the Code 128 pattern table), not from the encoder's output.
#include "reports/CodigoBarras.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CodigoBarras, Ean13PeloPadraoDasTabelas) {
    // 5901234123457: first digit 5 gives the parities L G G L L G to the left half.
    const QString esperado = u"101"_s           // start guard
                             u"0001011"_s       // 9 L
                             u"0100111"_s       // 0 G
                             u"0110011"_s       // 1 G
                             u"0010011"_s       // 2 L
                             u"0111101"_s       // 3 L
                             u"0011101"_s       // 4 G
                             u"01010"_s         // centre guard
                             u"1100110"_s       // 1 R
                             u"1101100"_s       // 2 R
                             u"1000010"_s       // 3 R
                             u"1011100"_s       // 4 R
                             u"1001110"_s       // 5 R
                             u"1000100"_s       // 7 R (check digit)
                             u"101"_s;          // end guard
    const TSimboloBarras s = CodificaBarras(TSimbologia::EAN, u"5901234123457"_s);
    ASSERT_TRUE(s.Valido);
    EXPECT_EQ(s.Modulos, 95);
    EXPECT_EQ(PadraoModulos(s), esperado);
    // Twelve digits: the check digit is added.
    EXPECT_EQ(PadraoModulos(CodificaBarras(TSimbologia::EAN, u"590123412345"_s)), esperado);
}

TEST(CodigoBarras, Code128ConjuntoAPeloPadraoDaTabela) {
    // "AB1" in set A: start A 103, A 33, B 34, 1 17; check (103 + 33 + 2*34 + 3*17) mod 103 = 49.
    EXPECT_EQ(ValoresCode128A(u"AB1"_s), (QVector<int>{103, 33, 34, 17, 49, 106}));
    const QString esperado = u"11010000100"_s  // start A 211412
                             u"10100011000"_s  // 33 111323
                             u"10001011000"_s  // 34 131123
                             u"10011100110"_s  // 17 123221
                             u"11010001110"_s  // 49 211331
                             u"1100011101011"_s; // stop 2331112
    const TSimboloBarras s = CodificaBarras(TSimbologia::Code128, u"AB1"_s);
    ASSERT_TRUE(s.Valido);
    EXPECT_EQ(s.Modulos, 68);
    EXPECT_EQ(PadraoModulos(s), esperado);
}

TEST(CodigoBarras, Code128ConjuntoAValores) {
    struct Caso {
        QString Codigo;
        QVector<int> Valores;
    };
    const Caso casos[] = {
        // digits stay in set A (no switch to set C)
        {u"1234"_s, {103, 17, 18, 19, 20, (103 + 17 + 36 + 57 + 80) % 103, 106}},
        // a control character: value 64 + code
        {QString(QChar(9)), {103, 73, (103 + 73) % 103, 106}},
        // a lower-case letter through the shift value 98
        {u"a"_s, {103, 98, 65, (103 + 98 + 130) % 103, 106}},
    };
    for (const Caso& c : casos) EXPECT_EQ(ValoresCode128A(c.Codigo), c.Valores) << c.Codigo.toStdString();
    EXPECT_TRUE(ValoresCode128A(u"ção"_s).isEmpty());
}

TEST(CodigoBarras, SimbologiasDaBiblioteca) {
    struct Caso {
        TSimbologia Simbologia;
        QString Codigo;
        bool Valido;
    };
    const Caso casos[] = {
        {TSimbologia::UPC, u"03600029145"_s, true},
        {TSimbologia::Code39, u"CODE39"_s, true},
        {TSimbologia::I2of5, u"123456"_s, true},
        {TSimbologia::PostNet, u"12345"_s, true},
        {TSimbologia::EAN, u"ABC"_s, false},
        {TSimbologia::EAN, u"5901234123458"_s, false}, // wrong check digit
        {TSimbologia::UPC, QString(), false},
    };
    for (const Caso& c : casos) {
        const TSimboloBarras s = CodificaBarras(c.Simbologia, c.Codigo);
        EXPECT_EQ(s.Valido, c.Valido) << c.Codigo.toStdString();
        EXPECT_EQ(s.Barras.isEmpty(), !c.Valido) << c.Codigo.toStdString();
    }
    // POSTNET: 5 digits + check digit, five bars each, between two frame bars; tall and short bars.
    const TSimboloBarras postnet = CodificaBarras(TSimbologia::PostNet, u"12345"_s);
    // Each digit has two tall bars of five; the frame bars are tall.
    qsizetype todas = 0, altas = 0;
    for (const QRectF& b : postnet.Barras) {
        if (b.bottom() > 0.999) ++todas;
        if (b.top() < 0.001) ++altas;
    }
    EXPECT_EQ(todas, 32);
    EXPECT_EQ(altas, 14);
}

TEST(CodigoBarras, BarrasEmMilimetros) {
    const TSimboloBarras s = CodificaBarras(TSimbologia::Code128, u"AB1"_s);
    const QVector<QRectF> b = BarrasEmMm(s, 0.33, 15);
    ASSERT_FALSE(b.isEmpty());
    EXPECT_DOUBLE_EQ(b[0].left(), 0);
    EXPECT_DOUBLE_EQ(b[0].width(), 0.66); // the start pattern's first bar is two modules
    EXPECT_DOUBLE_EQ(b[0].height(), 15);
    EXPECT_NEAR(b.constLast().right(), 68 * 0.33, 1e-9);
}
