/*
 * Holds two kinds of group box. TCvGroupBox passes its keys and focus changes to a TCorvaneProp,
 * while TCvCustomGroupBoxDetalhe has a bold font, can stop painting itself and offers its keys to
 * OnKeyDown.
 */
#include "components/CLibGroupBox.h"

#include "components/CLibCores.h"
#include "components/LibMudaFoco.h"

#include <QKeyEvent>

TCvGroupBox::TCvGroupBox(QWidget* parent) : QGroupBox(parent), corvane_(new TCorvaneProp(this)) {
    corvane_->UsaCorFoco = false;
    corvane_->Registra();
}

void TCvGroupBox::SetFocus() {
    FocaControle(this);
}

void TCvGroupBox::keyPressEvent(QKeyEvent* e) {
    QGroupBox::keyPressEvent(e);
    // Qt flags keypad keys with KeypadModifier; it is removed so that the keypad Enter counts as a
    // key without modifiers.
    corvane_->TrataTecla(e->key(), e->modifiers() & ~Qt::KeypadModifier);
}

void TCvGroupBox::focusInEvent(QFocusEvent* e) {
    corvane_->Entra();
    QGroupBox::focusInEvent(e);
}

void TCvGroupBox::focusOutEvent(QFocusEvent* e) {
    corvane_->Sai();
    if (isEnabled()) QGroupBox::focusOutEvent(e);
}

TCvCustomGroupBoxDetalhe::TCvCustomGroupBoxDetalhe(QWidget* parent) : QGroupBox(parent) {
    resize(250, 140);
    QPalette p = palette();
    p.setColor(QPalette::Window, CorQt(clBtnFace));
    setPalette(p);
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

void TCvCustomGroupBoxDetalhe::SetBordaInvisivel(bool Valor) {
    bordaInvisivel_ = Valor;
    update();
}

void TCvCustomGroupBoxDetalhe::paintEvent(QPaintEvent* e) {
    // without the frame the box is only the background of its controls
    if (bordaInvisivel_) return;
    QGroupBox::paintEvent(e);
}

void TCvCustomGroupBoxDetalhe::keyPressEvent(QKeyEvent* e) {
    QGroupBox::keyPressEvent(e);
    // The handler runs after Qt's own handling and hears the key whether or not that accepted it.
    if (OnKeyDown) OnKeyDown(this, e->key(), e->modifiers());
}
