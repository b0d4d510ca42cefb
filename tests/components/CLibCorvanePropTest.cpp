/*
 * Checks what the edit controls share through their Corvane() object: keys that move the focus,
 * validation before the focus leaves, the colours of the field and its label, and the help text in
 * the status bar. Form builds a small window with the focus on its first field; the tests then
 * send keys or move the focus and look at where it ends and what changed. Messages to the user are
 * read from MensagensCapturadas. The last test uses a window of its own, with tab pages, to follow
 * the focus from page to page.
 */
#include "AplicacaoTeste.h"
#include "MensagensCapturadas.h"
#include "components/CLibCores.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "components/CLibStatusBar.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class CorvanePropTest : public TesteComJanela {
protected:
    // Three fields one after the other, with a label for the first and a status bar.
    struct Form {
        // Parent of the controls below, so it deletes them and the raw pointers are valid only
        // while the Form lives.
        QWidget janela;
        QLabel* rotulo;
        TCvEditChar* cep;
        TCvEditNum* valor;
        TCvEditDate* data;
        TCvStatusBar* barra;
        Form() {
            auto* l = new QVBoxLayout(&janela);
            rotulo = new QLabel(u"CEP"_s, &janela);
            // Qt's focus chain follows the order of creation, so cep, valor and data must be
            // created in this order for the keys to walk them so; the layout alone does not set
            // it.
            cep = new TCvEditChar(&janela);
            cep->setObjectName(u"EDCep"_s);
            cep->SetPicture(u"99999-999"_s);
            cep->Corvane()->SetLabelAssociado(rotulo);
            valor = new TCvEditNum(&janela);
            valor->setObjectName(u"ENValor"_s);
            valor->SetPicture(u"9.999,99"_s);
            data = new TCvEditDate(&janela);
            data->setObjectName(u"EDData"_s);
            barra = new TCvStatusBar(&janela);
            for (QWidget* w : std::initializer_list<QWidget*>{rotulo, cep, valor, data, barra})
                l->addWidget(w);
            MostraJanela(janela);
            cep->setFocus();
        }
    };
};

TEST_F(CorvanePropTest, TeclasMovemOFoco) {
    struct Case {
        int tecla;
        Qt::KeyboardModifiers mods;
        bool tabEnter;
        const char* inicio;
        const char* fim;
    };
    // The last two columns are the field that gets the key and the one expected to have the focus
    // afterwards. With TabEnter off, Enter and Down stay put while Tab and Up still move;
    // Shift+Enter does not move even with it on.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, true, "EDCep", "ENValor"},
        {Qt::Key_Return, Qt::NoModifier, true, "ENValor", "EDData"},
        {Qt::Key_Enter, Qt::KeypadModifier, true, "EDCep", "ENValor"},
        {Qt::Key_Return, Qt::NoModifier, false, "EDCep", "EDCep"},
        {Qt::Key_Down, Qt::NoModifier, true, "EDCep", "ENValor"},
        {Qt::Key_Down, Qt::NoModifier, false, "EDCep", "EDCep"},
        {Qt::Key_Up, Qt::NoModifier, false, "ENValor", "EDCep"}, // Up moves back whatever TabEnter says
        {Qt::Key_Tab, Qt::NoModifier, false, "EDCep", "ENValor"},
        {Qt::Key_Backtab, Qt::ShiftModifier, true, "EDData", "ENValor"},
        {Qt::Key_Return, Qt::ShiftModifier, true, "EDCep", "EDCep"},
    };
    for (const Case& c : cases) {
        Form f;
        auto* inicio = f.janela.findChild<QWidget*>(QString::fromLatin1(c.inicio));
        // findChild returns a QWidget, while Corvane() belongs to a separate interface, so a cast
        // across the two is needed.
        dynamic_cast<ICvControleCorvane*>(inicio)->Corvane()->TabEnter = c.tabEnter;
        inicio->setFocus();
        QTest::keyClick(inicio, Qt::Key(c.tecla), c.mods);
        // The next line reads through this pointer, so a lost focus must end the test here.
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.fim))
            << c.inicio << " key " << c.tecla;
    }
}

TEST_F(CorvanePropTest, ObrigatorioSeguraOTab) {
    MensagensCapturadas msgs;
    Form f;
    f.cep->Corvane()->Obrigatorio = true;
    QTest::keyClick(f.cep, Qt::Key_Tab);
    EXPECT_TRUE(f.cep->hasFocus());
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], u"Campo de preenchimento Obrigatório."_s);
    EXPECT_EQ(msgs.Tipos[0], 1);
    QTest::keyClick(f.cep, Qt::Key_Return);
    EXPECT_TRUE(f.cep->hasFocus());
    // Shift+Tab moves back without validation
    f.valor->setFocus();
    // valor is required and still zero, so going back from it shows that moving backwards skips
    // the check.
    f.valor->Corvane()->Obrigatorio = true;
    QTest::keyClick(f.valor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(f.cep->hasFocus());
    // filled, it lets the focus go
    f.cep->setCursorPosition(0);
    // Eight digits fill the eight positions of 99999-999; the hyphen is not typed.
    QTest::keyClicks(f.cep, u"01310100"_s);
    QTest::keyClick(f.cep, Qt::Key_Tab);
    EXPECT_TRUE(f.valor->hasFocus());
    // a numeric zero is not filled
    QTest::keyClick(f.valor, Qt::Key_Return);
    EXPECT_TRUE(f.valor->hasFocus());
    // One message each for Tab on the empty cep, Enter on the empty cep and Enter on the zero
    // valor; Shift+Tab and the filled cep add none.
    EXPECT_EQ(msgs.Textos.size(), 3);
}

TEST_F(CorvanePropTest, OnValidaEControleDesabilitado) {
    MensagensCapturadas msgs;
    Form f;
    int chamadas = 0;
    f.cep->SetOnValida([&](QObject* sender, bool& valido) {
        ++chamadas;
        EXPECT_EQ(sender, f.cep);
        // The literals of the picture are left out, so the rule looks only at what was typed.
        valido = f.cep->AsTextSemLiterais().startsWith(QLatin1Char('0'));
    });
    f.cep->setCursorPosition(0);
    // The 9 in front makes the handler refuse: the focus stays and the whole text is selected, so
    // that typing again replaces it.
    QTest::keyClicks(f.cep, u"91"_s);
    QTest::keyClick(f.cep, Qt::Key_Return);
    EXPECT_TRUE(f.cep->hasFocus());
    EXPECT_EQ(f.cep->selectedText(), f.cep->text());
    EXPECT_EQ(chamadas, 1);

    f.cep->Corvane()->Obrigatorio = true;
    f.cep->setText(QString());
    // Empty and required, but disabled: the user could not fill it, so Valida must accept it
    // without calling the handler (chamadas stays 1) or showing a message.
    f.cep->setEnabled(false);
    EXPECT_TRUE(f.cep->Corvane()->Valida(f.cep));
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(msgs.Textos.isEmpty());
}

TEST_F(CorvanePropTest, CoresDeFocoERotulo) {
    Form f;
    EXPECT_EQ(f.cep->palette().color(QPalette::Base), CorQt(clInfoBk));
    EXPECT_EQ(f.rotulo->palette().color(QPalette::WindowText), CorQt(clBlue));
    const QColor corRotulo = f.janela.palette().color(QPalette::WindowText);
    f.valor->setFocus();
    EXPECT_NE(f.cep->palette().color(QPalette::Base), CorQt(clInfoBk));
    EXPECT_EQ(f.rotulo->palette().color(QPalette::WindowText), corRotulo);
    EXPECT_EQ(f.valor->palette().color(QPalette::Base), CorQt(clInfoBk));

    // a read-only control keeps its colour; its label still changes
    f.cep->DefineSomenteLeitura(true);
    // Read after the switch to read-only, which may itself change the colour; only the effect of
    // the focus is under test.
    const QColor antes = f.cep->palette().color(QPalette::Base);
    f.cep->setFocus();
    EXPECT_EQ(f.cep->palette().color(QPalette::Base), antes);
    EXPECT_EQ(f.rotulo->palette().color(QPalette::WindowText), CorQt(clBlue));

    // a label removed at run time is forgotten
    delete f.rotulo;
    // Leaving cep and entering it again both recolour its label, so either step would reach the
    // deleted label if its pointer were kept.
    f.valor->setFocus();
    f.cep->setFocus();
    EXPECT_EQ(f.cep->Corvane()->LabelAssociado(), nullptr);
}

TEST_F(CorvanePropTest, AjudaNaBarraDeStatus) {
    Form f;
    f.valor->setToolTip(u"Valor do título"_s);
    f.valor->setFocus();
    EXPECT_EQ(f.barra->Mensagem(), u"Valor do título"_s);
    // data has no tooltip, so entering it must clear the bar and not leave the text of valor
    // there.
    f.data->setFocus();
    EXPECT_EQ(f.barra->Mensagem(), QString());
}

TEST_F(CorvanePropTest, CoresConvertidasDeBGR) {
    EXPECT_EQ(CorQt(clBlue), QColor(0, 0, 255));
    EXPECT_EQ(CorQt(clRed), QColor(255, 0, 0));
    EXPECT_EQ(CorQt(clNavy), QColor(0, 0, 128));
    // The low byte is red: 0x336699 splits into blue 0x33, green 0x66 and red 0x99. Three
    // different bytes show a swap that a grey would hide.
    EXPECT_EQ(CorQt(0x336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(CorQt(clInfoBk), QColor(255, 255, 225));
}

class MudaFocoTest : public TesteComJanela {};

// Page 1: a1, a2; page 2: b1; page 3: only a disabled control; page 4: d1.
TEST_F(MudaFocoTest, EnterAtravessaAsAbas) {
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* abas = new QTabWidget(&janela);
    l->addWidget(abas);
    auto nova = [&](const char* nome) {
        auto* p = new QWidget;
        // The layout installs itself on the page, where the edit lambda finds it through layout().
        new QVBoxLayout(p);
        abas->addTab(p, QString::fromLatin1(nome));
        return p;
    };
    auto edit = [](QWidget* pagina, const char* nome) {
        auto* e = new TCvEditChar(pagina);
        e->setObjectName(QString::fromLatin1(nome));
        pagina->layout()->addWidget(e);
        return e;
    };
    QWidget* p1 = nova("Dados");
    QWidget* p2 = nova("Endereço");
    QWidget* p3 = nova("Bloqueada");
    QWidget* p4 = nova("Outros");
    auto* a1 = edit(p1, "a1");
    auto* a2 = edit(p1, "a2");
    auto* b1 = edit(p2, "b1");
    edit(p3, "c1")->setEnabled(false);
    auto* d1 = edit(p4, "d1");
    MostraJanela(janela);
    a1->setFocus();

    QTest::keyClick(a1, Qt::Key_Return);
    EXPECT_TRUE(a2->hasFocus());
    // a2 is the last field of its page, so Enter has to switch the page before it can focus b1.
    // Page indexes count from 0, so page 2 is index 1.
    QTest::keyClick(a2, Qt::Key_Return);
    EXPECT_EQ(abas->currentIndex(), 1);
    EXPECT_TRUE(b1->hasFocus());
    QTest::keyClick(b1, Qt::Key_Return);
    EXPECT_EQ(abas->currentIndex(), 3); // the page whose controls are all disabled is passed over
    EXPECT_TRUE(d1->hasFocus());
    // Going back passes over the disabled page as well, from index 3 straight to 1.
    QTest::keyClick(d1, Qt::Key_Up);
    EXPECT_EQ(abas->currentIndex(), 1);
    EXPECT_TRUE(b1->hasFocus());
    QTest::keyClick(b1, Qt::Key_Tab);
    EXPECT_TRUE(d1->hasFocus());
    // Sends the key to the field that has the focus, which is d1 if the Tab above worked.
    QTest::keyClick(b1 == QApplication::focusWidget() ? b1 : d1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(b1->hasFocus());
    QTest::keyClick(b1, Qt::Key_Up);
    EXPECT_EQ(abas->currentIndex(), 0);
    // A page entered backwards is entered at its last field, a2, not at a1.
    EXPECT_TRUE(a2->hasFocus());
}

} // namespace
