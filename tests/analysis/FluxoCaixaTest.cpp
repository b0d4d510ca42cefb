// The cash flow's arithmetic: business days and holidays, estimates, the opening balance's pieces
// and the day-by-day computation, against values worked out by hand in the comments.
#include "analysis/FluxoCaixa.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

Currency D(const char* texto) {
    return Currency::FromString(QString::fromLatin1(texto)).value();
}

// 1 June 2026 is a Monday.
TEST(FluxoCaixa, ContaDiasUteis) {
    struct Caso {
        const char* nome;
        QList<TFeriadoFluxo> feriados;
        QDate inicial, final;
        int dias;
    };
    const Caso casos[] = {
        {"mesmo dia", {}, QDate(2026, 6, 1), QDate(2026, 6, 1), 0},
        // Monday to the next Monday: Monday..Saturday count, Sunday does not, the last day is out
        {"uma semana", {}, QDate(2026, 6, 1), QDate(2026, 6, 8), 6},
        {"feriado fixo na segunda", {{u"01/06"_s, true, 0}}, QDate(2026, 6, 1), QDate(2026, 6, 8), 5},
        {"feriado de outro ano", {{u"03/06"_s, false, 2025}}, QDate(2026, 6, 1), QDate(2026, 6, 8), 6},
        {"feriado deste ano", {{u"03/06"_s, false, 2026}}, QDate(2026, 6, 1), QDate(2026, 6, 8), 5},
        {"feriado no domingo", {{u"07/06"_s, true, 0}}, QDate(2026, 6, 1), QDate(2026, 6, 8), 6},
        {"final antes do inicial", {}, QDate(2026, 6, 8), QDate(2026, 6, 1), 0},
    };
    for (const Caso& c : casos) {
        TCalendarioFluxo cal;
        cal.Feriados = c.feriados;
        EXPECT_EQ(cal.ContaDiasUteis(c.inicial, c.final), c.dias) << c.nome;
    }
}

TEST(FluxoCaixa, EstimativasEProporcoes) {
    EXPECT_EQ(EstimativaDiaria(D("1000"), 6), D("166.6667"));
    EXPECT_EQ(EstimativaDiaria(D("1000"), 0), Currency());
    // half of the smallest amount: away from zero
    EXPECT_EQ(EstimativaDiaria(D("0.0001"), 2), D("0.0001"));
    EXPECT_EQ(EstimativaDiaria(D("-0.0001"), 2), D("-0.0001"));
    EXPECT_EQ(Proporcional(D("1000"), D("75")), D("750"));
    // 33,33 × 33,33 / 100 = 11,108889
    EXPECT_EQ(Proporcional(D("33.33"), D("33.33")), D("11.1089"));
    EXPECT_EQ(DisponivelConta(D("1000"), D("200"), D("50")), D("850"));
}

TEST(FluxoCaixa, ValorLiquidoDoContrato) {
    EXPECT_EQ(ValorLiquidoContrato(D("100"), D("10"), D("50")), D("90"));
    EXPECT_EQ(ValorLiquidoContrato(D("100"), D("0"), D("12.5")), D("87.50"));
    // 33,33 × 0,6667 = 22,221111
    EXPECT_EQ(ValorLiquidoContrato(D("33.33"), D("0"), D("33.33")), D("22.22"));
    // 0,05 × 0,5 = 0,025: one rounding, away from zero
    EXPECT_EQ(ValorLiquidoContrato(D("0.05"), D("0"), D("50")), D("0.03"));
    EXPECT_EQ(ValorLiquidoContrato(D("100"), D("0"), D("0")), D("100"));
}

TEST(FluxoCaixa, FaixasDeAtrasoEDeCheques) {
    const QDate inicio(2026, 6, 5);
    const auto atraso = FaixaAtraso(inicio, 30);
    ASSERT_TRUE(atraso.has_value());
    EXPECT_EQ(atraso->Inicial, QDate(2026, 5, 6));
    EXPECT_EQ(atraso->Final, QDate(2026, 6, 4));
    EXPECT_FALSE(FaixaAtraso(inicio, 0).has_value());
    const TFaixaDatas nenhum = FaixaCheques(inicio, 0);
    EXPECT_EQ(nenhum.Inicial, QDate(1899, 12, 30));
    EXPECT_EQ(nenhum.Final, QDate(1899, 12, 30));
    EXPECT_EQ(FaixaCheques(inicio, 60).Inicial, QDate(2026, 4, 6));
}

TEST(FluxoCaixa, ResumoDosChequesPorGrupo) {
    // the defaults of the selection, in the groups' order
    const std::array<TGrupoCheques, kGruposCheques> grupos = {{{30, D("95")},
                                                                {30, D("90")},
                                                                {30, D("80")},
                                                                {60, D("70")},
                                                                {60, D("60")},
                                                                {60, D("90")},
                                                                {60, D("75")},
                                                                {60, D("65")}}};
    // 12 is no trouble status: left out
    const QList<TChequeFluxo> cheques = {{8, D("100")}, {9, D("50")}, {10, D("30")}, {14, D("200")}, {12, D("999")}};
    const auto linhas = ResumoOutrosCheques(grupos, cheques);
    ASSERT_EQ(linhas.size(), 3u);
    struct Esperado {
        const char16_t* status;
        int dias;
        const char16_t* percentual;
        const char *valor, *proporcional;
    };
    const Esperado esperados[] = {{u"Depos.não compens.", 30, u"95,00 %", "100", "95"},
                                  {u"1a Dev/Reapres.", 30, u"90,00 %", "80", "72"},
                                  {u"Devol.Cobrança", 60, u"65,00 %", "200", "130"}};
    for (size_t i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].Status, QString::fromUtf16(esperados[i].status));
        EXPECT_EQ(linhas[i].Dias, esperados[i].dias);
        EXPECT_EQ(linhas[i].Percentual, QString::fromUtf16(esperados[i].percentual));
        EXPECT_EQ(linhas[i].Valor, D(esperados[i].valor));
        EXPECT_EQ(linhas[i].ValorProporcional, D(esperados[i].proporcional));
    }
    EXPECT_TRUE(ResumoOutrosCheques(grupos, {}).empty());
}

// Friday 5 June to Thursday 11 June 2026; 10 June a holiday; opening balance 100; sales estimate
// 100,00 after 5 waiting rows; purchase estimate 10,00 from the first row.
TEST(FluxoCaixa, CalculaFluxoDiaADia) {
    std::vector<TDiaFluxo> dias(7);
    for (int i = 0; i < 7; ++i)
        dias[size_t(i)].Data = QDate(2026, 6, 5).addDays(i);
    dias[0].TitulosSaida = D("50");
    dias[3].TitulosEntrada = D("300");
    dias[6].Cheque = D("20");
    TCalendarioFluxo cal;
    cal.Feriados = {{u"10/06"_s, true, 0}};
    const TEstimativasFluxo est{D("100"), D("10"), 5, 0};
    const Currency final = CalculaFluxo(dias, D("100"), est, cal);
    struct Esperado {
        const char *entradas, *saidas, *saldoDia, *saldo;
        const char16_t* obs;
    };
    const Esperado esperados[] = {
        {"10", "50", "40", "140", u""},          // Friday: purchases only (row 1 is inside the 5 rows)
        {"10", "0", "-10", "130", u""},          // Saturday counts as a business day
        {"0", "0", "0", "130", u"Não Útil"},     // Sunday: no estimate
        {"310", "0", "-310", "-180", u""},       // Monday: a negative running balance
        {"10", "0", "-10", "-190", u""},         // Tuesday, row 5: still no sales estimate
        {"0", "0", "0", "-190", u"Feriado"},     // Wednesday holiday, row 6: no estimate at all
        {"10", "120", "110", "-80", u""},        // Thursday: cheque 20 + sales estimate 100
    };
    for (size_t i = 0; i < dias.size(); ++i) {
        EXPECT_EQ(dias[i].Entradas, D(esperados[i].entradas)) << i;
        EXPECT_EQ(dias[i].Saidas, D(esperados[i].saidas)) << i;
        EXPECT_EQ(dias[i].SaldoDia, D(esperados[i].saldoDia)) << i;
        EXPECT_EQ(dias[i].Saldo, D(esperados[i].saldo)) << i;
        EXPECT_EQ(dias[i].ObsDia, QString::fromUtf16(esperados[i].obs)) << i;
    }
    EXPECT_EQ(final, dias.back().Saldo);
    EXPECT_EQ(dias[0].DiaMes, u"05/06"_s);
    EXPECT_EQ(dias[0].SaidasPicture, u"           50,00"_s);
    EXPECT_TRUE(dias[2].SaidasPicture.isEmpty());
    EXPECT_TRUE(dias[2].SaldoDiaPicture.isEmpty());
}

} // namespace
