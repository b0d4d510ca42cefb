// The cash flow (proc_fluxocaixa) of one company for a 365-day window, all sources included, over
// 1,000,000 open instalments (4 companies, 100,000 títulos of 10 instalments, due dates over two
// years), against one full scan of PARCPAGARRECEBER (SELECT SUM(VALOREMABERTOPARCELA)) on the same
// connection. The counter "razao" of the cash flow is its time over the scan's, measured in the
// same run.
#include "db/CriaBancoDados.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

struct BancoAnalise {
    QTemporaryDir lockDir;
    QTemporaryDir dir;
    QString path;
    TCvDataBase db;

    BancoAnalise() {
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", lockDir.path().toUtf8());
        path = dir.filePath(u"analise.fdb"_s);
        OpcoesCriacaoBanco o;
        o.escritaForcada = false;
        CriaBancoDados(path, o);
        db.SetDatabaseName(path);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s});
        ExecuteSqlScript(db, uR"SQL(
insert into GRUPOEMPRESAS (PK) values (901);
insert into EMPRESAS (PK, FK_GRUPOEMPRESAS, NOME) values (901, 901, 'A');
insert into EMPRESAS (PK, FK_GRUPOEMPRESAS, NOME) values (902, 901, 'B');
insert into EMPRESAS (PK, NOME) values (903, 'C');
insert into EMPRESAS (PK, NOME) values (904, 'D');
set term ^ ;
execute block as
declare i integer = 0;
declare j integer;
declare k integer = 0;
begin
  while (i < 100000) do
  begin
    insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, VALORTOTAL)
      values (:i + 1, 901 + mod(:i, 4), iif(mod(:i / 4, 2) = 0, 'P', 'R'), date '2025-01-01' + mod(:i, 600), 0);
    j = 0;
    while (j < 10) do
    begin
      k = k + 1;
      insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DATAVENCIMENTO, DATAPREVISAO,
        VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA)
        values (:k, :i + 1, :j + 1, date '2025-01-01' + mod(:i, 600) + 13 * :j,
          date '2025-01-01' + mod(:i, 600) + 13 * :j, 100 + mod(:k, 97), 100 + mod(:k, 97), 100 + mod(:k, 97));
      j = j + 1;
    end
    i = i + 1;
  end
end^
set term ; ^
)SQL"_s);
    }
    ~BancoAnalise() {
        try {
            db.DropDatabase();
        } catch (...) {
        }
    }
};

BancoAnalise& Banco() {
    static BancoAnalise b;
    return b;
}

const QString kVarredura = u"select sum(VALOREMABERTOPARCELA) from PARCPAGARRECEBER"_s;
const QString kFluxo =
    u"select count(*), sum(NVALORTITULOSSAIDA), sum(NVALORTITULOSENTRADA) from PROC_FLUXOCAIXA(901,\n"
    "  date '2025-03-01', date '2026-02-28', 'S', 'S', 'S', 'S', 'S', 'S', 'N')"_s;

double Executa(TCvDataBase& db, const QString& sql) {
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(sql);
    QElapsedTimer t;
    t.start();
    q.Open();
    benchmark::DoNotOptimize(q.Fields(0).AsString());
    q.Close();
    const double s = double(t.nsecsElapsed()) / 1e9;
    tr.Commit();
    return s;
}

double Mediana(TCvDataBase& db, const QString& sql) {
    double v[5];
    for (double& x : v)
        x = Executa(db, sql);
    std::sort(std::begin(v), std::end(v));
    return v[2];
}

void BM_VarreduraParcelas(benchmark::State& state) {
    TCvDataBase& db = Banco().db;
    for (auto _ : state)
        Executa(db, kVarredura);
}

void BM_FluxoCaixa365Dias(benchmark::State& state) {
    TCvDataBase& db = Banco().db;
    const double varredura = Mediana(db, kVarredura);
    double total = 0;
    int64_t n = 0;
    for (auto _ : state) {
        total += Executa(db, kFluxo);
        ++n;
    }
    state.counters["razao"] = (total / double(std::max<int64_t>(n, 1))) / varredura;
}

} // namespace

BENCHMARK(BM_VarreduraParcelas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FluxoCaixa365Dias)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
