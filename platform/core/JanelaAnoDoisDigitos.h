#pragma once
// The window of two-digit years (ExpandeAnoDoisDigitos of DateTime.h): a two-digit year is placed
// in the century that puts it no more than JanelaAnoDoisDigitos years before the current year and
// under 100 minus that after it (in 2026: "56" -> 1956, "55" -> 2055). The window slides with the
// current year; a year of three or more digits is kept as it is.

inline constexpr int JanelaAnoDoisDigitos = 70;

int ExpandeAnoDoisDigitos(int ano, int anoAtual);
// The current year the window slides with: the clock's, or the one fixed by FixaAnoAtualJanela
// (0 gives the clock back), so that the window's edges can be checked for any year.
int AnoAtualJanela();
void FixaAnoAtualJanela(int ano);
