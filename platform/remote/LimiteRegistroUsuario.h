#pragma once
// The host's log lines of one user (or, before the login, of one address) within a minute: up to
// a bound they are written; beyond it they are counted, and the count is written as one line when
// the user's next line comes in a later minute, or when the host or the user's connection ends.
// A user who makes the server fail row after row (a forged delta sent again and again) cannot
// fill the disk with the log.
#include <QMutex>
#include <QString>
#include <QStringList>
#include <chrono>
#include <unordered_map>

class TLimiteRegistroUsuario {
public:
    using Clock = std::chrono::steady_clock;
    explicit TLimiteRegistroUsuario(int linhasPorMinuto) : limite_(linhasPorMinuto) {}

    // The lines to write now for `linha` of `quem`: the count of what was left out of the user's
    // last minute (when this line opens a new one), and the line itself while within the bound.
    QStringList Filtra(const QString& quem, const QString& linha, Clock::time_point agora = Clock::now());
    // The count of what was left out of `quem`'s current minute, if anything (the count starts
    // again from zero; the minute and its bound go on).
    QStringList Pendentes(const QString& quem);
    // Every such count (the host stops).
    QStringList TodosPendentes();

private:
    struct TMinuto {
        Clock::time_point Inicio;
        int Escritas = 0;
        qint64 Omitidas = 0;
    };
    QString Resumo(const QString& quem, qint64 omitidas) const;
    const int limite_;
    QMutex mutex_;
    std::unordered_map<QString, TMinuto> porQuem_;
};
