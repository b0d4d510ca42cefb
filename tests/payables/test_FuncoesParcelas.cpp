// Instalments of a título: generation, dates, shifting, rescaling and names.
#include "FeriadosTeste.h"
#include "payables/FuncoesParcelas.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Follows a título's instalments from generation to later changes of date, amount and document
// number, with automatic numbering and card transfers alongside. Titulo supplies a filled header
// and Ambiente a calendar with known holidays; generation writes into a vector that the tests
// inspect through Valores and Vencimentos. Two rules recur: the last instalment takes whatever
// rounding leaves over, and a due date may fall on a non-business day while the forecast moves on
// to a business day. Dates are fixed in 2026 because the expected results depend on their
// weekdays.
constexpr int Empresa = 3;
// Keys the customer's own holidays, stored under {1, Entidade}, apart from the company's, stored
// under {0, Empresa}.
constexpr int Entidade = 50;

struct Ambiente {
    FeriadosTeste feriados;
    // Declared after feriados because members are initialised in declaration order and the
    // calendar is built from it. Holidays are filled in after the calendar exists, here and in
    // single tests, and still take effect.
    TCalendario cal{feriados, Empresa};
    Ambiente() { feriados.dias[{0, Empresa}] = {Dt(2026, 5, 1), Dt(2026, 4, 3)}; }
};

// The default emission date is a Monday and no holiday, so an instalment due on day 0 has the same
// forecast date. The foreign keys differ from one another, so a swapped copy would be noticed.
TTituloParcelas Titulo(const char* total, TDateTime emissao = Dt(2026, 3, 2)) {
    TTituloParcelas t;
    t.PK = 77;
    t.Documento = u"NF123"_s;
    t.DataEmissao = emissao;
    t.ValorTotal = Rs(total);
    t.FK_Entidades = Entidade;
    t.FK_TipoPagamentoRecebimento = 6;
    t.FK_ContaCorrente = 4;
    t.FK_Bancos = 8;
    t.FK_TipoCobranca = 2;
    return t;
}

// Reads ValorParcela and not ValorTotal; the two differ once an instalment has an abatement.
std::vector<Currency> Valores(const std::vector<TParcela>& p) {
    std::vector<Currency> r;
    for (const auto& x : p)
        r.push_back(x.ValorParcela);
    return r;
}

std::vector<TDateTime> Vencimentos(const std::vector<TParcela>& p) {
    std::vector<TDateTime> r;
    for (const auto& x : p)
        r.push_back(x.DataVencimento);
    return r;
}

TEST(FuncoesParcelas, DataInicioCobranca) {
    struct Caso {
        int regra;
        TDateTime data;
        TDateTime esperado;
    };
    // Rules 2 to 5 move strictly forward, even from a date that is itself a boundary: under rule 3
    // the 11th goes to the 21st, and under rule 4 the 16th goes to the 1st of the next month.
    // Other numbers, including the unknown 9, return the date unchanged.
    const Caso casos[] = {
        {2, Dt(2026, 3, 2), Dt(2026, 3, 9)}, // Monday: the Monday a week later
        {2, Dt(2026, 3, 1), Dt(2026, 3, 2)}, // Sunday: the following day
        {2, Dt(2026, 3, 6), Dt(2026, 3, 9)}, // Friday
        {3, Dt(2026, 3, 1), Dt(2026, 3, 11)},  {3, Dt(2026, 3, 10), Dt(2026, 3, 11)},
        {3, Dt(2026, 3, 11), Dt(2026, 3, 21)}, {3, Dt(2026, 3, 20), Dt(2026, 3, 21)},
        {3, Dt(2026, 3, 21), Dt(2026, 4, 1)},  {3, Dt(2026, 3, 31), Dt(2026, 4, 1)},
        {3, Dt(2026, 12, 25), Dt(2027, 1, 1)}, {4, Dt(2026, 3, 15), Dt(2026, 3, 16)},
        {4, Dt(2026, 3, 16), Dt(2026, 4, 1)},  {5, Dt(2026, 3, 1), Dt(2026, 4, 1)},
        {5, Dt(2026, 12, 31), Dt(2027, 1, 1)}, {0, Dt(2026, 3, 10), Dt(2026, 3, 10)},
        {1, Dt(2026, 3, 10), Dt(2026, 3, 10)}, {9, Dt(2026, 3, 10), Dt(2026, 3, 10)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DataInicioCobranca(c.regra, c.data), c.esperado) << c.regra << " " << c.data;
}

TEST(FuncoesParcelas, AjustaVencimentoCliente) {
    Ambiente a;
    // Added for the customer only, so the case below that skips 1 April proves that the entity's
    // holidays are consulted besides the company's.
    a.feriados.dias[{1, Entidade}] = {Dt(2026, 4, 1)};
    THabitosCliente dias;
    dias.PagaNosDias = u"05;20;"_s;
    // Neither listed day is left before the 20th: the 5th has passed on 6 March, so the search
    // stops at 20 March.
    EXPECT_EQ(AjustaVencimentoCliente(Dt(2026, 3, 6), dias, Entidade, a.cal), Dt(2026, 3, 20));
    // A listed day is taken even on a Sunday: the list is not checked against business days.
    EXPECT_EQ(AjustaVencimentoCliente(Dt(2026, 3, 21), dias, Entidade, a.cal), Dt(2026, 4, 5));

    THabitosCliente quarta;
    quarta.Paga4a = u"S"_s;
    // Weekday flags search forward for a marked day: from Monday 2 March the first Wednesday is
    // the 4th. Unlike the list of days, this search skips holidays.
    EXPECT_EQ(AjustaVencimentoCliente(Dt(2026, 3, 2), quarta, Entidade, a.cal), Dt(2026, 3, 4));
    // 01/04/2026 is a Wednesday holiday of the entity: the next Wednesday.
    EXPECT_EQ(AjustaVencimentoCliente(Dt(2026, 4, 1), quarta, Entidade, a.cal), Dt(2026, 4, 8));

    THabitosCliente todos;
    todos.Paga2a = todos.Paga3a = todos.Paga4a = todos.Paga5a = todos.Paga6a = u"S"_s;
    // With the five weekdays marked the date isn't adjusted, just as with none marked: Sunday 1
    // March stays, where a search for a marked day would have moved it to Monday.
    EXPECT_EQ(AjustaVencimentoCliente(Dt(2026, 3, 1), todos, Entidade, a.cal), Dt(2026, 3, 1));
    EXPECT_EQ(AjustaVencimentoCliente(Dt(2026, 3, 1), THabitosCliente{}, Entidade, a.cal), Dt(2026, 3, 1));

    // A list without a day that exists stops with a message instead of searching forever.
    THabitosCliente invalido;
    invalido.PagaNosDias = u"32;"_s;
    // The message carries the date the search started from, which shows that the refusal comes
    // from the search and not from reading the list.
    try {
        AjustaVencimentoCliente(Dt(2026, 3, 2), invalido, Entidade, a.cal);
        FAIL() << "expected a refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Nenhum dia de pagamento do cliente encontrado a partir de 02/03/2026."_s);
    }
}

TEST(FuncoesParcelas, GeraSemPlanoEmPartesIguais) {
    Ambiente a;
    std::vector<TParcela> p;
    // Without a plan the due dates start at emission and advance by 30 days: 2 March, 1 April, 1
    // May. Two shares of 33.33 leave 33.34 for the last.
    GeraParcelasTitulo(3, Titulo("100.00"), p, u"", u"N", {}, u"N", {}, {}, a.cal);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(Valores(p), (std::vector<Currency>{Rs("33.33"), Rs("33.33"), Rs("33.34")}));
    EXPECT_EQ(Vencimentos(p), (std::vector<TDateTime>{Dt(2026, 3, 2), Dt(2026, 4, 1), Dt(2026, 5, 1)}));
    // 01/05 is a company holiday: forecast and fine date on the next business day.
    EXPECT_EQ(p[2].DataPrevisao, Dt(2026, 5, 4));
    EXPECT_EQ(p[2].DataPrazoMulta, Dt(2026, 5, 4));
    // Stays empty because generation grants no discount deadline here; copying the due date into
    // it would create one.
    EXPECT_EQ(p[2].DataPrazoDesconto, DataVazia);
    EXPECT_EQ(p[0].DataPrevisao, Dt(2026, 3, 2));
    EXPECT_EQ(p[1].DocumentoParcela, u"NF123-2/3"_s);
    EXPECT_EQ(p[1].NumeroDaParcela, 2);
    // The instalment points to its título through PK, and the payment type, account, bank and
    // charge type below are copied from the header.
    EXPECT_EQ(p[1].FK_TituloPagarReceber, 77);
    EXPECT_EQ(p[1].ValorTotal, Rs("33.33"));
    EXPECT_EQ(p[1].ValorEmAbertoParcela, Rs("33.33"));
    EXPECT_EQ(p[1].FK_TipoPagamentoRecebimento, 6);
    EXPECT_EQ(p[1].FK_ContaCorrente, 4);
    EXPECT_EQ(p[1].FK_Bancos, 8);
    EXPECT_EQ(p[1].FK_TipoCobranca, 2);
    EXPECT_EQ(p[1].StatusAtual, u"Em Aberto"_s);

    // The same vector is passed again: generation replaces the three earlier instalments instead
    // of appending to them.
    GeraParcelasTitulo(1, Titulo("100.00"), p, u"", u"N", {}, u"N", {}, {}, a.cal);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].ValorParcela, Rs("100.00"));
    EXPECT_EQ(p[0].DocumentoParcela, u"NF123-1/1"_s);
}

TEST(FuncoesParcelas, GeraComPlano) {
    Ambiente a;
    std::vector<TParcela> p;
    // Days count from emission and not from the previous instalment, so 30 and 60 give 1 April and
    // 1 May. The values are 40 % of 250.00 and the rest.
    GeraParcelasTitulo(2, Titulo("250.00"), p, u"30-40;60-60;", u"N", {}, u"N", {}, {}, a.cal);
    EXPECT_EQ(Valores(p), (std::vector<Currency>{Rs("100.00"), Rs("150.00")}));
    EXPECT_EQ(Vencimentos(p), (std::vector<TDateTime>{Dt(2026, 4, 1), Dt(2026, 5, 1)}));

    // The plan adds up to 99 %, and the last percentage isn't applied: 100.00 − 33.00 − 33.00
    // leaves 34.00, so the instalments still sum to the título.
    GeraParcelasTitulo(3, Titulo("100.00"), p, u"30-33;60-33;90-33;", u"N", {}, u"N", {}, {}, a.cal);
    EXPECT_EQ(Valores(p), (std::vector<Currency>{Rs("33.00"), Rs("33.00"), Rs("34.00")}));

    // A plan shorter than the count: 0 days and 0 % for the missing, the last takes the rest.
    GeraParcelasTitulo(3, Titulo("90.00"), p, u"10-50;", u"N", {}, u"N", {}, {}, a.cal);
    EXPECT_EQ(Valores(p), (std::vector<Currency>{Rs("45.00"), Rs("0.00"), Rs("45.00")}));
    EXPECT_EQ(Vencimentos(p), (std::vector<TDateTime>{Dt(2026, 3, 12), Dt(2026, 3, 2), Dt(2026, 3, 2)}));

    // Start of charging rule 5 and a customer who pays on the 10th.
    THabitosCliente c;
    // Charging starts on 1 April, the first of the month after emission. The plan's 0 and 30 days
    // then give 1 April and 1 May, and each moves on to the customer's 10th.
    c.FK_InicioCobranca = 5;
    c.PagaNosDias = u"10;"_s;
    GeraParcelasTitulo(2, Titulo("10.00"), p, u"0-50;30-50;", u"N", {}, u"N", {}, c, a.cal);
    EXPECT_EQ(Vencimentos(p), (std::vector<TDateTime>{Dt(2026, 4, 10), Dt(2026, 5, 10)}));
    EXPECT_EQ(p[1].DataPrevisao, Dt(2026, 5, 11)); // 10/05/2026 is a Sunday
}

TEST(FuncoesParcelas, TaxesOnTheFirstInstalment) {
    Ambiente a;
    std::vector<TParcela> p;
    // An amount flagged "S" is taken out before the split and added to the first instalment:
    // 110.00 − 10.00 gives shares of 50.00, and the first becomes 60.00. The 99.00 is ignored
    // because its flag is "N".
    GeraParcelasTitulo(2, Titulo("110.00"), p, u"", u"S", Rs("10.00"), u"N", Rs("99.00"), {}, a.cal);
    EXPECT_EQ(Valores(p), (std::vector<Currency>{Rs("60.00"), Rs("50.00")}));
    // With both flags set the base is 130.00 − 30.00 = 100.00. The percentages apply to that base,
    // and the first instalment gets 50.00 + 30.00.
    GeraParcelasTitulo(3, Titulo("130.00"), p, u"0-50;30-25;60-25;", u"S", Rs("10.00"), u"S", Rs("20.00"), {},
                       a.cal);
    EXPECT_EQ(Valores(p), (std::vector<Currency>{Rs("80.00"), Rs("25.00"), Rs("25.00")}));
}

TEST(FuncoesParcelas, LastInstalmentIsNeverNegative) {
    Ambiente a;
    std::vector<TParcela> p;
    // Arredonda(5.00 / 40, 2) = 0.13 would leave 5.00 − 39 × 0.13 = −0.07 for the last.
    GeraParcelasTitulo(40, Titulo("5.00"), p, u"", u"N", {}, u"N", {}, {}, a.cal);
    ASSERT_EQ(p.size(), 40u);
    // The share is cut to 0.12 instead, which leaves 5.00 − 39 × 0.12 = 0.32 for the last.
    for (int i = 0; i < 39; ++i)
        EXPECT_EQ(p[i].ValorParcela, Rs("0.12"));
    EXPECT_EQ(p[39].ValorParcela, Rs("0.32"));

    // The smallest total that 40 instalments can carry, one cent each, is still accepted.
    GeraParcelasTitulo(40, Titulo("0.40"), p, u"", u"N", {}, u"N", {}, {}, a.cal);
    EXPECT_EQ(p[39].ValorParcela, Rs("0.01"));

    // Not a cent for each: refused, the instalments kept.
    try {
        GeraParcelasTitulo(40, Titulo("0.39"), p, u"", u"N", {}, u"N", {}, {}, a.cal);
        FAIL() << "expected a refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Valor insuficiente para o número de parcelas."_s);
    }
    // The refusal comes before the vector is touched, so the 40 instalments of the previous call
    // are still there.
    EXPECT_EQ(p.size(), 40u);

    // A stored plan whose instalments before the last pass 100 %.
    EXPECT_THROW(
        GeraParcelasTitulo(3, Titulo("1000.00"), p, u"0-60,4;0-40;0-0;", u"N", {}, u"N", {}, {}, a.cal),
        Exception);
}

TEST(FuncoesParcelas, CotaParcela) {
    struct Caso {
        const char* valor;
        int n;
        const char* cota;
    };
    // Ordinary rounding is kept while the last instalment stays positive: 100.00 over 6 gives
    // 16.67, since five of them leave 16.65. Only when the rounded shares would use up the amount,
    // as 39 × 0.13 = 5.07 does with 5.00, is the share cut down.
    const Caso casos[] = {{"100.00", 3, "33.33"}, {"100.00", 6, "16.67"}, {"5.00", 40, "0.12"},
                          {"1.00", 1, "1.00"},    {"0.02", 2, "0.01"},    {"10.00", 3, "3.33"}};
    for (const auto& c : casos)
        EXPECT_EQ(CotaParcela(Rs(c.valor), c.n), Rs(c.cota)) << c.valor << "/" << c.n;
}

TEST(FuncoesParcelas, DeslocaVencimentosKeepsAnEmptyDiscountDate) {
    Ambiente a;
    std::vector<TParcela> p(2);
    p[0].DataVencimento = Dt(2026, 3, 2);
    p[0].DataPrazoDesconto = Dt(2026, 3, 1);
    p[1].DataVencimento = Dt(2026, 4, 1);
    DeslocaVencimentos(p, 30, a.cal);
    EXPECT_EQ(p[0].DataVencimento, Dt(2026, 4, 1));
    EXPECT_EQ(p[0].DataPrazoMulta, Dt(2026, 4, 1));
    // A filled discount deadline is set to the new due date and not shifted by the same days,
    // which would give 31 March.
    EXPECT_EQ(p[0].DataPrazoDesconto, Dt(2026, 4, 1));
    EXPECT_EQ(p[0].DataPrevisao, Dt(2026, 4, 1));
    EXPECT_EQ(p[1].DataVencimento, Dt(2026, 5, 1));
    // The due date stays on the company holiday of 1 May, a Friday; the forecast goes to the
    // following Monday.
    EXPECT_EQ(p[1].DataPrevisao, Dt(2026, 5, 4));
    EXPECT_EQ(p[1].DataPrazoDesconto, DataVazia);
}

TEST(FuncoesParcelas, RecalculaVencimentosCliente) {
    Ambiente a;
    THabitosCliente c;
    c.FK_InicioCobranca = 5;
    std::vector<TParcela> p(1);
    // The emission date changes from 15 January to 14 February, and the shift is the distance
    // between the charging starts that rule 5 derives from the two dates, not the 30 days between
    // the dates themselves.
    p[0].DataVencimento = Dt(2026, 2, 1);
    // Start 01/02 becomes 01/03: 28 days later.
    RecalculaVencimentosCliente(p, c, Entidade, Dt(2026, 1, 15), Dt(2026, 2, 14), a.cal);
    EXPECT_EQ(p[0].DataVencimento, Dt(2026, 3, 1));
    EXPECT_EQ(p[0].DataPrevisao, Dt(2026, 3, 2));
    // The fine date stays on the due date, Sunday 1 March, although the forecast moves to Monday.
    // Generation instead puts the fine date on the forecast, as the 1 May instalment above shows.
    EXPECT_EQ(p[0].DataPrazoMulta, Dt(2026, 3, 1));
    EXPECT_EQ(p[0].DataPrazoDesconto, DataVazia);
}

TEST(FuncoesParcelas, RedistribuiValorParcelas) {
    // Returns a fresh set for each scenario, because the function under test changes the rows in
    // place.
    auto tres = [] {
        std::vector<TParcela> p(3);
        const char* v[] = {"33.33", "33.33", "33.34"};
        for (int i = 0; i < 3; ++i) {
            p[i].NumeroDaParcela = i + 1;
            p[i].ValorParcela = p[i].ValorTotal = p[i].ValorEmAbertoParcela = Rs(v[i]);
        }
        return p;
    };
    auto p = tres();
    // Each value is scaled by new total over old, 33.33 × 2 = 66.66, and the last takes 200.00 −
    // 133.32 = 66.68.
    RedistribuiValorParcelas(p, 3, u"N", Rs("100.00"), Rs("200.00"), {}, u"N", {});
    EXPECT_EQ(Valores(p), (std::vector<Currency>{Rs("66.66"), Rs("66.66"), Rs("66.68")}));

    // Rows out of number order and a wrong count: the last by number still takes the remainder.
    p = tres();
    // The row numbered 3 is now first. The other two become 33.33 / 2 = 16.67 rounded, and row 3
    // gets 50.00 − 33.34 = 16.66, so the remainder appears at the front. Choosing the last by
    // position or by the count of 2 would put it elsewhere.
    std::swap(p[0], p[2]);
    RedistribuiValorParcelas(p, 2, u"N", Rs("100.00"), Rs("50.00"), {}, u"N", {});
    EXPECT_EQ(Valores(p), (std::vector<Currency>{Rs("16.66"), Rs("16.67"), Rs("16.67")}));

    // Abatements come off ValorTotal only.
    p = tres();
    p[1].ValorAbatimento = Rs("1.00");
    RedistribuiValorParcelas(p, 3, u"N", Rs("100.00"), Rs("100.00"), {}, u"N", {});
    EXPECT_EQ(p[1].ValorTotal, Rs("32.33"));
    EXPECT_EQ(p[1].ValorEmAbertoParcela, Rs("33.33"));

    // The previous total 0: equal shares of the new one.
    p = tres();
    // A previous total of 0 gives no proportion to scale by, and dividing by it must be avoided,
    // so the old values are disregarded.
    RedistribuiValorParcelas(p, 3, u"N", Rs("0.00"), Rs("10.00"), {}, u"N", {});
    EXPECT_EQ(Valores(p), (std::vector<Currency>{Rs("3.33"), Rs("3.33"), Rs("3.34")}));

    // A last instalment of 0: rounding 0.005 up twice would leave it at −0.01.
    p = tres();
    // Each of the first two scales to 0.01 × 0.01 / 0.02 = 0.005. They must end at 0.00 so that
    // the last can hold the only cent.
    p[0].ValorParcela = Rs("0.01");
    p[1].ValorParcela = Rs("0.01");
    p[2].ValorParcela = Rs("0.00");
    RedistribuiValorParcelas(p, 3, u"N", Rs("0.02"), Rs("0.01"), {}, u"N", {});
    EXPECT_EQ(Valores(p), (std::vector<Currency>{Rs("0.00"), Rs("0.00"), Rs("0.01")}));

    // ST of 10.00 on instalment 1: only the base 100.00 → 210.00 is rescaled.
    std::vector<TParcela> st(2);
    st[0].NumeroDaParcela = 1;
    st[0].ValorParcela = Rs("60.00");
    st[1].NumeroDaParcela = 2;
    st[1].ValorParcela = Rs("50.00");
    // The first instalment is scaled without its 10.00, which is added back afterwards: (60.00 −
    // 10.00) × 2.1 + 10.00 = 115.00. The second is 50.00 × 2.1 = 105.00, and together they make
    // the new 220.00.
    RedistribuiValorParcelas(st, 2, u"S", Rs("110.00"), Rs("220.00"), Rs("10.00"), u"N", {});
    EXPECT_EQ(Valores(st), (std::vector<Currency>{Rs("115.00"), Rs("105.00")}));
}

TEST(FuncoesParcelas, RenomeiaDocumentoParcelas) {
    std::vector<TParcela> p(3);
    p[0].DocumentoParcela = u"NF1-1/2"_s;
    p[1].DocumentoParcela = u"NF1-2/2"_s;
    p[2].DocumentoParcela = u"X-3/3"_s;
    // The old number is trimmed before it is compared, and only the part in front of the
    // instalment suffix changes. A document that doesn't begin with the old number, such as X-3/3,
    // keeps its name.
    RenomeiaDocumentoParcelas(p, u" NF1 "_s, u"NF10"_s);
    EXPECT_EQ(p[0].DocumentoParcela, u"NF10-1/2"_s);
    EXPECT_EQ(p[1].DocumentoParcela, u"NF10-2/2"_s);
    EXPECT_EQ(p[2].DocumentoParcela, u"X-3/3"_s);
}

TEST(FuncoesParcelas, NumeroAutomaticoTituloPagar) {
    QString pedido;
    // The sequence comes through a callback, so the test can record which generator name is
    // requested and return a fixed number without a database.
    EXPECT_EQ(NumeroAutomaticoTituloPagar([&](const QString& g) {
                  pedido = g;
                  return int64_t(42);
              }),
              u"A000042"_s);
    EXPECT_EQ(pedido, u"G_NumAutoTituloPagar"_s);
    // Six digits is a minimum width: a longer number is written whole and not cut.
    EXPECT_EQ(NumeroAutomaticoTituloPagar([](const QString&) { return int64_t(1234567); }), u"A1234567"_s);
}

TEST(FuncoesParcelas, GeraParcelasRepasseCartao) {
    Ambiente a;
    TControleCartao c;
    c.PK = 9;
    c.CalcDiasRepasse = 30;
    c.DataLancamento = Dt(2026, 3, 2);
    c.ValorVenda = Rs("100.00");
    c.ParcPelaAdministradora = u"N"_s;
    c.NumeroParcelas = 3;
    // Taken off as 2.50 per 100.00, so 250 stands for 2.5 %.
    c.TaxaAdministrativa = 250;
    std::vector<TParcelaRepasse> p;
    GeraParcelasRepasseCartao(c, p, a.cal);
    ASSERT_EQ(p.size(), 3u);
    const char* valores[] = {"33.33", "33.33", "33.34"};
    // The fee is taken from each instalment and rounded there: 33.33 × 0.975 = 32.49675 becomes
    // 32.50, and 33.34 × 0.975 = 32.5065 becomes 32.51.
    const char* receber[] = {"32.50", "32.50", "32.51"};
    // Intervals of 30 days count from the launch date, and each result then moves to a business
    // day: 1 May is a holiday and goes to 4 May, 31 May is a Sunday and goes to 1 June. Counting
    // from the adjusted 4 May would give 3 June.
    const TDateTime datas[] = {Dt(2026, 4, 1), Dt(2026, 5, 4), Dt(2026, 6, 1)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p[i].NumeroParcela, i + 1);
        EXPECT_EQ(p[i].FK_ControleCartao, 9);
        EXPECT_EQ(p[i].ValorParcela, Rs(valores[i]));
        EXPECT_EQ(p[i].ValorReceber, Rs(receber[i]));
        EXPECT_EQ(p[i].ValorEmAberto, Rs(receber[i]));
        EXPECT_EQ(p[i].DataRepasse, datas[i]);
    }
    // financed by the administrator: the whole sale passed on at once
    c.ParcPelaAdministradora = u"S"_s;
    GeraParcelasRepasseCartao(c, p, a.cal);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].ValorParcela, Rs("100.00"));
    EXPECT_EQ(p[0].ValorReceber, Rs("97.50"));
}

} // namespace
