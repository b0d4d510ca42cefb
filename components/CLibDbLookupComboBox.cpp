/*
 * Routes the lookup combo's keys, entry and exit through its TCorvaneProp object, and lets an
 * optional blank pass validation before the base check runs.
 */
#include "components/CLibDbLookupComboBox.h"

#include "components/LibMudaFoco.h"
#include "framework/LibFuncoes.h"

TCvDbLookupComboBox::TCvDbLookupComboBox(QWidget* parent)
    : TCvCustomDbLookupComboBox1(parent), corvane_(new TCorvaneProp(this)) {
    corvane_->Registra();
}

void TCvDbLookupComboBox::SetFocus() {
    Edit()->setFocus();
    if (!EditEnabled() && window()->focusWidget() == Edit()) MudaFoco(this, true);
}

bool TCvDbLookupComboBox::ValidaValor() {
    // A required blank falls through to the base check, as does any text.
    if (!corvane_->Obrigatorio && Vazio(GetAsTextSemLiterais())) return true;
    return TCvCustomDbLookupComboBox1::ValidaValor();
}

void TCvDbLookupComboBox::KeyDown(int Key, Qt::KeyboardModifiers Shift) {
    corvane_->TrataTecla(Key, Shift);
}

void TCvDbLookupComboBox::EntraEdit() {
    corvane_->Entra();
    TCvCustomDbLookupComboBox1::EntraEdit();
    TextoAnterior = Text();
}

void TCvDbLookupComboBox::SaiEdit() {
    if (Popup() && Popup()->isVisible()) return;
    corvane_->Sai();
    // With editing disabled the base exit is skipped, yet Sai has already run and TextoAnterior is
    // still refreshed.
    if (EditEnabled()) TCvCustomDbLookupComboBox1::SaiEdit();
    TextoAnterior = Text();
}
