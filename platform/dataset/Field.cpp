/*
 * Gives typed access to one column of a dataset's row store for the record the dataset currently
 * reads. Getters ask the dataset for the physical row, fetch the cell and convert it: null comes
 * back as zero, false or empty, and a value that cannot be converted raises EConvertError. The
 * typed setters all end in SetValue, which checks state and width, writes the cell, lets
 * OnValidate refuse it, and only then tells the dataset through Written. Aggregate fields have no
 * row and read from aggregate_. A field reaches into its dataset's store, view and cursor, so it
 * must not be used after the dataset is gone.
 */
#include "platform/dataset/Field.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/ValueText.h"
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

using dataset_detail::TColumn;

// One hook shared by the fields of all datasets. While it is unset, numbers and dates display as
// AsString.
std::function<QString(const TField&, const QString&)> TField::FormatHook;

const char* FieldTypeName(TFieldType type) {
    // Indexed by the enum's value, so the order must match TFieldType. A new type needs a name
    // here as well as a new ftLastType, which bounds the lookup.
    static const char* names[] = {"Unknown", "Smallint", "Integer", "Largeint", "Boolean", "Float",
                                  "Currency", "BCD", "String", "FixedChar", "Date", "Time",
                                  "DateTime", "Memo", "Blob", "DataSet"};
    return type <= ftLastType ? names[type] : "Unknown";
}

TField::TField(TClientDataSet* dataSet, TFieldDef def, TFieldKind kind)
    : dataSet_(dataSet), def_(std::move(def)), kind_(kind) {}

int TField::DisplayWidth() const {
    // A width set explicitly wins. Otherwise text uses its defined size, so a string of size 40
    // gives 40 and one of size 0 gives 20.
    if (displayWidth_ > 0) return displayWidth_;
    switch (def_.DataType) {
    case ftString:
    case ftFixedChar: return def_.Size > 0 ? def_.Size : 20;
    case ftDate: return 10;
    case ftDateTime: return 18;
    case ftTime: return 8;
    case ftSmallint: return 6;
    case ftInteger: return 10;
    default: return 15;
    }
}

// The dataset picks the row, which may be a scratch row holding the edit buffer rather than the
// stored record. -1 means there is nothing to read.
int TField::Row() const {
    if (kind_ == fkAggregate) return -1;
    return dataSet_->ReadRow();
}

bool TField::IsNull() const {
    if (kind_ == fkAggregate) return !aggregate_ || aggregate_->Value().isNull();
    int row = Row();
    // No row or no store column reads as null, which is what lets the typed getters return their
    // zero value early.
    if (row < 0 || column_ < 0) return true;
    return dataSet_->store_->Cols[size_t(column_)].Null[size_t(row)] != 0;
}

// Takes a physical row of the store, not a position in the view.
QVariant TField::ValueAt(int row) const {
    if (kind_ == fkAggregate) return aggregate_ ? aggregate_->Value() : QVariant();
    if (row < 0 || column_ < 0) return {};
    return dataset_detail::CellVariant(dataSet_->store_->Cols[size_t(column_)], row);
}

QVariant TField::Value() const { return ValueAt(Row()); }

QVariant TField::OldValue() const {
    int row = Row();
    // Only data fields have a logged original. The others return their present value.
    if (row < 0 || column_ < 0 || kind_ != fkData) return Value();
    auto* st = dataSet_->store_.get();
    if (st->Info[size_t(row)].Scratch) {
        // The edit buffer: the record being edited is the current row of the view.
        int idx = dataSet_->cursor_;
        // A record being inserted has no earlier value, so the result is an invalid QVariant.
        if (dataSet_->state_ == dsInsert || idx < 0) return {};
        // Turns the view position into a physical row: with cursor_ 2 and view_ {5, 9, 7}, row 7
        // is the one whose original is looked up.
        row = dataSet_->view_[size_t(idx)];
    }
    return ValueAt(st->OriginalOf(row));
}

QString TField::AsString() const {
    if (kind_ == fkAggregate) return dataset_detail::VariantText(Value());
    int row = Row();
    if (row < 0 || column_ < 0) return {};
    return dataset_detail::CellText(dataSet_->store_->Cols[size_t(column_)], row);
}

QString TField::DisplayText() const {
    QString text;
    // The handler replaces all other formatting and is called for nulls too, so it has to deal
    // with an empty field itself.
    if (OnGetText) {
        OnGetText(const_cast<TField&>(*this), text, true);
        return text;
    }
    // without a format of its own the hook gives the field's default display (money, say)
    if (FormatHook && !IsNull() && (IsNumericType(def_.DataType) || IsDateType(def_.DataType)))
        return FormatHook(*this, displayFormat_);
    return AsString();
}

void TField::ConversionError(const QString& typeName) const {
    throw EConvertError(u"O valor do campo '%1' não pode ser convertido para %2"_s
                            .arg(def_.Name, typeName));
}

int64_t TField::AsLargeInt() const {
    if (IsNull()) return 0;
    QVariant v = Value();
    auto r = dataset_detail::VariantToInt64(v);
    if (!r) ConversionError(u"inteiro"_s);
    return *r;
}

int TField::AsInteger() const {
    int64_t v = AsLargeInt();
    // Checked before narrowing: 3000000000 fits AsLargeInt but raises here instead of wrapping to
    // a negative number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        ConversionError(u"inteiro"_s);
    return int(v);
}

double TField::AsFloat() const {
    if (IsNull()) return 0;
    auto r = dataset_detail::VariantToDouble(Value());
    if (!r) ConversionError(u"número"_s);
    return *r;
}

Currency TField::AsCurrency() const {
    if (IsNull()) return Currency();
    int row = Row();
    if (row >= 0 && column_ >= 0) {
        const TColumn& c = dataSet_->store_->Cols[size_t(column_)];
        // Converts the scaled integer directly, so the amount never passes through a double: slot
        // 12345 at scale 2 is exactly 123.45.
        if (IsExactType(c.Type)) return dataset_detail::ScaledToCurrency(c.Slot[size_t(row)], c.Scale);
    }
    auto r = dataset_detail::VariantToCurrency(Value());
    if (!r) ConversionError(u"valor monetário"_s);
    return *r;
}

TDateTime TField::AsDateTime() const {
    if (IsNull()) return 0;
    auto r = dataset_detail::VariantToDateTime(Value());
    if (!r) ConversionError(u"data"_s);
    return *r;
}

bool TField::AsBoolean() const {
    if (IsNull()) return false;
    auto r = dataset_detail::VariantToBool(Value());
    if (!r) ConversionError(u"lógico"_s);
    return *r;
}

QByteArray TField::AsBytes() const {
    int row = Row();
    if (row < 0 || column_ < 0 || IsNull()) return {};
    const TColumn& c = dataSet_->store_->Cols[size_t(column_)];
    // Text and blob columns return their stored bytes. Other types return their text form in
    // UTF-8.
    if (c.IsVar()) return c.Bytes(row);
    return AsString().toUtf8();
}

void TField::CheckWritable() const {
    auto st = dataSet_->state_;
    if (kind_ == fkAggregate || def_.DataType == ftDataSet)
        throw EDataSetError(u"O campo '%1' não pode ser modificado"_s.arg(def_.Name));
    // While calculated fields are being computed the rules differ: data fields are refused, and
    // other kinds may be written without edit mode and even when marked read-only.
    if (st == dsCalcFields) {
        if (kind_ == fkData)
            throw EDataSetError(u"O campo '%1' não pode ser modificado"_s.arg(def_.Name));
        return;
    }
    if (st != dsEdit && st != dsInsert)
        throw EDataSetError(
            u"%1: o conjunto de dados não está em modo de edição ou inserção"_s
                .arg(dataSet_->Name().isEmpty() ? def_.Name : dataSet_->Name()));
    if (def_.ReadOnly)
        throw EDataSetError(u"O campo '%1' não pode ser modificado"_s.arg(def_.Name));
}

namespace {
// Writes one cell; OnValidate may refuse the value by raising, and the old value comes back.
template <class F> void WriteCell(TField& f, TClientDataSet* ds, TColumn& c, int row, F&& write) {
    // Keeps the parts of the cell that describe its value. Variable types also need their length,
    // since the slot alone does not say how much belongs to the value.
    int64_t slot = c.Slot[size_t(row)];
    uint8_t null = c.Null[size_t(row)];
    uint32_t len = c.IsVar() ? c.Len[size_t(row)] : 0;
    write();
    // Runs after the write, so the handler sees the proposed value through the field's ordinary
    // getters.
    if (f.OnValidate) {
        try {
            f.OnValidate(f);
        } catch (...) {
            c.Slot[size_t(row)] = slot;
            c.Null[size_t(row)] = null;
            if (c.IsVar()) c.Len[size_t(row)] = len;
            // Rethrowing leaves SetValue before Written, so the dataset is not told of a change
            // that was undone.
            throw;
        }
    }
}
} // namespace

void TField::Written() { dataSet_->FieldWritten(this); }

void TField::SetValue(const QVariant& v) {
    CheckWritable();
    int row = Row();
    // With no row or store column the write is silently dropped, with no error and no change
    // notice.
    if (row < 0 || column_ < 0) return;
    TColumn& c = dataSet_->store_->Cols[size_t(column_)];
    // The width rule covers only ftString and ftFixedChar with a size above zero. Memos and nulls
    // skip it. It runs before WriteCell, so overlong text raises with the old cell untouched.
    if ((c.Type == ftString || c.Type == ftFixedChar) && def_.Size > 0 && v.isValid() && !v.isNull()) {
        const QString texto =
            v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : dataset_detail::VariantText(v);
        if (dataset_detail::TextoExcedeLargura(texto, def_.Size))
            throw EConvertError(u"O texto informado para o campo '%1' tem %2 caracteres; o campo aceita até %3."_s
                                    .arg(DisplayLabel())
                                    .arg(texto.size())
                                    .arg(def_.Size));
    }
    WriteCell(*this, dataSet_, c, row, [&] {
        if (!dataset_detail::SetCellFromVariant(c, row, v, def_.Size))
            throw EConvertError(u"'%1' não é um valor válido para o campo '%2'"_s
                                    .arg(dataset_detail::VariantText(v), def_.Name));
    });
    Written();
}

// Null takes the same path as any value: it needs a writable state and OnValidate may refuse it.
void TField::Clear() { SetValue(QVariant()); }
void TField::SetAsString(const QString& v) { SetValue(QVariant(v)); }
// The cast picks a definite QVariant constructor, since int64_t is long on some platforms and
// would be ambiguous.
void TField::SetAsLargeInt(int64_t v) { SetValue(QVariant(qlonglong(v))); }
void TField::SetAsFloat(double v) { SetValue(QVariant(v)); }
void TField::SetAsCurrency(Currency v) { SetValue(QVariant::fromValue(v)); }
void TField::SetAsBoolean(bool v) { SetValue(QVariant(v)); }
void TField::SetAsBytes(const QByteArray& v) { SetValue(QVariant(v)); }
void TField::SetAsDateTime(TDateTime v) { SetValue(dataset_detail::DateTimeVariant(v)); }

void TField::SetText(const QString& v) {
    // An assigned handler takes over completely: nothing is written unless it sets the field
    // itself, which it should do through SetValue or a typed setter, as calling SetText again
    // would recurse.
    if (OnSetText) {
        OnSetText(*this, v);
        return;
    }
    SetAsString(v);
}
