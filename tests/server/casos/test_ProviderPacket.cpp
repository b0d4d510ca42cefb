// A row of a client's delta as the server reads it: a value the row does not carry (an insert's
// original values, a column past the row's) is refused with the user's message, never read past
// the row's end.
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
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

namespace {

TFieldDef Campo(const char* nome, TFieldType tipo, int tamanho = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    d.Scale = tipo == ftCurrency ? 4 : 0;
    d.Precision = tipo == ftCurrency ? 18 : 0;
    return d;
}

QString Texto(const TValorDelta& v) {
    if (v.Nulo) return u"(nulo)"_s;
    if (v.Tipo == TipoCampo::String) return v.Texto;
    if (v.Tipo == TipoCampo::Currency) return u"R$ %1"_s.arg(double(v.Inteiro) / 10000.0, 0, 'f', 2);
    return QString::number(v.Inteiro);
}

} // namespace

// A row of a read delta keeps where its values lie in the delta's bytes; each value the provider
// asks for is the one the client wrote, a value the server gives the row is its own, and a copy of
// the row keeps the values it had.
TEST(ProviderPacket, ARowReadsItsValuesFromTheDeltaBytes) {
    TClientDataSet ds;
    ds.FieldDefs() = {Campo("PK", ftInteger), Campo("NOME", ftString, 40), Campo("VALOR", ftCurrency),
                      Campo("FK_USUARIO", ftInteger)};
    ds.CreateDataSet();
    for (const auto& [pk, nome] : {std::pair{1, u"Um"_s}, std::pair{2, u"Dois"_s}}) {
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(pk);
        ds.FieldByName(u"NOME")->SetAsString(nome);
        ds.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromRaw(pk * 10000));
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
    ds.Edit();
    ds.FieldByName(u"NOME")->SetAsString(u"Conceição"_s);
    ds.Post();
    ds.Next();
    ds.Delete();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(3);
    ds.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromRaw(-12345));
    ds.Post();
    TDeltaLido d = LeDelta(ds.Delta());
    ASSERT_EQ(d.Linhas.size(), 3u);
    ASSERT_EQ(d.Colunas.size(), 4u);
    const TLinhaDelta& alt = d.Linhas[0];
    const TLinhaDelta& exc = d.Linhas[1];
    TLinhaDelta& ins = d.Linhas[2];
    struct Caso {
        const char* nome;
        std::function<TValorDelta()> le;
        QString esperado;
    } const casos[] = {
        {"change: its key as read", [&] { return alt.Antigo(0); }, u"1"_s},
        {"change: the name it gives", [&] { return alt.Atual(1); }, u"Conceição"_s},
        {"change: the name it read", [&] { return alt.Antigo(1); }, u"Um"_s},
        {"change: the value it kept", [&] { return alt.Atual(2); }, u"R$ 1.00"_s},
        {"change: no new value of a column it kept", [&] { return alt.Novo(2); }, u"(nulo)"_s},
        {"delete: its name as read", [&] { return exc.Antigo(1); }, u"Dois"_s},
        {"delete: its value as read", [&] { return exc.Atual(2); }, u"R$ 2.00"_s},
        {"insert: its key", [&] { return ins.Atual(0); }, u"3"_s},
        {"insert: a negative value", [&] { return ins.Novo(2); }, u"R$ -1.23"_s},
        {"insert: a column it never set", [&] { return ins.Novo(1); }, u"(nulo)"_s},
        {"insert: as read", [&] { return ins.Antigo(0); },
         u"Pacote de alterações inválido: a linha 3 não traz o valor do campo 1; nada foi gravado."_s},
        {"insert: a column past the row", [&] { return ins.Novo(4); },
         u"Pacote de alterações inválido: a linha 3 não traz o valor do campo 5; nada foi gravado."_s},
    };
    for (const Caso& c : casos) {
        QString lido;
        try {
            lido = Texto(c.le());
        } catch (const Exception& e) {
            lido = e.Message();
        }
        EXPECT_EQ(lido, c.esperado) << c.nome;
    }
    EXPECT_EQ(alt.Tipo, 1);
    EXPECT_EQ(exc.Tipo, 3);
    EXPECT_EQ(ins.Tipo, 2);
    EXPECT_TRUE(alt.Alterado(1));
    EXPECT_FALSE(alt.Alterado(0));
    EXPECT_FALSE(alt.TemNovo(4));
    EXPECT_TRUE(exc.TemAntigo(3));
    EXPECT_FALSE(ins.TemAntigo(0));

    // the server's own user, whatever the client sent; a copy made before keeps what it had
    const TLinhaDelta antes = ins;
    TValorDelta usuario;
    usuario.Nulo = false;
    usuario.Tipo = TipoCampo::Integer;
    usuario.Inteiro = 60;
    ins.DefineNovo(3, usuario);
    EXPECT_TRUE(ins.Alterado(3));
    EXPECT_EQ(Texto(ins.Atual(3)), u"60"_s);
    EXPECT_EQ(Texto(ins.Atual(0)), u"3"_s);
    EXPECT_EQ(Texto(antes.Atual(3)), u"(nulo)"_s);
    const TLinhaDelta com60 = ins;
    usuario.Inteiro = 61;
    ins.DefineNovo(3, usuario);
    EXPECT_EQ(Texto(ins.Atual(3)), u"61"_s);
    EXPECT_EQ(Texto(com60.Atual(3)), u"60"_s);
}
