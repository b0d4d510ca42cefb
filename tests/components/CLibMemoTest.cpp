/*
 * Sends keys to a multi-line memo and to its data-bound variant, and checks the text, the caret,
 * the focus and the stored field. Form puts the memo between two line edits, so that a key which
 * should leave it has somewhere to go. In the data tests the memo is tied to an in-memory dataset
 * through its source and then its field; typing puts the dataset in edit state and Post stores the
 * text.
 */
#include "components/CLibMemo.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "components/CLibDbMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class MemoTest : public TesteComJanela {};

struct Form {
    QWidget janela;
    QLineEdit* antes;
    TCvMemo* memo;
    QLineEdit* depois;
    // The form takes over the memo through setParent and the window deletes it, so callers must
    // pass one made with new.
    explicit Form(TCvMemo* m) {
        auto* l = new QVBoxLayout(&janela);
        antes = new QLineEdit(&janela);
        memo = m;
        m->setParent(&janela);
        depois = new QLineEdit(&janela);
        l->addWidget(antes);
        l->addWidget(m);
        l->addWidget(depois);
        MostraJanela(janela);
    }
};

TEST_F(MemoTest, EnterNavegaECtrlEnterQuebraALinha) {
    Form f(new TCvMemo);
    // With TabEnter on, Enter moves to the next field and Ctrl+Enter is the key left for a line
    // break.
    f.memo->Corvane()->TabEnter = true;
    f.memo->setFocus();
    QTest::keyClicks(f.memo, u"ab"_s);
    QTest::keyClick(f.memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(f.memo, u"c"_s);
    EXPECT_EQ(f.memo->toPlainText(), u"ab\nc"_s);
    EXPECT_TRUE(f.memo->hasFocus());
    QTest::keyClick(f.memo, Qt::Key_Return);
    EXPECT_EQ(f.memo->toPlainText(), u"ab\nc"_s);
    EXPECT_TRUE(f.depois->hasFocus());
}

TEST_F(MemoTest, SemWantReturnsNenhumaQuebra) {
    Form f(new TCvMemo);
    f.memo->WantReturns = false;
    f.memo->setFocus();
    QTest::keyClicks(f.memo, u"ab"_s);
    // With WantReturns off, not even Ctrl+Enter breaks the line.
    QTest::keyClick(f.memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(f.memo, Qt::Key_Return);
    EXPECT_EQ(f.memo->toPlainText(), u"ab"_s);
    // the default of a memo: Enter stays in it
    EXPECT_TRUE(f.memo->hasFocus());
}

TEST_F(MemoTest, TabNaoEntraNoTexto) {
    Form f(new TCvMemo);
    f.memo->setFocus();
    // Tab serves to move the focus, so no tab character may reach the text.
    QTest::keyClick(f.memo, Qt::Key_Tab);
    EXPECT_EQ(f.memo->toPlainText(), QString());
    EXPECT_TRUE(f.depois->hasFocus());
}

TEST_F(MemoTest, EntraFimTextoETextoAnterior) {
    Form f(new TCvMemo);
    f.memo->setPlainText(u"linha\noutra"_s);
    f.memo->EntraFimTexto = true;
    f.memo->setFocus();
    // Five letters, one line break and five letters put the end at position 11.
    EXPECT_EQ(f.memo->textCursor().position(), 11);
    EXPECT_EQ(f.memo->TextoAnterior, u"linha\noutra"_s);
}

TEST_F(MemoTest, MemoDeDadosGravaOCampo) {
    // The data is declared before the form, so the memo is destroyed first and does not outlive
    // its source.
    DadosMemoria d({CampoMemoria("OBS", ftMemo)}, {{{"OBS", "velho"}}});
    auto* m = new TCvDbMemo;
    Form f(m);
    m->SetDataSource(&d.fonte);
    m->SetDataField(u"OBS"_s);
    EXPECT_EQ(m->toPlainText(), u"velho"_s);
    m->setFocus();
    QTest::keyClicks(m, u"!"_s);
    EXPECT_EQ(d.ds.State(), dsEdit);
    d.ds.Post();
    // The caret was at the start, so the mark goes before the old text. Post stores it although
    // the memo still has the focus.
    EXPECT_EQ(d.ds.FieldByName(u"OBS")->AsString(), u"!velho"_s);
}

// A memo of a text field takes the field's width as its limit: typing stops at it, Ctrl+Enter
// too, and a paste keeps what fits; the save stores every character shown.
TEST_F(MemoTest, MemoDeDadosTemALarguraDoCampo) {
    DadosMemoria d({CampoMemoria("MENSAGEM", ftString, 10)}, {{{"MENSAGEM", "abc"}}});
    auto* m = new TCvDbMemo;
    Form f(m);
    m->SetDataSource(&d.fonte);
    m->SetDataField(u"MENSAGEM"_s);
    EXPECT_EQ(m->MaxLength(), 10);
    m->setFocus();
    // Entering leaves the caret at the start, so it is moved by hand to append.
    m->moveCursor(QTextCursor::End);
    // The field already holds three characters, so seven more fit, d to j, and the rest are
    // refused.
    QTest::keyClicks(m, u"defghijklmnop"_s);
    EXPECT_EQ(m->toPlainText(), u"abcdefghij"_s);
    QTest::keyClick(m, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(m->toPlainText(), u"abcdefghij"_s);
    // a deleting key still works, and a paste takes what fits in the room it left
    QTest::keyClick(m, Qt::Key_Backspace);
    QTest::keyClick(m, Qt::Key_Backspace);
    // Two deletions leave eight characters, so X and Y go in and Z and W are cut off.
    QApplication::clipboard()->setText(u"XYZW"_s);
    QTest::keyClick(m, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m->toPlainText(), u"abcdefghXY"_s);
    QTest::keyClick(f.memo, Qt::Key_Tab);
    d.ds.Post();
    EXPECT_EQ(d.ds.FieldByName(u"MENSAGEM")->AsString(), u"abcdefghXY"_s);
}

// A memo of a long-text field has no limit.
TEST_F(MemoTest, MemoDeDadosDeTextoLongoSemLimite) {
    DadosMemoria d({CampoMemoria("OBS", ftMemo)}, {{{"OBS", ""}}});
    auto* m = new TCvDbMemo;
    Form f(m);
    m->SetDataSource(&d.fonte);
    m->SetDataField(u"OBS"_s);
    // A limit of 0 means none, which the 300 characters typed below confirm.
    EXPECT_EQ(m->MaxLength(), 0);
    m->setFocus();
    QTest::keyClicks(m, QString(300, u'x'));
    EXPECT_EQ(m->toPlainText().size(), 300);
}

} // namespace
