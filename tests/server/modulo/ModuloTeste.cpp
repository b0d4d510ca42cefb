#include "modulo/ModuloTeste.h"
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"
#include "server/ModulosLumetra.h"
#include <QFile>

namespace servertest {

const char* const kEsquemaTeste = R"(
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


namespace {
TLoginResult LoginTeste(TCvDataBase&, const QString& usuario, const QString& senha)
{
    if (usuario.compare(QLatin1String("ana"), Qt::CaseInsensitive) == 0 && senha == QLatin1String("segredo"))
        return {true, 7, {}};
    return {false, 0, QStringLiteral("Usuário ou senha inválidos.")};
}

}  // namespace

TModuloTeste::TModuloTeste()
{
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
    QBancos->SetSQL(QStringList{QStringLiteral("select PK, CODIGO, DESCRICAO, VALOR"), QStringLiteral("from BANCOS"),
                                QStringLiteral("where PK = :PK")});
    auto* upd = new TCvUpdateSql(&c);
    upd->SetInsertSQL(QStringLiteral("insert into BANCOS (PK, CODIGO, DESCRICAO, VALOR) values (:PK, :CODIGO, :DESCRICAO, :VALOR)"));
    upd->SetModifySQL(QStringLiteral("update BANCOS set PK = :PK, CODIGO = :CODIGO, DESCRICAO = :DESCRICAO, VALOR = :VALOR where PK = :OLD_PK"));
    upd->SetDeleteSQL(QStringLiteral("delete from BANCOS where PK = :OLD_PK"));
    QBancos->SetUpdateObject(upd);

    auto* ds = new TDataSource(&c);
    ds->SetDataSet(QBancos);
    QAgencias = new TCvQuery(&c);
    QAgencias->setObjectName(QStringLiteral("QAgencias"));
    QAgencias->SetTransaction(trBancos);
    QAgencias->SetSQL(QStringLiteral("select PK, FK_BANCOS, NOME from AGENCIAS where FK_BANCOS = :PK"));
    QAgencias->SetDataSource(ds);
    QAgencias->SetFieldLink(QStringLiteral("FK_BANCOS"));

    QGenerico = new TCvQuery(&c);
    QGenerico->setObjectName(QStringLiteral("QGenerico"));
    QGenerico->SetTransaction(trBancos);

    QEmTransacao = new TCvQuery(&c);
    QEmTransacao->setObjectName(QStringLiteral("QEmTransacao"));
    QEmTransacao->SetTransaction(trSemAutoStop);
    QEmTransacao->SetSQL(QStringLiteral("select PK, NOME from AGENCIAS"));

    // Navigable by CODIGO, as the maintenance forms step through their registers.
    QNavega = new TCvQuery(&c);
    QNavega->setObjectName(QStringLiteral("QNavega"));
    QNavega->SetTransaction(trBancos);
    QNavega->SetSQL(QStringLiteral(
        "select PK, CODIGO, DESCRICAO from BANCOS\n"
        "where (:TipoSelect = 1 and CODIGO = (select min(CODIGO) from BANCOS))\n"
        "   or (:TipoSelect = 2 and CODIGO = (select max(CODIGO) from BANCOS))\n"
        "   or (:TipoSelect = 3 and PK = :PK)\n"
        "   or (:TipoSelect = 4)\n"
        "order by PK"));

    // No update SQL: the provider writes its own statements for AGENCIAS.
    QAgenciasTodas = new TCvQuery(&c);
    QAgenciasTodas->setObjectName(QStringLiteral("QAgenciasTodas"));
    QAgenciasTodas->SetTransaction(trBancos);
    QAgenciasTodas->SetSQL(QStringLiteral(
        "select A.PK, A.FK_BANCOS, A.NOME, B.DESCRICAO as BANCO\n"
        "from AGENCIAS A join BANCOS B on B.PK = A.FK_BANCOS order by A.PK"));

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
}

void CriaBancoTeste(const QString& caminho)
{
    NewDatabaseOptions o;
    o.forcedWrites = false;
    CreateDatabase(caminho, o);
    TCvDataBase db;
    db.SetDatabaseName(caminho);
    db.SetParams({QStringLiteral("User_Name=SYSTEMTABLES"), QStringLiteral("Password=x")});
    ExecuteSqlScript(db, QString::fromLatin1(kEsquemaTeste));
}

void EscreveIniTeste(const QString& pasta, const QString& banco)
{
    QFile ini(pasta + QStringLiteral("/ServerLumetra.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Server]\r\nServerName=" + banco.toUtf8() + "\r\n");
    ini.close();
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void RegistraModuloTeste()
{
    DefineVerificaLogin(&LoginTeste);
    RegistraModulo(u"TrDMCadBancos", [] { return std::make_unique<TModuloTeste>(); });
}

int ContaTeste(const QString& banco, const QString& sql)
{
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

}  // namespace servertest
