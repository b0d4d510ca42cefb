// The bridge between a paid row and the charge engine, without a server: rates read and written
// in hundredths, amounts typed over their rates recognised as such, totals and the first row with
// later settlements.
#include "payables/FuncoesBaixa.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks the functions that carry a paid row between a dataset and a TLinhaBaixa, using in-memory
// rows. Linhas creates the empty table and Linha posts rows into it; LeLinhaBaixa turns the
// current row into a struct, and GravaLinhaBaixa writes the struct back while the row is in edit
// mode. The total and the search for later settlements look at the whole dataset instead of the
// current row.
TFieldDef Def(const QString& nome, TFieldType tipo, int tamanho = 0) {
    TFieldDef d;
    d.Name = nome;
    d.DataType = tipo;
    d.Size = tamanho;
    return d;
}

std::unique_ptr<TClientDataSet> Linhas() {
    auto ds = std::make_unique<TClientDataSet>(u"cdsParcelasPagasBaixa"_s);
    ds->FieldDefs() = {Def(u"DOCUMENTOPARCELA"_s, ftString, 20), Def(u"VALORPARCELA"_s, ftCurrency),
                       Def(u"PERCENTUALJUROS"_s, ftCurrency),    Def(u"VALORJUROS"_s, ftCurrency),
                       Def(u"PERCENTUALMORA"_s, ftCurrency),     Def(u"VALORMORA"_s, ftCurrency),
                       Def(u"PERCENTUALDESCONTO"_s, ftCurrency), Def(u"VALORDESCONTO"_s, ftCurrency),
                       Def(u"VALORABATIMENTOS"_s, ftCurrency),   Def(u"VALORBAIXA"_s, ftCurrency),
                       Def(u"BAIXATOTAL"_s, ftString, 1),        Def(u"VALORPARCELAPAGO"_s, ftCurrency),
                       Def(u"QTDEPARCPOSTERIORES"_s, ftInteger)};
    ds->CreateDataSet();
    return ds;
}

// Late fee, discount, abatement and VALORPARCELAPAGO are not written, so rows built here exercise
// interest only.
void Linha(TClientDataSet& ds, const char16_t* doc, int base, const char* juros, const char* valorJuros,
           int pago, int posteriores) {
    ds.Append();
    ds.FieldByName(u"DOCUMENTOPARCELA")->SetAsString(QString::fromUtf16(doc));
    ds.FieldByName(u"VALORPARCELA")->SetAsCurrency(Currency(base));
    ds.FieldByName(u"PERCENTUALJUROS")->SetAsCurrency(Currency::FromDouble(std::stold(juros)));
    ds.FieldByName(u"VALORJUROS")->SetAsCurrency(Currency::FromDouble(std::stold(valorJuros)));
    ds.FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency(pago));
    ds.FieldByName(u"BAIXATOTAL")->SetAsString(u"S"_s);
    ds.FieldByName(u"QTDEPARCPOSTERIORES")->SetAsInteger(posteriores);
    ds.Post();
}

TEST(FuncoesBaixa, TaxasEmCentesimos) {
    auto ds = Linhas();
    // The row stays in insertion for the whole test and is dropped by Cancel, so nothing is
    // posted.
    ds->Append();
    TField* f = ds->FieldByName(u"PERCENTUALMORA");
    GravaTaxa(f, 33);
    EXPECT_EQ(f->AsCurrency(), Currency::FromDouble(0.33L));
    EXPECT_EQ(LeTaxa(f), 33);
    f->SetAsCurrency(Currency::FromDouble(2.5L));
    EXPECT_EQ(LeTaxa(f), 250);
    // A cleared rate must read as 0, so callers need no null check of their own.
    f->Clear();
    EXPECT_EQ(LeTaxa(f), 0);
    ds->Cancel();
}

TEST(FuncoesBaixa, ValorDigitadoSobreATaxa) {
    struct Case {
        const char* nome;
        const char* taxa;
        const char* valor;
        bool digitado;
    };
    // The base is 1,000.00: 2 % gives exactly 20.00, so the amount belongs to its rate; 0 % gives
    // 0.00, so 15 can only have been typed, while 0 over 0 % agrees.
    const Case cases[] = {
        {"o valor da taxa", "2", "20", false},
        {"valor sem taxa", "0", "15", true},
        // 12.34 over 1,000.00 shows 1.23 %, which gives 12.30
        {"taxa derivada do valor", "1.23", "12.34", true},
        {"sem juros", "0", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        auto ds = Linhas();
        Linha(*ds, u"P1", 1000, c.taxa, c.valor, 1000, 0);
        const TLinhaBaixa l = LeLinhaBaixa(*ds);
        EXPECT_EQ(l.JurosDigitado, c.digitado);
        EXPECT_TRUE(l.BAIXATOTAL);
        EXPECT_EQ(l.VALORPARCELA, Currency(1000));
    }
}

TEST(FuncoesBaixa, GravaSoOQueMudou) {
    auto ds = Linhas();
    Linha(*ds, u"P1", 1000, "2", "20", 1020, 0);
    TLinhaBaixa l = LeLinhaBaixa(*ds);
    int mudancas = 0;
    // Attached after Linha has posted, so the count holds only what GravaLinhaBaixa writes.
    ds->FieldByName(u"VALORJUROS")->OnChange = [&](TField&) { ++mudancas; };
    ds->Edit();
    GravaLinhaBaixa(l, *ds);
    EXPECT_EQ(mudancas, 0);
    l.VALORJUROS = Currency(25);
    l.BAIXATOTAL = false;
    GravaLinhaBaixa(l, *ds);
    // Interest went from 20 to 25, one change. The handler watches VALORJUROS alone, so the new
    // BAIXATOTAL is checked separately.
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(ds->FieldByName(u"BAIXATOTAL")->AsString(), u"N"_s);
    ds->Post();
}

TEST(FuncoesBaixa, SomaEPrimeiraComBaixaPosterior) {
    auto ds = Linhas();
    Linha(*ds, u"P3", 100, "0", "0", 100, 1);
    Linha(*ds, u"P1", 200, "0", "0", 150, 0);
    Linha(*ds, u"P2", 300, "0", "0", 310, 2);
    ds->First();
    ds->Next();
    // Adds the paid values, 100 + 150 + 310 = 560, not the instalments, which come to 600. The
    // cursor sits on the second row, yet the first one is counted too.
    EXPECT_EQ(SomaValorBaixa(*ds), Currency(560));
    // the cursor stays where it was
    EXPECT_EQ(ds->FieldByName(u"DOCUMENTOPARCELA")->AsString(), u"P1"_s);
    // P3 was added first and has a later settlement as well, yet P2 is expected: the order of
    // insertion alone does not decide.
    EXPECT_EQ(ParcelaComBaixaPosterior(*ds), u"P2"_s);
    auto vazio = Linhas();
    // With no rows, the sum is zero and the document is an empty string.
    EXPECT_EQ(SomaValorBaixa(*vazio), Currency());
    EXPECT_EQ(ParcelaComBaixaPosterior(*vazio), QString());
}

} // namespace
