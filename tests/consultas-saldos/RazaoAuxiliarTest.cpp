// The ledger's and the entity statement's arithmetic alone: the long-period question at 90 and 91
// days, the statement's columns of settled instalments and of títulos, arrears kept out of
// interest, and "Total  Em Aberto" as títulos less paid.
#include "analysis/RazaoAuxiliar.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_razao_auxiliar {

using namespace Qt::StringLiterals;

namespace {

// The parsed value is dereferenced with no check, so v has to be a well-formed number with a
// decimal point. A literal that does not parse gives no test failure of its own.
Currency R(const char* v) {
    return *Currency::FromString(QString::fromLatin1(v));
}

TEST(RazaoAuxiliar, PeriodoLongoAcimaDeNoventaDias) {
    const QDate inicio(2026, 1, 1);
    // Both sides of the limit are pinned: 1 January plus 90 days is 1 April, still short, and plus
    // 91 days is 2 April, the first long period. A period that starts and ends on one day is short
    // too.
    EXPECT_FALSE(PeriodoLongoRazao(FromQDate(inicio), FromQDate(inicio.addDays(90))));
    EXPECT_TRUE(PeriodoLongoRazao(FromQDate(inicio), FromQDate(inicio.addDays(91))));
    EXPECT_FALSE(PeriodoLongoRazao(FromQDate(inicio), FromQDate(inicio)));
}

TEST(RazaoAuxiliar, LadoDoExtrato) {
    EXPECT_EQ(LadoExtratoFinanceiro(u"C"_s), u"R"_s);
    EXPECT_EQ(LadoExtratoFinanceiro(u"F"_s), u"P"_s);
}

TEST(ExtratoFinanceiro, ColunasPorTipoDeLinha) {
    struct Case {
        const char* tipo;
        // The first four amounts are the row's inputs; the five after them are the expected
        // columns, where the names beginning with e keep them apart from inputs of the same
        // meaning.
        const char *pago, *abat, *juros, *desc;
        const char *debito, *credito, *eAbat, *eJuros, *eDesc;
    };
    // The payment of 95.005 must come out as a credit of 95.01, so the paid amount is rounded to
    // the cent with the half going up. Rounding half to even would give 95.00 and fail.
    const Case cases[] = {
        {"B", "95.005", "2.00", "1.50", "0.50", "0", "95.01", "2.00", "1.50", "0.50"},
        // a título row carries its total in every value column: only the debit takes it
        {"T", "100.00", "100.00", "100.00", "100.00", "100.00", "0", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        const TValoresExtratoFinanceiro v = ValoresExtratoFinanceiro(QString::fromLatin1(c.tipo), R(c.pago),
                                                                     R(c.abat), R(c.juros), R(c.desc));
        EXPECT_EQ(v.Debito, R(c.debito)) << c.tipo;
        EXPECT_EQ(v.Credito, R(c.credito)) << c.tipo;
        EXPECT_EQ(v.Abatimentos, R(c.eAbat)) << c.tipo;
        EXPECT_EQ(v.Juros, R(c.eJuros)) << c.tipo;
        EXPECT_EQ(v.Desconto, R(c.eDesc)) << c.tipo;
    }
}

class LinhasTest : public ::testing::Test {
protected:
    // Definitions gathered here take effect at CreateDataSet, so a test declares its columns first
    // and creates the dataset afterwards.
    void Campo(const char* nome, TFieldType tipo, int tamanho = 0) {
        TFieldDef d;
        d.Name = QString::fromLatin1(nome);
        d.DataType = tipo;
        d.Size = tamanho;
        ds.FieldDefs().push_back(d);
    }
    // GoogleTest builds a new fixture object for each test, so each one starts with a dataset
    // without columns or rows.
    TClientDataSet ds;
};

TEST_F(LinhasTest, ParcelaLiquidadaAparecePorTituloEPorBaixa) {
    Campo("TIPO", ftString, 1);
    for (const char* c : {"VALORPARCELAPAGO", "VALORABATIMENTOS", "VALORJUROS", "VALORMORA", "VALORDESCONTO"})
        Campo(c, ftCurrency);
    // CalculaExtratoFinanceiro leaves its per-row results in these columns, and the test reads
    // them back after the call. They must exist before CreateDataSet.
    for (const char16_t* c :
         {u"ValorDebito", u"ValorCredito", u"CalcAbatimentos", u"CalcJuros", u"CalcDesconto"})
        ds.AddCalculatedField(QString::fromUtf16(c), ftCurrency, 0, fkInternalCalc);
    ds.CreateDataSet();
    const auto linha = [&](const char* tipo, const char* pago, const char* juros, const char* mora) {
        ds.Append();
        ds.FieldByName(u"TIPO")->SetAsString(QString::fromLatin1(tipo));
        ds.FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(R(pago));
        ds.FieldByName(u"VALORABATIMENTOS")->SetAsCurrency(Currency());
        ds.FieldByName(u"VALORJUROS")->SetAsCurrency(R(juros));
        ds.FieldByName(u"VALORMORA")->SetAsCurrency(R(mora));
        ds.FieldByName(u"VALORDESCONTO")->SetAsCurrency(Currency());
        ds.Post();
    };
    // a 300 instalment paid 200 with 5 interest and 7 arrears; another of 80 still open
    linha("T", "300.00", "300.00", "300.00");
    linha("B", "200.00", "5.00", "7.00");
    linha("T", "80.00", "80.00", "80.00");
    // Titles add up to 300 + 80 = 380, the "B" row pays 200, and 380 - 200 leaves 180 open. The
    // 300 and 80 repeated in the interest column of the "T" rows must not reach the interest
    // total.
    const TTotaisExtratoFinanceiro t = CalculaExtratoFinanceiro(ds);
    EXPECT_EQ(t.Titulos, R("380.00"));
    EXPECT_EQ(t.Pago, R("200.00"));
    EXPECT_EQ(t.Aberto, R("180.00"));
    EXPECT_EQ(t.Juros, R("5.00")); // arrears are not interest here
    // The cursor is placed explicitly, since the calculation has walked the rows.
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"ValorDebito")->AsCurrency(), R("300.00"));
    EXPECT_EQ(ds.FieldByName(u"CalcJuros")->AsCurrency(), Currency());
    ds.Next();
    EXPECT_EQ(ds.FieldByName(u"ValorCredito")->AsCurrency(), R("200.00"));
    EXPECT_EQ(ds.FieldByName(u"ValorDebito")->AsCurrency(), Currency());
}

TEST_F(LinhasTest, RazaoDebitoECredito) {
    Campo("VALOR", ftCurrency);
    Campo("DEBITOCREDITO", ftString, 1);
    ds.AddCalculatedField(u"CalcValorDebito"_s, ftCurrency, 0, fkInternalCalc);
    ds.AddCalculatedField(u"CalcValorCredito"_s, ftCurrency, 0, fkInternalCalc);
    ds.CreateDataSet();
    // Two debits surround a credit, so the totals must follow the letter of each row: 150 + 10 =
    // 160 against 40.
    for (auto [v, dc] : {std::pair{"150.00", "D"}, std::pair{"40.00", "C"}, std::pair{"10.00", "D"}}) {
        ds.Append();
        ds.FieldByName(u"VALOR")->SetAsCurrency(R(v));
        ds.FieldByName(u"DEBITOCREDITO")->SetAsString(QString::fromLatin1(dc));
        ds.Post();
    }
    const TTotaisRazao t = CalculaRazaoAuxiliar(ds);
    EXPECT_EQ(t.Debito, R("160.00"));
    EXPECT_EQ(t.Credito, R("40.00"));
    // First and Next reach the second row, the credit of 40, whose debit column must read as zero.
    ds.First();
    ds.Next();
    EXPECT_EQ(ds.FieldByName(u"CalcValorCredito")->AsCurrency(), R("40.00"));
    EXPECT_EQ(ds.FieldByName(u"CalcValorDebito")->AsCurrency(), Currency());
}

} // namespace

} // namespace teste_razao_auxiliar
