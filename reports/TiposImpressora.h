#pragma once
// The paper-cut presets of the printer-type register, in the order of its menu.
#include <QString>
#include <utility>
#include <vector>

inline const std::vector<std::pair<QString, QString>>& PresetsComandoCorte() {
    static const std::vector<std::pair<QString, QString>> presets = {
        {QStringLiteral("Elgin"), QStringLiteral("CHR(27) || \"i\"")},
        {QStringLiteral("Epson"), QStringLiteral("CHR(29) || \"V\" || CHR(0)")},
        {QStringLiteral("Daruma"), QStringLiteral("CHR(27) || \"m\"")},
        {QStringLiteral("Bematech"), QStringLiteral("CHR(27) || \"w\"")},
        {QStringLiteral("DieBold / Mecaf"), QStringLiteral("CHR(27) || \"i\"")},
        {QStringLiteral("Genérico Corte Total"), QStringLiteral("CHR(27) || \"i\"")},
        {QStringLiteral("Genérico Corte Parcial"), QStringLiteral("CHR(27) || \"m\"")},
    };
    return presets;
}
