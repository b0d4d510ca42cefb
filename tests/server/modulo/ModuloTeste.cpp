#include "modulo/ModuloTeste.h"
#include "db/CriaBancoDados.h"
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibLoginServidor.h"
#include "server/ModulosLumetra.h"
#include "tests/support/ModeloBanco.h"
#include "tests/support/SenhaTeste.h"
#include <QCryptographicHash>
#include <QFile>

using namespace Qt::StringLiterals;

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
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (7, 'ANA', 7, 'S', 'S');
)";

namespace {
// "ana" needs no password hash; the users a test adds are checked as the system checks them.
TLoginResult LoginTeste(TCvDataBase& banco, const QString& usuario, const QString& senha,
                        const QString& endereco) {
    if (usuario.compare(QLatin1String("ana"), Qt::CaseInsensitive) != 0)
        return VerificaSenhaUsuario(banco, usuario, senha, endereco);
    if (senha == QLatin1String("segredo")) return {true, 7, {}};
    return {false, 0, u"Usuário ou senha inválidos."_s};
}

} // namespace

TModuloTeste::TModuloTeste() {
    Name = u"rDMTeste"_s;
    trBancos = NovaTransacao(u"trBancos"_s);
    trSemAutoStop = NovaTransacao(u"trSemAutoStop"_s, false);

    QBancos = NovaQuery(u"QBancos"_s, trBancos,
                        u"select PK, CODIGOBANCO, DESCRICAO\nfrom BANCOS\nwhere PK = :PK"_s);
    NovoUpdateSql(
        QBancos,
        
            u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (:PK, :CODIGOBANCO, :DESCRICAO)"_s,
        u"update BANCOS set PK = :PK, CODIGOBANCO = :CODIGOBANCO, DESCRICAO = :DESCRICAO where "
                       "PK = :OLD_PK"_s,
        u"delete from BANCOS where PK = :OLD_PK"_s,
        u"select PK, CODIGOBANCO, DESCRICAO from BANCOS where PK = :PK"_s);
    QAgencias =
        NovaQuery(u"QAgencias"_s, trBancos,
                  u"select PK, FK_BANCOS, NOMEAGENCIA from AGENCIAS where FK_BANCOS = :PK"_s);
    LigaDetalhe(QAgencias, QBancos, u"FK_BANCOS"_s);

    QGenerico = NovaQuery(u"QGenerico"_s, trBancos, QString());
    QEmTransacao = NovaQuery(u"QEmTransacao"_s, trSemAutoStop,
                             u"select PK, NOMEAGENCIA from AGENCIAS"_s);

    // Navigable by CODIGOBANCO, as the maintenance forms step through their registers.
    QNavega = NovaQuery(
        u"QNavega"_s, trBancos,
        u"select PK, CODIGOBANCO, DESCRICAO from BANCOS\n"
                       "where (:TipoSelect = 1 and CODIGOBANCO = (select min(CODIGOBANCO) from BANCOS))\n"
                       "   or (:TipoSelect = 2 and CODIGOBANCO = (select max(CODIGOBANCO) from BANCOS))\n"
                       "   or (:TipoSelect = 3 and PK = :PK)\n"
                       "   or (:TipoSelect = 4)\n"
                       "order by PK"_s);

    // No update SQL: the provider writes its own statements for AGENCIAS.
    QAgenciasTodas =
        NovaQuery(u"QAgenciasTodas"_s, trBancos,
                  u"select A.PK, A.FK_BANCOS, A.NOMEAGENCIA, B.DESCRICAO as BANCO\n"
                                 "from AGENCIAS A join BANCOS B on B.PK = A.FK_BANCOS order by A.PK"_s);

    // Exact decimals and dates, no update SQL.
    QValores = NovaQuery(u"QValores"_s, trBancos,
                         u"select PK, VALOR, DATA from TESTE_VALORES order by PK"_s);

    // A data module owned by this one: its components are not this module's to point.
    ModuloInterno = new QObject(&Componentes());
    QInterna = new TCvQuery(ModuloInterno);

    // The test module's queries have no update statements: its providers write their first table
    // with statements of their own.
    NovoProvider(u"dspBancos"_s).GeraComandos = true;
    NovoProvider(u"dspGenerico"_s).Options = poAllowCommandText;
    NovoProvider(u"dspEmTransacao"_s).GeraComandos = true;
    AddProvider(std::make_unique<TCvDataSetProvider>(u"dspSemDataSet"_s, nullptr));
    NovoProvider(u"DSPNAVEGA"_s).GeraComandos = true;
    NovoProvider(u"dspAgencias"_s, QAgenciasTodas).GeraComandos = true;
    NovoProvider(u"dspValores"_s).GeraComandos = true;
}

void CriaBancoTeste(const QString& caminho) {
    // The whole schema takes seconds to build: one model per version of the scripts, kept in the
    // build folder and copied for each test.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& script : ScriptsBancoDados(false))
        hash.addData(LeScriptBancoDados(script).toUtf8());
    hash.addData(QByteArray(kEsquemaTeste));
    // the engine's default page cache (models before it kept the server's)
    hash.addData(QByteArrayLiteral("cache padrao"));
    const QString modelo = modelobanco::Modelo(
        QString::fromUtf8(LUMETRA_BINARY_DIR "/tests/server/modelos"), u"servidor"_s, hash.result(),
        [](const QString& provisorio) {
            OpcoesCriacaoBanco o;
            o.escritaForcada = false;
            o.paginasCache = 0;
            CriaBancoDados(provisorio, o);
            TCvDataBase db;
            db.SetDatabaseName(provisorio);
            db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
            ExecuteSqlScript(db, QString::fromLatin1(kEsquemaTeste));
            return true;
        });
    if (!modelobanco::CopiaModelo(modelo, caminho))
        throw Exception(u"cópia do banco modelo falhou: "_s + modelo);
}

void EscreveIniTeste(const QString& pasta, const QString& banco) {
    QFile ini(pasta + u"/ServerLumetra.ini"_s);
    ini.open(QIODevice::WriteOnly);
    ini.write("[Server]\r\nServerName=" + banco.toUtf8() + "\r\n");
    ini.close();
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void RegistraModuloTeste() {
    DefineVerificaLogin(&LoginTeste);
    // the tests' users' hashes are of the least cost: an unknown user's check costs the same
    DefineHashFicticioLogin(senhateste::Hash(u"NINGUEM-TEM-ESTA-SENHA"));
    RegistraModulo(u"TrDMCadBancos", [] { return std::make_unique<TModuloTeste>(); });
}

int ContaTeste(const QString& banco, const QString& sql) {
    TCvDataBase db;
    db.SetDatabaseName(banco);
    db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
    return ContaTeste(db, sql);
}

int ContaTeste(TCvDataBase& db, const QString& sql) {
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
