/*
 * Drives the area form against rows stored by the fixture and checks that dataset, tree and parent
 * lookup stay in step. The tree is built from the stored parent links, and choosing a node moves
 * the dataset to that area. Setting the level field refills the level code, switches the parent
 * link on or off and changes which parents are offered. Saving and deleting rebuild the tree,
 * which the tests compare as text. Replies to prompts are queued in Respostas before the click
 * that needs them.
 */
#include "masterdata/FCadAreas.h"
#include "FixtureRateio.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"

#include <QTreeWidget>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_fcad_areas {

using namespace Qt::StringLiterals;

namespace {

// The tree as text: "Texto(filho,filho)" per node, siblings separated by ",".
QString Forma(QTreeWidgetItem* pai, QTreeWidget* arvore) {
    QStringList partes;
    // A null pai stands for the root, so the first call walks the top-level items and the
    // recursion goes on with childCount; a leaf yields an empty string and is written without
    // parentheses.
    const int n = pai ? pai->childCount() : arvore->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = pai ? pai->child(i) : arvore->topLevelItem(i);
        const QString filhos = Forma(item, arvore);
        partes << (filhos.isEmpty() ? item->text(0) : item->text(0) + u"("_s + filhos + u")"_s);
    }
    return partes.join(u","_s);
}

// Each test starts from two branches: 11 > 21 > 31 (COMERCIAL, VENDAS, LOJA) and 12 > 22
// (ADMINISTRATIVO, COMPRAS). The depth of an area equals its level, and parents are stored before
// their children.
class CadAreas : public RateioTeste {
protected:
    void SetUp() override {
        RateioTeste::SetUp();
        Nivel(1, 1, u"DIRETORIA"_s);
        Nivel(2, 2, u"GERENCIA"_s);
        Nivel(3, 3, u"SETOR"_s);
        Area(11, 1, u"COMERCIAL"_s, 1, 0);
        Area(12, 2, u"ADMINISTRATIVO"_s, 1, 0);
        Area(21, 3, u"VENDAS"_s, 2, 11);
        Area(22, 4, u"COMPRAS"_s, 2, 12);
        Area(31, 5, u"LOJA"_s, 3, 21);
    }
    std::unique_ptr<TCadAreas> Abre(int pk) {
        auto f = std::make_unique<TCadAreas>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
};

TEST_F(CadAreas, ArvoreAoLadoEPosicionaNaChave) {
    auto f = Abre(21);
    EXPECT_EQ(f->cds()->PegaPk(), 21);
    EXPECT_EQ(f->cds()->RecordCount(), 5);
    EXPECT_EQ(Forma(nullptr, f->TreeView), u"ADMINISTRATIVO(COMPRAS),COMERCIAL(VENDAS(LOJA))"_s);
    // Fatal on null because the next line dereferences the item.
    ASSERT_TRUE(f->TreeView->currentItem());
    EXPECT_EQ(f->TreeView->currentItem()->text(0), u"VENDAS"_s);
    // choosing a node shows its area
    f->TreeView->setCurrentItem(f->TreeView->topLevelItem(0));
    // Siblings are ordered by text, so item 0 is ADMINISTRATIVO with key 12, although COMERCIAL
    // has the lower key 11.
    EXPECT_EQ(f->cds()->PegaPk(), 12);
    Fotografa(f.get(), u"FCadAreas"_s);
}

TEST_F(CadAreas, SemChaveVaiParaAUltima) {
    auto f = Abre(0);
    EXPECT_EQ(f->cds()->PegaPk(), 31);
}

TEST_F(CadAreas, NivelUmSemVinculo) {
    auto f = Abre(11);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    // Choosing a node moves the dataset, so the tree is disabled while an insert is open.
    EXPECT_FALSE(f->TreeView->isEnabled());
    struct Caso {
        int nivel;
        const char* codigo;
        bool vinculo;
    };
    // The run ends on level 1 again to prove that the link is switched back off after being
    // required, and it leaves the record in a state that can be saved without a parent.
    const Caso casos[] = {{1, "1", false}, {2, "2", true}, {3, "3", true}, {1, "1", false}};
    for (const Caso& c : casos) {
        f->cds()->FieldByName(u"FK_NIVELAREAS")->SetAsInteger(c.nivel);
        EXPECT_EQ(f->cds()->FieldByName(u"CODIGONIVELAREAS")->AsString(), QLatin1String(c.codigo));
        EXPECT_EQ(f->DbLCBVinculo->EditEnabled(), c.vinculo) << c.nivel;
        EXPECT_EQ(f->DbLCBVinculo->Corvane()->Obrigatorio, c.vinculo) << c.nivel;
    }
    EXPECT_EQ(f->cds()->FieldByName(u"DESCRICAONIVELAREAS")->AsString(), u"DIRETORIA"_s);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"FINANCEIRO"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from AREAS where PK = 500 and FK_AREASEMPRESA is null and "
                    u"FK_NIVELAREAS = 1 and "
                    "ATIVO = 'S' and FK_GRUPOEMPRESAS = 10"_s),
              1);
    // the tree follows the save
    EXPECT_TRUE(f->TreeView->isEnabled());
    EXPECT_EQ(Forma(nullptr, f->TreeView), u"ADMINISTRATIVO(COMPRAS),COMERCIAL(VENDAS(LOJA)),FINANCEIRO"_s);
}

TEST_F(CadAreas, NivelTresOfereceSoNivelDois) {
    auto f = Abre(11);
    f->ToolBar->BotaoInclue->Click();
    f->cds()->FieldByName(u"FK_NIVELAREAS")->SetAsInteger(3);
    // Level 3 takes its parents from level 2 (keys 22 and 21), and level 2 takes them from level 1
    // (keys 12 and 11).
    EXPECT_EQ(Oferecidos(f->DbLCBVinculo, u"DESCRICAO"_s), (QStringList{u"COMPRAS"_s, u"VENDAS"_s}));
    f->cds()->FieldByName(u"FK_NIVELAREAS")->SetAsInteger(2);
    EXPECT_EQ(Oferecidos(f->DbLCBVinculo, u"DESCRICAO"_s),
              (QStringList{u"ADMINISTRATIVO"_s, u"COMERCIAL"_s}));
    // without level 2, a level-3 area hangs under level 1 (the highest code below 3)
    Executa(u"update AREAS set FK_NIVELAREAS = 1 where PK in (21, 22)"_s);
    Executa(u"update AREAS set FK_NIVELAREAS = 3 where PK = 31"_s);
    // The areas were moved off level 2 first, so none still refers to it. The nearest level below
    // 3 is now 1, which holds 11, 12, 21 and 22, hence four names in the next list.
    Executa(u"delete from NIVELAREAS where PK = 2"_s);
    f->cds()->FieldByName(u"FK_NIVELAREAS")->SetAsInteger(3);
    EXPECT_EQ(Oferecidos(f->DbLCBVinculo, u"DESCRICAO"_s),
              (QStringList{u"ADMINISTRATIVO"_s, u"COMERCIAL"_s, u"COMPRAS"_s, u"VENDAS"_s}));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadAreas, VinculoQueFechariaLacoRecusado) {
    // COMERCIAL made a child of its grandchild LOJA (levels aside)
    auto f = Abre(11);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // The chain is 11 > 21 > 31, so taking 31 as parent would put 11 below itself. Key 11 is the
    // area itself, and 12 lies on the other branch and is accepted.
    f->cds()->FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(31);
    EXPECT_FALSE(f->VinculoValido());
    EXPECT_TRUE(
        Textos.contains(u"Uma Área não pode ser vinculada a ela mesma nem a uma Área abaixo dela."_s));
    f->cds()->FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(11);
    EXPECT_FALSE(f->VinculoValido());
    f->cds()->FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(12);
    EXPECT_TRUE(f->VinculoValido());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    // The cancel must leave the stored row as the fixture made it: a parent given as 0 is expected
    // to be null in the table.
    EXPECT_EQ(Conta(u"select count(*) from AREAS where PK = 11 and FK_AREASEMPRESA is null"_s), 1);
}

TEST_F(CadAreas, LacoGuardadoNaoTravaAArvore) {
    // two areas stored as each other's parent stay out of the tree; the form opens
    Area(41, 6, u"LACO A"_s, 2, 0);
    // Area 42 can name 41 as its parent at once, but 41 has to be stored before 42 exists, so the
    // update closes the loop afterwards.
    Area(42, 7, u"LACO B"_s, 2, 41);
    Executa(u"update AREAS set FK_AREASEMPRESA = 42 where PK = 41"_s);
    auto f = Abre(41);
    // The dataset still reaches 41 by key even though the tree has no node for it.
    EXPECT_EQ(f->cds()->PegaPk(), 41);
    EXPECT_EQ(Forma(nullptr, f->TreeView), u"ADMINISTRATIVO(COMPRAS),COMERCIAL(VENDAS(LOJA))"_s);
}

TEST_F(CadAreas, ExclusaoRefazArvore) {
    auto f = Abre(31);
    // The reply is queued first because the deletion is complete when Click returns; the count is
    // read straight after.
    Respostas = {6};
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Conta(u"select count(*) from AREAS where PK = 31"_s), 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Forma(nullptr, f->TreeView), u"ADMINISTRATIVO(COMPRAS),COMERCIAL(VENDAS)"_s);
}

TEST_F(CadAreas, GridEscondeArvore) {
    auto f = Abre(11);
    f->ToolBar->BotaoGrid->Click();
    EXPECT_TRUE(f->TreeView->isHidden());
    f->ToolBar->BotaoEdit->Click();
    EXPECT_FALSE(f->TreeView->isHidden());
}

} // namespace

} // namespace teste_fcad_areas
