/*
 * Decides whether a CNPJ or CPF text may pass and builds the help text for switching between the
 * two. The rules are free functions that take mode and permission as arguments; the edit supplies
 * its own state and rebuilds the help whenever either changes. The derived class adds the property
 * object and remembers the text in TextoAnterior on entry and exit.
 */
#include "components/CLibCustomEditCnpjCpf.h"

#include "components/LibMensagemComponentes.h"
#include "components/LibMudaFoco.h"
#include "framework/LibFuncoes.h"

using namespace Qt::StringLiterals;

TCvCustomEditCnpjCpf::TCvCustomEditCnpjCpf(QWidget* parent) : TCvCustomEditChar(parent) {
    resize(153, height());
    SetCharCase(ecUpperCase);
    MontaAjuda();
}

bool ValidaDigitosCnpjCpf(const QString& Texto, const QString& TextoSemLiterais, TModoEdit Modo,
                          bool PermiteTroca) {
    // Comes before the digit check, which a lone 9 would fail, keeping the user from leaving the
    // field to switch.
    if (PermiteTroca && TextoSemLiterais.trimmed() == u"9"_s) return true;
    if (Vazio(TextoSemLiterais)) return true;
    if (Modo == ecCnpj) {
        if (ValidaCnpj(Texto)) return true;
        MensagemComponente(u"C.N.P.J. inválido . . ."_s, 1, 2);
        return false;
    }
    if (ValidaCpf(Texto)) return true;
    MensagemComponente(u"C.P.F. inválido . . ."_s, 1, 2);
    return false;
}

QString AjudaTrocaCnpjCpf(TModoEdit Modo, bool PermiteTroca) {
    if (!PermiteTroca) return QString();
    return u"9 + Enter: Muda para "_s +
           (Modo == ecCnpj ? u"Cpf"_s : u"Cnpj"_s);
}

void TCvCustomEditCnpjCpf::MontaAjuda() {
    ajudaTroca_ = AjudaTrocaCnpjCpf(modoAtual_, permiteTroca_);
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
    return ValidaDigitosCnpjCpf(text(), AsTextSemLiterais(), modoAtual_, permiteTroca_);
}

TCvCustomEditCnpjCpf1::TCvCustomEditCnpjCpf1(QWidget* parent) : TCvCustomEditCnpjCpf(parent) {
    CriaCorvane();
}

void TCvCustomEditCnpjCpf1::SetOnValida(TValida Valida) {
    // Needs the property object, which this class's constructor has already created.
    corvane_->OnValida = std::move(Valida);
}

void TCvCustomEditCnpjCpf1::SetFocus() {
    FocaControle(this);
}

void TCvCustomEditCnpjCpf1::DoEnter() {
    TCvCustomEditCnpjCpf::DoEnter();
    TextoAnterior = text();
}

void TCvCustomEditCnpjCpf1::DoExit() {
    // A disabled edit skips the final formatting, but TextoAnterior is still brought up to date.
    if (isEnabled()) TCvCustomEditCnpjCpf::DoExit();
    TextoAnterior = text();
}
