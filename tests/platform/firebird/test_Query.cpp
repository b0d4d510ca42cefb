// Queries, parameters, field types, transactions and database errors against a throw-away
// embedded database.
#include "FbTestSupport.h"

#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/StoredProc.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_query {

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

namespace {

// Exercises the fb database layer against a real Firebird engine: text and values go in through
// parameters, the server stores or refuses them, and the tests read back fields, plans or errors.
// One database built from this schema serves the whole suite, while every fixture test gets its
// own connection object. Rows committed by one test are seen by later ones, so tests that commit
// rows to PAI or FILHO delete them again, and the three seeded PAI rows are relied on throughout.
// The script switches its terminator to ^ around DOBRO, so that the semicolons inside the
// procedure body do not end the create statement.
const char* const kSchema = R"SQL(
create table TIPOS (
  PK integer not null,
  S smallint, I integer, B bigint,
  N2 numeric(15,2), N4 numeric(18,4), N9 numeric(9,2), N6 numeric(18,6),
  D double precision,
  C char(3), V varchar(40),
  DT date, TM time, TS timestamp,
  MEMO blob sub_type text, BIN blob sub_type binary,
  constraint PK_TIPOS primary key (PK));
create table LONGO (PK integer not null, T10000 varchar(10000), T8192 varchar(8192),
  constraint PK_LONGO primary key (PK));
create table CONJUNTOS (PK integer not null, NENHUM varchar(20) character set NONE,
  UNICODE varchar(20) character set UTF8, constraint PK_CONJUNTOS primary key (PK));
create table PAI (PK integer not null, NOME varchar(20),
  constraint PK_PAI primary key (PK), constraint UQ_PAI_NOME unique (NOME));
create table FILHO (PK integer not null, FK_PAI integer,
  constraint PK_FILHO primary key (PK),
  constraint FK_FILHO_PAI foreign key (FK_PAI) references PAI (PK));
insert into PAI (PK, NOME) values (1, 'Um');
insert into PAI (PK, NOME) values (2, 'Dois');
insert into PAI (PK, NOME) values (3, 'Três');
set term ^ ;
create procedure DOBRO (VALOR integer, TEXTO varchar(10))
returns (RESULTADO integer, ECO varchar(20))
as
begin
  RESULTADO = VALOR * 2;
  ECO = TEXTO || '!';
end^
set term ; ^
)SQL";

// Fixture shared by nearly all the tests. The database lives as long as the suite, the connection
// as long as one test, so a test may close or break db_ without touching its neighbours.
class FbQueryTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The schema and its seed rows are therefore not
    // renewed between tests.
    static void SetUpTestSuite() { temp_ = new fbtest::TempDatabase(QString::fromUtf8(kSchema)); }
    static void TearDownTestSuite() {
        // GoogleTest has destroyed the last fixture by now, and with it the last db_, so no
        // fixture connection outlives the database it was set up for.
        delete temp_;
        temp_ = nullptr;
    }
    void SetUp() override { temp_->Configure(db_); }

    // Runs a statement in its own committed transaction.
    void Exec(const QString& sql) {
        // This transaction is separate from whatever the calling test has open. If ExecSQL throws,
        // Commit is skipped and the destructor rolls back, so a failed statement leaves nothing
        // behind.
        TCvTransaction tr(db_);
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(sql);
        q.ExecSQL();
        tr.Commit();
    }
    // Reads the first column of the first row without checking Eof, so the statement must return a
    // row, as select count(*) does. The read runs in a transaction of its own and therefore sees
    // committed data, not the pending changes of a test's transaction.
    int Count(const QString& sql) {
        TCvTransaction tr(db_, TransactionMode::ReadOnly);
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(sql);
        q.Open();
        return q.Fields(0).AsInteger();
    }

    // Static because the suite-level hooks are static and run without a fixture object. Worker
    // threads in the attachment test read it too.
    static fbtest::TempDatabase* temp_;
    TCvDataBase db_;
};
fbtest::TempDatabase* FbQueryTest::temp_ = nullptr;

// Stores one value of nearly every column type, mostly at a limit of its range, and reads it back
// in the same transaction. Nothing is committed, so the row with PK 1 disappears when tr is
// destroyed.
TEST_F(FbQueryTest, EveryColumnTypeRoundTrips) {
    TCvTransaction tr(db_);
    TCvQuery ins;
    ins.SetTransaction(&tr);
    // Adjacent literals join into one, and the u prefix and the _s suffix then hold for the whole
    // text, which is why the second piece carries no prefix.
    ins.SetSQL(u"insert into TIPOS (PK, S, I, B, N2, N4, D, C, V, DT, TM, TS, MEMO, BIN) "
                              "values (:PK, :S, :I, :B, :N2, :N4, :D, :C, :V, :DT, :TM, :TS, :MEMO, :BIN)"_s);
    QByteArray bin;
    // Every byte value from 0 to 255 is present, zero included, so a blob handled as
    // zero-terminated text would come back short. Repeated 300 times this makes 76800 bytes,
    // against the 65535 that one segment can hold.
    for (int i = 0; i < 256; ++i)
        bin.append(char(i));
    bin = bin.repeated(300); // larger than one blob segment
    // The phrase has 19 characters, so the memo has 57000. Five of the 19 are accented, which
    // makes 72000 bytes in UTF-8 but still 57000 in WIN1252.
    const QString memo = u"Ação, pé, coração; "_s.repeated(3000);
    ins.ParamByName(u"PK").SetAsInteger(1);
    ins.ParamByName(u"S").SetAsInteger(-32768);
    ins.ParamByName(u"I").SetAsInteger(2147483647);
    // One above the smallest 64-bit value. The smallest itself cannot be written as a plain
    // literal, because the digits are read before the minus sign and would overflow.
    ins.ParamByName(u"B").SetAsLargeInt(Q_INT64_C(-9223372036854775807));
    // A raw Currency counts ten-thousandths while N2 keeps hundredths. The raw value ends in two
    // zeros, so dropping two decimals on the way into the column loses nothing.
    ins.ParamByName(u"N2").SetAsCurrency(Currency::FromRaw(Q_INT64_C(12345678901234500))); // 1234567890123.45
    ins.ParamByName(u"N4").SetAsCurrency(Currency::FromRaw(-1));                           // -0.0001
    ins.ParamByName(u"D").SetAsFloat(0.1);
    ins.ParamByName(u"C").SetAsString(u"S"_s);
    ins.ParamByName(u"V").SetAsString(u"Conceição Ltda. – €"_s);
    ins.ParamByName(u"DT").SetAsDate(EncodeDate(2024, 2, 29));
    ins.ParamByName(u"TM").SetAsTime(EncodeTime(13, 45, 30, 250));
    // Dates are whole days and times are fractions of a day, so their sum is a full timestamp.
    ins.ParamByName(u"TS").SetAsDateTime(EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0));
    ins.ParamByName(u"MEMO").SetAsMemo(memo);
    ins.ParamByName(u"BIN").SetAsBlob(bin);
    ins.ExecSQL();
    EXPECT_EQ(ins.RowsAffected(), 1);

    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(
        u"select S, I, B, N2, N4, D, C, V, DT, TM, TS, MEMO, BIN from TIPOS where PK = 1"_s);
    q.Open();
    // Stops the test here when no row came back, since the field readings below need a current
    // row.
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName(u"S").AsInteger(), -32768);
    EXPECT_EQ(q.FieldByName(u"I").AsInteger(), 2147483647);
    EXPECT_EQ(q.FieldByName(u"B").AsLargeInt(), Q_INT64_C(-9223372036854775807));
    EXPECT_EQ(q.FieldByName(u"N2").AsCurrency().Raw(), Q_INT64_C(12345678901234500));
    // The scaled integer follows the column's two decimals, not the four of Currency:
    // 1234567890123.45 is 123456789012345 hundredths, a hundredth of the raw Currency value.
    EXPECT_EQ(q.FieldByName(u"N2").AsScaledInteger(), Q_INT64_C(123456789012345));
    EXPECT_EQ(q.FieldByName(u"N2").AsString(), u"1234567890123.45"_s);
    EXPECT_EQ(q.FieldByName(u"N4").AsCurrency().Raw(), -1);
    EXPECT_EQ(q.FieldByName(u"N4").AsString(), u"-0.0001"_s);
    EXPECT_DOUBLE_EQ(q.FieldByName(u"D").AsFloat(), 0.1);
    // CHAR(3) is blank-padded by the server, so the stored value is S and two blanks. The expected
    // text shows that the padding is removed on reading.
    EXPECT_EQ(q.FieldByName(u"C").AsString(), u"S"_s);
    EXPECT_EQ(q.FieldByName(u"V").AsString(), u"Conceição Ltda. – €"_s);
    // Counted in days from 30/12/1899. The fraction is exactly zero because a DATE column has no
    // time of day.
    EXPECT_EQ(q.FieldByName(u"DT").AsDateTime(), 45351.0); // 29/02/2024
    EXPECT_EQ(q.FieldByName(u"DT").AsString(), u"29/02/2024"_s);
    EXPECT_EQ(q.FieldByName(u"TM").AsString(), u"13:45:30"_s);
    // The text form drops the 250 milliseconds, the numeric form must keep them: 49530.25 seconds
    // of 86400 is about 0.573267 of a day. The tolerance of 1e-9 day is under a tenth of a
    // millisecond.
    EXPECT_NEAR(q.FieldByName(u"TM").AsDateTime(), (13 * 3600 + 45 * 60 + 30.25) / 86400.0, 1e-9);
    EXPECT_EQ(q.FieldByName(u"TS").AsString(), u"31/12/1999 23:59:59"_s);
    EXPECT_EQ(q.FieldByName(u"MEMO").AsString(), memo);
    EXPECT_EQ(q.FieldByName(u"BIN").AsBytes(), bin);
    q.Next();
    EXPECT_TRUE(q.Eof());
}

TEST_F(FbQueryTest, NullsReadAsNullAndEmptyValues) {
    // Exec commits, so the separate read-only transaction below can see the row. It stays in TIPOS
    // for the rest of the suite, and key 2 is taken from here on.
    Exec(u"insert into TIPOS (PK) values (2)"_s);
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select S, I, B, N2, D, C, V, DT, TM, TS, MEMO, BIN from TIPOS where PK = 2"_s);
    q.Open();
    ASSERT_FALSE(q.Eof());
    for (int i = 0; i < q.FieldCount(); ++i) {
        SCOPED_TRACE(q.Fields(i).FieldName().toStdString());
        EXPECT_TRUE(q.Fields(i).IsNull());
        // QString treats a null and an empty string as equal, so this accepts either. IsNull and
        // the invalid variant are what tell a null from an empty text.
        EXPECT_EQ(q.Fields(i).AsString(), QString());
        EXPECT_FALSE(q.Fields(i).AsVariant().isValid());
    }
    // Typed readings of a null give the zero value of their type and do not throw. Code that must
    // tell a stored 0 from a null has to ask IsNull first.
    EXPECT_EQ(q.FieldByName(u"I").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName(u"N2").AsCurrency(), Currency());
    EXPECT_EQ(q.FieldByName(u"DT").AsDateTime(), DataVazia);
}

TEST_F(FbQueryTest, NullParametersStoreNull) {
    TCvTransaction tr(db_);
    TCvQuery ins;
    ins.SetTransaction(&tr);
    ins.SetSQL(u"insert into TIPOS (PK, N2, V, DT, MEMO) values (:PK, :N2, :V, :DT, :MEMO)"_s);
    ins.ParamByName(u"PK").SetAsInteger(3);
    ins.ExecSQL(); // the other parameters were never given a value
    TCvQuery q;
    q.SetTransaction(&tr);
    // The server does the checking here: the count is 1 only if all four columns are null in
    // storage, whatever the layer's own field readings would say.
    q.SetSQL(u"select count(*) from TIPOS where PK = 3 and N2 is null and V is null and "
                            "DT is null and MEMO is null"_s);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
}

// Exact numbers: values go in as Currency, text or floating point and come back exact.
TEST_F(FbQueryTest, NumericValuesAreExact) {
    // One case holds the value in one of three members, picked by kind: raw for 0, text for 1 and
    // d for 2. The other two are fillers and are not read.
    struct Case {
        const char* column;
        int kind; // 0 Currency raw, 1 text, 2 double
        qint64 raw;
        const char* text;
        double d;
        qint64 expectedCurrencyRaw;
        const char* expectedText;
    };
    // Worked examples: 0.1 + 0.2 is slightly more than 0.3 as a double and must land on 0.30, raw
    // 3000. In N6, 1.123450 lies midway between 1.1234 and 1.1235 and goes to the even 1.1234,
    // while 1.123550 goes to 1.1236. The expected texts carry no trailing zeros, so 1000.00 reads
    // as 1000.
    const Case cases[] = {
        {"N2", 0, 10000000, nullptr, 0, 10000000, "1000"},
        {"N2", 1, 0, "0.1", 0, 1000, "0.1"},
        {"N2", 2, 0, nullptr, 0.1 + 0.2, 3000, "0.3"},
        {"N2", 1, 0, "-99999999999.99", 0, Q_INT64_C(-999999999999900), "-99999999999.99"},
        {"N9", 1, 0, "9999999.99", 0, 99999999900, "9999999.99"},
        {"N4", 0, Q_INT64_C(922337203685477), nullptr, 0, Q_INT64_C(922337203685477), "92233720368.5477"},
        // six decimals: the Currency reading rounds half to even at the fourth
        {"N6", 1, 0, "1.123450", 0, 11234, "1.12345"},
        {"N6", 1, 0, "1.123550", 0, 11236, "1.12355"},
    };
    int pk = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + std::to_string(pk));
        TCvTransaction tr(db_);
        TCvQuery ins;
        ins.SetTransaction(&tr);
        // The column name is placed in the text itself because a parameter can stand for a value
        // but not for an identifier.
        ins.SetSQL(
            u"insert into TIPOS (PK, %1) values (:PK, :VALOR)"_s.arg(QLatin1String(c.column)));
        ins.ParamByName(u"PK").SetAsInteger(pk);
        TParam& v = ins.ParamByName(u"VALOR");
        if (c.kind == 0)
            v.SetAsCurrency(Currency::FromRaw(c.raw));
        else if (c.kind == 1)
            v.SetAsString(QLatin1String(c.text));
        else
            v.SetAsFloat(c.d);
        ins.ExecSQL();
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(u"select %1 from TIPOS where PK = %2"_s.arg(QLatin1String(c.column)).arg(pk));
        q.Open();
        EXPECT_EQ(q.Fields(0).DataType(), TFieldType::ftBCD);
        // The two readings can differ. Currency has four decimals, while the text follows the
        // column's scale, so the first N6 case gives raw 11234 here and still 1.12345 as text.
        EXPECT_EQ(q.Fields(0).AsCurrency().Raw(), c.expectedCurrencyRaw);
        EXPECT_EQ(q.Fields(0).AsString(), QLatin1String(c.expectedText));
        q.Close();
        // Rollback throws when no transaction is active, so this line also needs tr to outlive the
        // close of its last query. A transaction built from a database does, whereas the
        // default-built one in the auto-stop test ends at that point.
        tr.Rollback();
        ++pk;
    }
}

TEST_F(FbQueryTest, FieldsDescribeTheirColumns) {
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(
        u"select t.PK, t.N2 as VALOR, t.C, t.V, t.TS, t.MEMO, t.BIN, 1 + 1 as SOMA from TIPOS t"_s);
    // Preparing is enough: the descriptions come from the server's answer to the prepare, so no
    // row is fetched and the query is not opened.
    q.Prepare();
    struct Case {
        const char* name;
        TFieldType type;
        int scale;
        int size;
        bool required;
        const char* relation;
        const char* origin;
    };
    // Size means different things by type: characters for text, bytes for integers, timestamps and
    // blobs, and 18 for N2 although it is declared with 15 digits. VALOR keeps the alias as its
    // name but N2 as its origin. SOMA is computed, so it has no origin, and adding two integers
    // gives a 64-bit result that cannot be null.
    const Case cases[] = {
        {"PK", TFieldType::ftInteger, 0, 4, true, "TIPOS", "PK"},
        {"VALOR", TFieldType::ftBCD, 2, 18, false, "TIPOS", "N2"},
        {"C", TFieldType::ftFixedChar, 0, 3, false, "TIPOS", "C"},
        {"V", TFieldType::ftString, 0, 40, false, "TIPOS", "V"},
        {"TS", TFieldType::ftDateTime, 0, 8, false, "TIPOS", "TS"},
        {"MEMO", TFieldType::ftMemo, 0, 8, false, "TIPOS", "MEMO"},
        {"BIN", TFieldType::ftBlob, 0, 8, false, "TIPOS", "BIN"},
        {"SOMA", TFieldType::ftLargeint, 0, 8, true, "", ""},
    };
    // Must hold before the loop, which uses the field index to look up the table of cases.
    ASSERT_EQ(q.FieldCount(), int(std::size(cases)));
    for (int i = 0; i < q.FieldCount(); ++i) {
        const Case& c = cases[i];
        const TField& f = q.Fields(i);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.FieldName(), QLatin1String(c.name));
        EXPECT_EQ(f.DataType(), c.type);
        EXPECT_EQ(f.Scale(), c.scale);
        EXPECT_EQ(f.Size(), c.size);
        EXPECT_EQ(f.Required(), c.required);
        EXPECT_EQ(f.OriginRelation(), QLatin1String(c.relation));
        EXPECT_EQ(f.OriginField(), QLatin1String(c.origin));
    }
}

// A name repeated in the list binds the value of its first occurrence to all its places.
TEST_F(FbQueryTest, RepeatedParameterNameBindsFirstValue) {
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select PK from PAI where (:TIPOSELECT = 3 and PK = :PK) or "
                            "(:TIPOSELECT = 1 and PK = (select min(PK) from PAI)) or "
                            "(:TIPOSELECT = 4) order by PK"_s);
    // The list has one entry for every place in the SQL, repeated names included: TIPOSELECT, PK,
    // TIPOSELECT, TIPOSELECT.
    ASSERT_EQ(q.Params().Count(), 4);
    EXPECT_EQ(q.Params()[0].Name(), u"TIPOSELECT"_s);
    EXPECT_EQ(q.Params()[2].Name(), u"TIPOSELECT"_s);
    // With 3 in all places of TIPOSELECT just the first branch applies and row 2 comes back. If
    // the last entry's own 4 were used, the third branch would be true and rows 1, 2 and 3 would
    // all be returned.
    q.Params()[0].SetAsInteger(3);
    q.Params()[1].SetAsInteger(2);
    q.Params()[2].SetAsInteger(4); // later entries of the same name do not count
    q.Params()[3].SetAsInteger(4);
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsInteger(), 2);
    q.Next();
    EXPECT_TRUE(q.Eof());
}

// A statement run again binds by the names its list has at that run: a list renamed, or replaced
// by one of other names, between two runs binds as a list of those names would.
TEST_F(FbQueryTest, ParameterNamesChangedBetweenRunsBindAnew) {
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select PK from PAI where PK = :A or PK = :B order by PK"_s);
    // Closes the query after collecting the keys, so that the next call's Open runs the statement
    // again with the names and values set in between.
    const auto pks = [&] {
        QList<int> l;
        for (q.Open(); !q.Eof(); q.Next())
            l.append(q.Fields(0).AsInteger());
        q.Close();
        return l;
    };
    q.Params()[0].SetAsInteger(1);
    q.Params()[1].SetAsInteger(3);
    EXPECT_EQ(pks(), (QList<int>{1, 3}));
    // Names match without regard to case, so a counts as a repeat of A. Both markers then get 1,
    // and the entry's own 3 is ignored but kept, as the next renaming shows.
    q.Params()[1].SetName(u"a"_s); // now a later entry of the first's name: takes its value
    EXPECT_EQ(pks(), (QList<int>{1}));
    q.Params()[1].SetName(u"B"_s);
    EXPECT_EQ(pks(), (QList<int>{1, 3}));
    TParams outra;
    // Neither entry is called A or B, yet they fill those markers by position. As they share a
    // name, the first value, 2, goes to both markers and 3 is not used.
    outra.Add(u"X"_s).SetAsInteger(2);
    outra.Add(u"X"_s).SetAsInteger(3);
    q.SetParams(outra);
    EXPECT_EQ(pks(), (QList<int>{2}));
}

// The client's list binds by position even when its names differ from the SQL's markers.
TEST_F(FbQueryTest, ReplacedParameterListBindsByPosition) {
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select NOME from PAI where PK = :FK_Empresa"_s);
    TParams client;
    // The name differs from the marker by its final s. Matching by name would leave the marker
    // without a value, while position gives it 3.
    client.Add(u"FK_Empresas"_s).SetAsInteger(3);
    q.SetParams(client);
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsString(), u"Três"_s);
}

TEST_F(FbQueryTest, TooFewParametersIsAnError) {
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select NOME from PAI where PK = :A or PK = :B"_s);
    // An empty list for two markers is refused. That differs from an entry that exists but was
    // given no value, which is stored as null.
    q.SetParams(TParams());
    EXPECT_THROW(q.Open(), EDatabaseError);
}

// Primary key and unique constraint report the same codes, so the constraint name in the message
// is what tells them apart.
TEST_F(FbQueryTest, DuplicateKeyIs803WithConstraintName) {
    TCvTransaction tr(db_);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"insert into PAI (PK, NOME) values (:PK, :NOME)"_s);
    struct Case {
        int pk;
        const char* nome;
        const char* constraint;
    };
    // Each row breaks one constraint alone: key 1 exists but the name Outro is new, and key 50 is
    // free but the name Um is taken.
    const Case cases[] = {{1, "Outro", "PK_PAI"}, {50, "Um", "UQ_PAI_NOME"}};
    for (const Case& c : cases) {
        q.ParamByName(u"PK").SetAsInteger(c.pk);
        q.ParamByName(u"NOME").SetAsString(QLatin1String(c.nome));
        try {
            // The same prepared query runs again after the first failure. A refused statement
            // undoes its own work and leaves the transaction and the query usable.
            q.ExecSQL();
            // ADD_FAILURE records the fault and goes on to the next case, where FAIL would return
            // from the test.
            ADD_FAILURE() << "no error for " << c.constraint;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.SqlCode(), -803);
            EXPECT_TRUE(e.IsUniqueViolation());
            EXPECT_TRUE(e.HasGdsCode(FbGds::UniqueKeyViolation));
            EXPECT_EQ(e.SqlState(), QByteArray("23000"));
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.constraint))) << e.what();
            EXPECT_FALSE(e.IsLockConflict());
        }
    }
}

TEST_F(FbQueryTest, MissingParentIs530WithConstraintName) {
    TCvTransaction tr(db_);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"insert into FILHO (PK, FK_PAI) values (1, 999)"_s);
    try {
        q.ExecSQL();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.SqlCode(), -530);
        EXPECT_TRUE(e.IsForeignKeyViolation());
        EXPECT_TRUE(e.HasGdsCode(FbGds::ForeignKey));
        EXPECT_TRUE(e.Message().contains(QLatin1String("FK_FILHO_PAI"))) << e.what();
    }
}

// The first transaction holds an uncommitted change to row 2 when the second tries to update it.
// Both run on this one thread and tr1 ends after the attempt, so the second update has to fail at
// once: waiting for tr1 would hang the test.
TEST_F(FbQueryTest, ConflictingUpdateFromSecondAttachmentIsLockConflict) {
    // Declared before tr2 so that it is destroyed after it: the transaction must end while its
    // connection still exists.
    TCvDataBase other;
    temp_->Configure(other);
    TCvTransaction tr1(db_);
    TCvQuery q1;
    q1.SetTransaction(&tr1);
    q1.SetSQL(u"update PAI set NOME = 'Dois A' where PK = 2"_s);
    q1.ExecSQL();

    TCvTransaction tr2(other);
    TCvQuery q2;
    q2.SetTransaction(&tr2);
    q2.SetSQL(u"update PAI set NOME = 'Dois B' where PK = 2"_s);
    try {
        q2.ExecSQL();
        FAIL() << "no conflict";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.IsLockConflict()) << e.what();
        EXPECT_EQ(e.SqlCode(), -913);
        EXPECT_EQ(e.SqlState(), QByteArray("40001"));
        EXPECT_TRUE(e.HasGdsCode(FbGds::Deadlock));
        EXPECT_TRUE(e.HasGdsCode(FbGds::UpdateConflict));
    }
    // Gives row 2 its name Dois back, which later tests expect to read.
    tr1.Rollback();
}

// Builds the errors by hand, so it needs neither the fixture nor a database.
TEST(FbErrorTest, LockConflictRecognition) {
    struct Case {
        int sqlCode;
        std::vector<intptr_t> gds;
        const char* state;
        bool conflict;
    };
    // SQLCODE alone does not decide. With -901 the detail codes do: a lock code or an empty list
    // counts as a conflict, another code does not. State 40001 is enough even with SQLCODE 0,
    // whereas 23000 with -803 is a plain duplicate.
    const Case cases[] = {
        {-913, {335544336, 335544451}, "40001", true},
        {-901, {335544345}, "40001", true},                 // lock conflict on no-wait (older servers)
        {-901, {}, "", true},                               // a bare SQLCODE from the wire
        {-901, {335544663 /* object in use */}, "", false}, // another -901 is no conflict
        {-803, {335544665}, "23000", false},
        {0, {}, "40001", true},
    };
    for (const Case& c : cases) {
        const EDatabaseError e(u"x"_s, c.sqlCode, c.gds, QByteArray(c.state));
        EXPECT_EQ(e.IsLockConflict(), c.conflict) << c.sqlCode;
    }
}

// The inner blocks exist to destroy the transaction at a known point. Count then looks from a new
// transaction and sees just what was really committed.
TEST_F(FbQueryTest, TransactionRollsBackUnlessCommitted) {
    {
        TCvTransaction tr(db_);
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(u"insert into PAI (PK, NOME) values (10, 'Dez')"_s);
        q.ExecSQL();
    } // no commit
    EXPECT_EQ(Count(u"select count(*) from PAI where PK = 10"_s), 0);
    {
        TCvTransaction tr(db_);
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(u"insert into PAI (PK, NOME) values (11, 'Onze')"_s);
        q.ExecSQL();
        // Makes row 11 permanent and keeps the transaction active, so row 12 goes into the same
        // object but after the commit point. One of the two rows is left to count.
        tr.CommitRetaining();
        EXPECT_TRUE(tr.Active());
        q.SetSQL(u"insert into PAI (PK, NOME) values (12, 'Doze')"_s);
        q.ExecSQL();
    } // the retained commit stays, the rest is rolled back
    EXPECT_EQ(Count(u"select count(*) from PAI where PK in (11, 12)"_s), 1);
    // Row 11 was truly committed, and another test expects PAI to hold exactly its three seeded
    // rows.
    Exec(u"delete from PAI where PK = 11"_s);
}

TEST_F(FbQueryTest, CommitAndRollbackNeedAnActiveTransaction) {
    TCvTransaction tr;
    // Naming the database does not start anything: the transaction stays inactive until
    // StartTransaction or the first statement.
    tr.SetDefaultDatabase(&db_);
    EXPECT_FALSE(tr.Active());
    try {
        tr.Commit();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), u"Transaction is not active"_s);
    }
    EXPECT_THROW(tr.Rollback(), EDatabaseError);
    tr.StartTransaction();
    // Starting twice is refused. Transactions do not nest, and silently restarting would lose
    // sight of the work already pending.
    EXPECT_THROW(tr.StartTransaction(), EDatabaseError);
}

TEST_F(FbQueryTest, ReadOnlyTransactionRefusesWrites) {
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"insert into PAI (PK, NOME) values (20, 'Vinte')"_s);
    EXPECT_THROW(q.ExecSQL(), EDatabaseError);
}

TEST_F(FbQueryTest, AutoStopCommitEndsTransactionWhenLastQueryCloses) {
    TCvTransaction tr; // as modules place them: auto-stop commit
    tr.SetDefaultDatabase(&db_);
    TCvQuery a, b;
    a.SetTransaction(&tr);
    b.SetTransaction(&tr);
    a.SetSQL(u"select PK from PAI"_s);
    b.SetSQL(u"select NOME from PAI"_s);
    a.Open(); // starts the transaction
    EXPECT_TRUE(tr.Active());
    b.Open();
    // Query b is still open, so the transaction has to stay. It ends with the last open query, not
    // with the one that started it.
    a.Close();
    EXPECT_TRUE(tr.Active());
    b.Close();
    EXPECT_FALSE(tr.Active());

    TCvTransaction keep;
    keep.SetDefaultDatabase(&db_);
    // Without an auto-stop action the transaction outlives its last query and has to be ended by
    // the caller or by its destructor.
    keep.SetAutoStopAction(TAutoStopAction::saNone);
    TCvQuery c;
    c.SetTransaction(&keep);
    c.SetSQL(u"select PK from PAI"_s);
    c.Open();
    c.Close();
    EXPECT_TRUE(keep.Active());
}

TEST_F(FbQueryTest, CommitClosesOpenQueries) {
    TCvTransaction tr(db_);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select PK from PAI"_s);
    q.Open();
    tr.Commit();
    // A cursor cannot outlive its transaction, so commit closes the open datasets too and callers
    // must reopen them to read on.
    EXPECT_FALSE(q.Active());
    EXPECT_FALSE(tr.Active());
}

TEST_F(FbQueryTest, PlanOfPreparedStatement) {
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select NOME from PAI where PK = :PK"_s);
    EXPECT_EQ(q.UltimoPlano(), QString()); // never opened
    q.ParamByName(u"PK").SetAsInteger(1);
    q.Open();
    // Plan keeps the server's leading line break, while UltimoPlano gives the same kind of text
    // without it. UltimoPlano is also remembered after Close and is empty until the query has been
    // opened.
    EXPECT_TRUE(q.Plan().startsWith(QLatin1Char('\n')));
    // The index bears the name of the primary key constraint, since the schema gives no separate
    // index name.
    EXPECT_EQ(q.UltimoPlano(), u"PLAN (PAI INDEX (PK_PAI))"_s);
    q.Close();
    EXPECT_EQ(q.UltimoPlano(), u"PLAN (PAI INDEX (PK_PAI))"_s);

    TCvQuery natural;
    natural.SetTransaction(&tr);
    natural.SetSQL(u"select NOME from PAI"_s);
    natural.Open();
    EXPECT_EQ(natural.UltimoPlano(), u"PLAN (PAI NATURAL)"_s);
}

// The detailed plan names the tables themselves, where the legacy one gives only aliases.
TEST_F(FbQueryTest, DetailedPlanNamesTheTablesRead) {
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    EXPECT_EQ(q.DetailedPlan(), QByteArray()); // not prepared
    // The derived table hides PAI behind the alias X, and the inner select adds a second table.
    // The detailed plan must still show both real names, along with the combined alias X PAI.
    q.SetSQL(u"select X.NOME, (select count(*) from RDB$DATABASE) from (select * from PAI) X(PK, NOME)"_s);
    q.Prepare();
    const QByteArray plano = q.DetailedPlan();
    EXPECT_TRUE(plano.contains("Table \"PAI\" as \"X PAI\" Full Scan")) << plano.constData();
    EXPECT_TRUE(plano.contains("Table \"RDB$DATABASE\" Full Scan")) << plano.constData();
    EXPECT_EQ(q.Plan().trimmed(), u"PLAN (RDB$DATABASE NATURAL)\nPLAN (X PAI NATURAL)"_s);
}

TEST_F(FbQueryTest, FetchesEveryRowInOrder) {
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select PK, NOME from PAI order by PK"_s);
    QStringList nomes;
    for (q.Open(); !q.Eof(); q.Next())
        nomes << q.FieldByName(u"NOME").AsString();
    // Exact equality: any extra row left committed in PAI by another test would fail here.
    EXPECT_EQ(nomes, (QStringList{u"Um"_s, u"Dois"_s, u"Três"_s}));
    // Stepping past the end leaves the number at the last row read, 3, and does not move it to 4
    // or back to 0.
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_THROW(q.FieldByName(u"NADA"), EDatabaseError);
}

TEST_F(FbQueryTest, DetailTakesParametersFromMasterRow) {
    // Committed before the reading transaction begins, so both queries can see the row.
    Exec(u"insert into FILHO (PK, FK_PAI) values (30, 3)"_s);
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery master, detail;
    TDataSource ds;
    master.SetTransaction(&tr);
    detail.SetTransaction(&tr);
    master.SetSQL(u"select PK, NOME from PAI where PK = 3"_s);
    // The marker bears the name of the master's PK field, and that is how the value is found: the
    // master stands on PK 3, so the detail runs with FK_PAI = 3.
    detail.SetSQL(u"select PK, FK_PAI from FILHO where FK_PAI = :PK"_s);
    ds.SetDataSet(&master);
    detail.SetDataSource(&ds);
    // The master must be open first, because the detail takes its parameter from the master's
    // current row when it opens.
    master.Open();
    detail.Open();
    ASSERT_FALSE(detail.Eof());
    EXPECT_EQ(detail.FieldByName(u"PK").AsInteger(), 30);
    detail.Close();
    master.Close();
    Exec(u"delete from FILHO where PK = 30"_s);
}

TEST_F(FbQueryTest, StoredProcedureOutputs) {
    TCvTransaction tr(db_);
    TCvStoredProc sp;
    sp.SetTransaction(&tr);
    sp.SetStoredProcName(u"dobro"_s);
    // Fills the parameter list from the database, inputs and outputs together: two of each make
    // the 4 below. The name is given in lower case and still finds DOBRO.
    sp.PrepareProc();
    ASSERT_EQ(sp.ProcParams().Count(), 4);
    // The list holds both directions under their own names. ExecProc sends the inputs and writes
    // the results back into it: 21 doubled is 42, and the echoed text gains an exclamation mark.
    sp.ProcParamByName(u"VALOR").SetAsInteger(21);
    sp.ProcParamByName(u"TEXTO").SetAsString(u"olá"_s);
    sp.ExecProc();
    EXPECT_EQ(sp.ProcParamByName(u"RESULTADO").AsInteger(), 42);
    EXPECT_EQ(sp.ProcParamByName(u"ECO").AsString(), u"olá!"_s);
}

TEST_F(FbQueryTest, UpdateSqlRunsItsStatements) {
    TCvTransaction tr(db_);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select PK, NOME from PAI"_s);
    TCvUpdateSql upd;
    upd.SetInsertSQL(u"insert into PAI (PK, NOME) values (:PK, :NOME)"_s);
    // OLD_PK is a separate parameter from PK, so that the key itself can change: the row is found
    // by 40 and stored as 41, and the delete then has to use 41.
    upd.SetModifySQL(u"update PAI set PK = :PK, NOME = :NOME where PK = :OLD_PK"_s);
    upd.SetDeleteSQL(u"delete from PAI where PK = :OLD_PK"_s);
    // The query handed back works in the transaction of q. That is why the check on tr sees these
    // changes although none is committed, and why the end of the test removes whatever is left of
    // them.
    TCvQuery& ins = upd.Query(TUpdateKind::ukInsert, q);
    ins.ParamByName(u"PK").SetAsInteger(40);
    ins.ParamByName(u"NOME").SetAsString(u"Quarenta"_s);
    ins.ExecSQL();
    TCvQuery& mod = upd.Query(TUpdateKind::ukModify, q);
    mod.ParamByName(u"PK").SetAsInteger(41);
    mod.ParamByName(u"NOME").SetAsString(u"Quarenta e um"_s);
    mod.ParamByName(u"OLD_PK").SetAsInteger(40);
    mod.ExecSQL();
    EXPECT_EQ(mod.RowsAffected(), 1);
    TCvQuery check;
    check.SetTransaction(&tr);
    check.SetSQL(u"select NOME from PAI where PK = 41"_s);
    check.Open();
    ASSERT_FALSE(check.Eof());
    EXPECT_EQ(check.Fields(0).AsString(), u"Quarenta e um"_s);
    check.Close();
    TCvQuery& del = upd.Query(TUpdateKind::ukDelete, q);
    del.ParamByName(u"OLD_PK").SetAsInteger(41);
    del.ExecSQL();
    EXPECT_EQ(del.RowsAffected(), 1);
}

TEST_F(FbQueryTest, TextThatTheColumnCannotHoldIsAnError) {
    TCvTransaction tr(db_);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"insert into PAI (PK, NOME) values (60, :NOME)"_s);
    // One character fits easily into VARCHAR(20), so length cannot be the cause of the error. The
    // text must be refused rather than stored with a substitute character.
    q.ParamByName(u"NOME").SetAsString(u"Ω"_s); // not in the database's WIN1252
    EXPECT_THROW(q.ExecSQL(), EDatabaseError);
}

TEST_F(FbQueryTest, DisconnectEndsTransactionsAndQueries) {
    TCvTransaction tr(db_);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select PK from PAI"_s);
    q.Open();
    // Closing the connection ends the transaction and the query but keeps their settings, so the
    // same objects work again: Open reconnects and starts a new transaction.
    db_.Close();
    EXPECT_FALSE(q.Active());
    EXPECT_FALSE(tr.Active());
    EXPECT_FALSE(db_.Connected());
    q.Open(); // reconnects
    EXPECT_FALSE(q.Eof());
}

} // namespace

namespace {
TEST_F(FbQueryTest, TextLongerThanAnyColumnIsRefusedNotCut) {
    TCvTransaction tr(db_);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"insert into TIPOS (PK, V) values (70, :V)"_s);
    // More than a Firebird VARCHAR can hold at all, which is 32765 bytes. The second text, of 41
    // characters, is small enough to send but too long for this column.
    q.ParamByName(u"V").SetAsString(QString(40000, QLatin1Char('x')));
    EXPECT_THROW(q.ExecSQL(), EDatabaseError);
    q.ParamByName(u"V").SetAsString(QString(41, QLatin1Char('x'))); // one more than VARCHAR(40)
    EXPECT_THROW(q.ExecSQL(), EDatabaseError);
}
} // namespace

namespace {
// The server runs each connection on its own thread with its own attachment.
TEST_F(FbQueryTest, AttachmentsOnSeparateThreads) {
    // Threads capture these counters by reference. They stay valid because the test waits for
    // every thread before it returns, and they are atomic because four threads write to them.
    std::atomic<int> failures{0};
    std::atomic<int> rows{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([&] {
            // An exception leaving the thread's function would end the whole program, so it is
            // turned into a count that the main thread checks.
            try {
                // Created inside the thread, so that the connection, its transactions and its
                // queries are used by one thread alone.
                TCvDataBase db;
                temp_->Configure(db);
                for (int i = 0; i < 20; ++i) {
                    TCvTransaction tr(db, TransactionMode::ReadOnly);
                    TCvQuery q;
                    q.SetTransaction(&tr);
                    q.SetSQL(u"select PK from PAI where PK <= 3"_s);
                    for (q.Open(); !q.Eof(); q.Next())
                        ++rows;
                }
            } catch (...) {
                ++failures;
            }
        }));
        threads.back()->start();
    }
    // Must finish before the vector is destroyed: destroying a QThread that is still running
    // aborts the program.
    for (auto& t : threads)
        t->wait();
    EXPECT_EQ(failures.load(), 0);
    // Four threads, 20 rounds and 3 seeded rows make 240. Fewer would mean that a thread stopped
    // early or lost rows.
    EXPECT_EQ(rows.load(), 4 * 20 * 3);
}

TEST_F(FbQueryTest, DestroyingTheLastOpenQueryRunsAutoStopCommit) {
    TCvTransaction tr;
    tr.SetDefaultDatabase(&db_);
    {
        TCvQuery ins;
        ins.SetTransaction(&tr);
        ins.SetSQL(u"insert into PAI (PK, NOME) values (80, 'Oitenta')"_s);
        ins.ExecSQL(); // starts the transaction; no dataset is open yet
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(u"select PK from PAI"_s);
        // This open dataset is what sets off the auto-stop. When it is destroyed the transaction
        // commits, and the earlier insert is committed with it, although the insert itself opened
        // nothing.
        q.Open();
    } // the open query goes away: the transaction commits as when it is closed
    EXPECT_FALSE(tr.Active());
    EXPECT_EQ(Count(u"select count(*) from PAI where PK = 80"_s), 1);
    Exec(u"delete from PAI where PK = 80"_s);
}
} // namespace

namespace {
// Observations and report SQL are VARCHAR(8192) and longer: more characters than a UTF8
// message field can describe (8191), so they must travel whole in both directions.
TEST_F(FbQueryTest, LongTextRoundTripsThroughParameterAndColumn) {
    struct Case {
        const char* column;
        QString text;
        const char* firstFive; // as the server itself cuts it
    };
    // The nine-character phrase repeated 1112 times gives 10008 characters, cut to 10000. The euro
    // text takes 30000 bytes in UTF-8. The last case puts its only accented letter at position
    // 8192, just past the 8191 limit, so a cut there would lose it.
    const Case cases[] = {
        {"T10000", u"Ação ç ã "_s.repeated(1112).left(10000), "Ação "},
        {"T8192", QString(8192, QChar(u'ã')), "ããããã"},
        {"T10000", QString(10000, QChar(u'€')), "€€€€€"}, // three bytes a character in UTF-8
        {"T8192", u"x"_s.repeated(8191) + u"ç"_s, "xxxxx"},
    };
    int pk = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ++pk;
        TCvTransaction tr(db_);
        TCvQuery ins;
        ins.SetTransaction(&tr);
        ins.SetSQL(
            u"insert into LONGO (PK, %1) values (:PK, :T)"_s.arg(QLatin1String(c.column)));
        ins.ParamByName(u"PK").SetAsInteger(pk);
        ins.ParamByName(u"T").SetAsString(c.text);
        ins.ExecSQL();

        TCvQuery q;
        q.SetTransaction(&tr);
        // The text is also used as a search value, so the server itself compares the stored column
        // with a full-length parameter. A parameter cut on its way would find no row.
        q.SetSQL(u"select %1, char_length(%1), octet_length(%1), substring(%1 from 1 for 5) "
                                "from LONGO where PK = :PK and %1 = :T"_s
                     .arg(QLatin1String(c.column)));
        q.ParamByName(u"PK").SetAsInteger(pk);
        q.ParamByName(u"T").SetAsString(c.text);
        q.Open();
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.Fields(0).Size(), QByteArrayView(c.column) == "T10000" ? 10000 : 8192);
        // Compared inside EXPECT_TRUE so that a failure prints the length read and not thousands
        // of characters.
        EXPECT_TRUE(q.Fields(0).AsString() == c.text) << q.Fields(0).AsString().size();
        // QString counts UTF-16 units and the server counts characters. The two agree here because
        // none of the texts needs a surrogate pair.
        EXPECT_EQ(q.Fields(1).AsInteger(), c.text.size());
        EXPECT_EQ(q.Fields(2).AsInteger(), c.text.size()); // WIN1252: one byte a character
        EXPECT_EQ(q.Fields(3).AsString(), QString::fromUtf8(c.firstFive));
        q.Close();
        tr.Rollback();
    }
}

// A statement run once for every row of a packet describes its values for the server once, and
// again only when a value changes kind or a text outgrows the room kept for it: every run still
// stores exactly its own values, nulls, shorter and longer texts and values of other kinds alike.
TEST_F(FbQueryTest, StatementRunForManyRowsStoresEachRunsOwnValues) {
    struct Case {
        QString text;    // into T10000 (null when it is null)
        QVariant number; // into N2 of TIPOS: Currency, text, whole number or null
        QVariant date;   // into DT: a date, its text or null
        const char* n2;  // N2 as stored
        const char* dt;  // DT as stored
    };
    // Ordered to force changes between runs: text lengths go 5, 60, 700, 1, null, 9001 and 3, and
    // N2 moves between Currency, null, text and whole number. A leftover from an earlier run would
    // show up as a tail, a wrong null or a wrong number.
    const Case cases[] = {
        {u"curto"_s, QVariant::fromValue(Currency::FromRaw(15000)), QDate(2024, 2, 29), "1.5", "29/02/2024"},
        {u"a"_s.repeated(60), QVariant(), QVariant(), "", ""},
        {u"b"_s.repeated(700), u"2.25"_s, u"2013-05-13"_s, "2.25", "13/05/2013"},
        {u"ç"_s, qlonglong(7), QDate(2000, 1, 1), "7", "01/01/2000"},
        {QString(), QVariant::fromValue(Currency::FromRaw(-1000000)), QDate(1999, 12, 31), "-100",
         "31/12/1999"},
        {u"c"_s.repeated(9000) + u"€"_s, u"0.01"_s, u"2020-01-31"_s, "0.01", "31/01/2020"},
        {u"fim"_s, qlonglong(0), QVariant(), "0", ""},
    };
    TCvTransaction tr(db_);
    TCvQuery longo, tipos;
    longo.SetTransaction(&tr);
    longo.SetSQL(u"insert into LONGO (PK, T10000) values (:PK, :T)"_s);
    tipos.SetTransaction(&tr);
    tipos.SetSQL(u"insert into TIPOS (PK, N2, DT) values (:PK, :N2, :DT)"_s);
    int pk = 500;
    for (const Case& c : cases) {
        // Raised before use, so the seven cases take keys 501 to 507, the range of the select
        // below. Both tables get the same key, which is what the join relies on.
        ++pk;
        longo.ParamByName(u"PK").SetAsInteger(pk);
        // An empty text and a null are different values in the database, so the null case goes
        // through Clear.
        if (c.text.isNull())
            longo.ParamByName(u"T").Clear();
        else
            longo.ParamByName(u"T").SetAsString(c.text);
        longo.ExecSQL();
        tipos.ParamByName(u"PK").SetAsInteger(pk);
        // A Currency travels inside the QVariant as a custom type and is unpacked here. SetValue
        // takes the remaining kinds: text, whole number, and the invalid variant that stands for
        // null.
        if (c.number.metaType() == QMetaType::fromType<Currency>())
            tipos.ParamByName(u"N2").SetAsCurrency(c.number.value<Currency>());
        else
            tipos.ParamByName(u"N2").SetValue(c.number);
        if (c.date.typeId() == QMetaType::QDate)
            tipos.ParamByName(u"DT").SetAsDate(FromQDate(c.date.toDate()));
        else
            tipos.ParamByName(u"DT").SetValue(c.date);
        tipos.ExecSQL();
    }
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select L.T10000, T.N2, T.DT from LONGO L join TIPOS T on T.PK = L.PK "
             "where L.PK between 501 and 507 order by L.PK"_s);
    q.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(10).toStdString());
        ASSERT_FALSE(q.Eof());
        // Checked apart from the text, because a null QString also compares equal to an empty one.
        EXPECT_EQ(q.Fields(0).IsNull(), c.text.isNull());
        EXPECT_TRUE(q.Fields(0).AsString() == c.text) << q.Fields(0).AsString().size();
        EXPECT_EQ(q.Fields(1).AsString(), QString::fromUtf8(c.n2));
        EXPECT_EQ(q.Fields(2).AsString(), QString::fromUtf8(c.dt));
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    q.Close();
    tr.Rollback();
}

// The refusal must say which parameter and which character are at fault. The whole message is
// compared, so any change to its wording has to be made here too.
TEST_F(FbQueryTest, TextOutsideWin1252IsRefusedNamingTheCharacter) {
    struct Case {
        const char* sql;
        TFieldType kind;
        const char* text;
        const char* message;
    };
    // The emoji takes two UTF-16 units and must be reported as one character. The last case has no
    // parameter: the character stands in the SQL text, so the message speaks of the command, and
    // ftUnknown makes the loop bind nothing.
    const Case cases[] = {
        {"insert into LONGO (PK, T10000) values (200, :T)", TFieldType::ftString, "Razão 漢 Ltda.",
         "O texto do parâmetro T contém o caractere \"漢\", que o banco de dados não pode guardar "
         "(conjunto de caracteres WIN1252)."},
        {"insert into PAI (PK, NOME) values (200, :T)", TFieldType::ftString, "Ω",
         "O texto do parâmetro T contém o caractere \"Ω\", que o banco de dados não pode guardar "
         "(conjunto de caracteres WIN1252)."},
        {"insert into TIPOS (PK, MEMO) values (200, :T)", TFieldType::ftMemo, "memo 😀",
         "O texto do parâmetro T contém o caractere \"😀\", que o banco de dados não pode guardar "
         "(conjunto de caracteres WIN1252)."},
        {"insert into PAI (PK, NOME) values (200, '漢')", TFieldType::ftUnknown, "",
         "O comando SQL contém o caractere \"漢\", que o banco de dados não pode guardar "
         "(conjunto de caracteres WIN1252)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        TCvTransaction tr(db_);
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(QString::fromUtf8(c.sql));
        if (c.kind == TFieldType::ftString) q.ParamByName(u"T").SetAsString(QString::fromUtf8(c.text));
        if (c.kind == TFieldType::ftMemo) q.ParamByName(u"T").SetAsMemo(QString::fromUtf8(c.text));
        try {
            q.ExecSQL();
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
        // The refused statement leaves the transaction active, so it can be rolled back explicitly
        // before the next case starts its own.
        tr.Rollback();
    }
    EXPECT_EQ(Count(u"select count(*) from LONGO where PK = 200"_s), 0);
    EXPECT_EQ(Count(u"select count(*) from PAI where PK = 200"_s), 0);
}

TEST_F(FbQueryTest, AccentedNamesAndLiteralsReadBack) {
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select 'Ação – € ç' as \"DESCRIÇÃO\" from RDB$DATABASE"_s);
    q.Open();
    EXPECT_EQ(q.Fields(0).FieldName(), u"DESCRIÇÃO"_s);
    EXPECT_EQ(q.Fields(0).AsString(), u"Ação – € ç"_s);
    // The lower-case name finds the upper-case column, so matching also folds accented letters.
    // AsBytes gives text in UTF-8, not in the database's WIN1252: the dash and the euro sign take
    // three bytes each.
    EXPECT_EQ(q.FieldByName(u"descrição").AsBytes(),
              QByteArray("A\xC3\xA7\xC3\xA3o \xE2\x80\x93 \xE2\x82\xAC \xC3\xA7"));
}
} // namespace

namespace {
// Columns declared in another set than the database's still read back what was written.
TEST_F(FbQueryTest, ColumnsOfOtherCharacterSetsRoundTrip) {
    // Neither column uses the database's WIN1252: NONE keeps bytes without converting them and
    // UTF8 is converted by the server. The stored byte lengths below show which happened.
    TCvTransaction tr(db_);
    TCvQuery ins;
    ins.SetTransaction(&tr);
    ins.SetSQL(u"insert into CONJUNTOS (PK, NENHUM, UNICODE) values (1, :N, :U)"_s);
    ins.ParamByName(u"N").SetAsString(u"Ação €"_s);
    ins.ParamByName(u"U").SetAsString(u"Coração ç"_s);
    ins.ExecSQL();
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(
        u"select NENHUM, UNICODE, octet_length(NENHUM), octet_length(UNICODE) from CONJUNTOS"_s);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), u"Ação €"_s);
    // Nine characters, three of them accented and two bytes long in UTF-8, which gives the 12
    // bytes expected below.
    EXPECT_EQ(q.Fields(1).AsString(), u"Coração ç"_s);
    EXPECT_EQ(q.Fields(2).AsInteger(), 6);  // stored as written: WIN1252 bytes
    EXPECT_EQ(q.Fields(3).AsInteger(), 12); // the server converted to UTF-8
    // Size is given in characters as declared. Counted in bytes a UTF8 column would report 80, at
    // four bytes a character.
    EXPECT_EQ(q.Fields(1).Size(), 20);
    q.Close();
    tr.Rollback();
}
} // namespace

} // namespace teste_query
