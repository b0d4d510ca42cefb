// The program as a workstation runs it: copied beside the client, started with the client's name.
// The client here carries a name no real program has: the launcher ends the processes of the file
// it replaces, and a test must never reach a program the user has open.
#include "ArquivosTeste.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QString kNome = u"ClienteFalsoDoLancador"_s;

QString CopiaLancador(const QString& cliente) {
    const QString lancador = cliente + u"/CorvaneStart"_s;
    QDir().mkpath(cliente);
    QFile::copy(QStringLiteral(LUMETRA_BINARY_DIR "/apps/CorvaneStart/CorvaneStart"), lancador);
    return lancador;
}

TEST(CorvaneStart, AtualizaDaPastaEIniciaOCliente) {
    QTemporaryDir dir;
    const QString cliente = dir.filePath(u"Client"_s), versao = dir.filePath(u"Versao"_s);
    const QString lancador = CopiaLancador(cliente);
    ASSERT_TRUE(QFileInfo::exists(lancador));
    // The client stands in as a script that leaves a mark of its version when started.
    EscreveArquivo(cliente + u"/"_s + kNome, "#!/bin/sh\necho v1 > \"$(dirname \"$0\")/iniciado\"\n",
                   Quando("2025-01-10 08:00:00"), 0755);
    EscreveArquivo(versao + u"/"_s + kNome, "#!/bin/sh\necho v2 > \"$(dirname \"$0\")/iniciado\"\n",
                   Quando("2025-01-20 08:00:00"), 0755);
    EscreveArquivo(cliente + u"/"_s + kNome + u".ini"_s, "[Atualização]\r\nPath=" + versao.toUtf8() + "\r\n");
    QProcess p;
    p.start(lancador, {kNome});
    ASSERT_TRUE(p.waitForFinished(-1)) << "o lançador não terminou";
    EXPECT_EQ(p.exitCode(), 0);
    // the new version is started apart from the launcher: wait for what it writes
    for (int i = 0; i < 4800 && !QFileInfo::exists(cliente + u"/iniciado"_s); ++i) QThread::msleep(50);
    EXPECT_EQ(LeArquivo(cliente + u"/iniciado"_s), "v2\n");
    EXPECT_EQ(QDir(cliente).entryList({kNome + u"_*.bak"_s}, QDir::Files).size(), 1);
}

// The copy being replaced is ended; a program of the same name that runs another file (another
// installation, a user's own tool) goes on running.
TEST(CorvaneStart, EncerraSoOsProcessosDoArquivoSubstituido) {
    QTemporaryDir dir;
    const QString cliente = dir.filePath(u"Client"_s), versao = dir.filePath(u"Versao"_s),
                  outra = dir.filePath(u"Outra"_s);
    const QString lancador = CopiaLancador(cliente);
    ASSERT_TRUE(QFileInfo::exists(lancador));
    const QString sleep = QStandardPaths::findExecutable(u"sleep"_s);
    ASSERT_FALSE(sleep.isEmpty());
    // Both running programs are copies of sleep under the client's name, one of them in the
    // client's folder with an old time stamp.
    QDir().mkpath(outra);
    ASSERT_TRUE(QFile::copy(sleep, cliente + u"/"_s + kNome));
    ASSERT_TRUE(QFile::copy(sleep, outra + u"/"_s + kNome));
    EscreveArquivo(versao + u"/"_s + kNome, "#!/bin/sh\necho v2 > \"$(dirname \"$0\")/iniciado\"\n",
                   Quando("2025-01-20 08:00:00"), 0755);
    const timespec antigo[2] = {{Quando("2025-01-10 08:00:00").toSecsSinceEpoch(), 0},
                                {Quando("2025-01-10 08:00:00").toSecsSinceEpoch(), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(cliente + u"/"_s + kNome).constData(), antigo, 0);
    EscreveArquivo(cliente + u"/"_s + kNome + u".ini"_s, "[Atualização]\r\nPath=" + versao.toUtf8() + "\r\n");

    QProcess substituido, vizinho;
    substituido.start(cliente + u"/"_s + kNome, {u"60"_s});
    vizinho.start(outra + u"/"_s + kNome, {u"60"_s});
    ASSERT_TRUE(substituido.waitForStarted(-1));
    ASSERT_TRUE(vizinho.waitForStarted(-1));

    QProcess p;
    p.start(lancador, {kNome});
    ASSERT_TRUE(p.waitForFinished(-1)) << "o lançador não terminou";
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(substituido.waitForFinished(-1)) << "a cópia substituída não terminou";
    EXPECT_EQ(substituido.exitStatus(), QProcess::CrashExit); // ended by the launcher's signal
    EXPECT_EQ(vizinho.state(), QProcess::Running);
    // the new version is started apart from the launcher: wait for what it writes
    for (int i = 0; i < 4800 && !QFileInfo::exists(cliente + u"/iniciado"_s); ++i) QThread::msleep(50);
    EXPECT_EQ(LeArquivo(cliente + u"/iniciado"_s), "v2\n");
    vizinho.kill();
    vizinho.waitForFinished(-1);
}
} // namespace
