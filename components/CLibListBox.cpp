/*
 * List box that also reports its keys and focus changes to its TCorvaneProp.
 */
#include "components/CLibListBox.h"

#include "components/LibMudaFoco.h"

#include <QKeyEvent>

TCvListBox::TCvListBox(QWidget* parent) : QListWidget(parent), corvane_(new TCorvaneProp(this)) {
    corvane_->Registra();
}

void TCvListBox::SetFocus() {
    FocaControle(this);
}

void TCvListBox::keyPressEvent(QKeyEvent* e) {
    // Tab is offered before QListWidget sees it; once taken, the key goes no further.
    if (corvane_->TrataTab(e)) return;
    QListWidget::keyPressEvent(e);
    corvane_->TrataTeclaEvento(e);
}

void TCvListBox::focusInEvent(QFocusEvent* e) {
    corvane_->Entra();
    QListWidget::focusInEvent(e);
}

void TCvListBox::focusOutEvent(QFocusEvent* e) {
    corvane_->Sai();
    if (isEnabled()) QListWidget::focusOutEvent(e);
}
