// The database layer against a Firebird server (host/port:path) instead of the embedded engine:
// creating, attaching with the server's user and password, reading and writing exact values,
// two attachments that meet on one row, scripts, ServerLumetra.ini naming the server, dropping.
#include "FbTestSupport.h"
#include "ServidorFirebird.h"

#include "platform/core/DateTime.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

namespace {

using servidorfb::TServidorFirebird;

// One server for the suite (no case changes it: no user, no setting); each case makes its own
// database on it, named after the case.
class FbServidorTest : public ::testing::Test {
protected:
    // servidor_ can stay null for two reasons: Indisponivel() gave a reason not to start, or the
    // constructor threw. Only the second leaves a text in erro_, which SetUp prints for each case.
    // The lock folder has to be there before the server is constructed.
    static void SetUpTestSuite() {
        if (!TServidorFirebird::Indisponivel().isEmpty()) return;
        fbtest::EnsureLockFolder();
        try {
            servidor_ = std::make_unique<TServidorFirebird>();
        } catch (const std::exception& e) {
            erro_ = e.what();
        }
    }
    static void TearDownTestSuite() {
        servidor_.reset();
        erro_.clear();
    }
    void SetUp() override {
        // This check must come before the assert: when the suite setup returned early servidor_ is
        // null as well, and the assert would then report a failure with an empty message.
        REQUER_SERVIDOR_FIREBIRD();
        ASSERT_TRUE(servidor_) << erro_;
        // Test names are unique within a suite, so no case finds a database file left by another
        // one on the shared server.
        arquivo_ = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   u".fdb"_s;
        conexao_ = servidor_->Conexao(arquivo_);
    }
    // Forced writes are off, so the server need not wait for the disk on each write. The case that
    // reads the setting back turns it on in its own copy.
    NewDatabaseOptions Opcoes() const {
        NewDatabaseOptions o;
        o.userName = servidor_->Usuario();
        o.password = servidor_->Senha();
        o.forcedWrites = false;
        return o;
    }
    // An empty senha stands for the server's real password, so this helper cannot be used to try
    // an empty one.
    void Configura(TCvDataBase& db, const QString& senha = {}) const {
        db.SetDatabaseName(conexao_);
        db.SetParams({u"User_Name="_s + servidor_->Usuario(),
                      u"Password="_s + (senha.isEmpty() ? servidor_->Senha() : senha)});
    }
    // Leaves one committed row with PK 1, which later cases update or count from attachments of
    // their own. The script has no commit, so those cases rely on ExecuteSqlScript committing the
    // insert at its end.
    void CriaComTabela() {
        CreateDatabase(conexao_, Opcoes());
        TCvDataBase db;
        Configura(db);
        ExecuteSqlScript(db, u"CREATE TABLE CONTAS (PK INTEGER NOT NULL PRIMARY KEY, "
                             "NOME VARCHAR(40), SALDO NUMERIC(18,4), DATA DATE);\n"
                             "INSERT INTO CONTAS VALUES (1, 'Caixa', 0, NULL);\n"_s);
    }
    static inline std::unique_ptr<TServidorFirebird> servidor_;
    static inline std::string erro_;
    QString arquivo_;
    QString conexao_;
};

TEST_F(FbServidorTest, CreatesTheDatabaseOnTheServerWithItsOwnerAndCharset) {
    NewDatabaseOptions o = Opcoes();
    o.forcedWrites = true;
    CreateDatabase(conexao_, o);
    // The server, not this process, wrote the file: in the folder it was given.
    EXPECT_TRUE(QFile::exists(servidor_->Pasta() + u"/"_s + arquivo_));
    TCvDataBase db;
    Configura(db);
    db.Open();
    EXPECT_TRUE(db.ForcedWrites());
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    // RDB$DATABASE holds one row and the filter picks one relation, so the join gives a single
    // row. The subquery looks up this very attachment, and trim removes the blank padding of the
    // system columns.
    q.SetSQL(u"select trim(RDB$CHARACTER_SET_NAME), trim(RDB$OWNER_NAME), "
             "(select trim(MON$REMOTE_PROTOCOL) from MON$ATTACHMENTS "
             " where MON$ATTACHMENT_ID = current_connection) "
             "from RDB$DATABASE, RDB$RELATIONS where RDB$RELATION_NAME = 'RDB$DATABASE'"_s);
    q.Open();
    // Opcoes() sets no character set, so this is the one CreateDatabase chooses by itself.
    EXPECT_EQ(q.Fields(0).AsString(), u"WIN1252"_s);
    EXPECT_EQ(q.Fields(1).AsString(), u"SYSTEMTABLES"_s);
    EXPECT_EQ(q.Fields(2).AsString(), u"TCPv4"_s); // through the network, not embedded
    q.Close();
}

TEST_F(FbServidorTest, CreatingOverAnExistingDatabaseFails) {
    CreateDatabase(conexao_, Opcoes());
    // The same name and options succeeded just before, so the only thing that can make this call
    // throw is the existing database.
    EXPECT_THROW(CreateDatabase(conexao_, Opcoes()), EDatabaseError);
}

TEST_F(FbServidorTest, AttachNeedsTheServersUserAndPassword) {
    CreateDatabase(conexao_, Opcoes());
    struct Case {
        QString nome;
        QStringList params;
    };
    // Each entry breaks one thing: a wrong password, no password, an unknown user with the right
    // password, and the right login for a file that was never created.
    const Case cases[] = {
        {conexao_, {u"User_Name=SYSTEMTABLES"_s, u"Password=errada"_s}},
        {conexao_, {u"User_Name=SYSTEMTABLES"_s}},
        {conexao_, {u"User_Name=OUTRO"_s, u"Password="_s + servidor_->Senha()}},
        {servidor_->Conexao(u"nao-existe.fdb"_s),
         {u"User_Name=SYSTEMTABLES"_s, u"Password="_s + servidor_->Senha()}},
    };
    for (const Case& c : cases) {
        TCvDataBase db;
        db.SetDatabaseName(c.nome);
        db.SetParams(c.params);
        EXPECT_THROW(db.Open(), EDatabaseError) << c.params.join(u' ').toStdString();
        // A failed Open() must not leave the object looking attached.
        EXPECT_FALSE(db.Connected());
    }
    TCvDataBase db;
    Configura(db);
    // The counterpart of the cases above: the same database opens with the right login, so their
    // failures came from what each of them changed.
    EXPECT_NO_THROW(db.Open());
}

TEST_F(FbServidorTest, ValuesRoundTripExactly) {
    CriaComTabela();
    TCvDataBase db;
    Configura(db);
    {
        // The block ends the writing query and transaction before the reading starts, so the
        // values below come from committed data.
        TCvTransaction tr(db);
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(u"insert into CONTAS (PK, NOME, SALDO, DATA) values (:PK, :NOME, :SALDO, :DATA)"_s);
        q.ParamByName(u"PK").SetAsInteger(2);
        q.ParamByName(u"NOME").SetAsString(u"Conta Poupança"_s);
        // The raw value has four implied decimals, so -12345678901234 is -1234567890.1234, more
        // digits than a 32-bit integer holds.
        q.ParamByName(u"SALDO").SetAsCurrency(Currency::FromRaw(-12345678901234));
        q.ParamByName(u"DATA").SetAsDate(EncodeDate(2024, 2, 29));
        q.ExecSQL();
        tr.Commit();
    }
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    // The fourth column lets the server compare the stored amount with a decimal literal. A
    // scaling mistake made alike in writing and reading would pass the Raw() check but not this
    // one.
    q.SetSQL(u"select NOME, SALDO, DATA, SALDO = -1234567890.1234 from CONTAS where PK = 2"_s);
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsString(), u"Conta Poupança"_s);
    EXPECT_EQ(q.Fields(1).AsCurrency().Raw(), -12345678901234);
    EXPECT_EQ(ToQDate(q.Fields(2).AsDateTime()), QDate(2024, 2, 29));
    EXPECT_TRUE(q.Fields(3).AsBoolean());
}

// Two attachments through the server, as two hosts of the application server have: what one
// commits the other reads, and a row that one holds is a lock conflict for the other at once.
TEST_F(FbServidorTest, TwoAttachmentsSeeCommittedRowsAndConflictOnOneRow) {
    CriaComTabela();
    TCvDataBase a, b;
    Configura(a);
    Configura(b);
    // ta stays open after its update, and it is this uncommitted change that holds the row while b
    // tries.
    TCvTransaction ta(a);
    TCvQuery qa;
    qa.SetTransaction(&ta);
    qa.SetSQL(u"update CONTAS set NOME = 'Caixa A' where PK = 1"_s);
    qa.ExecSQL();

    TCvTransaction tb(b);
    TCvQuery qb;
    qb.SetTransaction(&tb);
    qb.SetSQL(u"update CONTAS set NOME = 'Caixa B' where PK = 1"_s);
    try {
        // Both transactions run on this one thread. If b waited for the row instead of failing at
        // once, ta.Commit() below would never be reached and the test would hang.
        qb.ExecSQL();
        FAIL() << "no conflict";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.IsLockConflict()) << e.what();
    }
    tb.Rollback();
    ta.Commit();

    // A new transaction on b, begun after ta committed, must see the text written by a; the failed
    // update has left no trace.
    TCvTransaction leitura(b, TransactionMode::ReadOnly);
    TCvQuery ql;
    ql.SetTransaction(&leitura);
    ql.SetSQL(u"select NOME from CONTAS where PK = 1"_s);
    ql.Open();
    EXPECT_EQ(ql.Fields(0).AsString(), u"Caixa A"_s);
}

TEST_F(FbServidorTest, ScriptWithProcedureRunsOnTheServer) {
    CriaComTabela();
    TCvDataBase db;
    Configura(db);
    // Without SET TERM the script would be split at the semicolons inside the procedure body.
    // SUSPEND makes the procedure return a row, so that it can be selected from below.
    ExecuteSqlScript(db, u"SET TERM ^ ;\n"
                         "CREATE PROCEDURE DOBRO (V INTEGER) RETURNS (R INTEGER) AS\n"
                         "BEGIN R = V * 2; SUSPEND; END^\n"
                         "SET TERM ; ^\n"_s);
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select R from DOBRO(21)"_s);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 42);
}

// ServerLumetra.ini names the server and carries the user and password the server knows.
TEST_F(FbServidorTest, ConfigurationFileNamesTheServer) {
    CriaComTabela();
    QTemporaryDir pasta;
    QFile ini(pasta.filePath(u"ServerLumetra.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The three values are put in by a single arg() call, so a percent sign within one of them is
    // not taken for another placeholder.
    ini.write(u"[Server]\nServerName=%1\nUserName=%2\nPassword=%3\n"_s
                  .arg(conexao_, servidor_->Usuario(), servidor_->Senha())
                  .toUtf8());
    // Closing flushes the text to disk before the configuration code reads it.
    ini.close();
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The folder and the file name have to be set before ConfiguraBancoDados, whose first argument
    // matches the [Server] section written above.
    DefinePastaExecutavel(pasta.path());
    DefineArquivoIni(u"ServerLumetra.ini"_s);
    TCvDataBase db;
    ConfiguraBancoDados(u"Server"_s, db, false);
    // Set back as soon as the settings are read, because pasta is deleted when the case ends.
    DefinePastaExecutavel(QString());
    db.Open();
    EXPECT_TRUE(db.ForceWriteSent()); // the owner may ask for forced writes
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select count(*) from CONTAS"_s);
    q.Open();
    // The one row from CriaComTabela shows that the file led to this case's database.
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
}

TEST_F(FbServidorTest, DropRemovesTheFile) {
    CreateDatabase(conexao_, Opcoes());
    // Checked first, since the last expectation would also hold for a file that had never existed.
    ASSERT_TRUE(QFile::exists(servidor_->Pasta() + u"/"_s + arquivo_));
    DropDatabase(conexao_, servidor_->Usuario(), servidor_->Senha());
    EXPECT_FALSE(QFile::exists(servidor_->Pasta() + u"/"_s + arquivo_));
}

// Uses no fixture because it must stop its server, and the one shared by the suite has to keep
// running for the other cases.
TEST(FbServidorParado, AnUnreachableServerIsAnError) {
    REQUER_SERVIDOR_FIREBIRD();
    QString conexao;
    {
        // The destructor at the end of the block stops the server, while conexao keeps the name of
        // a place where it no longer answers.
        TServidorFirebird s;
        conexao = s.Conexao(u"teste.fdb"_s);
    } // stopped
    TCvDataBase db;
    db.SetDatabaseName(conexao);
    db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
    try {
        db.Open();
        FAIL() << "attached to a stopped server";
    } catch (const EDatabaseError& e) {
        // Either sign is enough: the error code for an unavailable server, or a message that names
        // the host.
        EXPECT_TRUE(e.HasGdsCode(FbGds::Unavailable) || e.Message().contains(u"127.0.0.1"_s)) << e.what();
    }
}

} // namespace
