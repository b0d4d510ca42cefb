#include "masterdata/RegrasRateio.h"

#include "framework/LibFuncoes.h"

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
    return Milionesimos(TotalExibido) >= 100'000'000;
}

double PercentualNovaLinha(double TotalExibido) {
    return double(100'000'000 - Milionesimos(TotalExibido)) / 1e6;
}

bool RateioUltrapassa(double TotalExato, double ValorAnterior, double Novo) {
    return Milionesimos(Novo) + Milionesimos(TotalExato) - Milionesimos(ValorAnterior) > 100'000'000;
}

bool RateioPassaDeCem(const std::vector<double>& Percentuais) {
    int64_t soma = 0;
    for (double p : Percentuais)
        soma += Milionesimos(p);
    return soma > 100'000'000;
}
