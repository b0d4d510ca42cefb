#include "components/CLibEditDate.h"

#include "components/LibMudaFoco.h"

TCvEditDate::TCvEditDate(QWidget* parent) : TCvCustomEditDate(parent) {
    CriaCorvane();
}

void TCvEditDate::SetOnValida(TValida Valida) {
    corvane_->OnValida = std::move(Valida);
}

void TCvEditDate::SetFocus() {
    FocaControle(this);
}

void TCvEditDate::DoEnter() {
    TCvCustomEditDate::DoEnter();
    TextoAnterior = text();
    DataAnterior = AsDate();
}

void TCvEditDate::SaiDoControle() {
    // an invalid date is dropped without a message
    if (!ValidaConteudo()) EscreveTexto(TextoVazioDate(tipo_, anoQuatroCasa_));
    if (corvane_) corvane_->Sai();
    if (isEnabled()) DoExit();
    TextoAnterior = text();
    DataAnterior = AsDate();
}
