// A bank's return file read and matched against the account's open boletos, in memory: a
// generated CNAB 400 file of n details (settlements) against n boletos. The index keeps the
// matching of one detail independent of the number of boletos, so 2n lines take about twice
// as long as n.
#include "collection/RegrasRetornoCNAB.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

TLayoutRetornoCNAB Layout400() {
    TLayoutRetornoCNAB l;
    l.MascaraData = u"DDMMAA"_s;
    l.IdentificadorColuna = 1;
    l.IdentificadorHeader = u"0"_s;
    l.IdentificadorDetail = u"1"_s;
    l.IdentificadorTrailer = u"9"_s;
    l.Documento = {1, 117, 10};
    l.NossoNumero = {1, 63, 8};
    l.Ocorrencia = {1, 109, 0};
    l.DataOcorrencia = {1, 111, 0};
    l.DataCredito = {1, 296, 0};
    l.Tarifa = {1, 176, 13};
    l.ValorPago = {1, 254, 13};
    l.Juros = {1, 267, 13};
    l.Ocorrencias = {{u"02"_s, 1}, {u"06"_s, 3}, {u"09"_s, 7}};
    return l;
}

QByteArray Linha(char tipo, int numero, const char* ocorrencia, int centavos) {
    QByteArray l(400, ' ');
    l[0] = tipo;
    const auto poe = [&l](int coluna, const QByteArray& v) { l.replace(coluna - 1, v.size(), v); };
    poe(63, QByteArray::number(numero).rightJustified(8, '0'));
    poe(109, ocorrencia);
    poe(111, "200513");
    poe(117, "DOC" + QByteArray::number(numero).rightJustified(7, '0'));
    poe(176, QByteArray::number(210).rightJustified(13, '0'));
    poe(254, QByteArray::number(centavos).rightJustified(13, '0'));
    poe(267, QByteArray(13, '0'));
    poe(296, "210513");
    return l + "\r\n";
}

QByteArray Arquivo(int n) {
    QByteArray s = Linha('0', 0, "  ", 0);
    s.reserve(402 * (n + 2));
    for (int i = 1; i <= n; ++i)
        s += Linha('1', i, "06", 1000 + i % 9000);
    return s + Linha('9', 0, "  ", 0);
}

std::vector<TBoletoRetorno> Boletos(int n) {
    std::vector<TBoletoRetorno> v;
    v.reserve(n);
    for (int i = 1; i <= n; ++i) {
        TBoletoRetorno b;
        b.Pk = i;
        b.NossoNumero = QString::number(i);
        b.NumeroDocumento = u"DOC"_s + QString::number(i).rightJustified(7, u'0');
        b.Emissao = EncodeDate(2013, 5, 1);
        b.Valor = Currency::FromRaw(int64_t(1000 + i % 9000) * 100);
        b.Status = 2;
        b.Parcelas.push_back({i, 1, b.Valor, b.Valor, 1, QString()});
        v.push_back(std::move(b));
    }
    return v;
}

// Reading the file and applying every detail in memory.
void BM_RetornoLeituraECasamento(benchmark::State& state) {
    const int n = int(state.range(0));
    const QByteArray conteudo = Arquivo(n);
    const std::vector<TBoletoRetorno> boletos = Boletos(n);
    const TLayoutRetornoCNAB layout = Layout400();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TBoletoRetorno> copia = boletos;
        state.ResumeTiming();
        TProcessamentoRetornoCNAB p(layout, std::move(copia), false);
        const TResultadoRetornoCNAB r = p.Processa(TArquivoRetornoCNAB(conteudo), QString());
        if (r.Liquidados != n) state.SkipWithError("not every detail was settled");
        benchmark::DoNotOptimize(r.ValorPagoBaixa);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_RetornoLeituraECasamento)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

// The "begins with" search alone: details whose number only begins some boletos' numbers.
void BM_RetornoPrefixo(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<TBoletoRetorno> boletos = Boletos(n);
    for (auto& b : boletos)
        b.NossoNumero += u"7"_s; // 17, 27, ...: the file's 1, 2, ... begin them
    const TLayoutRetornoCNAB layout = Layout400();
    const QByteArray conteudo = Arquivo(n / 10);
    for (auto _ : state) {
        // the caller's list is handed over, as the return form does; copying it is not the step
        state.PauseTiming();
        std::vector<TBoletoRetorno> copia = boletos;
        state.ResumeTiming();
        TProcessamentoRetornoCNAB p(layout, std::move(copia), false);
        const TResultadoRetornoCNAB r = p.Processa(TArquivoRetornoCNAB(conteudo), QString());
        if (r.Liquidados != n / 10) state.SkipWithError("not every detail was settled");
        benchmark::DoNotOptimize(r.ValorPagoBaixa);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_RetornoPrefixo)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
