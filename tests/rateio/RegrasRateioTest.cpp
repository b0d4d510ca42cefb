#include "masterdata/RegrasRateio.h"

#include <gtest/gtest.h>

namespace {

TEST(RegrasRateio, TotalComoOEditMostra) {
    EXPECT_DOUBLE_EQ(TotalRateadoExibido(33.333333 * 3), 100.0);
    EXPECT_DOUBLE_EQ(TotalRateadoExibido(33.333333 * 2), 66.67);
    EXPECT_DOUBLE_EQ(TotalRateadoExibido(80.0), 80.0);
    EXPECT_DOUBLE_EQ(TotalRateadoExibido(12.345), 12.35); // half away from zero
    EXPECT_DOUBLE_EQ(TotalRateadoExibido(0.0), 0.0);
}

TEST(RegrasRateio, TotalExato) {
    EXPECT_DOUBLE_EQ(TotalRateadoExato(33.333333 * 2), 66.666666);
    EXPECT_DOUBLE_EQ(TotalRateadoExato(33.333333 * 3), 99.999999);
}

TEST(RegrasRateio, NovaLinhaEInclusao) {
    struct Caso {
        double Total, Nova;
        bool Completo;
    };
    const Caso casos[] = {
        {0.0, 100.0, false},  {80.0, 20.0, false}, {66.67, 33.33, false},
        {99.99, 0.01, false}, {100.0, 0.0, true},
        // an older table's lines that pass 100 % or fall below 0 propose no line outside 0..100
        {120.0, 0.0, true},   {-50.0, 100.0, false},
    };
    for (const Caso& c : casos) {
        EXPECT_DOUBLE_EQ(PercentualNovaLinha(c.Total), c.Nova) << c.Total;
        EXPECT_EQ(RateioCompleto(c.Total), c.Completo) << c.Total;
    }
}

TEST(RegrasRateio, Ultrapassa) {
    struct Caso {
        double Total, Anterior, Novo;
        bool Passa;
    };
    const Caso casos[] = {
        {100.0, 40.0, 60.0, true},          // a 40 % line changed to 60 % in a full table
        {100.0, 40.0, 40.0, false},         // changed back to 40 %
        {60.0, 0.0, 40.0, false},           // a new line that closes the table exactly
        {60.0, 0.0, 40.000001, true},       // one millionth over
        {66.666666, 0.0, 33.333333, false}, // the third of three thirds
        {66.666666, 0.0, 33.333335, true},  {0.0, 0.0, 100.0, false}, {0.0, 0.0, 100.5, true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RateioUltrapassa(c.Total, c.Anterior, c.Novo), c.Passa)
            << c.Total << " " << c.Anterior << " " << c.Novo;
}

TEST(RegrasRateio, LinhasPassamDeCem) {
    struct Caso {
        std::vector<double> Linhas;
        bool Passa;
    };
    const Caso casos[] = {
        {{}, false},
        {{40.0, 50.0}, false},
        {{55.0, 50.0}, true},                       // 40 changed to 45 and again to 55
        {{33.333333, 33.333333, 33.333333}, false}, // 99,999999
        {{33.333333, 33.333333, 33.333334}, false}, // exactly 100
        {{33.333333, 33.333333, 33.333335}, true},  // one millionth over
        {{100.0}, false},
        {{100.0, 100.0, 100.0}, true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RateioPassaDeCem(c.Linhas), c.Passa) << c.Linhas.size();
}

// A line is a share: between 0 and 100 %, both included, to the millionth.
TEST(RegrasRateio, LinhaEntreZeroECem) {
    struct Caso {
        double Percentual;
        bool Valido;
    };
    const Caso casos[] = {{0.0, true},    {100.0, true},     {50.5, true},  {-0.000001, false},
                          {-50.0, false}, {100.000001, false}, {150.0, false}};
    for (const Caso& c : casos)
        EXPECT_EQ(PercentualLinhaValido(c.Percentual), c.Valido) << c.Percentual;
}

} // namespace
