#include "banking/LibChequesRecebidos.h"

#include "platform/dataset/Field.h"

void DefineCampoLeitura(TField* f, const QVariant& valor) {
    if (!f) return;
    const bool leitura = f->ReadOnly();
    f->SetReadOnly(false);
    // a text column takes the text of whatever the query gave
    if (valor.isValid() && !valor.isNull() && (f->DataType() == ftString || f->DataType() == ftFixedChar))
        f->SetAsString(valor.toString());
    else if (valor.isValid() && !valor.isNull())
        f->SetValue(valor);
    else
        f->Clear();
    f->SetReadOnly(leitura);
}
