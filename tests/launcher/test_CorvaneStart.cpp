// The program as a workstation runs it: copied beside the client, started with the client's name.
#include "ArquivosTeste.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
TEST(CorvaneStart, AtualizaDaPastaEIniciaOCliente) {
    QTemporaryDir dir;
    const QString cliente = dir.filePath(u"Client"_s), versao = dir.filePath(u"Versao"_s);
    const QString lancador = cliente + u"/CorvaneStart"_s;
    QDir().mkpath(cliente);
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMETRA_BINARY_DIR "/apps/CorvaneStart/CorvaneStart"), lancador));
    // The client stands in as a script that leaves a mark of its version when started.
    EscreveArquivo(cliente + u"/Lumetra"_s, "#!/bin/sh\necho v1 > \"$(dirname \"$0\")/iniciado\"\n",
                   Quando("2025-01-10 08:00:00"), 0755);
    EscreveArquivo(versao + u"/Lumetra"_s, "#!/bin/sh\necho v2 > \"$(dirname \"$0\")/iniciado\"\n",
                   Quando("2025-01-20 08:00:00"), 0755);
    EscreveArquivo(cliente + u"/Lumetra.ini"_s, "[Atualização]\r\nPath=" + versao.toUtf8() + "\r\n");
    QProcess p;
    p.start(lancador, {u"Lumetra"_s});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    for (int i = 0; i < 100 && !QFileInfo::exists(cliente + u"/iniciado"_s); ++i) QThread::msleep(50);
    EXPECT_EQ(LeArquivo(cliente + u"/iniciado"_s), "v2\n");
    EXPECT_EQ(QDir(cliente).entryList({u"Lumetra_*.bak"_s}, QDir::Files).size(), 1);
}
} // namespace
