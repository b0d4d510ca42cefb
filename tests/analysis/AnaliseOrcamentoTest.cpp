// Budget arithmetic against hand computations: the spread of an annual value and the
// budget-versus-actual views.
#include "analysis/AnaliseOrcamento.h"

#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_analise_orcamento {

using namespace Qt::StringLiterals;

namespace {

Currency R(const char* v) {
    return *Currency::FromString(QString::fromLatin1(v));
}

struct CasoRateio {
    const char* Total;
    const char* Mes;      // January to November
    const char* Dezembro;
};

class RateioPrevisao : public ::testing::TestWithParam<CasoRateio> {};

TEST_P(RateioPrevisao, OnzeMesesIguaisEDezembroComOResto) {
    const CasoRateio& c = GetParam();
    const auto meses = RateiaPrevisao(R(c.Total));
    for (int i = 0; i < 11; ++i) EXPECT_EQ(meses[size_t(i)], R(c.Mes)) << i;
    EXPECT_EQ(meses[11], R(c.Dezembro));
    EXPECT_EQ(TotalPrevisao(meses), R(c.Total));
}

INSTANTIATE_TEST_SUITE_P(Casos, RateioPrevisao,
                         ::testing::Values(CasoRateio{"1000.00", "83.33", "83.37"},
                                           CasoRateio{"100.00", "8.33", "8.37"},
                                           CasoRateio{"-1000.00", "-83.33", "-83.37"},
                                           CasoRateio{"12.00", "1.00", "1.00"},
                                           CasoRateio{"0.05", "0.00", "0.05"},
                                           CasoRateio{"9999999.99", "833333.33", "833333.36"}));

TEST(AnaliseOrcamento, MesAno) {
    EXPECT_EQ(MesAnoOrcamento(3, 2024), u"03/24"_s);
    EXPECT_EQ(MesAnoOrcamento(1, 2025), u"01/25"_s);
    EXPECT_EQ(MesAnoOrcamento(12, 2000), u"12/00"_s);
}

TEST(AnaliseOrcamento, SemLinhasNadaETodosZeroSemValor) {
    const TAnaliseOrc vazia = MontaAnaliseOrcamento({}, true);
    EXPECT_TRUE(vazia.Sintetica.empty());
    EXPECT_TRUE(vazia.Codigos.empty());
    EXPECT_FALSE(vazia.TemValor);
    const TAnaliseOrc zeros = MontaAnaliseOrcamento({{1, 2025, u"12"_s, u"Vendas"_s, {}, {}}}, true);
    EXPECT_EQ(zeros.Sintetica.size(), 1u);
    EXPECT_FALSE(zeros.TemValor);
}

TEST(AnaliseOrcamento, UmMesComTresCodigosSomaNumaLinha) {
    const TAnaliseOrc a = MontaAnaliseOrcamento({{1, 2025, u"30"_s, u"Compras"_s, R("10.00"), R("1.50")},
                                                 {1, 2025, u"12"_s, u"Vendas"_s, R("20.00"), R("2.25")},
                                                 {1, 2025, u"4"_s, u"Frota"_s, R("0.00"), R("-0.75")}},
                                                true);
    ASSERT_EQ(a.Sintetica.size(), 1u);
    EXPECT_EQ(a.Sintetica[0].MesAno, u"01/25"_s);
    EXPECT_EQ(a.Sintetica[0].Previsto, R("30.00"));
    EXPECT_EQ(a.Sintetica[0].Realizado, R("3.00"));
    EXPECT_TRUE(a.TemValor);
    ASSERT_EQ(a.Codigos.size(), 3u);
    // numbers in order of value, with six digits
    EXPECT_EQ(a.Codigos[0].Rotulo, u"000004 - Frota"_s);
    EXPECT_EQ(a.Codigos[1].Rotulo, u"000012 - Vendas"_s);
    EXPECT_EQ(a.Codigos[2].Rotulo, u"000030 - Compras"_s);
}

TEST(AnaliseOrcamento, MesesEmOrdemEClassesComparadasComoTexto) {
    const std::vector<TLinhaAnaliseOrc> linhas = {{2, 2025, u"2.01"_s, u"Despesas"_s, R("5"), R("6")},
                                                  {12, 2024, u"10.1"_s, u"Outras"_s, R("1"), R("0")},
                                                  {1, 2025, u"2.01"_s, u"Despesas"_s, R("3"), R("0")},
                                                  {2, 2025, u"10.1"_s, u"Outras"_s, R("0"), R("0")}};
    const TAnaliseOrc a = MontaAnaliseOrcamento(linhas, false);
    ASSERT_EQ(a.Sintetica.size(), 3u);
    EXPECT_EQ(a.Sintetica[0].MesAno, u"12/24"_s);
    EXPECT_EQ(a.Sintetica[2].MesAno, u"02/25"_s);
    EXPECT_EQ(a.Sintetica[2].Previsto, R("5"));
    // "10.1" before "2.01" as text
    ASSERT_EQ(a.Codigos.size(), 2u);
    EXPECT_EQ(a.Codigos[0].Rotulo, u"10.1 - Outras"_s);
    bool temValor = true;
    const auto outras = MontaAnaliseAnaliticaOrcamento(linhas, u"10.1"_s, temValor);
    ASSERT_EQ(outras.size(), 2u);
    EXPECT_EQ(outras[0].MesAno, u"12/24"_s);
    EXPECT_TRUE(temValor);
    const auto nenhum = MontaAnaliseAnaliticaOrcamento({{2, 2025, u"7"_s, u"X"_s, {}, {}}}, u"7"_s, temValor);
    EXPECT_EQ(nenhum.size(), 1u);
    EXPECT_FALSE(temValor);
}

} // namespace

} // namespace teste_analise_orcamento
