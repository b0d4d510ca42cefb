// Boletos composed per second (nosso número text, bar code and typeable line), per bank, and
// payment codes decoded per second.
#include "collection/CvBoleto.h"
#include "collection/CobrancaPorBanco.h"
#include "collection/CodigoPagamento.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Each table row holds the account data of one bank, and the row's index is the benchmark's
// argument. The composing benchmark loads that row into a TCvBoleto before the clock starts, then
// makes one title per pass and derives the bar code, the typeable line and the nosso número text
// from it. The decoding benchmark stands apart and works on one fixed typeable line.
struct Dados {
    int banco;
    const char *agencia, *conta, *contaDigito, *carteira, *cedente, *convenio, *modalidade;
};

const Dados bancos[] = {
    {1, "1234", "12345678", "9", "17", "", "1234567", "019"},
    {33, "1234", "1", "0", "101", "1234567", "", "101"},
    {104, "1234", "1", "0", "RG", "654321", "", ""},
    {237, "1234", "1234567", "0", "09", "", "", ""},
    {341, "1234", "56789", "0", "109", "", "", ""},
    {748, "0156", "1", "0", "1", "85305", "", "1"},
    {756, "4327", "1", "0", "1", "0229385", "", "01"},
    {41, "1102", "1", "0", "1", "9000150", "", ""},
    {21, "123", "14542047", "0", "1", "", "", "2"},
    {399, "1234", "56789", "1", "CNR", "1122334", "", ""},
    {4, "16", "1193", "2", "21", "", "", ""},
    {70, "82", "52", "8", "1", "", "", "2"},
    {85, "1", "1111111", "9", "01", "", "", ""},
    {389, "1234", "1", "0", "06", "987654321", "", ""},
    {320, "1234", "1234567", "0", "09", "345", "", "X12"},
    {422, "1234", "7654321", "0", "02", "", "", ""},
};

void BM_ComporBoleto(benchmark::State& state) {
    const Dados& d = bancos[state.range(0)];
    TCvBoleto boleto;
    boleto.Banco().SetTipoCobranca(TipoCobrancaPorBanco(d.banco));
    TCvCedente& c = boleto.Cedente();
    c.SetAgencia(QString::fromLatin1(d.agencia));
    c.SetConta(QString::fromLatin1(d.conta));
    c.ContaDigito = QString::fromLatin1(d.contaDigito);
    c.CodigoCedente = QString::fromLatin1(d.cedente);
    c.Convenio = QString::fromLatin1(d.convenio);
    c.Modalidade = QString::fromLatin1(d.modalidade);
    int64_t numero = 1;
    for (auto _ : state) {
        // Emptying the list keeps a single title in it; otherwise it would grow with every pass
        // and the time could come to depend on the number of passes.
        boleto.ListadeBoletosClear();
        TCvTitulo& t = boleto.CriarTituloNaLista();
        t.DataDocumento = EncodeDate(2025, 3, 1);
        t.SetCarteira(QString::fromLatin1(d.carteira));
        // The number stays between 1 and 99999: the first pass gives 1 % 99999 + 1 = 2, and when
        // numero reaches 99999 the remainder 0 gives 1.
        t.SetNossoNumero(QString::number(numero++ % 99999 + 1));
        t.SetVencimento(EncodeDate(2025, 3, 10));
        // The raw value counts ten-thousandths, so 12345600 is 1234.56.
        t.SetValorDocumento(Currency::FromRaw(12345600));
        // The bar code comes first because the typeable line is composed from it.
        const QString cb = boleto.Banco().ComporCodigoBarras(t);
        benchmark::DoNotOptimize(boleto.Banco().ComporLinhaDigitavel(cb, t));
        benchmark::DoNotOptimize(boleto.Banco().TextoNossoNumero(t));
    }
    state.SetLabel(boleto.Banco().Nome().toStdString());
    state.SetItemsProcessed(state.iterations());
}
// Both ends count, so 0 to 15 covers the 16 rows; a row added to bancos is not measured until the
// upper bound is raised.
BENCHMARK(BM_ComporBoleto)->DenseRange(0, 15);

void BM_DecodificaLinhaDigitavel(benchmark::State& state) {
    const QString linha = u"23791.23405 20000.000016 25012.345606 9 89120002538772"_s;
    QString banco, moeda, dv, fator, valor, campoLivre;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            DecodificaLinhaDigitavel(linha, banco, moeda, dv, fator, valor, campoLivre, false));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodificaLinhaDigitavel);

} // namespace

BENCHMARK_MAIN();
