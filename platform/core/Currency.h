#pragma once
// Exact money: a 64-bit integer scaled by 10,000, as the system keeps every amount on the
// client and on the wire. Arithmetic between amounts is exact; products round to 4 decimals.
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int units) : raw_(int64_t(units) * Scale) {}
    static constexpr Currency FromRaw(int64_t raw) {
        Currency c;
        c.raw_ = raw;
        return c;
    }
    static constexpr Currency FromUnits(int64_t units) { return FromRaw(units * Scale); }
    // Nearest value at 4 decimals, halves to even, as the processor's conversion does.
    static Currency FromDouble(long double value);
    // Text with "," or "." as decimal mark; with both present, the last one is the decimal mark and
    // the other groups thousands. Blanks around are ignored. Nothing when the text is no number.
    static std::optional<Currency> FromString(QStringView text);

    constexpr int64_t Raw() const { return raw_; }
    double ToDouble() const { return double(raw_) / Scale; }
    long double ToLongDouble() const { return (long double)raw_ / Scale; }
    // Plain text with the given decimal mark and no thousands mark; decimals -1 keeps only the
    // significant ones (at least none), otherwise exactly that many (rounded half away from zero).
    QString ToString(QChar decimalMark = QLatin1Char('.'), int decimals = -1) const;
    // Whole units, truncated towards zero.
    constexpr int64_t Trunc() const { return raw_ / Scale; }
    // Rounded to the given number of decimals (0-4), halves away from zero.
    Currency Rounded(int decimals) const;

    constexpr Currency operator-() const { return FromRaw(-raw_); }
    constexpr Currency operator+(Currency o) const { return FromRaw(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return FromRaw(raw_ - o.raw_); }
    Currency& operator+=(Currency o) {
        raw_ += o.raw_;
        return *this;
    }
    Currency& operator-=(Currency o) {
        raw_ -= o.raw_;
        return *this;
    }
    constexpr Currency operator*(int64_t n) const { return FromRaw(raw_ * n); }
    // Product of two amounts (a rate times a value), rounded to 4 decimals, halves to even.
    Currency operator*(Currency o) const;
    // Quotient rounded to 4 decimals, halves to even. Division by zero throws.
    Currency operator/(int64_t n) const;
    Currency operator/(Currency o) const;

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool operator==(const Currency&) const = default;
    constexpr bool IsZero() const { return raw_ == 0; }

private:
    int64_t raw_ = 0;
};

// n / d rounded to the nearest integer, halves away from zero; d must not be 0 (throws).
int64_t DivideArredondando(__int128 n, __int128 d);
// n / d truncated towards zero; d must not be 0 (throws).
int64_t DivideTruncando(__int128 n, __int128 d);
