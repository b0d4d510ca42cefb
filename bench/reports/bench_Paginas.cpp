// Simple report pages (64 lines of 131 condensed columns) from the text page to a PDF file. The
// figures of interest are pages per second and the time per page at 1,000 and 10,000 pages,
// which shows that the cost is linear in pages.
#include "reports/DestinosPagina.h"
#include "reports/LibRaveForm.h"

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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
