// The library told that its host stopped: whatever of the database is still open in the process
// then (every connection has ended by that time) is written to the host's log.
#include "modulo/ModuloTeste.h"
#include "platform/firebird/Database.h"
#include "server/LibExportacoesServidor.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList g_mensagens;

void Guarda(QtMsgType, const QMessageLogContext&, const QString& texto) {
    g_mensagens << texto;
}

QStringList MensagensDaParada() {
    g_mensagens.clear();
    const QtMessageHandler antes = qInstallMessageHandler(&Guarda);
    ServidorParando(1);
    ServidorParando(0);
    qInstallMessageHandler(antes);
    return g_mensagens.filter(u"ao parar"_s);
}

TEST(LibExportacoesServidor, ParadaRegistraOQueFicouAbertoDoBanco) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"teste.fdb"_s);
    servertest::CriaBancoTeste(caminho);
    TCvDataBase esquecido;
    esquecido.SetDatabaseName(caminho);
    esquecido.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
    esquecido.Open();
    EXPECT_EQ(MensagensDaParada(), QStringList{u"ao parar, ficaram abertos no processo: 1 conexão com o banco"_s});
    esquecido.Close();
    EXPECT_TRUE(MensagensDaParada().isEmpty());
}

} // namespace
