/*
 * Runs a Lumetra server inside the test process, on a database kept in a temporary directory. The
 * constructor creates the database, opens the test's own attachment, writes the configuration and
 * registry files, and starts the host last, once all it reads is there. Teardown goes the other
 * way: the host stops, then the database is dropped. The registry file and the log belong to the
 * fixture, so they carry over from one host to the next.
 */
#include "ServerTestSupport.h"
#include "server/LibExportacoesServidor.h"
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

using namespace Qt::StringLiterals;

namespace servertest {

namespace {
void EnsureLock() {
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        // Static, so the directory lasts until the process ends. A second server finds the
        // variable set and takes the other branch, where mkpath accepts a directory that already
        // exists.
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
    banco_ = dir_.filePath(u"teste.fdb"_s);
    CriaBancoTeste(banco_);
    if (PaginasCacheBancos > 0) SetPageBuffers(banco_, u"SYSTEMTABLES"_s, u"x"_s, PaginasCacheBancos);
    if (EscritaForcadaBancos) SetForcedWrites(banco_, u"SYSTEMTABLES"_s, u"x"_s, true);
    anexo_ = std::make_unique<TCvDataBase>();
    anexo_->SetDatabaseName(banco_);
    anexo_->SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
    anexo_->Open();
    if (comIni) EscreveIniTeste(dir_.path(), banco_);
    // The environment is process-wide: each server built replaces the folder set by the one
    // before.
    qputenv("LUMETRA_PASTA_CONFIGURACAO", dir_.path().toUtf8());
    RegistraModuloTeste();

    ServidorLumetra().Register(dir_.filePath(u"registry.ini"_s), u"libServerLumetra.so"_s);
    IniciaHost();
}

void TServidorTeste::Reinicia() {
    // Connections made earlier keep the old port. RegistroHost still returns the lines logged
    // before the restart.
    host_->Stop();
    host_.reset();
    IniciaHost();
}

void TServidorTeste::IniciaHost() {
    const QString reg = dir_.filePath(u"registry.ini"_s);
    THostOptions h;
    h.Address = u"127.0.0.1"_s;
    // Port 0 lets the system pick a free port; host_->Port() tells which one it was.
    h.Port = 0;
    h.RegistryFile = reg;
    h.Tls.PlainTcp = true;
    h.LoginDelayBaseMs = 20;
    h.LoginDelayMaxMs = 100;
    // (a frame that finds no memory is refused after a short wait, not the installation's)
    h.FrameMemoryWaitMs = 200;
    host_ = std::make_unique<TSocketServerHost>(h);
    // Captures the shared pointers by value instead of this, so the list and its mutex live as
    // long as the callback does.
    host_->Log = [registro = registro_, mutex = registroMutex_](const QString& linha) {
        QMutexLocker trava(mutex.get());
        registro->append(linha);
    };
    host_->AddInProcessServer(u"libServerLumetra.so"_s, &GetClassObjectLumetra, &ServidorParando, &ServidorIniciando);
    host_->Start();
}

void TServidorTeste::AcrescentaServidor(const TComServer& servidor, const QString& biblioteca,
                                        TDllGetClassObject entrada) {
    servidor.Register(dir_.filePath(u"registry.ini"_s), biblioteca);
    host_->AddInProcessServer(biblioteca, entrada);
}

int TServidorTeste::Porta() const {
    return host_->Port();
}

QStringList TServidorTeste::RegistroHost() const {
    QMutexLocker trava(registroMutex_.get());
    // Copied while the lock is held; the caller's list does not grow afterwards.
    return *registro_;
}

int TServidorTeste::Conexoes() const {
    return host_->ConnectionCount();
}

TServidorTeste::~TServidorTeste() {
    // Comes first so that the server lets go of the database before it is dropped.
    host_->Stop();
    // Dropped through the test's attachment, the last one open, so the engine does not open the
    // database once more only to drop it; through an attachment of its own when that one fails.
    try {
        anexo_->DropDatabase();
        return;
    } catch (...) {
    }
    try {
        // Lets go of the failed attachment before another one tries. An error here is swallowed,
        // since a destructor must not throw.
        anexo_.reset();
        DropDatabase(banco_);
    } catch (...) {
    }
}

std::unique_ptr<TCvSocketConnection> TServidorTeste::Conexao(bool) const {
    auto c = std::make_unique<TCvSocketConnection>();
    c->Address = u"127.0.0.1"_s;
    c->Port = host_->Port();
    c->ServerName = u"ServerLumetra.rDmLumetra"_s;
    c->ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
    // Must match the PlainTcp set for the host in IniciaHost.
    c->Tls.PlainTcp = true;
    return c;
}

std::unique_ptr<TCvSocketConnection> TServidorTeste::ConexaoLogada() const {
    auto c = Conexao();
    c->Login(u"ana"_s, u"segredo"_s);
    return c;
}

void TServidorTeste::AcrescentaIni(const QByteArray& linhas) const {
    // The file holds section Server only, so what is appended belongs to it.
    QFile ini(dir_.filePath(u"ServerLumetra.ini"_s));
    ini.open(QIODevice::Append);
    // Written as given: the caller supplies the line ends, as in "TempoMaximoConsulta=1\r\n".
    ini.write(linhas);
}

TCvDataBase& TServidorTeste::Anexo() const {
    // a test may have closed it
    anexo_->Open();
    return *anexo_;
}

int TServidorTeste::Conta(const QString& sql) const {
    return ContaTeste(Anexo(), sql);
}

} // namespace servertest
