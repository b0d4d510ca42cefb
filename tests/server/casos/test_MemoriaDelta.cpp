// The room the server gives the deltas it reads: those read at once share a bound; one that alone
// would pass it is refused with the user's message before it is read, one that would pass it with
// the others waits for them and is refused with a message when they take too long.
#include "platform/core/Exceptions.h"
#include "server/LibMemoriaDelta.h"
#include "server/ProviderPacket.h"
#include <future>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MB = 1ll << 20;

// A delta of `linhas` rows that would take `bytes` once read.
TMedidaDelta Medida(qint64 bytes, qint64 linhas = 10) {
    TMedidaDelta m;
    m.Bytes = bytes - linhas * kBytesLinhaDelta;
    m.Linhas = linhas;
    return m;
}

QString ReservaDelta(qint64 bytes, int esperaMs = 0) {
    try {
        const TReservaMemoriaDelta r(Medida(bytes), esperaMs);
        return u"(reservou %1 MB)"_s.arg(r.Bytes() / MB);
    } catch (const Exception& e) {
        return e.Message();
    }
}

TEST(MemoriaDelta, ADeltaThatAloneWouldPassTheBoundIsRefused) {
    const QString grande = QString::fromUtf16(kDeltaGrandeDemais).arg(10);
    struct Caso {
        const char* nome;
        qint64 bytes;
        QString esperado;
    } const casos[] = {
        {"a small delta", 40 * MB, u"(reservou 40 MB)"_s},
        // (with the room of the errors and the reply the apply builds)
        {"up to the bound", 2048 * MB - kMemoriaErrosEResposta, u"(reservou 2048 MB)"_s},
        {"just past it", 2049 * MB, grande},
        {"a hundred megabytes of nulls, 4.3 GB once read", 4400 * MB, grande},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ReservaDelta(c.bytes), c.esperado) << c.nome;
        EXPECT_EQ(MemoriaDeltasEmUso(), 0) << c.nome;
    }
}

TEST(MemoriaDelta, DeltasReadAtOnceShareABound) {
    // Three deltas of 25 MB on the wire took 3 GB at once: the third waits for room.
    std::optional<TReservaMemoriaDelta> a(std::in_place, Medida(1000 * MB), 0);
    std::optional<TReservaMemoriaDelta> b(std::in_place, Medida(1000 * MB), 0);
    EXPECT_EQ(MemoriaDeltasEmUso(), 2000 * MB + 2 * kMemoriaErrosEResposta);
    // No room left for a third: refused once its wait is over, with the message of a busy server.
    EXPECT_EQ(ReservaDelta(1000 * MB, 50), QString::fromUtf16(kServidorOcupadoDeltas));
    EXPECT_EQ(ReservaDelta(40 * MB, 0), u"(reservou 40 MB)"_s);
    // A delta that waits gets its room as soon as another gives its own back.
    auto espera = std::async(std::launch::async, [] { return ReservaDelta(1000 * MB, 20000); });
    EXPECT_EQ(espera.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    a.reset();
    EXPECT_EQ(espera.get(), u"(reservou 1000 MB)"_s);
    b.reset();
    EXPECT_EQ(MemoriaDeltasEmUso(), 0);
}

} // namespace
