#include "components/CLibEditNum.h"
#include "AplicacaoTeste.h"
#include "MensagensCapturadas.h"

#include <QClipboard>
#include <QLineEdit>
#include <QVBoxLayout>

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
            num->setObjectName(QStringLiteral("ENValor"));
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
        EXPECT_EQ(f.num->text().trimmed(), QString::fromUtf8(c.digitando)) << c.picture << " " << c.digitado;
        f.depois->setFocus();
        EXPECT_EQ(f.num->text().trimmed(), QString::fromUtf8(c.saindo)) << c.picture << " " << c.digitado;
    }
}

TEST_F(EditNumTest, NegativosNaoPermitidos) {
    Form f(QStringLiteral("9.999"));
    f.num->SetAceitaNegativos(false);
    QTest::keyClicks(f.num, QStringLiteral("123-"));
    EXPECT_EQ(f.num->text().trimmed(), QString());
    QTest::keyClicks(f.num, QStringLiteral("7"));
    EXPECT_EQ(f.num->text().trimmed(), QStringLiteral("7"));
}

TEST_F(EditNumTest, AsCurrencyDoDigitado) {
    Form f(QStringLiteral("9.999.999,99"));
    QTest::keyClicks(f.num, QStringLiteral("12345,60"));
    f.depois->setFocus();
    EXPECT_EQ(f.num->AsCurrency(), Currency::FromRaw(123456000));
    EXPECT_DOUBLE_EQ(double(f.num->AsFloat()), 12345.6);
    EXPECT_EQ(f.num->TextoAnterior.trimmed(), QStringLiteral("12.345,60"));
}

TEST_F(EditNumTest, EntrarComZeroSelecionaOValor) {
    Form f(QStringLiteral("9.999,99"));
    f.depois->setFocus();
    EXPECT_EQ(f.num->text().trimmed(), QStringLiteral("0,00"));
    f.num->setFocus();
    EXPECT_EQ(f.num->text().trimmed(), QStringLiteral("0"));
    EXPECT_EQ(f.num->selectedText().trimmed(), QStringLiteral("0"));
    QTest::keyClicks(f.num, QStringLiteral("7"));
    EXPECT_EQ(f.num->text().trimmed(), QStringLiteral("7"));
}

TEST_F(EditNumTest, SelecaoTotalSubstituiOValor) {
    Form f(QStringLiteral("9.999,99"));
    f.num->SetAsFloat(12.5);
    f.num->SelecionaValor();
    QTest::keyClicks(f.num, QStringLiteral("3"));
    EXPECT_EQ(f.num->text().trimmed(), QStringLiteral("3"));
}

TEST_F(EditNumTest, BackspaceEDelete) {
    Form f(QStringLiteral("9.999,99"));
    QTest::keyClicks(f.num, QStringLiteral("1234"));
    QTest::keyClick(f.num, Qt::Key_Backspace);
    EXPECT_EQ(f.num->text().trimmed(), QStringLiteral("123"));
    QTest::keyClick(f.num, Qt::Key_Delete);
    EXPECT_EQ(f.num->text().trimmed(), QStringLiteral("12"));
    f.num->SelecionaValor();
    QTest::keyClick(f.num, Qt::Key_Delete);
    EXPECT_EQ(f.num->text().trimmed(), QString());
    f.depois->setFocus();
    EXPECT_EQ(f.num->text().trimmed(), QStringLiteral("0,00"));
}

TEST_F(EditNumTest, ValoresPorCodigo) {
    struct Case {
        const char* picture;
        double valor;
        const char* texto;
        int mensagens;
    };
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
        e.setObjectName(QStringLiteral("ENValor"));
        e.SetPicture(QString::fromUtf8(c.picture));
        e.SetAsFloat(c.valor);
        EXPECT_EQ(e.text().trimmed(), QString::fromUtf8(c.texto)) << c.valor;
        EXPECT_EQ(msgs.Textos.size(), c.mensagens) << c.valor;
    }
    MensagensCapturadas msgs;
    TCvEditNum e;
    e.SetPicture(QStringLiteral("9.999,99"));
    e.setText(QString());
    EXPECT_EQ(e.text().trimmed(), QStringLiteral("0,00"));
    e.setText(QStringLiteral("1.234,56"));
    EXPECT_EQ(e.AsInteger(), 0);
    e.setText(QStringLiteral("abc"));
    EXPECT_EQ(e.text().trimmed(), QStringLiteral("0,00"));
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], QStringLiteral("Valor Numérico:\"abc\" inválido ..."));
    e.SetPicture(QStringLiteral("9.999"));
    e.SetAsInteger(1234);
    EXPECT_EQ(e.text().trimmed(), QStringLiteral("1.234"));
    EXPECT_EQ(e.AsInteger(), 1234);
    e.SetAsCurrency(Currency::FromRaw(56789)); // 5,6789 -> 6
    EXPECT_EQ(e.text().trimmed(), QStringLiteral("6"));
}

TEST_F(EditNumTest, PictureInvalidaERecusada) {
    MensagensCapturadas msgs;
    TCvEditNum e;
    e.SetPicture(QStringLiteral("9.999,99"));
    e.SetPicture(QStringLiteral("9999,99"));
    EXPECT_EQ(e.Picture(), QStringLiteral("9.999,99"));
    e.SetMaxLength(5);
    ASSERT_EQ(msgs.Textos.size(), 2);
    EXPECT_EQ(msgs.Textos[0], QStringLiteral("Parte inteira da picture :\"9999\" Inválida..."));
    EXPECT_EQ(msgs.Textos[1], QStringLiteral("Definir o tamanho máximo pela picture obrigatóriamente"));
    EXPECT_EQ(msgs.Tipos[1], 2);
}

TEST_F(EditNumTest, ColarSoNumeros) {
    Form f(QStringLiteral("9.999,99"));
    QApplication::clipboard()->setText(QStringLiteral("1.234,5"));
    QTest::keyClick(f.num, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.num->text().trimmed(), QStringLiteral("1.234,50"));
    QApplication::clipboard()->setText(QStringLiteral("12x"));
    QTest::keyClick(f.num, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.num->text().trimmed(), QStringLiteral("1.234,50"));
}

} // namespace
