#pragma once
// The 100 % rules of an apportionment table's lines, free of widgets. Percentages are kept with six
// decimals. Whether the table is complete (no further line) and where a new line starts are read
// from the total as the "% Total Rateado" edit shows it, with two decimals, so three lines of
// 33,333333 make a complete table; whether a line passes 100 % is read from the exact total, so
// that the third of those lines is not refused for the rounding of the first two (66,67 shown).
#include <cstdint>
#include <vector>

// The total as shown (two decimals, halves away from zero).
double TotalRateadoExibido(double Soma);
// The table is complete: no further line may start.
bool RateioCompleto(double TotalExibido);
// The percentage a new line starts with.
double PercentualNovaLinha(double TotalExibido);
// A line holds between 0 and 100 % (both included).
bool PercentualLinhaValido(double Percentual);
inline constexpr char16_t kPercentualLinhaRateioInvalido[] =
    u"O percentual de cada linha do rateio deve estar entre 0 e 100%.";
// The exact total (six decimals, as the percentages are kept).
double TotalRateadoExato(double Soma);
// Whether a line's new percentage passes 100 % of the exact total. ValorAnterior is what the line
// held before the change (0 for a line being inserted, whose value is not in the total yet).
// Exactly 100 is accepted.
bool RateioUltrapassa(double TotalExato, double ValorAnterior, double Novo);
// Whether the lines of a table, with their six decimals, add up to more than 100 %.
bool RateioPassaDeCem(const std::vector<double>& Percentuais);
