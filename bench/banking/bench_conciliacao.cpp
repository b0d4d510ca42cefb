// The statement reconciliation at size: a statement of 100,000 lines against 100,000 movements of
// the account. Import (the file read into statement lines), the marking of the reconciled lines and
// one synchronisation step each; none may pass over one side once per line of the other.
#include "banking/CvOFX.h"
#include "banking/RegrasConciliacao.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Arquivo(int linhas) {
    QByteArray s = "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<STMTRS>\r\n"
                   "<BANKACCTFROM>\r\n<BANKID>1\r\n<BRANCHID>1234\r\n<ACCTID>98765\r\n</BANKACCTFROM>\r\n"
                   "<BANKTRANLIST>\r\n<DTSTART>20250101\r\n<DTEND>20251231\r\n";
    s.reserve(s.size() + qsizetype(linhas) * 150);
    for (int i = 0; i < linhas; ++i) {
        const bool debito = i % 3 == 0;
        s += "<STMTTRN>\r\n<TRNTYPE>";
        s += debito ? "DEBIT" : "CREDIT";
        s += "\r\n<DTPOSTED>2025";
        s += QByteArray::number(i % 12 + 101).mid(1);
        s += QByteArray::number(i % 28 + 101).mid(1);
        s += "\r\n<TRNAMT>";
        if (debito) s += '-';
        s += QByteArray::number(i % 100000 + 1) + ".00";
        s += "\r\n<FITID>F";
        s += QByteArray::number(i);
        s += "\r\n<MEMO>Lancamento ";
        s += QByteArray::number(i);
        s += "\r\n</STMTTRN>\r\n";
    }
    s += "</BANKTRANLIST>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
    return s;
}

// Movements of the same days and amounts; every other one carries its line's identifier.
void Movimentos(TClientDataSet& m, int n) {
    TFieldDef pk, id, data, dc, valor;
    pk.Name = u"PK"_s;
    pk.DataType = ftInteger;
    id.Name = u"IDLCTOBANCO"_s;
    id.DataType = ftString;
    id.Size = 30;
    data.Name = u"DATACOMPENSACAO"_s;
    data.DataType = ftDate;
    dc.Name = u"DEBITOCREDITO"_s;
    dc.DataType = ftString;
    dc.Size = 1;
    valor.Name = u"VALOR"_s;
    valor.DataType = ftBCD;
    valor.Precision = 18;
    valor.Scale = 2;
    m.FieldDefs() = {pk, id, data, dc, valor};
    conciliacao::CriaCamposMovimento(m);
    m.CreateDataSet();
    m.SetLogChanges(false);
    for (int i = 0; i < n; ++i) {
        m.Append();
        m.FieldByName(u"PK")->SetAsInteger(i + 1);
        if (i % 2 == 0) m.FieldByName(u"IDLCTOBANCO")->SetAsString(u"F"_s + QString::number(i));
        m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(QDate(2025, i % 12 + 1, i % 28 + 1)));
        m.FieldByName(u"DEBITOCREDITO")->SetAsString(i % 3 == 0 ? u"D"_s : u"C"_s);
        m.FieldByName(u"VALOR")->SetAsCurrency(Currency(i % 100000 + 1));
        m.Post();
    }
    m.SetIndexFieldNames(u"DATACOMPENSACAO;DEBITOCREDITO;IDLCTOBANCO"_s);
}

struct Cenario {
    TCvOFX ofx;
    TClientDataSet extrato, movimentos;
    explicit Cenario(int n) {
        ofx.ReadStatementData(Arquivo(n));
        conciliacao::CriaDataSetExtrato(extrato);
        conciliacao::PreencheExtrato(extrato, ofx);
        Movimentos(movimentos, n);
    }
};

void BM_ImportaExtrato(benchmark::State& state) {
    const int n = int(state.range(0));
    const QByteArray dados = Arquivo(n);
    for (auto _ : state) {
        TCvOFX ofx;
        ofx.ReadStatementData(dados);
        TClientDataSet e;
        conciliacao::CriaDataSetExtrato(e);
        conciliacao::PreencheExtrato(e, ofx);
        benchmark::DoNotOptimize(e.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ImportaExtrato)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MarcaConciliados(benchmark::State& state) {
    const int n = int(state.range(0));
    Cenario c(n);
    for (auto _ : state) {
        state.PauseTiming();
        for (c.extrato.First(); !c.extrato.Eof(); c.extrato.Next()) {
            c.extrato.Edit();
            c.extrato.FieldByName(conciliacao::kConciliadoExtrato)->SetAsString(u"N"_s);
            c.extrato.Post();
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(conciliacao::MarcaConciliados(c.extrato, c.movimentos));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MarcaConciliados)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One step from a line that no movement carries: the search for a free movement of the same day,
// side and value runs over the list once.
void BM_SincronizaUmPasso(benchmark::State& state) {
    const int n = int(state.range(0));
    Cenario c(n);
    c.extrato.Last();
    for (auto _ : state) {
        c.movimentos.First();
        benchmark::DoNotOptimize(
            conciliacao::SincronizaPar(c.extrato, c.movimentos, conciliacao::kConciliadoMovimento));
    }
}
BENCHMARK(BM_SincronizaUmPasso)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
