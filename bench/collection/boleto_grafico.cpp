// Graphic boletos with the bank logo and the bar code rendered into one PDF on one core: pages per
// second for 1,000 and 10,000 pages, and the peak resident memory of the process after each run
// (kilobytes), which shows whether the memory grows with the number of pages.
#include "collection/CvBoleto.h"
#include "collection/CvBoletoFCGrafico.h"
#include "collection/CobrancaPorBanco.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Every pass builds a fresh list of boletos, takes the logo through a callback and prints the list
// to a PDF in a temporary folder. After the passes the peak memory is read from the kernel's
// figure for the whole process, or reported as 0 if that cannot be read. The peak does not fall
// between runs, so the small size must run before the large one, or it would show the larger run's
// peak.
long PicoMemoriaKb() {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // A line such as "VmHWM:   123456 kB" loses its label and padding, and the part before the
    // next blank gives 123456.
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void BM_BoletosEmPdf(benchmark::State& state) {
    const int paginas = int(state.range(0));
    QTemporaryDir dir;
    QImage logo(240, 60, QImage::Format_RGB32);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgb(x % 256, (x * y) % 256, y * 4 % 256));
    for (auto _ : state) {
        TCvBoleto boleto;
        TCvBoletoFCGrafico fc;
        fc.SetCvBoleto(&boleto);
        // The logo is captured by reference, so it must outlive fc; assigning a QImage shares its
        // pixels instead of copying them.
        fc.OnObterLogo = [&](QObject*, QImage& img, int) { img = logo; };
        boleto.Banco().SetTipoCobranca(TipoCobrancaPorBanco(341));
        TCvCedente& c = boleto.Cedente();
        c.Nome = u"MATRIZ LTDA"_s;
        c.TipoInscricao = pJuridica;
        c.SetCNPJCPF(u"11222333000181"_s);
        c.SetAgencia(u"1234"_s);
        c.SetConta(u"56789"_s);
        c.ContaDigito = u"0"_s;
        for (int i = 0; i < paginas; ++i) {
            TCvTitulo& t = boleto.CriarTituloNaLista();
            t.SetCarteira(u"109"_s);
            t.SetNossoNumero(QString::number(100000 + i));
            t.SetVencimento(EncodeDate(2026, 6, 19));
            // In ten-thousandths, 123456.00 plus 1.00 per page. The LL makes the sum 64-bit; an
            // int would overflow past about 91,000 pages.
            t.SetValorDocumento(Currency::FromRaw(1234560000 + i * 10000LL));
            t.NumeroDocumento = u"DOC%1"_s.arg(i);
            t.Sacado.Nome = u"CLIENTE %1 LTDA"_s.arg(i);
            t.Sacado.Logradouro = u"RUA DAS FLORES"_s;
            t.Sacado.Numero = u"100"_s;
            t.Sacado.Cidade = u"CURITIBA"_s;
            t.Sacado.UF = u"PR"_s;
            t.LinhasMensagem = {u"Não receber após o vencimento"_s, u"Multa de 2% após o vencimento"_s};
        }
        // The output has to be set before printing; every pass writes to the same path.
        DefinirSaidaBoleto(fc, QString(), dir.filePath(u"boletos.pdf"_s), 1);
        ImprimirBoletoPersonalizado(fc);
    }
    state.counters["paginas/s"] =
        benchmark::Counter(double(paginas) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pico_kb"] = double(PicoMemoriaKb());
}
BENCHMARK(BM_BoletosEmPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin when the application object is built, so this must come
    // first; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
