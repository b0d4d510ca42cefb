#pragma once
// The server's memory for the clients' deltas it reads: each delta is measured before it is read
// (its bytes and a record per row, and room for the errors and the reply its apply builds), and
// all the deltas being read and applied at once, with the frames the host is reading, share a
// bound: one that alone would pass it is refused, one that would pass it with the others waits for
// them, and is refused with a message when they take too long.
#include "platform/core/MemoriaCompartilhada.h"
#include <QtGlobal>

struct TMedidaDelta;

// What all the deltas being read and applied at once may take together (with the frames being
// read); a delta that alone would take more is refused before it is read. (A read delta takes a
// few times its size on the wire and one frame holds at most 32 MB: many clients saving large
// deltas at once are what it bounds.)
inline constexpr qint64 kMemoriaDeltasSimultaneos = kMemoriaPedidosSimultaneos;
// How long a delta waits for the others to leave it room.
inline constexpr int kEsperaMemoriaDeltaMs = 30000;

// An apply keeps at most this many errors (a failed row takes the whole apply back: the rows after
// them would be written only to be undone), each message at most kTamanhoMensagemErro characters.
inline constexpr qsizetype kMaxErrosAplicacao = 100;
inline constexpr qsizetype kTamanhoMensagemErro = 1000;
// What those errors take, in the list and again in the reply that carries them.
inline constexpr qint64 kMemoriaErrosEResposta = kMaxErrosAplicacao * 6 * 1024;

inline constexpr char16_t kServidorOcupadoDeltas[] =
    u"O servidor está gravando outros pacotes de alterações grandes e não tem memória para este agora. "
    u"Tente gravar novamente em alguns instantes.";

// The room of one delta among those being read at once, held while it is read and applied.
class TReservaMemoriaDelta {
public:
    // Refuses (Exception with the user's message) a delta that would take more than all deltas may,
    // and one that finds no room after waiting kEsperaMemoriaDeltaMs (esperaMs in tests).
    explicit TReservaMemoriaDelta(const TMedidaDelta& medida, int esperaMs = kEsperaMemoriaDeltaMs);
    // Gives the room back; after a large delta the freed memory goes back to the system.
    ~TReservaMemoriaDelta();
    TReservaMemoriaDelta(const TReservaMemoriaDelta&) = delete;
    TReservaMemoriaDelta& operator=(const TReservaMemoriaDelta&) = delete;
    qint64 Bytes() const { return reserva_.Bytes(); }

private:
    TReservaMemoriaPedido reserva_;
};

// The memory the requests being read and applied now hold, as reserved.
qint64 MemoriaDeltasEmUso();
