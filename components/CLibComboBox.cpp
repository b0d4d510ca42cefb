#include "components/CLibComboBox.h"

#include "components/LibMudaFoco.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

TCvComboBox::TCvComboBox(QWidget* parent) : QComboBox(parent), corvane_(new TCorvaneProp(this)) {
    corvane_->Registra();
}

void TCvComboBox::SetFocus() {
    FocaControle(this);
}

void TCvComboBox::keyPressEvent(QKeyEvent* e) {
    if (corvane_->TrataTab(e)) return;
    // Esc with the list closed is the form's (it closes the form, cancels the edit)
    if (e->key() == Qt::Key_Escape && !(view() && view()->isVisible())) {
        e->ignore();
        return;
    }
    // Enter is navigation only: no character, no beep
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) QComboBox::keyPressEvent(e);
    e->accept();
    corvane_->TrataTeclaEvento(e);
}

void TCvComboBox::focusInEvent(QFocusEvent* e) {
    // the combo is the tab stop: leaving it forward must not land on its own edit
    if (lineEdit()) lineEdit()->setFocusPolicy(Qt::ClickFocus);
    QComboBox::focusInEvent(e);
    corvane_->Entra();
}

void TCvComboBox::focusOutEvent(QFocusEvent* e) {
    corvane_->Sai();
    if (isEnabled()) QComboBox::focusOutEvent(e);
}

void TCvComboBox::childEvent(QChildEvent* e) {
    QComboBox::childEvent(e);
    if (e->added())
        if (auto* edit = qobject_cast<QLineEdit*>(e->child())) edit->installEventFilter(this);
}

bool TCvComboBox::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Evento->type() == QEvent::KeyPress && Objeto == lineEdit()) {
        auto* e = static_cast<QKeyEvent*>(Evento);
        const int key = e->key();
        const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            corvane_->TrataTecla(key, m);
            return true;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            corvane_->TrataTecla(Qt::Key_Tab, key == Qt::Key_Backtab ? (m | Qt::ShiftModifier) : m);
            return true;
        }
    }
    return QComboBox::eventFilter(Objeto, Evento);
}
