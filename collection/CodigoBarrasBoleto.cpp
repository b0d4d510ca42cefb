#include "collection/CodigoBarrasBoleto.h"

#include "collection/CvCalcDigito.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
constexpr int CicloFator = 9000;
// The window in which a factor is read, around the reference date.
constexpr int JanelaAntes = 3000;
constexpr int JanelaDepois = 5500;

int DiaInteiro(TDateTime d) {
    return int(std::floor(d));
}
} // namespace

TDateTime DataBaseFatorVencimento() {
    return EncodeDate(2000, 7, 3);
}
TDateTime DataBaseFatorVencimentoOriginal() {
    return EncodeDate(1997, 10, 7);
}

int FatorVencimento(TDateTime vencimento) {
    if (vencimento == DataVazia) return 0;
    const int dias = DiaInteiro(vencimento) - DiaInteiro(DataBaseFatorVencimento());
    const int fator = dias % CicloFator + 1000; // C++ remainder takes the sign of the dividend
    return fator <= 0 ? 0 : fator;
}

QString TextoFatorVencimento(TDateTime vencimento) {
    return u"%1"_s.arg(FatorVencimento(vencimento), 4, 10, QLatin1Char('0'));
}

TDateTime DataPorFatorVencimento(int fator, TDateTime referencia) {
    if (fator < 1000) return DataBaseFatorVencimentoOriginal() + fator;
    const int base = DiaInteiro(DataBaseFatorVencimento()) + (fator - 1000);
    const int ref = DiaInteiro(referencia);
    const int inicio = ref - JanelaAntes;
    const int fim = ref + JanelaDepois;
    // The first date of the factor's cycle on or after the window's start (ceiling division).
    const int delta = inicio - base;
    const int k = delta > 0 ? (delta + CicloFator - 1) / CicloFator : -((-delta) / CicloFator);
    int data = base + std::max(k, 0) * CicloFator;
    // In the gap between two windows neither date is in the window: the one nearer the reference
    // is what the bank meant (a boleto due some years ago rather than one due in decades).
    if (data > fim && data - CicloFator >= base && (ref - (data - CicloFator)) <= (data - ref))
        data -= CicloFator;
    return TDateTime(data);
}

int DigitoGeralCodigoBarras(QStringView digitos) {
    TCvCalcDigito calc; // weights 2..9 from the right, modulo 11
    calc.Sequencia = digitos.toString();
    calc.CalculaDigito();
    // Remainders 0 and 1 (digits 11 and 10) are written 1: a bar code never carries 0 here.
    return calc.DigitoCalculado == 0 ? 1 : calc.DigitoCalculado;
}

int DigitoModulo10(QStringView digitos) {
    TCvCalcDigito calc;
    calc.PesoInicial = 1;
    calc.PesoFinal = 2;
    calc.PesoAtual = 2;
    calc.Formula = TCvCalcDigito::Modulo10;
    calc.Sequencia = digitos.toString();
    calc.CalculaDigito();
    return calc.DigitoCalculado;
}

QString LinhaDigitavelDeCodigoBarras(QStringView codigo) {
    const QString cb = codigo.toString();
    auto campo = [](const QString& seq, int tamanhoPrimeiro) {
        const QString comDigito = seq + QChar('0' + DigitoModulo10(seq));
        return comDigito.left(tamanhoPrimeiro) + QLatin1Char('.') + comDigito.mid(tamanhoPrimeiro);
    };
    const QString c1 = cb.mid(0, 4) + cb.mid(19, 5);
    const QString c2 = cb.mid(24, 10);
    const QString c3 = cb.mid(34, 10);
    return campo(c1, 5) + QLatin1Char(' ') + campo(c2, 5) + QLatin1Char(' ') + campo(c3, 5) +
           QLatin1Char(' ') + cb.mid(4, 1) + QLatin1Char(' ') + cb.mid(5, 14);
}

QString CodigoBarrasDeLinhaDigitavel(QStringView linha) {
    const QString l = linha.toString();
    return l.mid(0, 4) + l.mid(32, 1) + l.mid(33, 14) + l.mid(4, 5) + l.mid(10, 10) + l.mid(21, 10);
}
