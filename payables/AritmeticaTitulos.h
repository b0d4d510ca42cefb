#pragma once
// Exact arithmetic of títulos: amounts are Currency, percentages of plans and apportionments are
// micro-percent integers (6 decimals), charge rates are hundredths of a percent point. Every
// product is computed exactly and rounded once, halves away from zero, as Arredonda does.
#include "platform/core/Currency.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// 33,333333 % is 33'333'333.
using TPercentual = int64_t;
inline constexpr TPercentual CemPorCento = 100'000'000;
// 2,50 % is 250.
using TTaxa = int64_t;

// Arredonda(Valor, 2).
inline Currency Arredonda2(Currency Valor) {
    return Valor.Rounded(2);
}
inline Currency DeCentavos(int64_t centavos) {
    return Currency::FromRaw(centavos * 100);
}
// Arredonda(Base × Percentual / 100, 2).
Currency ValorDoPercentual(Currency Base, TPercentual Percentual);
// Arredonda(Base × Taxa / 100, 2).
Currency ValorDaTaxa(Currency Base, TTaxa Taxa);
// Arredonda(Valor / Base × 100, 2) as a rate; 0 when Base is 0.
TTaxa TaxaDoValor(Currency Valor, Currency Base);
// Arredonda(Valor / Total × 100, 6); 0 when Total is 0.
TPercentual PercentualDoValor(Currency Valor, Currency Total);
// Arredonda(Valor / N, 2).
Currency DivideArredonda2(Currency Valor, int64_t N);
// Valor / N cut to the cent, towards zero.
Currency DivideTrunca2(Currency Valor, int64_t N);
// Arredonda(Valor × Numerador / Denominador, 2); Denominador not 0.
Currency Proporcao2(Currency Valor, Currency Numerador, Currency Denominador);

// "33,333333": six decimals with the given decimal mark.
QString TextoPercentual(TPercentual Percentual, QChar Marca = QLatin1Char(','));
// A percentage typed with "," or "." as decimal mark ("33,333333", "50", " 17.5 "); empty text is
// 0; digits past the sixth decimal are rounded. Nothing when the text is no number.
std::optional<TPercentual> LePercentual(QStringView Texto);
// A rate in hundredths from a plain number ("2.5", "0,33").
std::optional<TTaxa> LeTaxa(QStringView Texto);
// 2.50 written as "2.50".
QString TextoTaxa(TTaxa Taxa);
