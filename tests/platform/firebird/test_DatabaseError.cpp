// Database errors: the text the user reads and the full text kept for logs.
#include "FbTestSupport.h"

#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(DatabaseErrorTest, UserReadsOnlyTheExceptionText) {
    struct Case {
        const char* full;
        const char* shown;
    };
    const Case cases[] = {
        // An exception raised by PSQL code: its number and name go, its own text stays.
        {"exception 1\n-E_LOGIN\n-Usuário/Senha não cadastrado\n-At procedure 'VALIDA' line: 4, col: 19",
         "Usuário/Senha não cadastrado"},
        {"exception 2\n-E_FORMNAOCADASTRADO\n-Tela/Form não cadastrado\n-At procedure 'PROC_DIREITOFORM' "
         "line: 22, col: 5",
         "Tela/Form não cadastrado"},
        // The callers' lines come without the dash.
        {"exception 1\n-E\n-Falhou\n-At procedure 'DENTRO' line: 3, col: 19\nAt procedure 'FORA' line: 3, "
         "col: 3",
         "Falhou"},
        {"exception 2\n-E\n-Data inválida\n-At trigger 'TBI_X' line: 5, col: 7", "Data inválida"},
        {"exception 2\n-E\n-Bloco\n-At block line: 1, col: 24", "Bloco"},
        {"exception 2\n-E\n-F\n-At function 'CALC' line: 2, col: 3\nAt sub procedure 'S' line: 1, col: 1",
         "F"},
        // A text of two lines keeps both; a caller's line before the exception stays.
        {"exception 3\n-E_DUAS\n-Primeira\nSegunda", "Primeira\nSegunda"},
        {"Erro no script x.sql, linha 1:\nexception 1\n-E\n-Falhou\n-At procedure 'P' line: 1, col: 1",
         "Erro no script x.sql, linha 1:\nFalhou"},
        // Without a text of its own there is nothing better to show than the whole.
        {"exception 4\n-E_SEMTEXTO", "exception 4\n-E_SEMTEXTO"},
        {"exception handling\n-x\n-y", "exception handling\n-x\n-y"},
        // Nothing to drop.
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_PAI\" on table \"PAI\"",
         "violation of PRIMARY or UNIQUE KEY constraint \"PK_PAI\" on table \"PAI\""},
        // Only trailing lines that locate the error go: a message that mentions a procedure stays.
        {"-At procedure 'X' line: 1, col: 1\n-texto depois",
         "-At procedure 'X' line: 1, col: 1\n-texto depois"},
        {"-At procedure 'X' line: 1, col: 1", "-At procedure 'X' line: 1, col: 1"},
        {"Atenção: At procedure", "Atenção: At procedure"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const EDatabaseError e(QString::fromUtf8(c.full), -836);
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.shown)) << c.full;
        EXPECT_EQ(e.FullMessage(), QString::fromUtf8(c.full));
        EXPECT_EQ(e.SqlCode(), -836);
    }
}

const char* const kSchema = R"SQL(
create table VENDA (PK integer not null, DATA date,
  constraint PK_VENDA primary key (PK));
create exception E_LOGIN 'Erro de login';
create exception E_DATA 'Data';
set term ^ ;
create procedure VALIDA_LOGIN (OK integer)
as
begin
  if (OK = 0) then exception E_LOGIN 'Usuário/Senha não cadastrado';
end^
create procedure LOGIN
as
begin
  execute procedure VALIDA_LOGIN(0);
end^
create trigger TBI_VENDA for VENDA before insert
as
begin
  if (new.DATA is null) then exception E_DATA 'Data inválida';
end^
create function DIVIDE (A integer, B integer) returns integer
as
begin
  if (B = 0) then exception E_DATA 'Divisão por zero não permitida';
  return A / B;
end^
set term ; ^
)SQL";

class DatabaseErrorFromServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { temp_ = new fbtest::TempDatabase(QString::fromUtf8(kSchema)); }
    static void TearDownTestSuite() {
        delete temp_;
        temp_ = nullptr;
    }
    void SetUp() override { temp_->Configure(db_); }
    static fbtest::TempDatabase* temp_;
    TCvDataBase db_;
};
fbtest::TempDatabase* DatabaseErrorFromServerTest::temp_ = nullptr;

// The client recognises a refused login by how the message ends.
TEST_F(DatabaseErrorFromServerTest, MessageEndsWithTheExceptionText) {
    struct Case {
        const char* sql;
        bool open;            // a SELECT: the error comes when the row is fetched
        const char* text;     // Message(): the exception's text alone
        const char* name;     // kept in FullMessage(), for the log
        const char* location; // the first line FullMessage() keeps after the text
    };
    const Case cases[] = {
        {"execute procedure VALIDA_LOGIN(0)", false, "Usuário/Senha não cadastrado", "E_LOGIN",
         "\n-At procedure 'VALIDA_LOGIN' line: "},
        {"execute procedure LOGIN", false, "Usuário/Senha não cadastrado", "E_LOGIN",
         "\n-At procedure 'VALIDA_LOGIN' line: "},
        {"insert into VENDA (PK) values (1)", false, "Data inválida", "E_DATA",
         "\n-At trigger 'TBI_VENDA' line: "},
        {"select DIVIDE(1, 0) from RDB$DATABASE", true, "Divisão por zero não permitida", "E_DATA",
         "\n-At function 'DIVIDE' line: "},
        {"execute block as begin exception E_LOGIN 'Usuário/Senha não cadastrado'; end", false,
         "Usuário/Senha não cadastrado", "E_LOGIN", "\n-At block line: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        TCvTransaction tr(db_);
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(QString::fromUtf8(c.sql));
        try {
            if (c.open)
                q.Open();
            else
                q.ExecSQL();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            const QString text = QString::fromUtf8(c.text);
            EXPECT_EQ(e.Message(), text);
            // the exception's number and name stay for the log
            EXPECT_TRUE(e.FullMessage().startsWith(u"exception "_s)) << e.FullMessage().toStdString();
            EXPECT_TRUE(e.FullMessage().contains(u"\n-"_s + QString::fromLatin1(c.name) + u"\n-"_s + text +
                                                 QString::fromUtf8(c.location)))
                << e.FullMessage().toStdString();
            EXPECT_EQ(e.SqlCode(), -836); // an exception raised by PSQL code
        }
    }
}

// The outer procedure's line stays in the full text, for the log.
TEST_F(DatabaseErrorFromServerTest, FullMessageKeepsEveryCaller) {
    TCvTransaction tr(db_);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"execute procedure LOGIN"_s);
    try {
        q.ExecSQL();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.FullMessage().contains(QLatin1String("\nAt procedure 'LOGIN' line: "))) << e.what();
    }
}

// A script failing inside a procedure: the script's place first, the exception text last.
TEST_F(DatabaseErrorFromServerTest, ScriptErrorKeepsItsPlaceAndDropsTheLocation) {
    ScriptOptions o;
    o.scriptName = u"login.sql"_s;
    try {
        ExecuteSqlScript(db_, u"execute procedure LOGIN;\n"_s, o);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(u"Erro no script login.sql, linha 1:\n"_s));
        EXPECT_TRUE(e.Message().endsWith(u"\nexecute procedure LOGIN\nUsuário/Senha não cadastrado"_s)) << e.what();
        EXPECT_FALSE(e.Message().contains(u"E_LOGIN"_s)) << e.what();
        EXPECT_TRUE(e.FullMessage().contains(QLatin1String("At procedure 'LOGIN'"))) << e.what();
    }
}

} // namespace
