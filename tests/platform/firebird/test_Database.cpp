// Creating, attaching and configuring databases.
#include "FbTestSupport.h"

#include "platform/core/IniFile.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

namespace {

// DONO both creates the file and attaches to it, so this is the owner's side of the forced-writes
// rule; ForceWriteFromAnotherUserIsNotSent covers the other side.
TEST(FbDatabaseTest, CreatedDatabaseHasOwnerCharsetAndForcedWrites) {
    fbtest::EnsureLockFolder();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"novo.fdb"_s);
    NewDatabaseOptions o;
    o.userName = u"DONO"_s;
    o.pageSize = 16384;
    CreateDatabase(path, o);
    {
        // The inner block makes q, tr and db end, in that order, before the test looks for the
        // file on disk.
        TCvDataBase db;
        db.SetDatabaseName(path);
        db.SetParams({u"User_Name=DONO"_s, u"force_write=1"_s});
        db.Open();
        EXPECT_TRUE(db.ForceWriteSent());
        EXPECT_TRUE(db.ForcedWrites());
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        TCvQuery q;
        q.SetTransaction(&tr);
        // RDB$DATABASE has a single row and the where clause keeps one row of RDB$RELATIONS, so
        // the unjoined pair gives exactly one row. The trims take off the blanks that pad the
        // names in the system tables.
        q.SetSQL(
            u"select trim(RDB$CHARACTER_SET_NAME), trim(RDB$OWNER_NAME), "
            "(select MON$PAGE_SIZE from MON$DATABASE), (select MON$SQL_DIALECT from MON$DATABASE) "
            "from RDB$DATABASE, RDB$RELATIONS where RDB$RELATION_NAME = 'RDB$DATABASE'"_s);
        q.Open();
        // The character set and the dialect are not set in the options above: WIN1252 and 3 are
        // what CreateDatabase chooses by itself, while DONO and 16384 must come back as they were
        // asked for.
        EXPECT_EQ(q.Fields(0).AsString(), u"WIN1252"_s);
        EXPECT_EQ(q.Fields(1).AsString(), u"DONO"_s);
        EXPECT_EQ(q.Fields(2).AsInteger(), 16384);
        EXPECT_EQ(q.Fields(3).AsInteger(), 3);
        q.Close();
        tr.Rollback();
        db.DropDatabase();
    }
    EXPECT_FALSE(QFile::exists(path));
}

// The cache of the database at `path`, which is dropped afterwards.
int PaginasCache(const QString& path) {
    // Attaches with no cache size among the parameters, so MON$PAGE_BUFFERS reports what the file
    // itself brings. The file is gone on return, which allows one call for each database.
    TCvDataBase db;
    db.SetDatabaseName(path);
    db.SetParams({u"User_Name=SYSTEMTABLES"_s});
    db.Open();
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select MON$PAGE_BUFFERS from MON$DATABASE"_s);
    q.Open();
    // Copied to a local before the query is closed and the database dropped, because the field is
    // read from the open cursor.
    const int paginas = q.Fields(0).AsInteger();
    q.Close();
    tr.Rollback();
    db.DropDatabase();
    return paginas;
}

// The cache asked for at creation, or set later by the owner, is the database's own: the next
// opening of the file takes it.
TEST(FbDatabaseTest, CreatedDatabaseKeepsItsPageCache) {
    fbtest::EnsureLockFolder();
    // Two rounds reach the same number by different ways: with false, 5000 goes to CreateDatabase;
    // with true, the file is created with 0 and SetPageBuffers writes 5000 afterwards. The value
    // of depois printed on a failure tells which way broke.
    for (const bool depois : {false, true}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"cache.fdb"_s);
        NewDatabaseOptions o;
        o.forcedWrites = false;
        o.pageBuffers = depois ? 0 : 5000;
        CreateDatabase(path, o);
        if (depois) SetPageBuffers(path, u"SYSTEMTABLES"_s, {}, 5000);
        EXPECT_EQ(PaginasCache(path), 5000) << depois;
    }
}

TEST(FbDatabaseTest, CreatingOverAnExistingFileFails) {
    // The constructor has already created temp.path, so the next call meets an existing file and
    // must throw instead of replacing it.
    fbtest::TempDatabase temp;
    EXPECT_THROW(CreateDatabase(temp.path), EDatabaseError);
}

// Firebird 3 takes forced writes at attach only from the owner or SYSDBA; another user still
// attaches, with the setting the file already has.
TEST(FbDatabaseTest, ForceWriteFromAnotherUserIsNotSent) {
    fbtest::TempDatabase temp;
    // TempDatabase creates its file with forced writes off. They are turned on here so that the
    // last expectation can see the file's own setting survive an attach whose force_write was held
    // back.
    SetForcedWrites(temp.path, u"SYSTEMTABLES"_s, {}, true);
    TCvDataBase db;
    db.SetDatabaseName(temp.path);
    db.SetParams(
        {u"User_Name=OUTRO"_s, u"Password=x"_s, u"force_write=1"_s});
    db.Open();
    EXPECT_TRUE(db.Connected());
    EXPECT_FALSE(db.ForceWriteSent());
    EXPECT_TRUE(db.ForcedWrites());
}

TEST(FbDatabaseTest, AttachErrors) {
    fbtest::EnsureLockFolder();
    QTemporaryDir dir;
    struct Case {
        QString name;
        QStringList params;
    };
    const Case cases[] = {
        {dir.filePath(u"nao-existe.fdb"_s), {u"User_Name=SYSTEMTABLES"_s}},
        {QString(), {u"User_Name=SYSTEMTABLES"_s}},
        {dir.filePath(u"x.fdb"_s), {u"parametro_estranho=1"_s}},
    };
    // Each case gets a new TCvDataBase, so nothing left by one refused attach can influence the
    // next. After the throw the object must still report itself as not connected.
    for (const Case& c : cases) {
        TCvDataBase db;
        db.SetDatabaseName(c.name);
        db.SetParams(c.params);
        EXPECT_THROW(db.Open(), EDatabaseError) << c.name.toStdString();
        EXPECT_FALSE(db.Connected());
    }
}

TEST(FbDatabaseTest, ATransactionThatCannotStartLeavesNoTraceInItsDatabase) {
    fbtest::EnsureLockFolder();
    QTemporaryDir dir;
    TCvDataBase db;
    db.SetDatabaseName(dir.filePath(u"nao-existe.fdb"_s));
    db.SetParams({u"User_Name=SYSTEMTABLES"_s});
    // No Open is called before: constructing the transaction is what tries to attach. As the
    // constructor throws, t never becomes a complete object and its destructor cannot be counted
    // on to unregister it, so the registration has to be undone before the exception leaves.
    for (const TransactionMode mode : {TransactionMode::ReadOnly, TransactionMode::ReadWrite})
        EXPECT_THROW({ TCvTransaction t(db, mode); }, EDatabaseError);
    // The failed transactions are gone: the database must not keep pointers to them.
    EXPECT_EQ(db.TransactionCount(), 0);
}

// ---------------------------------------------------------------- ServerLumetra.ini

class ConfiguraBancoDadosTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ConfiguraBancoDados looks for the file in the program's folder. Pointing that folder at
        // the temporary one keeps the tests away from a real configuration; the setting outlives
        // the fixture object, hence the reset in TearDown.
        DefinePastaExecutavel(dir_.path());
        DefineArquivoIni(u"ServerLumetra.ini"_s);
    }
    void TearDown() override { DefinePastaExecutavel(QString()); }
    // ASSERT_TRUE is allowed here because the method returns void; when it fails it ends Write
    // alone, and the calling test goes on.
    void Write(const QByteArray& text,
               QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner) {
        QFile f(dir_.filePath(u"ServerLumetra.ini"_s));
        // Opening with WriteOnly empties an existing file, so a loop may call Write for case after
        // case. The permission sets used by the tests all keep WriteOwner, without which the next
        // opening could fail.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        f.setPermissions(perms);
    }
    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // folder. MissingFile depends on that.
    QTemporaryDir dir_;
};

TEST_F(ConfiguraBancoDadosTest, Sections) {
    struct Case {
        const char* ini;
        const char* secao;
        const char* name;
        QStringList params;
    };
    // None of the ini texts below mentions forced writes, yet every case expects this parameter:
    // ConfiguraBancoDados adds it itself, after the user and the password.
    const QString fw = u"force_write=1"_s;
    const Case cases[] = {
        {"[Server]\r\nServerName=srv:/dados/banco.fdb\r\n",
         "Server",
         "srv:/dados/banco.fdb",
         {u"User_Name=SYSTEMTABLES"_s, u"Password=quolbranvikdepuz"_s, fw}},
        // no ServerName: the name stays empty and the first query fails to connect
        {"[Server]\r\nOutra=1\r\n",
         "Server",
         "",
         {u"User_Name=SYSTEMTABLES"_s, u"Password=quolbranvikdepuz"_s, fw}},
        {"[Correio]\r\nServerName=/dados/correio.fdb\r\n",
         "Correio",
         "/dados/correio.fdb",
         {u"User_Name=SYSTEMTABLES"_s, u"Password=quolbranvikdepuz"_s, fw}},
        // a key present but empty is an empty password, not the default
        {"[Correio]\r\nServerName=c.fdb\r\nUserName=CEP\r\nPassword=\r\n",
         "Correio",
         "c.fdb",
         {u"User_Name=CEP"_s, u"Password="_s, fw}},
        // the main database's user is a setting too, with the built-in one as default
        {"[Server]\r\nServerName=b.fdb\r\nUserName=LUMETRA\r\nPassword=s3nh@\r\n",
         "Server",
         "b.fdb",
         {u"User_Name=LUMETRA"_s, u"Password=s3nh@"_s, fw}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Write(c.ini);
        TCvDataBase db;
        // A name from before the call shows that it is replaced in every case: without ServerName
        // the result must be empty, not antigo.fdb.
        db.SetDatabaseName(u"antigo.fdb"_s);
        ConfiguraBancoDados(QLatin1String(c.secao), db, true);
        EXPECT_EQ(db.DatabaseName(), QLatin1String(c.name));
        // Lists are compared element by element, so the order user, password, force_write is
        // tested too.
        EXPECT_EQ(db.Params(), c.params);
    }
}

// Qt takes a plain function as message handler, which cannot carry a list of its own, so the
// handler finds the list of the current case through this pointer. While the pointer is null,
// messages are dropped.
QStringList* g_warnings = nullptr;
void CaptureWarnings(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (g_warnings && type == QtWarningMsg) g_warnings->append(msg);
}

// The file holds the database password: one that others may read is reported in the log.
TEST_F(ConfiguraBancoDadosTest, WarnsWhenOthersCanReadTheFile) {
    struct Case {
        QFileDevice::Permissions perms;
        bool warns;
    };
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Read permission for the group alone or for others alone is enough: in octal, 600 gives no
    // warning, while 640 and 604 do.
    const Case cases[] = {
        {owner, false}, {owner | QFileDevice::ReadGroup, true}, {owner | QFileDevice::ReadOther, true}};
    for (const Case& c : cases) {
        Write("[Server]\nServerName=b.fdb\n", c.perms);
        QStringList warnings;
        g_warnings = &warnings;
        const QtMessageHandler old = qInstallMessageHandler(CaptureWarnings);
        TCvDataBase db;
        ConfiguraBancoDados(u"Server"_s, db, false);
        // The previous handler comes back before the pointer is cleared, and both happen before
        // warnings, a local of this round, goes out of scope.
        qInstallMessageHandler(old);
        g_warnings = nullptr;
        EXPECT_EQ(!warnings.isEmpty(), c.warns);
        if (c.warns) {
            EXPECT_TRUE(warnings.front().contains(QLatin1String("ServerLumetra.ini")));
            EXPECT_FALSE(
                warnings.front().contains(QLatin1String("quolbranvikdepuz"))); // never the secret itself
        }
    }
}

TEST_F(ConfiguraBancoDadosTest, MissingFile) {
    TCvDataBase db;
    try {
        ConfiguraBancoDados(u"Server"_s, db, false);
        // FAIL records the failure and returns from the test without throwing, so the catch below
        // does not take it for the expected exception.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"O arquivo de inicialização não foi encontrado.\r\n"_s +
                                   dir_.path() + u"/ServerLumetra.ini"_s);
    }
}

TEST_F(ConfiguraBancoDadosTest, ConnectsWithConfiguredDatabase) {
    fbtest::TempDatabase temp;
    // Only ServerName is written, so the user comes from the built-in default, SYSTEMTABLES, as
    // the Sections cases show.
    Write("[Server]\nServerName=" + temp.path.toUtf8() + "\n");
    TCvDataBase db;
    ConfiguraBancoDados(u"Server"_s, db, false);
    db.Open(); // owner SYSTEMTABLES: forced writes accepted
    EXPECT_TRUE(db.ForceWriteSent());
    EXPECT_EQ(ObtemArquivoIni(), u"ServerLumetra.ini"_s);
}

// ---------------------------------------------------------------- module helpers

TEST(PegaSqlQueryTest, FindsQueryOfSameOwnerWithoutRegardToCase) {
    // The module owns the provider and both queries, and the search goes through that common
    // owner: it may start from the provider or from one of the queries and still finds a sibling
    // by its object name.
    QObject module;
    auto* provider = new QObject(&module);
    auto* q1 = new TCvQuery(&module);
    q1->setObjectName(u"QParcelas"_s);
    q1->SetSQL(u"select 1 from RDB$DATABASE"_s);
    auto* q2 = new TCvQuery(&module);
    q2->setObjectName(u"QTitulos"_s);
    q2->SetSQL(u"select 2 from RDB$DATABASE"_s);
    EXPECT_EQ(PegaSqlQuery(provider, u"qparcelas"_s),
              u"select 1 from RDB$DATABASE"_s);
    EXPECT_EQ(PegaSqlQuery(q1, u"QTITULOS"_s), u"select 2 from RDB$DATABASE"_s);
    // An empty name, an unknown name and an object without owner all give an empty text, not an
    // exception.
    EXPECT_EQ(PegaSqlQuery(provider, QString()), QString());
    EXPECT_EQ(PegaSqlQuery(provider, u"QNada"_s), QString());
    QObject orphan;
    EXPECT_EQ(PegaSqlQuery(&orphan, u"QParcelas"_s), QString());
}

class DetailLinkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Built once for the suite; deleting it in TearDownTestSuite runs the destructor that
        // drops the file.
        temp_ = new fbtest::TempDatabase(
            u"create table TITULOS (PK integer not null primary key, FK_EMPRESAS integer);"
            "create table PARCELAS (PK integer not null primary key, FK_TITULOPAGARRECEBER integer, "
            "FK_EMPRESAS integer);"_s);
    }
    static void TearDownTestSuite() {
        delete temp_;
        temp_ = nullptr;
    }
    static fbtest::TempDatabase* temp_;
};
fbtest::TempDatabase* DetailLinkTest::temp_ = nullptr;

TEST_F(DetailLinkTest, Fields) {
    TCvDataBase db;
    temp_->Configure(db);
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    TCvQuery master, detail;
    master.SetTransaction(&tr);
    detail.SetTransaction(&tr);
    master.SetSQL(u"select PK, FK_EMPRESAS from TITULOS"_s);
    // PK and FK_EMPRESAS are also fields of the master's query, but MINIMO is not, so it must stay
    // out of both lists.
    detail.SetSQL(u"select * from PARCELAS where FK_TITULOPAGARRECEBER = :PK and "
                                 "FK_EMPRESAS = :FK_EMPRESAS and PK > :MINIMO"_s);
    QStringList m, d;
    detail.GetDetailLinkFields(m, d); // no data source
    EXPECT_TRUE(m.isEmpty() && d.isEmpty());

    TDataSource ds;
    detail.SetDataSource(&ds);
    detail.GetDetailLinkFields(m, d); // data source without dataset
    EXPECT_TRUE(m.isEmpty() && d.isEmpty());

    ds.SetDataSet(&master);
    struct Case {
        QString fieldLink;
        QStringList master, detail;
    };
    // The lists pair up by position. With a field link, PK of the master is matched to
    // FK_TITULOPAGARRECEBER and FK_EMPRESAS keeps its own name; without one, each parameter's name
    // serves on both sides.
    const Case cases[] = {
        {u"FK_TITULOPAGARRECEBER"_s,
         {u"PK"_s, u"FK_EMPRESAS"_s},
         {u"FK_TITULOPAGARRECEBER"_s, u"FK_EMPRESAS"_s}},
        {QString(),
         {u"PK"_s, u"FK_EMPRESAS"_s},
         {u"PK"_s, u"FK_EMPRESAS"_s}},
    };
    for (const Case& c : cases) {
        detail.SetFieldLink(c.fieldLink);
        detail.GetDetailLinkFields(m, d);
        EXPECT_EQ(m, c.master);
        EXPECT_EQ(d, c.detail);
    }
}

} // namespace
