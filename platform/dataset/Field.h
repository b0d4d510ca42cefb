#pragma once
// A field of a dataset: its definition and typed access to the value of the current record.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/FieldTypes.h"
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

class TClientDataSet;
class TAggregate;

class TField {
public:
    TField(TClientDataSet* dataSet, TFieldDef def, TFieldKind kind);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TClientDataSet* DataSet() const { return dataSet_; }
    const QString& FieldName() const { return def_.Name; }
    TFieldType DataType() const { return def_.DataType; }
    TFieldKind FieldKind() const { return kind_; }
    int Size() const { return def_.Size; }
    int Precision() const { return def_.Precision; }
    int Scale() const { return ExactScale(def_); }
    bool Required() const { return def_.Required; }
    void SetRequired(bool v) { def_.Required = v; }
    bool ReadOnly() const { return def_.ReadOnly; }
    void SetReadOnly(bool v) { def_.ReadOnly = v; }
    const QString& Origin() const { return def_.Origin; }
    uint8_t ProviderFlags() const { return def_.ProviderFlags; }
    void SetProviderFlags(uint8_t flags) { def_.ProviderFlags = flags; }
    const TFieldDef& Def() const { return def_; }
    int Index() const { return index_; }
    bool IsCalculated() const { return kind_ == fkCalculated || kind_ == fkInternalCalc; }

    // Presentation, for grids and edits.
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? def_.Name : displayLabel_; }
    void SetDisplayLabel(const QString& v) { displayLabel_ = v; }
    int DisplayWidth() const;
    void SetDisplayWidth(int v) { displayWidth_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& v) { displayFormat_ = v; }
    const QString& EditFormat() const { return editFormat_; }
    void SetEditFormat(const QString& v) { editFormat_ = v; }
    const QString& EditMask() const { return editMask_; }
    void SetEditMask(const QString& v) { editMask_ = v; }

    // Value of the current record.
    bool IsNull() const;
    QString AsString() const;   // numbers with "." as decimal mark; dates as dd/mm/yyyy
    int AsInteger() const;
    int64_t AsLargeInt() const;
    double AsFloat() const;
    Currency AsCurrency() const; // exact for exact types; rounded at 4 decimals for doubles
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;
    // Null, or: int, qlonglong, bool, double, Currency (exact types up to 4 decimals; double beyond),
    // QString, QDate, QTime, QDateTime, QByteArray.
    QVariant Value() const;
    // The value at the last apply (the current one for rows not changed since).
    QVariant OldValue() const;
    QString DisplayText() const;
    QString Text() const { return DisplayText(); }

    void SetAsString(const QString& v);
    void SetAsInteger(int v) { SetAsLargeInt(v); }
    void SetAsLargeInt(int64_t v);
    void SetAsFloat(double v);
    void SetAsCurrency(Currency v);
    void SetAsDateTime(TDateTime v);
    void SetAsBoolean(bool v);
    void SetAsBytes(const QByteArray& v);
    void SetValue(const QVariant& v);
    void Clear();
    // Writes through OnSetText when assigned, else as SetAsString.
    void SetText(const QString& v);

    // Events, as the platform's field events.
    std::function<void(TField&)> OnChange;
    std::function<void(TField&)> OnValidate;
    std::function<void(TField&, QString& text, bool displayText)> OnGetText;
    std::function<void(TField&, const QString& text)> OnSetText;

    // How DisplayFormat is applied to numbers and dates (the framework installs its FormatFloat).
    static std::function<QString(const TField&, const QString& format)> FormatHook;

private:
    friend class TClientDataSet;
    int Row() const; // physical row to read, -1 when none
    void CheckWritable() const;
    void Written();
    QVariant ValueAt(int row) const;
    [[noreturn]] void ConversionError(const QString& typeName) const;

    TClientDataSet* dataSet_;
    TFieldDef def_;
    TFieldKind kind_;
    int index_ = -1;  // position in Fields
    int column_ = -1; // column in the store
    TAggregate* aggregate_ = nullptr;
    QString displayLabel_, displayFormat_, editFormat_, editMask_;
    int displayWidth_ = 0;
    bool visible_ = true;
};
