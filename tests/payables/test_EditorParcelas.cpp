// The instalment editor's amount and due-date redistribution.
#include "FeriadosTeste.h"
#include "payables/EditorParcelas.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::vector<TParcela> Parcelas(std::initializer_list<const char*> valores) {
    std::vector<TParcela> p;
    int n = 0;
    for (const char* v : valores) {
        TParcela x;
        x.NumeroDaParcela = ++n;
        x.ValorTotal = x.ValorParcela = x.ValorEmAbertoParcela = Rs(v);
        p.push_back(x);
    }
    return p;
}

std::vector<Currency> Totais(const std::vector<TParcela>& p) {
    std::vector<Currency> r;
    for (const auto& x : p) {
        EXPECT_EQ(x.ValorParcela, x.ValorTotal);
        EXPECT_EQ(x.ValorEmAbertoParcela, x.ValorTotal);
        r.push_back(x.ValorTotal);
    }
    return r;
}

TEST(EditorParcelas, AmountSpreadsOverTheLaterInstalments) {
    auto p = Parcelas({"100.00", "100.00", "100.00"});
    const Currency total = TotalParcelas(p);
    EXPECT_EQ(total, Rs("300.00"));
    RedistribuiValorEditor(p, 1, Rs("150.00"), total);
    EXPECT_EQ(Totais(p), (std::vector<Currency>{Rs("150.00"), Rs("75.00"), Rs("75.00")}));
    RedistribuiValorEditor(p, 2, Rs("50.00"), total);
    EXPECT_EQ(Totais(p), (std::vector<Currency>{Rs("150.00"), Rs("50.00"), Rs("100.00")}));
    // The last takes what remains whatever was typed.
    RedistribuiValorEditor(p, 3, Rs("999.00"), total);
    EXPECT_EQ(Totais(p), (std::vector<Currency>{Rs("150.00"), Rs("50.00"), Rs("100.00")}));

    auto q = Parcelas({"33.33", "33.33", "33.34"});
    RedistribuiValorEditor(q, 1, Rs("40.00"), TotalParcelas(q));
    EXPECT_EQ(Totais(q), (std::vector<Currency>{Rs("40.00"), Rs("30.00"), Rs("30.00")}));

    auto r = Parcelas({"25.00", "25.00", "25.00", "25.00"});
    RedistribuiValorEditor(r, 1, Rs("0.00"), TotalParcelas(r));
    EXPECT_EQ(Totais(r), (std::vector<Currency>{Rs("0.00"), Rs("33.33"), Rs("33.33"), Rs("33.34")}));

    // 0.05 over 40 later instalments: the rounded share 0.13 would leave the last negative.
    std::vector<TParcela> m;
    for (int i = 0; i < 41; ++i) {
        TParcela x;
        x.NumeroDaParcela = i + 1;
        x.ValorTotal = x.ValorParcela = x.ValorEmAbertoParcela = i == 0 ? Rs("36.00") : Rs("0.125");
        m.push_back(x);
    }
    const Currency tm = TotalParcelas(m); // 41.00
    RedistribuiValorEditor(m, 1, Rs("36.00"), tm);
    EXPECT_EQ(m[1].ValorTotal, Rs("0.12"));
    EXPECT_EQ(m[40].ValorTotal, Rs("0.32"));
    EXPECT_EQ(TotalParcelas(m), tm);
}

TEST(EditorParcelas, DueDateMovesTheLaterInstalments) {
    FeriadosTeste f;
    f.dias[{0, 3}] = {Dt(2026, 5, 1)};
    TCalendario cal(f, 3);
    auto p = Parcelas({"25.00", "25.00", "25.00", "25.00"});
    const TDateTime venc[] = {Dt(2026, 3, 2), Dt(2026, 4, 1), Dt(2026, 4, 21), Dt(2026, 5, 2)};
    for (int i = 0; i < 4; ++i)
        p[i].DataVencimento = p[i].DataPrevisao = venc[i];
    p[2].DataPrazoDesconto = Dt(2026, 4, 21);
    DeslocaVencimentoEditor(p, 2, Dt(2026, 4, 11), cal); // a Saturday, 10 days later
    EXPECT_EQ(p[0].DataVencimento, Dt(2026, 3, 2));
    EXPECT_EQ(p[0].DataPrevisao, Dt(2026, 3, 2));
    EXPECT_EQ(p[1].DataVencimento, Dt(2026, 4, 11));
    EXPECT_EQ(p[1].DataPrevisao, Dt(2026, 4, 13));
    EXPECT_EQ(p[2].DataVencimento, Dt(2026, 5, 1));
    EXPECT_EQ(p[2].DataPrevisao, Dt(2026, 5, 4));
    EXPECT_EQ(p[2].DataPrazoMulta, Dt(2026, 5, 4));
    // the forecast falls after the due date: the discount ends on the due date
    EXPECT_EQ(p[2].DataPrazoDesconto, Dt(2026, 5, 1));
    EXPECT_EQ(p[3].DataVencimento, Dt(2026, 5, 12));
    EXPECT_EQ(p[3].DataPrevisao, Dt(2026, 5, 12));
    EXPECT_EQ(p[3].DataPrazoDesconto, DataVazia); // no discount deadline, none granted

    auto antes = p;
    DeslocaVencimentoEditor(p, 3, Dt(2026, 5, 1), cal); // unchanged date: nothing moves
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p[i].DataVencimento, antes[i].DataVencimento);
        EXPECT_EQ(p[i].DataPrevisao, antes[i].DataPrevisao);
    }
}

TEST(EditorParcelas, RebateStaysOnTopOfTheChargedAmount) {
    auto p = Parcelas({"100.00", "100.00", "100.00"});
    // instalment 3 was worth 110,00 with a rebate of 10,00
    p[2].ValorParcela = Rs("110.00");
    p[2].ValorAbatimento = Rs("10.00");
    RedistribuiValorEditor(p, 1, Rs("160.00"), Rs("300.00"));
    EXPECT_EQ(p[1].ValorTotal, Rs("70.00"));
    EXPECT_EQ(p[2].ValorTotal, Rs("70.00"));
    EXPECT_EQ(p[2].ValorEmAbertoParcela, Rs("70.00"));
    EXPECT_EQ(p[2].ValorParcela, Rs("80.00"));
    EXPECT_EQ(p[1].ValorParcela, Rs("70.00"));
    EXPECT_EQ(TotalParcelas(p), Rs("300.00"));
}

TEST(EditorParcelas, AmountThatLeavesLaterInstalmentsWithoutValueIsRefused) {
    const QString msg = u"O valor informado deixa parcelas posteriores sem valor."_s;
    struct Caso {
        int k;
        const char* x;
        bool recusa;
    };
    // four instalments of 25,00 (total 100,00)
    const Caso casos[] = {
        {1, "99.97", false}, // 0,01 each for the three others
        {1, "99.98", true},  // 0,02 over three: the last would get 0,00
        {1, "100.00", true}, {1, "150.00", true},
        {2, "74.98", false}, {2, "74.99", true}, // 0,01 over two rounds to 0,01 and leaves the last at 0,00
        {3, "49.99", false}, {3, "50.00", true},
        {4, "999.00", false}, // the last takes what remains, whatever is typed
        {1, "0.00", false},
    };
    for (const Caso& c : casos) {
        auto p = Parcelas({"25.00", "25.00", "25.00", "25.00"});
        EXPECT_EQ(ValidaValorEditor(p, c.k, Rs(c.x), Rs("100.00")), c.recusa ? msg : QString())
            << c.k << " " << c.x;
    }
    // 0,06 over four later instalments rounds to 0,02 each and would leave the last at 0,00
    auto q = Parcelas({"10.00", "1.00", "1.00", "1.00", "1.00"});
    EXPECT_EQ(ValidaValorEditor(q, 1, Rs("13.94"), Rs("14.00")), msg);
    EXPECT_EQ(ValidaValorEditor(q, 1, Rs("13.92"), Rs("14.00")), QString());
}

TEST(EditorParcelas, DueDateMovedBackMayNotPutALaterOneBeforeEmission) {
    auto p = Parcelas({"25.00", "25.00", "25.00"});
    const TDateTime venc[] = {Dt(2026, 3, 10), Dt(2026, 3, 12), Dt(2026, 4, 10)};
    for (int i = 0; i < 3; ++i)
        p[i].DataVencimento = venc[i];
    const TDateTime emissao = Dt(2026, 3, 5);
    const QString msg = u"A Data de Vencimento não pode ser inferior a Data de Emissão do Título."_s;
    // 2 moved back 7 days: 3 goes to 03/04, fine
    EXPECT_EQ(ValidaDeslocamentoEditor(p, 2, Dt(2026, 3, 5), emissao), QString());
    // 1 moved back 5 days: 2 would fall on 07/03, fine; 6 days: 1 itself before emission
    EXPECT_EQ(ValidaDeslocamentoEditor(p, 1, Dt(2026, 3, 5), emissao), QString());
    EXPECT_EQ(ValidaDeslocamentoEditor(p, 1, Dt(2026, 3, 4), emissao), msg);
    // 3 moved forward never refused
    EXPECT_EQ(ValidaDeslocamentoEditor(p, 3, Dt(2026, 5, 1), emissao), QString());
    // an earlier one that is already before emission does not count
    p[0].DataVencimento = Dt(2026, 3, 1);
    EXPECT_EQ(ValidaDeslocamentoEditor(p, 2, Dt(2026, 3, 6), emissao), QString());
    p[2].DataVencimento = Dt(2026, 3, 8);
    EXPECT_EQ(ValidaDeslocamentoEditor(p, 2, Dt(2026, 3, 8), emissao), msg); // 3 would go to 04/03
}

TEST(EditorParcelas, DateBeforeEmission) {
    EXPECT_EQ(ValidaDataParcelaEditor(Dt(2026, 3, 1), Dt(2026, 3, 2)),
              u"A Data de Vencimento não pode ser inferior a Data de Emissão do Título."_s);
    EXPECT_EQ(ValidaDataParcelaEditor(Dt(2026, 3, 2), Dt(2026, 3, 2)), QString());
}

} // namespace
