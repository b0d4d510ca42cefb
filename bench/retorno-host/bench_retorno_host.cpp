// A bank's collection return run whole through the application server, as a clerk runs it: the
// return form (offscreen) reads a generated Itaú CNAB 400 file of n settlements with the
// installation's delivered return layout, matches each detail to its boleto over the host, and
// writes the settlement, the bank movements and the boletos' history. Each run has a database of
// its own with n open boletos (made outside the timing). The figure is the time of the run and
// details per second; n = 100,000 runs when BENCH_RETORNO_100K is set (it takes minutes). The CPU
// column is the whole process's (the form, the host and the database engine all run in it), which
// a machine shared with other work disturbs far less than the elapsed time. BENCH_PAGINAS_CACHE
// sets the database's page cache (0: the engine's default) and BENCH_ESCRITA_FORCADA turns forced
// writes on, as an installation has them. BENCH_HISTORICO gives the database a past (that many
// instalments and boletos of another wallet settled before, up to 100,000): a return's reads must
// not grow with it.
#include "FixtureBoletos.h"
#include "banking/FRetornoCNAB.h"
#include "banking/LibAberturasBanking.h"
#include "db/CriaBancoDados.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/HeapTuning.h"
#include "reports/CLibRelatorio.h"

#include <algorithm>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kConta = 21; // company 1, wallet 31, bank 1

// One record of 400 positions (and CR LF), fields placed at the bank's published columns.
QByteArray Registro(char tipo, const std::initializer_list<std::pair<int, QByteArray>>& campos) {
    QByteArray l(400, ' ');
    l[0] = tipo;
    for (const auto& [coluna, valor] : campos)
        l.replace(coluna - 1, valor.size(), valor);
    return l + "\r\n";
}

QByteArray Numero(qint64 v, int digitos) {
    return QByteArray::number(v).rightJustified(digitos, '0');
}

int Centavos(int i) {
    return 1000 + i % 9000;
}

// Header of account 03511, n details "06" (settled) each paying its boleto's value with a fee of
// 2,10, trailer.
QByteArray Arquivo(int n) {
    QByteArray s = Registro('0', {{2, "2RETORNO01COBRANCA"}, {27, "0057"}, {33, "03511"}, {95, "200513"}});
    s.reserve(402 * (n + 2));
    for (int i = 1; i <= n; ++i)
        s += Registro('1', {{63, Numero(i, 8)},
                            {109, "06"},
                            {111, "200513"},
                            {117, "DOC" + Numero(i, 7)},
                            {176, Numero(210, 13)},
                            {228, Numero(0, 13)},
                            {241, Numero(0, 13)},
                            {254, Numero(Centavos(i), 13)},
                            {267, Numero(0, 13)},
                            {296, "210513"}});
    return s + Registro('9', {});
}

class Retorno : public BoletosTeste {
public:
    void TestBody() override {}

    // A new database with n open boletos of wallet 31 in a remittance, and the file to return.
    void Prepara(int n) {
        // the server's database as created for an installation, with its page cache; another
        // cache (0: the engine's default) and forced writes, as installed, to weigh the cache
        const QByteArray paginas = qgetenv("BENCH_PAGINAS_CACHE");
        servertest::PaginasCacheBancos = paginas.isEmpty() ? PaginasCacheBanco : paginas.toInt();
        servertest::EscritaForcadaBancos = qEnvironmentVariableIsSet("BENCH_ESCRITA_FORCADA");
        SetUp();
        // the run keeps the file's folder in the workstation's settings: a file of the run's own
        Ambiente->ArquivoIni = u"bench_retorno_host_%1.ini"_s.arg(QCoreApplication::applicationPid());
        Executa(u"update CONTACORRENTE set FK_TIPOCONTA = 1, CONTACORRENTE = '03511' where PK = 21"_s);
        Executa(u"update BANCOS set FK_CONFIGURACAORETORNOCNAB = (select PK from CONFIGURACAORETORNOCNAB "
                "where CODIGO = 341400) where PK = 1"_s);
        // 1 .. n from five digits (the statements take no variables: the query reads ":x" as its own)
        const QString numeros =
            u"with D (X) as (select 0 from RDB$DATABASE union all select 1 from RDB$DATABASE union all\n"
            "  select 2 from RDB$DATABASE union all select 3 from RDB$DATABASE union all select 4 from RDB$DATABASE\n"
            "  union all select 5 from RDB$DATABASE union all select 6 from RDB$DATABASE union all\n"
            "  select 7 from RDB$DATABASE union all select 8 from RDB$DATABASE union all select 9 from RDB$DATABASE),\n"
            "N (I, V) as (select A.X + 10 * B.X + 100 * C.X + 1000 * E.X + 10000 * F.X + 1,\n"
            "  cast((1000 + mod(A.X + 10 * B.X + 100 * C.X + 1000 * E.X + 10000 * F.X + 1, 9000)) / 100.00\n"
            "    as numeric(15, 2))\n"
            "  from D A, D B, D C, D E, D F)\n"_s;
        const auto insereAte = [&](int ate, const QString& tabela, const QString& valores) {
            Executa(u"insert into %1\n%2select %3 from N where I <= %4"_s.arg(tabela, numeros, valores).arg(ate));
        };
        const auto insere = [&](const QString& tabela, const QString& valores) { insereAte(n, tabela, valores); };
        // An installation's past: instalments settled and boletos paid long before, of another
        // wallet, each with its settlement occurrence (BENCH_HISTORICO of them, at most 100,000).
        // (BENCH_HISTORICO_CARTEIRA 31: the returned wallet's own past, whose paid boletos the return reads)
        const int carteiraPassado = qEnvironmentVariableIsSet("BENCH_HISTORICO_CARTEIRA")
                                        ? qEnvironmentVariableIntValue("BENCH_HISTORICO_CARTEIRA")
                                        : 32;
        if (const int passado = std::min(qEnvironmentVariableIntValue("BENCH_HISTORICO"), 100000); passado > 0) {
            insereAte(passado,
                      u"TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, FK_TIPODOCUMENTO,\n"
                      "  DOCUMENTO, DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL)"_s,
                      u"500000 + I, 1, 'R', '2012-05-02', 100, 1, 'A' || I, 'TITULO', V, V"_s);
            insereAte(passado,
                      u"PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, DATAVENCIMENTO,\n"
                      "  VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO, FK_TIPOPAGAMENTORECEBIMENTO)"_s,
                      u"600000 + I, 500000 + I, 1, 'A' || I, '2012-06-01', V, V, 0, 'N', 6"_s);
            insereAte(passado, u"HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA)"_s,
                      u"600000 + I, 600000 + I, 11, '2012-06-01'"_s);
            insereAte(passado,
                      u"BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO, NUMERODOCUMENTO,\n"
                      "  VALOR, EMISSAO, VENCIMENTO)"_s,
                      u"700000 + I, %1, 1, 100, lpad(500000 + I, 8, '0'), 'ANT' || lpad(I, 7, '0'), V, '2012-05-02',\n"
                      "  '2012-06-01'"_s.arg(carteiraPassado));
            insereAte(passado, u"HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA)"_s,
                      u"700000 + I, 700000 + I, 5, '2012-06-01'"_s);
        }
        insere(u"TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, FK_TIPODOCUMENTO,\n"
               "  DOCUMENTO, DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL)"_s,
               u"100000 + I, 1, 'R', '2013-05-02', 100, 1, 'T' || I, 'TITULO', V, V"_s);
        insere(u"PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, DATAVENCIMENTO,\n"
               "  VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO, FK_TIPOPAGAMENTORECEBIMENTO)"_s,
               u"200000 + I, 100000 + I, 1, 'P' || I, '2013-06-01', V, V, V, 'N', 6"_s);
        insere(u"BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO, NUMERODOCUMENTO,\n"
               "  VALOR, EMISSAO, VENCIMENTO)"_s,
               u"300000 + I, 31, 1, 100, lpad(I, 8, '0'), 'DOC' || lpad(I, 7, '0'), V, '2013-05-02', '2013-06-01'"_s);
        insere(u"BOLETOPARCPAGARRECEBER (PK, FK_BOLETOS, FK_PARCPAGARRECEBER)"_s,
               u"300000 + I, 300000 + I, 200000 + I"_s);
        insere(u"HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA)"_s,
               u"300000 + I, 300000 + I, 2, '2013-05-03'"_s);
        arquivo_ = pasta_.filePath(u"RETORNO.RET"_s);
        QFile f(arquivo_);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("arquivo de retorno");
        f.write(Arquivo(n));
    }

    // The clerk's run: the account's form, the file, "Confirma". True when every detail settled.
    bool Roda() {
        TRetornoCNAB f(nullptr, u"FITID-0520"_s, kConta);
        f.show();
        f.EdArquivo->setText(arquivo_);
        return f.Confirma();
    }
    // Empty when the n instalments were settled; otherwise what went wrong.
    std::string Falha(int n) {
        const int pagas = Conta(u"select count(*) from PARCELASPAGASBAIXA"_s);
        if (pagas == n) return {};
        return u"%1 of %2 settled: %3"_s.arg(pagas).arg(n).arg(Textos.join(u" | "_s)).toStdString();
    }

    void Termina() {
        QFile::remove(CaminhoArquivoIni());
        TearDown();
    }

private:
    QTemporaryDir pasta_;
    QString arquivo_;
};

void BM_RetornoPeloServidor(benchmark::State& state) {
    const int n = int(state.range(0));
    GaranteAplicacao();
    RegistraAberturasBanking();
    const auto dialogo = TCvRelatorio::DialogoConfiguracao;
    TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao&) { return false; };
    for (auto _ : state) {
        state.PauseTiming();
        Retorno r;
        r.Prepara(n);
        state.ResumeTiming();
        r.Roda();
        state.PauseTiming();
        const std::string falha = r.Falha(n);
        r.Termina();
        if (!falha.empty()) {
            state.SkipWithError(falha.c_str());
            break;
        }
        state.ResumeTiming();
    }
    TCvRelatorio::DialogoConfiguracao = dialogo;
    state.counters["detalhes/s"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv) {
    // The allocator as the installed programs set it (the host's and the client's mains call this
    // first): the packets and deltas of a large return stay in the heap instead of being mapped
    // and given back to the system on every request.
    AjustaAlocadorParaGrandesDados();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* b = benchmark::RegisterBenchmark("BM_RetornoPeloServidor", BM_RetornoPeloServidor)
                  ->Arg(1000)
                  ->Arg(10000)
                  ->Iterations(1)
                  ->Unit(benchmark::kMillisecond)
                  ->MeasureProcessCPUTime()
                  ->UseRealTime();
    if (qEnvironmentVariableIsSet("BENCH_RETORNO_100K")) b->Arg(100000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
