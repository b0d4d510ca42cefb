// Waits of the tests: for the event itself, with ctest's limit on a test as the only clock. A busy
// machine makes a child program or a host slow, never a test false.
#pragma once

#include <QProcess>

#include <chrono>
#include <thread>

namespace espera {

// A child program that was started ends, however long it takes.
inline bool Termina(QProcess& p) {
    return p.state() == QProcess::NotRunning || p.waitForFinished(-1);
}

// A child program starts (or fails to, which QProcess reports at once).
inline bool Inicia(QProcess& p) {
    return p.waitForStarted(-1);
}

// Polls `pronto` until it holds, or until `inutil` says the thing waited for can no longer come
// (the host died, the program ended); answers whether it held.
template <class Pronto, class Inutil>
bool Ate(Pronto pronto, Inutil inutil, std::chrono::milliseconds passo = std::chrono::milliseconds(20)) {
    for (;;) {
        if (pronto()) return true;
        if (inutil()) return pronto();
        std::this_thread::sleep_for(passo);
    }
}

} // namespace espera
