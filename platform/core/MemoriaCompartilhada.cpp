/*
 * Reserves memory for requests in flight against one bound shared by the whole process. A
 * reservation adds its bytes to a counter under a mutex, waiting on a condition variable while the
 * counter is too full, and gives them back on Devolve or destruction, which wakes the waiters. The
 * counter is reached by a symbol lookup at run time, so that separately loaded copies of this code
 * count together.
 */
#include "platform/core/MemoriaCompartilhada.h"
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>

namespace {

struct TMemoriaDoProcesso {
    std::mutex m;
    std::condition_variable livre;
    qint64 bytes = 0;
};

} // namespace

// The process's count, found by name: the host program's when it exports it, else this copy's.
extern "C" __attribute__((visibility("default"))) void* LumetraMemoriaPedidosDoProcesso() {
    static TMemoriaDoProcesso m;
    return &m;
}

namespace {

TMemoriaDoProcesso& MemoriaDoProcesso() {
    static TMemoriaDoProcesso* const p = [] {
        using TFuncao = void* (*)();
        if (auto f = reinterpret_cast<TFuncao>(dlsym(RTLD_DEFAULT, "LumetraMemoriaPedidosDoProcesso")))
            return static_cast<TMemoriaDoProcesso*>(f());
        return static_cast<TMemoriaDoProcesso*>(LumetraMemoriaPedidosDoProcesso());
    }();
    return *p;
}

} // namespace

bool TReservaMemoriaPedido::Reserva(qint64 bytes, int esperaMs) {
    if (bytes <= 0) return true;
    // No wait could make room for this one: holding 1.5 GiB and asking for 1 GiB more passes 2 GiB
    // alone.
    if (bytes_ + bytes > kMemoriaPedidosSimultaneos) return false;
    TMemoriaDoProcesso& u = MemoriaDoProcesso();
    std::unique_lock trava(u.m);
    if (!u.livre.wait_for(trava, std::chrono::milliseconds(std::max(0, esperaMs)),
                          [&] { return u.bytes + bytes <= kMemoriaPedidosSimultaneos; }))
        return false;
    u.bytes += bytes;
    bytes_ += bytes;
    return true;
}

void TReservaMemoriaPedido::Devolve() {
    if (bytes_ == 0) return;
    TMemoriaDoProcesso& u = MemoriaDoProcesso();
    {
        const std::lock_guard trava(u.m);
        u.bytes -= bytes_;
    }
    bytes_ = 0;
    // Waiters ask for different amounts, so all are woken and each checks again.
    u.livre.notify_all();
}

qint64 MemoriaPedidosEmUso() {
    TMemoriaDoProcesso& u = MemoriaDoProcesso();
    const std::lock_guard trava(u.m);
    return u.bytes;
}
