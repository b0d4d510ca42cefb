#pragma once
// The socket-server host: listens on TCP, and for each connection creates the root module that
// the client names by ProgID, from the library that the registry file names for it. Each
// connection has a thread of its own on which its modules are created and called, so one client's
// calls run in order without locks and clients never wait for one another.
#include "platform/remote/LoginThrottle.h"
#include "platform/remote/RemoteDataModule.h"
#include "platform/remote/Transport.h"
#include "platform/remote/Wire.h"
#include <QHash>
#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

struct THostOptions {
    QString Address = u"0.0.0.0"_s;
    uint16_t Port = 211; // 0 picks a free port (tests)
    TTlsOptions Tls;
    QString RegistryFile;
    uint32_t MaxFrame = kDefaultMaxFrame;
    int LoginDelayBaseMs = 500;
    int LoginDelayMaxMs = 30000;
    // Connections served at once; more are closed on arrival (each one holds a thread).
    int MaxConnections = 500;
    // A connection that has not logged in within this time (the login form may stay open a
    // while) is ended.
    int LoginTimeoutMs = 600000;
};

class TSocketServerHost {
public:
    explicit TSocketServerHost(THostOptions options);
    ~TSocketServerHost();
    TSocketServerHost(const TSocketServerHost&) = delete;
    TSocketServerHost& operator=(const TSocketServerHost&) = delete;

    // Binds and starts accepting; throws ERemoteLinkError when the port cannot be had or the
    // certificate cannot be loaded.
    void Start();
    // Stops accepting, ends every connection (their modules are freed) and waits for the threads.
    void Stop();
    uint16_t Port() const { return port_; }
    int ConnectionCount() const { return active_.load(); }

    // Classes whose registry entry names `libraryPath` are served by `entry` in this process
    // instead of loading the library (tests, and a host linked with its server).
    void AddInProcessServer(const QString& libraryPath, TDllGetClassObject entry);

    // Where the host reports what it does (default: the Qt log, stderr in the foreground).
    std::function<void(const QString&)> Log;

private:
    struct Connection;
    void AcceptLoop();
    void Serve(const std::shared_ptr<Connection>& c, int fd);
    TDllGetClassObject EntryFor(const QString& library, QString& error);
    void Report(const QString& text) const;

    THostOptions options_;
    std::shared_ptr<TTlsContext> tls_;
    TLoginThrottle throttle_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::thread acceptThread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> active_{0};
    QMutex mutex_; // guards what follows
    std::list<std::shared_ptr<Connection>> connections_;
    QHash<QString, TDllGetClassObject> inProcess_;
    QHash<QString, void*> loaded_; // dlopen handles, kept until the host ends
};
