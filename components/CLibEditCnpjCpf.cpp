/*
 * Switches one edit between the CNPJ and CPF masks, by call or by keyboard. The work is done in
 * Aplica, which empties the text, sets the mode and its picture, then retitles the label; it does
 * nothing while permiteTroca_ is false.
 */
#include "components/CLibEditCnpjCpf.h"

#include <QKeyEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

TCvEditCnpjCpf::TCvEditCnpjCpf(QWidget* parent) : TCvCustomEditCnpjCpf1(parent) {
    SetPermiteTroca(true);
    SetModoAtual(ecCnpj);
    SetDefault(ecCnpj); // ends the creation: no mask is applied by this one
    TCvCustomEditChar::SetPicture(PictureCnpj);
}

void TCvEditCnpjCpf::SetPicture(const QString&) {
    TCvCustomEditChar::SetPicture(modoAtual_ == ecCnpj ? PictureCnpj : PictureCpf);
}

void TCvEditCnpjCpf::SetDefault(TModoEdit Valor) {
    SetModoAtual(Valor);
    if (permiteTroca_) {
        default_ = Valor;
        // During construction only the mode and default_ are set, which is why the constructor
        // sets the picture itself.
        if (!criando_) Aplica(Valor);
    }
    criando_ = false;
}

void TCvEditCnpjCpf::AplicaCnpj() {
    Aplica(ecCnpj);
}
void TCvEditCnpjCpf::AplicaCpf() {
    Aplica(ecCpf);
}

void TCvEditCnpjCpf::Aplica(TModoEdit Modo) {
    if (!permiteTroca_) return;
    trocando_ = true;
    // Emptied before the picture changes, so the digits of one number never meet the other's mask.
    EscreveTexto(QString());
    SetModoAtual(Modo);
    TCvCustomEditChar::SetPicture(Modo == ecCnpj ? PictureCnpj : PictureCpf);
    AtualizaCaption();
    trocando_ = false;
}

void TCvEditCnpjCpf::AtualizaCaption() {
    if (!TrocaCaption || !corvane_ || !corvane_->LabelAssociado()) return;
    corvane_->LabelAssociado()->setText(modoAtual_ == ecCnpj ? u"C.N.P.J."_s
                                                             : u"C.P.F."_s);
}

// A lone 9 and Enter: by now the key-down has validated the field and moved the focus on; the
// switch brings it back.
bool TCvEditCnpjCpf::KeyPressAntes(QKeyEvent* e) {
    if ((e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) || !permiteTroca_) return false;
    // The whole text must match, so a longer number never switches the mask.
    if (text() == NoveSozinhoCnpj) {
        SetDefault(ecCpf);
        setFocus(Qt::OtherFocusReason);
    } else if (text() == NoveSozinhoCpf) {
        SetDefault(ecCnpj);
        setFocus(Qt::OtherFocusReason);
    }
    AtualizaCaption();
    return true;
}
