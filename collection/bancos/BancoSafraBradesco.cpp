/*
 * Joins carteira, two-digit document year and nine-digit number into the base of the check digit,
 * the printed number and the bar code. Since the year comes from DataDocumento, changing that date
 * on an issued title changes its number and digit.
 */
#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"

using namespace Qt::StringLiterals;

namespace {
QString AnoDoisDigitos(TDateTime data) {
    // The padding matters for years such as 2009, where the remainder 9 must become 09.
    return IntToStrZero(ToQDate(data).year() % 100, 2);
}
} // namespace

// Safra's boletos issued through Bradesco as correspondent: the year of the document leads the number.
TCvBancoSafraBradesco::TCvBancoSafraBradesco(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 237;
    Digito = 2;
    Nome = u"Banco Safra"_s;
    DigitosAgencia = 4;
    DigitosConta = 7;
    DigitosCarteira = 2;
    TamanhoMaximoNossoNum = 9;
    NumeroCorrespondente = 422;
    PesoInicialNossoNumero = 2;
    PesoFinalNossoNumero = 7;
}

QString TCvBancoSafraBradesco::BaseDigitoNossoNumero(const TCvTitulo& t) const {
    return t.Carteira() + AnoDoisDigitos(t.DataDocumento) + NossoNumeroEm(t, 9);
}

QString TCvBancoSafraBradesco::TextoDigitoFinal() const {
    // Reads what the last CalculaDigito left in the shared calculator. Remainder 4 gives 7; 1
    // would give 10, which does not fit one character, and 0 would give 11.
    const int r = CvCalcDigito.Resto;
    if (r == 1) return u"P"_s;
    if (r == 0) return u"0"_s;
    return QString::number(11 - r);
}

QString TCvBancoSafraBradesco::ComporCodigoBarras(const TCvTitulo& t) {
    const TCvCedente& c = Cedente(t);
    // 4 + 2 + 2 + 9 + 7 + 1 makes the 25 digits of the field.
    return MontaCodigoBarras(t, PadLeftBoleto(SoNumeros(c.Agencia()), 4) + t.Carteira() +
                                    AnoDoisDigitos(t.DataDocumento) + NossoNumeroEm(t, 9) +
                                    PadLeftBoleto(DireitaBoleto(c.Conta(), 7), 7) + u"0"_s);
}

QString TCvBancoSafraBradesco::TextoNossoNumero(const TCvTitulo& t) {
    return t.Carteira() + QLatin1Char('/') + AnoDoisDigitos(t.DataDocumento) + QLatin1Char(' ') +
           NossoNumeroEm(t, 9) + QLatin1Char('-') + CalcDigitoNossoNumero(t);
}
