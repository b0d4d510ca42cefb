/*
 * Checks an edit that holds either a CNPJ or a CPF: the lone 9 plus Enter that switches between
 * them, the check digits, CNPJs with letters, and the data-bound edit that keeps the two numbers
 * in separate columns. Enter is the turning point in these tests. It switches the mode, or accepts
 * the number and moves the focus to the next edit, or rejects it with a message and keeps the
 * focus, so the tests read the outcome from the focus and the captured messages.
 */
#include "components/CLibEditCnpjCpf.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "MensagensCapturadas.h"
#include "components/CLibCustomDbEditCnpjCpf.h"
#include "components/CLibStatusBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class EditCnpjCpfTest : public TesteComJanela {
protected:
    // A window with the edit, its label, a next field and a status bar. The window owns the
    // widgets, so the pointers are valid as long as the Form lives.
    struct Form {
        QWidget janela;
        QLabel* rotulo;
        TCvEditCnpjCpf* doc;
        QLineEdit* depois;
        TCvStatusBar* barra;
        Form() {
            auto* l = new QVBoxLayout(&janela);
            rotulo = new QLabel(u"C.N.P.J."_s, &janela);
            doc = new TCvEditCnpjCpf(&janela);
            doc->setObjectName(u"EDCnpjCpf"_s);
            // A mode switch rewrites the text of this label, C.N.P.J. or C.P.F., which the switch
            // test reads back.
            doc->Corvane()->SetLabelAssociado(rotulo);
            // Created right after the document edit, it follows it in the tab order and receives
            // the focus when Enter accepts the number.
            depois = new QLineEdit(&janela);
            barra = new TCvStatusBar(&janela);
            l->addWidget(rotulo);
            l->addWidget(doc);
            l->addWidget(depois);
            l->addWidget(barra);
            MostraJanela(janela);
            doc->setFocus();
            doc->setCursorPosition(0);
        }
    };
};

TEST_F(EditCnpjCpfTest, NovoControleEmModoCnpj) {
    Form f;
    EXPECT_EQ(f.doc->ModoAtual(), ecCnpj);
    // The first twelve places also take the letters of an alphanumeric CNPJ.
    EXPECT_EQ(f.doc->Picture(), u"NN.NNN.NNN/NNNN-99"_s);
    // The help names the mode that the switch leads to, not the current one, and the status bar
    // shows it while the edit has the focus.
    EXPECT_EQ(f.doc->AjudaTroca(), u"9 + Enter: Muda para Cpf"_s);
    EXPECT_EQ(f.barra->Mensagem(), u"9 + Enter: Muda para Cpf"_s);
}

TEST_F(EditCnpjCpfTest, NoveEEnterTrocaAMascara) {
    Form f;
    QTest::keyClicks(f.doc, u"9"_s);
    // Enter on a lone 9 is a request to switch, not a number to validate: the 9 is wiped, the
    // blank CPF mask appears and the focus stays.
    QTest::keyClick(f.doc, Qt::Key_Return);
    EXPECT_EQ(f.doc->ModoAtual(), ecCpf);
    EXPECT_EQ(f.doc->Picture(), u"999.999.999-99"_s);
    EXPECT_EQ(f.doc->text(), u"   .   .   -  "_s);
    EXPECT_EQ(f.rotulo->text(), u"C.P.F."_s);
    EXPECT_TRUE(f.doc->hasFocus());
    EXPECT_EQ(f.doc->AjudaTroca(), u"9 + Enter: Muda para Cnpj"_s);
    EXPECT_EQ(f.barra->Mensagem(), u"9 + Enter: Muda para Cnpj"_s);

    f.doc->setCursorPosition(0);
    QTest::keyClicks(f.doc, u"9"_s);
    QTest::keyClick(f.doc, Qt::Key_Return);
    EXPECT_EQ(f.doc->ModoAtual(), ecCnpj);
    EXPECT_EQ(f.rotulo->text(), u"C.N.P.J."_s);
    EXPECT_TRUE(f.doc->hasFocus());
}

TEST_F(EditCnpjCpfTest, DigitosVerificadores) {
    struct Case {
        TModoEdit modo;
        const char* digitado;
        bool valido;
        const char* mensagem;
    };
    // For 112223330001 the weighted sum is 102, remainder 3 by 11, so the first check digit is 8;
    // with it the second sum is 120, remainder 10, giving 1. Hence 81 passes and 82 fails. An
    // empty field is accepted without a message.
    const Case cases[] = {
        {ecCnpj, "11222333000181", true, nullptr},
        {ecCnpj, "11222333000182", false, "C.N.P.J. inválido . . ."},
        {ecCpf, "52998224725", true, nullptr},
        {ecCpf, "52998224726", false, "C.P.F. inválido . . ."},
        {ecCnpj, "", true, nullptr},
    };
    for (const Case& c : cases) {
        MensagensCapturadas msgs;
        Form f;
        // SetDefault puts the edit in CPF mode directly, without the 9 and Enter.
        if (c.modo == ecCpf) f.doc->SetDefault(ecCpf);
        f.doc->setCursorPosition(0);
        QTest::keyClicks(f.doc, QString::fromUtf8(c.digitado));
        QTest::keyClick(f.doc, Qt::Key_Return);
        EXPECT_EQ(f.depois->hasFocus(), c.valido) << c.digitado;
        if (c.mensagem) {
            // Exactly one message is expected, so a rejected number must not be reported twice for
            // the same Enter.
            ASSERT_EQ(msgs.Textos.size(), 1) << c.digitado;
            EXPECT_EQ(msgs.Textos[0], QString::fromUtf8(c.mensagem));
            EXPECT_EQ(f.doc->selectedText(), f.doc->text()); // the rejected text is selected
        } else {
            EXPECT_TRUE(msgs.Textos.isEmpty()) << c.digitado;
        }
    }
}

TEST_F(EditCnpjCpfTest, CnpjAlfanumerico) {
    struct Case {
        TModoEdit modo;
        const char* digitado;
        const char* texto;
        bool valido;
    };
    // A letter counts as its character code minus 48, so A is 17. In 00000000000A the first sum is
    // 34, remainder 1, which gives check digit 0; the second is 51, remainder 7, which gives 4.
    // Lower case is raised to upper case, and a letter typed in a check digit place or in a CPF is
    // dropped.
    const Case cases[] = {
        {ecCnpj, "12ABC34501DE35", "12.ABC.345/01DE-35", true},
        {ecCnpj, "12abc34501de35", "12.ABC.345/01DE-35", true},
        {ecCnpj, "ZZZZZZZZ000191", "ZZ.ZZZ.ZZZ/0001-91", true},
        {ecCnpj, "00000000000A04", "00.000.000/000A-04", true},
        {ecCnpj, "12ABC34501DE36", "12.ABC.345/01DE-36", false},
        {ecCnpj, "12ABC34501DEA35", "12.ABC.345/01DE-35", true},
        {ecCpf, "529A98224725", "529.982.247-25", true},
    };
    for (const Case& c : cases) {
        MensagensCapturadas msgs;
        Form f;
        if (c.modo == ecCpf) f.doc->SetDefault(ecCpf);
        f.doc->setCursorPosition(0);
        QTest::keyClicks(f.doc, QString::fromUtf8(c.digitado));
        // The text is compared before Enter, so masking and upper case must already be in place
        // while typing.
        EXPECT_EQ(f.doc->text(), QString::fromUtf8(c.texto)) << c.digitado;
        QTest::keyClick(f.doc, Qt::Key_Return);
        EXPECT_EQ(f.depois->hasFocus(), c.valido) << c.digitado;
        EXPECT_EQ(msgs.Textos.isEmpty(), c.valido) << c.digitado;
    }
}

TEST_F(EditCnpjCpfTest, DbEditGravaOCnpjAlfanumericoComoDigitado) {
    // The column widths, 18 and 14, are the lengths of the masked numbers, because the punctuation
    // is stored too.
    DadosMemoria d({CampoMemoria("CNPJ", ftString, 18), CampoMemoria("CPF", ftString, 14)},
                   {{{"CNPJ", "11.222.333/0001-81"}}});
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* doc = new TCvDbEditCnpjCpf(&janela);
    auto* depois = new QLineEdit(&janela);
    l->addWidget(doc);
    l->addWidget(depois);
    doc->SetDataSource(&d.fonte);
    doc->SetDataFieldCnpj(u"CNPJ"_s);
    doc->SetDataFieldCpf(u"CPF"_s);
    MostraJanela(janela);
    EXPECT_EQ(doc->Picture(), u"NN.NNN.NNN/NNNN-99"_s);
    doc->setFocus();
    doc->setCursorPosition(0);
    MensagensCapturadas msgs;
    // Fourteen characters fill every editable place, so nothing of the stored number is left.
    QTest::keyClicks(doc, u"12abc34501de35"_s);
    QTest::keyClick(doc, Qt::Key_Return);
    EXPECT_TRUE(depois->hasFocus());
    EXPECT_TRUE(msgs.Textos.isEmpty());
    // The field is read without a Post: accepting the number with Enter must already have written
    // it to the record.
    EXPECT_EQ(d.ds.FieldByName(u"CNPJ"_s)->AsString(), u"12.ABC.345/01DE-35"_s);
}

TEST_F(EditCnpjCpfTest, SemTrocaONoveSozinhoEInvalido) {
    MensagensCapturadas msgs;
    Form f;
    f.doc->SetPermiteTroca(false);
    EXPECT_EQ(f.doc->AjudaTroca(), QString());
    // With the switch turned off, the 9 is just an incomplete CNPJ, so Enter rejects it and keeps
    // both mode and focus.
    QTest::keyClicks(f.doc, u"9"_s);
    QTest::keyClick(f.doc, Qt::Key_Return);
    EXPECT_EQ(f.doc->ModoAtual(), ecCnpj);
    EXPECT_TRUE(f.doc->hasFocus());
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], u"C.N.P.J. inválido . . ."_s);
}

// A new record switched from one number to the other keeps only the number it ends with: the lone 9
// that asked for the switch, written into the first column when the focus left the control, and a
// number typed there before, go with the switch, as they do in a record being edited.
TEST_F(EditCnpjCpfTest, DbEditTrocaEmRegistroNovoLimpaAOutraColuna) {
    struct Case {
        const char* nome;
        const char* primeiro; // typed in the starting CNPJ mode before 9 + Enter ("" = none)
        bool voltaAoCnpj;     // switched back to CNPJ after a CPF was typed
        const char* cnpj;     // the columns after the post ("" = null)
        const char* cpf;
    };
    // The last row types a CPF, switches back and types a CNPJ, so the CPF column must end null
    // although it was filled on the way.
    const Case cases[] = {
        {"CNPJ digitado e trocado por CPF", "11222333000181", false, "", "529.982.247-25"},
        {"so o 9 e CPF", "", false, "", "529.982.247-25"},
        {"CPF digitado e trocado por CNPJ", "", true, "11.222.333/0001-81", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        MensagensCapturadas msgs;
        DadosMemoria d({CampoMemoria("CNPJ", ftString, 18), CampoMemoria("CPF", ftString, 14)}, {});
        QWidget janela;
        auto* l = new QVBoxLayout(&janela);
        auto* doc = new TCvDbEditCnpjCpf(&janela);
        auto* depois = new QLineEdit(&janela);
        l->addWidget(doc);
        l->addWidget(depois);
        doc->SetDataSource(&d.fonte);
        doc->SetDataFieldCnpj(u"CNPJ"_s);
        doc->SetDataFieldCpf(u"CPF"_s);
        MostraJanela(janela);
        // The dataset starts without records, so the new one has to exist before anything is
        // typed.
        d.ds.Append();
        // Selecting everything first makes the typed text replace the old content; otherwise the 9
        // would not stand alone after a complete number and Enter would not switch the mode.
        auto digitaESai = [&](const QString& texto) {
            doc->setFocus();
            doc->selectAll();
            QTest::keyClicks(doc, texto);
            QTest::keyClick(doc, Qt::Key_Return);
        };
        if (*c.primeiro) {
            // Leaving the edit with a valid number fills the CNPJ column, which gives the later
            // switch something to clear.
            digitaESai(QString::fromLatin1(c.primeiro));
            ASSERT_TRUE(depois->hasFocus());
        }
        digitaESai(u"9"_s);
        // Stops the test if the switch failed, since the next number is valid as a CPF only.
        ASSERT_EQ(doc->ModoAtual(), ecCpf);
        digitaESai(u"52998224725"_s);
        ASSERT_TRUE(depois->hasFocus());
        if (c.voltaAoCnpj) {
            digitaESai(u"9"_s);
            ASSERT_EQ(doc->ModoAtual(), ecCnpj);
            digitaESai(u"11222333000181"_s);
            ASSERT_TRUE(depois->hasFocus());
        }
        d.ds.Post();
        // Neither the lone 9 nor the numbers may have raised a validation message along the way.
        EXPECT_TRUE(msgs.Textos.isEmpty());
        // Turns a null column into an empty text, so that it can be compared with the "" of the
        // table.
        const auto coluna = [&](const char16_t* nome) {
            const TField* f = d.ds.FieldByName(QStringView(nome));
            return f->IsNull() ? QString() : f->AsString();
        };
        EXPECT_EQ(coluna(u"CNPJ"), QString::fromLatin1(c.cnpj));
        EXPECT_EQ(coluna(u"CPF"), QString::fromLatin1(c.cpf));
    }
}

} // namespace
