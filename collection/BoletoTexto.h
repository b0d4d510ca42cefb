#pragma once
// Fixed-width text routines of boleto composition. Every field of a bar code has a fixed width:
// shorter texts are padded and longer ones cut to their leftmost characters, as the banks'
// manuals lay them out.
#include <QString>
#include <QStringView>
#include <cstdint>

// Left pad to n with c; a longer text keeps its leftmost n characters.
QString PadLeftBoleto(QStringView texto, int n, QChar c = QLatin1Char('0'));
// Right pad to n with c; a longer text keeps its leftmost n characters.
QString PadRightBoleto(QStringView texto, int n, QChar c = QLatin1Char('0'));
// The number's decimal text left-padded with "0" to n (a longer number keeps its leftmost n digits).
QString IntToStrZero(int64_t numero, int n);
// Only the characters 0-9.
QString SoNumeros(QStringView texto);
// The last n characters (the whole text when shorter).
QString DireitaBoleto(QStringView texto, int n);
// Whether the text is a non-empty run of 0-9.
bool SoDigitos(QStringView texto);
// The digits of the text read as a number (0 when there are none; very long texts saturate).
int64_t NumeroDe(QStringView texto);
