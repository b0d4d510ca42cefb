// The sequence rules of the status history, without a window: one row per rule that matters,
// with the message the user reads.
#include "payables/RegrasOcorrencias.h"

#include <QMap>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The descriptions of the status table as delivered.
QString Descricao(int s) {
    // An unlisted status gives an empty string, because QMap::value falls back to a default
    // QString; the map is built on the first call and then kept.
    static const QMap<int, QString> d = {
        {1, u"Em Aberto"_s},     {2, u"Duplicata Descontada"_s}, {3, u"Devol. Dupl. Descontada"_s},
        {4, u"Cobrança"_s},      {5, u"Devolução Cobrança"_s},   {6, u"Protesto"_s},
        {7, u"Renegociado"_s},   {8, u"Cancelado"_s},            {9, u"Perda"_s},
        {10, u"Bx.Parcial"_s},   {11, u"Liquidado"_s}};
    return d.value(s);
}

// Occurrences dated one day apart, keys 1, 2, 3... in that order.
std::vector<TOcorrenciaParcela> Historico(std::initializer_list<int> statuses) {
    std::vector<TOcorrenciaParcela> h;
    int k = 0;
    // Keys and dates rise together, so {1, 4, 5} becomes keys 1, 2 and 3 dated 46001, 46002 and
    // 46003; a history where the two orders differ has to be written out by hand.
    for (int s : statuses) {
        ++k;
        h.push_back({k, 46000.0 + k, s});
    }
    return h;
}

// The list only points at its elements. They last as long as the tables here because those are
// brace-initialised at namespace scope; a list kept from a temporary would dangle.
struct CasoInclusao {
    const char* nome;
    std::initializer_list<int> historico;
    int status;
    // A fraction lands between two rows: 2.5 becomes 46002.5, after the second occurrence and
    // before the third.
    double dia; // day after the first occurrence's eve: 1 = same date as the first
    const char16_t* mensagem;
};

// An empty message means the occurrence is accepted. The whole text is compared, so when a history
// breaks several rules the row also fixes which message wins. The name is only printed on failure.
const CasoInclusao kInclusoes[] = {
    {"return of a discount never made", {1}, 3, 5, u"Falta alguma das ocorrencias:\r2 - Duplicata Descontada"},
    {"return from collection never sent", {1}, 5, 5, u"Falta alguma das ocorrencias:\r4 - Cobrança"},
    {"collection after its return", {1, 4, 5}, 4, 5, u"Existem ocorrências anteriores de:\r5 - Devolução Cobrança"},
    {"collection then its return", {1, 4}, 5, 5, u""},
    {"protest twice", {1, 6}, 6, 5, u"Existem ocorrências de:\r6 - Protesto"},
    {"protest of a discounted bill", {1, 2}, 6, 5,
     u"Falta ocorrência: \"Devolução de Duplicata Descontada\""},
    {"return of a discounted bill", {1, 2}, 3, 5, u""},
    {"collection of a bill in collection", {1, 4}, 6, 5, u"Falta ocorrência: \"Devolução de Cobrança\""},
    {"loss of a cancelled instalment", {1, 8}, 9, 5, u"Existem ocorrências de:\r8 - Cancelado"},
    {"renegotiation of a lost one", {1, 9}, 7, 5, u"Existem ocorrências de:\r9 - Perda"},
    {"cancellation of an open one", {1}, 8, 5, u""},
    {"collection again inside a returned pair", {1, 4, 5, 4, 5}, 4, 3,
     u"Existem ocorrências anteriores de:\r5 - Devolução Cobrança"},
    {"collection right after collection", {1, 4}, 4, 5, u"Ocorrência já registrada"},
    {"return right after a return", {1, 4, 5}, 5, 5, u"Ocorrência já registrada"},
    {"a status equal to the previous one", {1}, 1, 5, u"Existem ocorrências de:\r1 - Em Aberto"},
    {"cancellation before a protest", {1, 6}, 8, 1.5, u"Existem ocorrências posteriores de:\r6 - Protesto"},
    {"collection dated before an open occurrence", {2, 3, 1}, 4, 2.5,
     u"Existem ocorrências posteriores de:\r1 - Em Aberto"},
    {"return already defined after it", {1, 2, 3}, 3, 2.5, u"Existem ocorrências de:\r3 - Devol. Dupl. Descontada"},
    {"second return of collection inside its pair", {1, 4, 5}, 5, 2.5,
     u"Já Definido: \"Devolução de Cobrança\""},
    {"protest after a partial settlement", {1, 10}, 6, 5, u"Existem ocorrências anteriores de:\r10 - Bx.Parcial"},
    {"cancellation after a partial settlement", {1, 10}, 8, 5,
     u"Existem ocorrências anteriores de:\r10 - Bx.Parcial"},
    {"collection after a partial settlement", {1, 10}, 4, 5,
     u"Existem ocorrências anteriores de:\r10 - Bx.Parcial"},
    {"protest dated before the partial settlement", {1, 10}, 6, 1.5, u""},
    {"final after settlement", {1, 11}, 8, 5, u"Existem ocorrências de:\r11 - Liquidado"},
};

// The key passed is 0 in every case and only the date places the new row: day 5 on {1, 4} is
// 46005, after rows dated 46001 and 46002, while day 3 on {1, 4, 5, 4, 5} falls on the date of the
// third row.
TEST(RegrasOcorrencias, NovaOcorrencia) {
    for (const CasoInclusao& c : kInclusoes) {
        const auto h = Historico(c.historico);
        EXPECT_EQ(ValidaNovaOcorrencia(h, c.status, 46000.0 + c.dia, 0, Descricao),
                  QString::fromUtf16(c.mensagem))
            << c.nome;
    }
}

TEST(RegrasOcorrencias, OrdemPorDataEChave) {
    // the same date as the 5 with a smaller key comes before it
    std::vector<TOcorrenciaParcela> h = {{10, 46001, 1}, {20, 46002, 4}, {30, 46003, 5}};
    // Key 25 sorts before key 30 on the same date, so the return of collection counts as a later
    // occurrence and the protest is refused.
    EXPECT_EQ(ValidaNovaOcorrencia(h, 6, 46003, 25, Descricao),
              u"Existem ocorrências posteriores de:\r5 - Devolução Cobrança"_s);
    // Key 35 sorts after key 30: the return of collection now comes first, the collection is
    // closed and the protest is accepted.
    EXPECT_EQ(ValidaNovaOcorrencia(h, 6, 46003, 35, Descricao), u""_s);
}

// No status or date is passed, so the answer depends on the history alone: a settled instalment
// takes nothing more, a partly settled one still does.
TEST(RegrasOcorrencias, InclusaoDepoisDeLiquidada) {
    EXPECT_EQ(ValidaInclusaoOcorrencia(Historico({1, 10, 11}), Descricao),
              u"Existem ocorrências de:\r11 - Liquidado"_s);
    EXPECT_EQ(ValidaInclusaoOcorrencia(Historico({1, 10}), Descricao), u""_s);
}

struct CasoExclusao {
    const char* nome;
    std::initializer_list<int> historico;
    int posicao; // 1-based
    const char16_t* mensagem;
};

// The discount and both settlement rows are refused even as the last of their history, while the
// collection, cancellation and protest rows are refused because of the later occurrence named in
// the message.
const CasoExclusao kExclusoes[] = {
    {"collection followed by its return", {1, 4, 5}, 2, u"Existem ocorrências posteriores de:\r5 - Devolução Cobrança"},
    {"return of collection", {1, 4, 5}, 3, u""},
    {"opening occurrence", {1, 4}, 1, u"Ocorrência não pode ser eliminada."},
    {"discount", {1, 2}, 2, u"Ocorrência não pode ser eliminada."},
    {"partial settlement", {1, 10}, 2, u"Ocorrência não pode ser eliminada."},
    {"settlement", {1, 11}, 2, u"Ocorrência não pode ser eliminada."},
    {"cancellation followed by a loss", {1, 8, 9}, 2, u"Existem ocorrências posteriores de:\r9 - Perda"},
    {"protest followed by renegotiation", {1, 6, 7}, 2, u"Existem ocorrências posteriores de:\r7 - Renegociado"},
    {"lone protest", {1, 6}, 2, u""},
    {"return of a discount", {1, 2, 3}, 3, u""},
};

TEST(RegrasOcorrencias, Exclusao) {
    for (const CasoExclusao& c : kExclusoes) {
        const auto h = Historico(c.historico);
        // Position 2 reads h[1]. Positions run from 1 to the history's length; 0 would wrap to a
        // huge index in size_t.
        EXPECT_EQ(ValidaExclusaoOcorrencia(h, h[size_t(c.posicao - 1)], Descricao), QString::fromUtf16(c.mensagem))
            << c.nome;
    }
}

} // namespace
