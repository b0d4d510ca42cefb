/*
 * Serves provider calls on the server side and publishes the factories that create the modules. A
 * call enters through Dispatch or DispatchInParts, Serve decodes it, runs the named provider and
 * encodes the result, and exceptions become an error reply before they reach the host. The session
 * held by the module supplies the user's key to calls that carry parameters. A counter shared by
 * the modules tells the host whether the library is still in use.
 */
#include "platform/remote/RemoteDataModule.h"
#include "platform/remote/RegistryFile.h"
#include <QDebug>

using namespace Qt::StringLiterals;

namespace {
// Constructors and destructors change the count without a lock; being atomic, it stays right when
// connections on different threads create and drop modules.
std::atomic<int> g_liveModules{0};

void Fail(TWireWriter& out, TMsg& replyType, const QString& message, int sqlCode = 0,
          const QList<qint64>& gds = {}) {
    // Serve may have failed after writing part of a result; starting from an empty writer keeps
    // those bytes out of the error reply.
    out = TWireWriter();
    WriteError(out, message, sqlCode, gds);
    replyType = TMsg::ReplyError;
}
} // namespace

TRemoteDataModule::TRemoteDataModule() {
    ++g_liveModules;
}
TRemoteDataModule::~TRemoteDataModule() {
    --g_liveModules;
}
int TRemoteDataModule::LiveInstances() {
    return g_liveModules.load();
}

// The returned reference stays good when more providers are added: the vector moves its
// unique_ptrs, not the providers they own.
TProviderBase& TRemoteDataModule::AddProvider(std::unique_ptr<TProviderBase> provider) {
    provider->module_ = this;
    providers_.push_back(std::move(provider));
    return *providers_.back();
}

TProviderBase* TRemoteDataModule::FindProvider(const QString& name) const {
    for (const auto& p : providers_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

// A provider that only reads gets false for ApplyUpdates and true for GetRecords. GetProviderNames
// carries no provider name, so it passes before the lookup. A type that Serve does not know also
// passes when the provider exists, and is refused there.
bool TRemoteDataModule::AceitaChamada(TMsg type, const QString& provider) const noexcept {
    if (type == TMsg::GetProviderNames) return true;
    const TProviderBase* p = FindProvider(provider);
    return p && (type != TMsg::ApplyUpdates || p->AceitaAlteracoes());
}

QStringList TRemoteDataModule::ProviderNames() const {
    QStringList names;
    for (const auto& p : providers_)
        names.append(p->Name());
    return names;
}

// Overwrites whatever the client sent: if iPkUsuario is listed and arrives as 7 while the
// session's user is 42, the provider sees 42. Only parameters present in the request are changed;
// a listed name that the client left out is not added.
void TRemoteDataModule::TakeUserFromSession(const TProviderBase& p, TRemoteParams& params) const {
    if (p.ParametrosUsuario.isEmpty()) return;
    for (auto& param : params)
        if (p.ParametrosUsuario.contains(param.Name, Qt::CaseInsensitive)) param.Value = session_->PkUsuario;
}

// Fields must be read in the order in which the client's AS_ methods write them. Each case decodes
// its whole request and calls ExpectEnd before the provider runs, so a malformed request changes
// no data.
void TRemoteDataModule::Serve(TMsg type, const QByteArray& request, TWireReader& in, TWireWriter& out) {
    if (type == TMsg::GetProviderNames) {
        in.U32();
        in.ExpectEnd();
        out.StrList(ProviderNames());
        return;
    }
    in.U32(); // child id: the host already chose this module by it
    const QString name = in.Str();
    TProviderBase* p = FindProvider(name);
    // The missing-provider error waits until a case asks for the provider, after the request has
    // been decoded. A malformed request or an unknown type is therefore reported as such, even
    // when the name is wrong too.
    auto provider = [&]() -> TProviderBase& {
        if (!p) throw ERemoteError(u"Provider not exported: %1"_s.arg(name));
        return *p;
    };
    switch (type) {
    case TMsg::GetRecords: {
        TRemoteParams params = ReadParams(in);
        const QString command = in.Str();
        const int count = in.I32();
        const bool metadata = in.Bool();
        in.ExpectEnd();
        TProviderBase& prov = provider();
        // Has to stand between decoding and the provider call, or the query would run with the
        // user key that the client chose.
        TakeUserFromSession(prov, params);
        TRemoteParams outParams;
        // The packet goes out before the output parameters, which is the order AS_GetRecords
        // relies on when it cuts the packet out of the reply.
        out.LargeBytes(prov.GetRecords(params, command, count, metadata, outParams));
        WriteParams(out, outParams);
        return;
    }
    case TMsg::GetParams:
        in.ExpectEnd();
        WriteParams(out, provider().GetParams());
        return;
    case TMsg::ApplyUpdates: {
        // The delta is most of the request: the provider reads it where it lies in the request,
        // which outlives the call, instead of a copy of it.
        const auto [at, size] = in.BytesRange();
        const int maxErrors = in.I32();
        in.ExpectEnd();
        const QByteArray delta = QByteArray::fromRawData(request.constData() + at, size);
        QList<TApplyError> errors;
        const int count = provider().ApplyUpdates(delta, maxErrors, errors);
        out.I32(count);
        WriteApplyErrors(out, errors);
        return;
    }
    case TMsg::DataRequest: {
        const QVariant input = in.Value();
        in.ExpectEnd();
        out.Value(provider().DataRequest(input));
        return;
    }
    case TMsg::Execute: {
        TRemoteParams params = ReadParams(in);
        const QString command = in.Str();
        in.ExpectEnd();
        TProviderBase& prov = provider();
        TakeUserFromSession(prov, params);
        WriteParams(out, prov.Execute(params, command));
        return;
    }
    default:
        throw EWireError(u"Mensagem inválida recebida (tipo %1)."_s.arg(int(type)));
    }
}

void TRemoteDataModule::Dispatch(TMsg type, const QByteArray& request, TMsg& replyType,
                                 QByteArray& reply) noexcept {
    QByteArrayList parts;
    DispatchInParts(type, request, replyType, parts);
    // A reply in one part is moved without a copy; only several parts are joined.
    reply = parts.size() == 1 ? std::move(parts.first()) : parts.join();
}

// ERemoteError is caught first because it carries the SQL and GDS codes; the other handlers send a
// message with code 0 and no GDS codes.
void TRemoteDataModule::DispatchInParts(TMsg type, const QByteArray& request, TMsg& replyType,
                                        QByteArrayList& reply) noexcept {
    TWireWriter out;
    replyType = TMsg::ReplyOk;
    try {
        TWireReader in(request);
        Serve(type, request, in, out);
    } catch (const ERemoteError& e) {
        Fail(out, replyType, e.Message(), e.SqlCode(), e.GdsCodes());
    } catch (const Exception& e) {
        Fail(out, replyType, e.Message());
    } catch (const std::exception& e) {
        Fail(out, replyType, QString::fromUtf8(e.what()));
    } catch (...) {
        Fail(out, replyType, u"Erro desconhecido no servidor."_s);
    }
    reply = out.TakeParts();
}

// The error text is written only when the creator throws.
std::unique_ptr<IRemoteModule> TComponentFactory::CreateInstance(QString& error) noexcept {
    try {
        return creator_();
    } catch (const Exception& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = u"Erro desconhecido ao criar %1."_s.arg(coClass_);
    }
    return nullptr;
}

TComponentFactory& TComServer::Add(QString coClassName, QString classId, TComponentFactory::Creator creator) {
    factories_.push_back(
        std::make_unique<TComponentFactory>(std::move(coClassName), std::move(classId), std::move(creator)));
    return *factories_.back();
}

TComponentFactory* TComServer::FindByClassId(QStringView classId) const {
    for (const auto& f : factories_)
        if (f->ClassId().compare(classId, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

// Returns 0 when the class is found and -1 otherwise. The output is cleared before the id is
// examined, so a failed call leaves null there. The factory handed out is still owned by this
// object, and the caller must not delete it.
int TComServer::GetClassObject(const char* classId, IClassFactory** factory) const noexcept {
    if (!factory) return -1;
    *factory = nullptr;
    if (!classId) return -1;
    TComponentFactory* f = FindByClassId(QString::fromLatin1(classId));
    if (!f) return -1;
    *factory = f;
    return 0;
}

// Here 0 means yes: with two modules alive the answer is 1, and it turns to 0 when the last one is
// destroyed. Factories do not count.
int TComServer::CanUnloadNow() const noexcept {
    return TRemoteDataModule::LiveInstances() == 0 ? 0 : 1;
}

// Every class is opened to both transports. The list is built first so that the registry file is
// saved once for all of them.
void TComServer::Register(const QString& registryFile, const QString& libraryPath) const {
    std::vector<TRegisteredClass> classes;
    for (const auto& f : factories_) {
        TRegisteredClass c;
        c.ClassId = f->ClassId();
        c.ProgId = ProgId(*f);
        c.Library = libraryPath;
        c.Sockets = true;
        c.Web = true;
        classes.push_back(std::move(c));
    }
    TRegistryFile(registryFile).WriteClasses(classes, typeLib_);
}

// The ProgID is computed again from the library name, so it finds the entries only if the name is
// the one used at registration.
void TComServer::Unregister(const QString& registryFile) const {
    TRegistryFile reg(registryFile);
    for (const auto& f : factories_)
        reg.RemoveClass(f->ClassId(), ProgId(*f));
}
