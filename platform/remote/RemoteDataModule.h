#pragma once
// Remote data modules and their class factories: what a server library publishes to the
// socket-server host. The host sees modules only through IRemoteModule / IRootModule and finds
// factories through the library's exported DllGetClassObject; nothing that crosses the library
// boundary throws.
#include "platform/remote/Protocol.h"
#include "platform/remote/Wire.h"
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Who is on the other end of a connection, once the login succeeded.
struct TSession {
    bool Autenticado = false;
    int PkUsuario = 0;
    QString NomeUsuario;
    QString Endereco; // the client's network address
    // Set by the host, from another thread, as soon as the client has closed its end while a call
    // of this connection runs: what that call waits for (a password check's turn in the
    // throttle) is given up instead of holding the connection's thread, socket and session.
    std::shared_ptr<const std::atomic<bool>> ClientGone;
    // Companies and company groups on which the user holds the company right, as the server
    // read them for the user EmpresasDoUsuario (-1: not read yet; another user: stale).
    QList<int> Empresas;
    QList<int> GruposEmpresas;
    int EmpresasDoUsuario = -1;
};

struct TLoginResult {
    TLoginResult() = default;
    TLoginResult(bool ok, int pkUsuario, QString message = {})
        : Ok(ok), PkUsuario(pkUsuario), Message(std::move(message)) {}
    bool Ok = false;
    int PkUsuario = 0;
    QString Message; // why it failed, for the user
    // The password could not be checked (the database would not open): no guess to count against
    // the user or the address. Detail is the cause for the host's log, never sent to the client.
    bool NotChecked = false;
    QString Detail;
};

class IRootModule;
class TRemoteDataModule;

class IRemoteModule {
public:
    virtual ~IRemoteModule() = default;
    // Runs one provider call (GetRecords, ApplyUpdates, ...). Never throws: failures come back as
    // a ReplyError payload.
    virtual void Dispatch(TMsg type, const QByteArray& request, TMsg& replyType,
                          QByteArray& reply) noexcept = 0;
    // The same, with the reply as parts that go out one after the other, so that a large data
    // packet is not copied to join it to the rest of the reply.
    virtual void DispatchInParts(TMsg type, const QByteArray& request, TMsg& replyType,
                                 QByteArrayList& reply) noexcept {
        QByteArray whole;
        Dispatch(type, request, replyType, whole);
        reply = QByteArrayList{std::move(whole)};
    }
    virtual IRootModule* AsRoot() noexcept { return nullptr; }
    // Whether a call of `type` to `provider` could be served at all (the provider exists and, for
    // an apply, takes changes): the host asks it on a large frame's first bytes, before it keeps
    // the rest.
    virtual bool AceitaChamada(TMsg type, const QString& provider) const noexcept {
        (void)type;
        (void)provider;
        return true;
    }
};

// The extra face of a root module: the one a connection creates by ProgID.
class IRootModule {
public:
    virtual ~IRootModule() = default;
    // A new child module for the property `name` (any capitals); null with `error` set when the
    // name is no child of this root or the child cannot be created.
    virtual std::unique_ptr<IRemoteModule> CreateChild(const QString& name, QString& error) noexcept = 0;
    // Checks the user's password; on success the root and every child it creates afterwards
    // keep the user in their session.
    virtual TLoginResult Login(const QString& user, const QString& password,
                               const QString& address) noexcept = 0;
    // The flag the host sets when the client of this connection goes while a call runs; a root
    // hands it to the session it shares with its children.
    virtual void WatchClient(std::shared_ptr<const std::atomic<bool>> gone) noexcept { (void)gone; }
};

class IClassFactory {
public:
    virtual ~IClassFactory() = default;
    virtual std::unique_ptr<IRemoteModule> CreateInstance(QString& error) noexcept = 0;
};

// Exported by a server library, C linkage: 0 and *factory set when the class id is served.
using TDllGetClassObject = int (*)(const char* classId, IClassFactory** factory);

// A provider as its module publishes it. Subclasses serve the calls over a dataset.
class TProviderBase {
public:
    explicit TProviderBase(QString name) : name_(std::move(name)) {}
    virtual ~TProviderBase() = default;
    const QString& Name() const { return name_; }

    virtual QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                                  bool metadataOnly, TRemoteParams& outParams) = 0;
    virtual TRemoteParams GetParams() = 0;
    // `delta` may lie inside the request that carried it: it is valid during the call only.
    virtual int ApplyUpdates(const QByteArray& delta, int maxErrors, QList<TApplyError>& errors) = 0;
    virtual QVariant DataRequest(const QVariant& input) = 0;
    virtual TRemoteParams Execute(const TRemoteParams& params, const QString& commandText) = 0;
    // Whether the provider takes deltas at all (one that only reads refuses every apply).
    virtual bool AceitaAlteracoes() const { return true; }

    // Names of parameters that carry the user's key (iPkUsuario and the like): their values are
    // taken from the connection's session, never from the client.
    QStringList ParametrosUsuario;

    // The module that publishes the provider (null until a module adds it): its session is the
    // connection's.
    TRemoteDataModule* Module() const { return module_; }

private:
    friend class TRemoteDataModule;
    QString name_;
    TRemoteDataModule* module_ = nullptr;
};

// Base of every remote data module: a list of providers found by name (any capitals) and the
// session of the connection that created it.
class TRemoteDataModule : public IRemoteModule {
public:
    TRemoteDataModule();
    ~TRemoteDataModule() override;
    TRemoteDataModule(const TRemoteDataModule&) = delete;
    TRemoteDataModule& operator=(const TRemoteDataModule&) = delete;

    QString Name; // the component name of the module ("rDMCadBancos")

    // The module owns its providers.
    TProviderBase& AddProvider(std::unique_ptr<TProviderBase> provider);
    TProviderBase* FindProvider(const QString& name) const;
    QStringList ProviderNames() const;

    const std::shared_ptr<TSession>& Session() const { return session_; }
    void SetSession(std::shared_ptr<TSession> s) { session_ = std::move(s); }

    void Dispatch(TMsg type, const QByteArray& request, TMsg& replyType, QByteArray& reply) noexcept override;
    void DispatchInParts(TMsg type, const QByteArray& request, TMsg& replyType,
                         QByteArrayList& reply) noexcept override;
    bool AceitaChamada(TMsg type, const QString& provider) const noexcept override;

    // Modules alive in this library (DllCanUnloadNow).
    static int LiveInstances();

private:
    void Serve(TMsg type, const QByteArray& request, TWireReader& in, TWireWriter& out);
    void TakeUserFromSession(const TProviderBase& p, TRemoteParams& params) const;
    std::vector<std::unique_ptr<TProviderBase>> providers_;
    std::shared_ptr<TSession> session_ = std::make_shared<TSession>();
};

// One factory per module class: every request makes a new module (multi-instance).
class TComponentFactory : public IClassFactory {
public:
    using Creator = std::function<std::unique_ptr<IRemoteModule>()>;
    TComponentFactory(QString coClassName, QString classId, Creator creator)
        : coClass_(std::move(coClassName)), classId_(std::move(classId)), creator_(std::move(creator)) {}
    const QString& CoClassName() const { return coClass_; }
    const QString& ClassId() const { return classId_; }
    std::unique_ptr<IRemoteModule> CreateInstance(QString& error) noexcept override;
    // The same, for code of the same library: exceptions pass through.
    std::unique_ptr<IRemoteModule> Create() const { return creator_(); }

private:
    QString coClass_;
    QString classId_;
    Creator creator_;
};

// The library's COM-server object: its name (the ProgID prefix), type library id and factories.
class TComServer {
public:
    TComServer(QString libraryName, QString typeLibId)
        : name_(std::move(libraryName)), typeLib_(std::move(typeLibId)) {}
    const QString& LibraryName() const { return name_; }
    TComponentFactory& Add(QString coClassName, QString classId, TComponentFactory::Creator creator);
    const std::vector<std::unique_ptr<TComponentFactory>>& Factories() const { return factories_; }
    TComponentFactory* FindByClassId(QStringView classId) const;
    QString ProgId(const TComponentFactory& f) const { return name_ + QLatin1Char('.') + f.CoClassName(); }

    // The four exports' bodies. Registration writes into the registry file at `registryFile`,
    // naming `libraryPath` as the library that serves each class.
    int GetClassObject(const char* classId, IClassFactory** factory) const noexcept;
    int CanUnloadNow() const noexcept;
    void Register(const QString& registryFile, const QString& libraryPath) const;
    void Unregister(const QString& registryFile) const;

private:
    QString name_;
    QString typeLib_;
    std::vector<std::unique_ptr<TComponentFactory>> factories_;
};
