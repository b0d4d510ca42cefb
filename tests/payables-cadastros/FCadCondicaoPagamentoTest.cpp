/*
 * Drives the payment condition form as a user would, through its toolbar and its edits, and checks
 * the outcome in the form's dataset, in the messages collected in Textos and in the database.
 * Leaving the instalment count after changing it rebuilds the plan text and opens a modal editor
 * for days and shares, so the fixture schedules its answer to that dialog before moving the focus.
 * Plans are text made of "days-percentage;" entries, with a comma and six decimals. Saving goes
 * through the toolbar, whose Estado is 0 at rest, 1 while inserting and 2 while altering.
 */
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FCadCondicaoPagamento.h"
#include "payables/FDefinicaoParcelamento.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class CondicaoPagamento : public EmpresasTeste {
protected:
    // The caller owns the form. A failed Inicializa is recorded as a test failure but does not
    // stop the test, so the form is returned either way.
    std::unique_ptr<TCadCondicaoPagamento> Abre(int pk = 0) {
        auto f = std::make_unique<TCadCondicaoPagamento>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        return f;
    }
    // Types a count into the edit and leaves it; Editor runs on the plan editor when it opens.
    void DigitaNumeroParcelas(TCadCondicaoPagamento& f, const QString& texto,
                              std::function<void(TFDefinicaoParcelamento&)> Editor) {
        editorAberto_ = false;
        // a closed editor leaves no window active: the form takes the focus again
        MostraJanela(f);
        // The editor is modal, so the focus change below does not return until it closes; the
        // callback must already be queued to run inside the dialog's own event loop. When no
        // editor opens, the callback finds no modal widget and leaves editorAberto_ false.
        QTimer::singleShot(0, [this, Editor] {
            auto* e = qobject_cast<TFDefinicaoParcelamento*>(QApplication::activeModalWidget());
            if (!e) return;
            editorAberto_ = true;
            Editor(*e);
            // An Editor callback that neither confirms nor cancels would leave the modal loop
            // running and hang the test, so the dialog is rejected here.
            if (e->isVisible()) e->reject();
        });
        f.DBENNumeroParcelas->setFocus();
        // Selecting the old count makes the typed digits replace it instead of being added to it.
        f.DBENNumeroParcelas->selectAll();
        QTest::keyClicks(f.DBENNumeroParcelas, texto);
        // Any other field would do: losing the focus is what makes the form handle the new count.
        f.DbECDescricao->setFocus();
        // Runs the queued callback when no dialog did. Left pending, it could fire during a later
        // call and act on that call's editor.
        QCoreApplication::processEvents();
    }
    QString Plano(TCadCondicaoPagamento& f) { return f.cds()->FieldByName(u"PARCELAMENTO")->AsString(); }
    // Tells whether the last DigitaNumeroParcelas opened the editor; it is reset at the start of
    // each call.
    bool editorAberto_ = false;
};

TEST_F(CondicaoPagamento, NovaCondicaoComSeusValoresIniciais) {
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TClientDataSet& ds = *f->cds();
    EXPECT_EQ(ds.FieldByName(u"UTILIZATITULOSPAGAR")->AsString(), u"S"_s);
    EXPECT_EQ(ds.FieldByName(u"UTILIZATITULOSRECEBER")->AsString(), u"S"_s);
    EXPECT_EQ(ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger(), 6);
    EXPECT_EQ(ds.FieldByName(u"ICMSST1APARCELA")->AsString(), u"N"_s);
    EXPECT_EQ(ds.FieldByName(u"IPI1APARCELA")->AsString(), u"N"_s);
    // There is no plan until a count is entered, so a new condition starts with null rather than a
    // default text.
    EXPECT_TRUE(ds.FieldByName(u"PARCELAMENTO")->IsNull());
    // company 1 belongs to group 10: the condition is the group's
    EXPECT_EQ(ds.FieldByName(u"FK_GRUPOEMPRESAS")->AsInteger(), cenario::kGrupoNorte);
    EXPECT_TRUE(f->DBCBUsarContasPagar->isChecked());
    EXPECT_FALSE(f->DBCBIpi1aParcela->isChecked());
}

// One record goes through a series of counts, and each step starts from the plan left by the one
// before, so the order of the blocks matters.
TEST_F(CondicaoPagamento, QuatroParcelasIguaisEOEditorDoPlano) {
    Executa(u"insert into CONDICAOPAGAMENTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO, NUMEROPARCELAS, "
            "PARCELAMENTO, FK_TIPOPAGAMENTORECEBIMENTO, UTILIZATITULOSPAGAR, UTILIZATITULOSRECEBER) "
            "values (901, 10, 1, 'A VISTA', 1, '0-100,000000;', 6, 'S', 'S')"_s);
    auto f = Abre();
    EXPECT_EQ(f->cdsParcelas()->RecordCount(), 1);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);

    QStringList vistos;
    DigitaNumeroParcelas(*f, u"4"_s, [&](TFDefinicaoParcelamento& e) {
        for (TCvEditNum* p : e.EdPercentual) vistos << p->Text().trimmed();
        Fotografa(&e, u"DefinicaoParcelamento"_s);
        // days typed by the user, shares as they are
        const char* dias[] = {"0", "30", "60", "90"};
        for (int i = 0; i < 4; ++i) e.EdDias[size_t(i)]->SetText(QString::fromLatin1(dias[i]));
        e.EdPercentual[1]->SetText(u"40"_s);
        // Shares the remainder among the rows from index 2 on: 100 - 25 - 40 = 35, so the last two
        // rows get 17,500000 each. The first two keep their values.
        e.RedistribuiPercentuais(2);
        e.BtnConfirme->click();
    });
    EXPECT_TRUE(editorAberto_);
    EXPECT_EQ(vistos, (QStringList{u"25,000000"_s, u"25,000000"_s, u"25,000000"_s, u"25,000000"_s}));
    EXPECT_EQ(Plano(*f), u"0-25,000000;30-40,000000;60-17,500000;90-17,500000;"_s);
    EXPECT_EQ(f->cdsParcelas()->RecordCount(), 4);

    // leaving the count unchanged keeps the plan and opens nothing
    DigitaNumeroParcelas(*f, u"4"_s, [](TFDefinicaoParcelamento&) {});
    EXPECT_FALSE(editorAberto_);
    EXPECT_EQ(Plano(*f), u"0-25,000000;30-40,000000;60-17,500000;90-17,500000;"_s);

    // a count of 0 makes no shares
    DigitaNumeroParcelas(*f, u"0"_s, [](TFDefinicaoParcelamento&) {});
    EXPECT_FALSE(editorAberto_);
    EXPECT_EQ(Plano(*f), u"0-25,000000;30-40,000000;60-17,500000;90-17,500000;"_s);

    // a count whose plan would not fit the column
    Textos.clear();
    // Each of the 37 entries, such as "0-2,702702;", takes 11 characters, 407 in all, over the
    // limit of 400. A count of 36 would take 396.
    DigitaNumeroParcelas(*f, u"37"_s, [](TFDefinicaoParcelamento&) {});
    EXPECT_FALSE(editorAberto_);
    EXPECT_TRUE(Textos.contains(u"Parcelamento excede 400 caracteres."_s));

    // the editor cancelled after the reset: the reset stays, the editor's changes do not
    DigitaNumeroParcelas(*f, u"3"_s, [](TFDefinicaoParcelamento& e) {
        e.EdPercentual[0]->SetText(u"50"_s);
        e.BtnCancela->click();
    });
    EXPECT_TRUE(editorAberto_);
    // The reset puts every day back to 0 and gives the last row the rounding rest: 100 - 2 x
    // 33,333333 = 33,333334. The 50 typed in the cancelled editor is gone.
    EXPECT_EQ(Plano(*f), u"0-33,333333;0-33,333333;0-33,333334;"_s);

    // Going from 3 back to 4 builds a fresh plan of equal shares; the earlier 40 and 17,5 do not
    // return.
    DigitaNumeroParcelas(*f, u"4"_s, [](TFDefinicaoParcelamento& e) {
        const char* dias[] = {"0", "30", "60", "90"};
        for (int i = 0; i < 4; ++i) e.EdDias[size_t(i)]->SetText(QString::fromLatin1(dias[i]));
        e.BtnConfirme->click();
    });
    Fotografa(f.get(), u"CondicoesPagamento"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(Valor(u"select PARCELAMENTO from CONDICAOPAGAMENTO where PK = 901"_s).toString(),
              u"0-25,000000;30-25,000000;60-25,000000;90-25,000000;"_s);
    // Conta returns the number the query selects, here the stored count itself and not a number of
    // rows.
    EXPECT_EQ(Conta(u"select NUMEROPARCELAS from CONDICAOPAGAMENTO where PK = 901"_s), 4);
}

TEST_F(CondicaoPagamento, CodigoRepetidoNoGrupoRecusado) {
    // code 5 of the group, and code 5 of the company outside the group (another owner)
    Executa(u"insert into CONDICAOPAGAMENTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO, NUMEROPARCELAS, "
            "PARCELAMENTO) values (901, 10, 5, 'TRINTA', 1, '30-100,000000;')"_s);
    // This row belongs to company 3 and has no group, so the form for group 10 does not list it,
    // and its code 7 must not block the group from using 7.
    Executa(u"insert into CONDICAOPAGAMENTO (PK, FK_EMPRESAS, CODIGO, DESCRICAO, NUMEROPARCELAS, "
            "PARCELAMENTO) values (902, 3, 7, 'OUTRA', 1, '0-100,000000;')"_s);
    auto f = Abre();
    EXPECT_EQ(f->cds()->RecordCount(), 1); // only the group's
    f->ToolBar->BotaoInclue->Click();
    TClientDataSet& ds = *f->cds();
    ds.FieldByName(u"CODIGO")->SetAsInteger(5);
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"DUPLA"_s);
    ds.FieldByName(u"NUMEROPARCELAS")->SetAsInteger(1);
    ds.FieldByName(u"PARCELAMENTO")->SetAsString(u"0-100,000000;"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    // Still the two seeded rows: the refused save wrote nothing.
    EXPECT_EQ(Conta(u"select count(*) from CONDICAOPAGAMENTO"_s), 2);
    // the other owner's code is free here
    Textos.clear();
    // The refused record is still being edited, so a new code and a second save are enough,
    // without inserting again.
    ds.FieldByName(u"CODIGO")->SetAsInteger(7);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_FALSE(Textos.contains(u"Código já existe"_s));
    EXPECT_EQ(Conta(u"select count(*) from CONDICAOPAGAMENTO where CODIGO = 7 and FK_GRUPOEMPRESAS = 10"_s), 1);

    // the same code on its own row passes
    f->ToolBar->PosicionaRegistro(901, true);
    f->ToolBar->BotaoAltera->Click();
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"TRINTA DIAS"_s);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_FALSE(Textos.contains(u"Código já existe"_s));
    EXPECT_EQ(Conta(u"select count(*) from CONDICAOPAGAMENTO where PK = 901 and DESCRICAO = 'TRINTA DIAS'"_s), 1);
}

// CODIGO is never filled in by the test. The group's numbering rule supplies it when saving: the
// last number used is 0, so the new record gets 1.
TEST_F(CondicaoPagamento, CodigoNumeradoPelaRegraDoGrupo) {
    Executa(u"insert into PARAMETRONUMERACAO (PK, FK_GRUPOEMPRESAS, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO) "
            "values (1, 10, (select PK from TIPOCADASTRO where DESCRICAO = 'CONDIÇÃO PAGAMENTO'), 'S', 0)"_s);
    auto f = Abre();
    EXPECT_TRUE(f->ToolBar->NumeracaoAutomatica());
    f->ToolBar->BotaoInclue->Click();
    TClientDataSet& ds = *f->cds();
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"A VISTA"_s);
    ds.FieldByName(u"NUMEROPARCELAS")->SetAsInteger(1);
    ds.FieldByName(u"PARCELAMENTO")->SetAsString(u"0-100,000000;"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(Conta(u"select CODIGO from CONDICAOPAGAMENTO where DESCRICAO = 'A VISTA'"_s), 1);
}

} // namespace

namespace {

// The print button depends on an opening being registered under this exact name. The first form is
// created and destroyed before the registration, and a second one is opened after it to see the
// button enabled.
TEST_F(CondicaoPagamento, ImprimeChamaASelecaoDoRelatorioQuandoHa) {
    {
        auto f = Abre();
        EXPECT_FALSE(f->ToolBar->BotaoImprime->isEnabled());
    }
    QWidget* dono = nullptr;
    RegistraAbertura(u"AbreSelRelatorioCondicaoPagamento"_s, [&dono](QWidget* o, const QVariantList&) {
        dono = o;
        return QVariant();
    });
    auto f = Abre();
    EXPECT_TRUE(f->ToolBar->BotaoImprime->isEnabled());
    f->ToolBar->BotaoImprime->Click();
    // The form passes itself as the owner of the selection window.
    EXPECT_EQ(dono, f.get());
    // The registered lambda holds a reference to the local dono, so it must be removed before this
    // test returns.
    LimpaAberturas();
}

} // namespace

namespace {

// The same editor used on a record not yet saved: the plan confirmed there and the initial values
// the test never touches must all reach the database in one save. The first instalment falls at 30
// days, so a plan need not start at 0.
TEST_F(CondicaoPagamento, IncluidaComQuatroParcelasGravaOPlanoPeloServidor) {
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->cds()->FieldByName(u"CODIGO")->SetAsInteger(12);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"QUATRO VEZES"_s);
    QStringList vistos;
    DigitaNumeroParcelas(*f, u"4"_s, [&](TFDefinicaoParcelamento& e) {
        for (TCvEditNum* p : e.EdPercentual) vistos << p->Text().trimmed();
        const char* dias[] = {"30", "60", "90", "120"};
        for (int i = 0; i < 4; ++i) e.EdDias[size_t(i)]->SetText(QString::fromLatin1(dias[i]));
        e.BtnConfirme->click();
    });
    EXPECT_TRUE(editorAberto_);
    EXPECT_EQ(vistos, (QStringList{u"25,000000"_s, u"25,000000"_s, u"25,000000"_s, u"25,000000"_s}));
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(Valor(u"select PARCELAMENTO from CONDICAOPAGAMENTO where CODIGO = 12 and FK_GRUPOEMPRESAS = 10"_s)
                  .toString(),
              u"30-25,000000;60-25,000000;90-25,000000;120-25,000000;"_s);
    EXPECT_EQ(Conta(u"select count(*) from CONDICAOPAGAMENTO where CODIGO = 12 and UTILIZATITULOSPAGAR = 'S' "
                    "and UTILIZATITULOSRECEBER = 'S' and FK_TIPOPAGAMENTORECEBIMENTO = 6 and IPI1APARCELA = 'N'"_s),
              1);
}

} // namespace
