#pragma once
// The memory the requests being read and applied at once take together, one bound for the whole
// process: the frames the host reads (while their requests are served) and the deltas the server
// reads and applies, with what an apply builds (its errors and its reply). The host program and
// the server library it loads each carry their own copy of this unit; both count in the host's
// (which it exports by name), so the bound is one.
#include <QtGlobal>

// What all of them may take together.
inline constexpr qint64 kMemoriaPedidosSimultaneos = 2ll << 30;

// The room of one request among those being served at once, held until it is given back.
class TReservaMemoriaPedido {
public:
    TReservaMemoriaPedido() = default;
    ~TReservaMemoriaPedido() { Devolve(); }
    TReservaMemoriaPedido(const TReservaMemoriaPedido&) = delete;
    TReservaMemoriaPedido& operator=(const TReservaMemoriaPedido&) = delete;
    // Takes `bytes` more, waiting at most esperaMs for others to leave room; false (nothing taken)
    // when they would pass the bound alone or no room came in time.
    bool Reserva(qint64 bytes, int esperaMs);
    // Gives back what it holds.
    void Devolve();
    qint64 Bytes() const { return bytes_; }

private:
    qint64 bytes_ = 0;
};

// What the requests being served hold now, as reserved.
qint64 MemoriaPedidosEmUso();
