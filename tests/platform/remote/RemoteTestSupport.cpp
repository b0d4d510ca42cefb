#include "RemoteTestSupport.h"
#include <QDir>
#include <QProcess>
#include <QSemaphore>
#include <dlfcn.h>
#include <thread>

namespace remotetest {

const TCertificate& Certificate() {
    static QTemporaryDir dir;
    static TCertificate cert = [] {
        TCertificate c{dir.filePath(QStringLiteral("cert.pem")), dir.filePath(QStringLiteral("key.pem"))};
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-keyout"), c.Key, QStringLiteral("-out"), c.Cert, QStringLiteral("-days"),
                 QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
        p.waitForFinished(20000);
        return c;
    }();
    return cert;
}

namespace {
// Lets two clients meet inside the server: the first waits for the second.
QSemaphore g_meeting;

class TEchoProvider : public TProviderBase {
public:
    using TProviderBase::TProviderBase;
    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int, bool,
                          TRemoteParams& out) override {
        out = params;
        return commandText.toUtf8();
    }
    TRemoteParams GetParams() override { return {{QStringLiteral("iPkUsuario"), 3, 0, 1}}; }
    int ApplyUpdates(const QByteArray& delta, int, QList<TApplyError>& errors) override {
        if (delta == "falha") errors.append({7, 1, QStringLiteral("violação"), -803, {335544665}});
        return int(errors.size());
    }
    QVariant DataRequest(const QVariant& input) override {
        if (input.toString() == QLatin1String("espera")) {
            // Waits for the other client's "chega"; served in parallel only if threads are apart.
            return g_meeting.tryAcquire(1, 3000) ? QStringLiteral("encontrou") : QStringLiteral("sozinho");
        }
        if (input.toString() == QLatin1String("chega")) {
            g_meeting.release();
            return QStringLiteral("ok");
        }
        if (input.toString() == QLatin1String("erro"))
            throw ERemoteError(QStringLiteral("falhou"), -901, {335544345});
        return QVariantList{input, QString::fromLatin1(input.typeName())};
    }
    TRemoteParams Execute(const TRemoteParams& params, const QString&) override { return params; }
};

class TTestChild : public TRemoteDataModule {
public:
    TTestChild() {
        Name = QStringLiteral("rDmTesteFilho");
        auto& p = AddProvider(std::make_unique<TEchoProvider>(QStringLiteral("dspEco")));
        p.ParametrosUsuario = {QStringLiteral("iPkUsuario")};
    }
};

class TTestRoot : public TRemoteDataModule, public IRootModule {
public:
    IRootModule* AsRoot() noexcept override { return this; }
    std::unique_ptr<IRemoteModule> CreateChild(const QString& name, QString& error) noexcept override {
        if (name.compare(QLatin1String("DmTeste"), Qt::CaseInsensitive) != 0) {
            error = QStringLiteral("Módulo %1 não existe.").arg(name);
            return nullptr;
        }
        auto child = std::make_unique<TTestChild>();
        child->SetSession(Session());
        return child;
    }
    TLoginResult Login(const QString& user, const QString& password,
                       const QString& address) noexcept override {
        if (user.compare(QLatin1String("ana"), Qt::CaseInsensitive) == 0 &&
            password == QLatin1String("segredo")) {
            Session()->Autenticado = true;
            Session()->PkUsuario = 42;
            Session()->NomeUsuario = user;
            Session()->Endereco = address;
            return {true, 42, {}};
        }
        return {false, 0, QStringLiteral("Senha inválida.")};
    }
};
} // namespace

TComServer& TestComServer() {
    static TComServer server = [] {
        TComServer s(QStringLiteral("TesteServer"), QStringLiteral("{99999999-0000-0000-0000-000000000001}"));
        s.Add(QStringLiteral("rDmTeste"), kClassId, [] { return std::make_unique<TTestRoot>(); });
        s.Add(QStringLiteral("rDmTesteFilho"), QStringLiteral("{11111111-2222-3333-4444-666666666666}"),
              [] { return std::make_unique<TTestChild>(); });
        return s;
    }();
    return server;
}

int TestDllGetClassObject(const char* classId, IClassFactory** factory) {
    return TestComServer().GetClassObject(classId, factory);
}

THostFixture::THostFixture(bool plain, uint32_t maxFrame) : plain_(plain) {
    const QString reg = dir_.filePath(QStringLiteral("registry.ini"));
    TestComServer().Register(reg, kLibrary);
    THostOptions o;
    o.Address = QStringLiteral("127.0.0.1");
    o.Port = 0;
    o.RegistryFile = reg;
    o.MaxFrame = maxFrame;
    o.LoginDelayBaseMs = 20;
    o.LoginDelayMaxMs = 100;
    o.Tls.PlainTcp = plain;
    if (!plain) {
        o.Tls.CertificateFile = Certificate().Cert;
        o.Tls.KeyFile = Certificate().Key;
    }
    host_ = std::make_unique<TSocketServerHost>(o);
    host_->Log = [this](const QString& line) {
        QMutexLocker lock(&logMutex_);
        log_.append(line);
    };
    host_->AddInProcessServer(kLibrary, &TestDllGetClassObject);
    host_->Start();
}

THostFixture::~THostFixture() {
    host_->Stop();
}

QStringList THostFixture::LogLines() const {
    QMutexLocker lock(&logMutex_);
    return log_;
}

std::unique_ptr<TCvSocketConnection> THostFixture::NewConnection() const {
    auto c = std::make_unique<TCvSocketConnection>();
    c->Address = QStringLiteral("127.0.0.1");
    c->Port = host_->Port();
    c->ServerName = kProgId;
    c->ServerGUID = kClassId;
    c->Tls.PlainTcp = plain_;
    if (!plain_) c->Tls.TrustedCertificateFile = Certificate().Cert;
    return c;
}

TServidorLumetra::TServidorLumetra() {
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", lock_.path().toUtf8());
    else
        QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
    lib_ = dlopen(LUMETRA_BINARY_DIR "/tests/server/libServerLumetraTeste.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib_) throw Exception(QString::fromLocal8Bit(dlerror()));
    auto inicia = reinterpret_cast<int (*)(const char*)>(dlsym(lib_, "TesteIniciaServidor"));
    conta_ = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(lib_, "TesteConta"));
    if (!inicia || inicia(dir_.path().toLocal8Bit().constData()) != 0)
        throw Exception(QStringLiteral("servidor de teste"));
    THostOptions o;
    o.Address = QStringLiteral("127.0.0.1");
    o.Port = 0;
    o.RegistryFile = dir_.filePath(QStringLiteral("registry.ini"));
    o.Tls.CertificateFile = Certificate().Cert;
    o.Tls.KeyFile = Certificate().Key;
    host_ = std::make_unique<TSocketServerHost>(o);
    host_->Log = [](const QString&) {};
    host_->Start();
    conexao_.Address = QStringLiteral("127.0.0.1");
    conexao_.Port = host_->Port();
    conexao_.ServerName = QStringLiteral("serverlumetra.RDMLUMETRA");
    conexao_.ServerGUID = QStringLiteral("{C5740ED1-3AE7-4A59-988F-1063684911E3}");
    conexao_.Tls.TrustedCertificateFile = Certificate().Cert;
    conexao_.Login(QStringLiteral("ana"), QStringLiteral("segredo"));
    modulo_.ParentConnection = &conexao_;
    modulo_.ChildName = QStringLiteral("dmCADBANCOS");
}
TServidorLumetra::~TServidorLumetra() {
    modulo_.Close();
    conexao_.Close();
    host_->Stop();
    if (auto remove = reinterpret_cast<void (*)(const char*)>(dlsym(lib_, "TesteRemoveBanco")))
        remove(dir_.filePath(QStringLiteral("teste.fdb")).toLocal8Bit().constData());
    // The library stays loaded: the host's handle and ours share it for the whole program.
}

int TServidorLumetra::Conta(const char* sql) {
    return conta_(dir_.filePath(QStringLiteral("teste.fdb")).toLocal8Bit().constData(), sql);
}

} // namespace remotetest
