#pragma once
// Field types and statement parameters of the database layer.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <variant>
#include <vector>

// The database layer keeps its own TField, TParams, TDataSource and type names apart from the
// client dataset's: programs such as the application server link both.
namespace fb {

// The platform's field types, as far as Firebird columns map to them.
enum class TFieldType {
    ftUnknown,
    ftSmallint,  // SMALLINT
    ftInteger,   // INTEGER
    ftLargeint,  // BIGINT
    ftFloat,     // DOUBLE PRECISION, FLOAT
    ftBCD,       // NUMERIC/DECIMAL with decimals: exact, read as Currency or a scaled integer
    ftCurrency,  // a parameter given as Currency (four decimals, exact)
    ftString,    // VARCHAR
    ftFixedChar, // CHAR (trailing blanks removed when read)
    ftDate,      // DATE
    ftTime,      // TIME
    ftDateTime,  // TIMESTAMP
    ftMemo,      // text BLOB
    ftBlob,      // binary BLOB
    ftBoolean,   // BOOLEAN
};

// One parameter of a statement. A parameter holds one value of one of these kinds: null,
// whole number, floating point, Currency, text, bytes, boolean; dates are TDateTime values
// kept as floating point with DataType telling date, time or timestamp.
class TParam {
public:
    TParam() = default;
    explicit TParam(QString name) : name_(std::move(name)) {}

    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType type) { dataType_ = type; }

    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    // Makes the value null; the data type stays.
    void Clear() { value_ = std::monostate{}; }

    void SetAsInteger(int value);
    void SetAsLargeInt(qint64 value);
    void SetAsFloat(double value);
    void SetAsCurrency(Currency value);
    void SetAsString(const QString& value);
    void SetAsDate(TDateTime value);
    void SetAsTime(TDateTime value);
    void SetAsDateTime(TDateTime value);
    void SetAsMemo(const QString& value);
    void SetAsBlob(const QByteArray& value);
    void SetAsBoolean(bool value);
    // Null QVariant -> null; int/longlong -> integer; double -> float; QString -> text;
    // QByteArray -> blob; bool -> boolean; QDate/QDateTime/QTime -> date, timestamp, time.
    void SetValue(const QVariant& value);

    // Conversions follow the platform: a null reads as 0, "" or false.
    int AsInteger() const { return int(AsLargeInt()); }
    qint64 AsLargeInt() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    QString AsString() const;
    TDateTime AsDateTime() const { return AsFloat(); }
    QByteArray AsBytes() const;
    bool AsBoolean() const;
    QVariant Value() const;

    using Storage = std::variant<std::monostate, qint64, double, Currency, QString, QByteArray, bool>;
    const Storage& Raw() const { return value_; }

private:
    QString name_;
    TFieldType dataType_ = TFieldType::ftUnknown;
    Storage value_;
};

// The parameter list of a statement: one entry for every marker of the SQL text, in order of
// appearance, so a name that occurs twice has two entries. When executing, the i-th marker
// takes the value of the FIRST entry that has the name of the i-th entry: a repeated name binds
// the value given to its first occurrence to all its places, and a list whose names differ from
// the SQL's markers still binds by position.
class TParams {
public:
    int Count() const { return int(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    TParam& operator[](int i) { return items_[size_t(i)]; }
    const TParam& operator[](int i) const { return items_[size_t(i)]; }
    TParam& Items(int i) { return items_[size_t(i)]; }

    // First entry of that name, without regard to case; nullptr when none.
    TParam* FindParam(QStringView name);
    const TParam* FindParam(QStringView name) const;
    // Throws EDatabaseError "Parameter NAME not found" when none.
    TParam& ParamByName(QStringView name);
    const TParam& ParamByName(QStringView name) const;

    TParam& Add(const QString& name);
    void Clear() { items_.clear(); }
    // The value that the i-th marker takes (see the class comment).
    const TParam& BoundValue(int i) const;

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<TParam> items_;
};

// Replaces the ":NAME" markers of an SQL text by "?" and returns the names in order of
// appearance. Markers inside quotes (string literals, quoted identifiers) and comments are
// left alone. A name may be quoted (:"Name").
QString ParseSqlParams(const QString& sql, QStringList* names);

}  // namespace fb
using fb::ParseSqlParams;
