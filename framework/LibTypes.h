#pragma once
// Small types shared by the framework's helper units and by their callers.
#include <QString>
#include <QStringList>
#include <cstdint>

// Lines of wrapped text, one element per output line.
using TArrayString = QStringList;

// A colour as the forms and print layouts store it: 0x00BBGGRR, or a system colour 0xFF0000nn.
using TColor = int32_t;
