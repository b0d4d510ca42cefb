/*
 * Composes the digit, bar code and printed number of boletos issued under bank number 237. All
 * three repeat the same run of carteira, modalidade, CodigoCedente and six-digit number, so a
 * change to one must be made in the others.
 */
#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"

using namespace Qt::StringLiterals;

// Bic issues through Bradesco: Bradesco's number, Bradesco's free-field frame.
TCvBancoBic::TCvBancoBic(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 237;
    Digito = 2;
    Nome = u"Bradesco"_s;
    DigitosAgencia = 4;
    DigitosConta = 7;
    DigitosCarteira = 2;
    TamanhoMaximoNossoNum = 6;
    PesoInicialNossoNumero = 2;
    PesoFinalNossoNumero = 7;
}

// mid(1, 2) skips the first character of the modalidade: "109" gives "09".
QString TCvBancoBic::BaseDigitoNossoNumero(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    return t.Carteira() + c.Modalidade.mid(1, 2) + c.CodigoCedente + NossoNumeroEm(t, 6);
}

QString TCvBancoBic::TextoDigitoFinal() const {
    const int r = CvCalcDigito.Resto;
    if (r == 1) return u"P"_s;
    if (r == 0) return u"0"_s;
    return QString::number(11 - r);
}

// CodigoCedente is neither padded nor cut: the other parts take 4 + 2 + 2 + 6 + 7 + 1 = 22 digits,
// so it must bring three to reach 25.
QString TCvBancoBic::ComporCodigoBarras(const TCvTitulo& t) {
    const TCvCedente& c = Cedente(t);
    return MontaCodigoBarras(t, PadLeftBoleto(SoNumeros(c.Agencia()), 4) + t.Carteira() +
                                    c.Modalidade.mid(1, 2) + c.CodigoCedente + NossoNumeroEm(t, 6) +
                                    PadLeftBoleto(DireitaBoleto(c.Conta(), 7), 7) + u"0"_s);
}

QString TCvBancoBic::TextoNossoNumero(const TCvTitulo& t) {
    const TCvCedente& c = Cedente(t);
    return t.Carteira() + QLatin1Char('/') + c.Modalidade.mid(1, 2) + c.CodigoCedente + NossoNumeroEm(t, 6) +
           QLatin1Char('-') + CalcDigitoNossoNumero(t);
}
