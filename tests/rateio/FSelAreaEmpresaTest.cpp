/*
 * Checks the tree from which a company area is picked: which areas it shows and where, which one
 * starts selected, how the text search moves the selection and what confirming or cancelling
 * leaves. Each test seeds the same areas, calls Monta with a key and reads the result through
 * PkEscolhida.
 */
#include "masterdata/FSelAreaEmpresa.h"
#include "FixtureRateio.h"
#include "components/CLibEditChar.h"

#include <QPushButton>
#include <QTreeWidget>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_fsel_area_empresa {

using namespace Qt::StringLiterals;

namespace {

QString Forma(QTreeWidgetItem* pai, QTreeWidget* arvore) {
    QStringList partes;
    const int n = pai ? pai->childCount() : arvore->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = pai ? pai->child(i) : arvore->topLevelItem(i);
        const QString filhos = Forma(item, arvore);
        partes << (filhos.isEmpty() ? item->text(0) : item->text(0) + u"("_s + filhos + u")"_s);
    }
    return partes.join(u","_s);
}

class SelAreaEmpresa : public RateioTeste {
protected:
    void SetUp() override {
        RateioTeste::SetUp();
        Nivel(1, 1, u"DIRETORIA"_s);
        Nivel(2, 2, u"GERENCIA"_s);
        Area(11, 1, u"COMERCIAL"_s, 1, 0);
        Area(12, 2, u"ADMINISTRATIVO"_s, 1, 0);
        Area(21, 3, u"VENDAS"_s, 2, 11);
        Area(22, 4, u"COMPRAS"_s, 2, 12, "N"); // inactive
        Area(31, 5, u"ALMOXARIFADO"_s, 2, 22); // active below an inactive one
        Area(32, 6, u"AVULSA"_s, 0, 11);       // no level: at the top
        Area(41, 7, u"OUTRA EMPRESA"_s, 1, 0, "S", 0, cenario::kAvulsa);
    }
};

TEST_F(SelAreaEmpresa, SoAtivasDoGrupoEmArvore) {
    TSelAreaEmpresa f(nullptr);
    f.Monta(21);
    // Area 22 is inactive and takes the active 31 below it out of the tree. Area 32 names 11 as
    // its parent but stands at the top for lack of a level, and siblings are ordered by
    // description, so 12 comes before 11.
    EXPECT_EQ(Forma(nullptr, f.TreeView), u"ADMINISTRATIVO,AVULSA,COMERCIAL(VENDAS)"_s);
    EXPECT_EQ(f.PkEscolhida(), 21);
    f.show();
    Fotografa(&f, u"FSelAreaEmpresa"_s);
}

TEST_F(SelAreaEmpresa, ChaveZeroPrimeiroNo) {
    TSelAreaEmpresa f(nullptr);
    f.Monta(0);
    // Key 0 matches no area, so the first node shown is selected: ADMINISTRATIVO, not 11, which
    // has the lowest key.
    EXPECT_EQ(f.PkEscolhida(), 12);
}

TEST_F(SelAreaEmpresa, PesquisaContinuaDoSelecionado) {
    TSelAreaEmpresa f(nullptr);
    f.Monta(0);
    f.EdPesquisa->SetText(u"a"_s);
    // in the order shown: ADMINISTRATIVO, AVULSA, COMERCIAL, VENDAS
    const int esperados[] = {12, 32, 11, 21, 21};
    // The first search may answer the node already selected, 12. Later ones move on, going down
    // into children, and after the last match the selection stays on 21 instead of returning to
    // the top. Case is ignored.
    for (int pk : esperados) {
        f.Pesquisa();
        EXPECT_EQ(f.PkEscolhida(), pk);
    }
    // a new text starts again from the top
    f.EdPesquisa->SetText(u"VEND"_s);
    f.Pesquisa();
    EXPECT_EQ(f.PkEscolhida(), 21);
}

TEST_F(SelAreaEmpresa, ConfirmaDevolveChaveCancelaZero) {
    TSelAreaEmpresa f(nullptr);
    f.Monta(11);
    f.BtnConfirma->click();
    EXPECT_TRUE(f.Confirmado());
    EXPECT_EQ(f.PkEscolhida(), 11);
    TSelAreaEmpresa g(nullptr);
    g.Monta(11);
    g.BtnCancela->click();
    EXPECT_FALSE(g.Confirmado());
}

} // namespace

} // namespace teste_fsel_area_empresa
