#pragma once
// The client's side of the application server: a socket connection to the host (one root module
// on the server) and shared connections over it, each bound to one child module by name. Datasets
// call providers through any of them; calls block until the server answers.
#include "platform/remote/Protocol.h"
#include "platform/remote/Transport.h"
#include "platform/remote/Wire.h"
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class TCvSocketConnection;

// A connection that datasets reach providers through (the platform's custom remote server).
class TCvRemoteServer {
public:
    virtual ~TCvRemoteServer() = default;
    QString Name;

    // The records of a provider as a data packet. A non-empty `params` replaces the provider
    // query's parameters; output parameters come back in it. count -1 means every record.
    QByteArray AS_GetRecords(const QString& provider, TRemoteParams& params, const QString& commandText = {},
                             int count = -1, bool metadataOnly = false);
    TRemoteParams AS_GetParams(const QString& provider);
    // Applies a delta packet; returns the number of rows that failed, with their reasons.
    int AS_ApplyUpdates(const QString& provider, const QByteArray& delta, int maxErrors,
                        QList<TApplyError>& errors);
    QVariant AS_DataRequest(const QString& provider, const QVariant& input);
    TRemoteParams AS_Execute(const QString& provider, const TRemoteParams& params,
                             const QString& commandText = {});
    QStringList AS_GetProviderNames();

    virtual bool Connected() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;

protected:
    // The socket that carries the calls (opened on demand) and the id of the module they go to.
    virtual TCvSocketConnection& Link(uint32_t& moduleId) = 0;
};

class TCvSocketConnection : public TCvRemoteServer {
public:
    TCvSocketConnection() = default;
    ~TCvSocketConnection() override;

    QString Host;    // a name, tried when not empty
    QString Address; // an IP address, used when Host is empty
    int Port = 211;
    QString ServerName; // the root module's ProgID
    QString ServerGUID; // its class id
    TTlsOptions Tls;
    int ConnectTimeoutMs = 5000;

    bool Connected() const override;
    // Connects to Host (or Address) and creates the root module; throws on any failure.
    void Open() override;
    void Close() override;
    // Before a request: a link the server already ended while it lay idle (the server was
    // restarted) is dropped, so the request goes out once on a new link. A link that breaks
    // after a request went out is never retried: the server may have done the work.
    void DropIfClosedByServer();
    // Counts opens, so shared connections know their child modules died with an old link.
    quint64 Generation() const { return generation_; }

    // Logs the connection in; returns the user's key. The credentials are kept in memory only,
    // to log in again when a broken link is reopened.
    int Login(const QString& user, const QString& password);

    // One request and its reply (for shared connections and tests). Throws ERemoteError with the
    // server's message, ERemoteLinkError when the link broke (the connection is then closed).
    QByteArray Call(TMsg type, const QByteArray& payload);

protected:
    TCvSocketConnection& Link(uint32_t& moduleId) override;

private:
    QByteArray CallLocked(TMsg type, const QByteArray& payload);
    mutable QMutex mutex_;
    std::unique_ptr<TStream> stream_;
    quint64 generation_ = 0;
    QString user_;
    QString password_;
    bool loggedIn_ = false;
};

class TCvSharedConnection : public TCvRemoteServer {
public:
    TCvSharedConnection() = default;
    ~TCvSharedConnection() override;

    TCvSocketConnection* ParentConnection = nullptr;
    QString ChildName; // a property of the server's root module ("DMLib", "DmCadBancos"...)

    bool Connected() const override;
    // Opens the parent when it is closed and creates the child module on the server.
    void Open() override;
    void Close() override;

protected:
    TCvSocketConnection& Link(uint32_t& moduleId) override;

private:
    TCvSocketConnection* boundParent_ = nullptr;
    uint32_t childId_ = 0;
    quint64 generation_ = 0;
};
