#include "components/CLibListBox.h"

#include "components/LibMudaFoco.h"

#include <QKeyEvent>

TCvListBox::TCvListBox(QWidget* parent) : QListWidget(parent), corvane_(new TCorvaneProp(this)) {
    corvane_->Registra();
}

void TCvListBox::SetFocus() {
    setFocus();
    if (!isEnabled() && window()->focusWidget() == this) MudaFoco(this, true);
}

void TCvListBox::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        corvane_->TrataTecla(Qt::Key_Tab, key == Qt::Key_Backtab ? (m | Qt::ShiftModifier) : m);
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
    corvane_->TrataTecla(key, m);
}

void TCvListBox::focusInEvent(QFocusEvent* e) {
    corvane_->Entra();
    QListWidget::focusInEvent(e);
}

void TCvListBox::focusOutEvent(QFocusEvent* e) {
    corvane_->Sai();
    if (isEnabled()) QListWidget::focusOutEvent(e);
}
