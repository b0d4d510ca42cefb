/*
 * Pads, cuts and filters the digit texts from which fixed-width fields are built; each routine
 * returns a new value and keeps no state.
 */
#include "collection/BoletoTexto.h"

QString PadLeftBoleto(QStringView texto, int n, QChar c) {
    if (n <= 0) return {};
    // Padding "123" to 5 gives "00123", while "123456" is cut to "12345".
    if (texto.size() >= n) return texto.left(n).toString();
    return QString(n - texto.size(), c) + texto.toString();
}

QString PadRightBoleto(QStringView texto, int n, QChar c) {
    if (n <= 0) return {};
    if (texto.size() >= n) return texto.left(n).toString();
    return texto.toString() + QString(n - texto.size(), c);
}

QString IntToStrZero(int64_t numero, int n) {
    return PadLeftBoleto(QString::number(numero), n);
}

QString SoNumeros(QStringView texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r.append(c);
    return r;
}

QString DireitaBoleto(QStringView texto, int n) {
    if (n <= 0) return {};
    return texto.size() <= n ? texto.toString() : texto.right(n).toString();
}

bool SoDigitos(QStringView texto) {
    if (texto.isEmpty()) return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

int64_t NumeroDe(QStringView texto) {
    int64_t n = 0;
    for (QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
        // The bound leaves room for n * 10 + 9, so the next step cannot overflow. Skipped
        // separators do not end the number: "12-3" gives 123.
        if (n > (INT64_MAX - 9) / 10) return INT64_MAX;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}
