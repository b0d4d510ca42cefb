#include "framework/FLibAguardeProcessando.h"
#include "framework/LibImagens.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/support/AplicacaoTeste.h"

namespace {
QApplication* App() { return GaranteAplicacao(); }
}  // namespace

TEST(AguardeProcessando, RunsTheWorkAndReturnsTheFunctionsAnswer) {
    App();
    int chamadas = 0;
    AguardeProcessando(nullptr, QStringLiteral("Gerando"), [&] { ++chamadas; });
    EXPECT_EQ(chamadas, 1);
    EXPECT_FALSE(ExecutaAguardeProcessando(nullptr, QStringLiteral("x"), nullptr, nullptr,
                                           [](TLibAguardeProcessando* f) { return !f->Executado; }));
    // Only one callback is kept: the procedure wins over the method.
    int qual = 0;
    EXPECT_TRUE(ExecutaAguardeProcessando(nullptr, QStringLiteral("x"), [&](TLibAguardeProcessando*) { qual = 1; },
                                          [&] { qual = 2; }, nullptr));
    EXPECT_EQ(qual, 1);
}

TEST(AguardeProcessando, AnExceptionClosesTheBoxAndReachesTheCaller) {
    App();
    try {
        AguardeProcessando(nullptr, QStringLiteral("x"), [] { throw Exception(QStringLiteral("Falha no processo.")); });
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Falha no processo."));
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
    ExecutaAguardeProcessando(nullptr, QStringLiteral("externa"), [&](TLibAguardeProcessando* f) {
        AguardeProcessando(f, QStringLiteral("interna"), [&] { ++internas; });
    }, nullptr, nullptr);
    DefineRespondedorDialogo(nullptr);
    EXPECT_EQ(internas, 0);
    EXPECT_EQ(msgs, QStringList{QStringLiteral("Tela já encontra-se aberta.")});
}

TEST(LibImagens, TableOfGlyphsAndAssignment) {
    App();
    CarregaImagens();
    EXPECT_EQ(ImagensSistema()[0].Nome, QStringLiteral("GRAVA"));
    EXPECT_EQ(ImagensSistema()[15].Nome, QStringLiteral("WARNING"));
    EXPECT_EQ(ImagensSistema()[18].Nome, QStringLiteral("CONFIRMATION"));
    EXPECT_EQ(ImagensSistema()[28].Nome, QStringLiteral("FILTRO_OFF"));
    for (const auto& e : ImagensSistema()) EXPECT_FALSE(e.Imagem.isNull()) << e.Nome.toStdString();
    QPushButton b;
    AtribuiImagem(&b, imGrava);
    EXPECT_FALSE(b.icon().isNull());
    QLabel rotulo(QStringLiteral("Código"));
    AtribuiImagem(&rotulo, imGrava);
    EXPECT_EQ(rotulo.text(), QStringLiteral("Código"));
    EXPECT_TRUE(rotulo.pixmap().isNull());
}
