/*
 * Decides the 100 % rules on whole millionths instead of doubles, so that sums and comparisons at
 * the limit are exact. The first functions round a sum to its shown or exact form, and the others
 * judge the results.
 */
#include "masterdata/RegrasRateio.h"

#include "framework/LibFuncoes.h"

#include <algorithm>
#include <cmath>

namespace {
// Percentages compared as whole millionths, so that 33,333333 * 3 and 100 meet exactly.
int64_t Milionesimos(double v) {
    return int64_t(std::llround(v * 1e6));
}
} // namespace

double TotalRateadoExibido(double Soma) {
    return double(Arredonda(static_cast<long double>(Soma), 2));
}

double TotalRateadoExato(double Soma) {
    return double(Arredonda(static_cast<long double>(Soma), 6));
}

bool RateioCompleto(double TotalExibido) {
    // Three lines of 33,333333 add up to 99,999999, shown as 100,00, and so count as complete.
    return Milionesimos(TotalExibido) >= 100'000'000;
}

double PercentualNovaLinha(double TotalExibido) {
    // a line holds 0 to 100 %, whatever an older table's lines add up to
    return double(std::clamp<int64_t>(100'000'000 - Milionesimos(TotalExibido), 0, 100'000'000)) / 1e6;
}

bool PercentualLinhaValido(double Percentual) {
    const int64_t m = Milionesimos(Percentual);
    return m >= 0 && m <= 100'000'000;
}

bool RateioUltrapassa(double TotalExato, double ValorAnterior, double Novo) {
    // The line's old value is taken out before the new one counts: with a total of 90, changing 40
    // to 50 gives exactly 100 and passes.
    return Milionesimos(Novo) + Milionesimos(TotalExato) - Milionesimos(ValorAnterior) > 100'000'000;
}

bool RateioPassaDeCem(const std::vector<double>& Percentuais) {
    int64_t soma = 0;
    for (double p : Percentuais)
        soma += Milionesimos(p);
    return soma > 100'000'000;
}
