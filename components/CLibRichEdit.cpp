/*
 * Keeps the bold, italic and underline of a text editor in step with the form's three toggle
 * buttons, and converts the document to and from the marked-text format. AplicaEstilo pushes a
 * button's checked state into the text; AtualizaBotoes runs the other way after a key or mouse
 * release and shows the styles under the cursor or selection on the buttons. Both directions and
 * both conversions go through TemEstilo and PoeEstilo, so they agree on what counts as a style.
 * Keys and focus changes also pass through corvane_.
 */
#include "components/CLibRichEdit.h"

#include "components/CLibCores.h"
#include "components/LibCursorTexto.h"
#include "components/LibMensagemComponentes.h"
#include "components/LibTextoMarcado.h"
#include "framework/LibFuncoes.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace {

// The values index estado and botoes in AtualizaBotoes, so their order must match the order of the
// buttons listed there.
enum { kNegrito, kItalico, kSublinhado };

bool TemEstilo(const QTextCharFormat& f, int Estilo) {
    switch (Estilo) {
    case kNegrito:
        // Weights heavier than Bold count as bold too, although PoeEstilo only writes Bold or
        // Normal.
        return f.fontWeight() >= QFont::Bold;
    case kItalico:
        return f.fontItalic();
    default:
        return f.fontUnderline();
    }
}

// Sets one property and leaves the others unset, so merging a fresh format filled here changes
// that style alone.
void PoeEstilo(QTextCharFormat& f, int Estilo, bool Liga) {
    switch (Estilo) {
    case kNegrito:
        f.setFontWeight(Liga ? QFont::Bold : QFont::Normal);
        break;
    case kItalico:
        f.setFontItalic(Liga);
        break;
    default:
        f.setFontUnderline(Liga);
        break;
    }
}

void CorFonteBotao(QAbstractButton* b, TColor cor) {
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, CorQt(cor));
    b->setPalette(p);
}

} // namespace

TCvRichEdit::TCvRichEdit(QWidget* parent) : QTextEdit(parent), corvane_(new TCorvaneProp(this, false)) {
    setAcceptRichText(false);
    setTabChangesFocus(false);
    corvane_->Registra();
}

bool TCvRichEdit::Preenchido() const {
    return !Vazio(toPlainText());
}

void TCvRichEdit::AplicaEstilo(QAbstractButton* Botao, const QString& Mensagem, int Estilo) {
    if (!Botao) {
        MensagemComponente(Mensagem, 1, 2);
        return;
    }
    QTextCharFormat f;
    PoeEstilo(f, Estilo, Botao->isChecked());
    textCursor().mergeCharFormat(f);
    // textCursor() hands out a copy, so the style for the next typed character has to be set on
    // the editor itself.
    mergeCurrentCharFormat(f);
    CorFonteBotao(Botao, clWindowText);
}

void TCvRichEdit::AplicaNegrito() {
    AplicaEstilo(BtnNegrito, u"Botão de Negrito não associado"_s, kNegrito);
}
void TCvRichEdit::AplicaItalico() {
    AplicaEstilo(BtnItalico, u"Botão de Itálico não associado"_s, kItalico);
}
void TCvRichEdit::AplicaSublinhado() {
    AplicaEstilo(BtnSublinhado, u"Botão de Sublinhado não associado"_s, kSublinhado);
}

void TCvRichEdit::AtualizaBotoes() {
    // per style: 0 none, 1 all, 2 mixed
    int estado[3] = {-1, -1, -1};
    const QTextCursor sel = textCursor();
    if (sel.hasSelection()) {
        QTextCursor c(document());
        // Each character is read from the position after it: a selection from 3 to 6 puts the
        // cursor at 4, 5 and 6.
        for (int pos = sel.selectionStart(); pos < sel.selectionEnd(); ++pos) {
            c.setPosition(pos + 1); // the format of the character before the cursor
            const QTextCharFormat f = c.charFormat();
            bool misto = true;
            for (int e = 0; e < 3; ++e) {
                const int v = TemEstilo(f, e) ? 1 : 0;
                // -1 means nothing read yet. Once a style is 2 it stays 2, since v is only 0 or 1.
                if (estado[e] == -1)
                    estado[e] = v;
                else if (estado[e] != v)
                    estado[e] = 2;
                misto = misto && estado[e] == 2;
            }
            // With all three styles mixed no later character can change the result, so a long
            // selection is not read to its end.
            if (misto) break;
        }
    } else {
        const QTextCharFormat f = currentCharFormat();
        for (int e = 0; e < 3; ++e)
            estado[e] = TemEstilo(f, e) ? 1 : 0;
    }
    QAbstractButton* botoes[3] = {BtnNegrito, BtnItalico, BtnSublinhado};
    for (int e = 0; e < 3; ++e) {
        QAbstractButton* b = botoes[e];
        if (!b) continue;
        // A mixed style shows as checked, with grey text to tell it from a uniform one.
        b->setChecked(estado[e] != 0);
        CorFonteBotao(b, estado[e] == 2 ? TColor(0xC0C0C0) : clWindowText);
    }
}

void TCvRichEdit::GeraTextoMarcado(QString& Texto) {
    TTextoEstilizado estilizado;
    for (QTextBlock bloco = document()->begin(); bloco.isValid(); bloco = bloco.next()) {
        // The break goes between blocks, not before the first: paragraphs "ab" and "c" give a, b,
        // newline, c.
        if (bloco != document()->begin()) estilizado.push_back({QLatin1Char('\n')});
        for (auto it = bloco.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const QTextCharFormat f = frag.charFormat();
            const bool b = TemEstilo(f, kNegrito), u = TemEstilo(f, kSublinhado), i = TemEstilo(f, kItalico);
            for (const QChar c : frag.text())
                estilizado.push_back({c, b, u, i});
        }
    }
    Texto = ::GeraTextoMarcado(estilizado);
}

void TCvRichEdit::CarregaTextoMarcado(const QString& Texto) {
    clear();
    QTextCursor c(document());
    // Every character starts from this same format, so the style of one does not run on into the
    // next.
    const QTextCharFormat base = currentCharFormat();
    for (const TCaracterMarcado& m : LeTextoMarcado(Texto)) {
        if (m.Caracter == QLatin1Char('\n')) {
            c.insertBlock();
            continue;
        }
        QTextCharFormat f = base;
        PoeEstilo(f, kNegrito, m.Negrito);
        PoeEstilo(f, kSublinhado, m.Sublinhado);
        PoeEstilo(f, kItalico, m.Italico);
        c.insertText(QString(m.Caracter), f);
    }
}

void TCvRichEdit::Atualizou() {
    if (OnAtualizaCoordenadas) OnAtualizaCoordenadas(this);
}

void TCvRichEdit::keyPressEvent(QKeyEvent* e) {
    // a Tab character never enters the text
    if (!corvane_->TrataTab(e)) {
        QTextEdit::keyPressEvent(e);
        corvane_->TrataTeclaEvento(e);
    }
    Atualizou();
}

void TCvRichEdit::keyReleaseEvent(QKeyEvent* e) {
    QTextEdit::keyReleaseEvent(e);
    AtualizaBotoes();
    Atualizou();
}

void TCvRichEdit::mouseReleaseEvent(QMouseEvent* e) {
    QTextEdit::mouseReleaseEvent(e);
    AtualizaBotoes();
    Atualizou();
}

void TCvRichEdit::focusInEvent(QFocusEvent* e) {
    corvane_->Entra();
    QTextEdit::focusInEvent(e);
    if (EntraFimTexto) PoeCursorNoFim(this);
    TextoAnterior = toPlainText();
}

void TCvRichEdit::focusOutEvent(QFocusEvent* e) {
    // Runs before TextoAnterior is replaced, so code it calls can still compare with the text kept
    // on entry.
    corvane_->Sai();
    if (isEnabled()) QTextEdit::focusOutEvent(e);
    TextoAnterior = toPlainText();
}
