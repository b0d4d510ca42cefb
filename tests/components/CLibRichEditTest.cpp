/*
 * Checks the rich edit's conversion between formatted text and its marked form, where <<b|, <<i|
 * and <<u| open a style and |b>>, |i>> and |u>> close it. Text goes in through CarregaTextoMarcado
 * and comes back through GeraTextoMarcado, so the tests mostly compare strings instead of
 * inspecting formats. The remaining tests cover the style buttons, which are attached as fields:
 * applying a style from a button's state, and setting that state from the selection.
 */
#include "components/CLibRichEdit.h"
#include "AplicacaoTeste.h"
#include "MensagensCapturadas.h"
#include "components/CLibCores.h"

#include <QTextCursor>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class RichEditTest : public TesteComJanela {};

QToolButton* Botao(QWidget* pai) {
    auto* b = new QToolButton(pai);
    b->setCheckable(true);
    return b;
}

// Leaves the anchor at inicio and the cursor at fim. Positions lie between characters, so 2 and 4
// in "abcdef" select "cd".
void Seleciona(TCvRichEdit& r, int inicio, int fim) {
    QTextCursor c = r.textCursor();
    c.setPosition(inicio);
    c.setPosition(fim, QTextCursor::KeepAnchor);
    r.setTextCursor(c);
}

TEST_F(RichEditTest, TextoMarcadoIdaEVolta) {
    // Each text has to come back identical, so the samples include a style closing after a line
    // break, styles that overlap without nesting, and the <<!| sequence around a plain less-than
    // sign.
    const char* textos[] = {
        "Pagamento <<b|urgente|b>> ao fornecedor",
        "<<u|linha 1\r\n|u>><<i|linha 2|i>>",
        "<<b|a<<u|b|b>>c|u>>d",
        "menor que: a <<!|<<<!|< b",
        "texto simples",
        "termina em <<b|negrito|b>>",
    };
    for (const char* t : textos) {
        TCvRichEdit r;
        const QString marcado = QString::fromUtf8(t);
        r.CarregaTextoMarcado(marcado);
        QString gerado;
        r.GeraTextoMarcado(gerado);
        EXPECT_EQ(gerado, marcado) << t;
    }
}

TEST_F(RichEditTest, MenorMenorDigitadoSobreviveAGravarERecarregar) {
    TCvRichEdit r;
    r.setPlainText(u"Ver <<b|nota|b>> anexa"_s);
    QString gravado;
    r.GeraTextoMarcado(gravado);
    TCvRichEdit outro;
    outro.CarregaTextoMarcado(gravado);
    EXPECT_EQ(outro.toPlainText(), u"Ver <<b|nota|b>> anexa"_s);
    QTextCursor c(outro.document());
    // Eight characters, "Ver <<b|", come before "nota", and charFormat describes the character
    // before the cursor, so position 10 reads the "o".
    c.setPosition(10); // inside "nota"
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(RichEditTest, TextoAntigoSemMarcasCarregaSimples) {
    TCvRichEdit r;
    r.CarregaTextoMarcado(u"linha um\r\nlinha dois"_s);
    EXPECT_EQ(r.toPlainText(), u"linha um\nlinha dois"_s);
    EXPECT_EQ(r.document()->blockCount(), 2);
}

TEST_F(RichEditTest, AplicaNegritoLigaNaSelecao) {
    QWidget janela;
    TCvRichEdit r(&janela);
    r.BtnNegrito = Botao(&janela);
    r.setPlainText(u"abcdef"_s);
    Seleciona(r, 2, 4);
    r.BtnNegrito->setChecked(true);
    r.AplicaNegrito();
    QString marcado;
    r.GeraTextoMarcado(marcado);
    EXPECT_EQ(marcado, u"ab<<b|cd|b>>ef"_s);
}

TEST_F(RichEditTest, BotoesNaoAssociados) {
    struct Caso {
        void (TCvRichEdit::*aplica)();
        const char* mensagem;
    };
    const Caso casos[] = {
        {&TCvRichEdit::AplicaNegrito, "Botão de Negrito não associado"},
        {&TCvRichEdit::AplicaItalico, "Botão de Itálico não associado"},
        {&TCvRichEdit::AplicaSublinhado, "Botão de Sublinhado não associado"},
    };
    for (const Caso& c : casos) {
        // Both objects are new on each pass: the editor has no buttons attached, and the size
        // check counts just this case's message.
        MensagensCapturadas msgs;
        TCvRichEdit r;
        (r.*c.aplica)();
        ASSERT_EQ(msgs.Textos.size(), 1);
        EXPECT_EQ(msgs.Textos[0], QString::fromUtf8(c.mensagem));
        EXPECT_EQ(msgs.Tipos[0], 1);
    }
}

TEST_F(RichEditTest, SelecaoMeioNegritoMostraBotaoAbaixadoEmPrata) {
    QWidget janela;
    TCvRichEdit r(&janela);
    r.BtnNegrito = Botao(&janela);
    r.BtnItalico = Botao(&janela);
    r.CarregaTextoMarcado(u"ab<<b|cd|b>>"_s);
    Seleciona(r, 1, 3); // "b" plain, "c" bold
    r.AtualizaBotoes();
    EXPECT_TRUE(r.BtnNegrito->isChecked());
    EXPECT_EQ(r.BtnNegrito->palette().color(QPalette::ButtonText), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_FALSE(r.BtnItalico->isChecked());
    Seleciona(r, 2, 4); // all bold
    r.AtualizaBotoes();
    EXPECT_TRUE(r.BtnNegrito->isChecked());
    EXPECT_EQ(r.BtnNegrito->palette().color(QPalette::ButtonText), CorQt(clWindowText));
}

} // namespace
