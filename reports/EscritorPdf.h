#pragma once
// Writes the page model as a PDF file of its own: texts in the standard PDF fonts (Courier,
// Helvetica, Times, whose widths the Liberation fonts of the screen share), lines, boxes and
// ellipses as paths, pictures as compressed images. A page of text costs a few hundred bytes of
// drawing commands, so long reports are written at the speed of the disk.
#include <QByteArray>

#include <memory>

class QIODevice;
struct TDocumentoModelo;
struct TPaginaModelo;

// False when the device refuses a write.
bool EscrevePdf(const TDocumentoModelo& Documento, QIODevice& Destino);

// The same file written one page at a time, so that a long run never holds all its pages: Inicia,
// Pagina for each page in order, Termina. Each step is false when the device refuses a write.
class TEscritorPdf {
public:
    explicit TEscritorPdf(QIODevice& Destino);
    ~TEscritorPdf();
    bool Inicia();
    bool Pagina(const TPaginaModelo& Pagina);
    bool Termina();

private:
    struct TDados;
    std::unique_ptr<TDados> d_;
};
