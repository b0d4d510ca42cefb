/*
 * Multi-line edit that decides key by key whether Qt may change the text. keyPressEvent asks
 * Espaco for room and PodeAlterar for permission, then hands the key to the property object for
 * navigation. A paste into a memo with a limit puts the same two questions in insertFromMimeData.
 * Focus changes record the text in TextoAnterior, and key and mouse events report the caret
 * through OnAtualizaCoordenadas.
 */
#include "components/CLibMemo.h"

#include "components/LibCursorTexto.h"
#include "components/LibMudaFoco.h"
#include "framework/LibFuncoes.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <limits>

using namespace Qt::StringLiterals;

TCvMemo::TCvMemo(QWidget* parent) : QPlainTextEdit(parent), corvane_(new TCorvaneProp(this, false)) {
    setTabChangesFocus(false);
    corvane_->Registra();
}

bool TCvMemo::Preenchido() const {
    return !Vazio(toPlainText());
}

QString TCvMemo::AjudaTeclas() const {
    return WantReturns ? u"Ctrl + Enter: Quebra de Linha"_s : QString();
}

void TCvMemo::SetFocus() {
    FocaControle(this);
}

void TCvMemo::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && m == Qt::ControlModifier) {
        // Ctrl+Enter is the line break; it is no navigation key
        if (WantReturns && Espaco() > 0 && PodeAlterar()) textCursor().insertBlock();
        corvane_->TrataTecla(10, m);
    } else if (enter) {
        // a plain Enter never breaks the line: it is the field navigation
        corvane_->TrataTecla(key, m);
    } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Qt delivers Shift+Tab as Key_Backtab; it is turned back into Tab with Shift, so both
        // directions share one key code.
        corvane_->TrataTecla(Qt::Key_Tab, key == Qt::Key_Backtab ? (m | Qt::ShiftModifier) : m);
    } else {
        // Arrow keys carry no text, so they reach Qt without asking PodeAlterar, and moving about
        // does not put a record in edit state.
        const bool altera = !e->text().isEmpty() || key == Qt::Key_Delete || key == Qt::Key_Backspace;
        // a character past the limit is not taken (a key that only deletes always is)
        const bool insere = !e->text().isEmpty() && e->text().at(0).unicode() >= 32;
        // Room is tested before PodeAlterar, so a character that does not fit never starts an
        // edit.
        if (!(insere && Espaco() < e->text().size()) && (!altera || PodeAlterar())) QPlainTextEdit::keyPressEvent(e);
        corvane_->TrataTecla(key, m);
    }
    e->accept();
    AtualizaCoordenadas();
}

void TCvMemo::keyReleaseEvent(QKeyEvent* e) {
    QPlainTextEdit::keyReleaseEvent(e);
    AtualizaCoordenadas();
}

void TCvMemo::mouseReleaseEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseReleaseEvent(e);
    AtualizaCoordenadas();
}

void TCvMemo::AtualizaCoordenadas() {
    if (OnAtualizaCoordenadas) OnAtualizaCoordenadas(this);
}

void TCvMemo::focusInEvent(QFocusEvent* e) {
    corvane_->Entra();
    QPlainTextEdit::focusInEvent(e);
    if (EntraFimTexto) PoeCursorNoFim(this);
    TextoAnterior = toPlainText();
}

void TCvMemo::focusOutEvent(QFocusEvent* e) {
    corvane_->Sai();
    if (isEnabled()) QPlainTextEdit::focusOutEvent(e);
    TextoAnterior = toPlainText();
}

qsizetype TCvMemo::Espaco() const {
    if (maxLength_ <= 0) return std::numeric_limits<int>::max();
    const QTextCursor c = textCursor();
    // The selection counts as free, since new text replaces it: limit 10, 8 characters, 3 selected
    // gives 10 - (8 - 3) = 5.
    return maxLength_ - (toPlainText().size() - (c.selectionEnd() - c.selectionStart()));
}

void TCvMemo::insertFromMimeData(const QMimeData* source) {
    if (maxLength_ <= 0 || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const qsizetype espaco = Espaco();
    if (espaco <= 0) return;
    QString texto = source->text();
    // Each line break becomes one character before the cut, so "a\r\nb" takes 3 places and not 4.
    texto.replace(u"\r\n"_s, u"\n"_s);
    texto.replace(u'\r', u'\n');
    if (!WantReturns) texto.replace(u'\n', u' ');
    if (!PodeAlterar()) return;
    textCursor().insertText(texto.left(espaco));
    ensureCursorVisible();
}
