// One customer receipt spread over the marked instalments.
#include "FeriadosTeste.h"
#include "payables/DistribuiRecebimento.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Esperada {
    int pk;
    const char* baixa;
    const char* parcela; // part settled
    const char* aberto;  // the open value the row starts from
    const char* desconto;
    bool total;
};

void Confere(const TRecebimento& r, std::initializer_list<Esperada> esperadas, const char* cabecalho) {
    ASSERT_EQ(r.Linhas.size(), esperadas.size());
    size_t i = 0;
    Currency soma;
    for (const auto& e : esperadas) {
        const auto& l = r.Linhas[i++];
        EXPECT_EQ(l.FK_PARCELAPAGARRECEBER, e.pk);
        EXPECT_EQ(l.VALORBAIXA, Rs(e.baixa)) << e.pk;
        EXPECT_EQ(l.VALORPARCELA, Rs(e.aberto)) << e.pk;
        EXPECT_EQ(l.VALORPARCELAPAGO, Rs(e.parcela)) << e.pk;
        EXPECT_EQ(l.VALORDESCONTO, Rs(e.desconto)) << e.pk;
        EXPECT_EQ(l.BAIXATOTAL, e.total) << e.pk;
        EXPECT_LE(l.VALORDESCONTO, l.VALORPARCELAPAGO);
        EXPECT_EQ(l.VALORBAIXA + l.VALORDESCONTO, l.VALORPARCELAPAGO) << e.pk;
        soma += l.VALORBAIXA;
    }
    EXPECT_EQ(r.VALORPAGOBAIXA, Rs(cabecalho));
    EXPECT_EQ(r.VALORPAGOBAIXA, soma);
}

TEST(DistribuiRecebimento, DiscountGoesToTheFirstLineThatCanAbsorbIt) {
    const std::vector<TLinhaSelecaoCliente> linhas = {{1, Rs("100.00")}, {2, Rs("50.00")}, {3, Rs("80.00")}};
    Confere(DistribuiRecebimento(linhas, Rs("170.00"), Rs("10.00"), 1),
            {{1, "90.00", "100.00", "100.00", "10.00", true},
             {2, "50.00", "50.00", "50.00", "0.00", true},
             {3, "20.00", "20.00", "80.00", "0.00", false}},
            "160.00");
}

TEST(DistribuiRecebimento, WholeSelectionAndUnmarkedLines) {
    const std::vector<TLinhaSelecaoCliente> linhas = {
        {1, Rs("100.00")}, {2, Rs("999.00"), false}, {3, Rs("50.00")}, {4, Rs("80.00")}};
    Confere(DistribuiRecebimento(linhas, Rs("230.00"), Rs("0.00"), 1),
            {{1, "100.00", "100.00", "100.00", "0.00", true},
             {3, "50.00", "50.00", "50.00", "0.00", true},
             {4, "80.00", "80.00", "80.00", "0.00", true}},
            "230.00");
}

TEST(DistribuiRecebimento, DiscountNeverExceedsWhatALineSettles) {
    // The first line settles 5.00 only: the rest of the discount goes to the next.
    const std::vector<TLinhaSelecaoCliente> linhas = {{1, Rs("5.00")}, {2, Rs("50.00")}};
    Confere(DistribuiRecebimento(linhas, Rs("55.00"), Rs("10.00"), 1),
            {{1, "0.00", "5.00", "5.00", "5.00", true}, {2, "45.00", "50.00", "50.00", "5.00", true}},
            "45.00");

    // A partial line takes the discount only up to what it settles.
    const std::vector<TLinhaSelecaoCliente> uma = {{1, Rs("100.00")}};
    Confere(DistribuiRecebimento(uma, Rs("30.00"), Rs("10.00"), 1),
            {{1, "20.00", "30.00", "100.00", "10.00", false}}, "20.00");

    const std::vector<TLinhaSelecaoCliente> pouco = {{1, Rs("5.00")}};
    try {
        DistribuiRecebimento(pouco, Rs("5.00"), Rs("10.00"), 1);
        FAIL() << "expected a refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Valor do desconto não pode ser maior que o valor a receber"_s);
    }
}

TEST(DistribuiRecebimento, CreditAddsTheDiscountOnce) {
    // Credit of 60.00 and 10.00 discount settle 70.00 of open value; 60.00 is paid.
    const std::vector<TLinhaSelecaoCliente> linhas = {{1, Rs("30.00")}, {2, Rs("50.00")}};
    Confere(DistribuiRecebimento(linhas, Rs("60.00"), Rs("10.00"), 11),
            {{1, "20.00", "30.00", "30.00", "10.00", true}, {2, "40.00", "40.00", "50.00", "0.00", false}},
            "60.00");
    // Several lines after the discount was used up: nothing more is added.
    const std::vector<TLinhaSelecaoCliente> tres = {{1, Rs("20.00")}, {2, Rs("20.00")}, {3, Rs("100.00")}};
    Confere(DistribuiRecebimento(tres, Rs("60.00"), Rs("10.00"), 11),
            {{1, "10.00", "20.00", "20.00", "10.00", true},
             {2, "20.00", "20.00", "20.00", "0.00", true},
             {3, "30.00", "30.00", "100.00", "0.00", false}},
            "60.00");
}

// "Inclui Liquidados" lists settled lines (nothing open) marked like the others, before, between
// and after the open ones: no row is written for them, and the amount and the discount reach the
// open lines as if the settled ones were not listed.
TEST(DistribuiRecebimento, SettledLinesAreSkipped) {
    const std::vector<TLinhaSelecaoCliente> linhas = {
        {31, Rs("0.00")}, {1, Rs("100.00")}, {32, Rs("0.00")}, {2, Rs("50.00")}, {33, Rs("0.00")}};
    Confere(DistribuiRecebimento(linhas, Rs("150.00"), Rs("10.00"), 1),
            {{1, "90.00", "100.00", "100.00", "10.00", true}, {2, "50.00", "50.00", "50.00", "0.00", true}},
            "140.00");
    // the amount runs out on an open line: a settled line after it changes nothing
    Confere(DistribuiRecebimento(linhas, Rs("120.00"), Rs("0.00"), 1),
            {{1, "100.00", "100.00", "100.00", "0.00", true}, {2, "20.00", "20.00", "50.00", "0.00", false}},
            "120.00");
    // a credit whose discount would have gone to a settled first line
    Confere(DistribuiRecebimento(linhas, Rs("60.00"), Rs("10.00"), 11),
            {{1, "60.00", "70.00", "100.00", "10.00", false}}, "60.00");
    // only settled lines: nothing to receive, and a discount has nowhere to go
    const std::vector<TLinhaSelecaoCliente> liquidadas = {{31, Rs("0.00")}, {32, Rs("0.00")}};
    EXPECT_TRUE(DistribuiRecebimento(liquidadas, Rs("10.00"), Rs("0.00"), 1).Linhas.empty());
    EXPECT_THROW(DistribuiRecebimento(liquidadas, Rs("10.00"), Rs("5.00"), 1), Exception);
}

// Receipts whose discount is nearly all the amount, or a credit whose discount outruns the first
// line: every cent of the receipt and of the discount lands on a row.
TEST(DistribuiRecebimento, ConservesTheReceiptToTheCent) {
    const std::vector<TLinhaSelecaoCliente> quase = {{1, Rs("994.00")}, {2, Rs("3.00")}, {3, Rs("3.00")}};
    Confere(DistribuiRecebimento(quase, Rs("1000.00"), Rs("999.00"), 1),
            {{1, "0.00", "994.00", "994.00", "994.00", true},
             {2, "0.00", "3.00", "3.00", "3.00", true},
             {3, "1.00", "3.00", "3.00", "2.00", true}},
            "1.00");
    const std::vector<TLinhaSelecaoCliente> credito = {{1, Rs("20.00")}, {2, Rs("200.00")}};
    Confere(DistribuiRecebimento(credito, Rs("100.00"), Rs("30.00"), 11),
            {{1, "0.00", "20.00", "20.00", "20.00", true}, {2, "100.00", "110.00", "200.00", "10.00", false}},
            "100.00");
}

} // namespace
