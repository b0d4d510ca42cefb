#pragma once
// Pieces shared by the interpreter's evaluation and its function library (not for callers).
#include "reports/CvInterpretador.h"

#include <QLatin1StringView>
#include <QString>
#include <cstdint>

namespace CvInterpretadorComum {

// The token list's own error for a position that is not there (an operator without operand,
// an empty argument).
[[noreturn]] void ErroIndice(int64_t Indice);

inline bool EhChar(const QString& T, char16_t C) {
    return T.size() == 1 && T.front().unicode() == C;
}
inline bool EhBarras(const QString& T) {
    return T.size() == 2 && T[0] == u'|' && T[1] == u'|';
}

bool EhOperadorAritmetico(const QString& T);
bool EhComparacao(const QString& T);
bool EhOperadorLogico(const QString& T);
bool EhLogicoOuComparacao(const QString& T);
bool EhTrue(const QString& T);
bool EhFalse(const QString& T);
bool IgualSemCaixa(const QString& T, QLatin1StringView Palavra);
// The token IF, in any case, blanks around it allowed.
bool EhIf(const QString& T);

// A number text (already checked) in extended precision.
long double LeNumero(const QString& Texto);
// The same for the plain forms (an optional minus, digits, a point and decimals, nothing else);
// False for anything else.
bool LeNumeroSimples(QStringView Texto, long double& Valor);
// A computed number back to text; an infinite or undefined result is an overflow error.
QString NumeroParaTexto(long double Valor);
QString Aspas(const QString& Conteudo);
// The tokens one after the other, each followed by Separador.
QString Juntos(const TCvInterpretador::TTokens& Tokens, const QString& Separador);

// The function library's table: the name (as written in the table) and the count of arguments.
const char* NomeFuncao(int Indice);
int ParametrosFuncao(int Indice);
// The function's position in that table, or -1 when the token names none.
int IndiceFuncao(const QString& Token);
// A count read from a formula into an int, clamped (as the function library takes it).
int ParaIntFormula(long double V);
int ParaIntFormula(int64_t V);
// Whether a plain number text is whole digits (an optional minus, at most 18 characters): the
// number read from it is then the whole number itself.
bool SaoDigitosInteiros(QStringView Numero);
// The plain integer conversion of a number text; an error for anything but an int.
int ConverteInt(QStringView Numero);
// AnsiUpperCase() of the function library: one character for one.
QString MaiusculasFormula(QString Texto);
// The same written into Destino (see CopiaPara).
void MaiusculasFormulaPara(QString& Destino, QStringView Texto);

long double Divide(long double A, long double B);
long double Potencia(long double Base, long double Expoente);

} // namespace CvInterpretadorComum
