// Stored account balances over 1,000,000 bank movements of one company on 20 accounts over three
// years (2024-2026; a quarter of them linked, the rest cleared up to four days after issue):
//   - PROC_RECALCULOSALDOCC of the whole company (every account rebuilt from its movements);
//   - P_SALDOCONTACORRENTE of one account at a date, from the stored rows, against summing that
//     account's movements up to the date as the balance used to be computed;
//   - movements inserted per second with every rule of the table active (numbering given, as the
//     client's toolbar does), 1,000 per transaction, rolled back.
// The movements are loaded in one transaction with the balance rule off, and the balances are then
// built by one recalculation, so that the data build stays short.
#include "db/CriaBancoDados.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

struct BancoSaldos {
    QTemporaryDir lockDir;
    QTemporaryDir dir;
    QString path;
    TCvDataBase db;

    BancoSaldos() {
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", lockDir.path().toUtf8());
        path = dir.filePath(u"saldos.fdb"_s);
        OpcoesCriacaoBanco o;
        o.escritaForcada = false;
        CriaBancoDados(path, o);
        db.SetDatabaseName(path);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s});
        ExecuteSqlScript(db, uR"SQL(
insert into EMPRESAS (PK, NOME) values (901, 'BANCOS');
set term ^ ;
execute block as
declare i integer = 0;
begin
  while (i < 20) do
  begin
    insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE) values (901 + :i, 901, 'C' || :i);
    i = i + 1;
  end
end^
set term ; ^
alter trigger MOVTOCONTACORRENTE_SALDO inactive;
commit;
set term ^ ;
execute block as
declare i integer = 0;
declare d date;
begin
  while (i < 1000000) do
  begin
    d = date '2024-01-01' + mod(:i * 7, 1096);
    insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, DATAEMISSAO,
                                    DATACOMPENSACAO, VINCULADO, LANCAMENTO)
      values (:i + 1, 901, 901 + mod(:i, 20), iif(mod(:i, 3) = 0, 'D', 'C'), 10 + mod(:i, 9973) / 100.0, :d,
              iif(mod(:i, 4) = 0, null, :d + mod(:i, 5)), iif(mod(:i, 4) = 0, 'S', 'N'), :i + 1);
    i = i + 1;
  end
end^
set term ; ^
commit;
alter trigger MOVTOCONTACORRENTE_SALDO active;
commit;
set term ^ ;
execute block as
declare n integer;
begin
  select IRESULT from PROC_RECALCULOSALDOCC(901, 0) into :n;
end^
set term ; ^
commit;
)SQL"_s);
    }
    ~BancoSaldos() {
        try {
            db.DropDatabase();
        } catch (...) {
        }
    }
};

BancoSaldos& Banco() {
    static BancoSaldos b;
    return b;
}

void Rebuild(benchmark::State& state) {
    BancoSaldos& b = Banco();
    for (auto _ : state) {
        TCvTransaction tr(b.db);
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(u"select IRESULT from PROC_RECALCULOSALDOCC(901, 0)"_s);
        q.Open();
        benchmark::DoNotOptimize(q.Fields(0).AsInteger());
        q.Close();
        tr.Commit();
    }
    state.counters["movimentos"] = 1000000;
}
BENCHMARK(Rebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// The balance of account 907 on 30/06/2025 (about a half of its 50,000 movements lie before it).
const QString kGuardado = u"select NSALDO, NVINCULADOCREDITO, NVINCULADODEBITO "
                          "from P_SALDOCONTACORRENTE(907, date '2025-06-30')"_s;
const QString kSomando =
    u"select coalesce(sum(iif(M.VINCULADO = 'S', 0, iif(M.DEBITOCREDITO = 'C', M.VALOR, -M.VALOR))), 0),\n"
    "  coalesce(sum(iif(M.VINCULADO = 'S' and M.DEBITOCREDITO = 'C', M.VALOR, 0)), 0),\n"
    "  coalesce(sum(iif(M.VINCULADO = 'S' and M.DEBITOCREDITO = 'D', M.VALOR, 0)), 0)\n"
    "from MOVTOCONTACORRENTE M where M.FK_CONTACORRENTE = 907\n"
    "  and iif(M.VINCULADO = 'S', M.DATAEMISSAO, coalesce(M.DATACOMPENSACAO, M.DATAEMISSAO)) <= date '2025-06-30'"_s;

void Saldo(benchmark::State& state, const QString& sql) {
    BancoSaldos& b = Banco();
    TCvTransaction tr(b.db, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(sql);
    for (auto _ : state) {
        q.Open();
        benchmark::DoNotOptimize(q.Fields(0).AsString());
        q.Close();
    }
}
void SaldoGuardado(benchmark::State& state) {
    Saldo(state, kGuardado);
}
void SaldoSomandoMovimentos(benchmark::State& state) {
    Saldo(state, kSomando);
}
BENCHMARK(SaldoGuardado)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaldoSomandoMovimentos)->Unit(benchmark::kMicrosecond);

// 1,000 movements per transaction with the balance, numbering and cheque rules of the table.
void InsercoesComRegras(benchmark::State& state) {
    BancoSaldos& b = Banco();
    int pk = 2000000;
    for (auto _ : state) {
        TCvTransaction tr(b.db);
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                 "DATAEMISSAO, DATACOMPENSACAO, VINCULADO, LANCAMENTO) values (:P, 901, :C, 'C', 12.34, "
                 "date '2026-12-01', date '2026-12-02', 'N', :P)"_s);
        for (int i = 0; i < 1000; ++i) {
            ++pk;
            q.Params()[0].SetValue(pk);
            q.Params()[1].SetValue(901 + pk % 20);
            q.ExecSQL();
        }
        tr.Rollback();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(InsercoesComRegras)->Unit(benchmark::kMillisecond);

} // namespace
