// What a client's delta takes in the server once read, against its size on the wire: the delta of
// a bank return that settles n boletos (each row changes six of its sixteen columns, with the
// values the client read), read as the server reads it (rows that keep where their values lie)
// and, beside it, as a cell per field of every row (the dataset layer's whole-delta reader). The
// figures are the heap in use after the read, per row and as a multiple of the delta's size.
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"
#include "server/ProviderPacket.h"
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {

TFieldDef Def(const char* name, TFieldType type, int size = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(name);
    d.DataType = type;
    d.Size = size;
    d.Scale = type == ftCurrency ? 4 : 0;
    d.Precision = type == ftCurrency ? 18 : 0;
    return d;
}

// The boletos of a return as the client read them, then settled: paid value, interest, discount,
// dates and status changed.
QByteArray DeltaDoRetorno(int n) {
    const std::vector<TFieldDef> defs = {
        Def("PK", ftInteger),           Def("FK_EMPRESAS", ftInteger),   Def("FK_CONTAS", ftInteger),
        Def("NOSSONUMERO", ftString, 20), Def("DOCUMENTO", ftString, 20), Def("VENCIMENTO", ftDate),
        Def("VALOR", ftCurrency),       Def("VALORRECEBIDO", ftCurrency), Def("JUROS", ftCurrency),
        Def("DESCONTO", ftCurrency),    Def("DATAPAGAMENTO", ftDate),     Def("DATACREDITO", ftDate),
        Def("STATUS", ftSmallint),      Def("OCORRENCIA", ftString, 2),   Def("SACADO", ftString, 60),
        Def("FK_USUARIOS", ftInteger)};
    TPacketWriter w(defs);
    for (int i = 0; i < n; ++i) {
        w.BeginRow();
        w.WriteInteger(i + 1);
        w.WriteInteger(1);
        w.WriteInteger(21);
        w.WriteString(QString::number(10000000 + i));
        w.WriteString(u"DOC%1"_s.arg(i, 7, 10, QLatin1Char('0')));
        w.WriteDateTime(46000 + i % 60);
        w.WriteCurrency(Currency::FromRaw(1000000 + (i % 9000) * 100));
        w.WriteNull();
        w.WriteNull();
        w.WriteNull();
        w.WriteNull();
        w.WriteNull();
        w.WriteInteger(1);
        w.WriteNull();
        w.WriteString(u"COMERCIAL DE ALIMENTOS SAO JOSE LTDA"_s);
        w.WriteInteger(60);
        w.EndRow();
    }
    TClientDataSet ds;
    ds.SetData(w.Finish());
    ds.First();
    while (!ds.Eof()) {
        ds.Edit();
        ds.FieldByName(u"VALORRECEBIDO")->SetAsCurrency(ds.FieldByName(u"VALOR")->AsCurrency());
        ds.FieldByName(u"JUROS")->SetAsCurrency(Currency::FromRaw(2100));
        ds.FieldByName(u"DESCONTO")->SetAsCurrency(Currency::FromRaw(0));
        ds.FieldByName(u"DATAPAGAMENTO")->SetAsDateTime(46070);
        ds.FieldByName(u"DATACREDITO")->SetAsDateTime(46071);
        ds.FieldByName(u"STATUS")->SetAsInteger(4);
        ds.Post();
        ds.Next();
    }
    return ds.Delta();
}

qint64 HeapEmUso() {
    return qint64(mallinfo2().uordblks) + qint64(mallinfo2().hblkhd);
}

template <class Le> void Mede(benchmark::State& state, Le le) {
    const QByteArray delta = DeltaDoRetorno(int(state.range(0)));
    qint64 ocupado = 0;
    for (auto _ : state) {
        const qint64 antes = HeapEmUso();
        auto lido = le(delta);
        ocupado = HeapEmUso() - antes;
        benchmark::DoNotOptimize(lido);
    }
    state.counters["MB_pacote"] = double(delta.size()) / (1 << 20);
    state.counters["MB_lido"] = double(ocupado) / (1 << 20);
    state.counters["vezes_pacote"] = double(ocupado) / double(delta.size());
    state.counters["bytes_linha"] = double(ocupado) / double(state.range(0));
}

void BM_DeltaLidoPeloServidor(benchmark::State& state) {
    Mede(state, [](const QByteArray& d) { return LeDelta(d); });
}
BENCHMARK(BM_DeltaLidoPeloServidor)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeltaEmCelulas(benchmark::State& state) {
    Mede(state, [](const QByteArray& d) { return TDeltaReader(d).TakeRows(); });
}
BENCHMARK(BM_DeltaEmCelulas)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
