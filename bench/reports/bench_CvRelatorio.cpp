// A text report of N pages (64 lines of 131 columns, condensed) through the print job to a text
// file. The figure of interest is pages per second; 1,000 and 10,000 pages show that the cost is
// linear in pages.
#include "framework/LibAmbiente.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_RelatorioTexto(benchmark::State& state) {
    static int argc = 1;
    static char nome[] = "bench";
    static char* argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
    const int paginas = int(state.range(0));
    QTemporaryDir dir;
    const QString linha = QString(131, QLatin1Char('x'));
    TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
        c.SaidaImpressora = false;
        c.SaidaArquivo = true;
        c.Visualizar = false;
        c.Driver = 1;
        c.Compacta = true;
        c.Copias = 1;
        return true;
    };
    TCvRelatorio::MostraArquivo = nullptr;
    for (auto _ : state) {
        TCvRelatorio r;
        r.PerguntaNomeArquivo = false;
        r.NomeArquivo = dir.filePath(QStringLiteral("bench.txt"));
        r.NomeFilaImpressao = QStringLiteral("Bench");
        r.RotinaImpressao = [&] {
            TCvPrinter* p = CvPrinter();
            const int linhas = paginas * 60; // lines 4..63 of every page
            for (int i = 0; i < linhas; ++i)
                p->Imprime(p->LinhaAtual() + 1, 0, false, linha);
        };
        if (!r.Executa()) state.SkipWithError("job failed");
        benchmark::DoNotOptimize(CvPrinter()->PaginaAtual());
    }
    state.counters["paginas/s"] =
        benchmark::Counter(double(paginas) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RelatorioTexto)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
