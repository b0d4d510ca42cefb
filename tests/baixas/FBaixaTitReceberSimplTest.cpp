// The simplified settlement of one receivable instalment: a discounted trade bill fixed to its
// kind, a cheque received without deposit, and the kinds offered.
#include "ApoioBaixas.h"
#include "components/CLibCheckBox.h"
#include <QLabel>
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FBaixaTitReceberSimpl.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the form against a test database, from opening it to what the settlement leaves in the
// tables. The tests prepare an instalment, build the form with a settlement key (0 for a new one)
// and the instalment's key, and call Inicia before touching its data sets. Field changes or
// simulated keys and clicks then drive the form's own rules, and confirming saves the result. The
// key left in cdsBaixa links the form to the rows queried afterwards, while Textos gathers the
// messages shown on the way.
class BaixaReceberSimpl : public BaixasTeste {
protected:
    void SetUp() override {
        BaixasTeste::SetUp();
        // Instalment 11 is recreated for each test: 300,00 due today, with no charges or discount
        // given.
        Parcela(11, "R", u"300"_s, QDate::currentDate());
    }
};

TEST_F(BaixaReceberSimpl, DuplicataDescontadaFixaOTipo10SemConta) {
    // The instalment gets an account on purpose: the null account expected below then shows that
    // the form drops it, not that there was none to copy.
    Executa(u"update PARCPAGARRECEBER set FK_CONTACORRENTE = 1 where PK = 11"_s);
    // The occurrence has to be stored before the form opens, because Inicia already settles the
    // kind and locks the fields.
    Dados().Ocorrencia(95001, 11, 2, QDate::currentDate().addDays(-1));
    TBaixaTitulosReceberSimpl f(nullptr, 0, 11);
    ASSERT_TRUE(f.Inicia());
    EXPECT_TRUE(f.DuplicataDescontada());
    EXPECT_EQ(f.cdsBaixa()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger(), 10);
    EXPECT_TRUE(f.cdsBaixa()->FieldByName(u"FK_CONTACORRENTE")->IsNull());
    EXPECT_FALSE(f.DBCBBaixaTotal->isEnabled());
    EXPECT_FALSE(f.DbLCBContaCorrente->EditEnabled());
    ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    const int baixa = f.cdsBaixa()->FieldByName(u"PK")->AsInteger();
    // Conservacao answers with an empty string when the saved settlement is consistent; any other
    // text appears in the failure output.
    EXPECT_EQ(Conservacao(baixa), QString());
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)), 0);
}

TEST_F(BaixaReceberSimpl, OutrasParcelasNaoOferecemOTipo10) {
    TBaixaTitulosReceberSimpl f(nullptr, 0, 11);
    ASSERT_TRUE(f.Inicia());
    EXPECT_FALSE(f.DuplicataDescontada());
    // Kind 10 is filtered out of the lookup, so a user cannot pick it by hand for an ordinary
    // instalment.
    EXPECT_TRUE(f.DbLCBTipoPagamento->Filtro.contains(u"PK <> 10"_s));
}

TEST_F(BaixaReceberSimpl, ChequeSemDepositoNaGravacao) {
    // The cheque below refers to bank 1, so a database without it stops the test here instead of
    // at the save.
    ASSERT_EQ(Conta(u"select count(*) from BANCOS where PK = 1"_s), 1);
    TBaixaTitulosReceberSimpl f(nullptr, 0, 11);
    ASSERT_TRUE(f.Inicia());
    f.cdsBaixa()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
    // Setting the kind in the data set is enough to start the cheque: the group title changes and
    // a cheque record goes into insert mode, ready for the fields below.
    f.cdsBaixa()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(2);
    EXPECT_EQ(f.GBComplemento->title(), u"Complemento: Dados do Cheque"_s);
    ASSERT_EQ(f.cdsControleCheque()->State(), dsInsert);
    f.cdsControleCheque()->FieldByName(u"FK_BANCOS")->SetAsInteger(1);
    f.cdsControleCheque()->FieldByName(u"CHEQUE")->SetAsString(u"000777"_s);
    EXPECT_EQ(f.cdsControleCheque()->FieldByName(u"EMITENTE")->AsString(), u"ACME LTDA"_s);
    ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    const int baixa = f.cdsBaixa()->FieldByName(u"PK")->AsInteger();
    EXPECT_EQ(Conservacao(baixa), QString());
    // Conta returns the first column as a number, so here it yields the cheque's key, and 0 means
    // no match. The test never types the 300: the cheque takes it from the settlement.
    const int cheque = Conta(u"select PK from CONTROLECHEQUE where FK_BAIXAPAGARRECEBER = %1 and VALOR = 300"_s.arg(baixa));
    ASSERT_NE(cheque, 0);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1"_s.arg(cheque)), 1);
    EXPECT_EQ(Conta(u"select FK_STATUSCHEQUE from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1"_s.arg(cheque)), 1);
    // The chosen account gets its movement at once, unlike the discounted bill above, which has no
    // account and writes none.
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)), 1);
}

// 1000,00 due in ten days with 5 % of discount: "Baixa Total" cleared by a click, then the amount
// paid typed as keys. 5000,00 is refused on leaving the field (the focus stays), and 400,00 typed
// over it is taken: each is checked as typed, not as the amount it replaces.
TEST_F(BaixaReceberSimpl, ValorPagoConferidoComoDigitado) {
    const QDate vencimento = QDate::currentDate().addDays(10);
    // The discount holds until the due date, so paying today gives 1000 - 50 = 950,00; the 2 % of
    // interest plays no part before the instalment is late.
    Parcela(12, "R", u"1000"_s, vencimento, {}, vencimento, u"2"_s, u"0"_s, u"5"_s);
    Executa(u"update PARCPAGARRECEBER set FK_CONTACORRENTE = 1 where PK = 12"_s);
    TBaixaTitulosReceberSimpl f(nullptr, 0, 12);
    ASSERT_TRUE(f.Inicia());
    // Focus, clicks and Tab need a window on screen; the tests that only set fields do without it.
    MostraJanela(f);
    TClientDataSet& l = *f.cdsParcelasPagas();
    EXPECT_EQ(Texto(l, u"VALORBAIXA"), u"950.00"_s);
    // The click lands near the left edge at mid-height, where the box is drawn, since the widget's
    // centre may fall outside its clickable part.
    QTest::mouseClick(f.DBCBBaixaTotal, Qt::LeftButton, {}, QPoint(6, f.DBCBBaixaTotal->height() / 2));
    ASSERT_EQ(l.FieldByName(u"BAIXATOTAL")->AsString(), u"N"_s);
    // Selecting everything first makes the keys replace the old amount, and Tab leaves the field,
    // which triggers the check. Events are processed on both sides so that the focus has settled
    // before it is tested.
    const auto digita = [&f](const QString& texto) {
        f.DbENValorPago->setFocus();
        QApplication::processEvents();
        f.DbENValorPago->selectAll();
        QTest::keyClicks(f.DbENValorPago, texto);
        QTest::keyClick(f.DbENValorPago, Qt::Key_Tab);
        QApplication::processEvents();
    };
    Textos.clear();
    digita(u"5000,00"_s);
    EXPECT_EQ(Textos, QStringList{u"O Valor Pago não pode ser maior que o Valor a Pagar."_s});
    EXPECT_TRUE(f.DbENValorPago->hasFocus());
    // The refused text stays in the editor only; the row keeps its last accepted amount.
    EXPECT_EQ(Texto(l, u"VALORBAIXA"), u"950.00"_s);
    Textos.clear();
    digita(u"400,00"_s);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_FALSE(f.DbENValorPago->hasFocus());
    EXPECT_EQ(Texto(l, u"VALORBAIXA"), u"400.00"_s);
    QTest::mouseClick(f.BtnConfirma, Qt::LeftButton);
    ASSERT_TRUE(f.Confirmado) << Textos.join(u" | "_s).toStdString();
    const int baixa = f.cdsBaixa()->FieldByName(u"PK")->AsInteger();
    EXPECT_EQ(Conservacao(baixa), QString());
    // Status 10 is a partly settled instalment: 400,00 was paid with "Baixa Total" off, so part of
    // it stays open.
    EXPECT_EQ(Status(12), 10);
}

// A third party's cheque: the emitter chosen by its code (typed, Tab) names the cheque and is the
// entity saved with it; the client stays the default of a cheque of its own.
TEST_F(BaixaReceberSimpl, ChequeDeTerceiroPeloEmitente) {
    TBaixaTitulosReceberSimpl f(nullptr, 0, 11);
    ASSERT_TRUE(f.Inicia());
    MostraJanela(f);
    f.cdsBaixa()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
    f.cdsBaixa()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(2);
    QApplication::processEvents();
    TClientDataSet& c = *f.cdsControleCheque();
    ASSERT_FALSE(c.IsEmpty());
    // Choosing the cheque kind fills in the instalment's client, entity 100, before anything is
    // typed.
    EXPECT_EQ(c.FieldByName(u"FK_ENTIDADES")->AsInteger(), 100);
    EXPECT_EQ(c.FieldByName(u"EMITENTE")->AsString(), u"ACME LTDA"_s);
    ASSERT_TRUE(f.DBLCBEmitenteCheque->isEnabled());
    f.DBLCBEmitenteCheque->SetFocus();
    QApplication::processEvents();
    f.DBLCBEmitenteCheque->Edit()->selectAll();
    QTest::keyClicks(f.DBLCBEmitenteCheque->Edit(), u"101"_s);
    // Tab commits the typed code, and both the entity key and the emitter's name must follow from
    // it.
    QTest::keyClick(f.DBLCBEmitenteCheque->Edit(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(c.FieldByName(u"FK_ENTIDADES")->AsInteger(), 101);
    EXPECT_EQ(c.FieldByName(u"EMITENTE")->AsString(), u"BETA SA"_s);
    c.FieldByName(u"FK_BANCOS")->SetAsInteger(1);
    c.FieldByName(u"CHEQUE")->SetAsString(u"000778"_s);
    ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    const int baixa = f.cdsBaixa()->FieldByName(u"PK")->AsInteger();
    // Joining both columns into one text checks key and name on the same saved row.
    EXPECT_EQ(Valor(u"select FK_ENTIDADES || ' ' || EMITENTE from CONTROLECHEQUE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa))
                  .toString(),
              u"101 BETA SA"_s);
    EXPECT_EQ(Conservacao(baixa), QString());
}

// 1000,00 due 10/03/2026, a late fee of 0,50 % a day from the due date, settled on 20/03 (10 days,
// 50,00 by hand) and then reopened from the list of títulos to settle: confirmed as it is, it is
// saved again; moved to 22/03 the fee counts 12 days from the due date (60,00), since no earlier
// settlement of the instalment exists.
TEST_F(BaixaReceberSimpl, BaixaReabertaContaEncargosDoVencimento) {
    Parcela(12, "R", u"1000"_s, QDate(2026, 3, 10), QDate(2026, 3, 10), {}, u"0"_s, u"0.5"_s, u"0"_s);
    Executa(u"update PARCPAGARRECEBER set FK_CONTACORRENTE = 1 where PK = 12"_s);
    // The key is kept outside the blocks because each form is destroyed at the end of its own, so
    // the next one must read the settlement back from the database.
    int baixa = 0;
    {
        TBaixaTitulosReceberSimpl f(nullptr, 0, 12);
        ASSERT_TRUE(f.Inicia());
        f.cdsBaixa()->FieldByName(u"DATABAIXA")->SetAsDateTime(Dia(2026, 3, 20));
        EXPECT_EQ(Texto(*f.cdsParcelasPagas(), u"VALORMORA"), u"50.00"_s);
        ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
        baixa = f.cdsBaixa()->FieldByName(u"PK")->AsInteger();
    }
    {
        TBaixaTitulosReceberSimpl f(nullptr, baixa, 12);
        ASSERT_TRUE(f.Inicia());
        // The settlement being edited must not count as an earlier payment. With 20/03 here,
        // moving to 22/03 would charge 2 days, 10,00, instead of 12 days.
        EXPECT_TRUE(f.cdsParcelasPagas()->FieldByName(u"ULTIMOPAGAMENTO")->IsNull());
        Textos.clear();
        EXPECT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    }
    TBaixaTitulosReceberSimpl f(nullptr, baixa, 12);
    ASSERT_TRUE(f.Inicia());
    // Changing the date recalculates the row: 0,50 % of 1000 is 5,00 a day, 12 days give 60,00,
    // and the amount paid follows to 1060,00.
    f.cdsBaixa()->FieldByName(u"DATABAIXA")->SetAsDateTime(Dia(2026, 3, 22));
    TClientDataSet& l = *f.cdsParcelasPagas();
    EXPECT_EQ(Texto(l, u"VALORMORA"), u"60.00"_s);
    EXPECT_EQ(Texto(l, u"VALORBAIXA"), u"1060.00"_s);
    ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conservacao(baixa), QString());
    // The row is looked up by its new values, so this fails if the recalculation stayed on the
    // form and the saved row kept 50,00.
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1 and VALORMORA = 60 and "
                    "VALORBAIXA = 1060"_s.arg(baixa)),
              1);
}

} // namespace
