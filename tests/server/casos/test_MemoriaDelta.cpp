// The room the server gives the deltas it reads: one that would take more than its allowance is
// refused with the user's message before it is read; those read at once share a bound, a delta
// that would pass it waits for the others and is refused with a message when they take too long.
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
    m.BytesTexto = bytes - linhas * qint64(sizeof(TLinhaDelta) + 32);
    m.Linhas = linhas;
    return m;
}

QString ReservaDelta(qint64 bytes, qint64 noFio, int esperaMs = 0) {
    try {
        const TReservaMemoriaDelta r(Medida(bytes), noFio, esperaMs);
        return u"(reservou %1 MB)"_s.arg(r.Bytes() / MB);
    } catch (const Exception& e) {
        return e.Message();
    }
}

TEST(MemoriaDelta, ADeltaTakesAtMostItsAllowance) {
    const QString grande = QString::fromUtf16(kDeltaGrandeDemais).arg(10);
    struct Caso {
        const char* nome;
        qint64 bytes, noFio;
        QString esperado;
    } const casos[] = {
        {"a small delta, many times its size", 200 * MB, 1 * MB, u"(reservou 200 MB)"_s},
        {"any delta, up to the free allowance", 256 * MB, 1 * MB, u"(reservou 256 MB)"_s},
        {"past the free allowance and past four times its size", 257 * MB, 64 * MB, grande},
        {"past the free allowance within four times its size", 400 * MB, 100 * MB, u"(reservou 400 MB)"_s},
        {"a hundred megabytes of nulls, 4.3 GB once read", 4400 * MB, 100 * MB, grande},
        {"four times the largest frame is more than all deltas together may take", 1100 * MB, 300 * MB,
         grande},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ReservaDelta(c.bytes, c.noFio), c.esperado) << c.nome;
        EXPECT_EQ(MemoriaDeltasEmUso(), 0) << c.nome;
    }
}

TEST(MemoriaDelta, DeltasReadAtOnceShareABound) {
    std::optional<TReservaMemoriaDelta> a(std::in_place, Medida(400 * MB), 100 * MB, 0);
    std::optional<TReservaMemoriaDelta> b(std::in_place, Medida(400 * MB), 100 * MB, 0);
    EXPECT_EQ(MemoriaDeltasEmUso(), 800 * MB);
    // No room left for a third: refused once its wait is over, with the message of a busy server.
    EXPECT_EQ(ReservaDelta(300 * MB, 100 * MB, 50), QString::fromUtf16(kServidorOcupadoDeltas));
    EXPECT_EQ(ReservaDelta(200 * MB, 100 * MB, 0), u"(reservou 200 MB)"_s);
    // A delta that waits gets its room as soon as another gives its own back.
    auto espera = std::async(std::launch::async, [] { return ReservaDelta(300 * MB, 100 * MB, 20000); });
    EXPECT_EQ(espera.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    a.reset();
    EXPECT_EQ(espera.get(), u"(reservou 300 MB)"_s);
    b.reset();
    EXPECT_EQ(MemoriaDeltasEmUso(), 0);
}

} // namespace
