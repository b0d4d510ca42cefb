/*
 * Converts statement parameters between the kinds of value they can hold, and turns named SQL
 * markers into positional ones. Each TParam setter stores a value in a variant together with a
 * field type; the getters then visit the variant, so the stored kind decides the conversion and
 * the field type matters just for doubles, which may be dates or times. ParseSqlParams yields the
 * marker names in order, a TParams list is filled from them, and BoundValue picks the entry whose
 * value a marker takes at execution.
 */
#include "platform/firebird/Params.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/DatabaseError.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace fb {

// Widens to qint64, the one integer alternative of the variant; only dataType_ remembers that the
// value came as an int.
void TParam::SetAsInteger(int value) {
    dataType_ = TFieldType::ftInteger;
    value_ = qint64(value);
}
void TParam::SetAsLargeInt(qint64 value) {
    dataType_ = TFieldType::ftLargeint;
    value_ = value;
}
void TParam::SetAsFloat(double value) {
    dataType_ = TFieldType::ftFloat;
    value_ = value;
}
void TParam::SetAsCurrency(Currency value) {
    dataType_ = TFieldType::ftCurrency;
    value_ = value;
}
void TParam::SetAsString(const QString& value) {
    dataType_ = TFieldType::ftString;
    value_ = value;
}
// The cast to double selects the variant's floating point alternative. From then on dataType_
// alone separates the date from a plain number, so a later SetDataType changes how the same value
// is shown and bound.
void TParam::SetAsDate(TDateTime value) {
    dataType_ = TFieldType::ftDate;
    value_ = double(value);
}
void TParam::SetAsTime(TDateTime value) {
    dataType_ = TFieldType::ftTime;
    value_ = double(value);
}
void TParam::SetAsDateTime(TDateTime value) {
    dataType_ = TFieldType::ftDateTime;
    value_ = double(value);
}
// Stored exactly as SetAsString stores it. Binding looks at the variant and at the marker's type,
// so a memo and a string reach the server the same way.
void TParam::SetAsMemo(const QString& value) {
    dataType_ = TFieldType::ftMemo;
    value_ = value;
}
void TParam::SetAsBlob(const QByteArray& value) {
    dataType_ = TFieldType::ftBlob;
    value_ = value;
}
void TParam::SetAsBoolean(bool value) {
    dataType_ = TFieldType::ftBoolean;
    value_ = value;
}

// Picks the setter from the variant's runtime type, so the value and the data type change
// together; a null keeps the old data type.
void TParam::SetValue(const QVariant& v) {
    // In Qt 6 isNull does not look inside the value: a variant holding a null QString passes this
    // test and becomes an empty text, not a null parameter.
    if (!v.isValid() || v.isNull()) {
        Clear();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        SetAsInteger(v.toInt());
        break;
    // Unsigned int goes with the 64-bit types because its upper half does not fit in an int:
    // 3000000000 would turn negative.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        SetAsLargeInt(v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        SetAsFloat(v.toDouble());
        break;
    case QMetaType::Bool:
        SetAsBoolean(v.toBool());
        break;
    case QMetaType::QByteArray:
        SetAsBlob(v.toByteArray());
        break;
    case QMetaType::QDate:
        SetAsDate(FromQDate(v.toDate()));
        break;
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        SetAsTime(EncodeTime(t.hour(), t.minute(), t.second(), t.msec()));
        break;
    }
    case QMetaType::QDateTime:
        SetAsDateTime(FromQDateTime(v.toDateTime()));
        break;
    // A type not listed above is stored as whatever text QVariant can make of it.
    default:
        SetAsString(v.toString());
        break;
    }
}

namespace {
// Fifteen significant digits are what a double can always give back unchanged, so 0.1 + 0.2 prints
// as 0.3 and not with its binary tail.
QString FloatText(double d) {
    return QString::number(d, 'g', 15);
}
} // namespace

// Visits the variant with one overload for each kind. A double is rounded with halves away from
// zero, so 2.5 gives 3 and -2.5 gives -3; a date's double is rounded like any other number.
qint64 TParam::AsLargeInt() const {
    struct V {
        qint64 operator()(std::monostate) const { return 0; }
        qint64 operator()(qint64 v) const { return v; }
        qint64 operator()(double v) const { return qint64(std::llround(v)); }
        // Rounding comes before the cut to an integer: 2.75 gives 3, where Trunc alone would give
        // 2.
        qint64 operator()(Currency v) const { return v.Rounded(0).Trunc(); }
        // The whole trimmed text must be an integer. An empty text or "12.5" throws, and the
        // message quotes the text untrimmed.
        qint64 operator()(const QString& v) const {
            bool ok = false;
            const qint64 r = v.trimmed().toLongLong(&ok);
            if (!ok) throw EConvertError(u"'%1' is not a valid integer value"_s.arg(v));
            return r;
        }
        qint64 operator()(const QByteArray& v) const { return (*this)(QString::fromUtf8(v)); }
        qint64 operator()(bool v) const { return v ? 1 : 0; }
    };
    return std::visit(V{}, value_);
}

double TParam::AsFloat() const {
    struct V {
        double operator()(std::monostate) const { return 0; }
        double operator()(qint64 v) const { return double(v); }
        double operator()(double v) const { return v; }
        double operator()(Currency v) const { return v.ToDouble(); }
        double operator()(const QString& v) const {
            bool ok = false;
            const double r = v.trimmed().toDouble(&ok);
            if (!ok) throw EConvertError(u"'%1' is not a valid floating point value"_s.arg(v));
            return r;
        }
        double operator()(const QByteArray& v) const { return (*this)(QString::fromUtf8(v)); }
        double operator()(bool v) const { return v ? 1 : 0; }
    };
    return std::visit(V{}, value_);
}

Currency TParam::AsCurrency() const {
    struct V {
        Currency operator()(std::monostate) const { return Currency(); }
        Currency operator()(qint64 v) const { return Currency::FromUnits(v); }
        Currency operator()(double v) const { return Currency::FromDouble(v); }
        Currency operator()(Currency v) const { return v; }
        // FromString reports failure by an empty result, which becomes the exception here; bytes
        // take the same path after being read as UTF-8.
        Currency operator()(const QString& v) const {
            const auto c = Currency::FromString(v.trimmed());
            if (!c) throw EConvertError(u"'%1' is not a valid floating point value"_s.arg(v));
            return *c;
        }
        Currency operator()(const QByteArray& v) const { return (*this)(QString::fromUtf8(v)); }
        Currency operator()(bool v) const { return Currency(v ? 1 : 0); }
    };
    return std::visit(V{}, value_);
}

QString TParam::AsString() const {
    struct V {
        // The visitor carries the field type because a double cannot tell by itself whether it is
        // a number, a date or a time.
        TFieldType type;
        QString operator()(std::monostate) const { return {}; }
        QString operator()(qint64 v) const { return QString::number(v); }
        QString operator()(double v) const {
            switch (type) {
            case TFieldType::ftDate:
                return ToQDate(v).toString(u"dd/MM/yyyy"_s);
            case TFieldType::ftTime:
                return ToQTime(v).toString(u"HH:mm:ss"_s);
            case TFieldType::ftDateTime:
                return ToQDateTime(v).toString(u"dd/MM/yyyy HH:mm:ss"_s);
            default:
                return FloatText(v);
            }
        }
        QString operator()(Currency v) const { return v.ToString(); }
        QString operator()(const QString& v) const { return v; }
        QString operator()(const QByteArray& v) const { return QString::fromUtf8(v); }
        QString operator()(bool v) const { return v ? u"True"_s : u"False"_s; }
    };
    return std::visit(V{dataType_}, value_);
}

// Bytes come back untouched. Every other kind goes through its text: the number 5 gives the one
// byte "5", and a null gives an empty array.
QByteArray TParam::AsBytes() const {
    if (const auto* b = std::get_if<QByteArray>(&value_)) return *b;
    return AsString().toUtf8();
}

// Text is compared and not parsed: "TRUE" and "1" are true, while "2" or "yes" is false without an
// exception. The remaining kinds go through AsLargeInt, so 0.4 rounds to 0 and is false, and bytes
// that hold no integer throw.
bool TParam::AsBoolean() const {
    if (const auto* b = std::get_if<bool>(&value_)) return *b;
    if (const auto* s = std::get_if<QString>(&value_))
        return s->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || *s == QLatin1String("1");
    return AsLargeInt() != 0;
}

QVariant TParam::Value() const {
    struct V {
        TFieldType type;
        QVariant operator()(std::monostate) const { return {}; }
        QVariant operator()(qint64 v) const { return QVariant(v); }
        QVariant operator()(double v) const {
            switch (type) {
            case TFieldType::ftDate:
                return ToQDate(v);
            case TFieldType::ftTime:
                return ToQTime(v);
            case TFieldType::ftDateTime:
                return ToQDateTime(v);
            default:
                return v;
            }
        }
        // QVariant gets a double here, so a value passed on through SetValue comes back as ftFloat
        // and no longer as Currency.
        QVariant operator()(Currency v) const { return v.ToDouble(); }
        QVariant operator()(const QString& v) const { return v; }
        QVariant operator()(const QByteArray& v) const { return v; }
        QVariant operator()(bool v) const { return v; }
    };
    return std::visit(V{dataType_}, value_);
}

TParam* TParams::FindParam(QStringView name) {
    for (auto& p : items_)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

const TParam* TParams::FindParam(QStringView name) const {
    // The cast only shares the search; the other overload changes nothing in the list.
    return const_cast<TParams*>(this)->FindParam(name);
}

TParam& TParams::ParamByName(QStringView name) {
    if (TParam* p = FindParam(name)) return *p;
    throw EDatabaseError(u"Parameter %1 not found"_s.arg(name));
}

const TParam& TParams::ParamByName(QStringView name) const {
    return const_cast<TParams*>(this)->ParamByName(name);
}

// The returned reference, like pointers from FindParam, holds until the next Add, which may move
// the entries to new memory.
TParam& TParams::Add(const QString& name) {
    items_.emplace_back(name);
    return items_.back();
}

// With markers :A, :B, :a, index 2 finds entry 0 and takes its value. An index outside the list
// throws std::out_of_range through at().
const TParam& TParams::BoundValue(int i) const {
    const TParam& own = items_.at(size_t(i));
    // Unnamed entries bind by position; if they were matched by name, they would all take the
    // value of the first unnamed one.
    if (own.Name().isEmpty()) return own;
    // The first entry of the name is this one or one before it. Every marker of every statement
    // run comes here: names of another length are passed over without comparing them.
    for (size_t k = 0; k < size_t(i); ++k) {
        const QString& nome = items_[k].Name();
        if (nome.size() == own.Name().size() && nome.compare(own.Name(), Qt::CaseInsensitive) == 0) return items_[k];
    }
    return own;
}

// Scans the text once from left to right; each branch copies or replaces one stretch and moves i
// past it. "A = :ID AND B = ':X'" becomes "A = ? AND B = ':X'" with the single name ID.
QString ParseSqlParams(const QString& sql, QStringList* names) {
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    auto isNameChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted identifier; a doubled quote stays inside.
            qsizetype j = i + 1;
            // Looks for the closing quote of the same kind. Without one, j ends at n, the rest of
            // the text is copied as it stands and the outer loop ends.
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The line break itself is left for the next pass, which copies it, so the SQL after
            // the comment stays on its own line.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (isNameChar(sql[i + 1]) || sql[i + 1] == QLatin1Char('"'))) {
            // A colon is a marker only with a name character or a double quote right after it; any
            // other colon is copied unchanged.
            qsizetype j = i + 1;
            QString name;
            if (sql[j] == QLatin1Char('"')) {
                const qsizetype close = sql.indexOf(QLatin1Char('"'), j + 1);
                const qsizetype end = close < 0 ? n : close;
                name = sql.mid(j + 1, end - j - 1);
                j = close < 0 ? n : close + 1;
            } else {
                while (j < n && isNameChar(sql[j]))
                    ++j;
                name = sql.mid(i + 1, j - i - 1);
            }
            // Repeated names are appended each time, which keeps the n-th name matched to the n-th
            // "?". The caller may pass null when it wants the text alone.
            if (names) names->append(name);
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace fb
