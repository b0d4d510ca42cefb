// Instalments split with a plan, charge recomputations, and the holiday requests of a long
// instalment plan with the customer's weekday habits.
#include "framework/LibCalendario.h"
#include "payables/CalculoEncargos.h"
#include "payables/FuncoesParcelamento.h"
#include "payables/FuncoesParcelas.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// National holidays of every year asked, as the server's tables would hold them.
class FeriadosNacionais : public TFornecedorFeriados {
public:
    std::vector<TDateTime> FeriadosDoAno(uint8_t, int, int Ano) override {
        return {EncodeDate(Ano, 1, 1),   EncodeDate(Ano, 4, 21),  EncodeDate(Ano, 5, 1),
                EncodeDate(Ano, 9, 7),   EncodeDate(Ano, 10, 12), EncodeDate(Ano, 11, 2),
                EncodeDate(Ano, 11, 15), EncodeDate(Ano, 12, 25)};
    }
};

// 100,000 títulos of 12 instalments each from a 12-entry plan, per iteration.
void BM_GeraParcelasTituloComPlano(benchmark::State& state) {
    FeriadosNacionais f;
    TCalendario cal(f, 1);
    std::vector<TEntradaParcelamento> e;
    for (int i = 0; i < 12; ++i)
        e.push_back({30 * (i + 1), i < 11 ? 8'333'333 : 8'333'337});
    const QString plano = FormataParcelamento(e);
    TTituloParcelas t;
    t.PK = 1;
    t.Documento = u"NF"_s;
    t.DataEmissao = EncodeDate(2026, 1, 1);
    std::vector<TParcela> p;
    p.reserve(12);
    for (auto _ : state) {
        for (int i = 0; i < 100'000; ++i) {
            t.ValorTotal = Currency::FromRaw(1'000'000 + int64_t(i) * 1'237);
            t.DataEmissao = EncodeDate(2026, 1, 1) + (i % 365);
            GeraParcelasTitulo(12, t, p, plano, u"N", {}, u"N", {}, {}, cal);
        }
        benchmark::DoNotOptimize(p.data());
    }
    state.SetItemsProcessed(state.iterations() * 100'000);
    state.counters["pedidos_feriados"] = cal.PedidosFeriados();
}
BENCHMARK(BM_GeraParcelasTituloComPlano)->Unit(benchmark::kMillisecond);

// 1,000,000 recomputations of late rows per iteration.
void BM_RecalculaEncargos(benchmark::State& state) {
    TCalculoEncargos m;
    m.DataBaixa = EncodeDate(2026, 3, 20);
    const TTaxasParcela taxas{200, 33, 500};
    TLinhaBaixa base;
    base.DATAVENCIMENTO = EncodeDate(2026, 3, 10);
    base.DATAPRAZOMULTA = EncodeDate(2026, 3, 15);
    base.DATAPRAZODESCONTO = EncodeDate(2026, 3, 10);
    Currency soma;
    for (auto _ : state) {
        for (int i = 0; i < 1'000'000; ++i) {
            TLinhaBaixa l = base;
            l.VALORPARCELA = Currency::FromRaw(100'000 + int64_t(i) * 100);
            m.DataBaixa = base.DATAVENCIMENTO + (i % 40) - 10;
            m.RecalculaEncargos(l, taxas);
            soma += l.VALORBAIXA;
        }
        benchmark::DoNotOptimize(soma);
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_RecalculaEncargos)->Unit(benchmark::kMillisecond);

// 360 monthly instalments of a customer who pays on Wednesdays only: holiday requests counted
// (one per kind, key and year) against the questions a day-by-day server check would send.
void BM_VencimentosComHabitos(benchmark::State& state) {
    THabitosCliente c;
    c.Paga4a = u"S"_s;
    TTituloParcelas t;
    t.PK = 1;
    t.Documento = u"NF"_s;
    t.DataEmissao = EncodeDate(2026, 1, 1);
    t.ValorTotal = Currency(360'000);
    t.FK_Entidades = 9;
    std::vector<TParcela> p;
    int pedidos = 0;
    int64_t consultas = 0;
    for (auto _ : state) {
        FeriadosNacionais f;
        TCalendario cal(f, 1);
        GeraParcelasTitulo(360, t, p, u"", u"N", {}, u"N", {}, c, cal);
        pedidos = cal.PedidosFeriados();
        consultas = cal.ConsultasFeriados();
        benchmark::DoNotOptimize(p.data());
    }
    state.counters["pedidos_feriados"] = pedidos;
    state.counters["consultas_dia_a_dia"] = double(consultas);
}
BENCHMARK(BM_VencimentosComHabitos)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
