/*
 * Turns the colour values the forms store into Qt colours; a system colour absent from the table
 * comes out black.
 */
#include "components/CLibCores.h"

namespace {
struct CorSistema {
    TColor cor;
    QRgb rgb;
};
// The classic desktop scheme the forms were drawn with.
constexpr CorSistema CoresSistema[] = {
    {clInfoBk, qRgb(255, 255, 225)},  {clWindow, qRgb(255, 255, 255)},   {clWindowText, qRgb(0, 0, 0)},
    {clBtnFace, qRgb(240, 240, 240)}, {clGrayText, qRgb(109, 109, 109)},
};
} // namespace

QColor CorQt(TColor Cor) {
    if ((uint32_t(Cor) & 0xFF000000u) == 0xFF000000u) {
        for (const CorSistema& c : CoresSistema)
            if (c.cor == Cor) return QColor::fromRgb(c.rgb);
        return QColor(Qt::black);
    }
    // Red is the lowest byte: clNavy, 0x800000, gives red 0, green 0, blue 128.
    const uint32_t v = uint32_t(Cor) & 0xFFFFFFu;
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
