#pragma once
// The window of two-digit years (ExpandeAnoDoisDigitos of DateTime.h): a two-digit year is placed
// in the century that puts it no more than JanelaAnoDoisDigitos years before the current year and
// under 100 minus that after it (in 2026: "56" -> 1956, "55" -> 2055). The window slides with the
// current year; a year of three or more digits is kept as it is.

inline constexpr int JanelaAnoDoisDigitos = 70;

#include <QtGlobal>

int ExpandeAnoDoisDigitos(int ano, int anoAtual);
// The current year the window slides with: the clock's, or the one fixed by FixaAnoAtualJanela
// (0 gives the clock back), so that the window's edges can be checked for any year. A loop over
// many dates (a return file, an export) reads it once and hands it to ExpandeAnoDoisDigitos.
int AnoAtualJanela();
void FixaAnoAtualJanela(int ano);

// The clock's year kept for the local day it was read on. Asking for the local date looks the
// time zone up each time (a look at the system's zone file), which a bank's return of 100,000
// details paid twice per detail; the seconds since the epoch cost nothing. The year is read again
// when the clock leaves that day (midnight passed, or the clock set back).
class TAnoDoRelogio {
public:
    // The local day of an instant: its year and its first second and the first second of the
    // next day, in seconds since the epoch.
    struct TDia {
        int Ano = 0;
        qint64 Inicio = 0;
        qint64 Fim = 0;
    };
    using Consulta = TDia (*)(qint64 agora);
    int Ano(qint64 agora, Consulta consulta);
    static TDia DiaLocal(qint64 agora);

private:
    TDia dia_;
};
