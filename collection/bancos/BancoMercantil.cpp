/*
 * Builds one 15-character block of agency, modality, carteira, number and check digit, and derives
 * both the bar code and the printed number from it. The digit covers the agency, modality,
 * carteira and number, so a change to any of them changes the digit.
 */
#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"

using namespace Qt::StringLiterals;

TCvBancoMercantil::TCvBancoMercantil(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 389;
    Digito = 1;
    Nome = u"Banco Mercantil"_s;
    DigitosAgencia = 4;
    DigitosConta = 10;
    DigitosCarteira = 2;
    TamanhoMaximoNossoNum = 6;
    PesoAtualNossoNumero = 2;
}

// The two-character modality, "22" when the beneficiary has none of that size.
QString TCvBancoMercantil::Modalidade(const TCvTitulo& t) const {
    const QString m = Cedente(t).Modalidade.trimmed();
    return m.size() == 2 ? m : u"22"_s;
}

QString TCvBancoMercantil::BaseDigitoNossoNumero(const TCvTitulo& t) const {
    return Cedente(t).Agencia() + Modalidade(t) + t.Carteira() + NossoNumeroEm(t, 6);
}

QString TCvBancoMercantil::BlocoNossoNumero(const TCvTitulo& t) {
    return PadRightBoleto(Cedente(t).Agencia(), 4) + Modalidade(t) + t.Carteira() + NossoNumeroEm(t, 6) +
           CalcDigitoNossoNumero(t);
}

// The block's 15 characters, nine of beneficiary code and the discount flag make 25; this relies
// on a two-character carteira.
QString TCvBancoMercantil::ComporCodigoBarras(const TCvTitulo& t) {
    // The last digit tells the bank whether the boleto carries a discount.
    return MontaCodigoBarras(t, BlocoNossoNumero(t) + PadRightBoleto(Cedente(t).CodigoCedente, 9) +
                                    (t.ValorDesconto.IsZero() ? u"2"_s : u"0"_s));
}

QString TCvBancoMercantil::TextoNossoNumero(const TCvTitulo& t) {
    // Skips the four agency characters and keeps modality 2, carteira 2, number 6 and digit 1. The
    // padding of the agency in the block is what keeps this offset right.
    return BlocoNossoNumero(t).mid(4, 11);
}

QString TCvBancoMercantil::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + c.CodigoCedente;
}
