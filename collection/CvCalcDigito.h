#pragma once
// The check-digit calculator shared by every bank: a weighted sum over a digit sequence with a
// cycling weight, closed by a modulo-11 or modulo-10 rule.
#include <QString>

class TCvCalcDigito {
public:
    // Formula 0: modulo 11, remainders 0 and 1 give 0. Formula 1: modulo 11, 10 and 11 as 0 (the
    // same digits). Formula 2: modulo 10 with products above 9 reduced to the sum of their digits.
    static constexpr int Modulo11 = 0;
    static constexpr int Modulo11ZeroDezOnze = 1;
    static constexpr int Modulo10 = 2;

    int PesoInicial = 2;
    int PesoFinal = 9;
    int PesoAtual = 0;
    int Formula = Modulo11;
    QString Sequencia;

    int Soma = 0;
    int Resto = 0;
    int DigitoCalculado = 0;

    // Back to weights 2..9 from the right, modulo 11; every composition step starts from here.
    void RestauraPadrao();
    void CalculaDigito();
};
