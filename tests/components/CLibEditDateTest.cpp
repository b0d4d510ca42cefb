/*
 * Drives a date edit with simulated keys, focus changes and direct calls, then checks its text,
 * the date it decodes and where the focus lands. The typing tests build a Form, a shown window
 * with the date edit focused and a plain edit after it, so that moving the focus to the plain edit
 * sets off the leave processing. The tests of partial pictures and setters use edits with no
 * window. Blank mask positions stay in the text as spaces, so an empty date reads as slashes
 * between blanks, not as an empty string.
 */
#include "components/CLibEditDate.h"
#include "platform/core/JanelaAnoDoisDigitos.h"
#include "AplicacaoTeste.h"
#include "MensagensCapturadas.h"

#include <QDate>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class EditDateTest : public TesteComJanela {
protected:
    // Both edits are children of janela, which deletes them when the form goes out of scope; the
    // raw pointers must not be used after that.
    struct Form {
        QWidget janela;
        TCvEditDate* data;
        QLineEdit* depois;
        explicit Form(TTipoPictureDate tipo = dtDDMMAA, bool a4 = false) {
            auto* l = new QVBoxLayout(&janela);
            data = new TCvEditDate(&janela);
            data->setObjectName(u"EDData"_s);
            data->SetTipoPictureDate(tipo);
            data->SetAnoQuatroCasa(a4);
            depois = new QLineEdit(&janela);
            l->addWidget(data);
            l->addWidget(depois);
            MostraJanela(janela);
            data->setFocus();
            // The caret goes to the first mask position after the focus arrives, so that the typed
            // digits fill the day first.
            data->setCursorPosition(0);
        }
    };
};

TEST_F(EditDateTest, DigitacaoEAsDate) {
    struct Case {
        const char* digitado;
        const char* texto;
        int ano, mes, dia;
    };
    // typed in 2026: the two-digit-year window runs from 1956 to 2055
    FixaAnoAtualJanela(2026);
    const Case cases[] = {
        {"050324", "05/03/24", 2024, 3, 5},  {"050369", "05/03/69", 1969, 3, 5},
        {"050370", "05/03/70", 1970, 3, 5},  {"311299", "31/12/99", 1999, 12, 31},
        {"010156", "01/01/56", 1956, 1, 1},  {"311255", "31/12/55", 2055, 12, 31},
        {"150562", "15/05/62", 1962, 5, 15},
        {"290200", "29/02/00", 2000, 2, 29}, {"0a5b0c3d24", "05/03/24", 2024, 3, 5}, // only digits are taken
    };
    // The years 56 and 55 are the two ends of the window: 010156 decodes to 1956 and 311255 to
    // 2055. A fresh form per case keeps one date's digits out of the next.
    for (const Case& c : cases) {
        Form f;
        QTest::keyClicks(f.data, QString::fromUtf8(c.digitado));
        EXPECT_EQ(f.data->text(), QString::fromUtf8(c.texto));
        EXPECT_EQ(f.data->AsDate(), EncodeDate(c.ano, c.mes, c.dia)) << c.digitado;
    }
    // The year is set through a free function and not on an edit, so it would outlast the loop; it
    // goes back to 0 before the remaining checks.
    FixaAnoAtualJanela(0);
    Form f;
    QTest::keyClicks(f.data, u"050324"_s);
    // The four-digit year comes from the decoded date, while AsDateString keeps the two digits
    // shown in the edit.
    EXPECT_EQ(f.data->FormataData(u"dd/mm/yyyy"_s), u"05/03/2024"_s);
    EXPECT_EQ(f.data->AsDateString(), u"05/03/24"_s);
}

TEST_F(EditDateTest, AnoComQuatroCasasCompletadoNoEnter) {
    Form f(dtDDMMAA, true);
    QTest::keyClicks(f.data, u"050324"_s);
    // Six digits leave half of the four-digit year blank. Enter expands 24 to 2024 before it
    // passes the focus on.
    QTest::keyClick(f.data, Qt::Key_Return);
    EXPECT_EQ(f.data->text(), u"05/03/2024"_s);
    EXPECT_TRUE(f.depois->hasFocus());
    EXPECT_EQ(f.data->AsDate(), EncodeDate(2024, 3, 5));
}

TEST_F(EditDateTest, SaidaCompletaOuEsvazia) {
    struct Case {
        const char* digitado;
        const char* depois;
    };
    const Case cases[] = {
        {"15", "  /  /  "},     // blank month: the check fails and the date is dropped
        {"5 0324", "05/03/24"}, // a blank in the day is zero-padded
        {"310424", "  /  /  "}, // 31 April
        {"", "  /  /  "},
    };
    for (const Case& c : cases) {
        MensagensCapturadas msgs;
        Form f;
        QTest::keyClicks(f.data, QString::fromUtf8(c.digitado));
        f.depois->setFocus();
        EXPECT_EQ(f.data->text(), QString::fromUtf8(c.depois)) << c.digitado;
        // Leaving through a focus change drops a bad date without a message, unlike Enter, which
        // holds the user in the field.
        EXPECT_TRUE(msgs.Textos.isEmpty());
    }
}

TEST_F(EditDateTest, DataInvalidaSeguraOFocoNoEnter) {
    Form f;
    QTest::keyClicks(f.data, u"310424"_s);
    QTest::keyClick(f.data, Qt::Key_Return);
    EXPECT_TRUE(f.data->hasFocus());
    // The rejected text stays and is selected whole, so the next typing can replace it.
    EXPECT_EQ(f.data->selectedText(), u"31/04/24"_s);
}

TEST_F(EditDateTest, TiposParciais) {
    const QDate hoje = QDate::currentDate();
    TCvEditDate mmaa;
    mmaa.SetTipoPictureDate(dtMMAA);
    mmaa.setText(u"03/24"_s);
    EXPECT_EQ(mmaa.Picture(), u"99/99"_s);
    // A picture without a day decodes to the first of the month: 03/24 gives 1 March 2024.
    EXPECT_EQ(mmaa.AsDate(), EncodeDate(2024, 3, 1));

    TCvEditDate dd;
    dd.SetTipoPictureDate(dtDD);
    dd.setText(u"10"_s);
    // The missing month and year come from today. Day 10 exists in all months, so the expected
    // date is valid whenever the test runs.
    EXPECT_EQ(dd.AsDate(), EncodeDate(hoje.year(), hoje.month(), 10));

    TCvEditDate mmaaaa;
    mmaaaa.SetTipoPictureDate(dtMMAA);
    mmaaaa.SetAnoQuatroCasa(true);
    mmaaaa.SetAsDate(EncodeDate(2031, 11, 20));
    // The day 20 has no place in this picture and is dropped from the text.
    EXPECT_EQ(mmaaaa.text(), u"11/2031"_s);
}

TEST_F(EditDateTest, DataVaziaEValidacao) {
    TCvEditDate e;
    EXPECT_EQ(e.text(), u"  /  /  "_s);
    EXPECT_EQ(e.AsDate(), DataVazia);
    // The string of an empty date is one blank shorter than the edit's text: seven characters
    // against eight.
    EXPECT_EQ(e.AsDateString(), u" /  /  "_s);
    e.SetAsDate(EncodeDate(2024, 3, 5));
    EXPECT_EQ(e.text(), u"05/03/24"_s);
    e.SetAsDate(DataVazia);
    EXPECT_EQ(e.text(), u"  /  /  "_s);
    // An empty date passes the check; 31 April below does not.
    EXPECT_TRUE(e.ValidaConteudo());
    e.setText(u"31/04/24"_s);
    EXPECT_FALSE(e.ValidaConteudo());
    e.SetAsDateString(u"07/08/2025"_s);
    EXPECT_EQ(e.text(), u"07/08/25"_s);
    EXPECT_EQ(e.AsDate(), EncodeDate(2025, 8, 7));
}

TEST_F(EditDateTest, DataDefaultFinalDoMes) {
    const QDate hoje = QDate::currentDate();
    // The last day is computed for the running month, so the test holds for 28 to 31 days.
    const QDate fim(hoje.year(), hoje.month(), hoje.daysInMonth());
    TCvEditDate e;
    e.SetDataDefault(ddFinalMes);
    EXPECT_EQ(e.text(), fim.toString(u"dd/MM/yy"_s));
    e.SetDataDefault(ddInicioMes);
    EXPECT_EQ(e.text(), QDate(hoje.year(), hoje.month(), 1).toString(u"dd/MM/yy"_s));
}

} // namespace

namespace {

// A message box or a popup menu takes the focus for a moment: the date is not checked, nor
// emptied, and the enter processing does not run again when the focus comes back.
TEST_F(EditDateTest, OutraJanelaNaoSaiDoCampo) {
    Form f;
    QTest::keyClicks(f.data, u"15"_s);
    // A mark put in by hand shows whether the enter processing ran again, since that would store
    // the current text over it.
    f.data->TextoAnterior = u"marca"_s;
    for (Qt::FocusReason razao : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        // The events are sent directly so that the test chooses the focus reason.
        QFocusEvent sai(QEvent::FocusOut, razao);
        QApplication::sendEvent(f.data, &sai);
        QFocusEvent volta(QEvent::FocusIn, razao);
        QApplication::sendEvent(f.data, &volta);
    }
    EXPECT_EQ(f.data->text(), u"15/  /  "_s);
    EXPECT_EQ(f.data->TextoAnterior, u"marca"_s);
    // A real move to another field does run the check, and the incomplete 15 is emptied.
    f.depois->setFocus();
    EXPECT_EQ(f.data->text(), u"  /  /  "_s);
}

} // namespace
