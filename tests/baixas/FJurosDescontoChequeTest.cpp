// The charges dialog on a caller's record: the cases of a total settlement paid at another amount,
// the late fee counted from the due date, the refusals, and Esc leaving the record as it was.
#include <QLabel>
#include <QWidget>
#include "components/CLibEditNum.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FJurosDescontoCheque.h"
#include "platform/dataset/Field.h"
#include "framework/LibRespostaDialogo.h"
#include "tests/support/AplicacaoTeste.h"

#include <QDate>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives the charges dialog through its dataset rather than its widgets: a test builds one posted
// record, hands it by reference to the dialog, calls Inicia, writes a field and reads the
// recalculated fields back from that same record. The record is both input and output, so it is
// created before the dialog and outlives it. The fixture answers each question the dialog asks and
// keeps its text, so a refusal shows as a recorded message plus a restored field. Confirma and Esc
// both end the edit and leave the dataset in browse state.
TFieldDef Campo(const QString& Nome, TFieldType Tipo, int Tamanho = 0) {
    TFieldDef d;
    d.Name = Nome;
    d.DataType = Tipo;
    d.Size = Tamanho;
    return d;
}

// The caller's list of instalments as the callers build it (one record here).
std::unique_ptr<TClientDataSet> Titulos(const char* aberto, QDate vencimento, QDate pagamento, QDate prazoMulta,
                                        const char* multa) {
    auto ds = std::make_unique<TClientDataSet>(u"cdsTitulos"_s);
    ds->FieldDefs() = {Campo(u"NomeEntidade"_s, ftString, 40), Campo(u"DOCUMENTOPARCELA"_s, ftString, 20),
                       Campo(u"VALOREMABERTOPARCELA"_s, ftCurrency), Campo(u"DATAVENCIMENTO"_s, ftDate),
                       Campo(u"CalcDataEmissaoCheque"_s, ftDate), Campo(u"VALORTOTAL"_s, ftCurrency),
                       Campo(u"DATAPRAZOMULTA"_s, ftDate), Campo(u"PERCENTUALMULTA"_s, ftCurrency),
                       Campo(u"CalcValorMora"_s, ftCurrency), Campo(u"PERCENTUALJUROS"_s, ftCurrency),
                       Campo(u"CalcValorJuros"_s, ftCurrency), Campo(u"DATAPRAZODESCONTO"_s, ftDate),
                       Campo(u"PERCENTUALDESCONTO"_s, ftCurrency), Campo(u"CalcValorDesconto"_s, ftCurrency),
                       Campo(u"CalcValorAbatimentos"_s, ftCurrency), Campo(u"CalcBaixaTotal"_s, ftString, 1),
                       Campo(u"CalcValorPagoParcela"_s, ftCurrency), Campo(u"CalcValorBaixa"_s, ftCurrency)};
    ds->CreateDataSet();
    ds->Append();
    ds->FieldByName(u"NomeEntidade")->SetAsString(u"ACME LTDA"_s);
    ds->FieldByName(u"DOCUMENTOPARCELA")->SetAsString(u"P1"_s);
    // One amount feeds the open value, the total and the paid value, so the record starts with no
    // charge or abatement: "500" puts 500.00 in all three.
    const Currency v = Currency::FromDouble(std::stold(aberto));
    ds->FieldByName(u"VALOREMABERTOPARCELA")->SetAsCurrency(v);
    ds->FieldByName(u"VALORTOTAL")->SetAsCurrency(v);
    ds->FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(FromQDate(vencimento));
    ds->FieldByName(u"CalcDataEmissaoCheque")->SetAsDateTime(FromQDate(pagamento));
    // A default QDate is invalid, so passing {} leaves the grace date unset instead of storing a
    // bogus day.
    if (prazoMulta.isValid()) ds->FieldByName(u"DATAPRAZOMULTA")->SetAsDateTime(FromQDate(prazoMulta));
    ds->FieldByName(u"PERCENTUALMULTA")->SetAsCurrency(Currency::FromDouble(std::stold(multa)));
    ds->FieldByName(u"CalcBaixaTotal")->SetAsString(u"S"_s);
    ds->FieldByName(u"CalcValorPagoParcela")->SetAsCurrency(v);
    // The row has to be posted here: this is the state that Esc must bring back later.
    ds->Post();
    return ds;
}

QString T(TClientDataSet& ds, const char16_t* campo) {
    return ds.FieldByName(QString::fromUtf16(campo))->AsCurrency().ToString(QLatin1Char('.'), 2);
}

class JurosDescontoCheque : public TesteComJanela {
protected:
    void SetUp() override {
        TesteComJanela::SetUp();
        // Answering 1 at once keeps a message from waiting for a user. The lambda captures this,
        // so TearDown removes it before the fixture is destroyed.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            return 1;
        });
    }
    void TearDown() override { DefineRespondedorDialogo(nullptr); }
    QStringList Textos;
};

TEST_F(JurosDescontoCheque, BaixaTotalPagaOutroValor) {
    struct Case {
        const char* nome;
        int pago;
        const char* juros;
        const char* abatimentos;
    };
    // With 500.00 open, the difference goes to one side only: 480 gives 500 - 480 = 20.00 of
    // abatement, 530 gives 530 - 500 = 30.00 of interest.
    const Case cases[] = {{"pagou menos", 480, "0.00", "20.00"}, {"pagou mais", 530, "30.00", "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        auto ds = Titulos("500", QDate(2026, 3, 10), QDate(2026, 3, 10), {}, "0");
        TJurosDescontoCheque f(nullptr, *ds);
        f.Inicia();
        ds->FieldByName(u"VALORTOTAL")->SetAsCurrency(Currency(c.pago));
        EXPECT_EQ(T(*ds, u"CalcValorJuros"), QString::fromLatin1(c.juros));
        EXPECT_EQ(T(*ds, u"CalcValorAbatimentos"), QString::fromLatin1(c.abatimentos));
        // The interest stays a plain amount and no rate is derived from it. The instalment counts
        // as settled at its full 500.00 whatever was paid, which is why no residual balance is
        // left.
        EXPECT_EQ(T(*ds, u"PERCENTUALJUROS"), u"0.00"_s);
        EXPECT_EQ(T(*ds, u"CalcValorPagoParcela"), u"500.00"_s);
        EXPECT_EQ(f.ENSaldoResidual->AsCurrency(), Currency());
        f.Confirma();
        EXPECT_EQ(ds->State(), dsBrowse);
        EXPECT_EQ(T(*ds, u"VALORTOTAL"), QString::number(c.pago) + u".00"_s);
    }
}

TEST_F(JurosDescontoCheque, MoraContaDoVencimento) {
    // 0.50 % a day of 200.00 for 12 days after the due date, past the grace date
    auto ds = Titulos("200", QDate(2026, 3, 10), QDate(2026, 3, 22), QDate(2026, 3, 12), "0");
    TJurosDescontoCheque f(nullptr, *ds);
    f.Inicia();
    // Written after Inicia because this change has to trigger the recalculation. Counting from the
    // grace date would give 22 - 12 = 10 days and 10.00, so the 12.00 below pins the start to the
    // due date.
    ds->FieldByName(u"PERCENTUALMULTA")->SetAsCurrency(Currency::FromDouble(0.5L));
    EXPECT_EQ(T(*ds, u"CalcValorMora"), u"12.00"_s);
    EXPECT_EQ(T(*ds, u"VALORTOTAL"), u"212.00"_s);
}

TEST_F(JurosDescontoCheque, RecusasEEscDesfaz) {
    auto ds = Titulos("500", QDate(2026, 3, 10), QDate(2026, 3, 10), {}, "0");
    TJurosDescontoCheque f(nullptr, *ds);
    f.Inicia();
    // 600 exceeds the 500.00 title, so the field goes back to its earlier 0.00 and is not capped
    // at 500.00.
    ds->FieldByName(u"CalcValorAbatimentos")->SetAsCurrency(Currency(600));
    EXPECT_TRUE(Textos.contains(u"O Valor do Abatimento não pode ser maior que o Valor do Título"_s));
    EXPECT_EQ(T(*ds, u"CalcValorAbatimentos"), u"0.00"_s);
    // The switch to a partial settlement must come first: in a total one, an amount above 500.00
    // is taken as interest, as with the 530 case, and not refused.
    ds->FieldByName(u"CalcBaixaTotal")->SetAsString(u"N"_s);
    ds->FieldByName(u"VALORTOTAL")->SetAsCurrency(Currency(700));
    EXPECT_TRUE(Textos.contains(u"O Valor Pago não pode ser maior que o Valor a Pagar."_s));
    EXPECT_EQ(T(*ds, u"VALORTOTAL"), u"500.00"_s);
    // In a partial settlement the paid part of the instalment follows the total, where a total
    // settlement kept it at 500.00.
    ds->FieldByName(u"VALORTOTAL")->SetAsCurrency(Currency(200));
    EXPECT_EQ(T(*ds, u"CalcValorPagoParcela"), u"200.00"_s);
    // Esc: the record as before the dialog
    f.show();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(ds->State(), dsBrowse);
    // Both accepted changes, the 200.00 and the "N", have to be undone together, not just the last
    // one.
    EXPECT_EQ(T(*ds, u"VALORTOTAL"), u"500.00"_s);
    EXPECT_EQ(ds->FieldByName(u"CalcBaixaTotal")->AsString(), u"S"_s);
}

} // namespace
