#pragma once
// Draws pages of the page model with QPainter on any device (printer, PDF writer, picture),
// converting millimetres to the device's pixels. Fonts named by the layouts are drawn with the
// Liberation families that stand in for them.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>

class QPainter;
struct TItemPagina;
struct TPaginaModelo;

class TPintorPagina {
public:
    // Draws the page with its top-left corner at the painter's origin; Dpi is the device's
    // resolution (pixels per inch).
    void Pinta(QPainter& Painter, const TPaginaModelo& Pagina, double Dpi);

    // The family that draws a layout's font name.
    static QString FamiliaFonte(const QString& Fonte);

private:
    void PintaItem(QPainter& p, const TItemPagina& i, double k);
    const QFont& Fonte(const TItemPagina& i, double Fator);
    QHash<QString, QFont> fontes_;
};

// The picture of a page at a resolution (white background).
QImage ImagemPagina(const TPaginaModelo& Pagina, double Dpi);
