#pragma once
// A throw-away database with a few small tables, the server configuration file that names it,
// a module built here for the tests, and the host serving ServerLumetra in-process.
#include "modulo/ModuloTeste.h"
#include "platform/firebird/Fwd.h"
#include "platform/remote/RemoteServer.h"
#include "platform/remote/SocketServerHost.h"
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace servertest {

// Pages of the cache the next test databases keep in their headers; 0 (the tests') leaves the
// engine's default. A benchmark that measures the server as installed sets the server's own.
inline int PaginasCacheBancos = 0;
// Forced writes of the next test databases: off for the tests; a benchmark of the database as
// installed turns them on.
inline bool EscritaForcadaBancos = false;

class TServidorTeste {
public:
    // comIni false leaves the configuration file out.
    explicit TServidorTeste(bool comIni = true);
    ~TServidorTeste();
    std::unique_ptr<TCvSocketConnection> Conexao(bool tls = false) const;
    // A connection that has logged in.
    std::unique_ptr<TCvSocketConnection> ConexaoLogada() const;
    const QString& CaminhoBanco() const { return banco_; }
    // The test's own attachment to the database, beside the server's, for writing rows and checking
    // what the server wrote. It stays open from the start to the end of the server: while one
    // attachment is open the engine keeps the database open, and opening it again for every check
    // (its lock files, its page cache read again, its metadata loaded again) cost more than the checks.
    TCvDataBase& Anexo() const;
    // First column of the first row of `sql`, read through Anexo().
    int Conta(const QString& sql) const;
    // Adds "key=value" lines to section Server of the configuration file; connections made
    // afterwards read them.
    void AcrescentaIni(const QByteArray& linhas) const;
    // Serves one more library in-process (registered under its classes) beside ServerLumetra.
    void AcrescentaServidor(const TComServer& servidor, const QString& biblioteca, TDllGetClassObject entrada);
    int Porta() const;
    // Connections the host serves now (their threads still running).
    int Conexoes() const;
    // The lines the host wrote to its log so far.
    QStringList RegistroHost() const;
    // Stops the host, as the server's machine stopping it would, and starts a new one on the same
    // database (on another port): the library is told the host stopped, as a new process would
    // start with nothing of the last one. A library added with AcrescentaServidor is not served again.
    void Reinicia();

private:
    void IniciaHost();
    QTemporaryDir dir_;
    QString banco_;
    std::unique_ptr<TCvDataBase> anexo_;
    std::unique_ptr<TSocketServerHost> host_;
    std::shared_ptr<QStringList> registro_ = std::make_shared<QStringList>();
    std::shared_ptr<QMutex> registroMutex_ = std::make_shared<QMutex>();
};

} // namespace servertest
