#pragma once
// The paper-cut presets of the printer-type register, in the order of its menu.
#include <QString>
#include <utility>
#include <vector>

inline const std::vector<std::pair<QString, QString>>& PresetsComandoCorte() {
    using namespace Qt::StringLiterals;
    static const std::vector<std::pair<QString, QString>> presets = {
        {u"Elgin"_s, u"CHR(27) || \"i\""_s},
        {u"Epson"_s, u"CHR(29) || \"V\" || CHR(0)"_s},
        {u"Daruma"_s, u"CHR(27) || \"m\""_s},
        {u"Bematech"_s, u"CHR(27) || \"w\""_s},
        {u"DieBold / Mecaf"_s, u"CHR(27) || \"i\""_s},
        {u"Genérico Corte Total"_s, u"CHR(27) || \"i\""_s},
        {u"Genérico Corte Parcial"_s, u"CHR(27) || \"m\""_s},
    };
    return presets;
}
