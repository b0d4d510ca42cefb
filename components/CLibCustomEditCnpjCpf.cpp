#include "components/CLibCustomEditCnpjCpf.h"

#include "components/LibMensagemComponentes.h"
#include "components/LibMudaFoco.h"
#include "framework/LibFuncoes.h"

TCvCustomEditCnpjCpf::TCvCustomEditCnpjCpf(QWidget* parent) : TCvCustomEditChar(parent) {
    resize(153, height());
    MontaAjuda();
}

void TCvCustomEditCnpjCpf::MontaAjuda() {
    ajudaTroca_ = permiteTroca_ ? QStringLiteral("9 + Enter: Muda para ") +
                                      (modoAtual_ == ecCnpj ? QStringLiteral("Cpf") : QStringLiteral("Cnpj"))
                                : QString();
}

void TCvCustomEditCnpjCpf::SetPermiteTroca(bool Valor) {
    permiteTroca_ = Valor;
    MontaAjuda();
}

void TCvCustomEditCnpjCpf::SetModoAtual(TModoEdit Valor) {
    modoAtual_ = Valor;
    MontaAjuda();
}

bool TCvCustomEditCnpjCpf::ValidaDigitos() {
    if (permiteTroca_ && AsTextSemLiterais().trimmed() == QStringLiteral("9")) return true;
    if (Vazio(AsTextSemLiterais())) return true;
    if (modoAtual_ == ecCnpj) {
        if (ValidaCnpj(text())) return true;
        MensagemComponente(QStringLiteral("C.N.P.J. inválido . . ."), 1, 2);
        return false;
    }
    if (ValidaCpf(text())) return true;
    MensagemComponente(QStringLiteral("C.P.F. inválido . . ."), 1, 2);
    return false;
}

TCvCustomEditCnpjCpf1::TCvCustomEditCnpjCpf1(QWidget* parent) : TCvCustomEditCnpjCpf(parent) { CriaCorvane(); }

void TCvCustomEditCnpjCpf1::SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }

void TCvCustomEditCnpjCpf1::SetFocus() {
    setFocus();
    if (!isEnabled() && window()->focusWidget() == this) MudaFoco(this, true);
}

void TCvCustomEditCnpjCpf1::DoEnter() {
    TCvCustomEditCnpjCpf::DoEnter();
    TextoAnterior = text();
}

void TCvCustomEditCnpjCpf1::DoExit() {
    if (isEnabled()) TCvCustomEditCnpjCpf::DoExit();
    TextoAnterior = text();
}
