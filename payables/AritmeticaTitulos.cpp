/*
 * Does the percentage and rate arithmetic of amounts in scaled integers, and reads and writes
 * those figures as text. Products are widened to 128 bits before the division, which then rounds
 * or truncates straight to cents, so there is one rounding per result.
 */
#include "payables/AritmeticaTitulos.h"

#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

// Raw amounts carry 4 decimals; a cent is 100 raw units.
Currency ValorDoPercentual(Currency Base, TPercentual Percentual) {
    // raw × p / 1e6 / 100 gives raw units; / 100 more gives cents.
    return DeCentavos(DivideArredondando(__int128(Base.Raw()) * Percentual, __int128(10'000'000'000LL)));
}

Currency ValorDaTaxa(Currency Base, TTaxa Taxa) {
    // 100,00 is 1,000,000 raw and a rate of 2,50 is 250; the product divided by 1,000,000 gives
    // 250 cents, or 2,50.
    return DeCentavos(DivideArredondando(__int128(Base.Raw()) * Taxa, 1'000'000));
}

TTaxa TaxaDoValor(Currency Valor, Currency Base) {
    // A zero base has no rate; 0 is returned instead of dividing by it.
    if (Base.IsZero()) return 0;
    return DivideArredondando(__int128(Valor.Raw()) * 10'000, Base.Raw());
}

TPercentual PercentualDoValor(Currency Valor, Currency Total) {
    if (Total.IsZero()) return 0;
    return DivideArredondando(__int128(Valor.Raw()) * CemPorCento, Total.Raw());
}

Currency DivideArredonda2(Currency Valor, int64_t N) {
    return DeCentavos(DivideArredondando(Valor.Raw(), __int128(N) * 100));
}

Currency DivideTrunca2(Currency Valor, int64_t N) {
    // 20,00 over 3 gives 6,66 here and 6,67 in DivideArredonda2. N must not be zero.
    return DeCentavos(DivideTruncando(Valor.Raw(), __int128(N) * 100));
}

Currency Proporcao2(Currency Valor, Currency Numerador, Currency Denominador) {
    return DeCentavos(
        DivideArredondando(__int128(Valor.Raw()) * Numerador.Raw(), __int128(Denominador.Raw()) * 100));
}

QString TextoPercentual(TPercentual Percentual, QChar Marca) {
    const bool negativo = Percentual < 0;
    // The magnitude is taken in unsigned arithmetic, where even the most negative value can be
    // negated. The sign is written apart because -0,5 has a whole part of 0, which would lose it.
    const uint64_t a = negativo ? uint64_t(0) - uint64_t(Percentual) : uint64_t(Percentual);
    QString s = QString::number(a / 1'000'000) + Marca + u"%1"_s.arg(a % 1'000'000, 6, 10, QLatin1Char('0'));
    if (negativo) s.prepend(QLatin1Char('-'));
    return s;
}

namespace {
// A decimal number scaled by 10^Casas, halves away from zero past the last kept decimal.
std::optional<int64_t> LeDecimal(QStringView Texto, int Casas) {
    const QString t = Texto.trimmed().toString();
    // Blank text reads as zero, not as an error.
    if (t.isEmpty()) return 0;
    int i = 0;
    bool negativo = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negativo = t[0] == QLatin1Char('-');
        ++i;
    }
    __int128 inteiro = 0;
    int digitos = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++digitos) {
        inteiro = inteiro * 10 + t[i].digitValue();
        if (inteiro > __int128(1) << 62) return std::nullopt;
    }
    int64_t escala = 1;
    for (int c = 0; c < Casas; ++c)
        escala *= 10;
    __int128 fracao = 0;
    int casas = 0;
    bool arredondaAcima = false;
    if (i < t.size() && (t[i] == QLatin1Char(',') || t[i] == QLatin1Char('.'))) {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i, ++digitos) {
            if (casas < Casas) {
                fracao = fracao * 10 + t[i].digitValue();
                ++casas;
            } else if (casas == Casas) {
                // Only the first dropped digit decides the rounding; later ones are consumed but
                // ignored. With two decimals, "1,005" gives 101 and "1,0049" gives 100.
                arredondaAcima = t[i].digitValue() >= 5;
                ++casas;
            }
        }
    }
    // Leftover characters or a lack of digits refuse the text: "1.234,56" stops at its second
    // separator, while ",5" and "5," are accepted.
    if (i != t.size() || digitos == 0) return std::nullopt;
    for (int c = std::min(casas, Casas); c < Casas; ++c)
        fracao *= 10;
    // Rounding acts on the magnitude before the sign, so halves move away from zero, and a carry
    // reaches the whole part: "0,999" with two decimals becomes 100.
    __int128 v = inteiro * escala + fracao + (arredondaAcima ? 1 : 0);
    return int64_t(negativo ? -v : v);
}
} // namespace

std::optional<TPercentual> LePercentual(QStringView Texto) {
    return LeDecimal(Texto, 6);
}

std::optional<TTaxa> LeTaxa(QStringView Texto) {
    return LeDecimal(Texto, 2);
}

QString TextoTaxa(TTaxa Taxa) {
    // A rate has two decimals and a raw amount four, hence the factor: 250 becomes 25,000 raw and
    // prints as "2.50".
    return Currency::FromRaw(Taxa * 100).ToString(QLatin1Char('.'), 2);
}
