/*
 * Turns a delta's measured size into a reservation in the shared request memory, held for the
 * object's lifetime.
 */
#include "server/LibMemoriaDelta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/HeapTuning.h"
#include "server/ProviderPacket.h"

using namespace Qt::StringLiterals;

namespace {

// A delta whose memory is worth handing back to the system once it is applied.
constexpr qint64 kMemoriaDevolvida = 32ll << 20;

} // namespace

TReservaMemoriaDelta::TReservaMemoriaDelta(const TMedidaDelta& medida, int esperaMs) {
    // The second term adds 100 * 6 * 1024 = 614,400 bytes whatever the delta's size.
    const qint64 bytes = medida.Memoria() + kMemoriaErrosEResposta;
    // Tested before reserving, since no wait could make room for it.
    if (bytes > kMemoriaDeltasSimultaneos)
        throw Exception(QString::fromUtf16(kDeltaGrandeDemais).arg(medida.Linhas));
    if (!reserva_.Reserva(bytes, esperaMs)) throw Exception(QString::fromUtf16(kServidorOcupadoDeltas));
}

TReservaMemoriaDelta::~TReservaMemoriaDelta() {
    // Read before the release, while the reservation still stands.
    const qint64 bytes = reserva_.Bytes();
    reserva_.Devolve();
    if (bytes >= kMemoriaDevolvida) DevolveMemoriaLivreAoSistema();
}

qint64 MemoriaDeltasEmUso() {
    return MemoriaPedidosEmUso();
}
