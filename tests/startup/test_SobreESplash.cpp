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

using namespace Qt::StringLiterals;

namespace {

using Sobre = TesteInicializacao;

// Writes a server address to the ini file, loads it and checks that the About box reports it. The
// dialog function copies the text out, because the box is gone once MostraSobre returns.
TEST_F(Sobre, CaixaComONomeDoSistemaEOsQuatroGrupos) {
    GravaIni(u"Server"_s, u"IpServer"_s, u"10.2.3.4"_s);
    GravaIni(u"Server"_s, u"PortaServer"_s, u"2110"_s);
    // Stops the test here on failure, since the address lines expected below come from this
    // configuration.
    ASSERT_TRUE(LeConfiguracaoServidor(false));
    QStringList texto;
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TLibSobre&>(d);
        EXPECT_EQ(f.windowTitle(), u"Sobre o Sistema Lumetra"_s);
        EXPECT_EQ(f.LblSistema->text(), u"Lumetra"_s);
        f.MontaInformacoes();
        // Split into lines so that contains() demands a whole line: "Porta: 21101" would not pass
        // for "Porta: 2110".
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
        return l.contains(QLatin1String("libQt6Core")) && !l.endsWith(u"Não localizado."_s);
    }));
    EXPECT_TRUE(std::any_of(texto.begin(), texto.end(), [](const QString& l) {
        // Only the end is compared, as a path may stand before the file name.
        return l.endsWith(u"CvReport.bin: Não localizado."_s);
    }));
}

using Splash = TesteInicializacao;

TEST_F(Splash, LoginEsperaOTempoMinimoDoSplash) {
    TempoMinimoSplash = 150;
    QElapsedTimer t;
    // Started before the splash exists, so the measured time cannot be shorter than the splash's
    // own.
    t.start();
    TLibSplashScreen splash;
    EXPECT_EQ(splash.windowTitle(),
              u"Aguarde...       Abrindo o sistema e acessando a base de dados..."_s);
    LibSplashScreen = &splash;
    splash.show();
    bool esgotado = false;
    RespostasForm.push_back([&](QDialog&) {
        // Read when the login dialog comes up, which proves the wait came before it and not after.
        esgotado = LibSplashScreen && LibSplashScreen->TempoMinimoEsgotado;
        return QDialog::Rejected;
    });
    EXPECT_FALSE(AbreLoginSistema(nullptr, true));
    EXPECT_GE(t.elapsed(), 150);
    EXPECT_TRUE(esgotado);
    // The splash is a local object; the pointer must not outlive it.
    LibSplashScreen = nullptr;
}

} // namespace
