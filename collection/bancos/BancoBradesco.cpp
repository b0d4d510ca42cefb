/*
 * Composes the digit, free field and printed number from the carteira and the number zero-filled
 * to 11 digits. The digit's calculation is inherited: this class gives its weights, 2 to 7, its
 * input and the text of its result.
 */
#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"

using namespace Qt::StringLiterals;

TCvBancoBradesco::TCvBancoBradesco(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 237;
    Digito = 2;
    Nome = u"BRADESCO"_s;
    DigitosAgencia = 4;
    DigitosConta = 7;
    DigitosCarteira = 2;
    TamanhoMaximoNossoNum = 11;
    PesoInicialNossoNumero = 2;
    PesoFinalNossoNumero = 7;
}

// Bradesco writes the remainder 1 as "P".
QString TCvBancoBradesco::TextoDigitoFinal() const {
    // Resto comes from the calculation just run; a remainder of 4 gives 11 - 4 = 7.
    const int r = CvCalcDigito.Resto;
    if (r == 1) return u"P"_s;
    if (r == 0) return u"0"_s;
    return QString::number(11 - r);
}

QString TCvBancoBradesco::BaseDigitoNossoNumero(const TCvTitulo& t) const {
    return t.Carteira() + NossoNumeroEm(t, 11);
}

// The carteira goes in unpadded, so it must already have its two digits for the field to keep its
// width.
QString TCvBancoBradesco::CampoLivreBarras(const TCvTitulo& t) {
    const TCvCedente& c = Cedente(t);
    return PadLeftBoleto(SoNumeros(c.Agencia()), 4) + t.Carteira() + NossoNumeroEm(t, 11) +
           PadLeftBoleto(DireitaBoleto(c.Conta(), 7), 7) + u"0"_s;
}

QString TCvBancoBradesco::TextoNossoNumero(const TCvTitulo& t) {
    return t.Carteira() + QLatin1Char('/') + NossoNumeroEm(t, 11) + QLatin1Char('-') +
           CalcDigitoNossoNumero(t);
}
