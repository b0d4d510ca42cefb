// A row of a client's delta as the server reads it: a value the row does not carry (an insert's
// original values, a column past the row's) is refused with the user's message, never read past
// the row's end.
#include "platform/core/Exceptions.h"
#include "server/ProviderPacket.h"
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TValorDelta Inteiro(qint64 v) {
    TValorDelta x;
    x.Nulo = false;
    x.Tipo = TipoCampo::Integer;
    x.Inteiro = v;
    return x;
}

// An insert of two columns that set only the first, as the packet reader builds it (new values
// for every column, none of the original ones).
TLinhaDelta InsercaoDeUmCampo() {
    TLinhaDelta l(2, {}, {Inteiro(7), TValorDelta{}}, {true, false});
    l.Indice = 4;
    return l;
}

// A change of the second of two columns, with the values the client read.
TLinhaDelta AlteracaoDoSegundo() {
    return TLinhaDelta(1, {Inteiro(1), Inteiro(2)}, {TValorDelta{}, Inteiro(20)}, {false, true});
}

// The message of what `f` throws; "(leu)" when it reads a value.
QString Leitura(const std::function<TValorDelta()>& f) {
    try {
        const TValorDelta v = f();
        return v.Nulo ? u"(nulo)"_s : QString::number(v.Inteiro);
    } catch (const Exception& e) {
        return e.Message();
    }
}

TEST(ProviderPacket, AValueTheRowDoesNotCarryIsRefusedWithAMessage) {
    const TLinhaDelta ins = InsercaoDeUmCampo();
    const TLinhaDelta alt = AlteracaoDoSegundo();
    const QString semValor1 =
        u"Pacote de alterações inválido: a linha 5 não traz o valor do campo 1; nada foi gravado."_s;
    const QString semValor2 =
        u"Pacote de alterações inválido: a linha 5 não traz o valor do campo 2; nada foi gravado."_s;
    const QString semValor3 =
        u"Pacote de alterações inválido: a linha 1 não traz o valor do campo 3; nada foi gravado."_s;
    struct Caso {
        const char* nome;
        std::function<TValorDelta()> le;
        QString esperado;
    } const casos[] = {
        {"insert: the value it sets", [&]() -> TValorDelta { return ins.Atual(0); }, u"7"_s},
        {"insert: a column it never set, as read", [&]() -> TValorDelta { return ins.Atual(1); },
         semValor2},
        {"insert: its original value", [&]() -> TValorDelta { return ins.Antigo(0); }, semValor1},
        {"insert: its new value of a column it did not set",
         [&]() -> TValorDelta { return ins.Novo(1); }, u"(nulo)"_s},
        {"insert: a column past the row", [&]() -> TValorDelta { return ins.Novo(2); },
         u"Pacote de alterações inválido: a linha 5 não traz o valor do campo 3; nada foi gravado."_s},
        {"insert: a negative column", [&]() -> TValorDelta { return ins.Atual(-1); },
         u"Pacote de alterações inválido: a linha 5 não traz o valor do campo 0; nada foi gravado."_s},
        {"change: the column it kept", [&]() -> TValorDelta { return alt.Atual(0); }, u"1"_s},
        {"change: the column it changed", [&]() -> TValorDelta { return alt.Atual(1); }, u"20"_s},
        {"change: the value it read", [&]() -> TValorDelta { return alt.Antigo(1); }, u"2"_s},
        {"change: a column past the row", [&]() -> TValorDelta { return alt.Atual(2); }, semValor3},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Leitura(c.le), c.esperado) << c.nome;
}

} // namespace
