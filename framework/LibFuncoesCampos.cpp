/*
 * Sorts dataset fields into numbers, text, dates, times and date-times by their DataType alone.
 * The tests are independent and keep no state, and a null pointer or an unlisted type gives False.
 */
#include "framework/LibFuncoesCampos.h"

#include "platform/dataset/Field.h"

bool EhCampoNumerico(const TField* Campo, long double& Valor) {
    if (!Campo) return false;
    switch (Campo->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        Valor = Campo->IsNull() ? 0 : (long double)Campo->AsLargeInt();
        return true;
    case ftCurrency:
    // A field of scale 2 comes through AsCurrency, one of scale 6 through AsFloat.
    case ftBCD:
        // Exact decimals up to 4 places come through the exact type; wider scales as floats.
        if (Campo->IsNull())
            Valor = 0;
        else if (Campo->Scale() <= 4)
            Valor = Campo->AsCurrency().ToLongDouble();
        else
            Valor = Campo->AsFloat();
        return true;
    case ftFloat:
        Valor = Campo->IsNull() ? 0 : (long double)Campo->AsFloat();
        return true;
    default:
        return false;
    }
}

bool EhCampoTexto(const TField* Campo) {
    if (!Campo) return false;
    const TFieldType t = Campo->DataType();
    return t == ftString || t == ftFixedChar || t == ftMemo || t == ftBlob;
}

bool EhCampoData(const TField* Campo) {
    return Campo && Campo->DataType() == ftDate;
}
bool EhCampoHora(const TField* Campo) {
    return Campo && Campo->DataType() == ftTime;
}

// Overlaps the two tests above: a ftDate field is True here and in EhCampoData.
bool EhCampoDataHora(const TField* Campo) {
    if (!Campo) return false;
    const TFieldType t = Campo->DataType();
    return t == ftDateTime || t == ftDate || t == ftTime;
}
