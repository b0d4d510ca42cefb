#include "modulo/ModuloTeste.h"
#include "db/CriaBancoDados.h"
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"
#include "server/ModulosLumetra.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>

namespace servertest {

const char* const kEsquemaTeste = R"(
CREATE TABLE TESTE_VALORES (PK INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(18,2), DATA DATE);
CREATE GENERATOR GEN_TESTE;
INSERT INTO BANCOS (PK, CODIGOBANCO, DESCRICAO) VALUES (1, 341, 'ITAU');
INSERT INTO BANCOS (PK, CODIGOBANCO, DESCRICAO) VALUES (2, 1, 'BANCO DO BRASIL');
INSERT INTO BANCOS (PK, CODIGOBANCO, DESCRICAO) VALUES (3, 237, 'BRADESCO');
INSERT INTO AGENCIAS (PK, FK_BANCOS, NOMEAGENCIA) VALUES (10, 1, 'CENTRO');
INSERT INTO AGENCIAS (PK, FK_BANCOS, NOMEAGENCIA) VALUES (11, 1, 'BAIRRO');
INSERT INTO TESTE_VALORES VALUES (1, 10.50, '2024-02-29');
INSERT INTO TESTE_VALORES VALUES (2, NULL, NULL);
)";

namespace {
TLoginResult LoginTeste(TCvDataBase&, const QString& usuario, const QString& senha) {
    if (usuario.compare(QLatin1String("ana"), Qt::CaseInsensitive) == 0 && senha == QLatin1String("segredo"))
        return {true, 7, {}};
    return {false, 0, QStringLiteral("Usuário ou senha inválidos.")};
}

} // namespace

TModuloTeste::TModuloTeste() {
    Name = QStringLiteral("rDMTeste");
    QObject& c = Componentes();
    trBancos = new TCvTransaction(&c);
    trBancos->setObjectName(QStringLiteral("trBancos"));
    trSemAutoStop = new TCvTransaction(&c);
    trSemAutoStop->setObjectName(QStringLiteral("trSemAutoStop"));
    trSemAutoStop->SetAutoStopAction(TAutoStopAction::saNone);

    QBancos = new TCvQuery(&c);
    QBancos->setObjectName(QStringLiteral("QBancos"));
    QBancos->SetTransaction(trBancos);
    QBancos->SetSQL(QStringList{QStringLiteral("select PK, CODIGOBANCO, DESCRICAO"),
                                QStringLiteral("from BANCOS"), QStringLiteral("where PK = :PK")});
    auto* upd = new TCvUpdateSql(&c);
    upd->SetInsertSQL(QStringLiteral(
        "insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (:PK, :CODIGOBANCO, :DESCRICAO)"));
    upd->SetModifySQL(QStringLiteral(
        "update BANCOS set PK = :PK, CODIGOBANCO = :CODIGOBANCO, DESCRICAO = :DESCRICAO where PK = :OLD_PK"));
    upd->SetDeleteSQL(QStringLiteral("delete from BANCOS where PK = :OLD_PK"));
    QBancos->SetUpdateObject(upd);

    auto* ds = new TDataSource(&c);
    ds->SetDataSet(QBancos);
    QAgencias = new TCvQuery(&c);
    QAgencias->setObjectName(QStringLiteral("QAgencias"));
    QAgencias->SetTransaction(trBancos);
    QAgencias->SetSQL(
        QStringLiteral("select PK, FK_BANCOS, NOMEAGENCIA from AGENCIAS where FK_BANCOS = :PK"));
    QAgencias->SetDataSource(ds);
    QAgencias->SetFieldLink(QStringLiteral("FK_BANCOS"));

    QGenerico = new TCvQuery(&c);
    QGenerico->setObjectName(QStringLiteral("QGenerico"));
    QGenerico->SetTransaction(trBancos);

    QEmTransacao = new TCvQuery(&c);
    QEmTransacao->setObjectName(QStringLiteral("QEmTransacao"));
    QEmTransacao->SetTransaction(trSemAutoStop);
    QEmTransacao->SetSQL(QStringLiteral("select PK, NOMEAGENCIA from AGENCIAS"));

    // Navigable by CODIGO, as the maintenance forms step through their registers.
    QNavega = new TCvQuery(&c);
    QNavega->setObjectName(QStringLiteral("QNavega"));
    QNavega->SetTransaction(trBancos);
    QNavega->SetSQL(
        QStringLiteral("select PK, CODIGOBANCO, DESCRICAO from BANCOS\n"
                       "where (:TipoSelect = 1 and CODIGOBANCO = (select min(CODIGOBANCO) from BANCOS))\n"
                       "   or (:TipoSelect = 2 and CODIGOBANCO = (select max(CODIGOBANCO) from BANCOS))\n"
                       "   or (:TipoSelect = 3 and PK = :PK)\n"
                       "   or (:TipoSelect = 4)\n"
                       "order by PK"));

    // No update SQL: the provider writes its own statements for AGENCIAS.
    QAgenciasTodas = new TCvQuery(&c);
    QAgenciasTodas->setObjectName(QStringLiteral("QAgenciasTodas"));
    QAgenciasTodas->SetTransaction(trBancos);
    QAgenciasTodas->SetSQL(
        QStringLiteral("select A.PK, A.FK_BANCOS, A.NOMEAGENCIA, B.DESCRICAO as BANCO\n"
                       "from AGENCIAS A join BANCOS B on B.PK = A.FK_BANCOS order by A.PK"));

    // Exact decimals and dates, no update SQL.
    QValores = new TCvQuery(&c);
    QValores->setObjectName(QStringLiteral("QValores"));
    QValores->SetTransaction(trBancos);
    QValores->SetSQL(QStringLiteral("select PK, VALOR, DATA from TESTE_VALORES order by PK"));

    // A data module owned by this one: its components are not this module's to point.
    ModuloInterno = new QObject(&c);
    QInterna = new TCvQuery(ModuloInterno);

    AddProvider(std::make_unique<TCvDataSetProvider>(QStringLiteral("dspBancos"), QBancos));
    auto gen = std::make_unique<TCvDataSetProvider>(QStringLiteral("dspGenerico"), QGenerico);
    gen->Options = poAllowCommandText;
    AddProvider(std::move(gen));
    AddProvider(std::make_unique<TCvDataSetProvider>(QStringLiteral("dspEmTransacao"), QEmTransacao));
    AddProvider(std::make_unique<TCvDataSetProvider>(QStringLiteral("dspSemDataSet"), nullptr));
    AddProvider(std::make_unique<TCvDataSetProvider>(QStringLiteral("dspNavega"), QNavega));
    AddProvider(std::make_unique<TCvDataSetProvider>(QStringLiteral("dspAgencias"), QAgenciasTodas));
    AddProvider(std::make_unique<TCvDataSetProvider>(QStringLiteral("dspValores"), QValores));
}

void CriaBancoTeste(const QString& caminho) {
    // The whole schema takes seconds to build: one model per version of the scripts, kept in the
    // build folder and copied for each test.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& script : ScriptsBancoDados(false))
        hash.addData(LeScriptBancoDados(script).toUtf8());
    hash.addData(QByteArray(kEsquemaTeste));
    const QString pasta = QStringLiteral(LUMETRA_BINARY_DIR "/tests/server/modelos");
    QDir().mkpath(pasta);
    const QString modelo = pasta + QStringLiteral("/servidor-") +
                           QString::fromLatin1(hash.result().toHex().left(16)) + QStringLiteral(".fdb");
    {
        QLockFile trava(modelo + QStringLiteral(".lock"));
        trava.setStaleLockTime(120000);
        trava.lock();
        if (!QFile::exists(modelo)) {
            const QString provisorio = modelo + QStringLiteral(".novo");
            QFile::remove(provisorio);
            OpcoesCriacaoBanco o;
            o.escritaForcada = false;
            CriaBancoDados(provisorio, o);
            {
                TCvDataBase db;
                db.SetDatabaseName(provisorio);
                db.SetParams({QStringLiteral("User_Name=SYSTEMTABLES"), QStringLiteral("Password=x")});
                ExecuteSqlScript(db, QString::fromLatin1(kEsquemaTeste));
            }
            QFile::rename(provisorio, modelo);
        }
    }
    if (!QFile::copy(modelo, caminho))
        throw Exception(QStringLiteral("cópia do banco modelo falhou: ") + modelo);
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
}

void EscreveIniTeste(const QString& pasta, const QString& banco) {
    QFile ini(pasta + QStringLiteral("/ServerLumetra.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Server]\r\nServerName=" + banco.toUtf8() + "\r\n");
    ini.close();
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void RegistraModuloTeste() {
    DefineVerificaLogin(&LoginTeste);
    RegistraModulo(u"TrDMCadBancos", [] { return std::make_unique<TModuloTeste>(); });
}

int ContaTeste(const QString& banco, const QString& sql) {
    TCvDataBase db;
    db.SetDatabaseName(banco);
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

} // namespace servertest
