// The generic provider of the framework module through the host in-process: clients' texts run
// as the database user that may only read, within a size and a time limit.
#include "ServerTestSupport.h"
#include "db/CriaBancoDados.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Script.h"
#include "platform/remote/ConsultasProprias.h"
#include "platform/remote/RemoteServer.h"
#include "platform/remote/Transport.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibConsultaGenerica.h"
#include "server/LibLoginServidor.h"
#include "server/ModulosLumetra.h"
#include "server/ProviderPacket.h"
#include "tests/support/SenhaTeste.h"
#include <QElapsedTimer>
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace servertest;

namespace {

const QString kGenerico = u"DSPGenericoCorvane"_s;
constexpr qint64 kSemPermissao = 335544352; // the database's "no permission"

TCvSharedConnection Lib(TCvSocketConnection& pai) {
    TCvSharedConnection s;
    s.ParentConnection = &pai;
    s.ChildName = u"DMLib"_s;
    return s;
}

QByteArray Abre(TCvSharedConnection& lib, const QString& sql, TRemoteParams params = {}) {
    return lib.AS_GetRecords(kGenerico, params, sql);
}

QString Recusa(TCvSharedConnection& lib, const QString& sql, TRemoteParams params = {}) {
    try {
        Abre(lib, sql, params);
    } catch (const ERemoteError& e) {
        return e.Message();
    }
    return u"(aceita)"_s;
}

TEST(ConsultaGenerica, TextoEnormeRecusadoSemDerrubarOServidor) {
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto lib = Lib(*c);
    // About 480 KB: the engine's parser would recurse on it until the thread's stack ran out.
    QString sql = u"select 1 as X from rdb$database where 1=1"_s;
    while (sql.size() < 480 * 1024)
        sql += u" and 1=1"_s;
    EXPECT_EQ(Recusa(lib, sql), u"Comando não permitido: a consulta tem mais de 65536 caracteres."_s);
    // The postal-code database's generic provider has the same limit.
    try {
        TRemoteParams nenhum;
        lib.AS_GetRecords(u"DSPGenericoCorreio"_s, nenhum, sql);
        ADD_FAILURE() << "texto enorme aceito no banco de CEP";
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(), u"Comando não permitido: a consulta tem mais de 65536 caracteres."_s);
    }
    // The same connection goes on, and so does the host for another client.
    EXPECT_FALSE(Abre(lib, u"select 1 as X from rdb$database"_s).isEmpty());
    auto outro = s.ConexaoLogada();
    auto lib2 = Lib(*outro);
    EXPECT_FALSE(Abre(lib2, u"select 1 as X from rdb$database"_s).isEmpty());
}

// Within the size limit, 5,000 nested parentheses would take the engine gigabytes of memory.
TEST(ConsultaGenerica, ParentesesAninhadosDemaisRecusados) {
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto lib = Lib(*c);
    const auto aninhado = [](int n) {
        return u"select "_s + QString(n, u'(') + u"1"_s + QString(n, u')') + u" as X from rdb$database"_s;
    };
    EXPECT_FALSE(Abre(lib, aninhado(100)).isEmpty());
    const QString recusa = u"Comando não permitido: a consulta tem mais de 100 níveis de parênteses."_s;
    EXPECT_EQ(Recusa(lib, aninhado(101)), recusa);
    EXPECT_EQ(Recusa(lib, aninhado(5000)), recusa);
    // Parentheses inside a string constant are text, not nesting.
    EXPECT_FALSE(Abre(lib, u"select '"_s + QString(500, u'(') + u"' as X from rdb$database"_s).isEmpty());
    EXPECT_FALSE(Abre(lib, u"select 1 as X from rdb$database"_s).isEmpty());
}

TEST(ConsultaGenerica, TamanhoMaximoDaConfiguracao) {
    TServidorTeste s;
    s.AcrescentaIni("TamanhoMaximoConsulta=60\r\n");
    auto c = s.ConexaoLogada();
    auto lib = Lib(*c);
    const QString sessenta = u"select 1 as X from rdb$database where 1 = 1 and 2 = 2       "_s;
    ASSERT_EQ(sessenta.size(), 60);
    EXPECT_NO_THROW(Abre(lib, sessenta));
    EXPECT_EQ(Recusa(lib, sessenta + u" "_s),
              u"Comando não permitido: a consulta tem mais de 60 caracteres."_s);
}

TEST(ConsultaGenerica, ConsultaLongaCanceladaEConexaoContinua) {
    TServidorTeste s;
    s.AcrescentaIni("TempoMaximoConsulta=1\r\n");
    auto c = s.ConexaoLogada();
    auto lib = Lib(*c);
    // Billions of combinations: it runs until something stops it.
    EXPECT_EQ(Recusa(lib, u"select count(*) from RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d"_s),
              u"A consulta excedeu o tempo máximo de 1 segundos e foi cancelada."_s);
    EXPECT_FALSE(Abre(lib, u"select 1 as X from rdb$database"_s).isEmpty());
    EXPECT_FALSE(Abre(lib, u"select count(*) from EMPRESAS"_s).isEmpty());
}

// A statement running on a connection does not hold the server's stop: it is cancelled.
TEST(ConsultaGenerica, ParadaDoServidorCancelaAConsultaEmCurso) {
    auto s = std::make_unique<TServidorTeste>();
    s->AcrescentaIni("TempoMaximoConsulta=120\r\n");
    auto c = s->ConexaoLogada();
    std::atomic<bool> terminou{false};
    std::thread consulta([&] {
        auto lib = Lib(*c);
        // the stop answers with an error or closes the connection: either way the query ends
        try {
            Recusa(lib, u"select count(*) from RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d"_s);
        } catch (const ERemoteLinkError&) {
        }
        terminou = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(terminou.load());
    QElapsedTimer relogio;
    relogio.start();
    s.reset();
    EXPECT_LT(relogio.elapsed(), 15000); // not the minutes the query would run
    consulta.join();
}

// Texts that the text checks let through: the database itself refuses them to the reading user.
TEST(ConsultaGenerica, BancoRecusaSegredosGeradoresEDireitosAoLeitor) {
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto lib = Lib(*c);
    const int antes = s.Conta(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s);
    const char* const textos[] = {
        "select * from SEGREDOSUSUARIOS",
        "select h from (select * from SEGREDOSUSUARIOS) t(c1, h, c3)",
        "with t (c1, h, c3) as (select * from SEGREDOSUSUARIOS) select h from t",
        "select q'{x}' as A, t.* from SEGREDOSUSUARIOS t",
        "select cast(PK as varchar(255)) as H from USUARIOS union all select HASH from "
        "(select * from SEGREDOSUSUARIOS) s(PK, HASH, SMTP)",
        "select * from SEGREDOSCONFIGURACAOCOMUM",
        "select gen_id(G_REGIAO, 1000000) as N from RDB$DATABASE",
        "select next value for G_REGIAO as N from RDB$DATABASE",
        "Select Gen_ID(G_REGIAO, 1000001) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME",
        "select * from PROC_DIREITOSISTEMA(3, 'ANA')",
        "select * from PROC_DIREITOEMPRESA(3, 7, 1)",
        "select * from P_ALERTASSISTEMA(3, 50)",
        "select * from P_PROXIMASEQUENCIA(1, null, 89, 'X')",
    };
    for (const char* t : textos) {
        const QString sql = QString::fromLatin1(t);
        EXPECT_NO_THROW(ValidaComandoCliente(sql)) << t;
        TRemoteParams params;
        if (sql.contains(u":NOME"_s)) params.append({u"NOME"_s, TipoCampo::String, u"G_REGIAO"_s, 1});
        try {
            Abre(lib, sql, params);
            ADD_FAILURE() << "o leitor conseguiu: " << t;
        } catch (const ERemoteError& e) {
            EXPECT_TRUE(e.GdsCodes().contains(kSemPermissao)) << t << ": " << e.Message().toStdString();
        }
    }
    EXPECT_EQ(s.Conta(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s), antes);
    // What the program itself asks still works.
    EXPECT_FALSE(Abre(lib, u"select PK, NOME from USUARIOS"_s).isEmpty());
    EXPECT_FALSE(
        Abre(lib, QString::fromUtf16(kSqlAlertasSistema),
             {{u"iPkSistema"_s, TipoCampo::Integer, 3, 1}, {u"iPkUsuario"_s, TipoCampo::Integer, 7, 1}})
            .isEmpty());
    EXPECT_FALSE(
        Abre(lib, QString::fromUtf16(kSqlEmpresasPermitidas),
             {{u"iPkSistema"_s, TipoCampo::Integer, 3, 1}, {u"iPkUsuario"_s, TipoCampo::Integer, 7, 1}})
            .isEmpty());
}

// Every client's generic text runs as the same reading user: the monitoring tables would show the
// other clients' texts, the security tables the users, the sources the database's code. Neither by
// name nor through "*" nor in any capitals or quotes.
TEST(ConsultaGenerica, MonitoramentoSegurancaEFontesDoBancoRecusados) {
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto lib = Lib(*c);
    const QString kRecusa =
        u"Comando não permitido: a consulta lê tabelas de monitoramento, de segurança ou o código do banco de dados."_s;
    const char* const textos[] = {
        "select MON$SQL_TEXT from MON$STATEMENTS",
        "select * from mon$statements",
        "select * from \"MON$ATTACHMENTS\"",
        "select A.MON$USER from RDB$DATABASE left join MON$ATTACHMENTS A on 1 = 1",
        "select * from SEC$USERS",
        "select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES",
        "select rdb$trigger_source as T from rdb$triggers",
        "select * from RDB$PROCEDURES",
        "select * from RDB$TRIGGERS",
        "select P.* from RDB$FUNCTIONS P",
    };
    for (const char* t : textos)
        EXPECT_EQ(Recusa(lib, QString::fromLatin1(t)), kRecusa) << t;
    // The catalogue the program reads stays open.
    EXPECT_FALSE(Abre(lib, u"select RDB$RELATION_NAME, RDB$FIELD_NAME from RDB$RELATION_FIELDS"_s).isEmpty());
}

QString Colunas(int n) {
    QStringList c;
    for (int i = 0; i < n; ++i)
        c << u"c%1"_s.arg(i);
    return c.join(u", "_s);
}

// What a text reads is judged by the plan of the prepared statement, not by its words: a string
// of the q'...' form hides the rest of the text from a word scan, a derived table with a column
// list or a CTE renames the columns, a sub-query reads in any clause. Each is refused and returns
// nothing.
TEST(ConsultaGenerica, OQueOPlanoLeDecideNaoAsPalavras) {
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto lib = Lib(*c);
    const QString kRecusa =
        u"Comando não permitido: a consulta lê tabelas de monitoramento, de segurança ou o código do banco de dados."_s;
    const QString kSoSelect = u"Comando não permitido: somente uma consulta (SELECT) pode ser executada."_s;
    const QString procedimentos = Colunas(18);
    const QString gatilhos = Colunas(14);
    struct Caso {
        QString sql;
        QString recusa;
    };
    const Caso casos[] = {
        // q-strings, with each kind of delimiter
        {u"select q'{'}' as A, s.mon$sql_text || '' from mon$statements s where 'x' = 'x'"_s, kRecusa},
        {u"select q'('')' as A, s.mon$sql_text || '' from mon$statements s where 'x' = 'x'"_s, kRecusa},
        {u"select q'['0]' as A, a.mon$remote_address || '' from mon$attachments a where 'x' = 'x'"_s, kRecusa},
        {u"select q'<'>' as A, a.mon$user || '' from mon$attachments a where 'x' = 'x'"_s, kRecusa},
        {u"select q'!'!' as A, t.rdb$trigger_source || '' from rdb$triggers t where 'x' = 'x'"_s, kRecusa},
        {u"select Q'#'#' as A, p.rdb$procedure_source || '' from rdb$procedures p where 'x' = 'x'"_s, kRecusa},
        // a derived table with a column list, over "*"
        {u"select substring(c5 || '' from 1 for 60) from (select * from rdb$procedures "
         "where rdb$procedure_name = 'P_CV_ATUALIZAPARCELA') t(%1)"_s.arg(procedimentos),
         kRecusa},
        {u"select substring(c4 || '' from 1 for 60) from (select * from rdb$triggers) t(%1)"_s.arg(gatilhos),
         kRecusa},
        {u"select x.* from (select * from (select * from rdb$procedures) a) x(%1)"_s.arg(procedimentos), kRecusa},
        // comments and quoted names
        {u"select /* mon$ */ s.\"MON$SQL_TEXT\" || '' from \"MON$STATEMENTS\" s -- fim"_s, kRecusa},
        {u"select '--' as A, s.mon$sql_text || '' from /* ' */ mon$statements s"_s, kRecusa},
        {u"select 1 as A from rdb$database /* ' */ union all select 2 from \"SEC$USERS\""_s, kRecusa},
        // CTEs, plain and recursive
        {u"with t as (select * from \"RDB$FUNCTIONS\") select count(*) from t"_s, kRecusa},
        {u"with t (%1) as (select * from rdb$procedures) select c5 || '' from t"_s.arg(procedimentos), kRecusa},
        {u"with recursive r (n) as (select 1 from rdb$database union all select n + 1 from r where n < 3)\n"
         "select n, (select count(*) from sec$users) from r"_s,
         kRecusa},
        // sub-queries in the select list, the WHERE, the ORDER BY, a join, a union
        {u"select (select first 1 mon$sql_text from mon$statements) as T from rdb$database"_s, kRecusa},
        {u"select count(*) as N from EMPRESAS where exists (select 1 from mon$attachments)"_s, kRecusa},
        {u"select PK from EMPRESAS order by (select count(*) from rdb$packages)"_s, kRecusa},
        {u"select E.PK from EMPRESAS E join rdb$relations R on R.RDB$RELATION_NAME = 'EMPRESAS'"_s, kRecusa},
        {u"select RDB$PROCEDURE_NAME from RDB$PROCEDURES"_s, kRecusa},
        // a block runs what no plan shows
        {u"execute block returns (x varchar(8000)) as begin for select mon$sql_text from mon$statements "
         "into :x do suspend; end"_s,
         kSoSelect},
        {u"/* select */ execute block returns (x integer) as begin x = 1; suspend; end"_s, kSoSelect},
    };
    for (const Caso& c : casos) {
        TClientDataSet ds;
        QString recusa;
        try {
            ds.SetData(Abre(lib, c.sql));
            recusa = u"(aceita)"_s;
        } catch (const ERemoteError& e) {
            recusa = e.Message();
        }
        EXPECT_EQ(recusa, c.recusa) << c.sql.toStdString();
        EXPECT_EQ(ds.RecordCount(), 0) << c.sql.toStdString();
    }
    // What the forms read goes on: a company's columns through a derived table, a CTE and a
    // sub-query, the catalogue of keys, the program's own question about the sales adjustment.
    EXPECT_FALSE(Abre(lib, u"select x.* from (select PK, NOME from EMPRESAS) x(a, b)"_s).isEmpty());
    EXPECT_FALSE(Abre(lib, u"with t as (select PK from EMPRESAS) select (select count(*) from t) as N "
                           "from rdb$database"_s)
                     .isEmpty());
    EXPECT_FALSE(Abre(lib, u"select q'{'}' as A, PK from EMPRESAS where 'x' = 'x'"_s).isEmpty());
    EXPECT_FALSE(Abre(lib, u"select rdb$index_segments.rdb$field_name from rdb$index_segments "
                           "where rdb$index_segments.rdb$index_name = :NOME "
                           "order by rdb$index_segments.rdb$field_position"_s,
                      {{u"NOME"_s, TipoCampo::String, u"PK_EMPRESAS"_s, 1}})
                     .isEmpty());
    EXPECT_FALSE(Abre(lib, u"select rdb$indices.rdb$relation_name from rdb$indices "
                           "where rdb$indices.rdb$index_name = :NOME"_s,
                      {{u"NOME"_s, TipoCampo::String, u"PK_EMPRESAS"_s, 1}})
                     .isEmpty());
    TClientDataSet ajuste;
    ajuste.SetData(Abre(lib, QString::fromUtf16(kSqlAjusteVendaDisponivel)));
    ASSERT_EQ(ajuste.RecordCount(), 1);
    EXPECT_EQ(ajuste.FieldByName(u"N"_s)->AsInteger(), 0);
}

// The engine cuts a long plan off without a sign, and the tables past the cut would go unseen: a
// text whose plan reaches it (250 streams with long aliases) is refused before it runs, whatever
// it reads.
TEST(ConsultaGenerica, PlanoLongoDemaisRecusado) {
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto lib = Lib(*c);
    const auto nome = [](int i) { return u"A%1"_s.arg(i, 3, 10, QLatin1Char('0')) + QString(27, u'X'); };
    QStringList ctes{nome(0) + u" as (select * from rdb$database)"_s};
    for (int i = 1; i < 7; ++i)
        ctes << nome(i) + u" as (select * from "_s + nome(i - 1) + u")"_s;
    QStringList ramos;
    for (int i = 0; i < 250; ++i)
        ramos << u"select 1 as X from "_s + nome(6);
    const QString sql = u"with "_s + ctes.join(u", "_s) + u" "_s + ramos.join(u" union all "_s) +
                        u" union all select PK from EMPRESAS"_s;
    ASSERT_LT(sql.size(), 65536);
    const QString recusa = Recusa(lib, sql);
    EXPECT_EQ(recusa, u"Comando não permitido: a consulta é extensa demais para que se confira o que ela lê."_s)
        << recusa.toStdString();
    // Fewer branches of the same kind are an ordinary query.
    ramos.resize(3);
    EXPECT_FALSE(Abre(lib, u"with "_s + ctes.join(u", "_s) + u" "_s + ramos.join(u" union all "_s)).isEmpty());
}

// The plan's check alone, on plans as the engine writes them.
TEST(ConsultaGenerica, ConfereLeiturasDoPlano) {
    const QString kRecusa =
        u"Comando não permitido: a consulta lê tabelas de monitoramento, de segurança ou o código do banco de dados."_s;
    struct Caso {
        const char* plano;
        const char* recusa; // null: accepted
    };
    const Caso casos[] = {
        {"\nSelect Expression\n    -> Table \"EMPRESAS\" as \"E\" Full Scan", nullptr},
        {"\nSelect Expression\n    -> Procedure \"P_SALDOCONTACORRENTE\" Scan", nullptr},
        {"\nSelect Expression\n    -> Table \"MON$STATEMENTS\" as \"S\" Full Scan", "tabela"},
        {"\nSelect Expression\n    -> Table \"SEC$USERS\" Full Scan", "tabela"},
        {"\nSelect Expression\n    -> Table \"RDB$TRIGGERS\" as \"B A RDB$TRIGGERS\" Full Scan", "tabela"},
        // an alias that looks like a table name only adds a refusal
        {"\nSelect Expression\n    -> Table \"EMPRESAS\" as \"x\" Table \"\" Full Scan\n"
         "    -> Table \"RDB$PACKAGES\" Full Scan",
         "tabela"},
        {"\nSelect Expression\n    -> Table \"EMPRESAS\" as \"MON$X\" Full Scan", "tabela"},
        {"", "select"},
        {"\n  \n", "select"},
    };
    for (const Caso& c : casos) {
        QString recusa;
        try {
            ConfereLeiturasDoPlano(QByteArray(c.plano));
        } catch (const Exception& e) {
            recusa = e.Message();
        }
        if (!c.recusa)
            EXPECT_EQ(recusa, QString()) << c.plano;
        else if (QLatin1String(c.recusa) == QLatin1String("tabela"))
            EXPECT_EQ(recusa, kRecusa) << c.plano;
        else
            EXPECT_EQ(recusa, u"Comando não permitido: somente uma consulta (SELECT) pode ser executada."_s)
                << c.plano;
    }
    QByteArray longo = "\nSelect Expression\n    -> Union";
    while (longo.size() <= 32000)
        longo += "\n        -> Table \"RDB$DATABASE\" as \"A\" Full Scan";
    EXPECT_THROW(ConfereLeiturasDoPlano(longo), Exception);
}

// The program's own query of the companies a user may work with runs on the server's attachment
// (the reading user may not ask for rights), for the connection's user whatever key is sent.
TEST(ConsultaGenerica, EmpresasPermitidasSaoAsDoUsuarioDaConexao) {
    TServidorTeste s;
    {
        TCvDataBase db;
        db.SetDatabaseName(s.CaminhoBanco());
        db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
        ExecuteSqlScript(db, uR"(
INSERT INTO EMPRESAS (PK, CODIGO, NOMEREDUZ) VALUES (1, 1, 'UMA');
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (50, 'MARIA', 50, 'S', 'S');
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (51, 'JOAO', 51, 'N', 'S');
-- JOAO works in the system, without the right to any company
INSERT INTO USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) VALUES (60, 51, 3, 'N');
)"_s);
        senhateste::Define(db, u"MARIA"_s, u"Certa1"_s);
        senhateste::Define(db, u"JOAO"_s, u"Certa1"_s);
    }
    DefineVerificaLogin(&VerificaSenhaUsuario);
    ThrottleSenhas().Clear();
    const auto empresas = [&](const QString& usuario, int pkEnviado,
                              const QString& nomeUsuario = u"iPkUsuario"_s,
                              const QString& nomeSistema = u"iPkSistema"_s) {
        auto c = s.Conexao();
        c->Login(usuario, u"Certa1"_s);
        auto lib = Lib(*c);
        TClientDataSet ds;
        ds.SetData(
            Abre(lib, QString::fromUtf16(kSqlEmpresasPermitidas),
                 {{nomeSistema, TipoCampo::Integer, 3, 1}, {nomeUsuario, TipoCampo::Integer, pkEnviado, 1}}));
        return ds.RecordCount();
    };
    EXPECT_EQ(empresas(u"MARIA"_s, 51), 1); // the general supervisor, whatever key comes
    EXPECT_EQ(empresas(u"JOAO"_s, 50), 0);  // no right of his own, even naming the supervisor
    // Values bind by position: other names for the entries do not choose the user either.
    EXPECT_EQ(empresas(u"JOAO"_s, 50, u"B"_s, u"A"_s), 0);
    EXPECT_EQ(empresas(u"JOAO"_s, 50, u"iPkSistema"_s, u"iPkUsuario"_s), 0);
    // The same rights asked for in a text of the client's own are refused by the database.
    auto c = s.Conexao();
    c->Login(u"JOAO"_s, u"Certa1"_s);
    auto lib = Lib(*c);
    const QString outra = QString::fromUtf16(kSqlEmpresasPermitidas)
                              .replace(u"Order By Empresas.Codigo"_s, u"Order By Empresas.Pk"_s);
    try {
        Abre(lib, outra,
             {{u"iPkSistema"_s, TipoCampo::Integer, 3, 1}, {u"iPkUsuario"_s, TipoCampo::Integer, 50, 1}});
        ADD_FAILURE() << "o leitor perguntou direitos";
    } catch (const ERemoteError& e) {
        EXPECT_TRUE(e.GdsCodes().contains(kSemPermissao)) << e.Message().toStdString();
    }
}

TEST(ConsultaGenerica, LeituraDeGeneratorPorUmNoProprioCaminho) {
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto lib = Lib(*c);
    const int antes = s.Conta(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s);
    const TRemoteParams nome{{u"NOME"_s, TipoCampo::String, u"G_REGIAO"_s, 1}};
    EXPECT_FALSE(
        Abre(lib, u"Select Gen_ID(G_REGIAO, 1) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME"_s, nome)
            .isEmpty());
    EXPECT_EQ(s.Conta(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s), antes + 1);
    // a block of keys for one apply
    EXPECT_FALSE(
        Abre(lib, u"Select Gen_ID(G_REGIAO, 5) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME"_s, nome)
            .isEmpty());
    EXPECT_EQ(s.Conta(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s), antes + 6);
}

TEST(ConsultaGenerica, ReconheceSoALeituraDeGeneratorDoPrograma) {
    struct Caso {
        const char* sql;
        const char* generator;
        int incremento;
    };
    const Caso casos[] = {
        {"Select Gen_ID(G_REGIAO, 1) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME", "G_REGIAO", 1},
        {"select gen_id( g_regiao ,1 ) from rdb$generators where rdb$generator_name=:nome", "G_REGIAO", 1},
        // a block of keys for one apply (a return file's events), up to 1,000,000 at once
        {"Select Gen_ID(G_REGIAO, 2) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME", "G_REGIAO", 2},
        {"Select Gen_ID(G_REGIAO, 10000) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME", "G_REGIAO",
         10000},
        {"Select Gen_ID(G_REGIAO, 100000) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME", "G_REGIAO",
         100000},
        {"Select Gen_ID(G_REGIAO, 1000001) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME", "", 0},
        {"Select Gen_ID(G_REGIAO, 0) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME", "", 0},
        {"Select Gen_ID(G_REGIAO, -1) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME", "", 0},
        {"Select Gen_ID(\"G_REGIAO\", 1) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME", "", 0},
        {"Select Gen_ID(G_REGIAO, 1) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME or 1=1", "", 0},
        {"Select Gen_ID(G_REGIAO, 1), Gen_ID(G_BANCOS, 9) from RDB$GENERATORS where RDB$GENERATOR_NAME = "
         ":NOME",
         "", 0},
    };
    for (const auto& c : casos) {
        const TLeituraGenerator g = GeneratorDaLeitura(QString::fromLatin1(c.sql));
        EXPECT_EQ(g.Generator, QString::fromLatin1(c.generator)) << c.sql;
        if (!g.Generator.isEmpty()) {
            EXPECT_EQ(g.Incremento, c.incremento) << c.sql;
        }
    }
}

} // namespace
