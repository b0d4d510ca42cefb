// The type-ahead search of the drop-down lists, key by key, over a short list of city names.
#include "components/LibFuncoesControls.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Case {
    const char* nome;
    const char* antes; // typed so far
    int tecla;
    const char* digitado; // the key's text
    const char* depois;   // typed after the key
    const char* linha;    // row the search stopped at ("" when none was tried or found)
};

const Case cases[] = {
    {"primeira letra acha", "", Qt::Key_S, "s", "s", "Salvador"},
    {"letra que continua o texto", "sa", Qt::Key_O, "o", "sao", "Sao Paulo"},
    {"espaco continua o texto", "sao", Qt::Key_Space, " ", "sao ", "Sao Paulo"},
    {"letra que nao acha cai fora", "sa", Qt::Key_X, "x", "sa", ""},
    {"backspace pesquisa o que sobra", "sal", Qt::Key_Backspace, "\b", "sa", "Salvador"},
    {"backspace ate vazio nao pesquisa", "s", Qt::Key_Backspace, "\b", "", ""},
    {"backspace no vazio", "", Qt::Key_Backspace, "\b", "", ""},
    {"tecla sem texto recomeca", "sa", Qt::Key_F2, "", "", ""},
    {"caracter alem de z recomeca", "sa", Qt::Key_BraceLeft, "{", "", ""},
    {"controle recomeca", "sa", Qt::Key_Tab, "\t", "", ""},
    {"digito acha", "", Qt::Key_1, "1", "1", "1 de Maio"},
};

} // namespace

TEST(PesquisaDigitada, TeclaATecla) {
    const QStringList lista{u"1 de Maio"_s, u"Recife"_s, u"Salvador"_s,
                            u"Sao Paulo"_s};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        QString texto = QString::fromUtf8(c.antes);
        QString linha;
        TeclaPesquisaDigitada(texto, c.tecla, QString::fromUtf8(c.digitado), [&](const QString& x) {
            for (const QString& l : lista)
                if (l.startsWith(x, Qt::CaseInsensitive)) {
                    linha = l;
                    texto = x;
                    return;
                }
        });
        EXPECT_EQ(texto, QString::fromUtf8(c.depois));
        EXPECT_EQ(linha, QString::fromUtf8(c.linha));
    }
}

namespace {

struct CasoLinha {
    int tecla;
    int linha, primeira, ultima, pagina;
    int esperada;
};

// A list of rows 1..20 (as a dataset's record numbers) or 0..4 (as a list widget's rows).
const CasoLinha casosLinha[] = {
    {Qt::Key_Home, 7, 1, 20, 9, 1},    {Qt::Key_End, 7, 1, 20, 9, 20},
    {Qt::Key_Up, 7, 1, 20, 9, 6},      {Qt::Key_Down, 7, 1, 20, 9, 8},
    {Qt::Key_PageUp, 12, 1, 20, 9, 3}, {Qt::Key_PageDown, 7, 1, 20, 9, 16},
    {Qt::Key_PageUp, 5, 1, 20, 9, 1},  {Qt::Key_PageDown, 15, 1, 20, 9, 20},
    {Qt::Key_Up, 1, 1, 20, 9, 1},      {Qt::Key_Down, 20, 1, 20, 9, 20},
    {Qt::Key_Left, 7, 1, 20, 9, 7},    {Qt::Key_Down, -1, 0, 4, 1, 0},
    {Qt::Key_End, 0, 0, 4, 1, 4},      {Qt::Key_PageDown, 2, 0, 4, 1, 3},
};

} // namespace

TEST(PesquisaDigitada, LinhaDaTeclaDeNavegacao) {
    for (const CasoLinha& c : casosLinha) {
        SCOPED_TRACE(testing::Message() << "tecla " << c.tecla << " linha " << c.linha);
        EXPECT_EQ(LinhaDaTecla(c.tecla, c.linha, c.primeira, c.ultima, c.pagina), c.esperada);
    }
}
