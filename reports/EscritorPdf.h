#pragma once
// Writes the page model as a PDF file of its own: texts in the standard PDF fonts (Courier,
// Helvetica, Times, whose widths the Liberation fonts of the screen share), lines, boxes and
// ellipses as paths, pictures as compressed images. A page of text costs a few hundred bytes of
// drawing commands, so long reports are written at the speed of the disk.
#include <QByteArray>

class QIODevice;
struct TDocumentoModelo;

// False when the device refuses a write.
bool EscrevePdf(const TDocumentoModelo& Documento, QIODevice& Destino);
