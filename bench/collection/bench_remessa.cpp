// Remittance lines written per second by the layout writer with the report interpreter: a
// 400-column detail of 40 formula fields (the shape of a CNAB 400 layout) for 1,000 to 10,000
// boletos, plus header and trailer. The time per line should not grow with the count.
#include "collection/LayoutRemessaCNAB.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/CvInterpretador.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Made-up boletos go from a dataset through a layout of header, detail and trailer areas into
// remittance lines held in memory. TGeradorRemessaCNAB joins the two and has the formulas
// evaluated by the report interpreter through a pair of lambdas. Each pass restarts the generator,
// writes the headers, walks the records for the details and closes with the trailers. The
// generator works on the dataset and interpreter of the benchmark function, so both are declared
// before it and outlive it.
TFieldDef Def(const char* nome, TFieldType tipo, int tamanho = 0, int casas = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    // A field with decimals gets a precision of 18 digits; without them precision and scale both
    // stay 0.
    d.Precision = casas ? 18 : 0;
    d.Scale = casas;
    return d;
}

void Boletos(TClientDataSet& ds, int quantos) {
    ds.FieldDefs() = {Def("PK", ftInteger),
                      Def("NOSSONUMERO", ftString, 11),
                      Def("VALOR", ftBCD, 0, 2),
                      Def("NUMERODOCUMENTO", ftString, 25),
                      Def("NOMECLIENTE", ftString, 55),
                      Def("ENDERECOCOBRANCA", ftString, 40),
                      Def("CIDADECOBRANCA", ftString, 20),
                      Def("CEPCOBRANCA", ftString, 9),
                      Def("CPFCLIENTE", ftString, 14),
                      Def("DATAVENCIMENTO", ftDate),
                      Def("DATAEMISSAO", ftDate),
                      Def("PERCMULTA", ftBCD, 0, 2)};
    // The field definitions must be in place before the dataset is created, and it must exist
    // before rows are appended.
    ds.CreateDataSet();
    for (int i = 1; i <= quantos; ++i) {
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(i);
        ds.FieldByName(u"NOSSONUMERO")->SetAsString(QString::number(i));
        // Counted in ten-thousandths, this is 199.90 plus one cent per boleto: i = 1 gives
        // 1999100, or 199.91. Every value is above 100, so the layout's If formula takes its "A"
        // branch throughout.
        ds.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromRaw(1999000 + i * 100));
        ds.FieldByName(u"NUMERODOCUMENTO")->SetAsString(u"DOC%1"_s.arg(i));
        ds.FieldByName(u"NOMECLIENTE")->SetAsString(u"CLIENTE NUMERO %1 DA SILVA"_s.arg(i));
        ds.FieldByName(u"ENDERECOCOBRANCA")->SetAsString(u"RUA DAS FLORES, %1"_s.arg(i));
        ds.FieldByName(u"CIDADECOBRANCA")->SetAsString(u"SAO PAULO"_s);
        ds.FieldByName(u"CEPCOBRANCA")->SetAsString(u"01001000"_s);
        ds.FieldByName(u"CPFCLIENTE")->SetAsString(u"12345678901"_s);
        // The due dates cycle through 30 days, from 10 March to 8 April 2025.
        ds.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(EncodeDate(2025, 3, 10) + i % 30);
        ds.FieldByName(u"DATAEMISSAO")->SetAsDateTime(EncodeDate(2025, 3, 1));
        ds.FieldByName(u"PERCMULTA")->SetAsString(u"2"_s);
        ds.Post();
    }
}

// Ten kinds of formula, four times each: 40 fields of about 10 columns, 400 in all.
TLayoutRemessaCNAB Layout400() {
    // These formulas give 13, 10, 11, 6, 10, 6, 9, 14, 4 and 9 columns, 92 in all. Four rounds
    // make 368, and the 32 closing blanks bring the record to 400, so a change to one width has to
    // be balanced there.
    const QStringList formulas = {
        u"StrZero(VALOR * 100, 13, 0)"_s,
        u"PadR(NOMECLIENTE, 10, \" \")"_s,
        u"StrZero(Val(NOSSONUMERO), 11, 0)"_s,
        u"Left(DATAVENCIMENTO, 2) || SubStr(DATAVENCIMENTO, 4, 2) || Right(DATAVENCIMENTO, 2)"_s,
        u"PadR(ENDERECOCOBRANCA, 10, \" \")"_s,
        u"StrZero(NUMEROSEQUENCIAL, 6, 0)"_s,
        u"PadR(CIDADECOBRANCA, 9, \" \")"_s,
        u"StrZero(Val(CPFCLIENTE), 14, 0)"_s,
        u"StrZero(PERCMULTA * 100, 4, 0)"_s,
        u"If(VALOR > 100, \"A\", \"B\") || PadR(CEPCOBRANCA, 8, \"0\")"_s};
    TAreaRemessaCNAB detalhe{3, 2, {}, {}};
    for (int i = 0; i < 40; ++i)
        detalhe.Campos.push_back({i + 1, 10, {}, {}, formulas[i % formulas.size()]});
    // the blanks that close a 400-column record
    detalhe.Campos.push_back({41, 32, {}, QString(32, u' '), {}});
    TLayoutRemessaCNAB l;
    // A field carries either fixed text in its fourth member or a formula in its fifth.
    // DATAPROCESSAMENTO and VALORTOTALBOLETOS, like NUMEROSEQUENCIAL in the detail, are not
    // columns of the dataset, so a record cannot supply them.
    l.Areas = {
        TAreaRemessaCNAB{1, 1, {}, {{1, 10, {}, u"01REMESSA"_s, {}}, {2, 6, {}, {}, u"DATAPROCESSAMENTO"_s}}},
        detalhe,
        TAreaRemessaCNAB{
            5,
            3,
            {},
            {{1, 1, {}, u"9"_s, {}}, {2, 13, {}, {}, u"StrZero(VALORTOTALBOLETOS * 100, 13, 0)"_s}}}};
    return l;
}

void BM_EscreveRemessa(benchmark::State& state) {
    TClientDataSet ds;
    Boletos(ds, int(state.range(0)));
    TCvInterpretador interpretador;
    // The interpreter is captured by reference and reused for every formula; p goes along with the
    // expression so that names in it can be given values.
    const TAvaliadorRemessaCNAB avaliador{[&](const QString& e, const TPegaValorRemessa& p) {
                                              QString r;
                                              interpretador.Interpreta(e, r, p);
                                              return r;
                                          },
                                          [](const QString& v) {
                                              // Only a quoted text loses its quotes; anything else
                                              // is returned unchanged.
                                              return TCvInterpretador::EhExpressaoCaractere(v)
                                                         ? TCvInterpretador::RetiraAspas(v)
                                                         : v;
                                          }};
    TContextoRemessaCNAB contexto;
    contexto.Data = u"14/07/15"_s;
    contexto.Hora = u"16:15:15"_s;
    TGeradorRemessaCNAB g(Layout400(), avaliador, contexto);
    g.DefineDados(&ds);
    qsizetype colunas = 0;
    for (auto _ : state) {
        // The rate below multiplies the lines of one pass by the number of passes, so each pass
        // has to begin with a restarted generator.
        g.Inicia();
        // The previous pass left the cursor at the end; the headers are to be written with the
        // first record current.
        ds.First();
        g.EscreveCabecalhos();
        for (ds.First(); !ds.Eof(); ds.Next())
            g.EscreveDetalhes();
        g.EscreveRodapes();
        benchmark::DoNotOptimize(ConteudoRemessa(g.Linhas()));
        colunas = g.Linhas().value(1).size();
    }
    // The lines of the last pass times the passes, divided by the elapsed time: 1,000 boletos with
    // header and trailer make 1,002 lines a pass.
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * double(g.Linhas().size()),
                                                   benchmark::Counter::kIsRate);
    state.counters["columns"] = double(colunas);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EscreveRemessa)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
