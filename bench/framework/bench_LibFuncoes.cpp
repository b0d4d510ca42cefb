// Rounding and number text run for every money value of a report row or a settlement; the SELECT
// analyser runs before every maintenance form opens its key list.
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesSelect.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// The value grows by a tenth of a cent per pass, so the argument is not a constant and passes fall
// on both sides of half a cent.
static void BM_Arredonda(benchmark::State& state) {
    long double v = 1234.5678L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Arredonda(v, 2));
        v += 0.001L;
    }
}
BENCHMARK(BM_Arredonda);

// The text is built once outside the loop, so only the conversion of its thousands points and
// decimal comma is timed.
static void BM_StrToNumerico(benchmark::State& state) {
    const QString t = u"1.234.567,89"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToNumerico(t));
}
BENCHMARK(BM_StrToNumerico);

static void BM_StrPicture(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(StrPicture(1234567.891L, 15, 2));
}
BENCHMARK(BM_StrPicture);

static void BM_Extenso(benchmark::State& state) {
    // The L suffix matters: at this size a double moves in steps of 1/64, more than a cent.
    for (auto _ : state)
        benchmark::DoNotOptimize(Extenso(123456789012345.67L, true));
}
BENCHMARK(BM_Extenso);

static void BM_MontaSelectOtimizado(benchmark::State& state) {
    // Joins of several kinds: c is used by the select list, k by the where clause, b only by the
    // join of a, and a by nothing.
    const QString sql = 
        u"select t.pk as PK, c.nome\nfrom titulos t\nleft outer join clientes c on c.pk = t.fk_clientes\n"
        "left outer join bancos b on b.pk = t.fk_bancos\nleft outer join agencias a on a.pk = b.fk_agencias\n"
        "left outer join contas k on k.pk = t.fk_contas\nwhere k.ativo = 'S' and t.pk = :pk"_s;
    for (auto _ : state) {
        // A new string per pass, so none starts with the previous result.
        QString r;
        MontaSelectOtimizado(sql, r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MontaSelectOtimizado);

BENCHMARK_MAIN();
