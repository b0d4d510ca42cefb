// The four entry points of libServerCorvaneEmpresarial.so, as the socket-server host and the
// installer call them. Registration writes into the host's registry file (TRegistryFile::DefaultPath, or the
// file given to DllRegisterServerTo).
#include "platform/remote/RegistryFile.h"
#include "server/LibExportacoesServidor.h"
#include "server/corvane/ModulosCorvaneEmpresarial.h"

namespace {
// Lends the shared helper this library's server object. The address of this function goes along
// because it lies inside this library, and so identifies it, which an address within the helper
// need not do.
int Registra(const QString& arquivo, bool registrar) noexcept {
    return RegistraServidor(ServidorCorvaneEmpresarial(), arquivo, registrar,
                            reinterpret_cast<const void*>(&Registra));
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) void DllServerStarting() {
    // This and the next two calls pass straight to helpers shared between servers; no state is
    // kept here.
    ServidorIniciando();
}

__attribute__((visibility("default"))) void DllLiveHandles(int* counts) {
    // The array belongs to the caller and is handed on as it is.
    HandlesVivosDaBiblioteca(counts);
}

__attribute__((visibility("default"))) void DllServerStopping(int stopping) {
    ServidorParando(stopping);
}

__attribute__((visibility("default"))) int DllGetClassObject(const char* classId, IClassFactory** factory) {
    // The first call to reach ServidorCorvaneEmpresarial also builds the server object with its
    // factories.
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
    // The file name is decoded in the system's 8-bit encoding before it joins the path used by
    // DllRegisterServer.
    return Registra(QString::fromLocal8Bit(registryFile), true);
}

__attribute__((visibility("default"))) int DllUnregisterServerFrom(const char* registryFile) {
    return Registra(QString::fromLocal8Bit(registryFile), false);
}
}
