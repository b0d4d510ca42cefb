/*
 * Checks the data-bound edits for text, numbers, dates and CNPJ/CPF documents against a small
 * client dataset. Dados builds and fills the dataset, and Form shows the edit under test beside a
 * plain edit; each test then binds source and field, types or assigns a value, and compares the
 * edit's text with what the field holds. Typing puts the dataset in edit state, but the typed text
 * normally reaches the field only when the focus leaves, so many tests move it to the second edit
 * before reading the field. The dataset is declared before the window in each test, so the
 * controls are destroyed while it still exists.
 */
#include "AplicacaoTeste.h"
#include "MensagensCapturadas.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditCnpjCpf.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A client-only dataset with one row per entry of `linhas` (field name -> text, absent = null).
struct Dados {
    // Declared before fonte so that it is destroyed after it: the source holds a pointer to this
    // dataset.
    TClientDataSet ds;
    TDataSource fonte;
    Dados(std::initializer_list<TFieldDef> campos, std::initializer_list<std::map<QString, QString>> linhas) {
        for (const TFieldDef& c : campos)
            ds.FieldDefs().push_back(c);
        // The field definitions must be complete by now, because the dataset's fields are created
        // from them.
        ds.CreateDataSet();
        for (const auto& linha : linhas) {
            ds.Append();
            // Values are given as text and converted by each field's type, as with "1234.5" for a
            // BCD field or "05/03/2024" for a date.
            for (const auto& [nome, valor] : linha)
                ds.FieldByName(nome)->SetAsString(valor);
            ds.Post();
        }
        // Appending leaves the cursor on the last row, so it goes back to the first before the
        // source is connected. Controls bound later start on row one.
        ds.First();
        fonte.SetDataSet(&ds);
    }
};

// Size and scale stay 0 for types that need neither, such as ftInteger and ftDate. For ftBCD,
// escala is the number of decimals.
TFieldDef Campo(const char* nome, TFieldType tipo, int tamanho = 0, int escala = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    d.Scale = escala;
    return d;
}

class DbEditTest : public TesteComJanela {
protected:
    // A form with the edit under test and a plain edit to leave it to.
    template <class T> struct Form {
        QWidget janela;
        T* edit;
        QLineEdit* depois;
        Form() {
            auto* l = new QVBoxLayout(&janela);
            edit = new T(&janela);
            depois = new QLineEdit(&janela);
            l->addWidget(edit);
            l->addWidget(depois);
            MostraJanela(janela);
        }
    };
};

TEST_F(DbEditTest, CaracterMostraEditaEGrava) {
    Dados d({Campo("NOME", ftString, 20)}, {{{"NOME", "Maria"}}, {{"NOME", "João"}}});
    Form<TCvDbEditChar> f;
    f.edit->SetDataSource(&d.fonte);
    f.edit->SetDataField(u"NOME"_s);
    EXPECT_EQ(f.edit->text(), u"Maria"_s);
    // The limit comes from the field's size, as the test sets none.
    EXPECT_EQ(f.edit->MaxLength(), 20);
    d.ds.Next();
    EXPECT_EQ(f.edit->text(), u"João"_s);

    f.edit->setFocus();
    // Position 4 is the end of "João", so the typed text is appended.
    f.edit->setCursorPosition(4);
    QTest::keyClicks(f.edit, u" Silva"_s);
    EXPECT_EQ(d.ds.State(), dsEdit);
    // The first key has put the dataset in edit state, yet the field keeps the old name until the
    // focus leaves.
    EXPECT_EQ(d.ds.FieldByName(u"NOME")->AsString(), u"João"_s);
    f.depois->setFocus();
    EXPECT_EQ(d.ds.FieldByName(u"NOME")->AsString(), u"João Silva"_s);
}

TEST_F(DbEditTest, EscRestauraOValorDoCampo) {
    Dados d({Campo("CEP", ftString, 9)}, {{{"CEP", "01310-100"}}});
    Form<TCvDbEditChar> f;
    f.edit->SetPicture(u"99999-999"_s);
    f.edit->SetDataSource(&d.fonte);
    f.edit->SetDataField(u"CEP"_s);
    f.edit->setFocus();
    EXPECT_EQ(f.edit->text(), u"01310-100"_s);
    f.edit->setCursorPosition(0);
    QTest::keyClicks(f.edit, u"99"_s);
    // Typed digits are inserted and push the others right, but only up to the separator: "01310"
    // becomes "99013", losing its last two digits, and "100" after the hyphen is untouched.
    EXPECT_EQ(f.edit->text(), u"99013-100"_s);
    QTest::keyClick(f.edit, Qt::Key_Escape);
    EXPECT_EQ(f.edit->text(), u"01310-100"_s);
    // Esc brings back the field's text and selects all of it, and leaving afterwards writes
    // nothing different.
    EXPECT_EQ(f.edit->selectedText(), u"01310-100"_s);
    f.depois->setFocus();
    EXPECT_EQ(d.ds.FieldByName(u"CEP")->AsString(), u"01310-100"_s);
}

TEST_F(DbEditTest, AtualizaCampoSoQuandoAlterado) {
    Dados d({Campo("CEP", ftString, 9)}, {{{"CEP", "01310-100"}}});
    Form<TCvDbEditChar> f;
    f.edit->SetPicture(u"99999-999"_s);
    f.edit->SetDataSource(&d.fonte);
    f.edit->SetDataField(u"CEP"_s);
    f.edit->setFocus();
    // Nothing has been typed, so the call must not even put the dataset in edit state.
    f.edit->AtualizaCampo();
    EXPECT_EQ(d.ds.State(), dsBrowse);
    f.edit->setCursorPosition(0);
    QTest::keyClick(f.edit, Qt::Key_Delete);
    f.edit->AtualizaCampo();
    EXPECT_TRUE(f.edit->hasFocus());
    // Deleting the first digit shifts its group left and leaves a blank before the hyphen, so
    // "01310" becomes "1310 ". The text is written as it stands, while the edit still has the
    // focus.
    EXPECT_EQ(d.ds.FieldByName(u"CEP")->AsString(), u"1310 -100"_s);
}

TEST_F(DbEditTest, SomenteLeituraNaoEdita) {
    Dados d({Campo("NOME", ftString, 20)}, {{{"NOME", "Maria"}}});
    Form<TCvDbEditChar> f;
    f.edit->SetDataSource(&d.fonte);
    f.edit->SetDataField(u"NOME"_s);
    // Read-only has to stop the key before it changes the text or puts the dataset in edit state.
    f.edit->DefineSomenteLeitura(true);
    f.edit->setFocus();
    QTest::keyClicks(f.edit, u"x"_s);
    EXPECT_EQ(f.edit->text(), u"Maria"_s);
    EXPECT_EQ(d.ds.State(), dsBrowse);
}

TEST_F(DbEditTest, NumericoMostraEGrava) {
    Dados d({Campo("VALOR", ftBCD, 18, 2), Campo("QTDE", ftInteger)}, {{{"VALOR", "1234.5"}}});
    Form<TCvDbEditNum> f;
    f.edit->SetPicture(u"9.999.999,99"_s);
    f.edit->SetDataSource(&d.fonte);
    f.edit->SetDataField(u"VALOR"_s);
    // Trimmed because the check is on the formatted number, not on any blanks around it.
    EXPECT_EQ(f.edit->text().trimmed(), u"1.234,50"_s);
    f.edit->setFocus();
    f.edit->selectAll();
    QTest::keyClicks(f.edit, u"12345,6"_s);
    f.depois->setFocus();
    EXPECT_EQ(f.edit->text().trimmed(), u"12.345,60"_s);
    // Raw currency counts ten-thousandths, so 12,345.60 is 123456000.
    EXPECT_EQ(d.ds.FieldByName(u"VALOR")->AsCurrency(), Currency::FromRaw(123456000));
}

TEST_F(DbEditTest, NumericoGravaOsValoresAtribuidosPorCodigo) {
    // each accessor written by a form reaches the field, rounded to the picture
    struct Case {
        const char* como;
        std::function<void(TCvDbEditNum*)> atribui;
        int64_t bruto; // the field's value x 10^4
    };
    // The picture has two decimals: raw 98765432 is 9876.5432 and is stored as 9876.54, raw
    // 98765400, while 1234.567 rounds up to 1234.57. The integer 42 becomes raw 420000.
    const Case cases[] = {
        {"AsCurrency", [](TCvDbEditNum* e) { e->SetAsCurrency(Currency::FromRaw(98765432)); }, 98765400},
        {"AsFloat", [](TCvDbEditNum* e) { e->SetAsFloat(1234.567L); }, 12345700},
        {"AsInteger", [](TCvDbEditNum* e) { e->SetAsInteger(42); }, 420000},
    };
    for (const Case& c : cases) {
        Dados d({Campo("VALOR", ftBCD, 18, 2)}, {{{"VALOR", "1"}}});
        Form<TCvDbEditNum> f;
        f.edit->SetPicture(u"9.999.999,99"_s);
        f.edit->SetDataSource(&d.fonte);
        f.edit->SetDataField(u"VALOR"_s);
        // The record is put in edit state first, and the field is read right after the assignment:
        // no change of focus is needed to write it.
        d.ds.Edit();
        c.atribui(f.edit);
        EXPECT_EQ(d.ds.FieldByName(u"VALOR")->AsCurrency(), Currency::FromRaw(c.bruto)) << c.como;
    }
}

// A value given by code that the picture cannot show: the edit says so and shows 0, but the field is
// not zeroed (an amount would vanish from the record); it takes the value, rounded as the picture
// rounds, and keeps it through the focus passing and the post.
TEST_F(DbEditTest, NumericoAtribuidoQueNaoCabeNaPictureNaoZeraOCampo) {
    struct Case {
        const char* como;
        const char* picture;
        std::function<void(TCvDbEditNum*)> atribui;
        const char* gravado; // the field after the post
    };
    // 123456.785 has six integer digits where the picture has four, and the field gets 123456.79.
    // 99999.999 has only the five that fit, but rounding to two decimals makes it 100000, which
    // needs a sixth. 123456 exceeds the four digits of "9.999".
    const Case cases[] = {
        {"AsCurrency", "9.999,99",
         [](TCvDbEditNum* e) { e->SetAsCurrency(Currency::FromString(u"123456.785"_s).value()); },
         "123456.79"},
        {"AsFloat arredondado para fora da picture", "99.999,99",
         [](TCvDbEditNum* e) { e->SetAsFloat(99999.999L); }, "100000"},
        {"AsInteger", "9.999", [](TCvDbEditNum* e) { e->SetAsInteger(123456); }, "123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.como);
        MensagensCapturadas msgs;
        Dados d({Campo("VALOR", ftBCD, 18, 2)}, {{{"VALOR", "1500"}}});
        Form<TCvDbEditNum> f;
        // The message identifies the edit by its object name, so the name must be set before the
        // value is assigned.
        f.edit->setObjectName(u"DbENValor"_s);
        f.edit->SetPicture(QString::fromLatin1(c.picture));
        f.edit->SetDataSource(&d.fonte);
        f.edit->SetDataField(u"VALOR"_s);
        d.ds.Edit();
        c.atribui(f.edit);
        // The edit reads 0 while the field holds the real amount, so the two differ on purpose
        // here.
        EXPECT_EQ(f.edit->AsFloat(), 0);
        ASSERT_EQ(msgs.Textos.size(), 1) << msgs.Textos.join(u"|"_s).toStdString();
        EXPECT_TRUE(msgs.Textos[0].startsWith(u"Valor não será atribuido ao campo:DbENValor"_s))
            << msgs.Textos[0].toStdString();
        const Currency esperado = Currency::FromString(QString::fromLatin1(c.gravado)).value();
        EXPECT_EQ(d.ds.FieldByName(u"VALOR")->AsCurrency(), esperado);
        // the focus passing through the edit leaves the field as it is
        f.depois->setFocus();
        f.edit->setFocus();
        // Leaving with nothing typed must not write the displayed 0 over the stored amount.
        QTest::keyClick(f.edit, Qt::Key_Tab);
        d.ds.Post();
        EXPECT_EQ(d.ds.FieldByName(u"VALOR")->AsCurrency(), esperado);
    }
}

TEST_F(DbEditTest, NumericoNuloFicaNulo) {
    struct Case {
        const char* picture;
        bool continuaNulo;
    };
    // Typing a digit and erasing it leaves the field null under a picture without decimals, but
    // not under one with decimals.
    const Case cases[] = {{"9.999", true}, {"9.999,99", false}};
    for (const Case& c : cases) {
        // The single row has no entries, so QTDE starts out null.
        Dados d({Campo("QTDE", ftBCD, 18, 2)}, {{}});
        Form<TCvDbEditNum> f;
        f.edit->SetPicture(QString::fromLatin1(c.picture));
        f.edit->SetDataSource(&d.fonte);
        f.edit->SetDataField(u"QTDE"_s);
        d.ds.Edit();
        f.depois->setFocus();
        f.edit->setFocus();
        QTest::keyClicks(f.edit, u"5"_s);
        QTest::keyClick(f.edit, Qt::Key_Backspace); // erased: left at 0
        f.depois->setFocus();
        EXPECT_EQ(d.ds.FieldByName(u"QTDE")->IsNull(), c.continuaNulo) << c.picture;
    }
}

// A stored amount wider than the picture shows the overflow message and 0, and stays stored as it
// is through entering and leaving the field, Esc and the post; what the user types replaces it.
TEST_F(DbEditTest, NumericoQueNaoCabeNaPictureNaoEGravadoSemDigitacao) {
    enum class Acao { EntraESaiComTab, EscESai, DigitaESai, ApagaESai };
    struct Case {
        const char* nome;
        Acao acao;
        const char* gravado; // the field after the post
    };
    // The stored amount has eight integer digits and the picture holds seven. Tab and Esc type
    // nothing, so the amount stays. "apagado" ends on the same 0 that was already displayed, yet
    // it is stored, because the user typed: what counts is the typing, not a difference in the
    // text.
    const Case cases[] = {
        {"Tab", Acao::EntraESaiComTab, "12345678.9"},
        {"Esc", Acao::EscESai, "12345678.9"},
        {"digitado", Acao::DigitaESai, "77"},
        {"apagado", Acao::ApagaESai, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        MensagensCapturadas msgs;
        Dados d({Campo("VALOR", ftBCD, 18, 2)}, {{{"VALOR", "12345678.90"}}});
        Form<TCvDbEditNum> f;
        f.edit->setObjectName(u"DbENValor"_s);
        f.edit->SetPicture(u"9.999.999,99"_s);
        f.edit->SetDataSource(&d.fonte);
        f.edit->SetDataField(u"VALOR"_s);
        EXPECT_EQ(f.edit->text().trimmed(), u"0,00"_s);
        // Only the first message is checked, as the number of them is not fixed here; the
        // assertion guards the access to it.
        ASSERT_FALSE(msgs.Textos.isEmpty());
        EXPECT_EQ(msgs.Textos.first(), u"Valor não será atribuido ao campo:DbENValor devido a estouro de picture.\r"
                                       "Picture do campo de edição (\"9.999.999,99\")\r"
                                       "não comporta o número:\"12345678.90\"."_s);
        d.ds.Edit();
        // entered from the field before it, as with Tab
        f.depois->setFocus();
        f.edit->setFocus();
        switch (c.acao) {
        case Acao::EntraESaiComTab: break;
        case Acao::EscESai: QTest::keyClick(f.edit, Qt::Key_Escape); break;
        case Acao::DigitaESai: QTest::keyClicks(f.edit, u"77"_s); break;
        case Acao::ApagaESai:
            QTest::keyClicks(f.edit, u"5"_s);
            QTest::keyClick(f.edit, Qt::Key_Backspace);
            break;
        }
        // All four cases leave through the same Tab, so they differ only in what was done inside
        // the edit.
        QTest::keyClick(f.edit, Qt::Key_Tab);
        EXPECT_FALSE(f.edit->hasFocus());
        d.ds.Post();
        EXPECT_EQ(d.ds.FieldByName(u"VALOR")->AsCurrency(),
                  Currency::FromString(QString::fromLatin1(c.gravado)).value());
    }
}

TEST_F(DbEditTest, DataComLayoutDeGravacao) {
    Dados d({Campo("COMPETENCIA", ftString, 7)}, {{{"COMPETENCIA", "03/2024"}}});
    Form<TCvDbEditDate> f;
    // The display layout has a two-digit year and the storage layout a four-digit one: "03/2024"
    // is shown as "03/24", and the typed "0425" is stored as "04/2025".
    f.edit->SetTipoPictureDate(dtMMAA);
    f.edit->SetTipoPictureGravacao(fgMMAAAA);
    f.edit->SetDataSource(&d.fonte);
    f.edit->SetDataField(u"COMPETENCIA"_s);
    EXPECT_EQ(f.edit->text(), u"03/24"_s);
    f.edit->setFocus();
    f.edit->selectAll();
    QTest::keyClicks(f.edit, u"0425"_s);
    f.depois->setFocus();
    EXPECT_EQ(d.ds.FieldByName(u"COMPETENCIA")->AsString(), u"04/2025"_s);
}

TEST_F(DbEditTest, DataApagadaLimpaOCampo) {
    Dados d({Campo("VENCIMENTO", ftDate)}, {{{"VENCIMENTO", "05/03/2024"}}});
    Form<TCvDbEditDate> f;
    f.edit->SetDataSource(&d.fonte);
    f.edit->SetDataField(u"VENCIMENTO"_s);
    EXPECT_EQ(f.edit->text(), u"05/03/24"_s);
    EXPECT_EQ(f.edit->AsDate(), EncodeDate(2024, 3, 5));
    f.edit->setFocus();
    f.edit->selectAll();
    QTest::keyClick(f.edit, Qt::Key_Delete);
    // Erasing leaves the picture's slashes with blanks between them. Unlike typed text, the
    // erasure reaches the field at once, before the focus leaves.
    EXPECT_EQ(f.edit->text(), u"  /  /  "_s);
    EXPECT_EQ(d.ds.State(), dsEdit);
    EXPECT_TRUE(d.ds.FieldByName(u"VENCIMENTO")->IsNull());
    QTest::keyClicks(f.edit, u"010170"_s);
    f.depois->setFocus();
    // The two-digit year 70 is taken as 1970, whereas 25 in the test above becomes 2025.
    EXPECT_EQ(d.ds.FieldByName(u"VENCIMENTO")->AsDateTime(), EncodeDate(1970, 1, 1));
}

// One edit serves two fields, and the one filled in the current row decides the mode: the first
// row has only a CNPJ, the second only a CPF. Picture, DataField and the associated label follow
// that mode. The window is built by hand because Form has no label.
TEST_F(DbEditTest, CnpjCpfMostraACorDoRegistro) {
    Dados d({Campo("CNPJ", ftString, 18), Campo("CPF", ftString, 14)},
            {{{"CNPJ", "11.222.333/0001-81"}}, {{"CPF", "529.982.247-25"}}});
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* rotulo = new QLabel(u"C.N.P.J."_s, &janela);
    auto* doc = new TCvDbEditCnpjCpf(&janela);
    auto* depois = new QLineEdit(&janela);
    l->addWidget(rotulo);
    l->addWidget(doc);
    l->addWidget(depois);
    doc->Corvane()->SetLabelAssociado(rotulo);
    doc->SetDataSource(&d.fonte);
    doc->SetDataFieldCnpj(u"CNPJ"_s);
    doc->SetDataFieldCpf(u"CPF"_s);
    MostraJanela(janela);
    d.ds.First();
    EXPECT_EQ(doc->text(), u"11.222.333/0001-81"_s);
    EXPECT_EQ(doc->ModoAtual(), ecCnpj);
    d.ds.Next();
    EXPECT_EQ(doc->Picture(), u"999.999.999-99"_s);
    EXPECT_EQ(doc->text(), u"529.982.247-25"_s);
    EXPECT_EQ(doc->DataField(), u"CPF"_s);
    EXPECT_EQ(rotulo->text(), u"C.P.F."_s);

    // switching the edited record to CNPJ clears its CPF
    doc->setFocus();
    doc->selectAll();
    // In CPF mode, a single 9 followed by Return switches the document type instead of moving on,
    // so the focus stays. DataField now names CNPJ and the CPF is set to null, so the record does
    // not keep both.
    QTest::keyClicks(doc, u"9"_s);
    QTest::keyClick(doc, Qt::Key_Return);
    EXPECT_TRUE(doc->hasFocus());
    EXPECT_EQ(doc->ModoAtual(), ecCnpj);
    EXPECT_EQ(doc->DataField(), u"CNPJ"_s);
    EXPECT_TRUE(d.ds.FieldByName(u"CPF")->IsNull());
    EXPECT_EQ(rotulo->text(), u"C.N.P.J."_s);
}

} // namespace

namespace {

// A value the field refuses keeps the focus in the control, with its text selected and the
// field's message shown.
TEST_F(DbEditTest, ValorRecusadoPeloCampoSeguraOFoco) {
    MensagensCapturadas msgs;
    Dados d({Campo("QTDE", ftInteger)}, {{{"QTDE", "7"}}});
    Form<TCvDbEditChar> f;
    f.edit->SetDataSource(&d.fonte);
    f.edit->SetDataField(u"QTDE"_s);
    f.edit->setFocus();
    f.edit->selectAll();
    QTest::keyClicks(f.edit, u"1a-2"_s); // the letter is dropped: the field holds numbers
    // Each remaining character is accepted while typing, but "1-2" is not an integer, so the
    // refusal comes only when the value is written to the field.
    EXPECT_EQ(f.edit->text(), u"1-2"_s);
    f.depois->setFocus();
    // Runs the event loop for a moment, so that a focus change still queued is handled before the
    // checks.
    QTest::qWait(20);
    EXPECT_TRUE(f.edit->hasFocus());
    EXPECT_EQ(f.edit->selectedText(), u"1-2"_s);
    ASSERT_EQ(msgs.Textos.size(), 1);
    // The refused text never reached the field, which still holds its original 7.
    EXPECT_EQ(d.ds.FieldByName(u"QTDE")->AsString(), u"7"_s);
}

} // namespace
