#pragma once
// Reads an Interleaved 2 of 5 symbol back from a picture: one scan row through the bars, the runs
// of dark and light pixels classified narrow or wide by the midpoint of the shortest and longest
// run, then decoded pair by pair (bars give the first digit, the spaces between them the second).
#include <QImage>
#include <QString>
#include <vector>

namespace decodifica {

// Digit by its five elements, 'W' wide and 'n' narrow.
inline int Digito(const bool largo[5]) {
    static const char* const tabela[10] = {"nnWWn", "WnnnW", "nWnnW", "WWnnn", "nnWnW",
                                           "WnWnn", "nWWnn", "nnnWW", "WnnWn", "nWnWn"};
    for (int d = 0; d < 10; ++d) {
        bool igual = true;
        for (int k = 0; k < 5; ++k)
            igual = igual && ((tabela[d][k] == 'W') == largo[k]);
        if (igual) return d;
    }
    return -1;
}

// The digits of the symbol crossed by row y; empty when the row does not read as a symbol.
inline QString I2de5(const QImage& img, int y) {
    std::vector<int> runs; // from the first dark pixel to the last, alternating bar and space
    bool escuro = false;
    int inicio = -1, fimUltimaBarra = -1;
    for (int x = 0; x < img.width(); ++x) {
        const bool d = qGray(img.pixel(x, y)) < 128;
        if (inicio < 0) {
            if (!d) continue;
            inicio = x;
            escuro = true;
            runs.push_back(0);
        }
        if (d != escuro) {
            runs.push_back(0);
            escuro = d;
        }
        ++runs.back();
        if (d) fimUltimaBarra = int(runs.size());
    }
    if (fimUltimaBarra < 0) return {};
    runs.resize(size_t(fimUltimaBarra));
    if (runs.size() < 7) return {};
    int menor = runs[0], maior = runs[0];
    for (int r : runs) {
        menor = std::min(menor, r);
        maior = std::max(maior, r);
    }
    const double limite = (menor + maior) / 2.0;
    std::vector<bool> largo;
    for (int r : runs)
        largo.push_back(r > limite);
    // start: four narrow elements; stop: wide bar, narrow space, narrow bar
    const size_t n = largo.size();
    for (int k = 0; k < 4; ++k)
        if (largo[size_t(k)]) return {};
    if (!largo[n - 3] || largo[n - 2] || largo[n - 1]) return {};
    const size_t dados = n - 7;
    if (dados % 10 != 0) return {};
    QString r;
    for (size_t p = 4; p + 10 <= n - 3; p += 10) {
        bool barras[5], espacos[5];
        for (int k = 0; k < 5; ++k) {
            barras[k] = largo[p + size_t(2 * k)];
            espacos[k] = largo[p + size_t(2 * k + 1)];
        }
        const int a = Digito(barras), b = Digito(espacos);
        if (a < 0 || b < 0) return {};
        r += QChar(u'0' + a);
        r += QChar(u'0' + b);
    }
    return r;
}

} // namespace decodifica
