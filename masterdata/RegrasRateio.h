#pragma once
// The 100 % rules of an apportionment table's lines, free of widgets. Percentages are kept with six
// decimals; the running total is read as the "% Total Rateado" edit shows it, with two, so three
// lines of 33,333333 count as a complete table.
#include <cstdint>

// The total as shown (two decimals, halves away from zero).
double TotalRateadoExibido(double Soma);
// The table is complete: no further line may start.
bool RateioCompleto(double TotalExibido);
// The percentage a new line starts with.
double PercentualNovaLinha(double TotalExibido);
// Whether a line's new percentage passes 100 %. ValorAnterior is what the line held before the
// change (0 for a line being inserted, whose value is not in the total yet). Exactly 100 passes.
bool RateioUltrapassa(double TotalExibido, double ValorAnterior, double Novo);
