/*
 * Two radio groups, plain and data-bound, that pass the focus on to one of their buttons.
 * focusInEvent does the handing over, and the group keeps the focus itself only when no button is
 * found. Keys reach the group's TCorvaneProp through KeyDownGrupo, so the group navigates as one
 * control.
 */
#include "components/CLibRadioGroup.h"

#include "components/LibMudaFoco.h"
#include "platform/dataset/Field.h"

namespace {

// The button that takes the focus when the group is entered.
QWidget* BotaoDeEntrada(TCvCustomRadioGroup1* g, int indice) {
    // With nothing chosen the index is -1 and the first button serves; the callers test the result
    // for null.
    if (indice < 0) indice = 0;
    return g->PegaBotao(indice);
}

} // namespace

TCvRadioGroup::TCvRadioGroup(QWidget* parent)
    : TCvCustomRadioGroup1(parent), corvane_(new TCorvaneProp(this)) {
    corvane_->UsaCorFoco = false;
    setFocusPolicy(Qt::TabFocus);
    corvane_->Registra();
}

QWidget* TCvRadioGroup::JanelaTabStop() {
    QWidget* b = BotaoDeEntrada(this, ItemIndex());
    return b ? b : this;
}

void TCvRadioGroup::SetFocus() {
    if (QWidget* b = BotaoDeEntrada(this, ItemIndex()))
        b->setFocus();
    else
        setFocus();
    // A disabled group cannot use the focus, so if the window still names it as focus widget, the
    // focus moves on.
    if (!isEnabled() && window()->focusWidget() == this) MudaFoco(this, true);
}

void TCvRadioGroup::focusInEvent(QFocusEvent* e) {
    TCvCustomRadioGroup1::focusInEvent(e);
    if (QWidget* b = BotaoDeEntrada(this, ItemIndex())) b->setFocus(e->reason());
}

void TCvRadioGroup::KeyDownGrupo(int Key, Qt::KeyboardModifiers Shift) {
    corvane_->TrataTecla(Key, Shift);
}

TCvDbRadioGroup::TCvDbRadioGroup(QWidget* parent)
    : TCvCustomDbRadioGroup(parent), corvane_(new TCorvaneProp(this)) {
    corvane_->UsaCorFoco = true;
    setFocusPolicy(Qt::TabFocus);
    corvane_->Registra();
}

QWidget* TCvDbRadioGroup::JanelaTabStop() {
    QWidget* b = BotaoDeEntrada(this, ItemIndex());
    return b ? b : this;
}

void TCvDbRadioGroup::SetFocus() {
    // the button of the field's value, or the first
    int indice = 0;
    // indexOf gives -1 for a value outside the list, and max turns that into 0: with values 1, 2,
    // 3 and a field of 9, button 0 is used.
    if (TField* f = Field()) indice = std::max<int>(0, int(Values().indexOf(f->AsString())));
    if (QWidget* b = BotaoDeEntrada(this, indice))
        b->setFocus();
    else
        setFocus();
    if (!isEnabled() && window()->focusWidget() == this) MudaFoco(this, true);
}

void TCvDbRadioGroup::focusInEvent(QFocusEvent* e) {
    TCvCustomDbRadioGroup::focusInEvent(e);
    if (QWidget* b = BotaoDeEntrada(this, ItemIndex())) b->setFocus(e->reason());
}

void TCvDbRadioGroup::KeyDownGrupo(int Key, Qt::KeyboardModifiers Shift) {
    TCvCustomDbRadioGroup::KeyDownGrupo(Key, Shift);
    corvane_->TrataTecla(Key, Shift);
}
