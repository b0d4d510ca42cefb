// The four entry points of libServerLumetra.so, as the socket-server host and the installer call
// them. Registration writes into the host's registry file (TRegistryFile::DefaultPath, or the
// file given to DllRegisterServerTo).
#include "platform/remote/RegistryFile.h"
#include "server/ModulosLumetra.h"
#include <QDebug>
#include <dlfcn.h>

namespace {
// Asks the dynamic loader which loaded file contains this very function, which gives the library's
// own path wherever it was installed. The result is an empty string when the loader can't tell.
QString CaminhoDaBiblioteca() {
    Dl_info info{};
    // The address must belong to a function of this library; one from elsewhere would yield that
    // other file's path.
    if (dladdr(reinterpret_cast<void*>(&CaminhoDaBiblioteca), &info) && info.dli_fname)
        return QString::fromLocal8Bit(info.dli_fname);
    return {};
}

// Turns the outcome into a C result: 0 when done, -1 after logging the message of the exception.
int Registra(const QString& arquivo, bool registrar) noexcept {
    try {
        // Only registering records where the library lies; removing needs just the registry file.
        if (registrar)
            ServidorLumetra().Register(arquivo, CaminhoDaBiblioteca());
        else
            ServidorLumetra().Unregister(arquivo);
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
    return ServidorLumetra().GetClassObject(classId, factory);
}

__attribute__((visibility("default"))) int DllCanUnloadNow() {
    return ServidorLumetra().CanUnloadNow();
}

__attribute__((visibility("default"))) int DllRegisterServer() {
    return Registra(TRegistryFile::DefaultPath(), true);
}

__attribute__((visibility("default"))) int DllUnregisterServer() {
    return Registra(TRegistryFile::DefaultPath(), false);
}

__attribute__((visibility("default"))) int DllRegisterServerTo(const char* registryFile) {
    // The name is decoded in the system's 8-bit encoding, as the library's path is.
    return Registra(QString::fromLocal8Bit(registryFile), true);
}

__attribute__((visibility("default"))) int DllUnregisterServerFrom(const char* registryFile) {
    return Registra(QString::fromLocal8Bit(registryFile), false);
}
}
