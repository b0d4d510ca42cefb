/*
 * Ties a radio group to a dataset field, in both directions, through valor_, the text of the
 * current choice. Field changes come in through the data link to MostraCampo, and SetValue turns
 * the text into an item index. A click runs the other way: BotaoClicado updates valor_ first, and
 * GravaCampo then writes it to the field if the link is editing.
 */
#include "components/CLibCustomDbRadioGroup.h"

#include "components/CLibCustomDbEdit.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

TCvCustomDbRadioGroup::TCvCustomDbRadioGroup(QWidget* parent)
    : TCvCustomRadioGroup1(parent), ligacao_(std::make_unique<TCvDbLigacao>(this)) {
    ligacao_->DataLink->OnDataChange = [this] { MostraCampo(); };
    ligacao_->DataLink->OnActiveChange = [this] { MostraCampo(); };
    ligacao_->DataLink->OnUpdateData = [this] { GravaCampo(); };
}

TCvCustomDbRadioGroup::~TCvCustomDbRadioGroup() = default;

TDataSource* TCvCustomDbRadioGroup::DataSource() const {
    return ligacao_->DataSource();
}
void TCvCustomDbRadioGroup::SetDataSource(TDataSource* Valor) {
    ligacao_->SetDataSource(Valor);
    MostraCampo();
}
QString TCvCustomDbRadioGroup::DataField() const {
    return ligacao_->DataField();
}
void TCvCustomDbRadioGroup::SetDataField(const QString& Valor) {
    ligacao_->SetDataField(Valor);
    MostraCampo();
}
TField* TCvCustomDbRadioGroup::Field() const {
    return ligacao_->Field();
}
bool TCvCustomDbRadioGroup::ReadOnly() const {
    return ligacao_->ReadOnly;
}
void TCvCustomDbRadioGroup::SetReadOnly(bool Valor) {
    ligacao_->ReadOnly = Valor;
}

// Which item matches depends on these values, so the selection is worked out again from the field.
void TCvCustomDbRadioGroup::SetValues(const QStringList& Valor) {
    values_ = Valor;
    valor_ = u"\x01"_s; // re-read the field even when its text is the same
    MostraCampo();
}

void TCvCustomDbRadioGroup::SetItems(const QStringList& Valor) {
    TCvCustomRadioGroup1::SetItems(Valor);
    valor_ = u"\x01"_s;
    MostraCampo();
}

// With values_ {"A", ""} and items_ {"Ativo", "Baixado"}, index 0 gives "A", index 1 falls back to
// "Baixado" and index 2 gives an empty string.
QString TCvCustomDbRadioGroup::ValorDoItem(int Indice) const {
    if (Indice >= 0 && Indice < values_.size() && !values_[Indice].isEmpty()) return values_[Indice];
    if (Indice >= 0 && Indice < items_.size()) return items_[Indice];
    return QString();
}

void TCvCustomDbRadioGroup::SetValue(const QString& Valor) {
    if (Valor == valor_) return;
    // While this is set, BotaoClicado returns at once, so selecting the item here can't write back
    // to the field.
    atualizandoValor_ = true;
    int indice = -1;
    for (int i = 0; i < items_.size(); ++i)
        if (ValorDoItem(i) == Valor) {
            indice = i;
            break;
        }
    SetItemIndex(indice);
    atualizandoValor_ = false;
    // Kept even when no item matches and the index is -1, so GravaCampo compares against the
    // field's real text.
    valor_ = Valor;
    if (OnChange) OnChange(this);
}

bool TCvCustomDbRadioGroup::CanModify() {
    // Without a data source there is nothing to put into edit mode, so ReadOnly alone decides.
    if (!ligacao_->DataLink->DataSource()) return !ligacao_->ReadOnly;
    return ligacao_->Edita();
}

void TCvCustomDbRadioGroup::BotaoClicado(int Indice) {
    if (atualizandoValor_) return;
    TCvCustomRadioGroup1::BotaoClicado(Indice);
    if (itemIndex_ >= 0) SetValue(ValorDoItem(itemIndex_));
    if (ligacao_->Editando()) {
        ligacao_->DataLink->Modified();
        GravaCampo();
    }
}

void TCvCustomDbRadioGroup::KeyDownGrupo(int Key, Qt::KeyboardModifiers Shift) {
    if (Key == Qt::Key_Escape) ligacao_->DataLink->Reset();
    TCvCustomRadioGroup1::KeyDownGrupo(Key, Shift);
}

void TCvCustomDbRadioGroup::MostraCampo() {
    TField* f = Field();
    SetValue(f ? f->AsString() : QString());
}

void TCvCustomDbRadioGroup::GravaCampo() {
    TField* f = Field();
    if (!f || !ligacao_->Editando()) return;
    // The null test lets an empty choice still be written to a null field whose text already
    // compares equal.
    if (f->AsString() != valor_ || f->IsNull()) f->SetAsString(valor_);
}
