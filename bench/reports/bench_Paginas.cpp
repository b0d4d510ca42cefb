// Simple report pages (64 lines of 131 condensed columns) from the text page to a PDF file. The
// figures of interest are pages per second and the time per page at 1,000 and 10,000 pages,
// which shows that the cost is linear in pages; 100,000 pages run too when BENCH_PAGINAS_100K is
// set (a run by hand: about half a minute per benchmark).
#include "framework/LibAmbiente.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/DestinosPagina.h"
#include "reports/LibRaveForm.h"
#include "reports/RenderizadorPaginas.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_PaginasTextoPdf(benchmark::State& state) {
    const int paginas = int(state.range(0));
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("bench.pdf"));
    QStringList linhas;
    for (int l = 0; l < 64; ++l)
        linhas << QStringLiteral("%1 Cliente %2 Titulo %3 Vencimento 14/12/2026 Valor %4,00")
                      .arg(l, 3)
                      .arg(l * 7, 6)
                      .arg(l * 13, 8)
                      .arg(l * 101, 10)
                      .leftJustified(131, QLatin1Char('.'));
    for (auto _ : state) {
        IniciaCvRave(QString(), 6, false, 64, 8, arquivo);
        TCvRave* r = CvRave();
        for (int p = 0; p < paginas; ++p) {
            for (const QString& l : linhas) {
                r->InsereLinha({}, l, {}, {});
                r->FinalizaLinha();
            }
            r->FimPagina();
        }
        r->Executa();
        QString gerados;
        FinalizaCvRave(gerados);
    }
    state.counters["paginas/s"] =
        benchmark::Counter(double(paginas) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["s/pagina"] = benchmark::Counter(double(paginas) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaginasTextoPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same pages written by a report through the print job and the print device (footer and
// page breaks of the job, one device write per line) to a PDF file.
static void BM_RelatorioPdf(benchmark::State& state) {
    const int paginas = int(state.range(0));
    QTemporaryDir dir;
    const QString linha = QString(131, QLatin1Char('x'));
    CvPrinter()->DefineRenderizador(std::make_unique<TRenderizadorPaginas>());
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
    TCvRelatorio::CriaProgresso = nullptr;
    for (auto _ : state) {
        TCvRelatorio r;
        r.PerguntaNomeArquivo = false;
        r.CabecalhoPadrao = false;
        r.NomeArquivo = dir.filePath(QStringLiteral("bench.pdf"));
        r.NomeFilaImpressao = QStringLiteral("Bench");
        r.RotinaImpressao = [&] {
            TCvPrinter* p = CvPrinter();
            const int linhas = paginas * 63; // lines 1..63 of every page, the footer at 64
            for (int i = 0; i < linhas; ++i) p->Imprime(p->LinhaAtual() + 1, 0, false, linha);
        };
        if (!r.Executa()) state.SkipWithError("job failed");
        benchmark::DoNotOptimize(CvPrinter()->PaginaAtual());
    }
    state.counters["paginas/s"] =
        benchmark::Counter(double(paginas) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["s/pagina"] = benchmark::Counter(double(paginas) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RelatorioPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("BENCH_PAGINAS_100K")) {
        benchmark::RegisterBenchmark("BM_PaginasTextoPdf", BM_PaginasTextoPdf)->Arg(100000)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_RelatorioPdf", BM_RelatorioPdf)->Arg(100000)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
