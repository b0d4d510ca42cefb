#include "components/CLibDbComboBox.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "MensagensCapturadas.h"
#include "platform/core/Exceptions.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class DbComboBoxTest : public TesteComJanela {
protected:
    QApplication* app = GaranteAplicacao(); // before the window below
    DadosMemoria d{{CampoMemoria("TIPO", ftString, 2)}, {{{"TIPO", "D"}}}};
    QWidget janela;
    TCvDbComboBox* combo = nullptr;
    QLineEdit* descricao = nullptr;
    QLineEdit* depois = nullptr;

    void Monta(const QStringList& itens) {
        auto* l = new QVBoxLayout(&janela);
        combo = new TCvDbComboBox(&janela);
        combo->setObjectName(QStringLiteral("DbCBTipo"));
        descricao = new QLineEdit(&janela);
        depois = new QLineEdit(&janela);
        l->addWidget(combo);
        l->addWidget(descricao);
        l->addWidget(depois);
        combo->SetItems(itens);
        combo->SetEditAssociado(descricao);
        combo->SetDataSource(&d.fonte);
        combo->SetDataField(QStringLiteral("TIPO"));
        MostraJanela(janela);
    }
};

const QStringList kCreditoDebito = {QStringLiteral("C - Crédito"), QStringLiteral("D - Débito")};

TEST_F(DbComboBoxTest, IndiceDoTexto) {
    TCvDbComboBox c;
    c.SetItems(
        {QStringLiteral("01 - Dinheiro"), QStringLiteral("02 - Cheque"), QStringLiteral("AB - Outro")});
    struct Caso {
        const char* texto;
        bool prefixo;
        int indice;
    };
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
    EXPECT_EQ(TCvCustomDbComboBox1::CodigoDoItem(QStringLiteral("C - Crédito")), QStringLiteral("C"));
    EXPECT_EQ(TCvCustomDbComboBox1::DescricaoDoItem(QStringLiteral("C - Crédito")),
              QStringLiteral("Crédito"));
    EXPECT_EQ(TCvCustomDbComboBox1::CodigoDoItem(QStringLiteral(" Único ")), QStringLiteral("Único"));
    EXPECT_EQ(TCvCustomDbComboBox1::DescricaoDoItem(QStringLiteral(" Único ")), QStringLiteral("Único"));
}

TEST_F(DbComboBoxTest, MostraOCampoEADescricao) {
    Monta(kCreditoDebito);
    EXPECT_EQ(combo->Text(), QStringLiteral("D"));
    EXPECT_EQ(descricao->text(), QStringLiteral("Débito"));
    EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST_F(DbComboBoxTest, DigitarOCodigoESairGravaOCampo) {
    Monta(kCreditoDebito);
    combo->SetFocus();
    combo->Edit()->selectAll();
    QTest::keyClicks(combo->Edit(), QStringLiteral("c"));
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    EXPECT_TRUE(depois->hasFocus());
    EXPECT_EQ(d.ds.FieldByName(u"TIPO")->AsString(), QStringLiteral("C"));
    EXPECT_EQ(combo->Text(), QStringLiteral("C"));
    EXPECT_EQ(descricao->text(), QStringLiteral("Crédito"));
}

TEST_F(DbComboBoxTest, CodigoInexistenteNaoPassaNaValidacao) {
    Monta(kCreditoDebito);
    MensagensCapturadas msgs;
    combo->SetFocus();
    combo->Edit()->selectAll();
    QTest::keyClicks(combo->Edit(), QStringLiteral("X"));
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], QStringLiteral("Valor inválido para o campo . . ."));
    EXPECT_EQ(msgs.Tipos[0], 1);
    EXPECT_TRUE(combo->Edit()->hasFocus());
    EXPECT_EQ(combo->Edit()->selectedText(), QStringLiteral("X"));
}

TEST_F(DbComboBoxTest, CodigoNumericoComparaPorValor) {
    Monta({QStringLiteral("01 - Dinheiro"), QStringLiteral("02 - Cheque")});
    combo->SetFocus();
    combo->Edit()->selectAll();
    QTest::keyClicks(combo->Edit(), QStringLiteral("1"));
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    EXPECT_EQ(d.ds.FieldByName(u"TIPO")->AsString(), QStringLiteral("01"));
    EXPECT_EQ(descricao->text(), QStringLiteral("Dinheiro"));
}

TEST_F(DbComboBoxTest, VazioValidoSoObrigatorioExige) {
    Monta(kCreditoDebito);
    MensagensCapturadas msgs;
    combo->SetText(QString());
    EXPECT_TRUE(combo->Corvane()->Valida(combo));
    combo->SetObrigatio(true);
    EXPECT_TRUE(combo->Corvane()->Obrigatorio);
    EXPECT_FALSE(combo->Corvane()->Valida(combo));
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], QStringLiteral("Campo de preenchimento Obrigatório."));
}

TEST_F(DbComboBoxTest, ListaComPesquisaIncremental) {
    Monta({QStringLiteral("AA - Alfa"), QStringLiteral("BA - Banco"), QStringLiteral("BE - Beta"),
           QStringLiteral("CA - Caixa")});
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
    const Passo passos[] = {
        {Qt::Key_B, "b", 1},         {Qt::Key_E, "be", 2},
        {Qt::Key_X, "be", 2},                               // "bex" finds nothing: the x is dropped
        {Qt::Key_Backspace, "b", 1}, {Qt::Key_Down, "", 2}, // moving clears the search
        {Qt::Key_C, "c", 3},
    };
    for (const Passo& p : passos) {
        QTest::keyClick(lista, p.tecla);
        EXPECT_EQ(combo->TextoPesquisa(), QString::fromLatin1(p.pesquisa)) << p.pesquisa;
        EXPECT_EQ(lista->currentRow(), p.linha) << p.pesquisa;
    }
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_FALSE(combo->Popup()->isVisible());
    EXPECT_EQ(d.ds.FieldByName(u"TIPO")->AsString(), QStringLiteral("CA"));
    EXPECT_EQ(descricao->text(), QStringLiteral("Caixa"));
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(fechamentos, 1);
}

TEST_F(DbComboBoxTest, EscFechaSemMudar) {
    Monta(kCreditoDebito);
    combo->SetFocus();
    combo->DropDown();
    QTest::keyClick(combo->Lista(), Qt::Key_C);
    QTest::keyClick(combo->Lista(), Qt::Key_Escape);
    EXPECT_FALSE(combo->Popup()->isVisible());
    EXPECT_EQ(d.ds.FieldByName(u"TIPO")->AsString(), QStringLiteral("D"));
}

TEST_F(DbComboBoxTest, SomenteLeituraNaoAbreALista) {
    Monta(kCreditoDebito);
    combo->SetReadOnly(true);
    combo->SetFocus();
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::ControlModifier);
    combo->DropDown();
    EXPECT_TRUE(!combo->Popup() || !combo->Popup()->isVisible());
}

TEST_F(DbComboBoxTest, AtalhoExigeSoCtrlOuSoAlt) {
    Monta(kCreditoDebito);
    combo->SetFocus();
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
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_FALSE(combo->Edit()->isEnabled());
    EXPECT_FALSE(combo->BtnConsulta()->isEnabled());
}

TEST_F(DbComboBoxTest, TextoComoInteiro) {
    TCvDbComboBox c;
    c.setObjectName(QStringLiteral("DbCBForma"));
    struct Caso {
        const char* texto;
        int64_t valor;
    };
    const Caso casos[] = {{" 42 ", 42}, {"", 0}, {"   ", 0}, {"-7", -7}};
    for (const Caso& k : casos) {
        c.Edit()->setText(QString::fromLatin1(k.texto));
        EXPECT_EQ(c.TextoComoInteiro(), k.valor) << k.texto;
    }
    c.Edit()->setText(QStringLiteral("4a"));
    try {
        (void)c.TextoComoInteiro();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erro na conversão para Integer em DbCBForma"));
    }
}

TEST_F(DbComboBoxTest, CliqueNaDescricaoVaiParaOCombo) {
    Monta(kCreditoDebito);
    depois->setFocus();
    QTest::mouseClick(descricao, Qt::LeftButton);
    EXPECT_TRUE(combo->Edit()->hasFocus());
}

} // namespace
