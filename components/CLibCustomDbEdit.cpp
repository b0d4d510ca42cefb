/*
 * Passes calls through to the field data link of one control and adds the control's own ReadOnly
 * flag to the answers on editing.
 */
#include "components/CLibCustomDbEdit.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QWidget>

TCvDbLigacao::TCvDbLigacao(QWidget* Controle) : DataLink(new TFieldDataLink(Controle)) {}

TDataSource* TCvDbLigacao::DataSource() const {
    return DataLink->DataSource();
}
void TCvDbLigacao::SetDataSource(TDataSource* Valor) {
    DataLink->SetDataSource(Valor);
}
QString TCvDbLigacao::DataField() const {
    return DataLink->FieldName();
}
void TCvDbLigacao::SetDataField(const QString& Valor) {
    DataLink->SetFieldName(Valor);
}
TField* TCvDbLigacao::Field() const {
    return DataLink->Field();
}
bool TCvDbLigacao::Edita() {
    // The flag is tested first, so a read-only control never puts the dataset into edit state.
    // Unlike PodeModificar, which only asks, this call acts on the link.
    return !ReadOnly && DataLink->Edit();
}
bool TCvDbLigacao::PodeModificar() const {
    return !ReadOnly && DataLink->CanModify();
}
bool TCvDbLigacao::Editando() const {
    return DataLink->Editing();
}
