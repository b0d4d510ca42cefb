#pragma once
// One model for every graphic output: pages of items placed in millimetres (text runs, memos,
// lines, boxes, ellipses, pictures and bar codes). The text page, the graphic forms and the
// labels build it; the painter draws it on a printer, a PDF, JPEG pictures or the viewer, and
// the snapshot file stores it.
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <deque>
#include <vector>

enum class TTipoItem : quint8 { Texto, Memo, Linha, Retangulo, Elipse, Imagem, CodigoBarras };

// Font style bits of a text item (the set of the placing operations).
enum TEstiloFonte : int { fsNegrito = 1, fsItalico = 2, fsSublinhado = 4, fsRiscado = 8 };

// One bar of a bar code, in millimetres from the item's origin before rotation.
using TBarra = QRectF;

struct TItemPagina {
    TTipoItem Tipo = TTipoItem::Texto;
    QString Nome;
    // Texts, memos, pictures and bar codes: the box (left, top, width, height). Lines: from the
    // top-left corner (x1, y1) to the bottom-right one (x2, y2) of the box, so a width or
    // height may be 0 and the box may be negative.
    QRectF Caixa;
    QString Texto;
    QString Fonte;
    double Tamanho = 10;            // points
    int Estilo = 0;                 // TEstiloFonte bits
    double EscalaHorizontal = 1.0;  // condensed printer fonts: the glyphs drawn narrower
    QRgb Cor = 0xff000000;          // text, line or outline colour
    QRgb CorPreenchimento = 0;      // fill; alpha 0 = none
    double Espessura = 0;           // line width in millimetres (0 = the thinnest line)
    int Rotacao = 0;                // degrees, counter-clockwise about the top-left corner
    QChar Alinhamento = u'E';       // 'D' right, 'C' centre, else left
    bool Trunca = false;            // clipped to the box
    QImage Imagem;
    QVector<TBarra> Barras;
};

struct TPaginaModelo {
    double Largura = 210; // paper, millimetres
    double Altura = 297;
    std::deque<TItemPagina> Itens; // a deque keeps the addresses handed to callers
};

struct TDocumentoModelo {
    std::vector<TPaginaModelo> Paginas;
};

// One line per item, positions and sizes in millimetres with two decimals: what the tests
// compare, and what tells two models apart.
QString DescreveItem(const TItemPagina& Item);
QStringList DescrevePagina(const TPaginaModelo& Pagina);

// Pixels of a millimetre at a resolution.
inline double PixelsPorMm(double Dpi) {
    return Dpi / 25.4;
}
// Points (1/72 inch) to millimetres.
inline double PontosParaMm(double Pontos) {
    return Pontos * 25.4 / 72.0;
}
// Windows colour value (0x00BBGGRR) to an opaque RGB value.
QRgb CorRgb(int Cor);
