// What the program's key requests cost the clerks who save, through the host in-process over a
// throw-away database of the company scenario (forced writes on, as installed; BENCH_SEM_ESCRITA_FORCADA
// turns them off):
//   BM_TitulosOitoEscriturarios  eight clerks (eight users, a session each) each saving títulos of
//                                one instalment as the form saves them: a key for the título, one
//                                for the instalment, and the apply. Figures: títulos a second over
//                                all of them, and the p50 of one save.
//   BM_TitulosUmEscriturario     the same with one clerk alone.
//   BM_InsercaoDiretaOitoEscriturarios, BM_InsercaoDiretaUmEscriturario
//                                the engine's own cost of the same saves, the floor of the two
//                                above: each clerk an attachment of his own that, in one
//                                transaction per título, draws the same two generator values and
//                                inserts the same columns of the título and of its instalment
//                                (the statements prepared once), then commits.
//   Besides títulos a second and the p50, each gives the database's page writes (those of its
//   temporary tables included), the transactions the engine started and the process's CPU time
//   per título (the host, the client and the engine all run in it).
//   BM_ChavesComUsuarioNoLimite  one user at his allowance asking for keys again and again from
//                                sixteen sessions, while another clerk asks for a key at a time:
//                                the other clerk's p50 and p99, and the refusals served.
// BENCH_TITULOS sets the títulos of each clerk (default 150).
#include "CenarioEmpresas.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/remote/RemoteServer.h"
#include "server/ProviderPacket.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <QDate>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <latch>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using cenario::TCenarioEmpresas;
using cenario::TSessao;
using Relogio = std::chrono::steady_clock;

namespace {

constexpr int kEscriturarios = 8;

int TitulosPorEscriturario() {
    const int n = qEnvironmentVariableIntValue("BENCH_TITULOS");
    return n > 0 ? n : 150;
}

double Ms(Relogio::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentil(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

double CpuProcessoS() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Pages the engine has written to the database file since it opened it (all attachments).
qint64 EscritasBanco(TCenarioEmpresas& c) {
    return c.Valor(u"select MON$PAGE_WRITES from MON$IO_STATS where MON$STAT_GROUP = 0"_s).toLongLong();
}

// Transactions the engine has started since the database was created (all attachments).
qint64 TransacoesBanco(TCenarioEmpresas& c) {
    return c.Valor(u"select MON$NEXT_TRANSACTION from MON$DATABASE"_s).toLongLong();
}

// The scenario with its supplier and document type, and clerks 1..8 (users 71..78, password
// "Certa1") with MARIA's rights: her companies and every form's include, change and delete.
std::unique_ptr<TCenarioEmpresas> Cenario() {
    servertest::EscritaForcadaBancos = qEnvironmentVariableIsEmpty("BENCH_SEM_ESCRITA_FORCADA");
    auto c = std::make_unique<TCenarioEmpresas>();
    c->Servidor().AcrescentaIni("SessoesPorUsuario=32\n");
    c->Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR)\n"
               "values (100, 100, 'ACME LTDA', 1, 'S', 'S')"_s);
    c->Executa(u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (1, 1, 'DUPLICATA')"_s);
    for (int k = 1; k <= kEscriturarios; ++k) {
        const int u = 70 + k, us = 700 + k;
        c->Executa(u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO)\n"
                   "values (%1, 'CAIXA%2', %1, 'N', 'S')"_s.arg(u)
                       .arg(k));
        c->Executa(
            u"insert into SEGREDOSUSUARIOS (PK, SENHAHASH) select %1, SENHAHASH from SEGREDOSUSUARIOS\n"
            "where PK = 50"_s.arg(u));
        c->Executa(u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR)\n"
                   "values (%1, %2, 3, 'N')"_s.arg(us)
                       .arg(u));
        c->Executa(u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS)\n"
                   "select next value for G_EMPRESASUSUARIO, %1, FK_EMPRESAS from EMPRESASUSUARIO\n"
                   "where FK_USUARIOSPORSISTEMA = 60"_s.arg(us));
        c->Executa(
            u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, "
            u"EXCLUE,\n"
            "  IMPRIME)\n"
            "select next value for G_FORMSUSUARIO, %1, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, IMPRIME\n"
            "from FORMSUSUARIO where FK_USUARIOSPORSISTEMA = 60"_s.arg(us));
    }
    return c;
}

// The program's key request: the last key of the range.
qint64 Chave(TCvSharedConnection& lib, const QString& generator, int quantidade = 1) {
    TRemoteParams nome{{u"NOME"_s, TipoCampo::String, generator, 1}};
    TClientDataSet ds;
    const QByteArray pacote = lib.AS_GetRecords(
        u"DSPGenericoCorvane"_s, nome,
        u"Select Gen_ID(%1, %2) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME"_s.arg(generator).arg(
            quantidade));
    ds.SetData(pacote);
    return ds.Fields(0)->AsLargeInt();
}

// One clerk at his form: a session with the framework module (keys) and the títulos' module.
struct TEscriturario {
    std::unique_ptr<TSessao> titulos;
    TCvSharedConnection lib;
    TClientDataSet ds{u"cdsTitulos"_s};
    TClientDataSet parcelas{u"cdsParcelas"_s};
    std::vector<double> tempos;

    TEscriturario(TCenarioEmpresas& c, const QString& usuario) {
        titulos = c.Entra(usuario, u"Certa1"_s, u"DmCadTitulosPagar"_s, u"dspCadTitulosPagar"_s);
        lib.ParentConnection = titulos->conexao.get();
        lib.ChildName = u"DMLib"_s;
        TCenarioEmpresas::Abre(*titulos->prov, ds,
                               {{u"PK", -1}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
        parcelas.SetDataSetField(ds.FieldByName(u"QParcTitulosPagar"));
    }
    ~TEscriturario() { lib.Close(); }

    // A título of one instalment, as the form saves it.
    void Salva(int n) {
        const auto inicio = Relogio::now();
        const qint64 pk = Chave(lib, u"G_TITULOPAGARRECEBER"_s);
        const qint64 pkParcela = Chave(lib, u"G_PARCPAGARRECEBER"_s);
        const Currency valor = Currency::FromString(u"150.25").value();
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(int(pk));
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
        ds.FieldByName(u"FK_TIPODOCUMENTO")->SetAsInteger(1);
        ds.FieldByName(u"PAGARRECEBER")->SetAsString(u"P"_s);
        ds.FieldByName(u"LCTOSIMPLIFICADO")->SetAsString(u"N"_s);
        ds.FieldByName(u"DOCUMENTO")->SetAsString(u"NF %1"_s.arg(pk));
        ds.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 2)));
        ds.FieldByName(u"VALORORIGINAL")->SetAsCurrency(valor);
        ds.FieldByName(u"VALORTOTAL")->SetAsCurrency(valor);
        ds.FieldByName(u"QUANTIDADEPARCELAS")->SetAsInteger(1);
        ds.Post();
        parcelas.Append();
        parcelas.FieldByName(u"PK")->SetAsInteger(int(pkParcela));
        parcelas.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(int(pk));
        parcelas.FieldByName(u"NUMERODAPARCELA")->SetAsInteger(1);
        parcelas.FieldByName(u"DOCUMENTOPARCELA")->SetAsString(u"NF %1/1"_s.arg(pk));
        parcelas.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(FromQDate(QDate(2026, 4, 2).addDays(n % 300)));
        parcelas.FieldByName(u"VALORPARCELA")->SetAsCurrency(valor);
        parcelas.FieldByName(u"VALORTOTAL")->SetAsCurrency(valor);
        parcelas.FieldByName(u"VALOREMABERTOPARCELA")->SetAsCurrency(valor);
        parcelas.FieldByName(u"APROVADO")->SetAsString(u"N"_s);
        parcelas.Post();
        if (ds.ApplyUpdates(0) != 0) throw Exception(u"o título não foi salvo"_s);
        tempos.push_back(Ms(Relogio::now() - inicio));
        // the form starts each título on an empty dataset
        if (n % 50 == 49) {
            TCenarioEmpresas::Abre(*titulos->prov, ds,
                                   {{u"PK", -1}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
            parcelas.SetDataSetField(ds.FieldByName(u"QParcTitulosPagar"));
        }
    }
};

// One save of a clerk, timed: `Salva(n)` of TEscriturario or of TInsercaoDireta.
template <class TClerk>
void Salvamentos(benchmark::State& state, int escriturarios,
                 const std::function<std::unique_ptr<TClerk>(TCenarioEmpresas&, int)>& novo) {
    for (auto _ : state) {
        state.PauseTiming();
        auto c = Cenario();
        std::vector<std::unique_ptr<TClerk>> e;
        for (int k = 1; k <= escriturarios; ++k)
            e.push_back(novo(*c, k));
        // one título each first: the modules' statements prepared, as after a morning's work
        for (auto& x : e)
            x->Salva(0);
        for (auto& x : e)
            x->tempos.clear();
        const int n = TitulosPorEscriturario();
        std::latch largada(escriturarios);
        std::atomic<int> falhas{0};
        const qint64 escritasAntes = EscritasBanco(*c);
        const qint64 transacoesAntes = TransacoesBanco(*c);
        const double cpuAntes = CpuProcessoS();
        state.ResumeTiming();
        const auto inicio = Relogio::now();
        std::vector<std::thread> threads;
        for (auto& x : e)
            threads.emplace_back([&, p = x.get()] {
                largada.arrive_and_wait();
                try {
                    for (int i = 1; i <= n; ++i)
                        p->Salva(i);
                } catch (const Exception& err) {
                    ++falhas;
                    fprintf(stderr, "%s\n", qUtf8Printable(err.Message()));
                }
            });
        for (std::thread& t : threads)
            t.join();
        const double segundos = std::chrono::duration<double>(Relogio::now() - inicio).count();
        state.PauseTiming();
        const double cpu = CpuProcessoS() - cpuAntes;
        std::vector<double> todos;
        for (auto& x : e)
            todos.insert(todos.end(), x->tempos.begin(), x->tempos.end());
        const double salvos = std::max<double>(1, double(todos.size()));
        state.counters["titulos_por_s"] = double(todos.size()) / segundos;
        state.counters["p50_ms"] = Percentil(todos, 0.50);
        state.counters["p99_ms"] = Percentil(todos, 0.99);
        state.counters["falhas"] = falhas.load();
        state.counters["escritas_por_titulo"] = double(EscritasBanco(*c) - escritasAntes) / salvos;
        state.counters["transacoes_por_titulo"] = double(TransacoesBanco(*c) - transacoesAntes) / salvos;
        state.counters["cpu_ms_por_titulo"] = 1000.0 * cpu / salvos;
        e.clear();
        c.reset();
        state.ResumeTiming();
    }
}

void Titulos(benchmark::State& state, int escriturarios) {
    Salvamentos<TEscriturario>(state, escriturarios, [](TCenarioEmpresas& c, int k) {
        return std::make_unique<TEscriturario>(c, u"CAIXA%1"_s.arg(k));
    });
}

// The same título and instalment written by the engine alone: an attachment of the clerk's own,
// one transaction per título with the two generator values and the two inserts (the columns the
// títulos' module writes, with the values the clerk's form gives), then the commit.
struct TInsercaoDireta {
    TCvDataBase banco;
    TCvQuery chaves, titulo, parcela;
    std::vector<double> tempos;

    explicit TInsercaoDireta(TCenarioEmpresas& c) {
        banco.SetDatabaseName(c.Servidor().CaminhoBanco());
        banco.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
        banco.Open();
        for (TCvQuery* q : {&chaves, &titulo, &parcela})
            q->SetDatabase(&banco);
        chaves.SetSQL(
            u"select gen_id(G_TITULOPAGARRECEBER, 1), gen_id(G_PARCPAGARRECEBER, 1) from RDB$DATABASE"_s);
        titulo.SetSQL(
            u"insert into TITULOPAGARRECEBER (PK, FK_TIPODOCUMENTO, FK_TIPOPAGAMENTORECEBIMENTO, "
            u"FK_RATEIOCENTROCUSTO,\n"
            "  FK_RATEIOAREASEMPRESA, FK_ENTIDADES, FK_CONDICAOPAGAMENTO, FK_HISTORICOS, FK_BANCOS, "
            "FK_CONTACORRENTE,\n"
            "  FK_EMPRESAS, FK_TIPOCOBRANCA, FK_NOTAFISCALSAIDA, FK_NOTAEMPENHO, FK_MOEDAS, DOCUMENTO,\n"
            "  DESCRICAOHISTORICO, DATAEMISSAO, DATALANCAMENTO, VALORORIGINAL, VALORDESCONTO, VALORCREDITO, "
            "VALORTOTAL,\n"
            "  QUANTIDADEPARCELAS, PAGARRECEBER, LCTOSIMPLIFICADO, OBSERVACAO, FK_NOTAFISCALENTRADA, "
            "FK_DESPESASFIXAS,\n"
            "  FK_ENTIDADESREEMBOLSO)\n"
            "values (:PK, 1, null, null, null, 100, null, null, null, null, 1, null, null, null, null, "
            ":DOCUMENTO,\n"
            "  null, :EMISSAO, null, :VALOR, null, null, :VALOR2, 1, 'P', 'N', null, null, null, null)"_s);
        parcela.SetSQL(
            u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, FK_CONTACORRENTE, FK_TIPOCOBRANCA,\n"
            "  FK_TIPOPAGAMENTORECEBIMENTO, FK_BANCOS, APROVADO, DOCUMENTOPARCELA, DATAVENCIMENTO, "
            "VALORPARCELA,\n"
            "  NUMERODAPARCELA, DATAPREVISAO, VALORTOTAL, PERCENTUALMULTA, PERCENTUALJUROS, DATAPRAZOMULTA,\n"
            "  PERCENTUALDESCONTO, DATAPRAZODESCONTO, NUMERODOCUMENTO, CODIGOPAGAMENTO, CODIGODEBARRAS,\n"
            "  IDENTIFICADORPAGAMENTO, VALORABATIMENTO, OBSERVACAO, VALOREMABERTOPARCELA)\n"
            "values (:PK, :TITULO, null, null, null, null, 'N', :DOCUMENTO, :VENCIMENTO, :VALOR, 1, null, "
            ":VALOR2,\n"
            "  null, null, null, null, null, null, null, null, null, null, null, :VALOR3)"_s);
    }

    void Salva(int n) {
        const auto inicio = Relogio::now();
        const Currency valor = Currency::FromString(u"150.25").value();
        TCvTransaction t(banco, TransactionMode::ReadWrite);
        for (TCvQuery* q : {&chaves, &titulo, &parcela})
            q->SetTransaction(&t);
        chaves.Open();
        const qint64 pk = chaves.Fields(0).AsLargeInt();
        const qint64 pkParcela = chaves.Fields(1).AsLargeInt();
        chaves.Close();
        titulo.ParamByName(u"PK").SetAsLargeInt(pk);
        titulo.ParamByName(u"DOCUMENTO").SetAsString(u"NF %1"_s.arg(pk));
        titulo.ParamByName(u"EMISSAO").SetAsDateTime(FromQDate(QDate(2026, 3, 2)));
        titulo.ParamByName(u"VALOR").SetAsCurrency(valor);
        titulo.ParamByName(u"VALOR2").SetAsCurrency(valor);
        titulo.ExecSQL();
        parcela.ParamByName(u"PK").SetAsLargeInt(pkParcela);
        parcela.ParamByName(u"TITULO").SetAsLargeInt(pk);
        parcela.ParamByName(u"DOCUMENTO").SetAsString(u"NF %1/1"_s.arg(pk));
        parcela.ParamByName(u"VENCIMENTO").SetAsDateTime(FromQDate(QDate(2026, 4, 2).addDays(n % 300)));
        parcela.ParamByName(u"VALOR").SetAsCurrency(valor);
        parcela.ParamByName(u"VALOR2").SetAsCurrency(valor);
        parcela.ParamByName(u"VALOR3").SetAsCurrency(valor);
        parcela.ExecSQL();
        t.Commit();
        tempos.push_back(Ms(Relogio::now() - inicio));
    }
};

void InsercoesDiretas(benchmark::State& state, int escriturarios) {
    Salvamentos<TInsercaoDireta>(
        state, escriturarios, [](TCenarioEmpresas& c, int) { return std::make_unique<TInsercaoDireta>(c); });
}

void BM_TitulosOitoEscriturarios(benchmark::State& state) {
    Titulos(state, kEscriturarios);
}
BENCHMARK(BM_TitulosOitoEscriturarios)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_TitulosUmEscriturario(benchmark::State& state) {
    Titulos(state, 1);
}
BENCHMARK(BM_TitulosUmEscriturario)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_InsercaoDiretaOitoEscriturarios(benchmark::State& state) {
    InsercoesDiretas(state, kEscriturarios);
}
BENCHMARK(BM_InsercaoDiretaOitoEscriturarios)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_InsercaoDiretaUmEscriturario(benchmark::State& state) {
    InsercoesDiretas(state, 1);
}
BENCHMARK(BM_InsercaoDiretaUmEscriturario)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ChavesComUsuarioNoLimite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto c = Cenario();
        // MARIA holds her whole allowance, in 1,000-key draws made while another user draws in
        // between: a thousand ranges.
        auto maria = c->EntraMaria(u"DMLib"_s, u"DSPGenericoCorvane"_s);
        auto outro = c->Entra(u"CAIXA2"_s, u"Certa1"_s, u"DMLib"_s, u"DSPGenericoCorvane"_s);
        for (int i = 0; i < 1001; ++i) {
            try {
                Chave(maria->modulo, u"G_REGIAO"_s, 1000);
            } catch (const Exception&) {
                break;
            }
            Chave(outro->modulo, u"G_REGIAO"_s, 1);
        }
        std::vector<std::unique_ptr<TSessao>> sessoes;
        for (int i = 0; i < 16; ++i)
            sessoes.push_back(c->EntraMaria(u"DMLib"_s, u"DSPGenericoCorvane"_s));
        auto caixa = c->Entra(u"CAIXA1"_s, u"Certa1"_s, u"DMLib"_s, u"DSPGenericoCorvane"_s);
        std::atomic<bool> fim{false};
        std::atomic<long> recusas{0};
        std::vector<std::thread> martelos;
        state.ResumeTiming();
        for (auto& s : sessoes)
            martelos.emplace_back([&, p = s.get()] {
                while (!fim)
                    try {
                        Chave(p->modulo, u"G_REGIAO"_s, 1);
                    } catch (const Exception&) {
                        ++recusas;
                    }
            });
        std::vector<double> tempos;
        const auto inicio = Relogio::now();
        for (int i = 0; i < 400; ++i) {
            const auto t0 = Relogio::now();
            Chave(caixa->modulo, u"G_REGIAO"_s, 1);
            tempos.push_back(Ms(Relogio::now() - t0));
        }
        const double segundos = std::chrono::duration<double>(Relogio::now() - inicio).count();
        fim = true;
        for (std::thread& t : martelos)
            t.join();
        state.PauseTiming();
        state.counters["outro_p50_ms"] = Percentil(tempos, 0.50);
        state.counters["outro_p99_ms"] = Percentil(tempos, 0.99);
        state.counters["recusas_por_s"] = double(recusas.load()) / segundos;
        sessoes.clear();
        caixa.reset();
        maria.reset();
        outro.reset();
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChavesComUsuarioNoLimite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
