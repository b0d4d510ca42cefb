// Speed of the client dataset with a packet of 1,000,000 rows x 8 columns: the wire (encode and
// decode), sorting by two fields, a filter, and one edit with a live sum.
#include "platform/core/HeapTuning.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Generated packets drive the client dataset through its main costs. BuildPacket writes the flat
// rows and Packet keeps one copy that the decoding, sorting, filtering and editing benchmarks
// share, so building it stays outside their timing. A second, smaller packet nests a detail row in
// each master and is walked through a bound detail dataset. Writers and field definitions are tied
// by position: values must be written in the order the definitions list them, with a null for a
// field left out.
constexpr int Rows = 1000000;

TFieldDef Def(const char* name, TFieldType type, int size = 0, int scale = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(name);
    d.DataType = type;
    d.Size = size;
    // A currency field has four decimals whatever scale the caller passes.
    d.Scale = type == ftCurrency ? 4 : scale;
    return d;
}

std::vector<TFieldDef> Defs() {
    return {Def("PK", ftInteger),          Def("NOSSONUMERO", ftLargeint), Def("VALOR", ftBCD, 0, 2),
            Def("JUROS", ftCurrency),      Def("NOME", ftString, 60),      Def("HISTORICO", ftString, 100),
            Def("VENCIMENTO", ftDate),     Def("QUITADO", ftFixedChar, 1)};
}

// Texts of realistic length; a few distinct values so that sorting has equal keys to keep stable.
const QString Names[] = {u"COMERCIAL DE ALIMENTOS SAO JOSE LTDA"_s, u"João da Silva"_s,
                         u"Distribuidora Paraná S/A"_s, u"MARIA APARECIDA SOUZA"_s};
// With four names and three texts, the same pair returns every 12 rows.
const QString Historicos[] = {u"Pagamento da duplicata 1234/1 referente a NF 5678"_s,
                              u"Aluguel de janeiro"_s, u"Tarifa bancária"_s};

QByteArray BuildPacket() {
    TPacketWriter w(Defs());
    for (int i = 0; i < Rows; ++i) {
        w.BeginRow();
        w.WriteInteger(i + 1);
        // The cast makes the product 64-bit: the last row reaches 7,918,992,081 before the base is
        // added, too much for an int.
        w.WriteInteger(int64_t(i) * 7919 + 100000000000LL);
        // The field has two decimals, so 37 stands for 0.37. As 37 shares no factor with
        // 1,000,000, each value from 0.00 to 9999.99 occurs exactly once.
        w.WriteScaled((i * 37) % 1000000);
        // Raw ten-thousandths, from 0 to 4.9999.
        w.WriteCurrency(Currency::FromRaw((i * 13) % 50000));
        w.WriteString(Names[i % 4]);
        w.WriteString(Historicos[i % 3]);
        w.WriteDateTime(45000 + (i % 365));
        // Every fifth row, starting with the first, is "S": 200,000 of the million.
        w.WriteString(i % 5 ? u"N"_s : u"S"_s);
        w.EndRow();
    }
    return w.Finish();
}

const QByteArray& Packet() {
    // Built on the first call and kept until the program ends; callers get a reference, so they
    // must not expect a packet of their own.
    static const QByteArray p = BuildPacket();
    return p;
}

void BM_EncodeWriter(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BuildPacket());
    state.SetItemsProcessed(state.iterations() * Rows);
    // Packet() is called after the loop, so a first build here does not count in the time.
    state.counters["MB"] = double(Packet().size()) / 1e6;
}
BENCHMARK(BM_EncodeWriter)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
    const QByteArray& p = Packet();
    for (auto _ : state) {
        // A new dataset per pass makes each decode start from nothing; its destruction is part of
        // the measured time.
        TClientDataSet ds;
        ds.SetData(p);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_EncodeFromDataSet(benchmark::State& state) {
    TClientDataSet ds;
    // Loading happens once, before the loop, so the passes measure only the way from rows back to
    // a packet.
    ds.SetData(Packet());
    for (auto _ : state) benchmark::DoNotOptimize(ds.Data());
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_EncodeFromDataSet)->Unit(benchmark::kMillisecond);

void BM_EncodePlusDecode(benchmark::State& state) {
    for (auto _ : state) {
        QByteArray p = BuildPacket();
        TClientDataSet ds;
        ds.SetData(p);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_EncodePlusDecode)->Unit(benchmark::kMillisecond);

void BM_SortTwoFields(benchmark::State& state) {
    TClientDataSet ds;
    ds.SetData(Packet());
    bool flip = false;
    for (auto _ : state) {
        // Alternating the two orders means no pass asks for the one already in force.
        // QUITADO;VALOR has no equal keys, while NOME;VENCIMENTO has only 4 x 365 = 1,460
        // different ones, about 685 rows each.
        ds.SetIndexFieldNames(flip ? u"NOME;VENCIMENTO"_s : u"QUITADO;VALOR"_s);
        flip = !flip;
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_SortTwoFields)->Unit(benchmark::kMillisecond);

void BM_Filter(benchmark::State& state) {
    TClientDataSet ds;
    ds.SetData(Packet());
    bool flip = false;
    for (auto _ : state) {
        // The expression changes with every pass, so a filter already in force is never simply set
        // again.
        ds.SetFilter(flip ? u"QUITADO = 'S' and VALOR > 500000"_s
                          : u"QUITADO = 'N' or PK = 5"_s);
        ds.SetFiltered(true);
        benchmark::DoNotOptimize(ds.RecordCount());
        flip = !flip;
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond);

void BM_EditOneRowWithLiveSum(benchmark::State& state) {
    TClientDataSet ds;
    // The sum is registered before the data arrives, so it has to cover the loaded rows as well as
    // follow the later edits.
    TAggregate* total = ds.AddAggregate(u"Total"_s, u"Sum(VALOR) - Sum(JUROS)"_s);
    ds.SetData(Packet());
    // The edits all fall on this one row, PK 500000 in the middle of the packet; nothing in the
    // loop moves the cursor.
    ds.Locate(u"PK"_s, Rows / 2);
    int64_t v = 0;
    for (auto _ : state) {
        ds.Edit();
        // The amount grows by one cent per pass (v = 1 gives raw 100, or 0.01), so each Post
        // really changes the sum.
        ds.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromRaw(++v * 100));
        ds.Post();
        benchmark::DoNotOptimize(total->AsCurrency());
    }
}
BENCHMARK(BM_EditOneRowWithLiveSum)->Unit(benchmark::kMicrosecond);

// The same edit while the rows are ordered by the edited field: the row moves to its new place.
void BM_EditOneRowSortedWithLiveSum(benchmark::State& state) {
    TClientDataSet ds;
    TAggregate* total = ds.AddAggregate(u"Total"_s, u"Sum(VALOR)"_s);
    ds.SetData(Packet());
    ds.SetIndexFieldNames(u"VALOR"_s);
    // The row is located after the sort, so the cursor is placed in the order the edits will work
    // in.
    ds.Locate(u"PK"_s, Rows / 2);
    int64_t v = 0;
    for (auto _ : state) {
        ds.Edit();
        // Steps of 100.00 change the sort key on every pass: v = 1 gives 100.00, v = 2 gives
        // 200.00, and v = 1000 wraps to 0.
        ds.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromRaw((++v % 1000) * 1000000));
        ds.Post();
        benchmark::DoNotOptimize(total->AsCurrency());
    }
}
BENCHMARK(BM_EditOneRowSortedWithLiveSum)->Unit(benchmark::kMicrosecond);

// A return's boletos: 10,000 masters of 13 fields, each with its instalment as the one row of a
// nested detail of 7 fields, decoded and walked master by master with the detail bound, as the
// return form reads them. Every master's nested rows are a store of their own.
constexpr int Masters = 10000;

std::vector<TFieldDef> MasterDefs() {
    std::vector<TFieldDef> d = {Def("PK", ftInteger),           Def("NOSSONUMERO", ftString, 20),
                                Def("NUMERODOCUMENTO", ftString, 20), Def("EMISSAO", ftDate),
                                Def("VALOR", ftBCD, 0, 2),      Def("VALORNOMINAL", ftBCD, 0, 2),
                                Def("DATARECEBIMENTO", ftDate), Def("DATACREDITO", ftDate),
                                Def("VALORDESCONTO", ftBCD, 0, 2), Def("VALORJUROS", ftBCD, 0, 2),
                                Def("VALORMORA", ftBCD, 0, 2),  Def("VALORDESPESA", ftBCD, 0, 2),
                                Def("FK_STATUS", ftInteger)};
    // The nested rows are one more field of the master, placed last, with their own columns in
    // ChildDefs.
    TFieldDef nested = Def("QParcelasBoleto", ftDataSet);
    nested.ChildDefs = {Def("PK", ftInteger),         Def("FK_BOLETOS", ftInteger),
                        Def("FK_PARCPAGARRECEBER", ftInteger), Def("FK_ENTIDADES", ftInteger),
                        Def("VALOREMABERTO", ftBCD, 0, 2), Def("VALORTOTAL", ftBCD, 0, 2),
                        Def("DOCUMENTOPARCELA", ftString, 20), Def("FK_STATUSPARCELA", ftInteger)};
    d.push_back(std::move(nested));
    return d;
}

QByteArray BuildNestedPacket() {
    TPacketWriter w(MasterDefs());
    for (int i = 0; i < Masters; ++i) {
        w.BeginRow();
        w.WriteInteger(300000 + i);
        w.WriteString(QString::number(i).rightJustified(8, u'0'));
        w.WriteString(u"DOC"_s + QString::number(i).rightJustified(7, u'0'));
        w.WriteDateTime(45000);
        w.WriteScaled(1000 + i % 9000);
        // These three nulls and the four after them fill VALORNOMINAL through VALORDESPESA; the
        // count must follow MasterDefs or every later value lands in the wrong field.
        for (int k = 0; k < 3; ++k) w.WriteNull();
        for (int k = 0; k < 4; ++k) w.WriteNull();
        w.WriteInteger(2);
        // The nested rows are written while the master row is still open, at the position of its
        // dataset field, and must be closed before the master's EndRow.
        w.BeginNested();
        w.BeginRow();
        w.WriteInteger(300000 + i);
        w.WriteInteger(300000 + i);
        w.WriteInteger(200000 + i);
        w.WriteInteger(100);
        w.WriteScaled(1000 + i % 9000);
        w.WriteScaled(1000 + i % 9000);
        w.WriteString(u"P"_s + QString::number(i));
        w.WriteInteger(1);
        w.EndRow();
        w.EndNested();
        w.EndRow();
    }
    return w.Finish();
}

void BM_DecodeNestedDetails(benchmark::State& state) {
    const QByteArray p = BuildNestedPacket();
    for (auto _ : state) {
        TClientDataSet ds;
        ds.SetData(p);
        TClientDataSet detail;
        // The field exists only once the packet is loaded, so the binding comes after SetData.
        // From then on the detail shows the rows of whichever master is current.
        detail.SetDataSetField(ds.FieldByName(u"QParcelasBoleto"_s));
        int64_t sum = 0;
        // Each master contributes 200000 + i, so the sum comes to 2,049,995,000; adding it up
        // forces every nested row to be read.
        for (ds.First(); !ds.Eof(); ds.Next())
            for (detail.First(); !detail.Eof(); detail.Next())
                sum += detail.FieldByName(u"FK_PARCPAGARRECEBER"_s)->AsInteger();
        // The detail is unbound while the master dataset and its field still exist.
        detail.SetDataSetField(nullptr);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Masters);
}
BENCHMARK(BM_DecodeNestedDetails)->Unit(benchmark::kMillisecond);

} // namespace

// As the programs run: large blocks stay in the heap between opens.
int main(int argc, char** argv) {
    // This has to run before the benchmarks allocate their first packet, or the early blocks would
    // be handled under the old settings.
    AjustaAlocadorParaGrandesDados();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
