/*
 * Supplies two kinds of test server. THostFixture registers a small in-memory module in a
 * temporary registry file and starts a host that obtains it through TestDllGetClassObject, so a
 * request passes from connection to host to TTestRoot, then to a TTestChild and its echo provider.
 * TServidorLumetra instead loads a real server library with dlopen, has it prepare a database,
 * starts a host over it and logs a connection in. In both, the registry and the library must be
 * ready before the host starts, and clients read the port from the host afterwards.
 */
#include "RemoteTestSupport.h"
#include <QDir>
#include <QSemaphore>
#include <dlfcn.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace remotetest {

namespace {
// Lets two clients meet inside the server: the first waits for the second.
QSemaphore g_meeting;

// The text a test sends picks the outcome: keywords select errors, waits or exceptions, and other
// input comes back as a plain result.
class TEchoProvider : public TProviderBase {
public:
    using TProviderBase::TProviderBase;
    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int, bool,
                          TRemoteParams& out) override {
        out = params;
        return commandText.toUtf8();
    }
    TRemoteParams GetParams() override { return {{u"iPkUsuario"_s, 3, 0, 1}}; }
    // Reads the delta as plain text, not as a packet. "falha" gives one error, "falhas" gives 5000
    // with keys 1 to 5000, and other text adds none.
    int ApplyUpdates(const QByteArray& delta, int, QList<TApplyError>& errors) override {
        if (delta == "falha") errors.append({7, 1, u"violação"_s, -803, {335544665}});
        // many rows refused at once, as a hostile delta of keys that do not exist gets them
        if (delta == "falhas")
            for (int i = 0; i < 5000; ++i) errors.append({i + 1, 1, u"o registro não existe"_s, 0, {}});
        return int(errors.size());
    }
    QVariant DataRequest(const QVariant& input) override {
        if (input.toString() == QLatin1String("espera")) {
            // Waits for the other client's "chega"; served in parallel only if threads are apart.
            return g_meeting.tryAcquire(1, 3000) ? u"encontrou"_s : u"sozinho"_s;
        }
        // The semaphore keeps the permit until it is taken, so "chega" may also arrive before
        // "espera".
        if (input.toString() == QLatin1String("chega")) {
            g_meeting.release();
            return u"ok"_s;
        }
        if (input.toString() == QLatin1String("erro"))
            throw ERemoteError(u"falhou"_s, -901, {335544345});
        // The type name goes back beside the value, so a test can see what type reached the
        // server: the integer 5 returns as [5, "int"].
        return QVariantList{input, QString::fromLatin1(input.typeName())};
    }
    TRemoteParams Execute(const TRemoteParams& params, const QString&) override { return params; }
};

class TTestChild : public TRemoteDataModule {
public:
    TTestChild() {
        Name = u"rDmTesteFilho"_s;
        auto& p = AddProvider(std::make_unique<TEchoProvider>(u"dspEco"_s));
        p.ParametrosUsuario = {u"iPkUsuario"_s};
    }
};

class TTestRoot : public TRemoteDataModule, public IRootModule {
public:
    IRootModule* AsRoot() noexcept override { return this; }
    // Being noexcept, it reports an unknown name by a null result with the text in `error`.
    std::unique_ptr<IRemoteModule> CreateChild(const QString& name, QString& error) noexcept override {
        if (name.compare(QLatin1String("DmTeste"), Qt::CaseInsensitive) != 0) {
            error = u"Módulo %1 não existe."_s.arg(name);
            return nullptr;
        }
        auto child = std::make_unique<TTestChild>();
        // The child works on the session that Login fills, so it must be set before the child is
        // handed out.
        child->SetSession(Session());
        return child;
    }
    // User names match in any capitals, the password only exactly. The session is written on
    // success alone, and NomeUsuario keeps the capitals as typed.
    TLoginResult Login(const QString& user, const QString& password,
                       const QString& address) noexcept override {
        // "lenta": a user whose password takes as long to check as a slow hash.
        const bool lenta = user.compare(QLatin1String("lenta"), Qt::CaseInsensitive) == 0;
        // The wait comes before the password is compared, so a wrong password for this user takes
        // 400 ms too.
        if (lenta) std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // "sembanco": a check that could not be made, as when the database would not open.
        if (user.compare(QLatin1String("sembanco"), Qt::CaseInsensitive) == 0) {
            TLoginResult r(false, 0, u"O banco de dados não pôde ser aberto: veja o registro do servidor."_s);
            // Separates "could not check" from "wrong password", though both return false with
            // user key 0.
            r.NotChecked = true;
            r.Detail = u"arquivo /dados/BANCO.FDB ocupado"_s;
            return r;
        }
        if ((lenta || user.compare(QLatin1String("ana"), Qt::CaseInsensitive) == 0) &&
            password == QLatin1String("segredo")) {
            Session()->Autenticado = true;
            Session()->PkUsuario = 42;
            Session()->NomeUsuario = user;
            Session()->Endereco = address;
            return {true, 42, {}};
        }
        return {false, 0, u"Senha inválida."_s};
    }
};
} // namespace

TComServer& TestComServer() {
    static TComServer server = [] {
        TComServer s(u"TesteServer"_s, u"{99999999-0000-0000-0000-000000000001}"_s);
        // Server name and module name joined by a dot must equal kProgId, and the class id is the
        // one NewConnection asks for.
        s.Add(u"rDmTeste"_s, kClassId, [] { return std::make_unique<TTestRoot>(); });
        s.Add(u"rDmTesteFilho"_s, u"{11111111-2222-3333-4444-666666666666}"_s,
              [] { return std::make_unique<TTestChild>(); });
        return s;
    }();
    return server;
}

int TestDllGetClassObject(const char* classId, IClassFactory** factory) {
    return TestComServer().GetClassObject(classId, factory);
}

THostFixture::THostFixture(bool plain, uint32_t maxFrame, const std::function<void(THostOptions&)>& adjust)
    : plain_(plain) {
    const QString reg = dir_.filePath(u"registry.ini"_s);
    TestComServer().Register(reg, kLibrary);
    THostOptions o;
    o.Address = u"127.0.0.1"_s;
    // Port 0 lets the system choose a free port; NewConnection reads the chosen one from the host.
    o.Port = 0;
    o.RegistryFile = reg;
    o.MaxFrame = maxFrame;
    o.LoginDelayBaseMs = 20;
    o.LoginDelayMaxMs = 100;
    o.Tls.PlainTcp = plain;
    // Runs after the defaults, so it can override them, but before the certificate files, which
    // are set over its values when TLS is on.
    if (adjust) adjust(o);
    if (!plain) {
        o.Tls.CertificateFile = Certificate().Cert;
        o.Tls.KeyFile = Certificate().Key;
    }
    host_ = std::make_unique<TSocketServerHost>(o);
    host_->Log = [this](const QString& line) {
        QMutexLocker lock(&logMutex_);
        log_.append(line);
    };
    // The name must be the one given to Register above, since it links the registry entry to this
    // function.
    host_->AddInProcessServer(kLibrary, &TestDllGetClassObject);
    host_->Start();
}

THostFixture::~THostFixture() {
    // log_ and logMutex_ are declared after host_ and so are destroyed before it. Stopping here
    // ends the host while its Log callback can still use them.
    host_->Stop();
}

QStringList THostFixture::LogLines() const {
    QMutexLocker lock(&logMutex_);
    return log_;
}

// Returns a configured connection that is neither opened nor logged in; over TLS it trusts the
// host's own certificate.
std::unique_ptr<TCvSocketConnection> THostFixture::NewConnection() const {
    auto c = std::make_unique<TCvSocketConnection>();
    c->Address = u"127.0.0.1"_s;
    c->Port = host_->Port();
    c->ServerName = kProgId;
    c->ServerGUID = kClassId;
    c->Tls.PlainTcp = plain_;
    if (!plain_) c->Tls.TrustedCertificateFile = Certificate().Cert;
    return c;
}

TServidorLumetra::TServidorLumetra() {
    // Set before the library is loaded. The variable outlives this object but its temporary
    // directory does not, so a later instance takes the else branch and creates the directory
    // again.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", lock_.path().toUtf8());
    else
        QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
    lib_ = dlopen(LUMETRA_BINARY_DIR "/tests/server/libServerLumetraTeste.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib_) throw Exception(QString::fromLocal8Bit(dlerror()));
    auto inicia = reinterpret_cast<int (*)(const char*)>(dlsym(lib_, "TesteIniciaServidor"));
    conta_ = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(lib_, "TesteConta"));
    // The library prepares its files in dir_, where the host then looks for registry.ini, so this
    // must succeed before the host is built.
    if (!inicia || inicia(dir_.path().toLocal8Bit().constData()) != 0)
        throw Exception(u"servidor de teste"_s);
    THostOptions o;
    o.Address = u"127.0.0.1"_s;
    o.Port = 0;
    o.RegistryFile = dir_.filePath(u"registry.ini"_s);
    o.Tls.CertificateFile = Certificate().Cert;
    o.Tls.KeyFile = Certificate().Key;
    host_ = std::make_unique<TSocketServerHost>(o);
    host_->Log = [](const QString&) {};
    host_->Start();
    opcoes_ = o;
    // Replaces the 0 with the port obtained, so ReiniciaHost comes back where conexao_ already
    // points.
    opcoes_.Port = host_->Port();
    conexao_.Address = u"127.0.0.1"_s;
    conexao_.Port = host_->Port();
    conexao_.ServerName = u"serverlumetra.RDMLUMETRA"_s;
    conexao_.ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
    conexao_.Tls.TrustedCertificateFile = Certificate().Cert;
    conexao_.Login(u"ana"_s, u"segredo"_s);
    modulo_.ParentConnection = &conexao_;
    modulo_.ChildName = u"dmCADBANCOS"_s;
}
TServidorLumetra::~TServidorLumetra() {
    // Goes from the inside out: module, connection, host, and only then the database file they
    // were using.
    modulo_.Close();
    conexao_.Close();
    host_->Stop();
    if (auto remove = reinterpret_cast<void (*)(const char*)>(dlsym(lib_, "TesteRemoveBanco")))
        remove(dir_.filePath(u"teste.fdb"_s).toLocal8Bit().constData());
    // The library stays loaded: the host's handle and ours share it for the whole program.
}

void TServidorLumetra::TentaDeNovoSemPausa(bool semPausa) {
    if (auto define = reinterpret_cast<void (*)(int)>(dlsym(lib_, "TesteTentaDeNovoSemPausa")))
        define(semPausa ? 1 : 0);
    else
        throw Exception(u"servidor de teste sem TesteTentaDeNovoSemPausa"_s);
}

void TServidorLumetra::ParaHost() {
    // host_ is kept, so the destructor or ReiniciaHost will call Stop on it a second time.
    host_->Stop();
}

void TServidorLumetra::ReiniciaHost() {
    // The old host must give up the fixed port before the new one starts. Connections are not
    // reopened here; that is left to the caller.
    host_->Stop();
    host_ = std::make_unique<TSocketServerHost>(opcoes_);
    host_->Log = [](const QString&) {};
    host_->Start();
}

int TServidorLumetra::Conta(const char* sql) {
    // The temporary holding the path lives until the call returns, so the pointer stays valid
    // throughout it.
    return conta_(dir_.filePath(u"teste.fdb"_s).toLocal8Bit().constData(), sql);
}

} // namespace remotetest
