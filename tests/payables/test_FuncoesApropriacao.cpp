// Apportionment rows: percentages, values, templates and rescaling.
#include "FeriadosTeste.h"
#include "payables/FuncoesApropriacao.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Pins down how apportionment rows divide a total: a value yields a percentage, a percentage
// yields a value, and whichever row reaches the total or 100 % takes the exact remainder instead
// of a rounded result. Literals pass through Pc and Rs, and Lista turns pairs of them into
// numbered rows that the row functions then read or change in place. The later tests build on that
// arithmetic for edit fields, templates and amount changes, and finish with the check that
// compares three lists against one total. Expected figures are written out by hand, so a change in
// rounding shows up as a differing cent or millionth.
TPercentual Pc(const char* t) {
    return *LePercentual(QString::fromLatin1(t));
}

// Items are numbered from 1 in the order given, and each percentage and value is stored as
// written. Nothing is derived or balanced here, which lets a test build rows that don't add up,
// such as 60 % and 40 % worth 60.00 and 39.99.
TApropriacoes Lista(std::initializer_list<std::pair<const char*, const char*>> linhas) {
    TApropriacoes l;
    int item = 0;
    for (const auto& [p, v] : linhas) {
        TApropriacao a;
        a.FK_Item = ++item;
        a.Percentual = Pc(p);
        a.Valor = Rs(v);
        l.push_back(a);
    }
    return l;
}

// A row's value or percentage against the total and the sums of the other rows.
struct CasoSoma {
    // Money in the percentage test and a percentage in the value test; esperado is in the opposite
    // unit. Both sums leave out the row being calculated.
    const char* entrada;
    const char* total;
    const char* somaValor;
    const char* somaPerc;
    const char* esperado;
};

TEST(FuncoesApropriacao, CalculaPercentualApropriacao) {
    using Caso = CasoSoma;
    // Two limits apply besides the plain quotient. A value that reaches or passes the total gets
    // what is missing to 100 %, so 50.00 of 30.00 gives 100 and not 166,67. A quotient that would
    // pass 100 % is cut: 5.00 of 100.00 is 5 %, but with 99 % already used only 1 % is left.
    const Caso casos[] = {
        {"33.33", "100.00", "0", "0", "33.33"},
        {"10.00", "30.00", "0", "0", "33,333333"},
        {"10.00", "30.00", "10.00", "33,333333", "33,333333"},
        // Reaching the total completes 100 %, not the rounded quotient.
        {"10.00", "30.00", "20.00", "66,666666", "33,333334"},
        {"50.00", "30.00", "0", "0", "100"},
        // Percentages already at 99 % with a value below the total.
        {"5.00", "100.00", "20.00", "99", "1"},
        // A total of 0: the row takes the rest of 100 % instead of dividing by zero.
        {"0", "0", "0", "0", "100"},
        {"0", "0", "0", "100", "0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CalculaPercentualApropriacao(Rs(c.entrada), Rs(c.total), Rs(c.somaValor), Pc(c.somaPerc)),
                  Pc(c.esperado))
            << c.entrada << " of " << c.total;
}

TEST(FuncoesApropriacao, CalculaValorApropriacao) {
    using Caso = CasoSoma;
    // The remainder replaces the product when the percentages complete 100 %: 100.00 − 66.66 gives
    // 33.34, where the product would round to 33.33. It also caps the value: 40 % of 10.00 is
    // 4.00, but 7.00 is already used, so 3.00 is returned.
    const Caso casos[] = {
        {"33,333333", "100.00", "0", "0", "33.33"}, {"33,333334", "100.00", "66.66", "66,666666", "33.34"},
        {"50", "0.01", "0", "0", "0.01"},      // 0.005 away from zero
        {"50", "0.01", "0.01", "50", "0.00"},  // reaches 100 %: the rest
        {"40", "10.00", "7.00", "30", "3.00"}, // 4.00 would pass the total
        {"10", "10.00", "2.00", "20", "1.00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CalculaValorApropriacao(Pc(c.entrada), Rs(c.total), Rs(c.somaValor), Pc(c.somaPerc)),
                  Rs(c.esperado))
            << c.entrada << " of " << c.total;
}

TEST(FuncoesApropriacao, NewRowProposalAndRefusal) {
    // The two thirds leave 100.00 − 66.66 = 33.34 and 100 − 66,666666 = 33,333334, and the
    // proposal must be exactly these remainders for the list to close without a difference.
    auto l = Lista({{"33,333333", "33.33"}, {"33,333333", "33.33"}});
    const auto p = PropoeNovaApropriacao(l, Rs("100.00"));
    EXPECT_EQ(p.Valor, Rs("33.34"));
    EXPECT_EQ(p.Percentual, Pc("33,333334"));
    TApropriacao nova;
    nova.FK_Item = 3;
    nova.Percentual = p.Percentual;
    nova.Valor = p.Valor;
    // With the proposed row added, the list is at 100.00 and 100 %, so the next proposal has
    // nothing left to offer and must throw instead of returning an empty row.
    l.push_back(nova);
    try {
        PropoeNovaApropriacao(l, Rs("100.00"));
        FAIL() << "expected a refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"O Título já está totalmente Apropriado."_s);
    }
}

TEST(FuncoesApropriacao, RedistribuiApropriacao) {
    auto l = Lista({{"33,333333", "33.33"}, {"33,333333", "33.33"}, {"33,333334", "33.34"}});
    // Percentages stay and values are worked out again: 33,333333 % of 10.00 is 3.33 twice, and
    // the last row takes 10.00 − 6.66 = 3.34.
    RedistribuiApropriacao(l, Rs("10.00"));
    EXPECT_EQ(l[0].Valor, Rs("3.33"));
    EXPECT_EQ(l[1].Valor, Rs("3.33"));
    EXPECT_EQ(l[2].Valor, Rs("3.34"));
    EXPECT_EQ(l[2].Percentual, Pc("33,333334"));
    // At one cent the first two rows round to 0.00 and the last carries the whole 0.01. The sum is
    // what matters here, since independent rounding would lose the cent.
    RedistribuiApropriacao(l, Rs("0.01"));
    EXPECT_EQ(SomaValores(l), Rs("0.01"));
}

TEST(FuncoesApropriacao, RecalculaOnExit) {
    // Value typed equal to what remains: the percentage that completes 100 %.
    const auto p = RecalculaPercentualApropriacao(Rs("33.34"), Rs("20.00"), Rs("20.00"), Pc("20"),
                                                  Pc("86,666666"), Rs("86.66"), Rs("100.00"));
    // The sums passed in still include the row's old share, which is taken out first: 86.66 −
    // 20.00 = 66.66 and 86,666666 − 20 = 66,666666. Adding 33.34 reaches 100.00, so the result is
    // 100 − 66,666666. ASSERT stops the test before an empty result is dereferenced.
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, Pc("33,333334"));
    // The typed value equals what the edit held on focus, so no result comes back and the caller
    // has no percentage to replace.
    EXPECT_FALSE(RecalculaPercentualApropriacao(Rs("20.00"), Rs("20.00"), Rs("20.00"), Pc("20"),
                                                Pc("86,666666"), Rs("86.66"), Rs("100.00")));
    // The opposite direction follows the same pattern: without the row's own 20 % and 20.00 the
    // others hold 30 % and 30.00, and 25 % of 100.00 fits in what remains.
    const auto v = RecalculaValorApropriacao(Pc("25"), Pc("20"), Pc("20"), Rs("20.00"), Pc("50"), Rs("50.00"),
                                             Rs("100.00"));
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, Rs("25.00"));
    EXPECT_FALSE(RecalculaValorApropriacao(Pc("20"), Pc("20"), Pc("20"), Rs("20.00"), Pc("50"), Rs("50.00"),
                                           Rs("100.00")));
    // What the edit held when it got the focus decides, not the row's entry values: a new row (entry
    // 0) whose percentage was typed and whose value followed (33,33) is left alone when the focus
    // passes through the value, and the other way round.
    EXPECT_FALSE(RecalculaPercentualApropriacao(Rs("33.33"), Rs("33.33"), Rs("0.00"), Pc("33,333333"),
                                                Pc("33,333333"), Rs("0.00"), Rs("100.00")));
    // Percentages keep six decimals, so a value doesn't survive the round trip: 1000.00 of
    // 3000000.00 is stored as 0,033333 %, which multiplied back is 999.99. Recalculating on a mere
    // pass of the focus would therefore alter the amount.
    EXPECT_FALSE(RecalculaValorApropriacao(Pc("0,033333"), Pc("0,033333"), Pc("0"), Rs("1000.00"), Pc("0"),
                                           Rs("1000.00"), Rs("3000000.00")));
    // ...where the entry values would have given it back as 999,99
    EXPECT_EQ(RecalculaValorApropriacao(Pc("0,033333"), Pc("0"), Pc("0"), Rs("1000.00"), Pc("0"),
                                        Rs("1000.00"), Rs("3000000.00")),
              Rs("999.99"));
}

TEST(FuncoesApropriacao, Validations) {
    // The row's earlier share is removed before the new one is added: 80.00 − 10.00 + 30.01 =
    // 100.01 is refused, while 30.00 lands exactly on the total and is accepted.
    EXPECT_EQ(ValidaValorApropriacao(Rs("80.00"), Rs("10.00"), Rs("30.01"), Rs("100.00")),
              u"Total das Apropriações é maior que o Valor do Título"_s);
    EXPECT_EQ(ValidaValorApropriacao(Rs("80.00"), Rs("10.00"), Rs("30.00"), Rs("100.00")), QString());
    EXPECT_EQ(ValidaPercentualApropriacao(Pc("80"), Pc("10"), Pc("30,01")),
              u"Total das Apropriações é maior que 100%"_s);
    // 80 − 10 + 30,004 = 100,004 % passes although 100,01 % above doesn't: an excess this small is
    // tolerated for percentages, whereas a single cent too many is refused for values.
    EXPECT_EQ(ValidaPercentualApropriacao(Pc("80"), Pc("10"), Pc("30,004")), QString());
}

TEST(FuncoesApropriacao, Templates) {
    TOrigemApropriacao o;
    o.PkOrigem = 12;
    o.DescricaoHistorico = u"Aluguel"_s;
    o.DebitoCredito = u"D"_s;
    o.Data = Dt(2026, 3, 2);
    o.FK_Empresas = 3;
    o.ValorTotal = Rs("10.00");
    // The existing row of 100 % must disappear: applying a table replaces the list, as the size of
    // 3 below shows, while a single item is appended to it.
    auto l = Lista({{"100", "10.00"}});
    AplicaRateioCentroCusto(
        0, std::vector<TItemRateio>{{7, Pc("33,333333")}, {8, Pc("33,333333")}, {9, Pc("33,333334")}}, o, l);
    // ASSERT, because the indexes below would read past the end of a shorter list.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].FK_Item, 7);
    EXPECT_EQ(l[0].Valor, Rs("3.33"));
    EXPECT_EQ(l[2].Valor, Rs("3.34"));
    EXPECT_EQ(l[2].FK_Origem, 12);
    EXPECT_EQ(l[2].DebitoCredito, u"D"_s);
    EXPECT_EQ(l[2].DescricaoHistorico, u"Aluguel"_s);
    EXPECT_EQ(l[2].Data, Dt(2026, 3, 2));
    EXPECT_EQ(l[2].FK_Empresas, 3);

    // A complete table, whatever the amount, splits it whole: its last row completes 100 % and
    // takes what is left; an incomplete one (80 %) keeps its percentages. Hand-worked values.
    struct CasoTabela {
        std::vector<const char*> percentuais;
        const char* total;
        std::vector<const char*> valores;
        const char* ultimoPercentual;
    };
    const CasoTabela tabelas[] = {
        {{"33,333333", "33,333333", "33,333333"}, "100.00", {"33.33", "33.33", "33.34"}, "33,333334"},
        {{"33,333333", "33,333333", "33,333333"}, "3000.00", {"1000.00", "1000.00", "1000.00"}, "33,333334"},
        {{"33,333333", "33,333333", "33,333333"},
         "12345678.91",
         {"4115226.26", "4115226.26", "4115226.39"},
         "33,333334"},
        {{"33,333333", "33,333333", "33,333333"},
         "999999999.99",
         {"333333330.00", "333333330.00", "333333339.99"},
         "33,333334"},
        {{"33,333333", "33,333333", "33,333333"}, "0.01", {"0.00", "0.00", "0.01"}, "33,333334"},
        {{"33,333333", "33,333333", "33,333333"}, "0.00", {"0.00", "0.00", "0.00"}, "33,333334"},
        {{"50", "50"}, "845.37", {"422.69", "422.68"}, "50"},
        {{"40", "40"}, "100.00", {"40.00", "40.00"}, "40"},
        {{"100"}, "7.77", {"7.77"}, "100"},
    };
    for (const CasoTabela& c : tabelas) {
        // A copy, so the shared origin keeps its 10.00, which the single-item case further down
        // relies on.
        TOrigemApropriacao t = o;
        t.ValorTotal = Rs(c.total);
        std::vector<TItemRateio> tabela;
        // The braces read the size before the push, so items are numbered 1, 2, 3 in table order.
        for (const char* p : c.percentuais)
            tabela.push_back({int(tabela.size()) + 1, Pc(p)});
        TApropriacoes r;
        AplicaRateioCentroCusto(0, tabela, t, r);
        ASSERT_EQ(r.size(), c.valores.size()) << c.total;
        for (size_t i = 0; i < r.size(); ++i)
            EXPECT_EQ(r[i].Valor, Rs(c.valores[i])) << c.total << " " << i;
        EXPECT_EQ(r.back().Percentual, Pc(c.ultimoPercentual)) << c.total;
        // split again for a new amount, the rows still add up to it
        RedistribuiApropriacao(r, Rs("1000.01"));
        // The table of 40 % and 40 % is left out because it never reaches 100 %: 1000.01 splits
        // into 400.00 twice, and 200.01 stays unassigned. The string_view makes this a comparison
        // of text; two const char* would compare addresses.
        if (std::string_view(c.ultimoPercentual) != "40") {
            EXPECT_EQ(SomaValores(r), Rs("1000.01")) << c.total;
        }
    }

    // A template without rows empties the list.
    AplicaRateioAreas(5, std::vector<TItemRateio>{}, o, l);
    EXPECT_TRUE(l.empty());

    // A single item appends one row of 100 % and keeps the rows there.
    auto m = Lista({{"40", "4.00"}});
    AplicaRateioCentroCusto(5, std::nullopt, o, m);
    ASSERT_EQ(m.size(), 2u);
    // The appended row keeps the full 100 % beside the existing 40 %, and only its value is
    // limited: 100 % of 10.00 would pass the total, so it gets 10.00 − 4.00 = 6.00.
    EXPECT_EQ(m[1].Percentual, Pc("100"));
    EXPECT_EQ(m[1].Valor, Rs("6.00"));
    // An item of 0 together with no table means nothing was chosen, so the list stays as it was.
    AplicaRateioCentroCusto(0, std::nullopt, o, m);
    EXPECT_EQ(m.size(), 2u);

    // The three updates overwrite one field each in the rows already there, the hand-built first
    // row as well as the appended one.
    AtualizaDataApropriacao(m, Dt(2026, 4, 1));
    AtualizaHistoricoApropriacao(m, u"Novo"_s);
    AtualizaDebitoCreditoApropriacao(m, u"C"_s);
    for (const auto& a : m) {
        EXPECT_EQ(a.Data, Dt(2026, 4, 1));
        EXPECT_EQ(a.DescricaoHistorico, u"Novo"_s);
        EXPECT_EQ(a.DebitoCredito, u"C"_s);
    }
}

TEST(FuncoesApropriacao, ChecksWhenTheOwnerIsSaved) {
    const auto cheia = Lista({{"60", "60.00"}, {"40", "40.00"}});
    const auto curta = Lista({{"60", "60.00"}, {"40", "39.99"}});
    const TApropriacoes vazia;
    // the same centre appended three times by the history: values 100,00 + 0 + 0, 300 %
    const auto tripla = Lista({{"100", "100.00"}, {"100", "0.00"}, {"100", "0.00"}});
    // three thirds of a table: 99,999999 % shows as 100,00 and passes
    const auto tercos = Lista({{"33,333333", "33.33"}, {"33,333333", "33.33"}, {"33,333333", "33.34"}});
    // The values add up to 100.00, so only the percentage check can catch this list: 99,99 % is
    // refused where the 99,999999 % of the thirds passes.
    const auto noventaENove = Lista({{"60", "60.00"}, {"39,99", "40.00"}});
    const TObrigatoriedadeApropriacao todas{true, true, true}, nenhuma{};
    struct Caso {
        // References, so the lists named above must outlive the table of cases.
        const TApropriacoes& classes;
        const TApropriacoes& centros;
        const TApropriacoes& areas;
        TObrigatoriedadeApropriacao obrigatorias;
        // Empty when the lists are accepted; otherwise the list that the failure must point to.
        std::optional<TListaApropriacao> lista;
        const char16_t* mensagem;
    };
    // Lists are checked in the order classes, centres, areas, and the first failure is the one
    // returned: with classes at 99.99 and the mandatory centres missing, the classes are reported.
    // An empty list is an error only when it is mandatory; its total of 0 isn't compared with the
    // título.
    const Caso casos[] = {
        {vazia, vazia, vazia, nenhuma, std::nullopt, u""},
        {cheia, cheia, cheia, todas, std::nullopt, u""},
        {vazia, cheia, cheia, todas, TListaApropriacao::ClassFinanceira,
         u"Apropriações em Classificações Financeiras obrigatórias"},
        {curta, vazia, vazia, todas, TListaApropriacao::ClassFinanceira,
         u"Total de Apropriações em Classificações Financeiras diferente do valor do Título"},
        {cheia, vazia, vazia, todas, TListaApropriacao::CentroCusto,
         u"Apropriações em Centro de Custo obrigatórias"},
        {cheia, curta, vazia, nenhuma, TListaApropriacao::CentroCusto,
         u"Total de Apropriações em Centro de Custos diferente do valor do Título"},
        {cheia, cheia, vazia, todas, TListaApropriacao::Areas, u"Apropriações em Áreas obrigatórias"},
        {vazia, vazia, curta, nenhuma, TListaApropriacao::Areas,
         u"Total de Apropriações em Áreas da Empresa diferente do valor do Título"},
        {tripla, vazia, vazia, nenhuma, TListaApropriacao::ClassFinanceira,
         u"Total dos percentuais de Apropriações em Classificações Financeiras diferente de 100%"},
        {cheia, tripla, vazia, nenhuma, TListaApropriacao::CentroCusto,
         u"Total dos percentuais de Apropriações em Centro de Custos diferente de 100%"},
        {cheia, cheia, noventaENove, nenhuma, TListaApropriacao::Areas,
         u"Total dos percentuais de Apropriações em Áreas da Empresa diferente de 100%"},
        {tercos, tercos, tercos, todas, std::nullopt, u""},
    };
    for (const auto& c : casos) {
        const auto f = VerificaApropriacoes(c.classes, c.centros, c.areas, Rs("100.00"), c.obrigatorias);
        // Both optionals must agree before either is dereferenced below, and the expected message
        // identifies the case that failed.
        ASSERT_EQ(f.has_value(), c.lista.has_value()) << QString::fromUtf16(c.mensagem).toStdString();
        if (f) {
            EXPECT_EQ(f->Lista, *c.lista);
            EXPECT_EQ(f->Mensagem, QString::fromUtf16(c.mensagem));
        }
    }
}

} // namespace
