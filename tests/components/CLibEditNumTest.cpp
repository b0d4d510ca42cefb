/*
 * Checks a numeric edit that is filled at its right end like a calculator, under a picture that
 * fixes its integer digits, thousands dots and decimals. Values reach it by typing, by paste and
 * from code, and each route has its own rules for what is refused, rounded or reported. While the
 * edit has the focus the text may be partial; leaving it completes the decimals, and an empty
 * value becomes zero. The text is padded with leading blanks, hence the trimmed comparisons.
 * Messages are caught by MensagensCapturadas and counted, and further tests cover the selection
 * gestures and the width that the picture demands.
 */
#include "components/CLibEditNum.h"
#include "AplicacaoTeste.h"
#include "MensagensCapturadas.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class EditNumTest : public TesteComJanela {
protected:
    // A form with the numeric edit and a plain edit after it.
    struct Form {
        QWidget janela;
        TCvEditNum* num;
        QLineEdit* depois;
        explicit Form(const QString& picture) {
            auto* l = new QVBoxLayout(&janela);
            num = new TCvEditNum(&janela);
            num->setObjectName(u"ENValor"_s);
            num->setFixedWidth(200);
            num->SetPicture(picture);
            depois = new QLineEdit(&janela);
            l->addWidget(num);
            l->addWidget(depois);
            MostraJanela(janela);
            num->setFocus();
        }
    };
};

TEST_F(EditNumTest, DigitacaoTipoCalculadora) {
    struct Case {
        const char* picture;
        const char* digitado;
        const char* digitando; // trimmed text while typing
        const char* saindo;    // trimmed text after leaving
    };
    // The picture 9.999.999,99 has room for seven integer digits, so the 8 of 12345678 is refused.
    // A '-' typed after 123 drops those digits and starts a negative, so 123-5 gives -5, and a '+'
    // then takes just the sign away. In 999 the sign would need a fourth place, so it is refused
    // and 123 stays.
    const Case cases[] = {
        {"9.999.999,99", "12345", "12.345", "12.345,00"},
        {"9.999.999,99", "12345,6", "12.345,6", "12.345,60"},
        {"9.999.999,99", "12345,60", "12.345,60", "12.345,60"},
        {"9.999.999,99", "12.345", "12,34", "12,34"},              // '.' typed is the decimal mark
        {"9.999.999,99", "12345678", "1.234.567", "1.234.567,00"}, // a further digit is refused
        {"9.999.999,99", "1234567,89", "1.234.567,89", "1.234.567,89"},
        {"9.999.999,99", "1,234", "1,23", "1,23"}, // decimals beyond the picture refused
        {"9.999,99", "123-", "-", "0,00"},
        {"9.999,99", "123-5", "-5", "-5,00"},
        {"9.999,99", "123-5+", "5", "5,00"},
        {"999", "123-", "123", "123"}, // the picture is full
        {"999", "12a3", "123", "123"}, // a letter is dropped
        {"999", "1,5", "15", "15"},    // no decimals: ',' refused
    };
    for (const Case& c : cases) {
        Form f(QString::fromUtf8(c.picture));
        QTest::keyClicks(f.num, QString::fromUtf8(c.digitado));
        // The partial text has to be read before the focus moves, because leaving rewrites it:
        // 12.345,6 becomes 12.345,60.
        EXPECT_EQ(f.num->text().trimmed(), QString::fromUtf8(c.digitando)) << c.picture << " " << c.digitado;
        f.depois->setFocus();
        EXPECT_EQ(f.num->text().trimmed(), QString::fromUtf8(c.saindo)) << c.picture << " " << c.digitado;
    }
}

TEST_F(EditNumTest, NegativosNaoPermitidos) {
    Form f(u"9.999"_s);
    f.num->SetAceitaNegativos(false);
    QTest::keyClicks(f.num, u"123-"_s);
    // The refused '-' clears 123 and leaves no sign behind. The text is empty, not 0, as long as
    // the edit keeps the focus, and the 7 typed next stands alone.
    EXPECT_EQ(f.num->text().trimmed(), QString());
    QTest::keyClicks(f.num, u"7"_s);
    EXPECT_EQ(f.num->text().trimmed(), u"7"_s);
}

// Where negatives are not taken, only the typed '-' clears the value: a negative given by code keeps
// its sign; a negative pasted is refused and the value in the edit stays.
TEST_F(EditNumTest, NegativosNaoPermitidosSoRecusamODigitado) {
    Form f(u"9.999,99"_s);
    f.num->SetAceitaNegativos(false);
    f.num->SetAsFloat(-5);
    EXPECT_EQ(f.num->text().trimmed(), u"-5,00"_s);
    EXPECT_DOUBLE_EQ(double(f.num->AsFloat()), -5.0);
    f.num->SetAsFloat(12);
    f.num->setFocus();
    f.num->SelecionaValor();
    QApplication::clipboard()->setText(u"-25,00"_s);
    QTest::keyClick(f.num, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.num->text().trimmed(), u"12,00"_s);
    QApplication::clipboard()->setText(u"25,00"_s);
    // No new selection is made before this second paste, and 25,00 still replaces 12,00 whole
    // instead of being inserted into it.
    QTest::keyClick(f.num, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.num->text().trimmed(), u"25,00"_s);
}

// Placed by hand and made narrower than its picture once on screen, the edit says so and widens
// itself back; an edit a layout places is left to the layout.
TEST_F(EditNumTest, RedimensionadoAbaixoDaPictureAlarga) {
    MensagensCapturadas msgs;
    QWidget janela;
    janela.resize(400, 100);
    auto* num = new TCvEditNum(&janela);
    num->SetPicture(u"9.999.999,99"_s);
    num->setGeometry(10, 10, 200, 24);
    MostraJanela(janela);
    // The limit depends on the font in use, so it is measured from the picture and not written as
    // a fixed number of pixels.
    const int minimo = QFontMetrics(num->font()).horizontalAdvance(u"9.999.999,99"_s) + 13;
    // Without this precondition the first resize would not be a narrowing to a width that still
    // fits, and the check for silence would prove nothing.
    ASSERT_GT(num->width(), minimo);
    num->resize(minimo + 10, num->height()); // still holds it: nothing said
    EXPECT_TRUE(msgs.Textos.isEmpty());
    num->resize(40, num->height());
    // The comparison is exact, including the blank that ends the message, and a single entry means
    // that widening itself back does not report again.
    EXPECT_EQ(msgs.Textos, QStringList{u"Redefinindo o size para conter a picture "_s});
    EXPECT_EQ(msgs.Tipos, QList<int>{2});
    EXPECT_GE(num->width(), minimo);
    // in a layout: the layout's own sizing says nothing
    msgs.Textos.clear();
    Form f(u"9.999.999,99"_s);
    f.num->setFixedWidth(40);
    // Pending layout work has to run first, or the check could pass before the edit was sized at
    // all.
    QApplication::processEvents();
    EXPECT_TRUE(msgs.Textos.isEmpty());
}

TEST_F(EditNumTest, AsCurrencyDoDigitado) {
    Form f(u"9.999.999,99"_s);
    QTest::keyClicks(f.num, u"12345,60"_s);
    f.depois->setFocus();
    // The raw value counts ten-thousandths: 12345,60 times 10000 is 123456000.
    EXPECT_EQ(f.num->AsCurrency(), Currency::FromRaw(123456000));
    EXPECT_DOUBLE_EQ(double(f.num->AsFloat()), 12345.6);
    // After leaving, TextoAnterior holds the completed value and not what the edit held on entry.
    EXPECT_EQ(f.num->TextoAnterior.trimmed(), u"12.345,60"_s);
}

TEST_F(EditNumTest, EntrarComZeroSelecionaOValor) {
    Form f(u"9.999,99"_s);
    // Leaving the untouched edit is what writes 0,00; the next entry starts from that text.
    f.depois->setFocus();
    EXPECT_EQ(f.num->text().trimmed(), u"0,00"_s);
    f.num->setFocus();
    // Entering a zero value shortens 0,00 to a selected 0, so the first digit replaces it and
    // gives 7, not 07 or 0,007.
    EXPECT_EQ(f.num->text().trimmed(), u"0"_s);
    EXPECT_EQ(f.num->selectedText().trimmed(), u"0"_s);
    QTest::keyClicks(f.num, u"7"_s);
    EXPECT_EQ(f.num->text().trimmed(), u"7"_s);
}

TEST_F(EditNumTest, SelecaoTotalSubstituiOValor) {
    Form f(u"9.999,99"_s);
    f.num->SetAsFloat(12.5);
    // With the whole value selected, the first digit discards 12,50 with its decimals and starts a
    // new number.
    f.num->SelecionaValor();
    QTest::keyClicks(f.num, u"3"_s);
    EXPECT_EQ(f.num->text().trimmed(), u"3"_s);
}

TEST_F(EditNumTest, BackspaceEDelete) {
    Form f(u"9.999,99"_s);
    QTest::keyClicks(f.num, u"1234"_s);
    QTest::keyClick(f.num, Qt::Key_Backspace);
    EXPECT_EQ(f.num->text().trimmed(), u"123"_s);
    // With the caret at the end and nothing selected, Delete removes the last digit just as
    // Backspace does: 1234 goes to 123 and then to 12.
    QTest::keyClick(f.num, Qt::Key_Delete);
    EXPECT_EQ(f.num->text().trimmed(), u"12"_s);
    f.num->SelecionaValor();
    // With the value selected, Delete clears it whole. The text stays empty until the focus leaves
    // and 0,00 is written.
    QTest::keyClick(f.num, Qt::Key_Delete);
    EXPECT_EQ(f.num->text().trimmed(), QString());
    f.depois->setFocus();
    EXPECT_EQ(f.num->text().trimmed(), u"0,00"_s);
}

// The x of the gap before character Indice of the edit's text (found through the edit's own
// mapping of points to caret positions).
int XDaPosicao(QLineEdit* e, int Indice) {
    // Asking the edit at each pixel avoids working out margins, scrolling and character widths
    // here. The first x whose caret position reaches Indice is the gap wanted.
    for (int x = 0; x < e->width(); ++x)
        if (e->cursorPositionAt(QPoint(x, e->height() / 2)) >= Indice) return x;
    // An index that no pixel reaches gives the last column, so the mouse stays inside the edit.
    return e->width() - 1;
}

// Drags the mouse over the characters [Inicio, Fim) of the trimmed text.
void Arrasta(QLineEdit* e, int Inicio, int Fim) {
    // The size difference is taken as the count of leading blanks, which holds as long as the text
    // has no trailing ones. It shifts the caller's indexes into positions of the full text.
    const int brancos = int(e->text().size() - e->text().trimmed().size());
    const int y = e->height() / 2;
    const QPoint de(XDaPosicao(e, brancos + Inicio), y);
    const QPoint ate(XDaPosicao(e, brancos + Fim), y);
    // The press sets the anchor and the moves extend the selection from it, so the order matters.
    // The stop halfway makes the drag arrive in steps.
    QTest::mousePress(e, Qt::LeftButton, {}, de);
    QTest::mouseMove(e, QPoint((de.x() + ate.x()) / 2, y));
    QTest::mouseMove(e, ate);
    QTest::mouseRelease(e, Qt::LeftButton, {}, ate);
}

// A count of zero sends no key, so an empty value is simply left unselected.
void Teclas(QWidget* w, Qt::Key k, int vezes, Qt::KeyboardModifiers m = Qt::NoModifier) {
    for (int i = 0; i < vezes; ++i)
        QTest::keyClick(w, k, m);
}

// Correcting an amount already in the field: whatever the selection gesture, what is typed
// replaces what was selected, or the key is refused; no digit appears that nobody typed.
TEST_F(EditNumTest, CorrecaoRespeitaCadaSelecao) {
    using Gesto = void (*)(TCvEditNum*);
    struct Case {
        const char* nome;
        const char* picture;
        double valor;
        Gesto gesto;
        const char* digitado;
        const char* digitando;
        const char* saindo;
    };
    // The gestures capture nothing, which lets them convert to the plain function pointer that the
    // table stores; a lambda with a capture would not compile here.
    const Gesto fimShiftHome = [](TCvEditNum* e) {
        QTest::keyClick(e, Qt::Key_End);
        QTest::keyClick(e, Qt::Key_Home, Qt::ShiftModifier);
    };
    const Gesto fimShiftHomeBackspace = [](TCvEditNum* e) {
        QTest::keyClick(e, Qt::Key_End);
        QTest::keyClick(e, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
    };
    const Gesto fimShiftHomeDelete = [](TCvEditNum* e) {
        QTest::keyClick(e, Qt::Key_End);
        QTest::keyClick(e, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(e, Qt::Key_Delete);
    };
    const Gesto shiftEsquerdaTudo = [](TCvEditNum* e) {
        QTest::keyClick(e, Qt::Key_End);
        // The count comes from the trimmed text, so the selection stops at the first digit and
        // leaves out the padding: eight presses for 1.000,00.
        Teclas(e, Qt::Key_Left, int(e->text().trimmed().size()), Qt::ShiftModifier);
    };
    const Gesto shiftEsquerdaDecimais = [](TCvEditNum* e) {
        QTest::keyClick(e, Qt::Key_End);
        // Two presses cover exactly the decimals of both pictures used below and leave the comma
        // outside the selection.
        Teclas(e, Qt::Key_Left, 2, Qt::ShiftModifier);
    };
    const Gesto shiftEsquerdaDecimaisDelete = [](TCvEditNum* e) {
        QTest::keyClick(e, Qt::Key_End);
        Teclas(e, Qt::Key_Left, 2, Qt::ShiftModifier);
        QTest::keyClick(e, Qt::Key_Delete);
    };
    const Gesto ctrlA = [](TCvEditNum* e) { QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier); };
    const Gesto arrastaTudo = [](TCvEditNum* e) { Arrasta(e, 0, int(e->text().trimmed().size())); };
    const Gesto arrastaInteiros = [](TCvEditNum* e) {
        // The comma's index is the end of the integer part: in 1.000,00 it is 5, so the characters
        // 0 to 4 are dragged over.
        Arrasta(e, 0, int(e->text().trimmed().indexOf(QLatin1Char(','))));
    };
    const Gesto duploClique = [](TCvEditNum* e) {
        // A double click takes the whole value, decimals included: typing 300 afterwards gives 300
        // and not a mix with the old cents.
        QTest::mouseDClick(e, Qt::LeftButton, {}, QPoint(e->width() - 20, e->height() / 2));
    };
    // A partial selection changes just its own part. With the cents of 1.000,00 selected, 50 gives
    // 1.000,50 and a third digit is refused; Delete leaves room for 7, which becomes 70 on
    // leaving. A '-' typed there is refused, although with no selection it would clear the number.
    // With the 12 of 12,50 selected, 1234 puts in 123 and refuses the 4, which would not fit in
    // 999,99.
    const Case cases[] = {
        // a money field holding 1.000,00
        {"End, Shift+Home", "9.999.999.999,99", 1000, fimShiftHome, "250,00", "250,00", "250,00"},
        {"End, Shift+Home, Backspace", "9.999.999.999,99", 1000, fimShiftHomeBackspace, "250,00",
         "250,00", "250,00"},
        {"End, Shift+Home, Delete", "9.999.999.999,99", 1000, fimShiftHomeDelete, "300", "300",
         "300,00"},
        {"Shift+Left over the value", "9.999.999.999,99", 1000, shiftEsquerdaTudo, "250,00",
         "250,00", "250,00"},
        {"Shift+Left over the cents", "9.999.999.999,99", 1000, shiftEsquerdaDecimais, "50",
         "1.000,50", "1.000,50"},
        {"Shift+Left over the cents, a third digit", "9.999.999.999,99", 1000,
         shiftEsquerdaDecimais, "507", "1.000,50", "1.000,50"},
        {"Shift+Left over the cents, Delete", "9.999.999.999,99", 1000,
         shiftEsquerdaDecimaisDelete, "7", "1.000,7", "1.000,70"},
        {"Shift+Left over the cents, a sign", "9.999.999.999,99", 1000, shiftEsquerdaDecimais,
         "-", "1.000,00", "1.000,00"},
        {"Ctrl+A", "9.999.999.999,99", 1000, ctrlA, "250,00", "250,00", "250,00"},
        {"drag over the value", "9.999.999.999,99", 1000, arrastaTudo, "250,00", "250,00",
         "250,00"},
        {"drag over the integer part", "9.999.999.999,99", 1000, arrastaInteiros, "3", "3,00",
         "3,00"},
        {"double click", "9.999.999.999,99", 1000, duploClique, "300", "300", "300,00"},
        // a percentage field holding 12,50
        {"% End, Shift+Home", "999,99", 12.5, fimShiftHome, "7,5", "7,5", "7,50"},
        {"% End, Shift+Home, Backspace", "999,99", 12.5, fimShiftHomeBackspace, "7,5", "7,5",
         "7,50"},
        {"% Shift+Left over the value", "999,99", 12.5, shiftEsquerdaTudo, "100", "100", "100,00"},
        {"% Shift+Left over the cents", "999,99", 12.5, shiftEsquerdaDecimais, "75", "12,75",
         "12,75"},
        {"% drag over the integer part", "999,99", 12.5, arrastaInteiros, "9", "9,50", "9,50"},
        // a digit that would overflow the picture is refused, not moved elsewhere
        {"% drag over the integer part, too many digits", "999,99", 12.5, arrastaInteiros, "1234",
         "123,50", "123,50"},
        {"% double click", "999,99", 12.5, duploClique, "5", "5", "5,00"},
    };
    for (const Case& c : cases) {
        Form f(QString::fromUtf8(c.picture));
        f.janela.resize(1366, 768);
        f.num->SetAsFloat(c.valor);
        // The form gave the edit the focus before the value was set. Leaving and entering again
        // makes the gesture start from a normal entry into a field that already holds an amount.
        f.depois->setFocus();
        f.num->setFocus();
        c.gesto(f.num);
        QTest::keyClicks(f.num, QString::fromUtf8(c.digitado));
        EXPECT_EQ(f.num->text().trimmed(), QString::fromUtf8(c.digitando)) << c.nome;
        f.depois->setFocus();
        EXPECT_EQ(f.num->text().trimmed(), QString::fromUtf8(c.saindo)) << c.nome;
    }
}

// A plain Left or Home still cannot move the caret away from the end.
TEST_F(EditNumTest, EsquerdaSemShiftNaoSaiDoFim) {
    Form f(u"9.999,99"_s);
    f.num->SetAsFloat(12);
    f.num->setFocus();
    QTest::keyClick(f.num, Qt::Key_End);
    QTest::keyClick(f.num, Qt::Key_Left);
    QTest::keyClick(f.num, Qt::Key_Home);
    EXPECT_FALSE(f.num->hasSelectedText());
    EXPECT_EQ(f.num->cursorPosition(), f.num->text().size());
    QTest::keyClick(f.num, Qt::Key_Backspace);
    // Losing the last character, 12,00 to 12,0, confirms that the caret was still at the end when
    // Backspace arrived.
    EXPECT_EQ(f.num->text().trimmed(), u"12,0"_s);
}

TEST_F(EditNumTest, ValoresPorCodigo) {
    struct Case {
        const char* picture;
        double valor;
        const char* texto;
        int mensagens;
    };
    // Values from code are rounded to the picture first and measured afterwards. 99999,999 becomes
    // 100.000,00, which needs six integer digits where 99.999,99 has five, so one message is given
    // and the value turns to zero. The sign takes a place too: -123 does not fit in 999, while -12
    // does. Half a cent rounds up to 0,01.
    const Case cases[] = {
        {"9.999,99", 1234.567, "1.234,57", 0},
        {"99.999,99", 99999.999, "0,00", 1}, // the rounding overflows
        {"999", -123, "0", 1},
        {"999", -12, "-12", 0},
        {"9.999.999.999.999,99", 0.005, "0,01", 0},
    };
    for (const Case& c : cases) {
        MensagensCapturadas msgs;
        TCvEditNum e;
        e.setObjectName(u"ENValor"_s);
        e.SetPicture(QString::fromUtf8(c.picture));
        e.SetAsFloat(c.valor);
        EXPECT_EQ(e.text().trimmed(), QString::fromUtf8(c.texto)) << c.valor;
        EXPECT_EQ(msgs.Textos.size(), c.mensagens) << c.valor;
    }
    MensagensCapturadas msgs;
    TCvEditNum e;
    e.SetPicture(u"9.999,99"_s);
    // An empty text counts as zero and is not reported; the single message found further down
    // belongs to the text abc.
    e.setText(QString());
    EXPECT_EQ(e.text().trimmed(), u"0,00"_s);
    e.setText(u"1.234,56"_s);
    // Under a picture with decimals AsInteger gives 0 here and not a truncated 1234. Once the
    // picture is 9.999 it returns the number.
    EXPECT_EQ(e.AsInteger(), 0);
    e.setText(u"abc"_s);
    EXPECT_EQ(e.text().trimmed(), u"0,00"_s);
    // An ASSERT is needed because the next line indexes the list, and an empty list there would
    // end the run instead of failing one test.
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], u"Valor Numérico:\"abc\" inválido ..."_s);
    e.SetPicture(u"9.999"_s);
    e.SetAsInteger(1234);
    EXPECT_EQ(e.text().trimmed(), u"1.234"_s);
    EXPECT_EQ(e.AsInteger(), 1234);
    e.SetAsCurrency(Currency::FromRaw(56789)); // 5,6789 -> 6
    EXPECT_EQ(e.text().trimmed(), u"6"_s);
}

TEST_F(EditNumTest, PictureInvalidaERecusada) {
    MensagensCapturadas msgs;
    TCvEditNum e;
    e.SetPicture(u"9.999,99"_s);
    // The integer part lacks its thousands dot, so the new picture is refused and the previous one
    // stays in force. The message quotes just the 9999 before the comma.
    e.SetPicture(u"9999,99"_s);
    EXPECT_EQ(e.Picture(), u"9.999,99"_s);
    // The length follows from the picture, so setting it directly brings a message.
    e.SetMaxLength(5);
    ASSERT_EQ(msgs.Textos.size(), 2);
    EXPECT_EQ(msgs.Textos[0], u"Parte inteira da picture :\"9999\" Inválida..."_s);
    EXPECT_EQ(msgs.Textos[1], u"Definir o tamanho máximo pela picture obrigatóriamente"_s);
    EXPECT_EQ(msgs.Tipos[1], 2);
}

TEST_F(EditNumTest, ColarSoNumeros) {
    Form f(u"9.999,99"_s);
    QApplication::clipboard()->setText(u"1.234,5"_s);
    QTest::keyClick(f.num, Qt::Key_V, Qt::ControlModifier);
    // In a pasted text the '.' is a thousands mark, whereas a typed '.' is the decimal one. The
    // paste is also completed to two decimals at once, without waiting for the focus to leave.
    EXPECT_EQ(f.num->text().trimmed(), u"1.234,50"_s);
    QApplication::clipboard()->setText(u"12x"_s);
    QTest::keyClick(f.num, Qt::Key_V, Qt::ControlModifier);
    // One letter refuses the whole paste; the digits 12 are not picked out of it as they would be
    // from typed keys.
    EXPECT_EQ(f.num->text().trimmed(), u"1.234,50"_s);
}

// A paste too wide for the picture is refused with the overflow message and the stored amount
// stays; a rounded paste still goes in.
TEST_F(EditNumTest, ColarValorLargoDemaisMantemOValor) {
    // Declared before the form, so it is destroyed after it and can still catch a message given
    // while the form closes.
    MensagensCapturadas msgs;
    Form f(u"9.999,99"_s);
    f.num->SetAsFloat(12);
    f.num->setFocus();
    f.num->SelecionaValor();
    // Five integer digits do not fit in 9.999,99, and the paste is refused. Unlike SetAsFloat with
    // a value too wide, it does not reset the edit to zero.
    QApplication::clipboard()->setText(u"12.345,67"_s);
    QTest::keyClick(f.num, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.num->text().trimmed(), u"12,00"_s);
    EXPECT_DOUBLE_EQ(double(f.num->AsFloat()), 12.0);
    EXPECT_EQ(msgs.Tipos.size(), 1);
    f.num->SelecionaValor();
    // The integer part fits this time and just the third decimal is in excess, so the value is
    // rounded to 1.234,57 and accepted.
    QApplication::clipboard()->setText(u"1.234,567"_s);
    QTest::keyClick(f.num, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.num->text().trimmed(), u"1.234,57"_s);
}

// In a layout the edit is never narrower than its picture's widest value: a window narrowed to
// 160 pixels keeps it whole (the layout holds the window at the edit's width).
TEST_F(EditNumTest, NoLayoutLarguraMinimaDaPicture) {
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* num = new TCvEditNum(&janela);
    num->SetPicture(u"999.999.999,99"_s);
    l->addWidget(num);
    MostraJanela(janela);
    janela.resize(160, janela.height());
    // The layout reacts to the resize through events, so they must be processed before the width
    // is measured.
    QApplication::processEvents();
    const int minimo = QFontMetrics(num->font()).horizontalAdvance(u"999.999.999,99"_s) + 13;
    EXPECT_GE(num->width(), minimo);
    // This value fills all eleven digit places of the picture, so the last check compares the edit
    // with a text of full length.
    num->SetAsFloat(987654321.99);
    EXPECT_EQ(num->text().trimmed(), u"987.654.321,99"_s);
    EXPECT_GE(num->width(), QFontMetrics(num->font()).horizontalAdvance(num->text().trimmed()));
}

} // namespace
