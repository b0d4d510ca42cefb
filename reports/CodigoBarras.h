#pragma once
// The six linear bar codes of printed forms and labels, as module patterns: EAN, UPC, Code 39,
// Interleaved 2 of 5 and POSTNET encoded by libzint; Code 128 always in code set A (Debian's
// libzint cannot be told to keep to one code set), encoded here from the symbology's tables.
#include <QRectF>
#include <QString>
#include <QVector>

enum class TSimbologia { EAN, UPC, Code39, Code128, I2of5, PostNet, PDF417 };

struct TSimboloBarras {
    bool Valido = false;
    int Modulos = 0; // width in narrow-bar modules
    // The bars: x and width in modules, y and height as fractions of the symbol's height.
    QVector<QRectF> Barras;
};

// Encodes Codigo; an invalid code for the symbology gives Valido false and no bars.
TSimboloBarras CodificaBarras(TSimbologia Simbologia, const QString& Codigo);

// The symbol values of a Code 128 code set A symbol: start A, data (characters of set B only
// through the shift value), check value and stop. Empty when a character cannot be encoded.
QVector<int> ValoresCode128A(const QString& Codigo);

// A one-row symbol as a text of '1' (bar) and '0' (space) modules.
QString PadraoModulos(const TSimboloBarras& Simbolo);

// The bars in millimetres: each module LarguraBarra wide, the symbol Altura high.
QVector<QRectF> BarrasEmMm(const TSimboloBarras& Simbolo, double LarguraBarra, double Altura);
