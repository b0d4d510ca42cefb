// Formula evaluation speed: a remittance file evaluates every field formula of its layout once
// per instalment, so a run of tens of thousands of lines must not wait on the interpreter.
#include "reports/CvInterpretador.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A CNAB detail-line fragment: about ten functions over five fields.
const QString FormulaRemessa =
    u"StrZero(Int(VALOR * 100), 13, 0) || PadR(TiraAcento(AnsiUpperCase(NOME)), 40, \" \") || "
                   "DToS(VENCIMENTO) || PadL(SoNumerico(CNPJ), 14, \"0\") || Left(Trim(ENDERECO), 30) || "
                   "IF(VALOR > 1000, \"A\", \"B\")"_s;

// The current record of the instalments being sent: five fields, looked up by name as the
// generator's callback does over its dataset's few fields.
struct TCampo {
    QString Nome;
    QString Valor;
};
const std::vector<TCampo>& Registro() {
    static const std::vector<TCampo> campos = {
        {u"VALOR"_s, u"1234.56"_s},
        {u"NOME"_s, QString::fromUtf8("\"José da Conceição Ltda\"")},
        {u"VENCIMENTO"_s, u"\"05/03/2024\""_s},
        {u"CNPJ"_s, u"\"12.345.678/0001-90\""_s},
        {u"ENDERECO"_s, u"\"  Rua das Flores, 100  \""_s},
    };
    return campos;
}

// Every name searched without regard to case, field after field.
void PegaValorSemCaixa(const QString& nome, QString& valor) {
    for (const TCampo& c : Registro())
        if (c.Nome.compare(nome, Qt::CaseInsensitive) == 0) {
            valor = c.Valor;
            return;
        }
}

// A field found as a dataset's lookup by name would find it: the name as the layout wrote it
// (the field's own spelling, mostly) at the cost of a plain comparison, and only a name in other
// letter case through the case-insensitive search.
void PegaValor(const QString& nome, QString& valor) {
    for (const TCampo& c : Registro())
        if (c.Nome == nome) {
            valor = c.Valor;
            return;
        }
    PegaValorSemCaixa(nome, valor);
}

void Remessa(benchmark::State& state, const TPegaValorEvent& pega) {
    TCvInterpretador interpretador;
    QString resultado;
    for (auto _ : state) {
        interpretador.Interpreta(FormulaRemessa, resultado, pega);
        benchmark::DoNotOptimize(resultado);
    }
    if (resultado != QString::fromUtf8("\"0000000123456JOSE DA CONCEICAO LTDA                  "
                                       "2024030512345678000190Rua das Flores, 100A\""))
        state.SkipWithError("resultado inesperado");
    state.SetItemsProcessed(state.iterations());
}

void BM_FormulaRemessa(benchmark::State& state) {
    Remessa(state, PegaValor);
}
BENCHMARK(BM_FormulaRemessa)->Iterations(1000000)->Unit(benchmark::kMicrosecond);

// The same with the callback's search by name costing as much as the evaluation itself.
void BM_FormulaRemessaBuscaSemCaixa(benchmark::State& state) {
    Remessa(state, PegaValorSemCaixa);
}
BENCHMARK(BM_FormulaRemessaBuscaSemCaixa)->Iterations(1000000)->Unit(benchmark::kMicrosecond);

// A short accumulator formula, the commonest kind in report layouts.
void BM_FormulaAcumulador(benchmark::State& state) {
    TCvInterpretador interpretador;
    auto pega = [](const QString&, QString& valor) { valor = u"10.5"_s; };
    QString resultado;
    for (auto _ : state) {
        interpretador.Interpreta(u"ACUM + VALOR * (1 - DESCONTO / 100)"_s, resultado, pega);
        benchmark::DoNotOptimize(resultado);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormulaAcumulador)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
