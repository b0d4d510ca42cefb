/*
 * Exercises a waiting box that runs one callback and hands its answer or exception back to the
 * caller, and a table of named images that can be put on widgets. The waiting-box tests call the
 * plain form with a procedure, or the longer form with callbacks that receive the form itself. One
 * test nests two boxes and scripts the dialog answers through a global responder, which has to be
 * removed afterwards. The image test loads the table before reading it.
 */
#include "framework/FLibAguardeProcessando.h"
#include "framework/LibImagens.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/support/AplicacaoTeste.h"

using namespace Qt::StringLiterals;

namespace {
QApplication* App() { return GaranteAplicacao(); }
}  // namespace

TEST(AguardeProcessando, RunsTheWorkAndReturnsTheFunctionsAnswer) {
    App();
    int chamadas = 0;
    AguardeProcessando(nullptr, u"Gerando"_s, [&] { ++chamadas; });
    EXPECT_EQ(chamadas, 1);
    // The function returns !Executado and the result is false, so Executado is already true while
    // the callback runs and its answer comes back unchanged.
    EXPECT_FALSE(ExecutaAguardeProcessando(nullptr, u"x"_s, nullptr, nullptr,
                                           [](TLibAguardeProcessando* f) { return !f->Executado; }));
    // Only one callback is kept: the procedure wins over the method.
    int qual = 0;
    EXPECT_TRUE(ExecutaAguardeProcessando(nullptr, u"x"_s, [&](TLibAguardeProcessando*) { qual = 1; },
                                          [&] { qual = 2; }, nullptr));
    EXPECT_EQ(qual, 1);
}

TEST(AguardeProcessando, AnExceptionClosesTheBoxAndReachesTheCaller) {
    App();
    try {
        AguardeProcessando(nullptr, u"x"_s, [] { throw Exception(u"Falha no processo."_s); });
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Falha no processo."_s);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(AguardeProcessando, ASecondBoxOfTheSameChainIsRefused) {
    App();
    QStringList msgs;
    DefineRespondedorDialogo([&](const TPerguntaDialogo& p) -> std::optional<int> {
        msgs << p.Texto;
        return 1;
    });
    int internas = 0;
    ExecutaAguardeProcessando(nullptr, u"externa"_s, [&](TLibAguardeProcessando* f) {
        // Passing the outer form as the first argument puts both boxes in one chain. The inner
        // work is skipped, so internas stays 0.
        AguardeProcessando(f, u"interna"_s, [&] { ++internas; });
    }, nullptr, nullptr);
    // The responder captures msgs by reference and must go before that list does.
    DefineRespondedorDialogo(nullptr);
    EXPECT_EQ(internas, 0);
    EXPECT_EQ(msgs, QStringList{u"Tela já encontra-se aberta."_s});
}

TEST(LibImagens, TableOfGlyphsAndAssignment) {
    App();
    CarregaImagens();
    EXPECT_EQ(ImagensSistema()[0].Nome, u"GRAVA"_s);
    EXPECT_EQ(ImagensSistema()[15].Nome, u"WARNING"_s);
    EXPECT_EQ(ImagensSistema()[18].Nome, u"CONFIRMATION"_s);
    EXPECT_EQ(ImagensSistema()[28].Nome, u"FILTRO_OFF"_s);
    for (const auto& e : ImagensSistema()) EXPECT_FALSE(e.Imagem.isNull()) << e.Nome.toStdString();
    QPushButton b;
    AtribuiImagem(&b, imGrava);
    EXPECT_FALSE(b.icon().isNull());
    QLabel rotulo(u"Código"_s);
    // QLabel shows either text or a pixmap, so setting one would wipe the caption. A label with
    // text is therefore left as it is.
    AtribuiImagem(&rotulo, imGrava);
    EXPECT_EQ(rotulo.text(), u"Código"_s);
    EXPECT_TRUE(rotulo.pixmap().isNull());
}
