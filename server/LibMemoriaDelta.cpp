#include "server/LibMemoriaDelta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/HeapTuning.h"
#include "server/ProviderPacket.h"
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// A delta whose memory is worth handing back to the system once it is applied.
constexpr qint64 kMemoriaDevolvida = 32ll << 20;

struct TMemoriaEmUso {
    std::mutex m;
    std::condition_variable livre;
    qint64 bytes = 0;
};

TMemoriaEmUso& EmUso() {
    static TMemoriaEmUso u;
    return u;
}

} // namespace

TReservaMemoriaDelta::TReservaMemoriaDelta(const TMedidaDelta& medida, int esperaMs) {
    const qint64 bytes = medida.Memoria();
    if (bytes > kMemoriaDeltasSimultaneos)
        throw Exception(QString::fromUtf16(kDeltaGrandeDemais).arg(medida.Linhas));
    TMemoriaEmUso& u = EmUso();
    std::unique_lock trava(u.m);
    const bool cabe = u.livre.wait_for(trava, std::chrono::milliseconds(esperaMs),
                                       [&] { return u.bytes + bytes <= kMemoriaDeltasSimultaneos; });
    if (!cabe) throw Exception(QString::fromUtf16(kServidorOcupadoDeltas));
    u.bytes += bytes;
    bytes_ = bytes;
}

TReservaMemoriaDelta::~TReservaMemoriaDelta() {
    TMemoriaEmUso& u = EmUso();
    {
        const std::lock_guard trava(u.m);
        u.bytes -= bytes_;
    }
    u.livre.notify_all();
    if (bytes_ >= kMemoriaDevolvida) DevolveMemoriaLivreAoSistema();
}

qint64 MemoriaDeltasEmUso() {
    TMemoriaEmUso& u = EmUso();
    const std::lock_guard trava(u.m);
    return u.bytes;
}
