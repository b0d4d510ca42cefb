// libServerLumetraTeste.so: ServerLumetra with the test module, loaded by the socket-server host
// through the registry as the real library is. Tests of the client side (which must not share a
// program with the database layer) set it up and check the database through the functions below.
#include "modulo/ModuloTeste.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/CreateDatabase.h"
#include "server/LibAplicacaoDelta.h"
#include "server/LibExportacoesServidor.h"
#include "server/ModulosLumetra.h"
#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace {
QString CaminhoDaBiblioteca() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CaminhoDaBiblioteca), &info) && info.dli_fname)
        return QString::fromLocal8Bit(info.dli_fname);
    return {};
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) void DllServerStarting() {
    ServidorIniciando();
}

__attribute__((visibility("default"))) void DllLiveHandles(int* counts) {
    HandlesVivosDaBiblioteca(counts);
}

__attribute__((visibility("default"))) int DllGetClassObject(const char* classId, IClassFactory** factory) {
    return ServidorLumetra().GetClassObject(classId, factory);
}

// Creates the database and ServerLumetra.ini in `pasta` and registers the library in
// pasta/registry.ini. 0 on success.
__attribute__((visibility("default"))) int TesteIniciaServidor(const char* pasta) {
    try {
        const QString p = QString::fromLocal8Bit(pasta);
        const QString banco = p + u"/teste.fdb"_s;
        servertest::CriaBancoTeste(banco);
        servertest::EscreveIniTeste(p, banco);
        qputenv("LUMETRA_PASTA_CONFIGURACAO", p.toLocal8Bit());
        servertest::RegistraModuloTeste();
        ServidorLumetra().Register(p + u"/registry.ini"_s, CaminhoDaBiblioteca());
        return 0;
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
        return -1;
    }
}

__attribute__((visibility("default"))) int TesteConta(const char* banco, const char* sql) {
    try {
        return servertest::ContaTeste(QString::fromLocal8Bit(banco), QString::fromUtf8(sql));
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
        return -1;
    }
}

// The server tries an apply that met a lock again at once (`semPausa` != 0) or after its own
// pauses (0).
__attribute__((visibility("default"))) void TesteTentaDeNovoSemPausa(int semPausa) {
    DefineEsperaNovaTentativaAplicacao(semPausa ? std::function<void(int)>([](int) {}) : std::function<void(int)>());
}

__attribute__((visibility("default"))) void TesteRemoveBanco(const char* banco) {
    try {
        DropDatabase(QString::fromLocal8Bit(banco));
    } catch (...) {
    }
}
}
