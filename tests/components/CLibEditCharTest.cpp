/*
 * Drives TCvEditChar with simulated keys, pastes and calls from code, then checks the text and
 * caret that result under a picture such as 99999-999. A typical test puts the edit in a window,
 * sets the picture, shows the window, places the caret and then sends keys, since the outcome
 * depends on where the caret stands. The insert or overwrite mode is shared through
 * PegaModoInsercao, so a test that changes it must put it back. Caret positions count from zero
 * and include the literals.
 */
#include "components/CLibEditChar.h"
#include "AplicacaoTeste.h"
#include "MensagensCapturadas.h"
#include "components/CLibCustomEditChar.h"
#include "components/CLibInsertMode.h"

#include <QClipboard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class EditCharTest : public TesteComJanela {};

// AsTextSemLiterais drops the literals but keeps the blanks of unfilled places, so the AAA-999 row
// still expects two blanks after abc2.
TEST_F(EditCharTest, DigitacaoEmPictures) {
    struct Case {
        const char* picture;
        const char* digitado;
        const char* texto;
        const char* semLiterais;
    };
    const Case cases[] = {
        {"99999-999", "12345678", "12345-678", "12345678"},
        {"99999-999", "12a345678", "12345-678", "12345678"}, // a letter is dropped
        {"(99)99999-9999", "11987654321", "(11)98765-4321", "11987654321"},
        {"AAA-999", "1abc2", "abc-2  ", "abc2  "}, // a digit is dropped in the letter segment
        {"99:99:99", "235959", "23:59:59", "235959"},
        {"XXXX", "AB", "AB  ", "AB  "},
    };
    for (const Case& c : cases) {
        // A new window for each case keeps the text and caret of one row from reaching the next;
        // the window owns the edit and deletes it.
        QWidget janela;
        auto* e = new TCvEditChar(&janela);
        e->SetPicture(QString::fromUtf8(c.picture));
        MostraJanela(janela);
        e->setFocus();
        // PrimeiraPosicaoEditavel counts from one and the caret from zero, hence the subtraction:
        // for (99)99999-9999 typing starts at caret 1, just after the parenthesis.
        e->setCursorPosition(PrimeiraPosicaoEditavel(e->Picture()) - 1);
        QTest::keyClicks(e, QString::fromUtf8(c.digitado));
        EXPECT_EQ(e->text(), QString::fromUtf8(c.texto)) << c.picture << " " << c.digitado;
        EXPECT_EQ(e->AsTextSemLiterais(), QString::fromUtf8(c.semLiterais)) << c.picture;
    }
}

// A caret left after the blank mask (the field entered without a click) types from the first free
// position.
TEST_F(EditCharTest, DigitacaoComCaretAlemDoDigitado) {
    struct Case {
        const char* inicial;
        int caret; // -1: at the end of the text
        const char* digitado;
        const char* texto;
    };
    // The blank mask has 18 characters, so -1 and 18 mean the same caret in the first two rows. In
    // the third, 11.222 fills five places and typing must go on at caret 7, after the second
    // point.
    const Case cases[] = {
        {"", -1, "11222333000181", "11.222.333/0001-81"},
        {"", 18, "11222333000181", "11.222.333/0001-81"},
        {"11.222", -1, "333000181", "11.222.333/0001-81"},
    };
    for (const Case& c : cases) {
        QWidget janela;
        auto* e = new TCvEditChar(&janela);
        e->SetPicture(u"99.999.999/9999-99"_s);
        if (*c.inicial) e->setText(QString::fromLatin1(c.inicial));
        MostraJanela(janela);
        e->setFocus();
        e->setCursorPosition(c.caret < 0 ? int(e->text().size()) : c.caret);
        QTest::keyClicks(e, QString::fromLatin1(c.digitado));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.texto)) << c.inicial << " " << c.caret;
    }
}

TEST_F(EditCharTest, CaretPulaOLiteral) {
    QWidget janela;
    auto* e = new TCvEditChar(&janela);
    e->SetPicture(u"99999-999"_s);
    MostraJanela(janela);
    e->setCursorPosition(0);
    QTest::keyClicks(e, u"12345"_s);
    // The digits fill 0 to 4 and the hyphen stands at 5, so the caret must already wait at 6 for
    // the next digit.
    EXPECT_EQ(e->cursorPosition(), 6);
}

TEST_F(EditCharTest, SelecaoTotalPulaParenteses) {
    QWidget janela;
    auto* e = new TCvEditChar(&janela);
    e->SetPicture(u"(99)99999-9999"_s);
    e->setText(u"(11)98765-4321"_s);
    MostraJanela(janela);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_1);
    // The key replaces the whole selection, yet the literals stay: the 1 lands at position 1,
    // after the opening parenthesis, and the caret moves to 2.
    EXPECT_EQ(e->text(), u"(1 )     -    "_s);
    EXPECT_EQ(e->cursorPosition(), 2);
}

TEST_F(EditCharTest, ApagarComBackspaceEDelete) {
    QWidget janela;
    auto* e = new TCvEditChar(&janela);
    e->SetPicture(u"99999-999"_s);
    e->setText(u"12345-678"_s);
    MostraJanela(janela);
    e->setCursorPosition(6);
    // Left of caret 6 is the hyphen, which stays, so Backspace steps over it and removes the 5 at
    // position 4.
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), u"1234 -678"_s);
    EXPECT_EQ(e->cursorPosition(), 4);
    e->setText(u"12345-678"_s);
    e->setCursorPosition(0);
    // Delete pulls 2345 one place to the left and leaves a blank before the hyphen; the shift
    // stops at the literal, so 678 keeps its place.
    QTest::keyClick(e, Qt::Key_Delete);
    EXPECT_EQ(e->text(), u"2345 -678"_s);
}

TEST_F(EditCharTest, InsercaoESobrescrita) {
    QWidget janela;
    auto* e = new TCvEditChar(&janela);
    e->SetPicture(u"AAA-999"_s);
    e->setText(u"AB -   "_s);
    MostraJanela(janela);
    // The texts expected below depend on the starting mode, so the test stops here if overwrite is
    // on.
    ASSERT_TRUE(PegaModoInsercao()->Insere());
    e->setCursorPosition(0);
    QTest::keyClicks(e, u"Z"_s);
    EXPECT_EQ(e->text(), u"ZAB-   "_s);
    QTest::keyClick(e, Qt::Key_Insert); // overwrite mode for every masked edit
    EXPECT_FALSE(PegaModoInsercao()->Insere());
    e->setCursorPosition(0);
    QTest::keyClicks(e, u"Y"_s);
    EXPECT_EQ(e->text(), u"YAB-   "_s);
    // Puts insert mode back, because the mode outlives this edit and would change what later tests
    // type.
    QTest::keyClick(e, Qt::Key_Insert);
    EXPECT_TRUE(PegaModoInsercao()->Insere());
}

TEST_F(EditCharTest, TextoPorCodigo) {
    struct Case {
        const char* picture;
        bool semLiterais;
        const char* valor;
        const char* texto;
    };
    // Plain setText goes position by position: in 12345678 the 6 falls on the hyphen, 78 follows
    // it and the last place stays blank. SetAsTextSemLiterais goes round the literal, so the eight
    // digits survive.
    const Case cases[] = {
        {"99999-999", false, "12345678", "12345-78 "}, // the character at the literal's place is lost
        {"99999-999", true, "12345678", "12345-678"},
        {"XXXX", false, "AB  ", "AB"}, // no literal: trailing blanks trimmed
        {"", false, "livre", "livre"},
    };
    for (const Case& c : cases) {
        TCvEditChar e;
        e.SetPicture(QString::fromUtf8(c.picture));
        if (c.semLiterais)
            e.SetAsTextSemLiterais(QString::fromUtf8(c.valor));
        else
            e.setText(QString::fromUtf8(c.valor));
        EXPECT_EQ(e.text(), QString::fromUtf8(c.texto)) << c.valor;
    }
    // also through the base class
    TCvEditChar e;
    e.SetPicture(u"99999-999"_s);
    // QLineEdit::setText is not virtual, so this call binds to the Qt method; the mask must be
    // applied all the same.
    static_cast<QLineEdit&>(e).setText(u"12345678"_s);
    EXPECT_EQ(e.text(), u"12345-78 "_s);
    e.setText(u"12345-678"_s);
    e.SetPicture(u"99.99"_s); // a new picture clears the value
    EXPECT_EQ(e.text(), u"  .  "_s);
    // While a picture is set the limit of 10 is not kept, and MaxLength reads back 0.
    e.SetMaxLength(10);
    EXPECT_EQ(e.MaxLength(), 0);
}

TEST_F(EditCharTest, ColarComCaracteresDeOutraClasse) {
    struct Case {
        const char* colado;
        const char* texto;
    };
    // Unlike setText, a paste loses no character at the hyphen: with or without it in the
    // clipboard, the result is 12345-678.
    const Case cases[] = {
        {"12345678", "12345-678"},
        {"12345-678", "12345-678"},
        {"ab345xyz", "ab345-xyz"}, // no class test on paste
    };
    for (const Case& c : cases) {
        QWidget janela;
        auto* e = new TCvEditChar(&janela);
        e->SetPicture(u"99999-999"_s);
        MostraJanela(janela);
        QApplication::clipboard()->setText(QString::fromUtf8(c.colado));
        e->setCursorPosition(0);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(e->text(), QString::fromUtf8(c.texto)) << c.colado;
        e->SetPicture(e->Picture());
        e->setCursorPosition(0);
        // Insert with Shift must paste like Ctrl+V; Insert alone is the key that toggles the
        // insert mode.
        QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(e->text(), QString::fromUtf8(c.texto)) << "Shift+Insert " << c.colado;
    }
}

TEST_F(EditCharTest, NavegacaoPelasTeclas) {
    QWidget janela;
    auto* e = new TCvEditChar(&janela);
    e->SetPicture(u"(99)99999-9999"_s);
    MostraJanela(janela);
    e->setCursorPosition(5);
    QTest::keyClick(e, Qt::Key_Home);
    EXPECT_EQ(e->cursorPosition(), 1);
    QTest::keyClick(e, Qt::Key_End);
    EXPECT_EQ(e->cursorPosition(), 14);
    // Position 3 holds the closing parenthesis, so Left goes from 4 to 2 and Right from 2 back to
    // 4.
    e->setCursorPosition(4);
    QTest::keyClick(e, Qt::Key_Left);
    EXPECT_EQ(e->cursorPosition(), 2);
    QTest::keyClick(e, Qt::Key_Right);
    EXPECT_EQ(e->cursorPosition(), 4);
}

TEST_F(EditCharTest, PictureSoDeLiterais) {
    MensagensCapturadas msgs;
    QWidget janela;
    auto* e = new TCvEditChar(&janela);
    e->SetPicture(u"--"_s);
    MostraJanela(janela);
    // Home looks for the first editable place, and this picture has none, so the control reports
    // it in a message.
    QTest::keyClick(e, Qt::Key_Home);
    ASSERT_FALSE(msgs.Textos.isEmpty());
    EXPECT_EQ(msgs.Textos[0], u"A Picture:-- só contém literias"_s);
}

TEST_F(EditCharTest, SemPictureRespeitaMaxLength) {
    QWidget janela;
    auto* e = new TCvEditChar(&janela);
    e->SetMaxLength(3);
    MostraJanela(janela);
    QTest::keyClicks(e, u"abcdef"_s);
    EXPECT_EQ(e->text(), u"abc"_s);
    // Changing the case converts the text already in the field, not just what is typed later.
    e->SetCharCase(ecUpperCase);
    EXPECT_EQ(e->text(), u"ABC"_s);
}

} // namespace
