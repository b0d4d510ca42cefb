// Fetch rate of TCvQuery against a bare IResultSet::fetchNext loop over the same query, in the
// same run: 1,000,000 rows of 8 columns from an embedded database made for the run.
// Both loops decode every column the same way (numbers, text to QString, dates to TDateTime),
// so the difference is what the query layer costs.
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"

#include <firebird/Interface.h>

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Replaces %1 in the load script, so PK runs from 0 to 999,999.
constexpr int kRows = 1000000;
// The bare loop addresses columns by their position here (0 is PK, 5 is V, 7 is TS) and so does
// TCvQuery's Fields, so a change of order or count must be made in both loops and in the size of
// off and nul.
const char* const kSelect = "select PK, S, B, N, D, V, DT, TS from LINHAS";

// The database lives in dir, and the directories are declared before db so that they are removed
// only after the connection object is gone.
struct BenchDatabase {
    QTemporaryDir lockDir;
    QTemporaryDir dir;
    QString path;
    TCvDataBase db;

    BenchDatabase() {
        // Set before CreateDatabase, the first use of the engine here; a value already in the
        // environment is kept.
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", lockDir.path().toUtf8());
        path = dir.filePath(u"bench.fdb"_s);
        NewDatabaseOptions o;
        o.forcedWrites = false;
        CreateDatabase(path, o);
        db.SetDatabaseName(path);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s});
        // The block holds semicolons of its own, hence the change of terminator around it. Row
        // 1234, for example, gets S = 234, B = 1,234,000, V = 'Cliente 1234', DT = 2023-05-19 and
        // TS = 2020-01-01 00:20:34; the mod keeps S within a smallint.
        ExecuteSqlScript(db, uR"SQL(
create table LINHAS (PK integer not null primary key, S smallint, B bigint, N numeric(15,2),
  D double precision, V varchar(30), DT date, TS timestamp);
set term ^ ;
execute block as
declare i integer = 0;
begin
  while (i < %1) do
  begin
    insert into LINHAS values (:i, mod(:i, 1000), :i * 1000, :i / 100.0, :i * 0.5,
      'Cliente ' || :i, dateadd(mod(:i, 3650) day to date '2020-01-01'),
      dateadd(:i second to timestamp '2020-01-01 00:00:00'));
    i = i + 1;
  end
end^
set term ; ^
)SQL"_s
                                 .arg(kRows));
    }
    ~BenchDatabase() {
        // An exception that left the destructor would end the program, so a failed drop is
        // swallowed.
        try {
            db.DropDatabase();
        } catch (...) {
        }
    }
};

// The first call creates and loads the database, later calls return the same one, and it is
// dropped at exit. Both benchmarks call this before their timed loop, so the load is not in the
// figures.
BenchDatabase& Db() {
    static BenchDatabase b;
    return b;
}

void BM_TCvQuery(benchmark::State& state) {
    TCvDataBase& db = Db().db;
    // One read-only transaction and one prepared statement serve all iterations, so the loop times
    // only the opening, the fetching and the decoding.
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(QString::fromLatin1(kSelect));
    q.Prepare();
    // Adds up over all iterations, as SetItemsProcessed expects: three iterations give 3,000,000.
    qint64 rows = 0;
    for (auto _ : state) {
        qint64 sum = 0;
        double dsum = 0;
        qsizetype chars = 0;
        for (q.Open(); !q.Eof(); q.Next()) {
            // N is read as its scaled integer, the counterpart of the raw 8-byte value that the
            // bare loop adds.
            sum += q.Fields(0).AsInteger() + q.Fields(1).AsInteger() + q.Fields(2).AsLargeInt() +
                   q.Fields(3).AsScaledInteger();
            dsum += q.Fields(4).AsFloat() + q.Fields(6).AsDateTime() + q.Fields(7).AsDateTime();
            chars += q.Fields(5).AsString().size();
            ++rows;
        }
        q.Close();
        // The sums have no other use; without these calls the compiler could drop the decoding
        // that feeds them.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(dsum);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(rows);
}

void BM_BareFetchNext(benchmark::State& state) {
    TCvDataBase& db = Db().db;
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    // This wrapper throws FbException when a call fails, which is why no call below tests a result
    // for errors.
    Firebird::ThrowStatusWrapper st(master->getStatus());
    // Length 0 means that the text ends at its null character, and 3 is the SQL dialect. The flag
    // brings the metadata along with the prepare.
    Firebird::IStatement* stmt = db.Attachment()->prepare(&st, tr.Handle(), 0, kSelect, 3,
                                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    // Holds one row; each fetch overwrites the one before, so values must be copied out within the
    // loop.
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    unsigned off[8], nul[8];
    for (unsigned i = 0; i < 8; ++i) {
        off[i] = meta->getOffset(&st, i);
        nul[i] = meta->getNullOffset(&st, i);
    }
    // The null indicator is a 2-byte integer, nonzero for null. It is copied with memcpy, as are
    // the values below, so no typed pointer is laid over the byte buffer.
    auto isNull = [&](int i) {
        short n;
        std::memcpy(&n, buf.data() + nul[i], 2);
        return n != 0;
    };
    qint64 rows = 0;
    for (auto _ : state) {
        qint64 sum = 0;
        double dsum = 0;
        qsizetype chars = 0;
        // The same meta that gave the offsets is passed as the output format, so the rows arrive
        // laid out as off and nul say. The statement has no parameters, hence the two null
        // arguments.
        Firebird::IResultSet* rs = stmt->openCursor(&st, tr.Handle(), nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK) {
            const unsigned char* p = buf.data();
            int32_t pk;
            int16_t s;
            int64_t b, n;
            double d;
            ISC_DATE dt;
            ISC_TIMESTAMP ts;
            uint16_t len;
            if (!isNull(0))
                std::memcpy(&pk, p + off[0], 4);
            else
                pk = 0;
            if (!isNull(1))
                std::memcpy(&s, p + off[1], 2);
            else
                s = 0;
            if (!isNull(2))
                std::memcpy(&b, p + off[2], 8);
            else
                b = 0;
            if (!isNull(3))
                std::memcpy(&n, p + off[3], 8);
            else
                n = 0;
            if (!isNull(4))
                std::memcpy(&d, p + off[4], 8);
            else
                d = 0;
            // A null date takes the offset that the sum below subtracts, so it adds 0 to dsum; the
            // timestamp does the same.
            if (!isNull(6))
                std::memcpy(&dt, p + off[6], 4);
            else
                dt = 15018;
            if (!isNull(7))
                std::memcpy(&ts, p + off[7], 8);
            else
                ts = {15018, 0};
            // A varchar lies in the message as a 2-byte length followed by its bytes, so the text
            // starts at off[5] + 2.
            std::memcpy(&len, p + off[5], 2);
            const QString v =
                isNull(5) ? QString() : QString::fromUtf8(reinterpret_cast<const char*>(p + off[5] + 2), len);
            sum += pk + s + b + n;
            // The time part counts ten-thousandths of a second, 864,000,000 to a day: noon is
            // 432,000,000 and adds 0.5.
            dsum +=
                d + double(dt - 15018) + double(ts.timestamp_date - 15018) + ts.timestamp_time / 864000000.0;
            chars += v.size();
            ++rows;
        }
        rs->close(&st);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(dsum);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(rows);
    // The statement is freed while its transaction is still open, and st goes last because the
    // calls before it report through it.
    meta->release();
    stmt->free(&st);
    st.dispose();
}

// The bare loop runs both before and after the query layer, so an effect of order, such as a cache
// that is still cold, shows as a gap between its two results.
BENCHMARK(BM_BareFetchNext)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TCvQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareFetchNext)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
