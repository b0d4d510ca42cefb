// The four entry points of libServerCorvaneEmpresarial.so, as the socket-server host and the
// installer call them. Registration writes into the host's registry file (TRegistryFile::DefaultPath, or the
// file given to DllRegisterServerTo).
#include "platform/core/Exceptions.h"
#include "platform/remote/RegistryFile.h"
#include "server/corvane/ModulosCorvaneEmpresarial.h"
#include <QDebug>
#include <dlfcn.h>

namespace {
QString CaminhoDaBiblioteca() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CaminhoDaBiblioteca), &info) && info.dli_fname)
        return QString::fromLocal8Bit(info.dli_fname);
    return {};
}

int Registra(const QString& arquivo, bool registrar) noexcept {
    try {
        if (registrar)
            ServidorCorvaneEmpresarial().Register(arquivo, CaminhoDaBiblioteca());
        else
            ServidorCorvaneEmpresarial().Unregister(arquivo);
        return 0;
    } catch (const Exception& e) {
        qWarning().noquote() << e.Message();
    } catch (const std::exception& e) {
        qWarning() << e.what();
    }
    return -1;
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) int DllGetClassObject(const char* classId, IClassFactory** factory) {
    return ServidorCorvaneEmpresarial().GetClassObject(classId, factory);
}

__attribute__((visibility("default"))) int DllCanUnloadNow() {
    return ServidorCorvaneEmpresarial().CanUnloadNow();
}

__attribute__((visibility("default"))) int DllRegisterServer() {
    return Registra(TRegistryFile::DefaultPath(), true);
}

__attribute__((visibility("default"))) int DllUnregisterServer() {
    return Registra(TRegistryFile::DefaultPath(), false);
}

__attribute__((visibility("default"))) int DllRegisterServerTo(const char* registryFile) {
    return Registra(QString::fromLocal8Bit(registryFile), true);
}

__attribute__((visibility("default"))) int DllUnregisterServerFrom(const char* registryFile) {
    return Registra(QString::fromLocal8Bit(registryFile), false);
}
}
