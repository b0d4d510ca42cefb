// A server library that the host loads keeps the database layer of its own: what its connections
// leave open is not in this program's counts. The check that fails a test program with a handle
// left open (tests/support/AnexosEsquecidos.cpp) asks the library too.
#include "RemoteTestSupport.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Probes run by the test below in a program of their own: one leaves the server, with its logged-in
// connection and that connection's attachments, to the end of the program; the other ends it.
TEST(HandlesDaBiblioteca, DISABLED_SondaQueAbandonaOServidor) {
    // Kept to the end of the program, after the check of its tests.
    static remotetest::TServidorLumetra abandonado;
    EXPECT_TRUE(abandonado.Conexao().Connected());
}

TEST(HandlesDaBiblioteca, DISABLED_SondaQueEncerraOServidor) {
    remotetest::TServidorLumetra servidor;
    EXPECT_TRUE(servidor.Conexao().Connected());
}

TEST(HandlesDaBiblioteca, OQueABibliotecaCarregadaDeixaAbertoFalhaOPrograma) {
    struct Caso {
        const char* sonda;
        int saida;
        bool relata;
    };
    const Caso casos[] = {
        {"HandlesDaBiblioteca.DISABLED_SondaQueAbandonaOServidor", 1, true},
        {"HandlesDaBiblioteca.DISABLED_SondaQueEncerraOServidor", 0, false},
    };
    for (const Caso& c : casos) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QFile::symLinkTarget(u"/proc/self/exe"_s),
                {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter="_s + QString::fromLatin1(c.sonda)});
        ASSERT_TRUE(p.waitForFinished(-1)) << c.sonda << " não terminou";
        const QString saida = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitCode(), c.saida) << c.sonda << "\n" << saida.toStdString();
        EXPECT_EQ(saida.contains(u"Ficaram abertos depois dos testes: "_s), c.relata) << saida.toStdString();
        // the connection's attachments to the database, held by the library
        if (c.relata) {
            EXPECT_TRUE(saida.contains(u" com o banco"_s)) << saida.toStdString();
        }
    }
}

} // namespace
