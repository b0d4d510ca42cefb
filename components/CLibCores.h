#pragma once
// The colours that the forms and the library's controls use, as the forms store them ($BBGGRR or a
// system colour $FF0000nn), and their one conversion to the screen's colours.
#include "framework/LibTypes.h"

#include <QColor>

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clInfoBk = TColor(0xFF000018);
inline constexpr TColor clWindow = TColor(0xFF000005);
inline constexpr TColor clWindowText = TColor(0xFF000008);
inline constexpr TColor clBtnFace = TColor(0xFF00000F);
inline constexpr TColor clGrayText = TColor(0xFF000011);

// $BBGGRR to RGB; system colours take the values of the classic desktop scheme.
QColor CorQt(TColor Cor);
