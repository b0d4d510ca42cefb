#pragma once
// The values of the current row of a dataset by column name, as the generators read their
// layouts: a missing column or a null reads as 0 or an empty text, and a flag is set when its
// text is "S" (any case, blanks around).
#include <QString>

class TClientDataSet;

namespace LeituraLinha {

int Inteiro(const TClientDataSet& ds, const char16_t* nome);
double Real(const TClientDataSet& ds, const char16_t* nome);
QString Texto(const TClientDataSet& ds, const char16_t* nome);
bool Flag(const TClientDataSet& ds, const char16_t* nome);

} // namespace LeituraLinha
