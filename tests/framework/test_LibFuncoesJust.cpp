#include "framework/LibFuncoesJust.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_lib_funcoes_just {

using namespace Qt::StringLiterals;

namespace {

QStringList L(std::initializer_list<const char*> linhas) {
    QStringList r;
    for (const char* l : linhas)
        r << QString::fromUtf8(l);
    return r;
}

TEST(LibFuncoesJust, JustificaLinha) {
    struct Case {
        const char* linha;
        uint16_t largura;
        const char* esperado;
    };
    const Case cases[] = {
        {"a b c", 10, "a   b    c"},          // 5 missing over 2 gaps: the last gap gets the extra one
        {"abc de fg h", 13, "abc  de  fg h"}, // 2 missing, 3 gaps: the first two grow by one
        {"a b", 5, "a   b"},
        {"abcdef", 10, "abcdef"},  // no gap
        {"ab cd", 5, "ab cd"},     // nothing missing
        {"  ab cd  ", 5, "ab cd"}, // trimmed first
        {"ab cd", 3, "ab cd"},     // longer than the width: as it is
        {"a  b", 6, "a    b"},     // two blanks are two gaps
        {"um dois tres", 16, "um   dois   tres"},
        {"", 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JustificaLinha(QString::fromUtf8(c.linha), c.largura), QString::fromUtf8(c.esperado))
            << c.linha;
}

TEST(LibFuncoesJust, JustificaTexto) {
    struct Case {
        const char* texto;
        uint16_t largura;
        QStringList esperado;
    };
    const Case cases[] = {
        {"um dois tres quatro", 10, L({"um    dois", "tres", "quatro"})},
        {"Lorem ipsum dolor sit amet", 12, L({"Lorem  ipsum", "dolor    sit", "amet"})},
        {"abcde fghij klm", 5, L({"abcde", "fghij", "klm"})},        // words ending at the edge
        {"primeiro\r\n\r\nsegundo", 20, L({"primeiro", "segundo"})}, // no empty line between
        {"a\rb\nc", 5, L({"a", "b", "c"})},
        {"abcdefghij", 4, L({"abcd", "efgh", "ij"})}, // a word longer than the width
        {"  curto  ", 10, L({"curto"})},
        {"ação é boa", 6, L({"ação é", "boa"})}, // positions are characters
        {"ab", 0, L({"a", "b"})},                // no endless loop at width 0
    };
    for (const auto& c : cases) {
        QStringList linhas;
        JustificaTexto(QString::fromUtf8(c.texto), c.largura, linhas);
        EXPECT_EQ(linhas, c.esperado) << c.texto;
    }
}

TEST(LibFuncoesJust, TextoVazioNaoMexeNasLinhas) {
    for (const char* t : {"", "   ", "\r\n \r\n"}) {
        QStringList linhas{u"antes"_s};
        JustificaTexto(QString::fromUtf8(t), 10, linhas);
        EXPECT_EQ(linhas, QStringList{u"antes"_s});
    }
}

TEST(LibFuncoesJust, Brancos) {
    EXPECT_EQ(PosUltimoBranco(u"a b c"), 4);
    EXPECT_EQ(PosUltimoBranco(u"abc"), 0);
    EXPECT_EQ(ContaBrancos(u"a  b c"), 3);
    std::array<int, 3> pos{0, 0, 0};
    PosicoesBrancos(pos, u"a  b c");
    EXPECT_EQ(pos, (std::array<int, 3>{2, 3, 5}));
    std::array<int, 1> um{0};
    PosicoesBrancos(um, u"a b c"); // the caller's array bounds what is written
    EXPECT_EQ(um[0], 2);
}

QApplication* App() {
    static int argc = 1;
    static char name[] = "test_framework";
    static char* argv[] = {name, nullptr};
    static QApplication* app = qApp ? qobject_cast<QApplication*>(qApp) : new QApplication(argc, argv);
    return app;
}

TEST(LibFuncoesJust, QuebraLinhasFonte) {
    App();
    QStringList linhas;
    QuebraLinhasFonte(QString(), 100, u"Courier New"_s, 10, false, false, false, linhas);
    EXPECT_EQ(linhas, QStringList{QString()});

    linhas.clear();
    QuebraLinhasFonte(u"curto"_s, 400, u"Courier New"_s, 10, false, false, false,
                      linhas);
    EXPECT_EQ(linhas, QStringList{u"curto"_s});

    const QString texto =
        u"O pagamento deverá ser efetuado até a data do vencimento, sob pena de multa "
                       "de dois por cento e juros de mora.\r\nSegunda linha."_s;
    linhas.clear();
    QuebraLinhasFonte(texto, 120, u"Arial"_s, 10, true, false, false, linhas);
    ASSERT_GT(linhas.size(), 3);
    QFont fonte(u"Arial"_s);
    fonte.setPointSize(10);
    fonte.setBold(true);
    const QFontMetricsF medida(fonte);
    for (const QString& l : linhas)
        EXPECT_LE(medida.horizontalAdvance(l), 120.0) << l.toStdString();
    // The words come back in order, none lost, and the paragraph break starts a new line.
    EXPECT_EQ(linhas.join(QLatin1Char(' ')).simplified(),
              QString(texto).replace(u"\r\n"_s, u" "_s));
    EXPECT_TRUE(linhas.back().endsWith(u"linha."_s));
    EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(),
                            [](const QString& l) { return l.startsWith(u"Segunda"_s); }));
}

} // namespace

} // namespace teste_lib_funcoes_just
