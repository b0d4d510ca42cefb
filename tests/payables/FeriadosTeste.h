/*
 * Turns literals into dates and money, and supplies holidays from memory: a test fills a map keyed
 * by kind and company, and each request is counted before that key's dates in the asked year are
 * returned.
 */
#pragma once
// A holiday provider of fixed dates for the instalment tests; counts the requests.
#include "framework/LibCalendario.h"
#include "platform/core/Currency.h"

#include <QString>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

inline TDateTime Dt(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

inline Currency Rs(const char* texto) {
    return *Currency::FromString(QString::fromLatin1(texto));
}

#include "tests/support/ImpressaoTextos.h"

inline void PrintTo(const Currency& c, std::ostream* os) {
    *os << c.ToString(QLatin1Char('.'), 4).toStdString();
}

class FeriadosTeste : public TFornecedorFeriados {
public:
    std::map<std::pair<uint8_t, int>, std::vector<TDateTime>> dias;
    int pedidos = 0;
    std::vector<TDateTime> FeriadosDoAno(uint8_t Tipo, int Pk, int Ano) override {
        ++pedidos;
        std::vector<TDateTime> r;
        // An unknown key gets an empty list from operator[], so it yields no holidays.
        for (TDateTime d : dias[{Tipo, Pk}]) {
            int y, m, dd;
            DecodeDate(d, y, m, dd);
            if (y == Ano) r.push_back(d);
        }
        return r;
    }
};
