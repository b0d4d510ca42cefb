/*
 * Drives the card administrator form through its toolbar buttons, check boxes and focus events,
 * then checks with SQL what was saved. The form holds a main record and a nested list of fee
 * lines, each with its own toolbar: a line is first saved into the client's list and reaches the
 * table when the main toolbar saves. The main toolbar's Estado is 1 while including, 2 while
 * changing and 0 once saved, and the tests check it after each step. Textos collects the messages
 * shown, which explain a save that failed.
 */
#include "masterdata/FCadAdmCartaoCredito.h"
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace {

TEST_F(EmpresasTeste, AdministradoraNovaComCreditoEDebito) {
    auto f = std::make_unique<TCadAdmCartaoCredito>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    // without accounting integration the group is hidden and the form shorter
    EXPECT_FALSE(f->GBContasContabeis->isVisible());
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TClientDataSet& ds = *f->cds();
    // Both card kinds and the company group are filled in by the inclusion itself, before anything
    // is typed.
    EXPECT_EQ(ds.FieldByName(u"CARTAOCREDITO")->AsString(), u"S"_s);
    EXPECT_EQ(ds.FieldByName(u"CARTAODEBITO")->AsString(), u"S"_s);
    EXPECT_EQ(ds.FieldByName(u"FK_GRUPOEMPRESAS")->AsInteger(), cenario::kGrupoNorte);
    ds.FieldByName(u"CODADMCARTAO")->SetAsInteger(1);
    ds.FieldByName(u"NOME")->SetAsString(u"CIELO PAGAMENTOS"_s);
    // "Nome Fantasia" entered empty takes the name (cut to its width); filled it stays
    QFocusEvent entra(QEvent::FocusIn);
    // The event is sent straight to the field, so its handling does not depend on which window is
    // active. The width is ten characters: CIELO PAGAMENTOS becomes CIELO PAGA.
    QApplication::sendEvent(f->DbECApelido, &entra);
    EXPECT_EQ(ds.FieldByName(u"APELIDO")->AsString(), u"CIELO PAGA"_s);
    ds.FieldByName(u"APELIDO")->SetAsString(u"CIELO"_s);
    QApplication::sendEvent(f->DbECApelido, &entra);
    EXPECT_EQ(ds.FieldByName(u"APELIDO")->AsString(), u"CIELO"_s);
    // debit cleared empties its days and fee
    ds.FieldByName(u"QTDEDIASDEBITO")->SetAsInteger(1);
    ds.FieldByName(u"PERCTAXADEBITO")->SetAsFloat(1.5);
    // The box starts checked, so this click clears it. The click further down checks it again and
    // gives the fee field back.
    f->DbCBCartaoDebito->click();
    EXPECT_TRUE(ds.FieldByName(u"QTDEDIASDEBITO")->IsNull());
    EXPECT_TRUE(ds.FieldByName(u"PERCTAXADEBITO")->IsNull());
    EXPECT_FALSE(f->DbENPercTaxaDebito->isEnabled());
    f->DbCBCartaoDebito->click();
    EXPECT_TRUE(f->DbENPercTaxaDebito->isEnabled());
    // three fee lines, shown "Até n"
    f->TBarParcelas->ContinuaInclusao = false;
    for (int n : {1, 3, 6}) {
        f->TBarParcelas->BotaoInclue->Click();
        f->cdsParcelas()->FieldByName(u"NUMEROPARCELAS")->SetAsInteger(n);
        // Gives fees of 2.1, 2.3 and 2.6 for 1, 3 and 6 instalments.
        f->cdsParcelas()->FieldByName(u"PERCTAXACREDITO")->SetAsFloat(2.0 + n / 10.0);
        f->TBarParcelas->BotaoGrava->Click();
    }
    EXPECT_EQ(f->cdsParcelas()->RecordCount(), 3);
    f->cdsParcelas()->First();
    EXPECT_EQ(f->cdsParcelas()->FieldByName(u"CalcNumeroParcelas")->AsString(), u"Até 1"_s);
    // Filled so that the second half of the test has credit days to see removed.
    ds.FieldByName(u"QTDEDIASCREDITO")->SetAsInteger(30);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    const int pk = f->cds()->PegaPk();
    EXPECT_EQ(
        Conta(u"select count(*) from PARCELASADMCARTAOCREDITO where FK_ADMCARTAOCREDITO = %1"_s.arg(pk)), 3);

    // credit cleared deletes the fee lines and the credit days when saved
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->DbCBCartaoCredito->click();
    // The lines leave the client's list at once, but the table is only checked after the save.
    EXPECT_EQ(f->cdsParcelas()->RecordCount(), 0);
    EXPECT_FALSE(f->TBarParcelas->isEnabled());
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Conta(u"select count(*) from PARCELASADMCARTAOCREDITO where FK_ADMCARTAOCREDITO = %1"_s.arg(pk)), 0);
    EXPECT_EQ(Conta(u"select count(*) from ADMCARTAOCREDITO where PK = %1 and CARTAOCREDITO = 'N' and "
                    "QTDEDIASCREDITO is null"_s.arg(pk)),
              1);
    Fotografa(f.get(), u"FCadAdmCartaoCredito"_s);
}

// Two forms stand for two stations that add a line for the same instalment count; the second to
// save must be refused.
TEST_F(EmpresasTeste, MesmaQuantidadeDeParcelasDeDuasEstacoesUmaSoLinha) {
    // the sales take the first line that covers their count: two fees for "Até 3" cannot be kept
    Executa(
        u"insert into ADMCARTAOCREDITO (PK, CODADMCARTAO, NOME, APELIDO, FK_GRUPOEMPRESAS, CARTAOCREDITO, "
        "CARTAODEBITO) values (880, 88, 'REDE', 'REDE', %1, 'S', 'N')"_s.arg(cenario::kGrupoNorte));
    Executa(
        u"insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) "
        "values (881, 880, 1, 2.00)"_s);
    // Returns the form already in change mode on record 880. EXPECT is used because ASSERT needs a
    // function that returns nothing.
    const auto estacao = [] {
        auto f = std::make_unique<TCadAdmCartaoCredito>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(880));
        f->show();
        f->ToolBar->BotaoAltera->Click();
        EXPECT_EQ(f->ToolBar->Estado, 2);
        f->TBarParcelas->ContinuaInclusao = false;
        return f;
    };
    const auto ateTres = [](TCadAdmCartaoCredito& f, double taxa) {
        f.TBarParcelas->BotaoInclue->Click();
        f.cdsParcelas()->FieldByName(u"NUMEROPARCELAS")->SetAsInteger(3);
        f.cdsParcelas()->FieldByName(u"PERCTAXACREDITO")->SetAsFloat(taxa);
        f.TBarParcelas->BotaoGrava->Click();
        // The stored line for 1 instalment plus the new one for 3.
        EXPECT_EQ(f.cdsParcelas()->RecordCount(), 2);
    };
    auto primeira = estacao();
    // Opened before the first one saves, so neither form sees the other's new line and the clash
    // shows only on saving.
    auto segunda = estacao();
    ateTres(*primeira, 3.0);
    ateTres(*segunda, 3.5);
    primeira->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(primeira->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // Emptied so that the message found below can only come from the second save.
    Textos.clear();
    segunda->ToolBar->BotaoGrava->Click();
    EXPECT_NE(segunda->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.contains(u"Código repetido !!!"_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from PARCELASADMCARTAOCREDITO where FK_ADMCARTAOCREDITO = 880 and "
                    "NUMEROPARCELAS = 3"_s),
              1);
    // The fee that stays is 3.0, from the station that saved first, not 3.5.
    EXPECT_EQ(Conta(u"select count(*) from PARCELASADMCARTAOCREDITO where FK_ADMCARTAOCREDITO = 880 and "
                    "NUMEROPARCELAS = 3 and PERCTAXACREDITO = 3"_s),
              1);
}

TEST_F(EmpresasTeste, AdministradoraComContabilidadeMostraAsContas) {
    // the forms are not put on the screen, whose size would bound their heights
    QShowEvent mostra;
    // This form is initialised before the setting is written and `com` after it, so the two differ
    // only in the accounting integration.
    auto sem = std::make_unique<TCadAdmCartaoCredito>(nullptr);
    ASSERT_TRUE(sem->Inicializa(0));
    QApplication::sendEvent(sem.get(), &mostra);
    // isVisible would be false for any form not on the screen; isVisibleTo tells whether the group
    // would show along with its form.
    EXPECT_FALSE(sem->GBContasContabeis->isVisibleTo(sem.get()));
    // Matching on PK lets the statement work whether or not row 1 already exists.
    Executa(u"update or insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, INTEGRACOMCONTABILIDADE) values "
            u"(1, 1, "
            "'S') matching (PK)"_s);
    auto com = std::make_unique<TCadAdmCartaoCredito>(nullptr);
    ASSERT_TRUE(com->Inicializa(0));
    QApplication::sendEvent(com.get(), &mostra);
    EXPECT_TRUE(com->GBContasContabeis->isVisibleTo(com.get()));
    // The form without the accounts is shorter by 105; comparing the two avoids relying on an
    // absolute height.
    EXPECT_EQ(com->height() - sem->height(), 105);
}

} // namespace
