// OFX transactions read per second, on generated statements of 10,000 to 1,000,000 transactions.
// The cost per transaction must not grow with the size of the file; compare the sizes each in a
// fresh process (--benchmark_filter=BM_LeExtratoOFX/1000000), as the reconciliation reads a file.
#include "banking/CvOFX.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray Extrato(int transacoes) {
    QByteArray s =
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n"
        "<STMTTRNRS>\r\n<STMTRS>\r\n<BANKACCTFROM>\r\n<BANKID>1\r\n<BRANCHID>1234\r\n<ACCTID>98765\r\n"
        "<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n<DTSTART>20250101\r\n"
        "<DTEND>20251231\r\n";
    s.reserve(s.size() + qsizetype(transacoes) * 190);
    for (int i = 0; i < transacoes; ++i) {
        const bool debito = i % 3 == 0;
        s += "<STMTTRN>\r\n<TRNTYPE>";
        s += debito ? "DEBIT" : "CREDIT";
        s += "\r\n<DTPOSTED>2025";
        s += QByteArray::number(i % 12 + 101).mid(1);
        s += QByteArray::number(i % 28 + 101).mid(1);
        s += "120000[-3:BRT]\r\n<TRNAMT>";
        if (debito) s += '-';
        s += QByteArray::number(i % 100000) + '.' + QByteArray::number(i % 90 + 10);
        s += "\r\n<FITID>";
        s += QByteArray::number(1000000 + i);
        s += "\r\n<MEMO>Pagamento fornecedor ";
        s += QByteArray::number(i);
        s += "\r\n</STMTTRN>\r\n";
    }
    s += "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>1234.56\r\n</LEDGERBAL>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n"
         "</BANKMSGSRSV1>\r\n</OFX>\r\n";
    return s;
}

void BM_LeExtratoOFX(benchmark::State& state) {
    const int n = int(state.range(0));
    const QByteArray dados = Extrato(n);
    TCvOFX ofx;
    for (auto _ : state) {
        ofx.ReadStatementData(dados);
        benchmark::DoNotOptimize(ofx.ItemCount());
    }
    if (ofx.ItemCount() != n) state.SkipWithError("wrong item count");
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * dados.size());
}
BENCHMARK(BM_LeExtratoOFX)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
