/*
 * Creates a throwaway Firebird database and runs a socket server over it on the loopback address,
 * inside the test process. The fixture's constructor goes in a fixed order: lock folder, database
 * and schema, configuration, login check and module, registry, and last the host's start. Clients
 * made by Conexao reach the tables through the providers that TModuloTeste adds, while Conta
 * bypasses the server and reads the same database over its own connection. The destructor stops
 * the host before it drops the database.
 */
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
// Parents are inserted before children because of the foreign key: bank 1 has agencies 10 and 11,
// banks 2 and 3 have none. VALOR covers a number, a NULL and a zero. The text is read as Latin-1,
// so keep it ASCII.
const char* kEsquema = R"(
CREATE TABLE BANCOS (PK INTEGER NOT NULL PRIMARY KEY, CODIGO INTEGER, DESCRICAO VARCHAR(50), VALOR NUMERIC(18,2));
CREATE TABLE AGENCIAS (PK INTEGER NOT NULL PRIMARY KEY, FK_BANCOS INTEGER NOT NULL REFERENCES BANCOS(PK), NOME VARCHAR(30));
CREATE TABLE USUARIOS (PK INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), SENHAHASH VARCHAR(255));
CREATE GENERATOR GEN_TESTE;
INSERT INTO BANCOS VALUES (1, 341, 'ITAU', 10.5);
INSERT INTO BANCOS VALUES (2, 1, 'BANCO DO BRASIL', NULL);
INSERT INTO BANCOS VALUES (3, 237, 'BRADESCO', 0);
INSERT INTO AGENCIAS VALUES (10, 1, 'CENTRO');
INSERT INTO AGENCIAS VALUES (11, 1, 'BAIRRO');
INSERT INTO USUARIOS VALUES (7, 'ANA', 'x');
)";

// Has to run before the first database call, since Firebird takes its lock folder from this
// variable. The static folder lasts until the process ends, so later fixtures find the variable
// set and only make sure the folder exists.
void EnsureLock()
{
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        static QTemporaryDir lockDir;
        qputenv("FIREBIRD_LOCK", lockDir.path().toUtf8());
    } else {
        QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
    }
}

// Accepts one pair without looking at the database: the name in any case ("ANA" passes), the
// password exactly. The 7 is the PK of ANA's row in USUARIOS.
TLoginResult LoginTeste(TCvDataBase&, const QString& usuario, const QString& senha)
{
    if (usuario.compare(QLatin1String("ana"), Qt::CaseInsensitive) == 0 && senha == QLatin1String("segredo"))
        return {true, 7, {}};
    return {false, 0, QStringLiteral("Usuário ou senha inválidos.")};
}

int GetClassObjectLumetra(const char* classId, IClassFactory** f) { return ServidorLumetra().GetClassObject(classId, f); }
}  // namespace

TModuloTeste::TModuloTeste()
{
    Name = QStringLiteral("rDMTeste");
    QObject& c = Componentes();
    trBancos = new TCvTransaction(&c);
    trBancos->setObjectName(QStringLiteral("trBancos"));
    trSemAutoStop = new TCvTransaction(&c);
    trSemAutoStop->setObjectName(QStringLiteral("trSemAutoStop"));
    // trBancos keeps its default action, so the module has a transaction of each kind.
    trSemAutoStop->SetAutoStopAction(TAutoStopAction::saNone);

    QBancos = new TCvQuery(&c);
    QBancos->setObjectName(QStringLiteral("QBancos"));
    QBancos->SetTransaction(trBancos);
    QBancos->SetSQL(QStringList{QStringLiteral("select PK, CODIGO, DESCRICAO, VALOR"), QStringLiteral("from BANCOS"),
                                QStringLiteral("where PK = :PK")});
    auto* upd = new TCvUpdateSql(&c);
    upd->SetInsertSQL(QStringLiteral("insert into BANCOS (PK, CODIGO, DESCRICAO, VALOR) values (:PK, :CODIGO, :DESCRICAO, :VALOR)"));
    // :OLD_PK finds the row by the key it was read with, so the key itself can change: from 2 to 5
    // this sets PK = 5 where PK = 2. Bank 1 can't change key or be deleted while its agencies
    // refer to it.
    upd->SetModifySQL(QStringLiteral("update BANCOS set PK = :PK, CODIGO = :CODIGO, DESCRICAO = :DESCRICAO, VALOR = :VALOR where PK = :OLD_PK"));
    upd->SetDeleteSQL(QStringLiteral("delete from BANCOS where PK = :OLD_PK"));
    QBancos->SetUpdateObject(upd);

    auto* ds = new TDataSource(&c);
    ds->SetDataSet(QBancos);
    QAgencias = new TCvQuery(&c);
    QAgencias->setObjectName(QStringLiteral("QAgencias"));
    QAgencias->SetTransaction(trBancos);
    // Here :PK is the key of the current row in QBancos, through the data source, not an agency's
    // key. On bank 1 it gives agencies 10 and 11.
    QAgencias->SetSQL(QStringLiteral("select PK, FK_BANCOS, NOME from AGENCIAS where FK_BANCOS = :PK"));
    QAgencias->SetDataSource(ds);
    QAgencias->SetFieldLink(QStringLiteral("FK_BANCOS"));

    // Has no SQL of its own: the text comes with the client's request, which poAllowCommandText on
    // dspGenerico permits.
    QGenerico = new TCvQuery(&c);
    QGenerico->setObjectName(QStringLiteral("QGenerico"));
    QGenerico->SetTransaction(trBancos);

    QEmTransacao = new TCvQuery(&c);
    QEmTransacao->setObjectName(QStringLiteral("QEmTransacao"));
    QEmTransacao->SetTransaction(trSemAutoStop);
    QEmTransacao->SetSQL(QStringLiteral("select PK, NOME from AGENCIAS"));

    // A data module owned by this one: its components are not this module's to point.
    ModuloInterno = new QObject(&c);
    QInterna = new TCvQuery(ModuloInterno);

    AddProvider(std::make_unique<TCvDataSetProvider>(QStringLiteral("dspBancos"), QBancos));
    auto gen = std::make_unique<TCvDataSetProvider>(QStringLiteral("dspGenerico"), QGenerico);
    gen->Options = poAllowCommandText;
    AddProvider(std::move(gen));
    AddProvider(std::make_unique<TCvDataSetProvider>(QStringLiteral("dspEmTransacao"), QEmTransacao));
    // A provider that exists by name but has no dataset behind it, which is a different case from
    // an unknown name.
    AddProvider(std::make_unique<TCvDataSetProvider>(QStringLiteral("dspSemDataSet"), nullptr));
}

TServidorTeste::TServidorTeste(bool comIni)
{
    EnsureLock();
    banco_ = dir_.filePath(QStringLiteral("teste.fdb"));
    NewDatabaseOptions o;
    o.forcedWrites = false;
    CreateDatabase(banco_, o);
    {
        // The block closes this connection before the host starts.
        TCvDataBase db;
        db.SetDatabaseName(banco_);
        db.SetParams({QStringLiteral("User_Name=SYSTEMTABLES"), QStringLiteral("Password=x")});
        ExecuteSqlScript(db, QString::fromLatin1(kEsquema));
    }
    // Without comIni the configuration folder set below still exists, but holds no
    // ServerLumetra.ini.
    if (comIni) {
        QFile ini(dir_.filePath(QStringLiteral("ServerLumetra.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Server]\r\nServerName=" + banco_.toUtf8() + "\r\n");
        ini.close();
        ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The variable belongs to the whole process, and the destructor leaves it set: the last
    // fixture built decides the folder.
    qputenv("LUMETRA_PASTA_CONFIGURACAO", dir_.path().toUtf8());
    DefineVerificaLogin(&LoginTeste);
    RegistraModulo(u"TrDMCadBancos", [] { return std::make_unique<TModuloTeste>(); });

    const QString reg = dir_.filePath(QStringLiteral("registry.ini"));
    ServidorLumetra().Register(reg, QStringLiteral("libServerLumetra.so"));
    THostOptions h;
    h.Address = QStringLiteral("127.0.0.1");
    // Port 0 lets the system pick a free port; Conexao asks the host for the real one.
    h.Port = 0;
    h.RegistryFile = reg;
    h.Tls.PlainTcp = true;
    h.LoginDelayBaseMs = 20;
    h.LoginDelayMaxMs = 100;
    host_ = std::make_unique<TSocketServerHost>(h);
    host_->Log = [](const QString&) {};
    // The library name must stay equal to the one given to Register, which ties the registry entry
    // to this function.
    host_->AddInProcessServer(QStringLiteral("libServerLumetra.so"), &GetClassObjectLumetra);
    host_->Start();
}

TServidorTeste::~TServidorTeste()
{
    host_->Stop();
    // An exception leaving a destructor would end the test process, so a failed drop is ignored.
    try {
        DropDatabase(banco_);
    } catch (...) {
    }
}

// The connection is returned configured but not opened, and the argument is ignored. PlainTcp has
// to match the host's setting.
std::unique_ptr<TCvSocketConnection> TServidorTeste::Conexao(bool) const
{
    auto c = std::make_unique<TCvSocketConnection>();
    c->Address = QStringLiteral("127.0.0.1");
    c->Port = host_->Port();
    c->ServerName = QStringLiteral("ServerLumetra.rDmLumetra");
    c->ServerGUID = QStringLiteral("{C5740ED1-3AE7-4A59-988F-1063684911E3}");
    c->Tls.PlainTcp = true;
    return c;
}

std::unique_ptr<TCvSocketConnection> TServidorTeste::ConexaoLogada() const
{
    auto c = Conexao();
    c->Login(QStringLiteral("ana"), QStringLiteral("segredo"));
    return c;
}

// Returns the first column of the first row, so pass SQL that yields a number, such as a count:
// over AGENCIAS it gives 2 on the initial data. It sees only what the server has committed.
int TServidorTeste::Conta(const QString& sql) const
{
    TCvDataBase db;
    db.SetDatabaseName(banco_);
    db.SetParams({QStringLiteral("User_Name=SYSTEMTABLES"), QStringLiteral("Password=x")});
    TCvTransaction t(db);
    TCvQuery q;
    q.SetDatabase(&db);
    q.SetTransaction(&t);
    q.SetSQL(sql);
    q.Open();
    const int n = q.Fields(0).AsInteger();
    q.Close();
    return n;
}

}  // namespace servertest
