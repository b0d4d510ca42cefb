/*
 * Joins a check box to TCorvaneProp for focus changes and navigation keys, and in the data-aware
 * class to a field as well. MostraCampo carries the field's value to the box and GravaCampo the
 * box's state to the field. A click goes through nextCheckState, which asks for edit mode before
 * the box may change.
 */
#include "components/CLibCustomCheckBox.h"

#include "components/LibFuncoesControls.h"
#include "components/CLibCustomDbEdit.h"
#include "components/LibMudaFoco.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QKeyEvent>

TCvCustomCheckBox::TCvCustomCheckBox(QWidget* parent) : QCheckBox(parent), corvane_(new TCorvaneProp(this)) {
    setTristate(false);
    corvane_->Registra();
}

void TCvCustomCheckBox::SetFocus() {
    FocaControle(this);
}

void TCvCustomCheckBox::keyPressEvent(QKeyEvent* e) {
    if (corvane_->TrataTab(e)) return;
    QCheckBox::keyPressEvent(e);
    corvane_->TrataTeclaEvento(e);
}

void TCvCustomCheckBox::focusInEvent(QFocusEvent* e) {
    DoEnter();
    QCheckBox::focusInEvent(e);
    corvane_->Entra();
}

void TCvCustomCheckBox::focusOutEvent(QFocusEvent* e) {
    if (FormEmDestruicao(this)) {
        QCheckBox::focusOutEvent(e);
        return;
    }
    // TCorvaneProp saved its palette after DoEnter had run, so DoExit comes after Sai to set the
    // final caption colour.
    corvane_->Sai();
    DoExit();
    QCheckBox::focusOutEvent(e);
}

TCvCustomDbCheckBox::TCvCustomDbCheckBox(QWidget* parent)
    : TCvCustomCheckBox(parent), ligacao_(std::make_unique<TCvDbLigacao>(this)) {
    ligacao_->DataLink->OnDataChange = [this] { MostraCampo(); };
    ligacao_->DataLink->OnActiveChange = [this] { MostraCampo(); };
    ligacao_->DataLink->OnUpdateData = [this] { GravaCampo(); };
}

// Defined here because unique_ptr needs the full TCvDbLigacao type to delete it.
TCvCustomDbCheckBox::~TCvCustomDbCheckBox() = default;

TDataSource* TCvCustomDbCheckBox::DataSource() const {
    return ligacao_->DataSource();
}
void TCvCustomDbCheckBox::SetDataSource(TDataSource* Valor) {
    ligacao_->SetDataSource(Valor);
    MostraCampo();
}
QString TCvCustomDbCheckBox::DataField() const {
    return ligacao_->DataField();
}
void TCvCustomDbCheckBox::SetDataField(const QString& Valor) {
    ligacao_->SetDataField(Valor);
    MostraCampo();
}
TField* TCvCustomDbCheckBox::Field() const {
    return ligacao_->Field();
}
bool TCvCustomDbCheckBox::ReadOnly() const {
    return ligacao_->ReadOnly;
}
void TCvCustomDbCheckBox::SetReadOnly(bool Valor) {
    ligacao_->ReadOnly = Valor;
}

void TCvCustomDbCheckBox::MostraCampo() {
    TField* f = Field();
    // No field, a null or any other text shows as unchecked; letter case is ignored, so "s"
    // matches "S".
    const bool marcado = f && !f->IsNull() && f->AsString().compare(ValueChecked, Qt::CaseInsensitive) == 0;
    // Signals are blocked so that showing another record does not look like a click to whoever
    // listens to toggled.
    const QSignalBlocker bloqueio(this);
    setChecked(marcado);
}

void TCvCustomDbCheckBox::nextCheckState() {
    // the box follows the field: a click that cannot write it changes nothing
    if (!Field()) {
        QCheckBox::nextCheckState();
        return;
    }
    if (!ligacao_->Edita()) return;
    QCheckBox::nextCheckState();
    ligacao_->DataLink->Modified();
    GravaCampo();
}

void TCvCustomDbCheckBox::GravaCampo() {
    TField* f = Field();
    if (!f || !ligacao_->Editando()) return;
    const QString valor = isChecked() ? ValueChecked : ValueUnchecked;
    // A null field gets ValueUnchecked written although it already showed as unchecked; an equal
    // value is not written again.
    if (f->IsNull() || f->AsString() != valor) f->SetAsString(valor);
}

void TCvCustomDbCheckBox::focusOutEvent(QFocusEvent* e) {
    TCvCustomCheckBox::focusOutEvent(e);
}
