/*
 * Saves the same beneficiary twice through the form and checks that code 7 ends up in the table
 * once. The first turn stores the row; the second is refused with a message and stays open until
 * it is cancelled.
 */
#include "masterdata/FCadBeneficiarioContaCorrente.h"
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

namespace {

TEST_F(EmpresasTeste, BeneficiarioGravadoECodigoUnico) {
    auto f = std::make_unique<TCadBeneficiarioContaCorrente>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    for (int vez = 0; vez < 2; ++vez) {
        // Cleared per turn, so the message checked after the loop can only come from the second
        // save.
        Textos.clear();
        f->ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f->ToolBar->Estado, 1);
        f->cds()->FieldByName(u"CODIGO")->SetAsInteger(7);
        f->cds()->FieldByName(u"NOME")->SetAsString(u"FUNDO RECEBIVEIS"_s);
        f->cds()->FieldByName(u"IDENTIFICACAO")->SetAsString(u"FIDC 1"_s);
        f->ToolBar->BotaoGrava->Click();
    }
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    EXPECT_EQ(Conta(u"select count(*) from BENEFICIARIOCONTACORRENTE where CODIGO = 7"_s), 1);
    f->ToolBar->BotaoCancela->Click();
    Fotografa(f.get(), u"FCadBeneficiarioContaCorrente"_s);
}

} // namespace
