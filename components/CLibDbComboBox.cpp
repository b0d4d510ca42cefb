/*
 * Routes the combo's keys, entry and exit through its TCorvaneProp object, with entry and exit
 * also reaching the base combo.
 */
#include "components/CLibDbComboBox.h"

#include "components/LibMudaFoco.h"

TCvDbComboBox::TCvDbComboBox(QWidget* parent)
    : TCvCustomDbComboBox1(parent), corvane_(new TCorvaneProp(this)) {
    corvane_->Registra();
}

void TCvDbComboBox::SetObrigatio(bool Valor) {
    TCvCustomDbComboBox1::SetObrigatio(Valor);
    // Set on both sides, or the base combo and the property object could disagree.
    corvane_->Obrigatorio = Valor;
}

void TCvDbComboBox::SetFocus() {
    Edit()->setFocus();
    if (!EditEnabled() && window()->focusWidget() == Edit()) MudaFoco(this, true);
}

void TCvDbComboBox::KeyDown(int Key, Qt::KeyboardModifiers Shift) {
    corvane_->TrataTecla(Key, Shift);
}

void TCvDbComboBox::EntraEdit() {
    corvane_->Entra();
    TCvCustomDbComboBox1::EntraEdit();
    TextoAnterior = Text();
}

void TCvDbComboBox::SaiEdit() {
    // While the list is open the exit is ignored, and TextoAnterior keeps the entry text.
    if (Popup() && Popup()->isVisible()) return;
    corvane_->Sai();
    if (EditEnabled()) TCvCustomDbComboBox1::SaiEdit();
    TextoAnterior = Text();
}
