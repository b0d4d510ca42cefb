// scktsrvr: the socket-server host of the application server. It listens on TCP (port 211 by
// default), creates for each connection the root module that the client names by ProgID, from
// the library that the registry file names for it, and serves the connection on a thread of its
// own. Its settings are in section [SocketServer] of ServerLumetra.ini beside it:
//   Porta=211  Endereco=0.0.0.0  ArquivoRegistro=<file>  Certificado=<pem>  ChavePrivada=<pem>
//   TamanhoMaximoMensagem=<bytes>  MaximoConexoes=500  MaximoConexoesSemLogin=128
//   MaximoConexoesSemLoginPorEndereco=32  PrazoLogin=<seconds>  MaximoModulosPorConexao=256
//   TamanhoPilhaConexao=<bytes>  ArquivoLog=<file>
// Its log (connections, logins, every request refused and every error a client was given) goes to
// stderr and, when ArquivoLog or --log names one, is appended to that file, each line stamped with
// the date and time.
// Also registers and unregisters server libraries:
//   scktsrvr --register /path/libServerLumetra.so     scktsrvr --unregister <same>
#include "platform/core/DatabaseLockFolder.h"
#include "platform/core/HeapTuning.h"
#include "platform/core/IniFile.h"
#include "platform/remote/HostLog.h"
#include "platform/remote/RegistryFile.h"
#include "platform/remote/SocketServerHost.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <pthread.h>

using namespace Qt::StringLiterals;

namespace {

int Registra(const QString& library, const QString& registry, bool registrar) {
    void* handle =
        dlopen(QFileInfo(library).absoluteFilePath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qCritical().noquote() << "não foi possível carregar" << library << ":" << dlerror();
        return 2;
    }
    using TRegistra = int (*)(const char*);
    auto fn = reinterpret_cast<TRegistra>(
        dlsym(handle, registrar ? "DllRegisterServerTo" : "DllUnregisterServerFrom"));
    if (!fn) {
        qCritical().noquote() << library << "não exporta as funções de registro";
        return 2;
    }
    const int rc = fn(registry.toLocal8Bit().constData());
    qInfo().noquote() << (registrar ? "registrado em" : "removido de") << registry
                      << (rc == 0 ? "" : "(falhou)");
    return rc == 0 ? 0 : 1;
}

std::unique_ptr<THostLog> g_log;

// Every message of the program, the host's and Qt's alike, stamped, on stderr and in the log file.
void RegistraMensagem(QtMsgType, const QMessageLogContext&, const QString& texto) {
    const QString linha = THostLog::Line(QDateTime::currentDateTime(), texto);
    fprintf(stderr, "%s\n", linha.toLocal8Bit().constData());
    if (g_log) g_log->Write(texto);
}
} // namespace

int main(int argc, char** argv) {
    AjustaAlocadorParaGrandesDados();
    // Before any thread: the embedded database engine's lock tables, off the data disk.
    PrepareDatabaseLockFolder();
    // SIGINT and SIGTERM are taken by this thread alone (sigwait below): every thread started
    // later inherits the blocked mask, so no handler runs on another thread. The database client
    // library would otherwise start its own shutdown on such a signal while this program exits,
    // and the two races end in a crash.
    sigset_t paradas;
    sigemptyset(&paradas);
    sigaddset(&paradas, SIGINT);
    sigaddset(&paradas, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &paradas, nullptr);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Servidor de sockets do Lumetra"_s);
    parser.addHelpOption();
    parser.addOption(
        {u"ini"_s,
         u"Arquivo de configuração (padrão: ServerLumetra.ini ao lado do programa)."_s,
         u"arquivo"_s});
    parser.addOption({u"registry"_s, u"Arquivo de registro das bibliotecas."_s,
                      u"arquivo"_s});
    parser.addOption({u"register"_s, u"Registra uma biblioteca de servidor."_s,
                      u"biblioteca"_s});
    parser.addOption({u"unregister"_s, u"Remove o registro de uma biblioteca."_s,
                      u"biblioteca"_s});
    parser.addOption({u"port"_s, u"Porta TCP (sobrepõe a configuração)."_s,
                      u"porta"_s});
    parser.addOption({u"log"_s, u"Arquivo de log (sobrepõe ArquivoLog da configuração)."_s,
                      u"arquivo"_s});
    parser.process(app);

    const QString ini = parser.isSet(u"ini"_s)
                            ? QFileInfo(parser.value(u"ini"_s)).absoluteFilePath()
                            : QCoreApplication::applicationDirPath() + u"/ServerLumetra.ini"_s;
    TIniFile config(ini);
    const QString secao = u"SocketServer"_s;
    qInstallMessageHandler(&RegistraMensagem);
    QString registry = parser.value(u"registry"_s);
    if (registry.isEmpty())
        registry = config.ReadString(secao, u"ArquivoRegistro", TRegistryFile::DefaultPath());

    if (parser.isSet(u"register"_s))
        return Registra(parser.value(u"register"_s), registry, true);
    if (parser.isSet(u"unregister"_s))
        return Registra(parser.value(u"unregister"_s), registry, false);

    // Only the serving program writes the log (registering runs as another user, from a setup).
    const QString arquivoLog =
        parser.isSet(u"log"_s) ? parser.value(u"log"_s) : config.ReadString(secao, u"ArquivoLog");
    if (!arquivoLog.isEmpty()) {
        try {
            g_log = std::make_unique<THostLog>(arquivoLog);
        } catch (const Exception& e) {
            qCritical().noquote() << e.Message();
            return 2;
        }
    }

    // The server library reads the same configuration file (its [Server] and [Correio] sections):
    // two hosts configured in one folder each serve the database of their own file.
    qputenv("LUMETRA_ARQUIVO_CONFIGURACAO", QFile::encodeName(ini));
    qputenv("LUMETRA_PASTA_CONFIGURACAO", QFile::encodeName(QFileInfo(ini).absolutePath()));

    THostOptions o;
    o.Address = config.ReadString(secao, u"Endereco", u"0.0.0.0"_s);
    o.Port = uint16_t(config.ReadInteger(secao, u"Porta", 211));
    if (parser.isSet(u"port"_s))
        o.Port = uint16_t(parser.value(u"port"_s).toUInt());
    o.RegistryFile = registry;
    o.Tls.CertificateFile = config.ReadString(secao, u"Certificado");
    o.Tls.KeyFile = config.ReadString(secao, u"ChavePrivada");
    if (const int max = config.ReadInteger(secao, u"TamanhoMaximoMensagem", 0); max > 0)
        o.MaxFrame = uint32_t(max);
    // Limits of the host; a missing or non-positive value keeps the default.
    const auto limite = [&](QStringView chave, int& valor) {
        if (const int v = config.ReadInteger(secao, chave, 0); v > 0) valor = v;
    };
    limite(u"MaximoConexoes", o.MaxConnections);
    limite(u"MaximoConexoesSemLogin", o.MaxPendingConnections);
    limite(u"MaximoConexoesSemLoginPorEndereco", o.MaxPendingPerAddress);
    limite(u"MaximoModulosPorConexao", o.MaxChildren);
    if (const int s = config.ReadInteger(secao, u"PrazoLogin", 0); s > 0) o.LoginTimeoutMs = s * 1000;
    if (const int b = config.ReadInteger(secao, u"TamanhoPilhaConexao", 0); b > 0)
        o.ThreadStackBytes = size_t(b);
    if (o.Tls.CertificateFile.isEmpty() || o.Tls.KeyFile.isEmpty()) {
        qCritical().noquote() << "Certificado e ChavePrivada da seção [SocketServer] de" << ini
                              << "são obrigatórios.";
        return 2;
    }

    TSocketServerHost host(o);
    host.Log = [](const QString& texto) { qInfo().noquote() << texto; };
    try {
        host.Start();
    } catch (const Exception& e) {
        qCritical().noquote() << e.Message();
        return 1;
    }
    int sinal = 0;
    while (sigwait(&paradas, &sinal) != 0) {
    }
    host.Stop();
    qInstallMessageHandler(nullptr);
    g_log.reset();
    return 0;
}
