/*
 * Checks a radio group, plain and data-bound, from the choice of an item to the layout of its
 * buttons and the keys that move within it or out of it. Each item has a caption and, in the data
 * group, a code: the current record's code decides which button is checked, and a click writes the
 * code back to the field. The focus rests on the single buttons and not on the group, so the
 * navigation tests send their keys to PegaBotao(i) and look at which widget has the focus
 * afterwards. Events need a shown window; index and geometry checks do without one.
 */
#include "components/CLibRadioGroup.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "MensagensCapturadas.h"
#include "components/CLibEditChar.h"
#include "components/CLibGroupBox.h"

#include <QLineEdit>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class RadioGroupTest : public TesteComJanela {};

// Captions and codes are paired by position: Física goes with N and Jurídica with S. Changing the
// order of one list means changing the other.
const QStringList kPessoa = {u"Física"_s, u"Jurídica"_s};
const QStringList kCodigos = {u"N"_s, u"S"_s};

TEST_F(RadioGroupTest, ValoresDoCampoParaOGrupo) {
    DadosMemoria d({CampoMemoria("JURIDICA", ftString, 10)},
                   {{{"JURIDICA", "S"}}, {{"JURIDICA", "N"}}, {{"JURIDICA", "X"}}, {{"JURIDICA", "Física"}}});
    TCvDbRadioGroup g;
    g.SetItems(kPessoa);
    g.SetValues({u"N"_s, QString()}); // the second item stores its own text
    g.SetDataSource(&d.fonte);
    g.SetDataField(u"JURIDICA"_s);
    struct Caso {
        int registro;
        int item;
    };
    // "S" is not a code here (the second item stores "Jurídica"); "X" matches nothing
    const Caso casos[] = {{1, -1}, {2, 0}, {3, -1}, {4, -1}};
    // Records count from 1. The fourth holds the caption Física, yet item 0 has the code N, so the
    // caption does not match and no item is chosen.
    for (const Caso& c : casos) {
        d.ds.SetRecNo(c.registro);
        EXPECT_EQ(g.ItemIndex(), c.item) << c.registro;
    }
    g.SetValues(kCodigos);
    // Moving to record 1 makes the group read the field again under the new codes, and S now finds
    // item 1.
    d.ds.SetRecNo(1);
    EXPECT_EQ(g.ItemIndex(), 1);
    EXPECT_TRUE(g.PegaBotao(1)->isChecked());
    EXPECT_FALSE(g.PegaBotao(0)->isChecked());
}

TEST_F(RadioGroupTest, CliqueGravaOCodigoNoCampo) {
    DadosMemoria d({CampoMemoria("JURIDICA", ftString, 1)}, {{{"JURIDICA", "N"}}});
    TCvDbRadioGroup g;
    g.SetItems(kPessoa);
    g.SetValues(kCodigos);
    g.SetDataSource(&d.fonte);
    g.SetDataField(u"JURIDICA"_s);
    int mudancas = 0;
    g.OnChange = [&](QObject*) { ++mudancas; };
    EXPECT_EQ(g.ItemIndex(), 0);
    g.PegaBotao(1)->click();
    EXPECT_EQ(g.ItemIndex(), 1);
    // The click itself opens the edit and writes the code; neither a Post nor a change of focus is
    // needed for the field to hold S.
    EXPECT_EQ(d.ds.State(), dsEdit);
    EXPECT_EQ(d.ds.FieldByName(u"JURIDICA")->AsString(), u"S"_s);
    // One click reports one change, even though it also alters the field that the group is bound
    // to.
    EXPECT_EQ(mudancas, 1);
}

TEST_F(RadioGroupTest, SomenteLeituraIgnoraCliqueEEspaco) {
    DadosMemoria d({CampoMemoria("JURIDICA", ftString, 1)}, {{{"JURIDICA", "N"}}});
    QWidget janela;
    auto* g = new TCvDbRadioGroup(&janela);
    g->resize(200, 80);
    g->SetItems(kPessoa);
    g->SetValues(kCodigos);
    g->SetDataSource(&d.fonte);
    g->SetDataField(u"JURIDICA"_s);
    g->SetReadOnly(true);
    MostraJanela(janela);
    g->PegaBotao(1)->click();
    g->PegaBotao(1)->setFocus();
    // Space on a focused radio button normally checks it, so it is a second way in that read-only
    // has to block.
    QTest::keyClick(g->PegaBotao(1), Qt::Key_Space);
    EXPECT_EQ(g->ItemIndex(), 0);
    // The dataset is still browsing, so the refused click and key did not even open an edit.
    EXPECT_EQ(d.ds.State(), dsBrowse);
    EXPECT_EQ(d.ds.FieldByName(u"JURIDICA")->AsString(), u"N"_s);
}

TEST_F(RadioGroupTest, ItemIndexColunasEItens) {
    TCvRadioGroup g;
    g.SetItems({u"A"_s, u"B"_s, u"C"_s});
    EXPECT_EQ(g.QuantidadeBotoes(), 3);
    // An index past the end is brought back to the last item: 7 of three items gives 2.
    g.SetItemIndex(7);
    EXPECT_EQ(g.ItemIndex(), 2);
    g.SetItems({u"A"_s}); // items removed below the chosen one
    EXPECT_EQ(g.ItemIndex(), 0);
    EXPECT_EQ(g.QuantidadeBotoes(), 1);
    struct Caso {
        int pedido, resultado;
    };
    // The number of columns is held between 1 and 16, so 0 becomes 1 and 20 becomes 16.
    const Caso casos[] = {{0, 1}, {20, 16}, {3, 3}};
    for (const Caso& c : casos) {
        g.SetColumns(c.pedido);
        EXPECT_EQ(g.Columns(), c.resultado);
    }
}

TEST_F(RadioGroupTest, BotoesEmColunas) {
    TCvRadioGroup g;
    g.resize(210, 100);
    g.SetColumns(2);
    g.SetItems({u"A"_s, u"B"_s, u"C"_s});
    const int h = g.fontMetrics().height();
    // Three items in two columns need two rows, and i is the height they share. With a font height
    // of 16, i is 79 and each button is 39 high; the first starts at 17 and the second at 39 + 17
    // = 56. The term (i % 2) / 2 is integer division and adds 0.
    const int i = 100 - h - 5; // two rows
    EXPECT_EQ(g.PegaBotao(0)->geometry(), QRect(8, h + 1 + (i % 2) / 2, 100, i / 2));
    // Items fill a column downwards before the next one begins, so the third item heads the second
    // column, at 8 + 100 = 108.
    EXPECT_EQ(g.PegaBotao(2)->x(), 108);
    EXPECT_EQ(g.PegaBotao(1)->y(), i / 2 + h + 1 + (i % 2) / 2);
}

TEST_F(RadioGroupTest, GrupoObrigatorioSemItemFalha) {
    MensagensCapturadas msgs;
    QWidget janela;
    auto* g = new TCvRadioGroup(&janela);
    g->SetItems(kPessoa);
    g->Corvane()->Obrigatorio = true;
    janela.show();
    // No item has been chosen yet, so the required group fails with one message. Choosing one is
    // enough to make it pass.
    EXPECT_FALSE(g->Corvane()->Valida(g));
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], u"Campo de preenchimento Obrigatório."_s);
    g->SetItemIndex(1);
    EXPECT_TRUE(g->Corvane()->Valida(g));
}

TEST_F(RadioGroupTest, SetFocusFocaOBotaoMarcado) {
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* g = new TCvRadioGroup(&janela);
    g->setMinimumSize(200, 100);
    l->addWidget(new QLineEdit(&janela));
    l->addWidget(g);
    g->SetItems({u"A"_s, u"B"_s, u"C"_s});
    MostraJanela(janela);
    // This is the group's own SetFocus, not the setFocus of QWidget: it hands the focus to the
    // checked button, or to the first one while none is checked.
    g->SetFocus();
    EXPECT_TRUE(g->PegaBotao(0)->hasFocus());
    g->SetItemIndex(2);
    g->SetFocus();
    EXPECT_TRUE(g->PegaBotao(2)->hasFocus());
}

TEST_F(RadioGroupTest, GroupBoxDetalheSemBorda) {
    TCvCustomGroupBoxDetalhe g;
    EXPECT_EQ(g.size(), QSize(250, 140));
    EXPECT_TRUE(g.font().bold());
    EXPECT_TRUE(g.DesenhaMoldura());
    // Hiding the border switches off just the frame drawing that is checked here.
    g.SetBordaInvisivel(true);
    EXPECT_FALSE(g.DesenhaMoldura());
}

} // namespace

namespace {

TEST_F(RadioGroupTest, EnterEntraNoGrupoPeloBotaoMarcado) {
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* antes = new TCvEditChar(&janela);
    auto* g = new TCvRadioGroup(&janela);
    g->setMinimumSize(200, 100);
    auto* depois = new QLineEdit(&janela);
    l->addWidget(antes);
    l->addWidget(g);
    l->addWidget(depois);
    g->SetItems({u"A"_s, u"B"_s});
    g->SetItemIndex(1);
    MostraJanela(janela);
    antes->setFocus();
    QTest::keyClick(antes, Qt::Key_Return);
    // Enter arrives at the checked button, the second, and not at the first one in the group.
    EXPECT_TRUE(g->PegaBotao(1)->hasFocus());
    // A second Enter leaves the group at once instead of stepping through the other buttons, and
    // Shift+Tab comes back to the checked one.
    QTest::keyClick(g->PegaBotao(1), Qt::Key_Return);
    EXPECT_TRUE(depois->hasFocus());
    QTest::keyClick(depois, Qt::Key_Backtab);
    EXPECT_TRUE(g->PegaBotao(1)->hasFocus());
    QTest::keyClick(g->PegaBotao(1), Qt::Key_Up); // back without validation
    EXPECT_TRUE(antes->hasFocus());
}

// Tab and Shift+Tab from the chosen button go to the next and the previous field, once: the field
// after the group (a CNPJ after "Jurídica") is not skipped, for the plain and the data group.
TEST_F(RadioGroupTest, TabDoBotaoEscolhidoVaiAoCampoSeguinte) {
    for (const bool dados : {false, true}) {
        // Adds the variant to each failure text, since both passes run the same checks.
        SCOPED_TRACE(dados ? "grupo de dados" : "grupo");
        // Built in both passes and ahead of the window, so that the data group is destroyed before
        // the source it reads from.
        DadosMemoria d{{CampoMemoria("PESSOAJURIDICA", ftString, 1)}, {{{"PESSOAJURIDICA", "S"}}}};
        QWidget janela;
        auto* l = new QVBoxLayout(&janela);
        auto* antes = new TCvEditChar(&janela);
        // The base pointer lets one set of checks serve both kinds. Either way the second button
        // starts out checked: by the S in the record or by SetItemIndex(1).
        TCvCustomRadioGroup1* g = nullptr;
        if (dados) {
            auto* dg = new TCvDbRadioGroup(&janela);
            dg->SetItems(kPessoa);
            dg->SetValues(kCodigos);
            dg->SetDataSource(&d.fonte);
            dg->SetDataField(u"PESSOAJURIDICA"_s);
            g = dg;
        } else {
            auto* rg = new TCvRadioGroup(&janela);
            rg->SetItems(kPessoa);
            rg->SetItemIndex(1);
            g = rg;
        }
        g->setMinimumSize(200, 80);
        auto* cnpj = new TCvEditChar(&janela);
        // A second field after the group is needed to notice a double step: a Tab handled twice
        // would land here and not on cnpj.
        auto* inscricao = new TCvEditChar(&janela);
        l->addWidget(antes);
        l->addWidget(g);
        l->addWidget(cnpj);
        l->addWidget(inscricao);
        MostraJanela(janela);
        g->PegaBotao(1)->setFocus();
        ASSERT_TRUE(g->PegaBotao(1)->hasFocus());
        QTest::keyClick(g->PegaBotao(1), Qt::Key_Tab);
        // If the check fails, the class of the widget that did get the focus is printed, or nada
        // when there is none.
        EXPECT_TRUE(cnpj->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nada");
        g->PegaBotao(1)->setFocus();
        QTest::keyClick(g->PegaBotao(1), Qt::Key_Backtab);
        EXPECT_TRUE(antes->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nada");
    }
}

// A group in a layout, as the forms place them: the layout gives it the room of its buttons, one
// row each (or per column), none over another, each at least as tall as its own text needs.
TEST_F(RadioGroupTest, LayoutDaAoGrupoOEspacoDosBotoes) {
    struct Caso {
        int colunas;
        QStringList itens;
    };
    const Caso casos[] = {{1, {u"Arquivo Exportação"_s, u"Planilha Conferência"_s}},
                          {1, {u"Com Contas Definidas"_s, u"Sem Contas Definidas"_s, u"Todos"_s}},
                          {2, {u"A"_s, u"B"_s, u"C"_s}}};
    for (const Caso& c : casos) {
        QWidget janela;
        auto* l = new QHBoxLayout(&janela);
        auto* g = new TCvRadioGroup(&janela);
        g->setTitle(u" Gerar: "_s);
        g->SetColumns(c.colunas);
        g->SetItems(c.itens);
        l->addWidget(g);
        l->addWidget(new QLineEdit(&janela));
        MostraJanela(janela);
        // The sizes come from the layout and the buttons' own hints, so no pixel values are
        // expected and the check holds for other fonts and styles.
        for (int i = 0; i < g->QuantidadeBotoes(); ++i) {
            const TCvGroupButton* b = g->PegaBotao(i);
            EXPECT_GE(b->height(), b->sizeHint().height()) << c.itens[i].toStdString();
            EXPECT_GE(b->width(), b->sizeHint().width()) << c.itens[i].toStdString();
            EXPECT_TRUE(g->rect().contains(b->geometry())) << c.itens[i].toStdString();
            // Comparing each button with the earlier ones covers all pairs once, because overlap
            // is symmetric.
            for (int k = 0; k < i; ++k)
                EXPECT_FALSE(b->geometry().intersects(g->PegaBotao(k)->geometry()))
                    << c.itens[i].toStdString() << " sobre " << c.itens[k].toStdString();
        }
    }
}

// A wide group of short captions: a click in a button's cell to the right of its text chooses it.
TEST_F(RadioGroupTest, CliqueAoLadoDaLegendaEscolhe) {
    TCvRadioGroup g;
    g.resize(400, 80);
    g.SetItems({u"A"_s, u"B"_s});
    // The other button is chosen first, so that the click has a change to make.
    g.SetItemIndex(1);
    MostraJanela(g);
    TCvGroupButton* a = g.PegaBotao(0);
    // The button must fill its cell for the test to mean anything: 20 pixels from its right edge
    // is then far from the single letter of the caption.
    ASSERT_GT(a->width(), 300);
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(a->width() - 20, a->height() / 2));
    EXPECT_EQ(g.ItemIndex(), 0);
}

// The arrows of a plain group: Left and Right go to the neighbouring button, round the ends, and
// choose it; each choice is reported.
TEST_F(RadioGroupTest, SetasEscolhemDentroDoGrupo) {
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* g = new TCvRadioGroup(&janela);
    l->addWidget(new QLineEdit(&janela));
    l->addWidget(g);
    g->SetItems({u"A"_s, u"B"_s, u"C"_s});
    g->SetItemIndex(1);
    int cliques = 0;
    QObject::connect(g, &TCvCustomRadioGroup1::Click, [&cliques] { ++cliques; });
    MostraJanela(janela);
    // The mouse click gives the focus to the checked button, where the arrow sequence has to
    // start.
    QTest::mouseClick(g->PegaBotao(1), Qt::LeftButton);
    ASSERT_TRUE(g->PegaBotao(1)->hasFocus());
    struct Caso {
        Qt::Key tecla;
        int item;
    };
    // From item 1, Left gives 0 and Left again passes the start to 2. Right then passes the end to
    // 0 and goes on to 1, 2 and 0 once more, so both ends are crossed.
    const Caso casos[] = {{Qt::Key_Left, 0}, {Qt::Key_Left, 2}, {Qt::Key_Right, 0}, {Qt::Key_Right, 1},
                          {Qt::Key_Right, 2}, {Qt::Key_Right, 0}};
    // the click that gave the focus is reported as well; from there, one report per arrow
    int esperados = cliques;
    for (const Caso& c : casos) {
        // Each arrow moves the focus to another button, so the next key goes to whichever widget
        // has it now.
        QTest::keyClick(QApplication::focusWidget(), c.tecla);
        EXPECT_EQ(g->ItemIndex(), c.item) << c.tecla;
        EXPECT_TRUE(g->PegaBotao(c.item)->hasFocus()) << c.tecla;
        EXPECT_TRUE(g->PegaBotao(c.item)->isChecked()) << c.tecla;
        // The expected count grows by one per arrow, so a choice reported twice or not at all
        // fails at that very step.
        EXPECT_EQ(cliques, ++esperados);
    }
}

// Down leaves a data-aware group (as Enter does), while Left and Right choose within it.
TEST_F(RadioGroupTest, GrupoDeDadosSaiComSetaParaBaixo) {
    DadosMemoria d({CampoMemoria("JURIDICA", ftString, 1)}, {{{"JURIDICA", "N"}}});
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* g = new TCvDbRadioGroup(&janela);
    auto* depois = new TCvEditChar(&janela);
    l->addWidget(g);
    l->addWidget(depois);
    g->SetItems(kPessoa);
    g->SetValues(kCodigos);
    g->SetDataSource(&d.fonte);
    g->SetDataField(u"JURIDICA"_s);
    MostraJanela(janela);
    // The record holds N, so the focus goes to the first button.
    g->SetFocus();
    ASSERT_TRUE(g->PegaBotao(0)->hasFocus());
    QTest::keyClick(g->PegaBotao(0), Qt::Key_Right);
    EXPECT_EQ(g->ItemIndex(), 1);
    // An arrow writes to the field just as a click does, before the group is left.
    EXPECT_EQ(d.ds.FieldByName(u"JURIDICA")->AsString(), u"S"_s);
    QTest::keyClick(g->PegaBotao(1), Qt::Key_Down);
    // Down did not step to another item on its way out, so the choice made with Right is kept.
    EXPECT_EQ(g->ItemIndex(), 1);
    EXPECT_TRUE(depois->hasFocus());
}

} // namespace
