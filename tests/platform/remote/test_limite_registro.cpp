// The host's log lines of one user within a minute: up to the bound written, beyond it counted and
// written as one line (when the user's next minute starts, when his connection ends, when the host
// stops); other users keep their own bound.
#include "platform/remote/LimiteRegistroUsuario.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Clock = TLimiteRegistroUsuario::Clock;

QStringList Envia(TLimiteRegistroUsuario& l, const QString& quem, int n, Clock::time_point quando) {
    QStringList escritas;
    for (int i = 1; i <= n; ++i)
        escritas += l.Filtra(quem, u"%1 linha %2"_s.arg(quem).arg(i), quando);
    return escritas;
}

TEST(LimiteRegistroUsuario, LinesBeyondTheBoundOfAMinuteAreCountedInOneLine) {
    TLimiteRegistroUsuario l(3);
    const Clock::time_point t0{};
    // a forged delta refused 10 times in a few seconds: 3 lines, the other 7 counted
    EXPECT_EQ(Envia(l, u"MARIA"_s, 10, t0 + std::chrono::seconds(5)),
              (QStringList{u"MARIA linha 1"_s, u"MARIA linha 2"_s, u"MARIA linha 3"_s}));
    // another user is not held back by her
    EXPECT_EQ(Envia(l, u"JOSE"_s, 1, t0 + std::chrono::seconds(6)), QStringList{u"JOSE linha 1"_s});
    // still within her minute: counted
    EXPECT_TRUE(Envia(l, u"MARIA"_s, 2, t0 + std::chrono::seconds(64)).isEmpty());
    // her next minute: first what was left out of the last, then the line
    EXPECT_EQ(Envia(l, u"MARIA"_s, 1, t0 + std::chrono::seconds(65)),
              (QStringList{u"MARIA: 9 linha(s) do registro omitida(s) (mais de 3 por minuto)"_s,
                           u"MARIA linha 1"_s}));
    EXPECT_TRUE(l.Pendentes(u"MARIA"_s).isEmpty());
}

TEST(LimiteRegistroUsuario, WhatWasLeftOutIsWrittenWhenTheConnectionOrTheHostEnds) {
    TLimiteRegistroUsuario l(2);
    const Clock::time_point t0{};
    Envia(l, u"MARIA"_s, 5, t0);
    Envia(l, u"10.0.0.9"_s, 4, t0);
    EXPECT_EQ(l.Pendentes(u"MARIA"_s),
              QStringList{u"MARIA: 3 linha(s) do registro omitida(s) (mais de 2 por minuto)"_s});
    // told once; the minute and its bound go on
    EXPECT_TRUE(l.Pendentes(u"MARIA"_s).isEmpty());
    EXPECT_TRUE(Envia(l, u"MARIA"_s, 1, t0 + std::chrono::seconds(1)).isEmpty());
    QStringList todas = l.TodosPendentes();
    todas.sort();
    EXPECT_EQ(todas, (QStringList{u"10.0.0.9: 2 linha(s) do registro omitida(s) (mais de 2 por minuto)"_s,
                                  u"MARIA: 1 linha(s) do registro omitida(s) (mais de 2 por minuto)"_s}));
    EXPECT_TRUE(l.TodosPendentes().isEmpty());
}

} // namespace
