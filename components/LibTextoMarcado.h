#pragma once
// The marked-text format in which formatted texts are kept in text fields: plain characters with
// "<<b|" ... "|b>>" around bold runs, "<<u|" ... "|u>>" around underlined runs, "<<i|" ... "|i>>"
// around italic runs, and CR LF for line breaks.
//
// A literal "<" or "|" is written after the escape "<<!|", so that a text in which the user typed
// something that looks like a mark reads back as typed. Texts stored before the escape existed
// have none and read as they always did.
#include <QString>
#include <vector>

struct TCaracterMarcado {
    QChar Caracter; // '\n' for a line break
    bool Negrito = false;
    bool Sublinhado = false;
    bool Italico = false;
};

using TTextoEstilizado = std::vector<TCaracterMarcado>;

QString GeraTextoMarcado(const TTextoEstilizado& Texto);
TTextoEstilizado LeTextoMarcado(const QString& Marcado);
