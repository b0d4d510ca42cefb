#pragma once
// What the received-cheque forms share.
#include <QVariant>

class TField;

// A column the provider joins in (read-only in the dataset) takes the value the form found; an
// invalid or null value clears it.
void DefineCampoLeitura(TField* f, const QVariant& valor);
