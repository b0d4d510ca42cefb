/*
 * Drives the cost-centre apportionment form through its toolbars, against cost centres written
 * straight into the database. One test records a header with two lines, checks the stored rows and
 * opens the record again in a second form. The other checks the percentage field and the cost
 * centres the lookup offers. Both put the header in insertion before they include a line.
 */
#include "masterdata/FCadRateioCentroCusto.h"
#include "FixtureRateio.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"

using namespace Qt::StringLiterals;

namespace {

class CadRateioCentroCusto : public RateioTeste {
protected:
    void SetUp() override {
        RateioTeste::SetUp();
        CentroCusto(11, 101, u"PRODUCAO"_s);
        CentroCusto(12, 102, u"VENDAS"_s);
        // Owned by a company with no group, so the lookup must leave it out while it offers 11 and
        // 12.
        CentroCusto(13, 103, u"DE FORA"_s, 0, 0, cenario::kAvulsa);
    }
    std::unique_ptr<TCadRateioCentroCusto> Abre(int pk) {
        auto f = std::make_unique<TCadRateioCentroCusto>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
};

TEST_F(CadRateioCentroCusto, GravaComLinhasEReabre) {
    auto f = Abre(0);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"FABRICA"_s);
    // With this off, a saved line leaves the detail toolbar in state 0, and the loop includes the
    // next line itself.
    f->ToolBarRateio->ContinuaInclusao = false;
    const std::pair<int, double> linhas[] = {{11, 75}, {12, 25}};
    for (const auto& [cc, perc] : linhas) {
        f->ToolBarRateio->BotaoInclue->Click();
        ASSERT_EQ(f->ToolBarRateio->Estado, 1);
        f->cdsLinhas()->FieldByName(u"FK_CENTROCUSTO")->SetAsInteger(cc);
        f->DbENPercentual->SetAsFloat(perc);
        f->ToolBarRateio->BotaoGrava->Click();
        ASSERT_EQ(f->ToolBarRateio->Estado, 0) << Textos.join(u" | "_s).toStdString();
    }
    // The cursor is still on the second line: the test set only key 12, and code 102 had to follow
    // from it.
    EXPECT_EQ(f->cdsLinhas()->FieldByName(u"CODIGOCENTROCUSTO")->AsInteger(), 102);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // The sequences restart at 499, so the header and the first line each get 500 from their own
    // sequence, and the second line gets 501.
    EXPECT_EQ(
        Conta(u"select count(*) from PERCENTUALRATEIOCENTROCUSTO where FK_RATEIOCENTROCUSTO = 500 and PK in "
              "(500, 501)"_s),
        2);
    // opened again: the lines and their total
    auto g = Abre(500);
    EXPECT_EQ(g->cdsLinhas()->RecordCount(), 2);
    EXPECT_DOUBLE_EQ(g->TotalRateado(), 100.0);
    Fotografa(g.get(), u"FCadRateioCentroCusto"_s);
}

TEST_F(CadRateioCentroCusto, PercentualObrigatorioESoDoDono) {
    auto f = Abre(0);
    EXPECT_TRUE(f->DbENPercentual->Corvane()->Obrigatorio);
    f->ToolBar->BotaoInclue->Click();
    f->ToolBarRateio->BotaoInclue->Click();
    EXPECT_EQ(Oferecidos(f->DbLCBItem, u"DESCRICAO"_s), (QStringList{u"PRODUCAO"_s, u"VENDAS"_s}));
}

} // namespace
