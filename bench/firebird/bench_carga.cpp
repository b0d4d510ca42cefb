// A bulk load of 1,000,000 rows into a table with a primary key and one more index, in one
// transaction, on a new database with forced writes (as an installation creates it), for several
// page caches kept in the database's header: 0 (the engine's default), and larger ones up to
// the one a new database gets (PaginasCacheBanco). The figures are the load (the inserts) and
// the commit apart: a commit with forced writes writes every dirty page of the cache to the disk
// and waits for it.
#include "db/CriaBancoDados.h"
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLinhas = 1000000; // the six digits of the statement below

void BM_CargaComEscritaForcada(benchmark::State& state) {
    const int paginas = int(state.range(0));
    QTemporaryDir lockDir;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", lockDir.path().toUtf8());
    double carga = 0, commit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(u"carga.fdb"_s);
        NewDatabaseOptions o;
        o.forcedWrites = true;
        o.pageBuffers = paginas;
        CreateDatabase(path, o);
        {
            TCvDataBase db;
            db.SetDatabaseName(path);
            db.SetParams({u"User_Name=SYSTEMTABLES"_s});
            ExecuteSqlScript(db, uR"SQL(
create table LINHAS (PK integer not null primary key, FK_EMPRESAS integer, DOCUMENTO varchar(30),
  VALOR numeric(18,2), DATA date);
create index IX_LINHAS_DOCUMENTO on LINHAS (DOCUMENTO);
)SQL"_s);
            state.ResumeTiming();
            QElapsedTimer t;
            t.start();
            TCvTransaction tr(db); // started here
            TCvQuery q;
            q.SetDatabase(&db);
            q.SetTransaction(&tr);
            // 0 .. 999,999 from six digits (a block's variables would be taken for parameters)
            q.SetSQL(uR"SQL(insert into LINHAS (PK, FK_EMPRESAS, DOCUMENTO, VALOR, DATA)
with D (X) as (select 0 from RDB$DATABASE union all select 1 from RDB$DATABASE union all
  select 2 from RDB$DATABASE union all select 3 from RDB$DATABASE union all select 4 from RDB$DATABASE
  union all select 5 from RDB$DATABASE union all select 6 from RDB$DATABASE union all
  select 7 from RDB$DATABASE union all select 8 from RDB$DATABASE union all select 9 from RDB$DATABASE),
N (I) as (select A.X + 10 * B.X + 100 * C.X + 1000 * E.X + 10000 * F.X + 100000 * G.X
  from D A, D B, D C, D E, D F, D G)
select I, mod(I, 7) + 1, 'DOC' || lpad(I, 9, '0'), mod(I, 9000) + 10.25,
  dateadd(mod(I, 3650) day to date '2020-01-01')
from N)SQL"_s);
            q.ExecSQL();
            const qint64 fimCarga = t.nsecsElapsed();
            tr.Commit();
            const qint64 fimCommit = t.nsecsElapsed();
            state.PauseTiming();
            carga += double(fimCarga) / 1e9;
            commit += double(fimCommit - fimCarga) / 1e9;
            db.DropDatabase();
        }
        state.ResumeTiming();
    }
    state.counters["carga_s"] = carga / double(state.iterations());
    state.counters["commit_s"] = commit / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kLinhas);
}
BENCHMARK(BM_CargaComEscritaForcada)
    ->Arg(0)
    ->Arg(8192)
    ->Arg(16384)
    ->Arg(PaginasCacheBanco)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
