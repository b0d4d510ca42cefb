/*
 * Weighs the digits from last to first with a cycling weight and closes the sum by modulo 10 or
 * 11, leaving the sum, remainder and digit in the object's fields.
 */
#include "collection/CvCalcDigito.h"

void TCvCalcDigito::RestauraPadrao() {
    PesoInicial = 2;
    PesoFinal = 9;
    PesoAtual = 0;
    Formula = Modulo11;
}

// With weights 2..9 and modulo 11, "123" gives 3*2 + 2*3 + 1*4 = 16, remainder 5, digit 6. A
// character that is not a digit adds nothing but still uses up a weight.
void TCvCalcDigito::CalculaDigito() {
    Soma = 0;
    Resto = 0;
    DigitoCalculado = 0;
    const int menor = std::min(PesoInicial, PesoFinal);
    const int maior = std::max(PesoInicial, PesoFinal);
    int peso = (PesoAtual >= menor && PesoAtual <= maior) ? PesoAtual : PesoInicial;
    const bool decrescente = PesoFinal < PesoInicial;
    for (qsizetype i = Sequencia.size() - 1; i >= 0; --i) {
        const QChar c = Sequencia[i];
        const int digito = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
        int produto = digito * peso;
        if (Formula == Modulo10 && produto > 9) produto = produto / 10 + produto % 10;
        Soma += produto;
        if (decrescente) {
            if (--peso < PesoFinal) peso = PesoInicial;
        } else {
            if (++peso > PesoFinal) peso = PesoInicial;
        }
    }
    switch (Formula) {
    case Modulo10:
        Resto = Soma % 10;
        DigitoCalculado = Resto == 0 ? 0 : 10 - Resto;
        break;
    default:
        Resto = Soma % 11;
        DigitoCalculado = Resto < 2 ? 0 : 11 - Resto;
        break;
    }
}
