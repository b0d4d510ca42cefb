// One logged-in user against the host: several sessions send, again and again, a delta of about
// 31 MB of changes to countries whose keys do not exist, with "apply every row" (maxErrors -1).
// The host program runs as a child process (scktsrvr, ServerLumetra loaded from its library) over
// a throw-away database; the figures are its resident memory (the peak over the run, against the
// figure before the first delta) and the growth of its log (bytes and lines), then the time from a
// SIGTERM sent while the sessions go on sending to the host's exit.
//
// BENCH_SESSOES (16) sessions, BENCH_SEGUNDOS (60) seconds of sending, BENCH_LINHAS (200000) rows
// per delta.
#include "DeltaChavesInexistentes.h"
#include "RedeTeste.h"
#include "db/CriaBancoDados.h"
#include "modulo/ModuloTeste.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Script.h"
#include "platform/remote/RegistryFile.h"
#include "platform/remote/RemoteServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kPrograma = QString::fromUtf8(LUMETRA_BINARY_DIR "/apps/scktsrvr/scktsrvr");
const QString kBiblioteca = QString::fromUtf8(LUMETRA_BINARY_DIR "/server/libServerLumetra.so");

int Ambiente(const char* nome, int padrao) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(nome, &ok);
    return ok && v > 0 ? v : padrao;
}

// Resident memory of a process, in bytes (VmRSS); 0 once it is gone.
qint64 Residente(qint64 pid) {
    QFile f(u"/proc/%1/status"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

struct TRegistro {
    qint64 bytes = 0;
    qint64 linhas = 0;
};
TRegistro Registro(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray tudo = f.readAll();
    return {tudo.size(), tudo.count('\n')};
}

// The host program over a new database with the supervisor MARIA, listening on 127.0.0.1.
class THost {
public:
    THost() {
        banco_ = dir_.filePath(u"ATAQUE.FDB"_s);
        servertest::CriaBancoTeste(banco_);
        {
            TCvDataBase db;
            db.SetDatabaseName(banco_);
            db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
            ExecuteSqlScript(db, u"INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) "
                                 "VALUES (50, 'MARIA', 50, 'S', 'S');"_s);
            DefineSenhaUsuario(db, u"MARIA"_s, u"Maria1"_s);
        }
        const QString reg = dir_.filePath(u"registry.ini"_s);
        QProcess r;
        r.start(kPrograma, {u"--registry"_s, reg, u"--register"_s, kBiblioteca});
        r.waitForFinished(-1);
        porta_ = redeteste::PortaLivre();
        const auto& cert = redeteste::Certificate();
        QFile ini(dir_.filePath(u"ServerLumetra.ini"_s));
        ini.open(QIODevice::WriteOnly);
        ini.write(u"[SocketServer]\r\nEndereco=127.0.0.1\r\nPorta=%1\r\nArquivoRegistro=%2\r\n"
                  "Certificado=%3\r\nChavePrivada=%4\r\n[Server]\r\nServerName=%5\r\n"_s.arg(porta_)
                      .arg(reg, cert.Cert, cert.Key, banco_)
                      .toUtf8());
        ini.close();
        ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        log_ = dir_.filePath(u"scktsrvr.log"_s);
        processo_.start(kPrograma, {u"--ini"_s, ini.fileName(), u"--log"_s, log_});
        processo_.waitForStarted(-1);
    }
    ~THost() {
        if (processo_.state() != QProcess::NotRunning) {
            processo_.kill();
            processo_.waitForFinished(-1);
        }
    }
    // A connection of MARIA's, once the host listens.
    std::unique_ptr<TCvSocketConnection> Conexao() const {
        auto c = std::make_unique<TCvSocketConnection>();
        c->Address = u"127.0.0.1"_s;
        c->Port = porta_;
        c->ServerName = u"ServerLumetra.rDmLumetra"_s;
        c->ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
        c->Tls.TrustedCertificateFile = redeteste::Certificate().Cert;
        for (;;) {
            try {
                c->Open();
                break;
            } catch (const ERemoteLinkError&) {
                if (processo_.state() == QProcess::NotRunning) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        c->Login(u"MARIA"_s, u"Maria1"_s);
        return c;
    }
    QProcess& Processo() { return processo_; }
    const QString& Log() const { return log_; }

private:
    QTemporaryDir dir_;
    QString banco_;
    QString log_;
    int porta_ = 0;
    QProcess processo_;
};

void BM_AtaqueDeltas(benchmark::State& state) {
    const int sessoes = Ambiente("BENCH_SESSOES", 16);
    const int segundos = Ambiente("BENCH_SEGUNDOS", 60);
    const int linhas = Ambiente("BENCH_LINHAS", 200000);
    for (auto _ : state) {
        THost host;
        const qint64 pid = host.Processo().processId();
        std::vector<std::unique_ptr<TCvSocketConnection>> conexoes;
        std::vector<std::unique_ptr<TCvSharedConnection>> modulos;
        for (int i = 0; i < sessoes; ++i) {
            conexoes.push_back(host.Conexao());
            auto m = std::make_unique<TCvSharedConnection>();
            m->ParentConnection = conexoes.back().get();
            m->ChildName = u"DmCadTipoContato"_s;
            m->Open();
            modulos.push_back(std::move(m));
        }
        const QByteArray delta = deltateste::DeltaDeChavesInexistentes(
            *modulos.front(), u"dspCadTipoContato"_s, u"DESCRICAO"_s, linhas);
        const qint64 antes = Residente(pid);
        const TRegistro logAntes = Registro(host.Log());
        std::atomic<bool> parar{false};
        std::atomic<qint64> aplicacoes{0}, recusas{0}, linhasRecusadas{0};
        std::vector<std::thread> envios;
        for (auto& m : modulos)
            envios.emplace_back([&, mod = m.get()] {
                while (!parar)
                    try {
                        QList<TApplyError> erros;
                        mod->AS_ApplyUpdates(u"dspCadTipoContato"_s, delta, -1, erros);
                        ++aplicacoes;
                        linhasRecusadas += erros.size();
                    } catch (const ERemoteLinkError&) {
                        return;
                    } catch (const Exception&) {
                        ++recusas;
                    }
            });
        qint64 pico = antes;
        const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
        while (std::chrono::steady_clock::now() < fim) {
            pico = std::max(pico, Residente(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const TRegistro logDepois = Registro(host.Log());
        // The stop, with the sessions still sending.
        const auto termo = std::chrono::steady_clock::now();
        ::kill(pid_t(pid), SIGTERM);
        host.Processo().waitForFinished(-1);
        const double parada = std::chrono::duration<double>(std::chrono::steady_clock::now() - termo).count();
        parar = true;
        for (std::thread& t : envios)
            t.join();
        state.counters["sessoes"] = sessoes;
        state.counters["delta_MB"] = double(delta.size()) / (1 << 20);
        state.counters["residente_antes_MB"] = double(antes) / (1 << 20);
        state.counters["residente_pico_MB"] = double(pico) / (1 << 20);
        state.counters["crescimento_MB"] = double(pico - antes) / (1 << 20);
        state.counters["log_bytes"] = double(logDepois.bytes - logAntes.bytes);
        state.counters["log_linhas"] = double(logDepois.linhas - logAntes.linhas);
        state.counters["aplicacoes"] = double(aplicacoes);
        state.counters["recusadas"] = double(recusas);
        state.counters["erros_recebidos"] = double(linhasRecusadas);
        state.counters["parada_SIGTERM_s"] = parada;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_AtaqueDeltas", BM_AtaqueDeltas)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
