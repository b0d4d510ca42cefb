#pragma once
// What the link tests share: a throw-away certificate, a small root module with one child whose
// provider echoes, and a host started in-process on a free 127.0.0.1 port.
#include "RedeTeste.h"
#include "platform/remote/RemoteDataModule.h"
#include "platform/remote/RemoteServer.h"
#include "platform/remote/SocketServerHost.h"
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace remotetest {

inline const QString kProgId = u"TesteServer.rDmTeste"_s;
inline const QString kClassId = u"{11111111-2222-3333-4444-555555555555}"_s;
inline const QString kLibrary = u"libTesteServer.so"_s;

using redeteste::Certificate;
using redeteste::TCertificate;

TComServer& TestComServer();
int TestDllGetClassObject(const char* classId, IClassFactory** factory);

// A host on 127.0.0.1 with the test library registered in a temporary registry file.
class THostFixture {
public:
    // `adjust` changes the host's options before it starts (limits the tests make small).
    explicit THostFixture(bool plain = false, uint32_t maxFrame = kDefaultMaxFrame,
                          const std::function<void(THostOptions&)>& adjust = {});
    ~THostFixture();
    TSocketServerHost& Host() { return *host_; }
    std::unique_ptr<TCvSocketConnection> NewConnection() const;
    QStringList LogLines() const;
    QString RegistryFile() const { return dir_.filePath(u"registry.ini"_s); }

private:
    QTemporaryDir dir_;
    bool plain_;
    std::unique_ptr<TSocketServerHost> host_;
    mutable QMutex logMutex_;
    QStringList log_;
};

// ServerLumetra with the test module of the server tests, loaded by a host on 127.0.0.1 from
// its library through the registry, over TLS; a connection logged in as "ana" and a shared
// connection to the module "DmCadBancos" (written in other capitals).
class TServidorLumetra {
public:
    TServidorLumetra();
    ~TServidorLumetra();
    TCvSocketConnection& Conexao() { return conexao_; }
    TCvSharedConnection& Modulo() { return modulo_; }
    uint16_t Porta() const { return host_->Port(); }
    // First column of the first row of a query on the server's database.
    int Conta(const char* sql);
    // Stops the host, every connection with it, as when the server program is stopped.
    void ParaHost();
    // Starts the host again on the same port and database (the server program restarted).
    void ReiniciaHost();
    // Whether the server tries an apply that met another station's lock again at once instead of
    // after its own pauses (for tests of what the client is told, not of how long it waits).
    void TentaDeNovoSemPausa(bool semPausa);

private:
    THostOptions opcoes_;
    QTemporaryDir lock_;
    QTemporaryDir dir_;
    void* lib_ = nullptr;
    int (*conta_)(const char*, const char*) = nullptr;
    std::unique_ptr<TSocketServerHost> host_;
    TCvSocketConnection conexao_;
    TCvSharedConnection modulo_;
};

} // namespace remotetest
