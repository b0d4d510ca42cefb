/*
 * Caps the log lines of each name per minute and counts the excess, in one entry per name guarded
 * by mutex_. Filtra returns what to write now; the other two public methods hand over counts still
 * waiting. Reporting a count zeroes it, so nothing is reported twice.
 */
#include "platform/remote/LimiteRegistroUsuario.h"

using namespace Qt::StringLiterals;

namespace {
constexpr auto kMinuto = std::chrono::minutes(1);
// Users whose minute is over and who have nothing left out are forgotten once this many are kept.
constexpr size_t kUsuariosGuardados = 4096;
} // namespace

QString TLimiteRegistroUsuario::Resumo(const QString& quem, qint64 omitidas) const {
    return u"%1: %2 linha(s) do registro omitida(s) (mais de %3 por minuto)"_s.arg(quem).arg(omitidas).arg(
        limite_);
}

QStringList TLimiteRegistroUsuario::Filtra(const QString& quem, const QString& linha,
                                           Clock::time_point agora) {
    QMutexLocker trava(&mutex_);
    // Entries with a pending count survive the sweep, as erasing them would lose it.
    if (porQuem_.size() >= kUsuariosGuardados)
        for (auto it = porQuem_.begin(); it != porQuem_.end();)
            it = it->second.Omitidas == 0 && agora - it->second.Inicio >= kMinuto ? porQuem_.erase(it)
                                                                                  : std::next(it);
    QStringList saida;
    auto [it, novo] = porQuem_.try_emplace(quem, TMinuto{agora, 0, 0});
    TMinuto& m = it->second;
    if (!novo && agora - m.Inicio >= kMinuto) {
        if (m.Omitidas > 0) saida.append(Resumo(quem, m.Omitidas));
        m = TMinuto{agora, 0, 0};
    }
    if (m.Escritas < limite_) {
        ++m.Escritas;
        saida.append(linha);
    } else {
        ++m.Omitidas;
    }
    return saida;
}

QStringList TLimiteRegistroUsuario::Pendentes(const QString& quem) {
    QMutexLocker trava(&mutex_);
    auto it = porQuem_.find(quem);
    if (it == porQuem_.end() || it->second.Omitidas == 0) return {};
    const qint64 n = it->second.Omitidas;
    // Escritas stays, so a name at its bound remains held back until its minute ends.
    it->second.Omitidas = 0;
    return {Resumo(quem, n)};
}

QStringList TLimiteRegistroUsuario::TodosPendentes() {
    QMutexLocker trava(&mutex_);
    QStringList saida;
    for (auto& [quem, m] : porQuem_)
        if (m.Omitidas > 0) {
            saida.append(Resumo(quem, m.Omitidas));
            m.Omitidas = 0;
        }
    return saida;
}
