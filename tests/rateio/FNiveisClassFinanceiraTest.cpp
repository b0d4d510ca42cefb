/*
 * Checks the tree of financial class levels that Monta builds from stored codes, where blank
 * positions stand for the levels not filled in. The seeded classes are compared with the tree
 * written out as one line of text, and a code without levels must be refused, both by the form and
 * by the function that opens it.
 */
#include "masterdata/FNiveisClassFinanceira.h"
#include "FixtureRateio.h"

#include <QPushButton>
#include <QTreeWidget>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_niveis_class_financeira {

using namespace Qt::StringLiterals;

namespace {

// A null pai starts from the top-level items; the recursion then puts the children in parentheses
// after their parent, so one string shows order, nesting and absences.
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

class NiveisClassFinanceira : public RateioTeste {
protected:
    void SetUp() override {
        RateioTeste::SetUp();
        Classe(1, u"01.  .   "_s, u"RECEITAS"_s);
        Classe(2, u"01.02.   "_s, u"SERVICOS"_s);
        // Has a higher key than 01.02 but a lower code, so the expected tree proves that siblings
        // follow the code and not the key.
        Classe(3, u"01.01.   "_s, u"VENDAS"_s);
        Classe(4, u"01.01.001"_s, u"A VISTA"_s); // analytic: not a level
        Classe(5, u"02.  .   "_s, u"DESPESAS"_s);
        Classe(6, u"02.01.   "_s, u"PESSOAL"_s);
        Classe(7, u"09.  .   "_s, u"DE OUTRA"_s, 0, cenario::kAvulsa);
    }
};

TEST_F(NiveisClassFinanceira, RaizesComGruposAbaixoEOCodigoDado) {
    TNiveisClassFinanceira f(nullptr);
    f.Monta(u"01.02.   "_s);
    EXPECT_EQ(Forma(nullptr, f.TreeView),
              u"01 - RECEITAS(01.01 - VENDAS,01.02 - SERVICOS),02 - DESPESAS(02.01 - PESSOAL)"_s);
    EXPECT_EQ(f.CodigoEscolhido(), u"01.02.   "_s);
    f.show();
    Fotografa(&f, u"FNiveisClassFinanceira"_s);
    f.BtnConfirma->click();
    EXPECT_TRUE(f.Confirmado());
}

TEST_F(NiveisClassFinanceira, CodigoSemNiveisRecusado) {
    // This single class makes Monta throw, even with the well-formed ones from SetUp beside it.
    Classe(8, u"03."_s, u"SEM NIVEIS"_s);
    TNiveisClassFinanceira f(nullptr);
    EXPECT_THROW(f.Monta(QString()), std::exception);
    // the opener shows the refusal and answers nothing
    EXPECT_EQ(AbreNiveisClassFinanceira(nullptr, QString()), QString());
    EXPECT_TRUE(Textos.contains(u"Não há níveis no Código da Classificação Financeira"_s));
}

} // namespace

} // namespace teste_niveis_class_financeira
