#pragma once
// Conversions between stored cells, QVariant values and text, shared by fields, filters, locate
// and packets. Text uses "." as decimal mark (a "," is accepted on input) and dd/mm/yyyy dates.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/RowStore.h"
#include <QVariant>
#include <optional>

namespace dataset_detail {

QVariant CellVariant(const TColumn& c, int32_t row);
QString CellText(const TColumn& c, int32_t row);
// Writes a value converted to the column's type; false when it does not convert, or when a text
// is wider than maxChars (when > 0) by more than trailing blanks, which are dropped.
bool SetCellFromVariant(TColumn& c, int32_t row, const QVariant& v, int maxChars);
// Whether a text holds more than blanks past maxChars characters (never when maxChars <= 0).
bool TextoExcedeLargura(QStringView texto, int maxChars);

QString VariantText(const QVariant& v);
std::optional<int64_t> VariantToInt64(const QVariant& v);
std::optional<double> VariantToDouble(const QVariant& v);
std::optional<Currency> VariantToCurrency(const QVariant& v);
std::optional<TDateTime> VariantToDateTime(const QVariant& v);
std::optional<bool> VariantToBool(const QVariant& v);
// Exact value at `scale` decimals from text ("1234.5", "-0,01"), halves away from zero.
std::optional<int64_t> ParseScaled(QStringView text, int scale);
std::optional<TDateTime> ParseDateTimeText(QStringView text);
QString ScaledText(int64_t raw, int scale);
Currency ScaledToCurrency(int64_t raw, int scale);
// raw at `from` decimals to `to` decimals, halves away from zero.
int64_t Rescale(int64_t raw, int from, int to);
QString DateTimeText(TDateTime v, TFieldType type);
QVariant DateTimeVariant(TDateTime v, TFieldType type = ftDateTime);
QDate DaysToDate(int64_t days);
int64_t DateToDays(const QDate& d);
bool IsCurrencyVariant(const QVariant& v);

} // namespace dataset_detail
