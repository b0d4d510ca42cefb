/*
 * Holds named, typed values and the ordered list that owns them. TParam keeps a declared type
 * beside a variant, and the two can differ, since only the typed setters change both. TParams
 * stores its items by value in a vector, so references to them last only until the list changes.
 */
#pragma once
// Parameters of a provider's SELECT, sent with each request for rows.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/FieldTypes.h"
#include <QString>
#include <QVariant>
#include <vector>

enum TParamType : uint8_t { ptUnknown, ptInput, ptOutput, ptInputOutput };

class TParam {
public:
    TParam() = default;
    TParam(QString name, TFieldType type = ftUnknown) : name_(std::move(name)), dataType_(type) {}

    const QString& Name() const { return name_; }
    void SetName(const QString& v) { name_ = v; }
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType t) { dataType_ = t; }
    TParamType ParamType() const { return paramType_; }
    void SetParamType(TParamType t) { paramType_ = t; }
    bool IsNull() const { return value_.isNull(); }
    const QVariant& Value() const { return value_; }
    // Leaves the declared type as it is, unlike the SetAs methods.
    void SetValue(const QVariant& v) { value_ = v; }
    // Drops only the value; name, declared type and direction stay, so the parameter can be filled
    // again.
    void Clear() { value_ = QVariant(); }

    int AsInteger() const;
    QString AsString() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    void SetAsInteger(int v);
    void SetAsString(const QString& v);
    void SetAsFloat(double v);
    void SetAsCurrency(Currency v);
    void SetAsDate(TDateTime v);
    void SetAsDateTime(TDateTime v);

private:
    QString name_;
    TFieldType dataType_ = ftUnknown;
    // A parameter counts as input unless told otherwise; ptUnknown has to be set explicitly.
    TParamType paramType_ = ptInput;
    QVariant value_;
};

// Ordered list; a name that occurs twice resolves to its first occurrence.
class TParams {
public:
    int Count() const { return int(items_.size()); }
    // Checked access: an index past the end throws std::out_of_range, and so does a negative one,
    // which turns into a huge size_t.
    TParam& operator[](int i) { return items_.at(size_t(i)); }
    const TParam& operator[](int i) const { return items_.at(size_t(i)); }
    TParam* FindParam(QStringView name);
    const TParam* FindParam(QStringView name) const;
    // Raises "Parâmetro '<nome>' não encontrado" for an unknown name.
    TParam& ParamByName(QStringView name);
    TParam& CreateParam(TFieldType type, const QString& name, TParamType paramType = ptInput);
    void Clear() { items_.clear(); }
    // Replaces the whole list with copies, so later changes to either list do not reach the other.
    void Assign(const TParams& other) { items_ = other.items_; }
    bool IsEmpty() const { return items_.empty(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<TParam> items_;
};
