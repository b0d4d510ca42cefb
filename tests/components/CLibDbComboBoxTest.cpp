/*
 * Drives a data-bound combo box whose items read "code - description": the code goes to the TIPO
 * field of a one-row in-memory dataset and the description to an associated line edit. Tests that
 * need the record call Monta, which builds and binds the window, then send keys and clicks and
 * read back the field, the edits and the captured messages. The row starts with code "D", so an
 * edit has worked when another code is stored, and a cancelled one when "D" remains. The item
 * parsing and integer conversion tests need no dataset and use a bare combo or static functions.
 */
#include "components/CLibDbComboBox.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "MensagensCapturadas.h"
#include "platform/core/Exceptions.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class DbComboBoxTest : public TesteComJanela {
protected:
    // Members are built in declaration order, and Qt aborts when a QWidget is constructed without
    // a QApplication, so this one has to stay ahead of janela.
    QApplication* app = GaranteAplicacao(); // before the window below
    DadosMemoria d{{CampoMemoria("TIPO", ftString, 2)}, {{{"TIPO", "D"}}}};
    QWidget janela;
    TCvDbComboBox* combo = nullptr;
    QLineEdit* descricao = nullptr;
    QLineEdit* depois = nullptr;

    // Call it once per test: a widget takes only one layout, and the pointers would move to new
    // controls. The three controls are children of janela, which deletes them.
    void Monta(const QStringList& itens) {
        auto* l = new QVBoxLayout(&janela);
        combo = new TCvDbComboBox(&janela);
        combo->setObjectName(u"DbCBTipo"_s);
        descricao = new QLineEdit(&janela);
        depois = new QLineEdit(&janela);
        l->addWidget(combo);
        l->addWidget(descricao);
        l->addWidget(depois);
        combo->SetItems(itens);
        combo->SetEditAssociado(descricao);
        combo->SetDataSource(&d.fonte);
        combo->SetDataField(u"TIPO"_s);
        MostraJanela(janela);
    }
};

const QStringList kCreditoDebito = {u"C - Crédito"_s, u"D - Débito"_s};

TEST_F(DbComboBoxTest, IndiceDoTexto) {
    TCvDbComboBox c;
    c.SetItems(
        {u"01 - Dinheiro"_s, u"02 - Cheque"_s, u"AB - Outro"_s});
    struct Caso {
        const char* texto;
        bool prefixo;
        int indice;
    };
    // Without prefixo the text must equal an item's code, ignoring case and outer blanks, with
    // numbers compared by value: "002" equals 2 and finds "02" at index 1. With prefixo it only
    // has to begin an item, so "0" stops at the first one and "02 - C" reaches index 1. Blank text
    // gives -1, and so does "Dinheiro", because descriptions are not searched.
    const Caso casos[] = {
        {"01", false, 0}, {"1", false, 0},     {" 2 ", false, 1}, {"002", false, 1},
        {"ab", false, 2}, {"3", false, -1},    {"", false, -1},   {"   ", false, -1},
        {"0", true, 0},   {"02 - C", true, 1}, {"A", true, 2},    {"Dinheiro", false, -1},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(c.IndiceDoTexto(QString::fromUtf8(k.texto), k.prefixo), k.indice)
            << k.texto << " " << k.prefixo;
}

TEST_F(DbComboBoxTest, CodigoEDescricaoDoItem) {
    EXPECT_EQ(TCvCustomDbComboBox1::CodigoDoItem(u"C - Crédito"_s), u"C"_s);
    EXPECT_EQ(TCvCustomDbComboBox1::DescricaoDoItem(u"C - Crédito"_s),
              u"Crédito"_s);
    // An item with no separator serves as both its code and its description, trimmed.
    EXPECT_EQ(TCvCustomDbComboBox1::CodigoDoItem(u" Único "_s), u"Único"_s);
    EXPECT_EQ(TCvCustomDbComboBox1::DescricaoDoItem(u" Único "_s), u"Único"_s);
}

TEST_F(DbComboBoxTest, MostraOCampoEADescricao) {
    Monta(kCreditoDebito);
    EXPECT_EQ(combo->Text(), u"D"_s);
    EXPECT_EQ(descricao->text(), u"Débito"_s);
    // "D" is the second of the two items, hence index 1.
    EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST_F(DbComboBoxTest, DigitarOCodigoESairGravaOCampo) {
    Monta(kCreditoDebito);
    combo->SetFocus();
    // Selecting everything first makes the typed key replace the "D" already shown instead of
    // adding to it.
    combo->Edit()->selectAll();
    QTest::keyClicks(combo->Edit(), u"c"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    EXPECT_TRUE(depois->hasFocus());
    // The lower-case "c" is stored as "C", the code as the matching item spells it. Return also
    // skips the description edit and lands on depois.
    EXPECT_EQ(d.ds.FieldByName(u"TIPO")->AsString(), u"C"_s);
    EXPECT_EQ(combo->Text(), u"C"_s);
    EXPECT_EQ(descricao->text(), u"Crédito"_s);
}

TEST_F(DbComboBoxTest, CodigoInexistenteNaoPassaNaValidacao) {
    Monta(kCreditoDebito);
    MensagensCapturadas msgs;
    combo->SetFocus();
    combo->Edit()->selectAll();
    QTest::keyClicks(combo->Edit(), u"X"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], u"Valor inválido para o campo . . ."_s);
    EXPECT_EQ(msgs.Tipos[0], 1);
    // A refused code keeps the focus and is left selected, so the next key typed replaces it.
    EXPECT_TRUE(combo->Edit()->hasFocus());
    EXPECT_EQ(combo->Edit()->selectedText(), u"X"_s);
}

TEST_F(DbComboBoxTest, CodigoNumericoComparaPorValor) {
    Monta({u"01 - Dinheiro"_s, u"02 - Cheque"_s});
    combo->SetFocus();
    combo->Edit()->selectAll();
    QTest::keyClicks(combo->Edit(), u"1"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    // The typed "1" matches by value, but the field receives the item's own "01".
    EXPECT_EQ(d.ds.FieldByName(u"TIPO")->AsString(), u"01"_s);
    EXPECT_EQ(descricao->text(), u"Dinheiro"_s);
}

// A record whose code is none of the items (written by another program, or a code since taken out
// of the list) keeps it through a change of the record: passing through the combo, a second visit
// by mouse and the save's validation of the panel write nothing; only what the user types or picks
// replaces it.
TEST_F(DbComboBoxTest, CodigoForaDaListaSoMudaPeloUsuario) {
    struct Caso {
        const char* digitado; // nullptr: the focus only passes
        const char* campo;    // the field after the save
        bool recusado;        // "Valor inválido para o campo . . ."
    };
    // An empty digitado differs from nullptr: it presses Delete, and the erased code is saved as
    // an empty field. "X" is refused and the old "P" survives, while typing "P" itself is accepted
    // although no item has that code, since it is what the record already held.
    const Caso casos[] = {
        {nullptr, "P", false}, {"c", "C", false}, {"X", "P", true}, {"", "", false}, {"P", "P", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.digitado ? k.digitado : "(nada)");
        // Each round puts the stored code back to "P". The window is built in the first round
        // only, so in later rounds the combo has to follow the dataset's change by itself.
        d.ds.Edit();
        d.ds.FieldByName(u"TIPO")->SetAsString(u"P"_s);
        d.ds.Post();
        if (!combo) Monta(kCreditoDebito);
        EXPECT_EQ(combo->Text(), u"P"_s);
        EXPECT_EQ(descricao->text(), QString());
        // Created per round, so the count checked below covers this case alone.
        MensagensCapturadas msgs;
        d.ds.Edit(); // "Altera"
        combo->SetFocus();
        if (k.digitado) {
            combo->Edit()->selectAll();
            if (*k.digitado)
                QTest::keyClicks(combo->Edit(), QString::fromUtf8(k.digitado));
            else
                QTest::keyClick(combo->Edit(), Qt::Key_Delete);
        }
        QTest::keyClick(combo->Edit(), Qt::Key_Tab);
        EXPECT_EQ(msgs.Textos.size(), k.recusado ? 1 : 0);
        if (k.recusado) {
            EXPECT_TRUE(combo->Edit()->hasFocus());
            // the user gives up on it: a click elsewhere, then the original text back
            combo->Edit()->setText(u"P"_s);
        } else {
            EXPECT_TRUE(depois->hasFocus());
        }
        // a second visit by mouse, then the save validates the panel
        QTest::mouseClick(combo->Edit(), Qt::LeftButton);
        QTest::mouseClick(depois, Qt::LeftButton);
        // Validation, UpdateRecord and Post run in the order of a save. The combo must pass here
        // even when it shows "P", which is in no item.
        EXPECT_TRUE(combo->Corvane()->Valida(combo));
        d.ds.UpdateRecord();
        d.ds.Post();
        EXPECT_EQ(d.ds.FieldByName(u"TIPO")->AsString(), QString::fromUtf8(k.campo));
    }
}

TEST_F(DbComboBoxTest, VazioValidoSoObrigatorioExige) {
    Monta(kCreditoDebito);
    MensagensCapturadas msgs;
    combo->SetText(QString());
    EXPECT_TRUE(combo->Corvane()->Valida(combo));
    // The same empty text that passed just above fails once the required flag is set, with its own
    // message.
    combo->SetObrigatio(true);
    EXPECT_TRUE(combo->Corvane()->Obrigatorio);
    EXPECT_FALSE(combo->Corvane()->Valida(combo));
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], u"Campo de preenchimento Obrigatório."_s);
}

TEST_F(DbComboBoxTest, ListaComPesquisaIncremental) {
    Monta({u"AA - Alfa"_s, u"BA - Banco"_s, u"BE - Beta"_s,
           u"CA - Caixa"_s});
    int aberturas = 0, fechamentos = 0;
    combo->OnDropDown = [&](QObject*) { ++aberturas; };
    combo->OnCloseUp = [&](QObject*) { ++fechamentos; };
    combo->SetFocus();
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(combo->Popup());
    ASSERT_TRUE(combo->Popup()->isVisible());
    QListWidget* lista = combo->Lista();
    struct Passo {
        Qt::Key tecla;
        const char* pesquisa;
        int linha;
    };
    // "b" goes to the first match, BA in row 1, and "be" to row 2. Backspace shortens the search
    // and returns to the first match for "b". After Down has cleared the text, "c" starts a new
    // search and finds row 3.
    const Passo passos[] = {
        {Qt::Key_B, "b", 1},         {Qt::Key_E, "be", 2},
        {Qt::Key_X, "be", 2},                               // "bex" finds nothing: the x is dropped
        {Qt::Key_Backspace, "b", 1}, {Qt::Key_Down, "", 2}, // moving clears the search
        {Qt::Key_C, "c", 3},
    };
    for (const Passo& p : passos) {
        // Keys go to the list, not to the combo's edit, since the search text is built there.
        QTest::keyClick(lista, p.tecla);
        EXPECT_EQ(combo->TextoPesquisa(), QString::fromLatin1(p.pesquisa)) << p.pesquisa;
        EXPECT_EQ(lista->currentRow(), p.linha) << p.pesquisa;
    }
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_FALSE(combo->Popup()->isVisible());
    EXPECT_EQ(d.ds.FieldByName(u"TIPO")->AsString(), u"CA"_s);
    EXPECT_EQ(descricao->text(), u"Caixa"_s);
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(fechamentos, 1);
}

TEST_F(DbComboBoxTest, EscFechaSemMudar) {
    Monta(kCreditoDebito);
    combo->SetFocus();
    combo->DropDown();
    // This key makes "C - Crédito" the candidate, so Esc has a pending choice to discard.
    QTest::keyClick(combo->Lista(), Qt::Key_C);
    QTest::keyClick(combo->Lista(), Qt::Key_Escape);
    EXPECT_FALSE(combo->Popup()->isVisible());
    EXPECT_EQ(d.ds.FieldByName(u"TIPO")->AsString(), u"D"_s);
}

TEST_F(DbComboBoxTest, SomenteLeituraNaoAbreALista) {
    Monta(kCreditoDebito);
    combo->SetReadOnly(true);
    combo->SetFocus();
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::ControlModifier);
    combo->DropDown();
    // Popup() may still be null if the list was never opened, so null and hidden both count as
    // closed.
    EXPECT_TRUE(!combo->Popup() || !combo->Popup()->isVisible());
}

TEST_F(DbComboBoxTest, AtalhoExigeSoCtrlOuSoAlt) {
    Monta(kCreditoDebito);
    combo->SetFocus();
    // An extra Shift makes the shortcut invalid, while Alt+Down on its own opens the list.
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(!combo->Popup() || !combo->Popup()->isVisible());
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->Popup());
    EXPECT_TRUE(combo->Popup()->isVisible());
    combo->FechaLista(false);
}

TEST_F(DbComboBoxTest, DesabilitadoMantemOPainel) {
    Monta(kCreditoDebito);
    combo->SetEnabled(false);
    // Only the inner edit and button are disabled; the containing widget still reports itself
    // enabled.
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_FALSE(combo->Edit()->isEnabled());
    EXPECT_FALSE(combo->BtnConsulta()->isEnabled());
}

TEST_F(DbComboBoxTest, TextoComoInteiro) {
    TCvDbComboBox c;
    c.setObjectName(u"DbCBForma"_s);
    struct Caso {
        const char* texto;
        int64_t valor;
    };
    // Outer blanks are ignored and blank text counts as 0. Text that is not a number, such as
    // "4a", raises an exception that names the control, which is why the object name is set.
    const Caso casos[] = {{" 42 ", 42}, {"", 0}, {"   ", 0}, {"-7", -7}};
    for (const Caso& k : casos) {
        c.Edit()->setText(QString::fromLatin1(k.texto));
        EXPECT_EQ(c.TextoComoInteiro(), k.valor) << k.texto;
    }
    c.Edit()->setText(u"4a"_s);
    try {
        (void)c.TextoComoInteiro();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Erro na conversão para Integer em DbCBForma"_s);
    }
}

TEST_F(DbComboBoxTest, CliqueNaDescricaoVaiParaOCombo) {
    Monta(kCreditoDebito);
    // The focus starts elsewhere, so finding it in the combo proves that the click moved it.
    depois->setFocus();
    QTest::mouseClick(descricao, Qt::LeftButton);
    EXPECT_TRUE(combo->Edit()->hasFocus());
}

} // namespace
