#pragma once
// How numbers and dates show on screen: the display formats of the datasets' fields ("#,##0.00",
// "#0.00", "dd/mm/yy") written the Brazilian way ("." between thousands, "," as decimal mark),
// whatever the process locale says.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>

class TField;

// The format of money that no one chose: what a grid shows for an amount without a format.
inline constexpr char16_t kFormatoDinheiro[] = u"#,##0.00";

// A number in a display format of sections "positive;negative;zero": "0" a digit always shown,
// "#" a digit shown when significant, "," anywhere in the integer part for thousand groups, "."
// the decimal point; text in quotes and other characters are copied. Halves round away from zero.
QString FormataNumeroExibicao(Currency Valor, const QString& Formato);
QString FormataNumeroExibicao(long double Valor, const QString& Formato);
// A date in a display format of "d", "dd", "m", "mm", "yy", "yyyy", "h", "hh", "n"/"nn" (minutes;
// also "m"/"mm" right after an hour), "s", "ss"; other characters and quoted text are copied.
QString FormataDataExibicao(TDateTime Valor, const QString& Formato);

// The format a field shows in without one of its own: money for exact amounts of two decimals
// and for the 4-decimal money type; nothing (its plain text) for other fields.
QString FormatoPadraoCampo(const TField& Campo);

// Makes every field's display text follow its display format (or FormatoPadraoCampo). Called by
// the grids and lookups before they show data; calling it again does nothing.
void InstalaFormatosExibicao();
