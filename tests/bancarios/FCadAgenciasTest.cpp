/*
 * Opens the bank branch form on a seeded database, fills its dataset as a new record, and checks
 * both the form's answer and the rows left in AGENCIAS. The toolbar's Estado tells where the form
 * stands: 1 once an insert has started, 0 after a save has gone through. Banks are inserted by SQL
 * first, because the branches refer to them by key.
 */
#include "masterdata/FCadAgencias.h"
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

TEST_F(EmpresasTeste, AgenciaUnicaPorBancoMesmoComApostrofo) {
    Executa(
        u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (901, 756, 'SICOOB', 'SICOOB')"_s);
    Executa(
        u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (902, 748, 'SICREDI', 'SICREDI')"_s);
    // The doubled quote is SQL escaping, so the stored code is D'OESTE with one apostrophe, the
    // same text the cases below hand to the form.
    Executa(
        u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (909, 901, 'D''OESTE', 'OESTE')"_s);
    auto f = std::make_unique<TCadAgencias>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    struct Caso {
        int banco;
        const char16_t* codigo;
        bool aceita;
    };
    const Caso casos[] = {
        {901, u"D'OESTE", false}, // the apostrophe is part of the code
        {902, u"D'OESTE", true},  // the same code under another bank
        {901, u"ABC", true},      // a code without digits is tested too
        {901, u"ABC", false},
    };
    // The order of the cases matters: the third saves ABC under bank 901, and the fourth is
    // refused only because that row now exists.
    for (const Caso& c : casos) {
        Textos.clear();
        f->ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f->ToolBar->Estado, 1);
        f->cds()->FieldByName(u"FK_BANCOS")->SetAsInteger(c.banco);
        f->cds()->FieldByName(u"CODIGOAGENCIA")->SetAsString(QString::fromUtf16(c.codigo));
        f->cds()->FieldByName(u"NOMEAGENCIA")->SetAsString(u"AGENCIA"_s);
        EXPECT_EQ(f->AgenciaValida(), c.aceita) << c.banco;
        if (c.aceita) {
            f->ToolBar->BotaoGrava->Click();
            EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
        } else {
            EXPECT_TRUE(Textos.contains(u"Agência já existe, verifique os códigos da agência e banco"_s));
            // The refused record is still being inserted; cancelling it lets the next turn start a
            // new insert.
            f->ToolBar->BotaoCancela->Click();
        }
    }
    // One row was seeded under 901 and one saved under 902, hence 2. ABC was accepted once and
    // refused once, hence 1.
    EXPECT_EQ(Conta(u"select count(*) from AGENCIAS where CODIGOAGENCIA = 'D''OESTE'"_s), 2);
    EXPECT_EQ(Conta(u"select count(*) from AGENCIAS where CODIGOAGENCIA = 'ABC'"_s), 1);
    Fotografa(f.get(), u"FCadAgencias"_s);
}

// A Sicredi cooperative's post (posto) runs from 01 to 99 and is kept in the agency's digit: the two
// digits typed are both kept.
TEST_F(EmpresasTeste, PostoDoSicrediComDoisDigitos) {
    Executa(
        u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (902, 748, 'SICREDI', 'SICREDI')"_s);
    auto f = std::make_unique<TCadAgencias>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->cds()->FieldByName(u"FK_BANCOS")->SetAsInteger(902);
    f->cds()->FieldByName(u"CODIGOAGENCIA")->SetAsString(u"0165"_s);
    f->cds()->FieldByName(u"NOMEAGENCIA")->SetAsString(u"COOPERATIVA"_s);
    f->DbECDigitoVerificador->setFocus();
    // Keystrokes pass through the edit's own input limits, which setting the field directly would
    // not exercise.
    QTest::keyClicks(f->DbECDigitoVerificador, u"23"_s);
    EXPECT_EQ(f->DbECDigitoVerificador->text(), u"23"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Valor(u"select DIGITOVERIFICADOR from AGENCIAS where CODIGOAGENCIA = '0165'"_s).toString(), u"23"_s);
}

} // namespace
