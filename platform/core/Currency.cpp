/*
 * Parses, prints, rounds and divides amounts held as a 64-bit count of ten-thousandths. Two
 * rounding rules live side by side: FromDouble and the operators on amounts take halves to even,
 * while FromString, Rounded and DivideArredondando take them away from zero, so the helpers are
 * not interchangeable. Products and scaled numerators are formed in 128 bits, and the final result
 * must fit 64.
 */
#include "platform/core/Currency.h"

#include "platform/core/Exceptions.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Divides rounding halves to even, the processor's default for extended arithmetic.
int64_t DivideHalfEven(__int128 num, __int128 den) {
    if (den == 0) throw EConvertError(u"Divisão por zero."_s);
    // Moving the sign to the numerator leaves den positive, which the comparison with twice the
    // remainder relies on.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) r = -r;
    const __int128 twice = r * 2;
    // 5/2 has quotient 2, already even, and stays 2; 7/2 has 3 and goes to 4. The direction comes
    // from num, because q may be 0: -3/4 becomes -1.
    if (twice > den || (twice == den && (q & 1) != 0)) q += num < 0 ? -1 : 1;
    return int64_t(q);
}
}  // namespace

Currency Currency::FromDouble(long double value) { return FromRaw(int64_t(std::nearbyintl(value * Scale))); }

std::optional<Currency> Currency::FromString(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool negative = false;
    if (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+')) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1).trimmed();
    }
    const qsizetype lastComma = text.lastIndexOf(QLatin1Char(','));
    const qsizetype lastDot = text.lastIndexOf(QLatin1Char('.'));
    const qsizetype decimalPos = std::max(lastComma, lastDot);
    // The last mark is the decimal one: "1.234,56" is 1234.56, but "1.234" alone is 1.2340. In
    // "1,234,567" the first comma is neither mark and the text is refused.
    const QChar thousands = decimalPos < 0              ? QChar()
                            : decimalPos == lastComma ? QLatin1Char('.')
                                                      : QLatin1Char(',');
    __int128 units = 0;
    int64_t frac = 0;
    int fracDigits = 0;
    bool any = false;
    bool roundUp = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (i == decimalPos) continue;
        if (c == thousands && (decimalPos < 0 || i < decimalPos)) continue;
        // isDigit also accepts digits of other scripts; the second test keeps only 0 to 9, so that
        // c - '0' is valid.
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
        const int d = c.unicode() - '0';
        any = true;
        if (decimalPos >= 0 && i > decimalPos) {
            if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (fracDigits == 4) {
                // Only the fifth decimal decides the rounding: "1,23455" gives raw 12346. Later
                // digits are checked but have no weight.
                roundUp = d >= 5;
                ++fracDigits;
            }
        } else {
            units = units * 10 + d;
            // Tested at each digit, so a very long number is refused before the accumulator can
            // overflow.
            if (units > __int128(INT64_MAX / Scale)) return std::nullopt;
        }
    }
    // A lone sign or decimal mark has no digit and is no number.
    if (!any) return std::nullopt;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    // The rounding unit may carry into the whole part: "0,99995" gives 9999 + 1, which is exactly
    // 1.
    int64_t raw = int64_t(units) * Scale + frac + (roundUp ? 1 : 0);
    return FromRaw(negative ? -raw : raw);
}

QString Currency::ToString(QChar decimalMark, int decimals) const {
    Currency v = decimals >= 0 && decimals < 4 ? Rounded(decimals) : *this;
    const bool negative = v.raw_ < 0;
    // Negated as unsigned because the lowest 64-bit value has no positive counterpart.
    const uint64_t abs = negative ? uint64_t(0) - uint64_t(v.raw_) : uint64_t(v.raw_);
    QString s = QString::number(abs / Scale);
    QString frac = u"%1"_s.arg(abs % Scale, 4, 10, QLatin1Char('0'));
    if (decimals < 0) {
        while (!frac.isEmpty() && frac.back() == QLatin1Char('0')) frac.chop(1);
    } else if (decimals <= 4) {
        frac.truncate(decimals);
    } else {
        frac += QString(decimals - 4, QLatin1Char('0'));
    }
    if (!frac.isEmpty()) s += decimalMark + frac;
    if (negative && abs != 0) s.prepend(QLatin1Char('-'));
    return s;
}

Currency Currency::Rounded(int decimals) const {
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    int64_t step = 1;
    for (int i = decimals; i < 4; ++i) step *= 10;
    int64_t q = raw_ / step;
    const int64_t r = raw_ % step;
    // Raw 12350 to 2 decimals: step 100, q 123, r 50, so q becomes 124 and the result 1.24; -12350
    // gives -1.24.
    if (r * 2 >= step) ++q;
    else if (r * 2 <= -step) --q;
    return FromRaw(q * step);
}

// Both raws carry the scale, so one is divided out: 1.5 * 2 is 15000 * 20000 / 10000 = 30000.
Currency Currency::operator*(Currency o) const { return FromRaw(DivideHalfEven(__int128(raw_) * o.raw_, Scale)); }

Currency Currency::operator/(int64_t n) const { return FromRaw(DivideHalfEven(raw_, n)); }

// The numerator is scaled before dividing to keep 4 decimals: 1 / 3 is 100000000 / 30000 = 3333.
Currency Currency::operator/(Currency o) const { return FromRaw(DivideHalfEven(__int128(raw_) * Scale, o.raw_)); }

// Unlike DivideHalfEven, 5/2 gives 3 and -5/2 gives -3.
int64_t DivideArredondando(__int128 n, __int128 d) {
    if (d == 0) throw Exception(u"Divisão por zero."_s);
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    const __int128 r = n % d;
    if (r * 2 >= d)
        ++q;
    else if (r * 2 <= -d)
        --q;
    return int64_t(q);
}

int64_t DivideTruncando(__int128 n, __int128 d) {
    if (d == 0) throw Exception(u"Divisão por zero."_s);
    return int64_t(n / d);
}
