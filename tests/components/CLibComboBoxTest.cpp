/*
 * Checks what the keyboard does in the combo box and the list box: Enter passes the focus to the
 * next field, the arrows stay inside the list, and Esc on a closed combo reaches the dialog. The
 * windows are shown before a control takes the focus, because hasFocus is true only in an active
 * window.
 */
#include "components/CLibComboBox.h"
#include "AplicacaoTeste.h"
#include "components/CLibGroupBox.h"
#include "components/CLibListBox.h"

#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class ComboBoxTest : public TesteComJanela {};

TEST_F(ComboBoxTest, EnterVaiParaOProximoSemInserir) {
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* combo = new TCvComboBox(&janela);
    // An editable QComboBox by default adds the typed text to its items on Enter, which is the
    // behaviour the count below rules out.
    combo->setEditable(true);
    auto* depois = new QLineEdit(&janela);
    l->addWidget(combo);
    l->addWidget(depois);
    MostraJanela(janela);
    combo->setFocus();
    QTest::keyClicks(combo, u"ab"_s);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(depois->hasFocus());
    EXPECT_EQ(combo->count(), 0); // Enter did not add the text as an item
    EXPECT_EQ(combo->currentText(), u"ab"_s);
}

TEST_F(ComboBoxTest, ListBoxEnterNavegaSetasNao) {
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* lista = new TCvListBox(&janela);
    lista->addItems({u"um"_s, u"dois"_s});
    lista->setCurrentRow(0);
    auto* depois = new QLineEdit(&janela);
    l->addWidget(lista);
    l->addWidget(depois);
    MostraJanela(janela);
    lista->setFocus();
    QTest::keyClick(lista, Qt::Key_Down);
    EXPECT_TRUE(lista->hasFocus()); // the arrows move inside the list
    EXPECT_EQ(lista->currentRow(), 1);
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_TRUE(depois->hasFocus());
}

TEST_F(ComboBoxTest, GroupBoxSemCorDeFoco) {
    TCvGroupBox g;
    EXPECT_FALSE(g.Corvane()->UsaCorFoco);
}

// Esc on the closed combo goes on to the form, which closes on it as from any other field.
TEST(CvComboBoxEsc, EscComAListaFechadaFechaOForm) {
    // This test has no fixture, and Qt cannot build a widget before the application object exists.
    GaranteAplicacao();
    QDialog form;
    auto* l = new QVBoxLayout(&form);
    auto* c = new TCvComboBox(&form);
    c->addItems({u"A"_s, u"B"_s});
    l->addWidget(c);
    MostraJanela(form);
    c->setFocus();
    // QDialog closes on Esc only if the key event is passed up to it, so a combo that consumed the
    // key would leave the form open.
    QTest::keyClick(c, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
