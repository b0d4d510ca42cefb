// The report generator over rows held in memory, into a text file: a layout with one break level,
// two accumulators and eight fields. The figure of interest is rows per second; 25,000 and
// 100,000 rows show that the cost is linear in rows.
#include "framework/LibAmbiente.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

TFieldDef Def(const char* nome, TFieldType tipo, int tamanho = 0, int precisao = 0, int escala = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    d.Precision = precisao;
    d.Scale = escala;
    return d;
}

void Linhas(TClientDataSet& ds, int n) {
    ds.FieldDefs() = {Def("GRUPO", ftInteger),       Def("NOME", ftString, 40), Def("CIDADE", ftString, 30),
                      Def("VALOR", ftBCD, 0, 18, 2), Def("DATA", ftDate),       Def("NUMERO", ftInteger)};
    ds.CreateDataSet();
    ds.SetLogChanges(false);
    for (int i = 0; i < n; ++i) {
        ds.Append();
        ds.Fields(0)->SetAsInteger(i % 100);
        ds.Fields(1)->SetAsString(u"Cliente número %1"_s.arg(i));
        ds.Fields(2)->SetAsString(u"São Paulo"_s);
        ds.Fields(3)->SetAsCurrency(Currency::FromRaw(int64_t(i % 9973) * 100 + 25));
        ds.Fields(4)->SetAsDateTime(45000 + i % 365);
        ds.Fields(5)->SetAsInteger(i);
        ds.Post();
    }
}

TLayoutRelatorio Layout() {
    TLayoutRelatorio l;
    l.Pk = 1;
    l.Codigo = 1;
    l.Descricao = u"Bench"_s;
    l.TextoSql = u"Select C.GRUPO as GRUPO, C.NOME as NOME, C.CIDADE as CIDADE, C.VALOR as VALOR, "
                 u"C.DATA as DATA, C.NUMERO as NUMERO, C.OUTRO as OUTRO From CLIENTES C"_s;
    l.ImprimeCompactado = true;
    TOrdemRelatorio o1;
    o1.Pk = 11;
    o1.Ordem = 1;
    o1.NomeCampo = u"GRUPO"_s;
    o1.Quebra = true;
    TOrdemRelatorio o2;
    o2.Pk = 12;
    o2.Ordem = 2;
    o2.NomeCampo = u"NUMERO"_s;
    l.Ordens = {o1, o2};
    const auto campo = [](int coluna, const QString& nome, const QString& formula = {}, int inteiros = 0,
                          int decimais = 0) {
        TCampoRelatorio c;
        c.Coluna = coluna;
        c.NomeCampo = nome;
        c.CalculadoNumerico = formula;
        c.Inteiros = inteiros;
        c.Decimais = decimais;
        return c;
    };
    TAreaRelatorio inicio;
    inicio.Pk = 3;
    inicio.Codigo = 1;
    inicio.FkTipoAreaRelatorio = 3;
    inicio.FkOrdemRelatorio = 11;
    inicio.Ordem = 1;
    inicio.Campos = {campo(1, u"GRUPO"_s, {}, 4)};
    TAreaRelatorio detalhe;
    detalhe.Pk = 4;
    detalhe.Codigo = 2;
    detalhe.FkTipoAreaRelatorio = 4;
    detalhe.Campos = {campo(3, u"NUMERO"_s, {}, 6),     campo(10, u"NOME"_s),
                      campo(52, u"CIDADE"_s),           campo(84, u"VALOR"_s, {}, 9, 2),
                      campo(98, u"DATA"_s),             campo(110, {}, u"VALOR * 2"_s, 9, 2)};
    TAreaRelatorio fim;
    fim.Pk = 5;
    fim.Codigo = 3;
    fim.FkTipoAreaRelatorio = 5;
    fim.FkOrdemRelatorio = 11;
    fim.Ordem = 1;
    fim.Campos = {campo(84, {}, u"TOTALGRUPO"_s, 9, 2)};
    l.Areas = {inicio, detalhe, fim};
    TAcumuladorRelatorio a1;
    a1.Pk = 1;
    a1.FkAreasRelatorio = 4;
    a1.Nome = u"TOTALGRUPO"_s;
    a1.ExpressaoAAcumular = u"VALOR"_s;
    a1.FkTipoCampoResumo = 1;
    a1.FkAreaAReinicializar = 3;
    TAcumuladorRelatorio a2 = a1;
    a2.Pk = 2;
    a2.Nome = u"CONTAGEM"_s;
    a2.ExpressaoAAcumular = u"1"_s;
    a2.FkTipoCampoResumo = 2;
    a2.FkAreaAReinicializar = 0;
    l.Acumuladores = {a1, a2};
    return l;
}

void BM_GeradorRelatorios(benchmark::State& state) {
    static int argc = 1;
    static char nome[] = "bench";
    static char* argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
    const int linhas = int(state.range(0));
    QTemporaryDir dir;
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
    TClientDataSet resultado;
    Linhas(resultado, linhas);
    const TLayoutRelatorio layout = Layout();
    for (auto _ : state) {
        TDMGeradorRelatorios dm(nullptr, std::make_unique<TFonteGeradorMemoria>(layout, resultado));
        dm.PkLayout = 1;
        dm.RelGerador->PerguntaNomeArquivo = false;
        dm.RelGerador->NomeArquivo = dir.filePath(u"bench.txt"_s);
        dm.Executa();
        benchmark::DoNotOptimize(CvPrinter()->PaginaAtual());
    }
    state.counters["linhas/s"] =
        benchmark::Counter(double(linhas) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_GeradorRelatorios)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
