/*
 * Exercises the helpers that work on a tree of widgets: switching controls on and off, finding the
 * first and last focus stop, looking up components and properties by name, finding the owning
 * form, and filtering keys. Each test builds its own small form on the stack, and the form frees
 * the child widgets when the test ends. Where a helper reports a problem, a MensagensCapturadas
 * object declared beforehand collects the text for comparison. The tests that send keys first show
 * the window, since they depend on real focus.
 */
#include "components/LibFuncoesControls.h"
#include "AplicacaoTeste.h"
#include "MensagensCapturadas.h"
#include "components/AddMessages.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditNum.h"
#include "components/CLibStatusBar.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Adds nothing to its base; it gives the tests below their group name.
class ControlsTest : public TesteComJanela {};

// A grid counts as editable as soon as one edit trigger is set, whichever it is.
bool GradeEditavel(QTableView* g) {
    return g->editTriggers() != QAbstractItemView::NoEditTriggers;
}

// The rounds share one form, so each disabling is undone by HabilitaControles before the next one;
// otherwise flags left from an earlier round would decide the later checks.
TEST_F(ControlsTest, DesabilitaEHabilitaControles) {
    QWidget form;
    auto* l = new QVBoxLayout(&form);
    auto* gradeDireta = new QTableView(&form);
    auto* painel = new QGroupBox(&form);
    auto* lp = new QVBoxLayout(painel);
    auto* gradeNoPainel = new QTableView(painel);
    auto* editNoPainel = new QLineEdit(painel);
    auto* check = new QCheckBox(painel);
    lp->addWidget(gradeNoPainel);
    lp->addWidget(editNoPainel);
    lp->addWidget(check);
    auto* abas = new QTabWidget(&form);
    // Created without a parent on purpose of ownership: addTab places it inside the tab widget,
    // which frees it with the form.
    auto* pagina = new QWidget;
    auto* editNaAba = new QLineEdit(pagina);
    abas->addTab(pagina, u"Dados"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{gradeDireta, painel, abas})
        l->addWidget(w);

    // each control's own flag (a disabled container greys its children anyway)
    auto habilitado = [](QWidget* w) { return w->isEnabledTo(w->parentWidget()); };
    DesabilitaControles(&form, {}, {}, false);
    EXPECT_FALSE(habilitado(gradeDireta));  // directly on the form: disabled
    EXPECT_TRUE(habilitado(gradeNoPainel)); // on a panel: read-only instead
    EXPECT_FALSE(GradeEditavel(gradeNoPainel));
    EXPECT_FALSE(habilitado(editNoPainel));
    EXPECT_FALSE(habilitado(painel));
    EXPECT_TRUE(habilitado(pagina)); // tab sheets are never disabled
    EXPECT_FALSE(habilitado(editNaAba));

    HabilitaControles(&form, {}, {});
    // After enabling, plain isEnabled() is the stronger check: it is true only if the control and
    // all its ancestors up to the window are enabled.
    EXPECT_TRUE(gradeDireta->isEnabled());
    EXPECT_TRUE(GradeEditavel(gradeNoPainel));
    EXPECT_TRUE(editNoPainel->isEnabled());
    EXPECT_TRUE(editNaAba->isEnabled());

    // an excluded class stays enabled, yet its children are walked into
    DesabilitaControles(&form, {}, {&QGroupBox::staticMetaObject}, false);
    EXPECT_TRUE(habilitado(painel));
    EXPECT_FALSE(habilitado(editNoPainel));
    HabilitaControles(&form, {}, {});
    // only the classes asked for
    DesabilitaControles(&form, {&QLineEdit::staticMetaObject}, {}, false);
    // Here the first list limits the action to QLineEdit, so the check box and the panel keep
    // their state. In the earlier calls that list was empty, which left every class open to
    // disabling.
    EXPECT_FALSE(habilitado(editNoPainel));
    EXPECT_TRUE(habilitado(check));
    EXPECT_TRUE(habilitado(painel));
}

// The panel holds one edit that is disabled, one that takes focus by click only and one that
// qualifies. The form is not shown, so a search that demanded isVisible() would find nothing.
TEST_F(ControlsTest, PrimeiroEUltimoControleFoco) {
    QWidget form;
    auto* l = new QVBoxLayout(&form);
    auto* painel = new QGroupBox(&form);
    auto* lp = new QVBoxLayout(painel);
    auto* desabilitado = new QLineEdit(painel);
    auto* semTab = new QLineEdit(painel);
    auto* primeiro = new QLineEdit(painel);
    desabilitado->setEnabled(false);
    // ClickFocus lacks the Tab bit, so this edit can hold the focus and still is no stop for the
    // keyboard.
    semTab->setFocusPolicy(Qt::ClickFocus);
    for (QWidget* w : std::initializer_list<QWidget*>{desabilitado, semTab, primeiro})
        lp->addWidget(w);
    auto* ultimo = new QLineEdit(&form);
    l->addWidget(painel);
    l->addWidget(ultimo);
    EXPECT_EQ(PrimeiroControleFoco(&form), primeiro);
    EXPECT_EQ(UltimoControleFoco(&form), ultimo);
    // Searched from the panel alone, the last stop is also the first, because the other two edits
    // are passed over.
    EXPECT_EQ(UltimoControleFoco(painel), primeiro);
    EXPECT_TRUE(EhFilhoDe(primeiro, &form));
    // The relation is strict: a widget does not count as its own child.
    EXPECT_FALSE(EhFilhoDe(&form, &form));
}

TEST_F(ControlsTest, BuscaComponenteEPropriedades) {
    MensagensCapturadas msgs;
    QWidget form;
    auto* barra = new TCvStatusBar(&form);
    auto* edit = new TCvEditChar(&form);
    edit->setObjectName(u"EDNome"_s);
    EXPECT_EQ(BuscaComponente<TCvStatusBar>(&form), barra);
    // Names are matched without regard to case, so "ednome" finds EDNome; without a name, as
    // above, the class alone decides.
    EXPECT_EQ(BuscaComponente<TCvEditChar>(&form, u"ednome"_s), edit);
    EXPECT_EQ(BuscaComponente<TCvEditChar>(&form, u"outro"_s), nullptr);

    EXPECT_TRUE(ExistePropriedade(edit, u"Picture"_s));
    EXPECT_FALSE(ExistePropriedade(edit, u"DataField"_s));
    // Starts with text so that an empty result proves the call cleared it.
    QString v = u"x"_s;
    // With false, a missing property empties the value and stays silent; the message list is still
    // empty afterwards.
    LePropriedadeString(edit, u"DataField"_s, false, v);
    EXPECT_TRUE(v.isEmpty());
    EXPECT_TRUE(msgs.Textos.isEmpty());
    EXPECT_TRUE(GravaPropriedadeOrdinal(edit, u"ReadOnly"_s, 1, true));
    EXPECT_TRUE(edit->SomenteLeitura());
    EXPECT_EQ(LePropriedadeOrdinal(edit, u"readonly"_s, true), 1);
    EXPECT_FALSE(GravaPropriedadeOrdinal(edit, u"Inexistente"_s, 1, true));
    // Picture exists but holds text, so reading it as an ordinal gives 0 and a message. A caller
    // cannot tell this 0 from a real one by the return value.
    EXPECT_EQ(LePropriedadeOrdinal(edit, u"Picture"_s, true), 0);
    // Two calls have reported by now, the missing property and the incompatible one. The assert
    // stops the test before the list is indexed if the count differs.
    ASSERT_EQ(msgs.Textos.size(), 2);
    EXPECT_EQ(msgs.Textos[0], u"Propriedade:Inexistente não existe em:EDNome"_s);
    EXPECT_EQ(msgs.Textos[1], u"Propriedade:Picture de:EDNome não é do tipo compativel"_s);
}

TEST_F(ControlsTest, HabilitaEdicaoControle) {
    QWidget form;
    auto* num = new TCvEditNum(&form);
    // Turning editing off changes three things together: read-only, no focus colour and no Tab
    // stop. Turning it on has to restore all three.
    HabilitaEdicaoControle(num, false);
    EXPECT_TRUE(num->SomenteLeitura());
    EXPECT_FALSE(num->Corvane()->UsaCorFoco);
    EXPECT_FALSE(num->focusPolicy() & Qt::TabFocus);
    HabilitaEdicaoControle(num, true);
    EXPECT_FALSE(num->SomenteLeitura());
    EXPECT_TRUE(num->Corvane()->UsaCorFoco);
    EXPECT_TRUE(num->focusPolicy() & Qt::TabFocus);
    // A plain toolkit edit has no Corvane() settings, and must still become read-only.
    auto* plain = new QLineEdit(&form);
    HabilitaEdicaoControle(plain, false);
    EXPECT_TRUE(plain->isReadOnly());
}

TEST_F(ControlsTest, FormSemDonoVaiParaOLogDeErros) {
    MensagensCapturadas msgs;
    // Removes what an earlier run may have left, so the text found below comes from this call.
    QFile::remove(ArquivoErrosLog());
    QObject solto;
    solto.setObjectName(u"cdsSolto"_s);
    EXPECT_EQ(PegaFormOwner(&solto, true), nullptr);
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], u"Erro...\r\nOwner é nil\r\nComponente Origem: cdsSolto"_s);
    QFile log(ArquivoErrosLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log keeps the message on one line: its inner line breaks become hyphens, and a single
    // break ends the entry. Only a part is compared, so whatever precedes it is left open.
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(u"-Owner é nil-Componente Origem: cdsSolto\r\n"_s));
    // Closed before removal, because Windows does not delete a file that is still open.
    log.close();
    QFile::remove(ArquivoErrosLog());

    QWidget form;
    auto* edit = new QLineEdit(&form);
    EXPECT_EQ(PegaFormOwner(edit, true), &form);
}

// A control that handles Tab itself marks it; the toolkit then does not move the focus again.
TEST_F(ControlsTest, FiltroDeTeclasRespeitaOControle) {
    QWidget form;
    auto* l = new QVBoxLayout(&form);
    auto* a = new TCvEditChar(&form);
    auto* b = new QLineEdit(&form);
    auto* c = new QLineEdit(&form);
    l->addWidget(a);
    l->addWidget(b);
    l->addWidget(c);
    MostraJanela(form);
    a->setFocus();
    // Nothing in this test registers the control, so the registration comes with the control
    // itself, and without arrows.
    EXPECT_TRUE(PegaAddMensagem()->EhControleRegistrado(a));
    EXPECT_FALSE(PegaAddMensagem()->EhControleComSetas(a));
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_TRUE(b->hasFocus()); // moved once, not twice
    EXPECT_TRUE(PegaAddMensagem()->ControleTratado(a));
    // a control that is not registered gets the toolkit's own Tab
    QTest::keyClick(b, Qt::Key_Tab);
    EXPECT_TRUE(c->hasFocus());
}

// Up and Down reach the control first only when it was registered with arrows.
TEST_F(ControlsTest, SetasSoParaControlesComSetas) {
    QWidget form;
    auto* l = new QVBoxLayout(&form);
    auto* a = new TCvEditChar(&form);
    auto* b = new TCvEditChar(&form);
    l->addWidget(a);
    l->addWidget(b);
    MostraJanela(form);
    TAddMensagem* filtro = PegaAddMensagem();
    // Registering b again with true turns on arrows for it alone; a keeps the plain registration.
    filtro->Registra(b, true);
    EXPECT_TRUE(filtro->EhControleComSetas(b));
    EXPECT_FALSE(filtro->EhControleComSetas(a));
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Up); // through the filter: handled there, moved once
    EXPECT_TRUE(a->hasFocus());
    EXPECT_TRUE(filtro->ControleTratado(b));
    filtro->Remove(b);
    EXPECT_FALSE(filtro->EhControleRegistrado(b));
}

TEST_F(ControlsTest, TeclaQueAbreListaSoComCtrlOuAltESetaParaBaixoNoControle) {
    // The first argument is the widget that receives the key and the last is the control with the
    // list. Sending the key to outro must therefore not open the list of edit.
    QLineEdit edit, outro;
    struct Caso {
        QEvent::Type Tipo;
        int Tecla;
        Qt::KeyboardModifiers Modificadores;
        bool NoControle;
        bool Esperado;
    };
    // Ctrl or Alt has to be present, not alone: Ctrl+Shift+Down still opens the list, while
    // Shift+Down does not. The release of the same keys is ignored, so one stroke counts once.
    const Caso casos[] = {
        {QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier, true, true},
        {QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier, true, true},
        {QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, true, true},
        {QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, true, false},
        {QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier, true, false},
        {QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier, true, false},
        {QEvent::KeyRelease, Qt::Key_Down, Qt::ControlModifier, true, false},
        {QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier, false, false},
    };
    for (const Caso& c : casos) {
        QKeyEvent e(c.Tipo, c.Tecla, c.Modificadores);
        EXPECT_EQ(EhTeclaAbreLista(c.NoControle ? &edit : &outro, &e, &edit), c.Esperado)
            << c.Tecla << ' ' << int(c.Modificadores) << ' ' << c.NoControle;
    }
}

} // namespace
