// Stands in for the packet library while the dataset layer's packet writer is not part of the
// build: every call fails with a clear message.
#include "server/pacote/PacoteServidor.h"

extern "C" {
__attribute__((visibility("default"))) IEscritorPacote*
LumetraCriaEscritorPacote(const std::vector<TColunaPacote>*, bool, QString* erro) {
    *erro = QStringLiteral("Formato de pacote de dados indisponível neste servidor.");
    return nullptr;
}

__attribute__((visibility("default"))) bool LumetraLeDelta(const QByteArray*, TDeltaLido*, QString* erro) {
    *erro = QStringLiteral("Formato de pacote de dados indisponível neste servidor.");
    return false;
}
}
