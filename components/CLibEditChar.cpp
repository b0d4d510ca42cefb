/*
 * Masked edit that records its text whenever the focus enters or leaves.
 */
#include "components/CLibEditChar.h"

#include "components/LibMudaFoco.h"

TCvEditChar::TCvEditChar(QWidget* parent) : TCvCustomEditChar(parent) {
    CriaCorvane();
}

void TCvEditChar::SetOnValida(TValida Valida) {
    corvane_->OnValida = std::move(Valida);
}

void TCvEditChar::SetFocus() {
    FocaControle(this);
}

void TCvEditChar::DoEnter() {
    TCvCustomEditChar::DoEnter();
    if (EntraFimTexto) setCursorPosition(int(text().size()));
    // Read after the base DoEnter, so a change made there does not count as the user's.
    TextoAnterior = text();
}

void TCvEditChar::DoExit() {
    if (isEnabled()) TCvCustomEditChar::DoExit();
    TextoAnterior = text();
}
