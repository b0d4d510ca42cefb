// Labels of the label generator: records added from memory and written as an EPL2 command stream
// (five expression items a label, three labels a row), and graphic labels (3 x 10 per A4 sheet)
// rendered to a PDF file. Both at two sizes, to show the cost is linear in labels.
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/LibDMGeradorEtiquetas.h"
#include "reports/LibRaveEtiquetas.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

TFieldDef Def(const QString& Nome, TFieldType Tipo, int Tamanho = 0) {
    TFieldDef d;
    d.Name = Nome;
    d.DataType = Tipo;
    d.Size = Tamanho;
    return d;
}

void Registros(TClientDataSet& ds, int Quantidade) {
    ds.FieldDefs() = {
        Def(QStringLiteral("PK"), ftInteger),          Def(QStringLiteral("NOME"), ftString, 60),
        Def(QStringLiteral("ENDERECO"), ftString, 60), Def(QStringLiteral("CIDADE"), ftString, 30),
        Def(QStringLiteral("CEP"), ftString, 9),       Def(QStringLiteral("CODIGO"), ftString, 13)};
    ds.CreateDataSet();
    for (int i = 1; i <= Quantidade; ++i) {
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(i);
        ds.FieldByName(u"NOME")->SetAsString(QStringLiteral("CLIENTE %1 LTDA").arg(i));
        ds.FieldByName(u"ENDERECO")->SetAsString(QStringLiteral("RUA DAS FLORES, %1").arg(i));
        ds.FieldByName(u"CIDADE")->SetAsString(QStringLiteral("RECIFE"));
        ds.FieldByName(u"CEP")->SetAsString(QStringLiteral("50000-000"));
        ds.FieldByName(u"CODIGO")->SetAsString(QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
        ds.Post();
    }
}

TLayoutEtiqueta Layout(int Padrao) {
    TLayoutEtiqueta l;
    l.Pk = 1;
    l.FkPadraoEtiqueta = Padrao;
    l.TextoSql =
        QStringLiteral("select E.PK as PK, E.NOME as NOME, E.ENDERECO as ENDERECO, E.CIDADE as CIDADE, "
                       "E.CEP as CEP, E.CODIGO as CODIGO from ENTIDADES E where E.PK = :iPk");
    const char* colunas[] = {"NOME", "ENDERECO", "CIDADE", "CEP", "CODIGO"};
    int pk = 0;
    for (const char* c : colunas) {
        TCampoEtiqueta i;
        i.Pk = ++pk;
        i.Linha = pk * (Padrao == PadraoGrafico ? 4 : 30);
        i.Coluna = Padrao == PadraoGrafico ? 2 : 20;
        i.Fonte = 2;
        i.NomeFonte = QStringLiteral("Arial");
        i.TamanhoFonte = 8;
        if (Padrao == PadraoGrafico)
            i.Campo = QString::fromLatin1(c);
        else
            i.Expressao = QString::fromLatin1(c);
        l.Campos.push_back(i);
    }
    if (Padrao == PadraoGrafico) {
        l.Colunas = 3;
        l.Largura = 63;
        l.Altura = 27.7;
        l.MargemEsquerda = 5;
        l.MargemSuperior = 5;
    } else {
        l.Colunas = 3;
        l.Largura = 272;
        l.Altura = 184;
        l.EspacoEntreCarreiras = 24;
        l.Temperatura = 7;
    }
    return l;
}

// Labels of 1,000 records, each record read for its label (the key changes at every label).
void BM_EtiquetasEltron(benchmark::State& state) {
    const int etiquetas = int(state.range(0));
    TClientDataSet linhas;
    Registros(linhas, 1000);
    const TLayoutEtiqueta l = Layout(PadraoEltron);
    qsizetype bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fonte = std::make_unique<TFonteEtiquetasMemoria>(l, linhas);
        fonte->GuardaSqls = false;
        TDMGeradorEtiquetas g(nullptr, std::move(fonte));
        g.DefineConfiguracao(1);
        state.ResumeTiming();
        for (int i = 0; i < etiquetas; ++i)
            g.AdicionaEtiqueta(i % 1000 + 1, 1);
        bytes = 0;
        g.GeraComandosImpressora([&](const QString& t) { bytes += t.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["etiquetas/s"] =
        benchmark::Counter(double(etiquetas) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EtiquetasEltron)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The stream alone: the labels are in the generator; the timed part evaluates the five
// expressions of every label and writes its records.
void BM_ComandosEltron(benchmark::State& state) {
    const int etiquetas = int(state.range(0));
    TClientDataSet linhas;
    Registros(linhas, 1000);
    const TLayoutEtiqueta l = Layout(PadraoEltron);
    auto fonte = std::make_unique<TFonteEtiquetasMemoria>(l, linhas);
    fonte->GuardaSqls = false;
    TDMGeradorEtiquetas g(nullptr, std::move(fonte));
    g.DefineConfiguracao(1);
    for (int i = 0; i < etiquetas; ++i)
        g.AdicionaEtiqueta(i % 1000 + 1, 1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        g.GeraComandosImpressora([&](const QString& t) { bytes += t.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["etiquetas/s"] =
        benchmark::Counter(double(etiquetas) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ComandosEltron)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EtiquetasGraficasPdf(benchmark::State& state) {
    const int etiquetas = int(state.range(0));
    TClientDataSet linhas;
    Registros(linhas, 1000);
    const TLayoutEtiqueta l = Layout(PadraoGrafico);
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        auto fonte = std::make_unique<TFonteEtiquetasMemoria>(l, linhas);
        fonte->GuardaSqls = false;
        TDMGeradorEtiquetas g(nullptr, std::move(fonte));
        g.DefineConfiguracao(1);
        state.ResumeTiming();
        for (int i = 0; i < etiquetas; ++i)
            g.AdicionaEtiqueta(i % 1000 + 1, 1);
        IniciaCvRaveEtiquetas(QString(), dir.filePath(QStringLiteral("etiquetas.pdf")), 1);
        g.MontaEtiquetasGraficas(false, false);
        CvRaveEtiquetas()->Executa();
        QString gerados;
        FinalizaCvRaveEtiquetas(gerados);
    }
    state.counters["etiquetas/s"] =
        benchmark::Counter(double(etiquetas) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EtiquetasGraficasPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
