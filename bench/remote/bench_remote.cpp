// How fast rows come through the application server compared with reading them straight from
// the database, and what one round trip for one record by key costs.
//   BM_FetchServidor   N rows x 8 columns through the server into a client dataset (TLS loopback)
//   BM_FetchDireto     the same SELECT fetched with libfbclient alone
//   BM_FetchDiretoRede the same rows fetched with libfbclient alone from a Firebird server on
//                      127.0.0.1 (the test's own server process), the baseline of a database
//                      moved to a server
//   BM_PkServidor      one record by key through a navigable provider
//   BM_PkDireto        the same record by a prepared statement with libfbclient alone
//   BM_PkDiretoComTransacao  the same, in a transaction per lookup as the provider reads
//   BM_IdaEVolta       one request and reply that does not reach the database
// LUMETRA_BENCH_LINHAS sets N (default 1,000,000).
#include "platform/core/HeapTuning.h"
#include "ServidorFirebird.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/firebird/CreateDatabase.h"
#include "platform/remote/RemoteDataProvider.h"
#include "platform/remote/SocketServerHost.h"
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <firebird/Interface.h>

using namespace Qt::StringLiterals;

using namespace Firebird;

namespace {

// The fetch through the server and both direct fetches send this same text, so their figures
// compare like with like.
const char* const kSelect = "select PK, I2, BI, D, N, S, DT, TS from BENCH";

int Linhas() {
    // Unset, not a number, zero and negative all end in the default, since the Qt call returns 0
    // for what it cannot read.
    const int n = qEnvironmentVariableIntValue("LUMETRA_BENCH_LINHAS");
    return n > 0 ? n : 1000000;
}

// The database straight through libfbclient.
class TDireto {
public:
    // Takes either a file path, as TAmbiente passes, or the connection string of a server, as
    // TRede passes with its user and password. Each failing call throws FbException through
    // status_, which main prints.
    explicit TDireto(const QString& banco, const QString& usuario = u"SYSTEMTABLES"_s,
                     const QString& senha = {})
        : master_(fb_get_master_interface()), status_(master_->getStatus()) {
        IProvider* prov = master_->getDispatcher();
        IXpbBuilder* dpb = master_->getUtilInterface()->getXpbBuilder(&status_, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status_, isc_dpb_user_name, usuario.toUtf8().constData());
        // Without a password the item is left out of the parameter block instead of being sent
        // empty.
        if (!senha.isEmpty()) dpb->insertString(&status_, isc_dpb_password, senha.toUtf8().constData());
        dpb->insertString(&status_, isc_dpb_lc_ctype, "UTF8");
        att_ = prov->attachDatabase(&status_, banco.toLocal8Bit().constData(), dpb->getBufferLength(&status_),
                                    dpb->getBuffer(&status_));
        // Only after the attach, which reads the block's buffer.
        dpb->dispose();
        prov->release();
    }
    // The order counts: the statement and its transaction end before the attachment they belong to
    // is detached. Both are null when PorPk was never called.
    ~TDireto() {
        if (pkStmt_) pkStmt_->free(&status_);
        if (pkTra_) pkTra_->commit(&status_);
        att_->detach(&status_);
        status_.dispose();
    }
    // Each statement gets a transaction of its own, committed at once, so that a table created by
    // one call can be used by the next.
    void Executa(const char* sql) {
        ITransaction* t = att_->startTransaction(&status_, 0, nullptr);
        att_->execute(&status_, t, 0, sql, 3, nullptr, nullptr, nullptr, nullptr);
        t->commit(&status_);
    }
    // Counts the rows without decoding a column, so it measures the engine and the client library
    // alone. The transaction and the prepare are inside the call and therefore part of the time of
    // each iteration.
    int64_t Fetch(const char* sql) {
        ITransaction* t = att_->startTransaction(&status_, 0, nullptr);
        IStatement* st = att_->prepare(&status_, t, 0, sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = st->getOutputMetadata(&status_);
        std::vector<unsigned char> buf(meta->getMessageLength(&status_));
        // The output format is the statement's own metadata, which also gave the size of buf.
        IResultSet* rs = st->openCursor(&status_, t, nullptr, nullptr, meta, 0);
        int64_t n = 0;
        while (rs->fetchNext(&status_, buf.data()) == IStatus::RESULT_OK)
            ++n;
        rs->close(&status_);
        meta->release();
        st->free(&status_);
        t->commit(&status_);
        return n;
    }
    // One row by key through a statement prepared once; with `transacaoPropria`, in a transaction
    // started and committed around the lookup, as the server's provider reads.
    int64_t PorPk(int pk, bool transacaoPropria = false) {
        // The first call prepares the statement and sizes the buffers; later calls only fill in
        // the key. pkTra_ stays open until the destructor, so the preparation is paid once, within
        // the first timed lookup.
        if (!pkStmt_) {
            pkTra_ = att_->startTransaction(&status_, 0, nullptr);
            pkStmt_ = att_->prepare(&status_, pkTra_, 0,
                                    "select PK, CODIGOBANCO, DESCRICAO from BANCOS where PK = ?", 3,
                                    IStatement::PREPARE_PREFETCH_METADATA);
            pkOut_ = pkStmt_->getOutputMetadata(&status_);
            pkIn_ = pkStmt_->getInputMetadata(&status_);
            outBuf_.resize(pkOut_->getMessageLength(&status_));
            inBuf_.resize(pkIn_->getMessageLength(&status_));
        }
        *reinterpret_cast<int32_t*>(inBuf_.data() + pkIn_->getOffset(&status_, 0)) = pk;
        *reinterpret_cast<int16_t*>(inBuf_.data() + pkIn_->getNullOffset(&status_, 0)) = 0;
        // A statement may run in another transaction of the same attachment than the one it was
        // prepared in, so both modes share pkStmt_.
        ITransaction* t = transacaoPropria ? att_->startTransaction(&status_, 0, nullptr) : pkTra_;
        IResultSet* rs = pkStmt_->openCursor(&status_, t, pkIn_, inBuf_.data(), pkOut_, 0);
        int64_t n = 0;
        while (rs->fetchNext(&status_, outBuf_.data()) == IStatus::RESULT_OK)
            ++n;
        // The cursor is closed before the commit of the transaction it runs in.
        rs->close(&status_);
        // Only the lookup's own transaction ends here; pkTra_ is needed by later calls.
        if (transacaoPropria) t->commit(&status_);
        return n;
    }

private:
    // Must stay declared before status_, which the constructor builds from it: members are
    // initialised in the order of declaration.
    IMaster* master_;
    ThrowStatusWrapper status_;
    IAttachment* att_ = nullptr;
    ITransaction* pkTra_ = nullptr;
    IStatement* pkStmt_ = nullptr;
    IMessageMetadata* pkOut_ = nullptr;
    IMessageMetadata* pkIn_ = nullptr;
    std::vector<unsigned char> outBuf_, inBuf_;
};

// Creates and fills BENCH in two calls, because the insert block can only be compiled once the
// table is committed. The database must not have a BENCH table yet.
void CriaECarrega(TDireto& d, int linhas) {
    d.Executa(
        "create table BENCH (PK integer not null primary key, I2 integer, BI bigint, D double precision, "
        "N numeric(18,2), S varchar(20), DT date, TS timestamp)");
    // The whole block goes to the engine as one statement, so its semicolons need no change of
    // terminator. Keys run from 0 to linhas - 1; row 1234 gets I2 = 234, BI = 1,234,000, S = 'NOME
    // 1234' and DT = 2003-05-19.
    const QByteArray carga =
        u"execute block as declare i integer = 0; begin while (i < %1) do begin "
        "insert into BENCH values (:i, mod(:i, 1000), :i * 1000, :i / 7.0, :i / 100.0, "
        "'NOME ' || :i, "
        "dateadd(mod(:i, 3650) day to date '2000-01-01'), timestamp '2020-01-01 "
        "10:00:00'); i = i + 1; end end"_s.arg(linhas)
            .toUtf8();
    d.Executa(carga.constData());
}

// The same table on a Firebird server of the benchmark's own, started on first use.
struct TRede {
    // Declared before direto, so that on destruction the connection closes while the server object
    // still exists.
    servidorfb::TServidorFirebird servidor;
    std::unique_ptr<TDireto> direto;
    explicit TRede(int linhas) {
        const QString banco = servidor.Conexao(u"bench.fdb"_s);
        NewDatabaseOptions o;
        // The database is created with the same user and password that the attach below uses.
        o.userName = servidor.Usuario();
        o.password = servidor.Senha();
        o.forcedWrites = false;
        CreateDatabase(banco, o);
        direto = std::make_unique<TDireto>(banco, servidor.Usuario(), servidor.Senha());
        CriaECarrega(*direto, linhas);
    }
};

// Both ends of the server path in one process, plus a direct connection to the same database.
// Members are destroyed in reverse order: the direct connection, the module and the client
// connection go before the host, and the directories with the database and the certificate go
// last.
struct TAmbiente {
    QTemporaryDir dir;
    QTemporaryDir lock;
    std::unique_ptr<TSocketServerHost> host;
    TCvSocketConnection conexao;
    TCvSharedConnection modulo;
    std::unique_ptr<TDireto> direto;
    int linhas = Linhas();

    TAmbiente() {
        // Must come before the server library is loaded and the engine is first used.
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", lock.path().toUtf8());
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a measurement.
        // The handle is never closed, so the server's code stays loaded until the process ends.
        void* lib =
            dlopen(LUMETRA_BINARY_DIR "/tests/server/libServerLumetraTeste.so", RTLD_NOW | RTLD_LOCAL);
        if (!lib) qFatal("%s", dlerror());
        auto inicia = reinterpret_cast<int (*)(const char*)>(dlsym(lib, "TesteIniciaServidor"));
        // The directory passed here is the one where teste.fdb is attached next; nothing in this
        // constructor creates that file, so it must exist once this call returns 0.
        if (inicia(dir.path().toLocal8Bit().constData()) != 0) qFatal("servidor de teste");
        const QString banco = dir.filePath(u"teste.fdb"_s);
        direto = std::make_unique<TDireto>(banco);
        // Loaded through the direct connection and committed, so the server's own connection can
        // see the rows.
        CriaECarrega(*direto, linhas);

        const QString cert = dir.filePath(u"cert.pem"_s);
        const QString key = dir.filePath(u"key.pem"_s);
        // Makes a self-signed certificate with an unencrypted key, valid for one day, using the
        // openssl program found on the path. Its alternative name is the IP address that the
        // client connects to.
        QProcess::execute(u"openssl"_s,
                          {u"req"_s, u"-x509"_s, u"-newkey"_s,
                           u"ec"_s, u"-pkeyopt"_s,
                           u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s,
                           u"-keyout"_s, key, u"-out"_s, cert,
                           u"-days"_s, u"1"_s, u"-subj"_s,
                           u"/CN=127.0.0.1"_s, u"-addext"_s,
                           u"subjectAltName=IP:127.0.0.1"_s});
        THostOptions o;
        o.Address = u"127.0.0.1"_s;
        // Port 0 lets the system choose a free one, so the real number is known only after Start;
        // the client reads it from host->Port() below.
        o.Port = 0;
        o.RegistryFile = dir.filePath(u"registry.ini"_s);
        o.Tls.CertificateFile = cert;
        o.Tls.KeyFile = key;
        host = std::make_unique<TSocketServerHost>(o);
        // Discards the host's log lines; set before Start so that it is in place for the first
        // one.
        host->Log = [](const QString&) {};
        host->Start();
        conexao.Address = u"127.0.0.1"_s;
        conexao.Port = host->Port();
        conexao.ServerName = u"ServerLumetra.rDmLumetra"_s;
        conexao.ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
        // The certificate is self-signed, so the client is given that very file as the one to
        // trust.
        conexao.Tls.TrustedCertificateFile = cert;
        conexao.Login(u"ana"_s, u"segredo"_s);
        // The module works through conexao, which is why the login comes first.
        modulo.ParentConnection = &conexao;
        modulo.ChildName = u"DmCadBancos"_s;
        modulo.Open();
    }
};

// Built by the first benchmark that runs and shared by the rest. Each benchmark calls it before
// its loop, so starting the server and loading the table stay out of the times.
TAmbiente& Ambiente() {
    static TAmbiente a;
    return a;
}

void BM_FetchServidor(benchmark::State& state) {
    TAmbiente& a = Ambiente();
    TRemoteDataProvider prov(&a.modulo, u"dspGenerico"_s);
    for (auto _ : state) {
        // A new dataset per iteration, so each Open brings all the rows again; the provider and
        // the module's connection are reused. Freeing the rows falls within the timed loop too.
        TClientDataSet ds(u"cdsBench"_s);
        ds.SetProvider(&prov);
        ds.SetCommandText(QString::fromLatin1(kSelect));
        ds.Open();
        if (ds.RecordCount() != a.linhas) state.SkipWithError("contagem errada");
    }
    state.SetItemsProcessed(state.iterations() * a.linhas);
}
// Real time, because part of the work is done outside the benchmark's thread, whose CPU time would
// leave it out.
BENCHMARK(BM_FetchServidor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FetchDireto(benchmark::State& state) {
    TAmbiente& a = Ambiente();
    for (auto _ : state)
        if (a.direto->Fetch(kSelect) != a.linhas) state.SkipWithError("contagem errada");
    state.SetItemsProcessed(state.iterations() * a.linhas);
}
BENCHMARK(BM_FetchDireto)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FetchDiretoRede(benchmark::State& state) {
    TAmbiente& a = Ambiente();
    // Asked before the static below is built: on a machine where the server cannot run, the
    // benchmark reports the reason and ends instead of failing in the constructor.
    if (const QString falta = servidorfb::TServidorFirebird::Indisponivel(); !falta.isEmpty()) {
        state.SkipWithError(falta.toUtf8().constData());
        return;
    }
    // Starts the server and loads its table once, on the first call that gets this far, outside
    // the timed loop.
    static TRede rede(a.linhas);
    for (auto _ : state)
        if (rede.direto->Fetch(kSelect) != a.linhas) state.SkipWithError("contagem errada");
    state.SetItemsProcessed(state.iterations() * a.linhas);
}
BENCHMARK(BM_FetchDiretoRede)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PkServidor(benchmark::State& state) {
    TAmbiente& a = Ambiente();
    TRemoteDataProvider prov(&a.modulo, u"dspNavega"_s);
    int pk = 0;
    for (auto _ : state) {
        TClientDataSet ds(u"cdsNavega"_s);
        ds.SetProvider(&prov);
        // Four of the five parameters share a name, so only their position tells them apart: keep
        // the order. Just the first one and PK receive a value.
        ds.Params().CreateParam(ftInteger, u"TipoSelect"_s).SetAsInteger(3);
        ds.Params().CreateParam(ftInteger, u"TipoSelect"_s);
        ds.Params().CreateParam(ftInteger, u"TipoSelect"_s);
        // The keys go round 1, 2, 3, 1 and so on, so the table read must hold those three records.
        ds.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(pk % 3 + 1);
        ds.Params().CreateParam(ftInteger, u"TipoSelect"_s);
        ds.Open();
        if (ds.RecordCount() != 1) state.SkipWithError("registro não encontrado");
        ++pk;
    }
}
BENCHMARK(BM_PkServidor)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The link alone: a request that the provider answers without touching the database.
void BM_IdaEVolta(benchmark::State& state) {
    // The module is already open, so the loop contains no connecting, handshake or login.
    TAmbiente& a = Ambiente();
    for (auto _ : state)
        benchmark::DoNotOptimize(a.modulo.AS_DataRequest(u"dspNavega"_s, 6));
}
BENCHMARK(BM_IdaEVolta)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Asks for the same keys in the same cycle as BM_PkServidor, with the statement and the
// transaction kept between lookups.
void BM_PkDireto(benchmark::State& state) {
    TAmbiente& a = Ambiente();
    int pk = 0;
    for (auto _ : state) {
        if (a.direto->PorPk(pk % 3 + 1) != 1) state.SkipWithError("registro não encontrado");
        ++pk;
    }
}
BENCHMARK(BM_PkDireto)->Unit(benchmark::kMicrosecond);

void BM_PkDiretoComTransacao(benchmark::State& state) {
    TAmbiente& a = Ambiente();
    int pk = 0;
    for (auto _ : state) {
        // The true adds a transaction start and a commit to each lookup; the gap to BM_PkDireto is
        // their cost.
        if (a.direto->PorPk(pk % 3 + 1, true) != 1) state.SkipWithError("registro não encontrado");
        ++pk;
    }
}
BENCHMARK(BM_PkDiretoComTransacao)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Runs before the rest of main, so the setting is in force when the first benchmark allocates.
    AjustaAlocadorParaGrandesDados();
    benchmark::Initialize(&argc, argv);
    // The environments are built inside the benchmarks, so this also catches a failed attach or
    // load.
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const FbException& e) {
        char texto[512];
        // Turns the status into readable text, cut to fit the buffer; the process then ends with 1
        // so that a script can notice.
        fb_get_master_interface()->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
        fprintf(stderr, "%s\n", texto);
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
