/*
 * Runs one masked edit over two alternative columns and decides which of them is bound, from the
 * record's contents or from a switch typed by the user. VerificaModo reads both columns after data
 * or text changes and calls Aplica when the mode no longer fits; SetDefault calls Aplica for an
 * explicit switch. Aplica clears the other column or the text, rebinds, changes the picture, shows
 * the value and records the mode, in that order. The flags emChange_, aplicando_, emTecla_ and
 * emKeyDown_ keep these steps from setting each other off.
 */
#include "components/CLibCustomDbEditCnpjCpf.h"

#include "components/LibMudaFoco.h"
#include "framework/LibFuncoes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QKeyEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

TCvCustomDbEditCnpjCpf::TCvCustomDbEditCnpjCpf(QWidget* parent) : TCvCustomDbEditChar(parent) {
    resize(153, height());
    SetCharCase(ecUpperCase);
    // The help text is derived from the mode and the switching flag, so both setters below compute
    // it again; a direct write to either member would leave it stale.
    ajudaTroca_ = AjudaTrocaCnpjCpf(modoAtual_, permiteTroca_);
}

void TCvCustomDbEditCnpjCpf::SetPermiteTroca(bool Valor) {
    permiteTroca_ = Valor;
    ajudaTroca_ = AjudaTrocaCnpjCpf(modoAtual_, permiteTroca_);
}

void TCvCustomDbEditCnpjCpf::SetModoAtual(TModoEdit Valor) {
    modoAtual_ = Valor;
    ajudaTroca_ = AjudaTrocaCnpjCpf(modoAtual_, permiteTroca_);
}

void TCvCustomDbEditCnpjCpf::SetDataFieldCnpj(const QString& Valor) {
    dataFieldCnpj_ = Valor;
    // The first column named becomes the bound one: with the CNPJ column set and then the CPF
    // column, DataField stays on the CNPJ one until a record or a switch asks for the other.
    if (DataField().isEmpty()) SetDataField(Valor);
}

void TCvCustomDbEditCnpjCpf::SetDataFieldCpf(const QString& Valor) {
    dataFieldCpf_ = Valor;
    if (DataField().isEmpty()) SetDataField(Valor);
}

TCvDbEditCnpjCpf::TCvDbEditCnpjCpf(QWidget* parent) : TCvCustomDbEditCnpjCpf(parent) {
    CriaCorvane(true);
    SetPermiteTroca(true);
    SetModoAtual(ecCnpj);
    // Aplica sets no picture while criando_ is true, so the picture is given separately below,
    // once this call has ended that phase.
    SetDefault(ecCnpj);
    TCvCustomEditChar::SetPicture(PictureCnpj);
}

void TCvDbEditCnpjCpf::SetOnValida(TValida Valida) {
    corvane_->OnValida = std::move(Valida);
}

void TCvDbEditCnpjCpf::SetFocus() {
    FocaControle(this);
}

void TCvDbEditCnpjCpf::DoEnter() {
    TCvCustomDbEditCnpjCpf::DoEnter();
    TextoAnterior = text();
}

void TCvDbEditCnpjCpf::DoExit() {
    // When the control is disabled the text is not written and Focado stays true, so the next
    // DoEnter skips its Reset.
    if (isEnabled()) TCvCustomDbEditCnpjCpf::DoExit();
    TextoAnterior = text();
}

// The bound column outranks the requested picture: Value counts only when DataField matches
// neither column name. Code that has already chosen the mask calls the TCvCustomEditChar version
// directly.
void TCvDbEditCnpjCpf::SetPicture(const QString& Value) {
    if (!dataFieldCnpj_.isEmpty() && dataFieldCnpj_.compare(DataField(), Qt::CaseInsensitive) == 0)
        TCvCustomEditChar::SetPicture(PictureCnpj);
    else if (!dataFieldCpf_.isEmpty() && dataFieldCpf_.compare(DataField(), Qt::CaseInsensitive) == 0)
        TCvCustomEditChar::SetPicture(PictureCpf);
    else
        TCvCustomEditChar::SetPicture(Value);
}

bool TCvDbEditCnpjCpf::FontePronta() const {
    const TDataSource* s = DataSource();
    return s && s->DataSet() && s->Enabled() && s->DataSet()->Active();
}

// The default and the binding change only with switching on and both columns named or both blank;
// otherwise just the current mode and its help text change.
void TCvDbEditCnpjCpf::SetDefault(TModoEdit Valor) {
    SetModoAtual(Valor);
    if (CamposCoerentes() && permiteTroca_) {
        default_ = Valor;
        peloDefault_ = true;
        Aplica(Valor);
        peloDefault_ = false;
    }
    criando_ = false;
}

void TCvDbEditCnpjCpf::SetPermiteTroca(bool Valor) {
    TCvCustomDbEditCnpjCpf::SetPermiteTroca(Valor);
    // Turning switching off forgets one column name, so turning it on again does not bring that
    // column back.
    if (Valor || criando_) return;
    // without switching the control keeps only the field of its default mode
    trocandoCampo_ = true;
    if (default_ == ecCpf) {
        dataFieldCnpj_.clear();
        if (!dataFieldCpf_.isEmpty()) SetDataField(dataFieldCpf_);
    } else {
        dataFieldCpf_.clear();
        if (!dataFieldCnpj_.isEmpty()) SetDataField(dataFieldCnpj_);
    }
    trocandoCampo_ = false;
}

void TCvDbEditCnpjCpf::SetDataFieldCnpj(const QString& Valor) {
    TCvCustomDbEditCnpjCpf::SetDataFieldCnpj(Valor);
    if (dataFieldCnpj_.isEmpty() && !dataFieldCpf_.isEmpty() && !criando_ && !trocandoCampo_) {
        const bool antes = permiteTroca_;
        permiteTroca_ = true;
        SetDefault(ecCpf);
        SetPermiteTroca(antes);
    }
}

void TCvDbEditCnpjCpf::SetDataFieldCpf(const QString& Valor) {
    TCvCustomDbEditCnpjCpf::SetDataFieldCpf(Valor);
    if (dataFieldCpf_.isEmpty() && !dataFieldCnpj_.isEmpty() && !criando_ && !trocandoCampo_) {
        const bool antes = permiteTroca_;
        permiteTroca_ = true;
        SetDefault(ecCnpj);
        SetPermiteTroca(antes);
    }
}

// Example: browsing in CNPJ mode to a record with only a CPF, the text is emptied, DataField moves
// to the CPF column, the CPF picture is set, the stored number is shown and the mode becomes
// ecCpf.
void TCvDbEditCnpjCpf::Aplica(TModoEdit Modo) {
    // Within a VerificaModo pass a pending key press refuses the switch; outside one, only the
    // flag set by SetDefault lets it through. The key flag is used up here even when the switch is
    // refused.
    const bool pedido = emChange_ ? !emKeyDown_ : peloDefault_;
    emKeyDown_ = false;
    if (!permiteTroca_ || !CamposCoerentes() || !pedido) return;
    aplicando_ = true;
    const QString& meu = Modo == ecCnpj ? dataFieldCnpj_ : dataFieldCpf_;
    const QString& outro = Modo == ecCnpj ? dataFieldCpf_ : dataFieldCnpj_;
    TClientDataSet* ds = FontePronta() ? DataSource()->DataSet() : nullptr;
    // A record holds either number: the other column is cleared in a new record too, where the
    // lone 9 that asked for the switch was written into it when the focus left the control.
    if (ds && !outro.isEmpty() && (ds->State() == dsEdit || ds->State() == dsInsert)) {
        if (TField* f = ds->FindField(outro)) f->Clear();
    } else {
        // Only the display is emptied: EscreveSemAlterar sets carregando_, so the link is not told
        // of a modification.
        EscreveSemAlterar(QString());
    }
    if (!criando_) {
        if (!meu.isEmpty()) SetDataField(meu);
        TCvCustomEditChar::SetPicture(Modo == ecCnpj ? PictureCnpj : PictureCpf);
    }
    if (ds && !meu.isEmpty())
        if (TField* f = ds->FindField(meu)) EscreveSemAlterar(f->AsString());
    SetModoAtual(Modo);
    AtualizaCaption();
    aplicando_ = false;
}

void TCvDbEditCnpjCpf::AtualizaCaption() {
    if (!TrocaCaption || !corvane_ || !corvane_->LabelAssociado()) return;
    if (!dataFieldCnpj_.isEmpty() && DataField().compare(dataFieldCnpj_, Qt::CaseInsensitive) == 0)
        corvane_->LabelAssociado()->setText(u"C.N.P.J."_s);
    else if (!dataFieldCpf_.isEmpty() && DataField().compare(dataFieldCpf_, Qt::CaseInsensitive) == 0)
        corvane_->LabelAssociado()->setText(u"C.P.F."_s);
}

// Browsing records shows each one in the mask of the number it holds.
void TCvDbEditCnpjCpf::Alterou() {
    TCvCustomDbEditCnpjCpf::Alterou();
    VerificaModo();
}

void TCvDbEditCnpjCpf::MostraCampo() {
    TCvCustomDbEditCnpjCpf::MostraCampo();
    VerificaModo();
}

void TCvDbEditCnpjCpf::VerificaModo() {
    // Rewriting the text or rebinding can lead back here through Alterou or MostraCampo; without
    // this return a switch would nest inside itself.
    if (emChange_ || aplicando_) return;
    emChange_ = true;
    TClientDataSet* ds = FontePronta() ? DataSource()->DataSet() : nullptr;
    if ((!dataFieldCnpj_.isEmpty() || !dataFieldCpf_.isEmpty()) && !emTecla_ && ds) {
        auto digitos = [ds](const QString& nome) {
            TField* f = nome.isEmpty() ? nullptr : ds->FindField(nome);
            return f ? ApenasDigitos(f->AsString()) : QString();
        };
        const QString c = digitos(dataFieldCnpj_);
        const QString p = digitos(dataFieldCpf_);
        // Two empty columns lead back to the default only outside edit and insert state, so a user
        // who has just erased the number keeps the mask in use. When both columns hold digits no
        // case matches and the binding stays.
        if (c.isEmpty() && p.isEmpty() && ds->State() != dsEdit && ds->State() != dsInsert)
            Aplica(default_);
        else if (!c.isEmpty() && p.isEmpty() && (modoAtual_ != ecCnpj || DataField() != dataFieldCnpj_))
            Aplica(ecCnpj);
        else if (c.isEmpty() && !p.isEmpty() && (modoAtual_ != ecCpf || DataField() != dataFieldCpf_))
            Aplica(ecCpf);
        AtualizaCaption();
    }
    emChange_ = false;
}

void TCvDbEditCnpjCpf::keyPressEvent(QKeyEvent* e) {
    emKeyDown_ = true;
    TCvCustomDbEditCnpjCpf::keyPressEvent(e);
}

bool TCvDbEditCnpjCpf::KeyPressAntes(QKeyEvent* e) {
    // With switching off, Enter goes to the inherited check, which lets it pass as a control
    // character below 32.
    if ((e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) || !permiteTroca_)
        return TCvCustomDbEditCnpjCpf::KeyPressAntes(e);
    emTecla_ = true;
    // SetDefault also moves default_, so records browsed later with neither number open in the
    // newly chosen mode.
    if (text() == NoveSozinhoCnpj) {
        SetDefault(ecCpf);
        setFocus(Qt::OtherFocusReason);
    } else if (text() == NoveSozinhoCpf) {
        SetDefault(ecCnpj);
        setFocus(Qt::OtherFocusReason);
    }
    AtualizaCaption();
    emTecla_ = false;
    return true;
}
