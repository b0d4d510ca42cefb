/*
 * Reads and writes dataset fields by name for the forms, and marks rows with S or N. The value
 * helpers work on the current row and leave opening and posting the edit to the caller, whereas
 * the marking functions do both themselves.
 */
#include "payables/CamposDataSet.h"

#include "framework/LibPercursoDataSet.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

bool EmEdicao(const TClientDataSet* DataSet) {
    return DataSet && DataSet->Active() && (DataSet->State() == dsEdit || DataSet->State() == dsInsert);
}

Currency ValorCampo(const TClientDataSet& DataSet, QStringView Campo) {
    const TField* f = DataSet.FindField(Campo);
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

TDateTime DataCampo(const TClientDataSet& DataSet, QStringView Campo) {
    const TField* f = DataSet.FindField(Campo);
    return f && !f->IsNull() ? f->AsDateTime() : DataVazia;
}

int InteiroCampo(const TClientDataSet& DataSet, QStringView Campo) {
    const TField* f = DataSet.FindField(Campo);
    return f ? f->AsInteger() : 0;
}

void GravaValorCampo(TClientDataSet& DataSet, QStringView Campo, Currency Valor) {
    TField* f = DataSet.FindField(Campo);
    // A null field is written even when the new value is zero, because ValorCampo would report
    // both as zero.
    if (f && (f->IsNull() || f->AsCurrency() != Valor)) f->SetAsCurrency(Valor);
}

void MarcaSimNao(TClientDataSet& DataSet, QStringView Campo, bool Marca) {
    if (!DataSet.Active() || DataSet.IsEmpty()) return;
    const QString valor = Marca ? QStringLiteral("S") : QStringLiteral("N");
    // Unlike the readers above, this needs the field to exist.
    TField* f = DataSet.FieldByName(Campo.toString());
    // Rows already marked are neither edited nor posted.
    if (f->AsString() == valor) return;
    DataSet.Edit();
    f->SetAsString(valor);
    DataSet.Post();
}

void MarcaTodosSimNao(TClientDataSet& DataSet, QStringView Campo, bool Marca) {
    if (!DataSet.Active()) return;
    ParaCadaLinha(DataSet, [&] { MarcaSimNao(DataSet, Campo, Marca); });
}
