/*
 * Checks the form that splits an amount among areas by percentage, where the lines together may
 * not pass 100 %. The table has its own toolbar and the lines have another (ToolBarRateio), each
 * with its own Estado; lines are completed first and the table is saved afterwards. The limit is
 * tested at several points: when a line is started, when the percentage edit is left, and when the
 * whole table is saved.
 */
#include "masterdata/FCadRateioAreasEmpresa.h"
#include "FixtureRateio.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class CadRateioAreas : public RateioTeste {
protected:
    void SetUp() override {
        RateioTeste::SetUp();
        Nivel(1, 1, u"DIRETORIA"_s);
        // Area i gets key 10 + i and code i, so area 3 has key 13. Area 16 is stored as inactive
        // and must not be offered.
        for (int i = 1; i <= 5; ++i)
            Area(10 + i, i, u"AREA %1"_s.arg(i), 1, 0);
        Area(16, 6, u"INATIVA"_s, 1, 0, "N");
    }
    std::unique_ptr<TCadRateioAreasEmpresa> Abre(int pk) {
        auto f = std::make_unique<TCadRateioAreasEmpresa>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
    // A new table in insert mode with its description.
    std::unique_ptr<TCadRateioAreasEmpresa> NovaTabela() {
        auto f = Abre(0);
        f->ToolBar->BotaoInclue->Click();
        EXPECT_EQ(f->ToolBar->Estado, 1);
        f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"PADRAO"_s);
        // With this flag on, saving a line would start the next one and leave Estado at 1; Linha
        // relies on finding 0 there.
        f->ToolBarRateio->ContinuaInclusao = false;
        return f;
    }
    // Inclue, area, percentage typed, Grava of the line; whether the line was stored.
    bool Linha(TCadRateioAreasEmpresa& f, int area, double percentual) {
        // Insert mode can be refused, for instance when the total has already reached 100 %, and
        // the result is then false with no line started. If the save is refused instead, the line
        // stays open in insert mode.
        f.ToolBarRateio->BotaoInclue->Click();
        if (f.ToolBarRateio->Estado != 1) return false;
        f.cdsLinhas()->FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(area);
        f.DbENPercentual->SetAsFloat(percentual);
        f.ToolBarRateio->BotaoGrava->Click();
        return f.ToolBarRateio->Estado == 0;
    }
};

TEST_F(CadRateioAreas, TresTercosBloqueiamQuartaLinha) {
    auto f = NovaTabela();
    // The two lines add up to 66.666666, which rounds to 66.67, so the third is offered 33.33 and
    // not 33.333334.
    EXPECT_TRUE(Linha(*f, 11, 33.333333));
    EXPECT_TRUE(Linha(*f, 12, 33.333333));
    // the third line starts at what is left (100 - 66,67)
    f->ToolBarRateio->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBarRateio->Estado, 1);
    EXPECT_DOUBLE_EQ(f->cdsLinhas()->FieldByName(u"PERCENTUALRATEIO")->AsFloat(), 33.33);
    // Setting the area's key also fills the code and description shown in the line.
    f->cdsLinhas()->FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(13);
    EXPECT_EQ(f->cdsLinhas()->FieldByName(u"CODIGOAREAS")->AsInteger(), 3);
    EXPECT_EQ(f->cdsLinhas()->FieldByName(u"DESCRICAOAREAS")->AsString(), u"AREA 3"_s);
    f->DbENPercentual->SetAsFloat(33.333333);
    f->ToolBarRateio->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBarRateio->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // 99,999999 shows as 100,00: no fourth line
    EXPECT_DOUBLE_EQ(f->TotalRateado(), 100.0);
    Textos.clear();
    f->ToolBarRateio->BotaoInclue->Click();
    EXPECT_EQ(f->ToolBarRateio->Estado, 0);
    EXPECT_EQ(Textos, QStringList{u"O desmembramento do Rateio já atingiu 100 %"_s});
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // Saving the table stores its lines with it: three lines that point to the new table key 500.
    EXPECT_EQ(
        Conta(
            u"select count(*) from PERCRATEIOAREASEMPRESA where FK_RATEIOAREASEMPRESA = 500 and PK >= 500"_s),
        3);
    EXPECT_EQ(Conta(u"select count(*) from RATEIOAREASEMPRESA where PK = 500 and FK_GRUPOEMPRESAS = 10"_s),
              1);
    Fotografa(f.get(), u"FCadRateioAreasEmpresa"_s);
}

TEST_F(CadRateioAreas, AlterarQuarentaParaSessentaRecusado) {
    auto f = NovaTabela();
    ASSERT_TRUE(Linha(*f, 11, 40));
    ASSERT_TRUE(Linha(*f, 12, 60));
    ASSERT_TRUE(f->cdsLinhas()->Locate(u"FK_AREASEMPRESA"_s, 11));
    f->ToolBarRateio->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBarRateio->Estado, 2);
    f->DbENPercentual->ValorAnterior = 40; // the value when the edit got the focus
    struct Caso {
        double valor;
        bool aceito;
    };
    // The other line holds 60, so the totals are 120, 100.000001, 100 and 70. The second case
    // shows that this check does not round to two decimals, unlike the total shown.
    const Caso casos[] = {{60, false}, {40.000001, false}, {40, true}, {10, true}};
    for (const Caso& c : casos) {
        Textos.clear();
        f->DbENPercentual->SetAsFloat(c.valor);
        EXPECT_EQ(f->PercentualValido(), c.aceito) << c.valor;
        EXPECT_EQ(Textos.contains(u"O Total do Rateio utrapassou 100%"_s), !c.aceito) << c.valor;
    }
}

// Lines 40 + 50; the 40 changed to 45 and left, then visited again and changed to 55: 105 % is
// refused on that second exit too (the value the line is counted with is its stored 40, not what
// the edit held at its last entry), and 50 is accepted.
TEST_F(CadRateioAreas, SegundaVisitaNaoPassaDeCem) {
    auto f = NovaTabela();
    ASSERT_TRUE(Linha(*f, 11, 40));
    ASSERT_TRUE(Linha(*f, 12, 50));
    ASSERT_TRUE(f->cdsLinhas()->Locate(u"FK_AREASEMPRESA"_s, 11));
    QTest::mouseClick(f->ToolBarRateio->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f->ToolBarRateio->Estado, 2);
    struct Caso {
        const char* digitado;
        bool aceito;
    };
    // Against the other line's 50 these give 95, 105, 100.000001 and 100. The decimal sign typed
    // is a comma.
    const Caso casos[] = {{"45", true}, {"55", false}, {"50,000001", false}, {"50", true}};
    for (const Caso& c : casos) {
        f->DbENPercentual->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        f->DbENPercentual->selectAll();
        QTest::keyClicks(f->DbENPercentual, QString::fromLatin1(c.digitado));
        // Cleared after the typing, so that only a message raised by leaving the edit is counted.
        Textos.clear();
        QTest::keyClick(f->DbENPercentual, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(Textos.contains(u"O Total do Rateio utrapassou 100%"_s), !c.aceito) << c.digitado;
        // A refused value keeps the focus in the edit; an accepted one lets it go.
        EXPECT_EQ(QApplication::focusWidget() == f->DbENPercentual, !c.aceito) << c.digitado;
    }
    QTest::mouseClick(f->ToolBarRateio->BotaoGrava, Qt::LeftButton);
    ASSERT_EQ(f->ToolBarRateio->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_DOUBLE_EQ(f->TotalRateado(), 100.0);
}

// The line's edit takes no minus sign, and a line above 100 % is refused with the line's message
// as the edit is left (the total of the other lines being no more than 100 %).
TEST_F(CadRateioAreas, LinhaEntreZeroECem) {
    auto f = NovaTabela();
    QTest::mouseClick(f->ToolBarRateio->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(f->ToolBarRateio->Estado, 1);
    f->DbENPercentual->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    f->DbENPercentual->selectAll();
    QTest::keyClicks(f->DbENPercentual, u"-50"_s);
    EXPECT_EQ(f->DbENPercentual->text().contains(u'-'), false) << f->DbENPercentual->text().toStdString();
    f->DbENPercentual->selectAll();
    QTest::keyClicks(f->DbENPercentual, u"150"_s);
    Textos.clear();
    QTest::keyClick(f->DbENPercentual, Qt::Key_Tab);
    QApplication::processEvents();
    // This is the only line, so the message about the single line is looked for, not the one about
    // the total.
    EXPECT_TRUE(Textos.contains(u"O percentual de cada linha do rateio deve estar entre 0 e 100%."_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(QApplication::focusWidget(), f->DbENPercentual);
}

// Lines that reach 105 % past the edit (written straight into the lines) are refused when the
// table is saved, from the lines themselves; nothing is stored.
TEST_F(CadRateioAreas, GravacaoConfereOTotalDasLinhas) {
    auto f = NovaTabela();
    ASSERT_TRUE(Linha(*f, 11, 40));
    ASSERT_TRUE(Linha(*f, 12, 50));
    ASSERT_TRUE(f->cdsLinhas()->Locate(u"FK_AREASEMPRESA"_s, 11));
    // Edit and Post on the dataset go around the percentage edit and its check, which leaves 55 +
    // 50 for the save to discover.
    f->cdsLinhas()->Edit();
    f->cdsLinhas()->FieldByName(u"PERCENTUALRATEIO"_s)->SetAsFloat(55);
    f->cdsLinhas()->Post();
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_NE(f->ToolBar->Estado, 0);
    EXPECT_EQ(Textos, QStringList{u"O Total do Rateio utrapassou 100%"_s});
    EXPECT_EQ(Conta(u"select count(*) from RATEIOAREASEMPRESA"_s), 0);
    // put back within 100 %, it is saved
    f->cdsLinhas()->Edit();
    // The cursor must still be on area 11 after the refused save. On area 12, which already holds
    // 50, this would change nothing and the total would stay at 105.
    f->cdsLinhas()->FieldByName(u"PERCENTUALRATEIO"_s)->SetAsFloat(50);
    f->cdsLinhas()->Post();
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
}

TEST_F(CadRateioAreas, NovaLinhaQuePassaCemRecusadaExatoAceito) {
    auto f = NovaTabela();
    ASSERT_TRUE(Linha(*f, 11, 60));
    f->ToolBarRateio->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBarRateio->Estado, 1);
    f->cdsLinhas()->FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(12);
    // 60 + 40.5 gives 100.5 and is refused; 60 + 40 gives exactly 100 and passes.
    f->DbENPercentual->SetAsFloat(40.5);
    EXPECT_FALSE(f->PercentualValido());
    f->DbENPercentual->SetAsFloat(40);
    EXPECT_TRUE(f->PercentualValido());
}

// Only going above 100 % is an error: a table that adds up to 80 is saved as it is.
TEST_F(CadRateioAreas, TabelaDeOitentaGravada) {
    auto f = NovaTabela();
    ASSERT_TRUE(Linha(*f, 11, 50));
    ASSERT_TRUE(Linha(*f, 12, 30));
    EXPECT_DOUBLE_EQ(f->TotalRateado(), 80.0);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Valor(u"select sum(PERCENTUALRATEIO) from PERCRATEIOAREASEMPRESA where FK_RATEIOAREASEMPRESA = 500"_s)
            .toDouble(),
        80.0);
}

TEST_F(CadRateioAreas, InclusaoEmLoteParaNosCem) {
    auto f = NovaTabela();
    // Set after NovaTabela, which turns the flag off.
    f->ToolBarRateio->ContinuaInclusao = true;
    f->ToolBarRateio->BotaoInclue->Click();
    f->cdsLinhas()->FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(11);
    f->DbENPercentual->SetAsFloat(70);
    f->ToolBarRateio->BotaoGrava->Click();
    // the batch starts the next line at 30
    ASSERT_EQ(f->ToolBarRateio->Estado, 1);
    EXPECT_DOUBLE_EQ(f->cdsLinhas()->FieldByName(u"PERCENTUALRATEIO")->AsFloat(), 30.0);
    f->cdsLinhas()->FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(12);
    Textos.clear();
    // The proposed 30 is saved untouched, and 70 + 30 completes the table. Clicking BotaoInclue at
    // 100 % gives a message, but here the batch itself must end in silence.
    f->ToolBarRateio->BotaoGrava->Click();
    // complete: the batch stops without a message
    EXPECT_EQ(f->ToolBarRateio->Estado, 0);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->cdsLinhas()->RecordCount(), 2);
}

TEST_F(CadRateioAreas, AreaRepetidaEPercentualOpcional) {
    auto f = NovaTabela();
    ASSERT_TRUE(Linha(*f, 11, 20));
    EXPECT_FALSE(f->DbENPercentual->Corvane()->Obrigatorio);
    // the same area again is refused by the detail toolbar
    EXPECT_FALSE(Linha(*f, 11, 10));
    EXPECT_TRUE(Textos.contains(u"Código repetido !!!"_s)) << Textos.join(u" | "_s).toStdString();
}

TEST_F(CadRateioAreas, SoAreasAtivasDoDono) {
    auto f = NovaTabela();
    f->ToolBarRateio->BotaoInclue->Click();
    // The list is compared whole and in order, so the inactive area 16 would make it fail if it
    // were offered.
    EXPECT_EQ(Oferecidos(f->DbLCBItem, u"DESCRICAO"_s),
              (QStringList{u"AREA 1"_s, u"AREA 2"_s, u"AREA 3"_s, u"AREA 4"_s, u"AREA 5"_s}));
}

} // namespace
