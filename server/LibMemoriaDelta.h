#pragma once
// The server's memory for the clients' deltas it reads: a read delta takes several times its size
// on the wire (a cell per field of every row, whatever a null costs on the wire), so each delta is
// measured before it is read, one that would take too much is refused, and all the deltas being
// read and applied at once share a bound: one that would pass it waits for the others, and is
// refused with a message when they take too long.
#include <QtGlobal>

struct TMedidaDelta;

// What any delta may take in the server's memory once read, whatever its size on the wire: the
// largest real ones (a bank return of 100,000 events) stay well within it.
inline constexpr qint64 kMemoriaDeltaLivre = 256ll << 20;
// Beyond it, a delta may take at most this many times its size on the wire.
inline constexpr qint64 kMultiploMemoriaDelta = 4;
// What all the deltas being read and applied at once may take together.
inline constexpr qint64 kMemoriaDeltasSimultaneos = 1ll << 30;
// How long a delta waits for the others to leave it room.
inline constexpr int kEsperaMemoriaDeltaMs = 30000;

inline constexpr char16_t kServidorOcupadoDeltas[] =
    u"O servidor está gravando outros pacotes de alterações grandes e não tem memória para este agora. "
    u"Tente gravar novamente em alguns instantes.";

// The room of one delta among those being read at once, held while it is read and applied.
class TReservaMemoriaDelta {
public:
    // Refuses (Exception with the user's message) a delta that would take more than it may, and one
    // that finds no room after waiting kEsperaMemoriaDeltaMs (esperaMs in tests).
    TReservaMemoriaDelta(const TMedidaDelta& medida, qint64 tamanhoNoFio,
                         int esperaMs = kEsperaMemoriaDeltaMs);
    // Gives the room back; after a large delta the freed memory goes back to the system.
    ~TReservaMemoriaDelta();
    TReservaMemoriaDelta(const TReservaMemoriaDelta&) = delete;
    TReservaMemoriaDelta& operator=(const TReservaMemoriaDelta&) = delete;
    qint64 Bytes() const { return bytes_; }

private:
    qint64 bytes_ = 0;
};

// The memory the deltas being read and applied now hold, as reserved.
qint64 MemoriaDeltasEmUso();
