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
    EXPECT_EQ(p[2].DataPrazoDesconto, Dt(2026, 5, 4));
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

TEST(EditorParcelas, DateBeforeEmission) {
    EXPECT_EQ(ValidaDataParcelaEditor(Dt(2026, 3, 1), Dt(2026, 3, 2)),
              u"A Data de Vencimento não pode ser inferior a Data de Emissão do Título."_s);
    EXPECT_EQ(ValidaDataParcelaEditor(Dt(2026, 3, 2), Dt(2026, 3, 2)), QString());
}

} // namespace
