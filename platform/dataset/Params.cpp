/*
 * Converts the variant held by a parameter to and from plain types, and looks parameters up by
 * name. The typed setters change the declared type and the value together, while the getters
 * convert whatever is stored and leave it unchanged.
 */
#include "platform/dataset/Params.h"
#include "platform/dataset/ValueText.h"

using namespace Qt::StringLiterals;

// If the conversion yields nothing, the result is 0, which looks the same as a stored 0; callers
// that care must ask IsNull or read Value.
int TParam::AsInteger() const { return int(dataset_detail::VariantToInt64(value_).value_or(0)); }
QString TParam::AsString() const { return dataset_detail::VariantText(value_); }
double TParam::AsFloat() const { return dataset_detail::VariantToDouble(value_).value_or(0); }
Currency TParam::AsCurrency() const { return dataset_detail::VariantToCurrency(value_).value_or(Currency()); }
TDateTime TParam::AsDateTime() const { return dataset_detail::VariantToDateTime(value_).value_or(0); }

void TParam::SetAsInteger(int v) {
    dataType_ = ftInteger;
    value_ = v;
}
void TParam::SetAsString(const QString& v) {
    dataType_ = ftString;
    value_ = v;
}
void TParam::SetAsFloat(double v) {
    dataType_ = ftFloat;
    value_ = v;
}
void TParam::SetAsCurrency(Currency v) {
    dataType_ = ftCurrency;
    value_ = QVariant::fromValue(v);
}
void TParam::SetAsDate(TDateTime v) {
    dataType_ = ftDate;
    value_ = dataset_detail::DateTimeVariant(v, ftDate);
}
void TParam::SetAsDateTime(TDateTime v) {
    dataType_ = ftDateTime;
    value_ = dataset_detail::DateTimeVariant(v, ftDateTime);
}

// Linear search that ignores case. The pointer refers into the vector, so adding, clearing or
// assigning parameters can invalidate it.
TParam* TParams::FindParam(QStringView name) {
    for (auto& p : items_)
        if (QStringView(p.Name()).compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

const TParam* TParams::FindParam(QStringView name) const {
    return const_cast<TParams*>(this)->FindParam(name);
}

TParam& TParams::ParamByName(QStringView name) {
    TParam* p = FindParam(name);
    if (!p) throw EDataSetError(u"Parâmetro '%1' não encontrado"_s.arg(name.toString()));
    return *p;
}

TParam& TParams::CreateParam(TFieldType type, const QString& name, TParamType paramType) {
    items_.emplace_back(name, type);
    items_.back().SetParamType(paramType);
    // Valid only until the list grows again, so finish setting up one parameter before creating
    // the next.
    return items_.back();
}
