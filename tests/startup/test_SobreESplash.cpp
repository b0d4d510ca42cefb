// The About box and the splash's minimum time before the login.
#include "InicializacaoTeste.h"

#include "client/FLibNumeroIP.h"
#include "client/FLibSenhaEntrada.h"
#include "client/FLibSobre.h"
#include "client/FLibSplashScreen.h"
#include "framework/LibAmbiente.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTextEdit>

namespace {

using Sobre = TesteInicializacao;

TEST_F(Sobre, CaixaComONomeDoSistemaEOsQuatroGrupos) {
    GravaIni(QStringLiteral("Server"), QStringLiteral("IpServer"), QStringLiteral("10.2.3.4"));
    GravaIni(QStringLiteral("Server"), QStringLiteral("PortaServer"), QStringLiteral("2110"));
    ASSERT_TRUE(LeConfiguracaoServidor(false));
    QStringList texto;
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TLibSobre&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Sobre o Sistema Lumetra"));
        EXPECT_EQ(f.LblSistema->text(), QStringLiteral("Lumetra"));
        f.MontaInformacoes();
        texto = f.REInformacoes->toPlainText().split(QLatin1Char('\n'));
        return QDialog::Accepted;
    });
    MostraSobre(nullptr);
    for (const char* linha : {"Informações do Executável", "Versão: 2.50.000", "Informações do Servidor",
                              "IP: 10.2.3.4", "Porta: 2110", "Informações Locais", "Outros Arquivos"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(linha))) << linha;
    // The libraries are found where the loader took them from; the report projects are not
    // beside the test program.
    EXPECT_TRUE(std::any_of(texto.begin(), texto.end(), [](const QString& l) {
        return l.contains(QLatin1String("libQt6Core")) && !l.endsWith(QStringLiteral("Não localizado."));
    }));
    EXPECT_TRUE(std::any_of(texto.begin(), texto.end(), [](const QString& l) {
        return l.endsWith(QStringLiteral("CvReport.bin: Não localizado."));
    }));
}

using Splash = TesteInicializacao;

TEST_F(Splash, LoginEsperaOTempoMinimoDoSplash) {
    TempoMinimoSplash = 150;
    QElapsedTimer t;
    t.start();
    TLibSplashScreen splash;
    EXPECT_EQ(splash.windowTitle(),
              QStringLiteral("Aguarde...       Abrindo o sistema e acessando a base de dados..."));
    LibSplashScreen = &splash;
    splash.show();
    bool esgotado = false;
    RespostasForm.push_back([&](QDialog&) {
        esgotado = LibSplashScreen && LibSplashScreen->TempoMinimoEsgotado;
        return QDialog::Rejected;
    });
    EXPECT_FALSE(AbreLoginSistema(nullptr, true));
    EXPECT_GE(t.elapsed(), 150);
    EXPECT_TRUE(esgotado);
    LibSplashScreen = nullptr;
}

} // namespace
