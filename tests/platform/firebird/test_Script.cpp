// Splitting and running isql-style scripts.
#include "FbTestSupport.h"

#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drops the line numbers, so that one QStringList comparison checks the count, order and text of
// the statements together.
QStringList Texts(const std::vector<ScriptStatement>& v) {
    QStringList out;
    for (const auto& s : v)
        out << s.text;
    return out;
}

TEST(SplitSqlScriptTest, Cases) {
    struct Case {
        const char* script;
        QStringList statements;
    };
    // The expected texts leave out the terminator, the SET TERM lines and comments between
    // statements, but keep a comment inside a procedure body. A SET that is plain SQL, such as set
    // generator, stays a statement, and so does commit.
    const Case cases[] = {
        {"create table A (X integer);\ninsert into A values (1);",
         {"create table A (X integer)", "insert into A values (1)"}},
        // terminator inside literals, quoted names and comments does not split
        {"insert into A values ('a;b'); -- x;y\n/* c;d */ select \"A;B\" from A;",
         {"insert into A values ('a;b')", "select \"A;B\" from A"}},
        {"insert into A values ('it''s;');", {"insert into A values ('it''s;')"}},
        // SET TERM around a procedure body; isql commands are not sent
        {"SET SQL DIALECT 3;\nSET NAMES UTF8;\nset term ^ ;\ncreate procedure P as\nbegin\n  -- nota; aqui\n "
         " "
         "X = 1;\nend^\nset term ; ^\ncommit;",
         {"create procedure P as\nbegin\n  -- nota; aqui\n  X = 1;\nend", "commit"}},
        {"SET TERM !! ;\nexecute block as begin end!!\nSET TERM ; !!\nset generator G to 5;",
         {"execute block as begin end", "set generator G to 5"}},
        // last statement without terminator, blank statements
        {";;\n  ;select 1 from RDB$DATABASE", {"select 1 from RDB$DATABASE"}},
        {"-- only a comment\n/* and another */", {}},
    };
    for (const Case& c : cases) {
        // The cases share one loop, so the script itself is what tells a failing one from the
        // others.
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Texts(SplitSqlScript(QString::fromUtf8(c.script))), c.statements);
    }
}

TEST(SplitSqlScriptTest, LinesOfStatements) {
    const auto v =
        SplitSqlScript(u"/* cabeçalho\n   de duas linhas */\n\ncreate table A (X integer);\n"
                                      "-- comentário\ninsert into A\n values (1);"_s);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].line, 4);
    EXPECT_EQ(v[1].line, 6);
}

TEST(SplitSqlScriptTest, UnterminatedTextOrCommentIsAnError) {
    // The open quote swallows the semicolon, so the text ends inside a literal. In the next check
    // the complete first statement does not help: the whole call throws.
    EXPECT_THROW(SplitSqlScript(u"insert into A values ('abc);"_s), EDatabaseError);
    EXPECT_THROW(SplitSqlScript(u"select 1 from RDB$DATABASE; /* sem fim"_s), EDatabaseError);
}

class ExecuteScriptTest : public ::testing::Test {
protected:
    // One database serves all the cases, and tables committed by one case remain for the next, so
    // each case needs table names of its own.
    static void SetUpTestSuite() { temp_ = new fbtest::TempDatabase(); }
    static void TearDownTestSuite() {
        delete temp_;
        temp_ = nullptr;
    }
    // Every case gets a new db_ on the shared database. The cases hand it to ExecuteSqlScript
    // without opening it first.
    void SetUp() override { temp_->Configure(db_); }
    static fbtest::TempDatabase* temp_;
    TCvDataBase db_;
};
fbtest::TempDatabase* ExecuteScriptTest::temp_ = nullptr;

TEST_F(ExecuteScriptTest, DdlProceduresTriggersAndData) {
    // The inserts give no PK, so they succeed only if the trigger was created whole, with the
    // semicolons in its body intact. The literal 'Banco; conta' checks the same for data.
    ExecuteSqlScript(db_, uR"SQL(
/* Tabelas */
create table CONTAS (PK integer not null primary key, NOME varchar(30), SALDO numeric(15,2) default 0);
create generator GEN_CONTAS;
set term ^ ;
create trigger CONTAS_BI for CONTAS before insert as
begin
  if (new.PK is null) then new.PK = gen_id(GEN_CONTAS, 1); -- chave automática
end^
create procedure SOMA_SALDOS returns (TOTAL numeric(15,2)) as
begin
  select sum(SALDO) from CONTAS into :TOTAL;
  suspend;
end^
set term ; ^
insert into CONTAS (NOME, SALDO) values ('Caixa', 10.50);
insert into CONTAS (NOME, SALDO) values ('Banco; conta', 20.25);
commit;
)SQL"_s);
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select TOTAL, (select max(PK) from CONTAS) from SOMA_SALDOS"_s);
    q.Open();
    // Raw() counts ten-thousandths: 10.50 + 20.25 = 30.75, which is 307500.
    EXPECT_EQ(q.Fields(0).AsCurrency().Raw(), 307500);
    // The generator starts at 0 and steps by 1 for each insert, so two rows end at key 2.
    EXPECT_EQ(q.Fields(1).AsInteger(), 2);
}

TEST_F(ExecuteScriptTest, FailingStatementReportsItsTextAndLine) {
    const QString script = u"create table T1 (X integer);\n\ninsert into T1 values (1);\n"
                                          "insert into TABELA_QUE_NAO_EXISTE values (2);\n"_s;
    int calls = 0;
    ScriptOptions o;
    o.scriptName = u"teste.sql"_s;
    // The callback runs for the failing statement too, which is why three calls are expected
    // although only two statements succeed.
    o.progress = [&](int, int count) {
        ++calls;
        EXPECT_EQ(count, 3);
    };
    try {
        ExecuteSqlScript(db_, script, o);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(
            u"Erro no script teste.sql, linha 4:\ninsert into TABELA_QUE_NAO_EXISTE values (2)\n"_s))
            << e.what();
        EXPECT_TRUE(e.Message().contains(QLatin1String("TABELA_QUE_NAO_EXISTE")));
        EXPECT_EQ(e.SqlCode(), -204);
    }
    EXPECT_EQ(calls, 3);
    // The table was committed as DDL; the insert after it was rolled back with the failure.
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select count(*) from T1"_s);
    q.Open();
    // Open() would throw if T1 did not exist, so a count of 0 proves both that the table stayed
    // and that its row did not.
    EXPECT_EQ(q.Fields(0).AsInteger(), 0);
}

TEST_F(ExecuteScriptTest, CreateDatabaseInsideAScriptIsRefused) {
    // The script runs on the database that db_ is already configured for, and a statement that
    // creates another one must end in EDatabaseError.
    EXPECT_THROW(ExecuteSqlScript(db_, u"create database '/tmp/x.fdb';"_s), EDatabaseError);
}

} // namespace
