// How much stack the embedded database engine takes to prepare and run one SELECT of the shapes
// that nest deepest for their size, so that the host's connection threads can be given enough.
// Each statement runs on a thread whose stack is a fresh mapping; afterwards the pages that the
// run touched are counted (mincore), from the top of the mapping down.
//   BM_Pilha/<forma>/<bytes>   counters: pilha_KiB (deepest use), aceito (1 when the engine
//                              answered, 0 when it refused the statement)
// LUMETRA_BENCH_PILHA_MIB sets the mapping (default 1024 MiB); a shape that needs more crashes.
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct TForma {
    const char* nome;
    // The statement of about `bytes` characters.
    QString (*sql)(int bytes);
};

QString Repete(const QString& prefixo, const QString& termo, const QString& sufixo, int bytes) {
    QString s = prefixo;
    while (s.size() + termo.size() + sufixo.size() <= bytes)
        s += termo;
    return s + sufixo;
}

QString Aninha(const QString& prefixo, const QString& abre, const QString& meio, const QString& fecha,
               const QString& sufixo, int bytes) {
    const int n =
        (bytes - int(prefixo.size() + meio.size() + sufixo.size())) / int(abre.size() + fecha.size());
    return prefixo + abre.repeated(n) + meio + fecha.repeated(n) + sufixo;
}

const TForma kFormas[] = {
    {"and", [](int b) { return Repete(u"select 1 from RDB$DATABASE where 1=1"_s, u" and 1=1"_s, {}, b); }},
    {"or", [](int b) { return Repete(u"select 1 from RDB$DATABASE where 1=0"_s, u" or 1=0"_s, {}, b); }},
    {"soma", [](int b) { return Repete(u"select 1"_s, u"+1"_s, u" from RDB$DATABASE"_s, b); }},
    {"concatena", [](int b) { return Repete(u"select 'a'"_s, u"||'a'"_s, u" from RDB$DATABASE"_s, b); }},
    {"concatena_curto", [](int b) { return Repete(u"select 1"_s, u"||1"_s, u" from RDB$DATABASE"_s, b); }},
    {"concatena_coluna",
     [](int b) { return Repete(u"select x"_s, u"||x"_s, u" from (select 1 x from RDB$DATABASE)"_s, b); }},
    {"soma_coluna",
     [](int b) { return Repete(u"select x"_s, u"+x"_s, u" from (select 1 x from RDB$DATABASE)"_s, b); }},
    {"abs",
     [](int b) { return Aninha(u"select "_s, u"abs("_s, u"1"_s, u")"_s, u" from RDB$DATABASE"_s, b); }},
    {"soma_aninhada",
     [](int b) { return Aninha(u"select "_s, u"1+("_s, u"1"_s, u")"_s, u" from RDB$DATABASE"_s, b); }},
    {"parenteses",
     [](int b) { return Aninha(u"select "_s, u"("_s, u"1"_s, u")"_s, u" from RDB$DATABASE"_s, b); }},
    {"parenteses_where",
     [](int b) { return Aninha(u"select 1 from RDB$DATABASE where "_s, u"("_s, u"1=1"_s, u")"_s, {}, b); }},
    {"menos", [](int b) { return Aninha(u"select "_s, u"- "_s, u"1"_s, {}, u" from RDB$DATABASE"_s, b); }},
    {"not",
     [](int b) { return Aninha(u"select 1 from RDB$DATABASE where "_s, u"not "_s, u"1=1"_s, {}, {}, b); }},
    {"coalesce",
     [](int b) {
         return Aninha(u"select "_s, u"coalesce("_s, u"1"_s, u",1)"_s, u" from RDB$DATABASE"_s, b);
     }},
    {"subselect",
     [](int b) {
         return Aninha(u"select "_s, u"(select "_s, u"1"_s, u" from RDB$DATABASE)"_s, u" from RDB$DATABASE"_s,
                       b);
     }},
};

struct TExecucao {
    QString banco;
    QString sql;
    bool aceito = false;
};

void* Executa(void* arg) {
    auto* e = static_cast<TExecucao*>(arg);
    try {
        TCvDataBase db;
        db.SetDatabaseName(e->banco);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
        TCvTransaction t(db);
        TCvQuery q;
        q.SetDatabase(&db);
        q.SetTransaction(&t);
        q.SetSQL(e->sql);
        q.Open();
        while (!q.Eof())
            q.Next();
        q.Close();
        e->aceito = true;
    } catch (const std::exception&) {
        e->aceito = false;
    }
    return nullptr;
}

// Bytes of the mapping touched, counted from its top down to the lowest resident page.
size_t Tocado(char* base, size_t tamanho) {
    const size_t pagina = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> v(tamanho / pagina);
    mincore(base, tamanho, v.data());
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] & 1) return tamanho - i * pagina;
    return 0;
}

// Runs `sql` on a thread with a fresh stack; returns the stack it touched.
size_t PilhaDe(TExecucao& e) {
    const size_t mib = size_t(qEnvironmentVariableIntValue("LUMETRA_BENCH_PILHA_MIB"));
    const size_t tamanho = (mib ? mib : 1024) << 20;
    void* m =
        mmap(nullptr, tamanho, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED) return 0;
    mprotect(m, size_t(sysconf(_SC_PAGESIZE)), PROT_NONE); // guard page
    pthread_attr_t a;
    pthread_attr_init(&a);
    pthread_attr_setstack(&a, m, tamanho);
    pthread_t t;
    pthread_create(&t, &a, &Executa, &e);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&a);
    const size_t usado = Tocado(static_cast<char*>(m), tamanho);
    munmap(m, tamanho);
    return usado;
}

class TBanco {
public:
    TBanco() {
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            qputenv("FIREBIRD_LOCK", dir_.filePath(u"lock"_s).toUtf8());
        caminho_ = dir_.filePath(u"pilha.fdb"_s);
        NewDatabaseOptions o;
        o.forcedWrites = false;
        CreateDatabase(caminho_, o);
    }
    ~TBanco() {
        try {
            DropDatabase(caminho_);
        } catch (...) {
        }
    }
    const QString& Caminho() const { return caminho_; }

private:
    QTemporaryDir dir_;
    QString caminho_;
};

TBanco& Banco() {
    static TBanco b;
    return b;
}

void BM_Pilha(benchmark::State& state) {
    const TForma& f = kFormas[state.range(0)];
    TExecucao e{Banco().Caminho(), f.sql(int(state.range(1)))};
    size_t usado = 0;
    for (auto _ : state)
        usado = std::max(usado, PilhaDe(e));
    state.SetLabel(f.nome);
    state.counters["pilha_KiB"] = double(usado / 1024);
    state.counters["aceito"] = e.aceito ? 1 : 0;
    state.counters["bytes"] = double(e.sql.size());
}

void Argumentos(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < int(std::size(kFormas)); ++i)
        for (int bytes : {16 * 1024, 64 * 1024})
            b->Args({i, bytes});
}

BENCHMARK(BM_Pilha)->Apply(Argumentos)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
