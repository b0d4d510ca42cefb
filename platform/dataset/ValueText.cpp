/*
 * Converts between three forms of a value: the typed cell of a TColumn, a QVariant and text.
 * Reading goes from the slot to a variant or to text; writing goes through SetCellFromVariant,
 * which picks a conversion by column type and stores its result. Decimals are held as integers
 * scaled by a power of ten, so text and money reach a decimal cell without passing through a
 * double. Dates are day counts from 30/12/1899 with the time as a fraction. The functions keep no
 * state between calls. Values that do not convert come back as nullopt or false, but Rescale
 * throws when its result does not fit.
 */
#include "platform/dataset/ValueText.h"
#include <QTimeZone>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace dataset_detail {

namespace {
// Indexed by a number of decimals: Pow10[2] is 100. The last entry, 10^18, is the largest power of
// ten an int64_t holds, so a scale, or a difference of scales, used as index must lie between 0
// and 18.
constexpr int64_t Pow10[] = {1LL,
                             10LL,
                             100LL,
                             1000LL,
                             10000LL,
                             100000LL,
                             1000000LL,
                             10000000LL,
                             100000000LL,
                             1000000000LL,
                             10000000000LL,
                             100000000000LL,
                             1000000000000LL,
                             10000000000000LL,
                             100000000000000LL,
                             1000000000000000LL,
                             10000000000000000LL,
                             100000000000000000LL,
                             1000000000000000000LL};
// Day 0 of a TDateTime: 2 is 01/01/1900 and -1 is 29/12/1899.
const QDate BaseDate(1899, 12, 30);
constexpr double MsPerDay = 86400000.0;

// Needs b > 0. Division truncates toward zero and the remainder takes the sign of a, so its
// absolute value is compared with half of b: -12350 / 100 gives q = -123 and r = -50, twice 50
// reaches 100, and the result is -124.
int64_t RoundDiv(int64_t a, int64_t b) { // halves away from zero
    int64_t q = a / b, r = a % b;
    if (2 * (r < 0 ? -r : r) >= b) q += (a < 0) ? -1 : 1;
    return q;
}
} // namespace

// Widening is exact and narrowing rounds: from 2 to 4 decimals 1234 becomes 123400, from 4 to 2
// decimals 123450 becomes 1235.
int64_t Rescale(int64_t raw, int from, int to) {
    if (from == to) return raw;
    if (to > from) {
        int64_t m = Pow10[to - from];
        // The limits are divided instead of testing the product, because signed overflow is
        // undefined and could not be detected afterwards. With m = 100 the largest raw accepted is
        // 92233720368547758.
        if (raw > std::numeric_limits<int64_t>::max() / m || raw < std::numeric_limits<int64_t>::min() / m)
            throw EConvertError(u"Valor numérico fora dos limites"_s);
        return raw * m;
    }
    return RoundDiv(raw, Pow10[from - to]);
}

// The raw value of a Currency has four decimals, so 1234 at scale 2 becomes 123400. A scale above
// 4 loses its extra digits to rounding.
Currency ScaledToCurrency(int64_t raw, int scale) { return Currency::FromRaw(Rescale(raw, scale, 4)); }

// Integer arithmetic keeps the text exact, and trailing zeros are dropped: -1250 at scale 2 splits
// into 12 and 50 and gives "-12.5", while 1200 gives "12".
QString ScaledText(int64_t raw, int scale) {
    if (scale <= 0) return QString::number(raw);
    bool neg = raw < 0;
    // Negating as unsigned also handles the lowest int64_t, whose absolute value does not fit a
    // signed one.
    uint64_t u = neg ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    uint64_t p = uint64_t(Pow10[scale]);
    uint64_t ip = u / p, fp = u % p;
    QString s = QString::number(ip);
    if (fp) {
        // The zeros on the left are restored before those on the right are cut: 105 at scale 2
        // leaves fp = 5, which must become "05" to give "1.05" and not "1.5".
        QString frac = QString::number(fp).rightJustified(scale, QLatin1Char('0'));
        while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
        s += QLatin1Char('.') + frac;
    }
    return neg ? QLatin1Char('-') + s : s;
}

// Digits on both sides of the decimal mark build one integer, then padded or rounded to the scale:
// "1.234,567" at scale 2 collects 123456 with round digit 7 and gives 123457. The sign is applied
// last, so negative values round away from zero too.
std::optional<int64_t> ParseScaled(QStringView text, int scale) {
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool neg = false;
    if (text[0] == u'-' || text[0] == u'+') {
        neg = text[0] == u'-';
        ++i;
    }
    // With both marks present the last one is the decimal mark; a lone "," is a decimal mark too.
    qsizetype lastDot = text.lastIndexOf(u'.'), lastComma = text.lastIndexOf(u',');
    qsizetype decPos = std::max(lastDot, lastComma);
    QChar group = decPos == lastDot ? u',' : u'.';
    // A mark that repeats with no mark of the other kind cannot be a decimal mark: "1.234.567" is
    // refused, but "1.234.567,89" passes because the comma is its decimal mark.
    if (lastDot >= 0 && lastComma < 0 && text.count(u'.') > 1) return std::nullopt;
    if (lastComma >= 0 && lastDot < 0 && text.count(u',') > 1) return std::nullopt;
    __int128 value = 0;
    int decimals = 0;
    bool any = false, inFrac = false;
    int roundDigit = -1;
    for (; i < text.size(); ++i) {
        QChar ch = text[i];
        if (i == decPos) {
            inFrac = true;
            continue;
        }
        // Group marks are skipped without counting the digits between them.
        if (ch == group && !inFrac) continue;
        if (!ch.isDigit()) return std::nullopt;
        any = true;
        int d = ch.digitValue();
        if (inFrac) {
            if (decimals == scale) {
                // The first digit past the scale settles the rounding: "2.4999" at scale 0 keeps
                // the 4 and gives 2. Later digits are ignored but still have to be digits.
                if (roundDigit < 0) roundDigit = d;
                continue;
            }
            ++decimals;
        }
        value = value * 10 + d;
        // Checked after each digit, so a long text cannot wrap the 128-bit value, and the padding
        // below, up to 18 more zeros, still fits.
        if (value > (__int128)std::numeric_limits<int64_t>::max()) return std::nullopt;
    }
    // A sign or a mark alone is refused, not read as zero.
    if (!any) return std::nullopt;
    for (; decimals < scale; ++decimals) value *= 10;
    if (roundDigit >= 5) value += 1;
    if (value > (__int128)std::numeric_limits<int64_t>::max()) return std::nullopt;
    return neg ? -int64_t(value) : int64_t(value);
}

QDate DaysToDate(int64_t days) { return BaseDate.addDays(days); }
int64_t DateToDays(const QDate& d) { return BaseDate.daysTo(d); }

// For example -1.25 gives days = -1 and ms = 21600000, which is 29/12/1899 at 06:00.
static void SplitDateTime(TDateTime v, int64_t& days, int64_t& ms) {
    // Before 30/12/1899 the date part counts back and the time is the fraction's absolute value.
    double ip;
    double frac = std::modf(v, &ip);
    days = int64_t(ip);
    // Rounded because most times have no exact binary fraction; truncating could turn 08:30:00
    // into 08:29:59.
    ms = std::llround(std::fabs(frac) * MsPerDay);
    // Rounding can reach a full day, which QTime cannot hold. A value a hair below 3.0 becomes day
    // 3 at 00:00.
    if (ms >= int64_t(MsPerDay)) {
        ms = 0;
        days += (v < 0 ? -1 : 1);
    }
}

// Inverse of SplitDateTime. On negative days the fraction is subtracted, so day -1 at 06:00 is
// -1.25; adding it would give -0.75, which splits as day 0 at 18:00.
static TDateTime JoinDateTime(int64_t days, int64_t ms) {
    double frac = double(ms) / MsPerDay;
    return days < 0 ? double(days) - frac : double(days) + frac;
}

// The formats drop milliseconds. A date-time shows the date alone when its time rounds to 0 ms, so
// half a second past midnight still shows 00:00:00.
QString DateTimeText(TDateTime v, TFieldType type) {
    int64_t days, ms;
    SplitDateTime(v, days, ms);
    QTime t = QTime::fromMSecsSinceStartOfDay(int(ms));
    QString ds = DaysToDate(days).toString(u"dd/MM/yyyy"_s);
    if (type == ftDate) return ds;
    QString ts = t.toString(u"hh:mm:ss"_s);
    if (type == ftTime) return ts;
    return ms == 0 ? ds : ds + QLatin1Char(' ') + ts;
}

QVariant DateTimeVariant(TDateTime v, TFieldType type) {
    int64_t days, ms;
    SplitDateTime(v, days, ms);
    QTime t = QTime::fromMSecsSinceStartOfDay(int(ms));
    if (type == ftDate) return DaysToDate(days);
    if (type == ftTime) return t;
    // UTC, so that no local-time gap moves a stored hour.
    return QDateTime(DaysToDate(days), t, Qt::UTC);
}

// Takes a date, a time, or both parted by a blank or a "T". With slashes the day comes first, so
// "01/02/2024" is 1 February; without them the date must be in ISO form. A time alone is placed on
// day 0, giving a pure fraction.
std::optional<TDateTime> ParseDateTimeText(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    QStringView datePart = text, timePart;
    qsizetype sp = text.indexOf(u' ');
    if (sp < 0) sp = text.indexOf(u'T');
    if (sp >= 0) {
        datePart = text.left(sp);
        timePart = text.mid(sp + 1).trimmed();
    }
    auto parseTime = [](QStringView s) -> std::optional<int64_t> {
        // A format has to match the whole text, hence the tries from the longest to the shortest:
        // "08:30" fails the first two and matches "H:m".
        QTime t = QTime::fromString(s.toString(), u"H:m:s.z"_s);
        if (!t.isValid()) t = QTime::fromString(s.toString(), u"H:m:s"_s);
        if (!t.isValid()) t = QTime::fromString(s.toString(), u"H:m"_s);
        if (!t.isValid()) return std::nullopt;
        return t.msecsSinceStartOfDay();
    };
    if (datePart.contains(u':') && timePart.isEmpty()) {
        auto ms = parseTime(datePart);
        if (!ms) return std::nullopt;
        return JoinDateTime(0, *ms);
    }
    QDate d;
    if (datePart.contains(u'/')) {
        auto parts = datePart.split(u'/');
        if (parts.size() != 3) return std::nullopt;
        bool ok1, ok2, ok3;
        int day = parts[0].toInt(&ok1), month = parts[1].toInt(&ok2), year = parts[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3) return std::nullopt;
        // The number of characters typed decides, not the value: "24" is expanded, while "0024"
        // stays the year 24.
        if (parts[2].size() <= 2) year = ExpandeAnoDoisDigitos(year);
        d = QDate(year, month, day);
    } else {
        d = QDate::fromString(datePart.toString(), Qt::ISODate);
    }
    // Also catches well-formed but impossible dates such as 31/02/2024.
    if (!d.isValid()) return std::nullopt;
    int64_t ms = 0;
    if (!timePart.isEmpty()) {
        auto t = parseTime(timePart);
        if (!t) return std::nullopt;
        ms = *t;
    }
    return JoinDateTime(DateToDays(d), ms);
}

// The type id of a custom metatype is given at run time and cannot be a case label, so callers
// test for Currency before their switch.
bool IsCurrencyVariant(const QVariant& v) { return v.metaType() == QMetaType::fromType<Currency>(); }

// Dates and times use the formats of DateTimeText, which ParseDateTimeText can read back without
// the milliseconds. Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
QString VariantText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (IsCurrencyVariant(v)) return v.value<Currency>().ToString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return v.toDate().toString(u"dd/MM/yyyy"_s);
    case QMetaType::QTime: return v.toTime().toString(u"hh:mm:ss"_s);
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0)) return dt.date().toString(u"dd/MM/yyyy"_s);
        return dt.date().toString(u"dd/MM/yyyy"_s) + QLatin1Char(' ') +
               dt.time().toString(u"hh:mm:ss"_s);
    }
    case QMetaType::Bool: return v.toBool() ? u"True"_s : u"False"_s;
    default: return v.toString();
    }
}

std::optional<int64_t> VariantToInt64(const QVariant& v) {
    if (IsCurrencyVariant(v)) {
        int64_t raw = v.value<Currency>().Raw();
        // Halves go away from zero here: 2.5 is raw 25000 and gives 3.
        return Rescale(raw, 4, 0);
    }
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt: return v.toLongLong();
    case QMetaType::ULongLong: {
        auto u = v.toULongLong();
        // A larger value would turn negative in the cast.
        if (u > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return int64_t(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
        // 4.
        double d = std::nearbyint(v.toDouble());
        // The bound lies just under the int64_t maximum of about 9.223e18, so the cast below is
        // defined; NaN and infinities are refused as well.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return std::nullopt;
        return int64_t(d);
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        auto d = VariantToDateTime(v);
        return int64_t(std::trunc(*d));
    }
    case QMetaType::QString: {
        QString s = v.toString().trimmed();
        bool ok;
        qlonglong n = s.toLongLong(&ok);
        if (ok) return n;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<double> VariantToDouble(const QVariant& v) {
    if (IsCurrencyVariant(v)) return v.value<Currency>().ToDouble();
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return VariantToDateTime(v);
    case QMetaType::QString: {
        QString s = v.toString().trimmed();
        bool ok;
        double d = s.toDouble(&ok);
        if (ok) return d;
        // Second try, for a decimal comma: "0,5" becomes 0.5. When a dot is present the comma
        // stays, so "1.234,5" is refused here although ParseScaled accepts it.
        QString t = s;
        if (!t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
        d = t.toDouble(&ok);
        if (ok) return d;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<Currency> VariantToCurrency(const QVariant& v) {
    if (IsCurrencyVariant(v)) return v.value<Currency>();
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt: return Currency::FromUnits(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return Currency::FromDouble(v.toDouble());
    case QMetaType::QString: {
        // Parsed straight to four decimals, so "0,1" is exactly raw 1000 with no double in
        // between.
        auto r = ParseScaled(v.toString(), 4);
        if (!r) return std::nullopt;
        return Currency::FromRaw(*r);
    }
    default: {
        auto d = VariantToDouble(v);
        if (!d) return std::nullopt;
        return Currency::FromDouble(*d);
    }
    }
}

// Numbers fall to the default and count as days. VariantToDouble calls back here for date types,
// but these have their own cases above the default, so the two cannot loop.
std::optional<TDateTime> VariantToDateTime(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate: {
        QDate d = v.toDate();
        if (!d.isValid()) return std::nullopt;
        return double(DateToDays(d));
    }
    case QMetaType::QTime: {
        QTime t = v.toTime();
        if (!t.isValid()) return std::nullopt;
        return JoinDateTime(0, t.msecsSinceStartOfDay());
    }
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        if (!dt.isValid()) return std::nullopt;
        return JoinDateTime(DateToDays(dt.date()), dt.time().msecsSinceStartOfDay());
    }
    case QMetaType::QString: return ParseDateTimeText(v.toString());
    default: return VariantToDouble(v);
    }
}

// Text is matched against fixed words and not read as a number: the text "2" is refused, while the
// number 2 is true. Blank text is false.
std::optional<bool> VariantToBool(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed().toUpper();
        if (s == u"TRUE" || s == u"T" || s == u"S" || s == u"Y" || s == u"1") return true;
        if (s == u"FALSE" || s == u"F" || s == u"N" || s == u"0" || s.isEmpty()) return false;
        return std::nullopt;
    }
    auto n = VariantToDouble(v);
    if (!n) return std::nullopt;
    return *n != 0;
}

// Text and blobs are copied out of the arena, so the variant stays valid when a later append moves
// the arena's block. A type with no case, such as ftDataSet, gives an empty variant, as a null
// cell does.
QVariant CellVariant(const TColumn& c, int32_t row) {
    if (c.Null[size_t(row)]) return {};
    int64_t s = c.Slot[size_t(row)];
    switch (c.Type) {
    case ftSmallint:
    case ftInteger: return QVariant(int(s));
    case ftLargeint: return QVariant(qlonglong(s));
    case ftBoolean: return QVariant(s != 0);
    case ftFloat: return QVariant(c.Double(row));
    case ftCurrency:
    case ftBCD:
        // Up to four decimals fit a Currency exactly. It would round off further ones, so those
        // columns give a double instead.
        if (c.Scale <= 4) return QVariant::fromValue(ScaledToCurrency(s, c.Scale));
        return QVariant(double(s) / double(Pow10[c.Scale]));
    case ftDate:
    case ftTime:
    case ftDateTime: return DateTimeVariant(c.Double(row), c.Type);
    case ftString:
    case ftFixedChar:
    case ftMemo: return QVariant(c.Text(row).toString());
    case ftBlob: return QVariant(c.Bytes(row));
    default: return {};
    }
}

QString CellText(const TColumn& c, int32_t row) {
    if (c.Null[size_t(row)]) return {};
    int64_t s = c.Slot[size_t(row)];
    switch (c.Type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint: return QString::number(s);
    case ftBoolean: return s ? u"True"_s : u"False"_s;
    case ftFloat: return QString::number(c.Double(row), 'g', 15);
    case ftCurrency:
    // Written from the scaled integer, so a column with more than four decimals keeps digits that
    // the double of CellVariant may lose.
    case ftBCD: return ScaledText(s, c.Scale);
    case ftDate:
    case ftTime:
    case ftDateTime: return DateTimeText(c.Double(row), c.Type);
    case ftString:
    case ftFixedChar:
    case ftMemo: return c.Text(row).toString();
    case ftBlob: return QString::fromLatin1(c.Bytes(row));
    default: return {};
    }
}

// Looks past the first extra character because text may follow blanks: at width 3 "Ana  " fits but
// "Ana b" does not.
bool TextoExcedeLargura(QStringView texto, int maxChars) {
    if (maxChars <= 0) return false;
    for (qsizetype i = maxChars; i < texto.size(); ++i)
        if (texto[i] != QLatin1Char(' ')) return true;
    return false;
}

// The row must already exist in the column. A refusal, or a throw from Rescale, comes before the
// cell is written, so the old value and null flag stay. Logging the row and bumping the store's
// Version are left to the caller.
bool SetCellFromVariant(TColumn& c, int32_t row, const QVariant& v, int maxChars) {
    size_t r = size_t(row);
    if (v.isNull() || !v.isValid()) {
        c.Null[r] = 1;
        // For text and blobs, offset 0 with length 0 reads as empty; the old bytes stay in the
        // append-only arena.
        c.Slot[r] = 0;
        if (c.IsVar()) c.Len[r] = 0;
        return true;
    }
    switch (c.Type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint: {
        std::optional<int64_t> n = VariantToInt64(v);
        if (!n && v.typeId() == QMetaType::QString) {
            // "12.0" typed into an integer field still is 12; "12.5" is not an integer.
            auto scaled = ParseScaled(v.toString(), 4);
            // "12.0" parses to 120000 and leaves no remainder; "12.5" parses to 125000, leaves
            // 5000 and is refused.
            if (scaled && *scaled % 10000 == 0) n = *scaled / 10000;
        }
        if (!n) return false;
        int64_t lo = c.Type == ftSmallint ? -32768 : c.Type == ftInteger ? std::numeric_limits<int>::min()
                                                                         : std::numeric_limits<int64_t>::min();
        int64_t hi = c.Type == ftSmallint ? 32767 : c.Type == ftInteger ? std::numeric_limits<int>::max()
                                                                        : std::numeric_limits<int64_t>::max();
        // Refused rather than narrowed: 40000 does not go into an ftSmallint, and CellVariant can
        // cast an ftInteger slot to int without loss.
        if (*n < lo || *n > hi) return false;
        c.Slot[r] = *n;
        break;
    }
    case ftBoolean: {
        auto b = VariantToBool(v);
        if (!b) return false;
        c.Slot[r] = *b ? 1 : 0;
        break;
    }
    case ftFloat: {
        auto d = VariantToDouble(v);
        if (!d) return false;
        c.SetDouble(row, *d);
        break;
    }
    case ftCurrency:
    case ftBCD: {
        std::optional<int64_t> raw;
        if (IsCurrencyVariant(v))
            raw = Rescale(v.value<Currency>().Raw(), 4, c.Scale);
        else if (v.typeId() == QMetaType::QString)
            raw = ParseScaled(v.toString(), c.Scale);
        else if ((v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) && c.Scale <= 4) {
            // Through the 4-decimal money value first, as the platform converts a double: 2.675
            // (stored as 2.67499...) is 2.6750 and then 2.68, not 2.67.
            double d = v.toDouble();
            // Four decimals in 64 bits end near 9.22e14, so the range is tested before the value
            // becomes a Currency.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e14) return false;
            raw = Rescale(Currency::FromDouble(d).Raw(), 4, c.Scale);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            // Above four decimals a Currency would drop digits, so the double is scaled directly:
            // 1.23456 at scale 5 becomes 123456. The bound below keeps llround within range.
            long double x = (long double)v.toDouble() * (long double)Pow10[c.Scale];
            if (!std::isfinite((double)x) || std::fabs((double)x) > 9.2e18) return false;
            raw = std::llround(x);
        } else {
            auto n = VariantToInt64(v);
            // Whole numbers start at scale 0: 12 at scale 2 is stored as 1200.
            if (n) raw = Rescale(*n, 0, c.Scale);
        }
        if (!raw) return false;
        c.Slot[r] = *raw;
        break;
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
        auto d = VariantToDateTime(v);
        if (!d || !std::isfinite(*d)) return false;
        double x = *d;
        // Cutting toward zero keeps the day of negative values too: -1.25 becomes -1, still
        // 29/12/1899.
        if (c.Type == ftDate) x = std::trunc(x);
        // The day is dropped and the time kept as a positive fraction: 45000.25 and -1.25 both
        // store 0.25, which is 06:00.
        if (c.Type == ftTime) x = std::fabs(x - std::trunc(x));
        c.SetDouble(row, x);
        break;
    }
    case ftString:
    case ftFixedChar:
    case ftMemo: {
        QString s = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : VariantText(v);
        // The width counts UTF-16 units, so a character outside the basic plane takes two. Memos
        // have no width limit.
        if (maxChars > 0 && c.Type != ftMemo && s.size() > maxChars) {
            // Blanks past the width are padding and go, as the database drops them; anything else
            // would be lost in silence, so the text is refused.
            if (TextoExcedeLargura(s, maxChars)) return false;
            s.truncate(maxChars);
        }
        c.SetText(row, s);
        break;
    }
    case ftBlob: {
        QByteArray b = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        c.SetVar(row, b.constData(), size_t(b.size()));
        break;
    }
    default: return false;
    }
    c.Null[r] = 0;
    return true;
}

} // namespace dataset_detail
