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
    trBancos = NovaTransacao(QStringLiteral("trBancos"));
    trSemAutoStop = NovaTransacao(QStringLiteral("trSemAutoStop"), false);

    QBancos = NovaQuery(QStringLiteral("QBancos"), trBancos,
                        QStringLiteral("select PK, CODIGOBANCO, DESCRICAO\nfrom BANCOS\nwhere PK = :PK"));
    NovoUpdateSql(
        QBancos,
        QStringLiteral(
            "insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (:PK, :CODIGOBANCO, :DESCRICAO)"),
        QStringLiteral("update BANCOS set PK = :PK, CODIGOBANCO = :CODIGOBANCO, DESCRICAO = :DESCRICAO where "
                       "PK = :OLD_PK"),
        QStringLiteral("delete from BANCOS where PK = :OLD_PK"),
        QStringLiteral("select PK, CODIGOBANCO, DESCRICAO from BANCOS where PK = :PK"));
    QAgencias =
        NovaQuery(QStringLiteral("QAgencias"), trBancos,
                  QStringLiteral("select PK, FK_BANCOS, NOMEAGENCIA from AGENCIAS where FK_BANCOS = :PK"));
    LigaDetalhe(QAgencias, QBancos, QStringLiteral("FK_BANCOS"));

    QGenerico = NovaQuery(QStringLiteral("QGenerico"), trBancos, QString());
    QEmTransacao = NovaQuery(QStringLiteral("QEmTransacao"), trSemAutoStop,
                             QStringLiteral("select PK, NOMEAGENCIA from AGENCIAS"));

    // Navigable by CODIGOBANCO, as the maintenance forms step through their registers.
    QNavega = NovaQuery(
        QStringLiteral("QNavega"), trBancos,
        QStringLiteral("select PK, CODIGOBANCO, DESCRICAO from BANCOS\n"
                       "where (:TipoSelect = 1 and CODIGOBANCO = (select min(CODIGOBANCO) from BANCOS))\n"
                       "   or (:TipoSelect = 2 and CODIGOBANCO = (select max(CODIGOBANCO) from BANCOS))\n"
                       "   or (:TipoSelect = 3 and PK = :PK)\n"
                       "   or (:TipoSelect = 4)\n"
                       "order by PK"));

    // No update SQL: the provider writes its own statements for AGENCIAS.
    QAgenciasTodas =
        NovaQuery(QStringLiteral("QAgenciasTodas"), trBancos,
                  QStringLiteral("select A.PK, A.FK_BANCOS, A.NOMEAGENCIA, B.DESCRICAO as BANCO\n"
                                 "from AGENCIAS A join BANCOS B on B.PK = A.FK_BANCOS order by A.PK"));

    // Exact decimals and dates, no update SQL.
    QValores = NovaQuery(QStringLiteral("QValores"), trBancos,
                         QStringLiteral("select PK, VALOR, DATA from TESTE_VALORES order by PK"));

    // A data module owned by this one: its components are not this module's to point.
    ModuloInterno = new QObject(&Componentes());
    QInterna = new TCvQuery(ModuloInterno);

    NovoProvider(QStringLiteral("dspBancos"));
    NovoProvider(QStringLiteral("dspGenerico")).Options = poAllowCommandText;
    NovoProvider(QStringLiteral("dspEmTransacao"));
    AddProvider(std::make_unique<TCvDataSetProvider>(QStringLiteral("dspSemDataSet"), nullptr));
    NovoProvider(QStringLiteral("DSPNAVEGA"));
    NovoProvider(QStringLiteral("dspAgencias"), QAgenciasTodas);
    NovoProvider(QStringLiteral("dspValores"));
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
