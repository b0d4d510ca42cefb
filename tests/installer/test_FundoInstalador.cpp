#include "apps/InstaladorCorvane/UFundoInstalador.h"

#include "AssistenteTeste.h"
#include "InstalacaoTeste.h"

#include <QTest>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_fundo_instalador {

using namespace Qt::StringLiterals;

namespace {
const testing::Environment* const kApp = testing::AddGlobalTestEnvironment(new AmbienteAssistentes);

TEST(FundoInstalador, OParametroEscolheOAssistente) {
    const std::pair<const char*, bool> casos[] = {
        {"BANCOCORVANE", true}, {"BancoCorvane", true}, {"bancocorvane", true},
        {"Lumetra", false}, {"", false}, {"BANCOCORVANE2", false}};
    for (const auto& [p, banco] : casos) EXPECT_EQ(EhAssistenteBanco(QString::fromUtf8(p)), banco) << p;
}

TEST(FundoInstalador, TituloAssistenteEFechamento) {
    Instalacao inst;
    TFundoInstalador fundo(u"BancoCorvane"_s, inst.A);
    QString titulo;
    int vezes = 0;
    fundo.ExecutaAssistente = [&](TFundoInstalador* f) {
        ++vezes;
        titulo = f->windowTitle();
    };
    fundo.show();
    EXPECT_TRUE(fundo.windowState() & Qt::WindowMaximized);
    // generous: a busy machine delays the timer that runs the wizard
    QTRY_VERIFY_WITH_TIMEOUT(!fundo.isVisible(), 240000);
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(titulo, u"Instalador BancoCorvane"_s);
}
} // namespace

} // namespace teste_fundo_instalador
