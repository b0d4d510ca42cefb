// The occurrence rules of a received cheque over small hand-written histories: each refusal with
// its message word for word, the accepted lives of a cheque step by step, and the deletion rule.
#include "banking/RegrasOcorrenciaCheque.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An occurrence on day `dia` of March 2026 with key `pk`.
struct Oc {
    // The key matters as much as the day, because it orders occurrences of the same day. The
    // account stays 0 unless a case gives one, as the ContaDeposito test does.
    int dia, pk, status, conta = 0;
};

// The history goes to the constructor as it is, without passing through ValidaOcorrencia, so a
// test can start from a sequence that the rules would refuse step by step. No occurrence starts
// out marked as being changed.
TRegrasOcorrenciaCheque Regras(std::initializer_list<Oc> l) {
    std::vector<TOcorrenciaCheque> v;
    for (const Oc& o : l)
        v.push_back({EncodeDate(2026, 3, o.dia), o.pk, o.status, o.conta, false});
    return TRegrasOcorrenciaCheque(v);
}

TDateTime Dia(int d) {
    return EncodeDate(2026, 3, d);
}

TEST(NomeStatusCheque, TextosFixos) {
    const std::pair<int, const char16_t*> casos[] = {
        {0, u""},
        {1, u"Entrada"},
        {2, u"Recebimento em Caixa"},
        {3, u"Sangria Caixa"},
        {4, u"Desconto Antecipado"},
        {5, u"Devol.Desc.Antecipado"},
        {6, u"Pagamento de Terceiro"},
        {7, u"Devolucao de Terceiro"},
        {8, u"Depositado"},
        {9, u"Primeira Devolução"},
        {10, u"Reapresentação"},
        {11, u"Segunda Devolução"},
        {12, u"Contato"},
        {13, u"Em Cobrança"},
        {14, u"Devolucao Cobranca"},
        {15, u"Protestado"},
        {16, u"Compensado"},
        {17, u"Vendido"},
        {18, u"Receb.Alternativo"},
        {19, u"Perda"},
        {20, u""},
        {-1, u""},
    };
    for (const auto& [s, t] : casos) {
        // Starting from a non-empty text shows that 0, 20 and -1, outside the range 1 to 19, clear
        // the output instead of leaving it untouched.
        QString texto = u"x"_s;
        NomeStatusCheque(s, texto);
        EXPECT_EQ(texto, QString::fromUtf16(t)) << s;
    }
}

// The status, key and day describe the new occurrence to be judged against the history; it is not
// part of that history.
struct Caso {
    const char* nome;
    std::initializer_list<Oc> historia;
    int status, pk, dia;
    const char16_t* mensagem; // empty: accepted
};

// One refusal comes back even when several rules are broken, so these cases also fix the order of
// the rules. A 13 after a 6 lacks its prerequisites and gets the list of 5, 7 and 11, while a 4
// after a 6 reaches the narrower message that asks for the return from the third party.
TEST(ValidaOcorrencia, Refusas) {
    // Day first, then key, places the new occurrence. With a 2 of key 5 on day 2, a new 3 on that
    // day with key 3 falls before it and is refused because of the later 2; among the accepted
    // cases the same 3 with key 9 falls after it and passes.
    const Caso casos[] = {
        // sequence: the till must be bled before a deposit
        {"8 depois de 2", {{1, 1, 1}, {2, 2, 2}}, 8, 3, 3, u"Falta ocorrência: \"Sangria Caixa\""},
        {"9 sem 8", {{1, 1, 1}}, 9, 2, 2, u"Falta alguma das ocorrencias:\r8 - Depositado"},
        {"segundo 8", {{1, 1, 1}, {2, 2, 8}}, 8, 3, 3, u"Existem ocorrências de:\r8 - Depositado"},
        {"segunda entrada", {{1, 1, 1}}, 1, 2, 2, u"Existem ocorrências de:\r1 - Entrada"},
        {"3 entre 2 e um 3 posterior",
         {{1, 1, 1}, {2, 2, 2}, {5, 3, 3}},
         3,
         4,
         3,
         u"Já Definido: \"Sangria Caixa\""},
        // a deposit typed before the re-presentation that follows a discount: both would credit
        // the cheque with no return between them
        {"8 antes de uma reapresentacao sem devolucao",
         {{1, 1, 1}, {2, 2, 4}, {3, 3, 5}, {6, 4, 10}},
         8,
         5,
         4,
         u"Existem ocorrências posteriores de:\r10 - Reapresentação"},
        {"17 depois de 16",
         {{1, 1, 1}, {2, 2, 8}, {3, 3, 16}},
         17,
         4,
         4,
         u"Existem ocorrências de:\r16 - Compensado"},
        {"19 com 16 e 18 (regra 2 lista os achados)",
         {{1, 1, 1}, {2, 2, 8}, {3, 3, 16}, {4, 4, 18}},
         19,
         5,
         5,
         u"Existem ocorrências de:\r16 - Compensado\r18 - Receb.Alternativo"},
        // rule 3: a later stage lies before
        {"2 depois de um deposito",
         {{1, 1, 1}, {2, 2, 8}},
         2,
         3,
         3,
         u"Existem ocorrências anteriores de:\r8 - Depositado"},
        {"6 depois de 7 e 16",
         {{1, 1, 1}, {2, 2, 6}, {3, 3, 7}, {4, 4, 10}, {5, 5, 16}},
         6,
         6,
         6,
         u"Existem ocorrências anteriores de:\r7 - Devolucao de Terceiro\r16 - Compensado"},
        // rule 4: an earlier stage lies after
        {"contato antes da entrada",
         {{5, 1, 1}},
         12,
         2,
         3,
         u"Existem ocorrências posteriores de:\r1 - Entrada"},
        {"8 antes de 2 e 3",
         {{1, 1, 1}, {5, 2, 2}, {6, 3, 3}},
         8,
         4,
         3,
         u"Existem ocorrências posteriores de:\r2 - Recebimento em Caixa\r3 - Sangria Caixa"},
        // rule 5 lists the whole prerequisite set
        {"10 sem devolucao",
         {{1, 1, 1}},
         10,
         2,
         2,
         u"Falta alguma das ocorrencias:\r5 - Devol.Desc.Antecipado\r7 - Devolucao de Terceiro\r9 - Primeira "
         u"Devolução"},
        {"16 sem deposito",
         {{1, 1, 1}},
         16,
         2,
         2,
         u"Falta alguma das ocorrencias:\r8 - Depositado\r10 - Reapresentação"},
        {"14 sem cobranca", {{1, 1, 1}}, 14, 2, 2, u"Falta alguma das ocorrencias:\r13 - Em Cobrança"},
        // rule 6
        {"2 repetido", {{1, 1, 1}, {2, 2, 2}}, 2, 3, 3, u"Ocorrência já registrada"},
        {"6 repetido com contato no meio",
         {{1, 1, 1}, {2, 2, 6}, {3, 3, 12}},
         6,
         4,
         4,
         u"Ocorrência já registrada"},
        {"apos 4 so 5", {{1, 1, 1}, {2, 2, 4}}, 8, 3, 3, u"Falta ocorrência: \"Dev.Desc.Antecipado\""},
        {"apos 6 so 7",
         {{1, 1, 1}, {2, 2, 6}},
         13,
         3,
         3,
         u"Falta alguma das ocorrencias:\r5 - Devol.Desc.Antecipado\r7 - Devolucao de Terceiro\r11 - Segunda "
         u"Devolução"},
        {"apos 6 (regra 6)",
         {{1, 1, 1}, {2, 2, 6}},
         2,
         3,
         3,
         u"Existem ocorrências anteriores de:\r6 - Pagamento de Terceiro"},
        {"apos 6 um 4", {{1, 1, 1}, {2, 2, 6}}, 4, 3, 3, u"Falta ocorrência: \"Devolução de Terceiro\""},
        {"apos 8 uma venda",
         {{1, 1, 1}, {2, 2, 8}},
         17,
         3,
         3,
         u"Falta ocorrência: \"Primeira Devolução\" ou \"Compensado\""},
        {"apos 10 uma venda",
         {{1, 1, 1}, {2, 2, 8}, {3, 3, 9}, {4, 4, 10}},
         17,
         5,
         5,
         u"Falta ocorrência: \"Segunda Devolução\" ou \"Compensado\""},
        {"apos 13 um protesto",
         {{1, 1, 1}, {2, 2, 4}, {3, 3, 5}, {4, 4, 13}},
         15,
         5,
         5,
         u"Falta ocorrência: \"Devolução Cobrança\" ou \"Recebimento Alternativo\""},
        {"apos 15 uma compensacao sem deposito",
         {{1, 1, 1}, {2, 2, 4}, {3, 3, 5}, {4, 4, 15}},
         17,
         5,
         5,
         u"Falta ocorrência: \"Recebimento Alternativo\" ou \"Perda\""},
        // a 9 between an 8 and a later 16: the 16 defines what follows the deposit
        {"9 entre 8 e 16",
         {{1, 1, 1}, {2, 2, 8}, {9, 3, 16}},
         9,
         4,
         5,
         u"Já Definido: \"Primeira Devolução\" ou \"Compensado\""},
        // same day: the key decides the order; a new (higher) key is the later occurrence
        {"mesmo dia, chave maior e depois de 3",
         {{1, 1, 1}, {2, 2, 2}, {2, 3, 3}},
         3,
         4,
         2,
         u"Ocorrência já registrada"},
        {"mesmo dia, chave menor que a do 2",
         {{1, 1, 1}, {2, 5, 2}},
         3,
         3,
         2,
         u"Existem ocorrências posteriores de:\r2 - Recebimento em Caixa"},
        // after a final status only contacts
        {"apos 16 um 13",
         {{1, 1, 1}, {2, 2, 8}, {3, 3, 16}},
         13,
         4,
         4,
         u"Existem ocorrências anteriores de:\r16 - Compensado"},
    };
    for (const Caso& c : casos) {
        const TRegrasOcorrenciaCheque r = Regras(c.historia);
        // The whole text is compared, including the carriage return before each listed status. The
        // lists use the spelling of NomeStatusCheque, while the messages for a missing next step
        // have wording of their own, such as "Dev.Desc.Antecipado" against
        // "Devol.Desc.Antecipado", so the two sources cannot be swapped.
        EXPECT_EQ(r.ValidaOcorrencia(c.status, c.pk, Dia(c.dia)), QString::fromUtf16(c.mensagem)) << c.nome;
    }
}

TEST(ValidaOcorrencia, Aceitas) {
    // Contacts (12) are passed over when the preceding step is looked for: after 1, 2, 12 a new 3
    // still counts as following the 2. A later 8 on day 9 does not stop a 3 on day 5 either,
    // though a later 3 does, as the refused cases show.
    const Caso casos[] = {
        {"16 depois de 8", {{1, 1, 1}, {2, 2, 8}}, 16, 3, 3, u""},
        {"contato em qualquer ponto depois da entrada", {{1, 1, 1}, {2, 2, 8}, {3, 3, 16}}, 12, 4, 2, u""},
        {"contato no mesmo dia da entrada, chave maior", {{1, 1, 1}}, 12, 2, 1, u""},
        {"contato entre 2 e 3 nao bloqueia", {{1, 1, 1}, {2, 2, 2}, {3, 3, 12}}, 3, 4, 4, u""},
        {"3 entre 2 e um 8 posterior", {{1, 1, 1}, {2, 2, 2}, {9, 3, 8}}, 3, 4, 5, u""},
        // same day, higher key: the new occurrence is the later one
        {"mesmo dia, chave maior que a do 2", {{1, 1, 1}, {2, 5, 2}}, 3, 9, 2, u""},
        {"10 depois de 7", {{1, 1, 1}, {2, 2, 6}, {3, 3, 7}}, 10, 4, 4, u""},
        {"8, 9 e 10 em ordem", {{1, 1, 1}, {2, 2, 8}, {3, 3, 9}}, 10, 4, 4, u""},
    };
    for (const Caso& c : casos) {
        const TRegrasOcorrenciaCheque r = Regras(c.historia);
        EXPECT_EQ(r.ValidaOcorrencia(c.status, c.pk, Dia(c.dia)), QString()) << c.nome;
    }
}

// The occurrence being changed is left out of every search.
TEST(ValidaOcorrencia, IgnoraAlterando) {
    TRegrasOcorrenciaCheque r = Regras({{1, 1, 1}, {2, 2, 8}});
    // Sharing key 2 is not enough to be taken as the same occurrence: until it is marked, the
    // stored deposit counts as an existing 8 and the candidate is refused.
    EXPECT_FALSE(r.ValidaOcorrencia(8, 2, Dia(3)).isEmpty());
    r.MarcaAlterando(2);
    EXPECT_EQ(r.ValidaOcorrencia(8, 2, Dia(3)), QString());
    // the entry moved to a later day than the deposit's is refused only when it is not the one changed
    r.MarcaAlterando(1);
    // The mark moves from 2 to 1 and does not add up. The deposit therefore counts again, and
    // moving the entry to day 5, after the deposit of day 2, is refused below; on day 1 the entry
    // still comes first and is accepted.
    EXPECT_EQ(r.ValidaOcorrencia(1, 1, Dia(1)), QString());
    EXPECT_EQ(r.ValidaOcorrencia(1, 1, Dia(5)), u"Existem ocorrências anteriores de:\r8 - Depositado"_s);
}

// The lives of a cheque the rules accept, every step accepted as it is added (one day per step,
// keys growing).
TEST(ValidaOcorrencia, VidasAceitas) {
    // Each number is a status, taken in order. In 1, 8, 9, 10, 16 the 8 allows the 9, the 9 allows
    // the 10 and the 10 allows the 16. The last life puts a contact after each step, even after
    // the final 16, so contacts may repeat without breaking the sequence.
    const std::vector<std::vector<int>> vidas = {
        {1, 8, 16},
        {1, 8, 9, 10, 16},
        {1, 8, 9, 10, 11, 13},
        {1, 8, 9, 10, 11, 15},
        {1, 2, 3, 4},
        {1, 2, 3, 6},
        {1, 2, 3, 8},
        {1, 4, 5, 10},
        {1, 4, 5, 13},
        {1, 4, 5, 15},
        {1, 6, 7, 10},
        {1, 6, 7, 13},
        {1, 6, 7, 15},
        {1, 4, 5, 13, 14, 15},
        {1, 4, 5, 13, 14, 17},
        {1, 6, 7, 10, 11, 13, 14, 18},
        {1, 6, 7, 10, 11, 13, 14, 19},
        {1, 8, 9, 10, 11, 13, 14, 16},
        {1, 4, 5, 13, 18},
        {1, 4, 5, 15, 18},
        {1, 4, 5, 15, 19},
        {1, 12, 8, 12, 9, 12, 10, 12, 16, 12},
    };
    for (const auto& vida : vidas) {
        TRegrasOcorrenciaCheque r;
        // One counter serves as both day and key, so the two orders agree and each step is later
        // than those before it.
        int dia = 1;
        for (int s : vida) {
            // The step is judged before it is added. In the other order it would find itself in
            // the history, and the first entry would be refused as a second one.
            EXPECT_EQ(r.ValidaOcorrencia(s, dia, Dia(dia)), QString()) << "status " << s << " dia " << dia;
            r.Adiciona({Dia(dia), dia, s, 0, false});
            ++dia;
        }
    }
}

// A second final status is refused after each final one; after it only contacts.
TEST(ValidaOcorrencia, UmSoFinal) {
    for (int final_ : {16, 17, 18, 19}) {
        TRegrasOcorrenciaCheque r = Regras({{1, 1, 1}, {2, 2, 8}, {3, 3, final_}});
        for (int outro : {16, 17, 18, 19}) {
            if (outro == final_) continue;
            // Only the opening line is compared, because the status listed after it changes with
            // the final one in the history, for example "16 - Compensado" when that is 16.
            EXPECT_TRUE(r.ValidaOcorrencia(outro, 4, Dia(4)).startsWith(u"Existem ocorrências de:\r"_s))
                << final_ << " " << outro;
        }
        EXPECT_EQ(r.ValidaOcorrencia(12, 4, Dia(4)), QString()) << final_;
    }
}

TEST(PodeExcluirOcorrencia, Regra) {
    // Here the status, key and day name an occurrence already in the history, the one to be
    // deleted, unlike Caso, where they describe a new one.
    struct CasoExclusao {
        const char* nome;
        std::initializer_list<Oc> historia;
        int status, pk, dia;
        const char16_t* mensagem;
    };
    // A later occurrence does not block a deletion by itself; it depends on the pair. An 8 is held
    // by a 9 but not by a 16, and a 3 is not held by the 8 after it. In the case of 6 and 7 both
    // lie on day 2, and key 3 against key 2 makes the 7 the later one. The entry is refused even
    // when it stands alone.
    const CasoExclusao casos[] = {
        {"entrada nunca", {{1, 1, 1}}, 1, 1, 1, u"Ocorrência não pode ser eliminada."},
        {"8 antes de um 9",
         {{1, 1, 1}, {2, 2, 8}, {3, 3, 9}},
         8,
         2,
         2,
         u"Existem ocorrências posteriores de:\r9 - Primeira Devolução"},
        {"8 antes de um 16", {{1, 1, 1}, {2, 2, 8}, {3, 3, 16}}, 8, 2, 2, u""},
        {"2 antes de 3",
         {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
         2,
         2,
         2,
         u"Existem ocorrências posteriores de:\r3 - Sangria Caixa"},
        {"4 antes de 5",
         {{1, 1, 1}, {2, 2, 4}, {3, 3, 5}},
         4,
         2,
         2,
         u"Existem ocorrências posteriores de:\r5 - Devol.Desc.Antecipado"},
        {"6 antes de 7",
         {{1, 1, 1}, {2, 2, 6}, {2, 3, 7}},
         6,
         2,
         2,
         u"Existem ocorrências posteriores de:\r7 - Devolucao de Terceiro"},
        {"10 antes de 11",
         {{1, 1, 1}, {2, 2, 8}, {3, 3, 9}, {4, 4, 10}, {5, 5, 11}},
         10,
         4,
         4,
         u"Existem ocorrências posteriores de:\r11 - Segunda Devolução"},
        {"13 antes de 14",
         {{1, 1, 1}, {2, 2, 4}, {3, 3, 5}, {4, 4, 13}, {5, 5, 14}},
         13,
         4,
         4,
         u"Existem ocorrências posteriores de:\r14 - Devolucao Cobranca"},
        {"9 (ultimo)", {{1, 1, 1}, {2, 2, 8}, {3, 3, 9}}, 9, 3, 3, u""},
        // the deposit and the re-presentation would both credit the cheque with no return between
        {"9 entre o deposito e a reapresentacao",
         {{1, 1, 1}, {2, 2, 8}, {3, 3, 9}, {4, 4, 10}},
         9,
         3,
         3,
         u"Existem ocorrências posteriores de:\r10 - Reapresentação"},
        {"3 com seguidores", {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 8}}, 3, 3, 3, u""},
        {"contato", {{1, 1, 1}, {2, 2, 12}}, 12, 2, 2, u""},
    };
    for (const CasoExclusao& c : casos) {
        const TRegrasOcorrenciaCheque r = Regras(c.historia);
        // The occurrence to delete is still in the history and has not been marked with
        // MarcaAlterando, yet it does not block itself, as the case of the last 9 shows.
        EXPECT_EQ(r.PodeExcluirOcorrencia(c.status, c.pk, Dia(c.dia)), QString::fromUtf16(c.mensagem))
            << c.nome;
    }
}

// Choosing 9 takes the deposit's account, 11 the re-presentation's.
TEST(ContaDeposito, DaOcorrenciaSeguida) {
    const TRegrasOcorrenciaCheque r = Regras({{1, 1, 1}, {2, 2, 8, 11}, {3, 3, 9, 11}, {4, 4, 10, 12}});
    // The argument is the status to look for, not the one being chosen: a new 9 asks for 8 and a
    // new 11 asks for 10. The accounts differ, 11 and 12, so taking the wrong occurrence would
    // show.
    EXPECT_EQ(r.ContaDeposito(8), 11);
    EXPECT_EQ(r.ContaDeposito(10), 12);
    // The history has no 16, so the answer is 0, the same value that an occurrence without an
    // account carries.
    EXPECT_EQ(r.ContaDeposito(16), 0);
}

} // namespace
