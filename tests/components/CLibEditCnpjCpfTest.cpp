#include "components/CLibEditCnpjCpf.h"
#include "AplicacaoTeste.h"
#include "MensagensCapturadas.h"
#include "components/CLibStatusBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

class EditCnpjCpfTest : public TesteComJanela {
protected:
    struct Form {
        QWidget janela;
        QLabel* rotulo;
        TCvEditCnpjCpf* doc;
        QLineEdit* depois;
        TCvStatusBar* barra;
        Form() {
            auto* l = new QVBoxLayout(&janela);
            rotulo = new QLabel(QStringLiteral("C.N.P.J."), &janela);
            doc = new TCvEditCnpjCpf(&janela);
            doc->setObjectName(QStringLiteral("EDCnpjCpf"));
            doc->Corvane()->SetLabelAssociado(rotulo);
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
    EXPECT_EQ(f.doc->Picture(), QStringLiteral("99.999.999/9999-99"));
    EXPECT_EQ(f.doc->AjudaTroca(), QStringLiteral("9 + Enter: Muda para Cpf"));
    EXPECT_EQ(f.barra->Mensagem(), QStringLiteral("9 + Enter: Muda para Cpf"));
}

TEST_F(EditCnpjCpfTest, NoveEEnterTrocaAMascara) {
    Form f;
    QTest::keyClicks(f.doc, QStringLiteral("9"));
    QTest::keyClick(f.doc, Qt::Key_Return);
    EXPECT_EQ(f.doc->ModoAtual(), ecCpf);
    EXPECT_EQ(f.doc->Picture(), QStringLiteral("999.999.999-99"));
    EXPECT_EQ(f.doc->text(), QStringLiteral("   .   .   -  "));
    EXPECT_EQ(f.rotulo->text(), QStringLiteral("C.P.F."));
    EXPECT_TRUE(f.doc->hasFocus());
    EXPECT_EQ(f.doc->AjudaTroca(), QStringLiteral("9 + Enter: Muda para Cnpj"));
    EXPECT_EQ(f.barra->Mensagem(), QStringLiteral("9 + Enter: Muda para Cnpj"));

    f.doc->setCursorPosition(0);
    QTest::keyClicks(f.doc, QStringLiteral("9"));
    QTest::keyClick(f.doc, Qt::Key_Return);
    EXPECT_EQ(f.doc->ModoAtual(), ecCnpj);
    EXPECT_EQ(f.rotulo->text(), QStringLiteral("C.N.P.J."));
    EXPECT_TRUE(f.doc->hasFocus());
}

TEST_F(EditCnpjCpfTest, DigitosVerificadores) {
    struct Case {
        TModoEdit modo;
        const char* digitado;
        bool valido;
        const char* mensagem;
    };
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
        if (c.modo == ecCpf) f.doc->SetDefault(ecCpf);
        f.doc->setCursorPosition(0);
        QTest::keyClicks(f.doc, QString::fromUtf8(c.digitado));
        QTest::keyClick(f.doc, Qt::Key_Return);
        EXPECT_EQ(f.depois->hasFocus(), c.valido) << c.digitado;
        if (c.mensagem) {
            ASSERT_EQ(msgs.Textos.size(), 1) << c.digitado;
            EXPECT_EQ(msgs.Textos[0], QString::fromUtf8(c.mensagem));
            EXPECT_EQ(f.doc->selectedText(), f.doc->text()); // the rejected text is selected
        } else {
            EXPECT_TRUE(msgs.Textos.isEmpty()) << c.digitado;
        }
    }
}

TEST_F(EditCnpjCpfTest, SemTrocaONoveSozinhoEInvalido) {
    MensagensCapturadas msgs;
    Form f;
    f.doc->SetPermiteTroca(false);
    EXPECT_EQ(f.doc->AjudaTroca(), QString());
    QTest::keyClicks(f.doc, QStringLiteral("9"));
    QTest::keyClick(f.doc, Qt::Key_Return);
    EXPECT_EQ(f.doc->ModoAtual(), ecCnpj);
    EXPECT_TRUE(f.doc->hasFocus());
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], QStringLiteral("C.N.P.J. inválido . . ."));
}

} // namespace
