#include "ServerTestSupport.h"
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "platform/remote/RegistryFile.h"
#include "server/CLibDataSetProvider.h"
#include "server/ModulosLumetra.h"
#include <QDir>
#include <QFile>
#include <QProcess>

namespace servertest {

namespace {
void EnsureLock() {
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        static QTemporaryDir lockDir;
        qputenv("FIREBIRD_LOCK", lockDir.path().toUtf8());
    } else {
        QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
    }
}

int GetClassObjectLumetra(const char* classId, IClassFactory** f) {
    return ServidorLumetra().GetClassObject(classId, f);
}
} // namespace

TServidorTeste::TServidorTeste(bool comIni) {
    EnsureLock();
    banco_ = dir_.filePath(QStringLiteral("teste.fdb"));
    CriaBancoTeste(banco_);
    if (comIni) EscreveIniTeste(dir_.path(), banco_);
    qputenv("LUMETRA_PASTA_CONFIGURACAO", dir_.path().toUtf8());
    RegistraModuloTeste();

    const QString reg = dir_.filePath(QStringLiteral("registry.ini"));
    ServidorLumetra().Register(reg, QStringLiteral("libServerLumetra.so"));
    THostOptions h;
    h.Address = QStringLiteral("127.0.0.1");
    h.Port = 0;
    h.RegistryFile = reg;
    h.Tls.PlainTcp = true;
    h.LoginDelayBaseMs = 20;
    h.LoginDelayMaxMs = 100;
    host_ = std::make_unique<TSocketServerHost>(h);
    host_->Log = [](const QString&) {};
    host_->AddInProcessServer(QStringLiteral("libServerLumetra.so"), &GetClassObjectLumetra);
    host_->Start();
}

TServidorTeste::~TServidorTeste() {
    host_->Stop();
    try {
        DropDatabase(banco_);
    } catch (...) {
    }
}

std::unique_ptr<TCvSocketConnection> TServidorTeste::Conexao(bool) const {
    auto c = std::make_unique<TCvSocketConnection>();
    c->Address = QStringLiteral("127.0.0.1");
    c->Port = host_->Port();
    c->ServerName = QStringLiteral("ServerLumetra.rDmLumetra");
    c->ServerGUID = QStringLiteral("{C5740ED1-3AE7-4A59-988F-1063684911E3}");
    c->Tls.PlainTcp = true;
    return c;
}

std::unique_ptr<TCvSocketConnection> TServidorTeste::ConexaoLogada() const {
    auto c = Conexao();
    c->Login(QStringLiteral("ana"), QStringLiteral("segredo"));
    return c;
}

int TServidorTeste::Conta(const QString& sql) const {
    return ContaTeste(banco_, sql);
}

} // namespace servertest
