/*
 * Numeric edit that records its text and value when the focus enters and leaves.
 */
#include "components/CLibEditNum.h"

#include "components/LibMudaFoco.h"

TCvEditNum::TCvEditNum(QWidget* parent) : TCvCustomEditNum(parent) {
    CriaCorvane();
}

void TCvEditNum::SetOnValida(TValida Valida) {
    corvane_->OnValida = std::move(Valida);
}

void TCvEditNum::SetFocus() {
    FocaControle(this);
}

void TCvEditNum::DoEnter() {
    TCvCustomEditNum::DoEnter();
    TextoAnterior = text();
    ValorAnterior = AsFloat();
}

void TCvEditNum::DoExit() {
    // Disabling the focused edit also takes its focus away; the base exit is then skipped.
    if (isEnabled()) TCvCustomEditNum::DoExit();
    TextoAnterior = text();
    ValorAnterior = AsFloat();
}
