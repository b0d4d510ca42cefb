/*
 * Formats Banco do Nordeste's number, beneficiary text and bar code field, translating the title's
 * carteira into the bank's own code on the way. The check digit covers only the seven digits of
 * the number, so neither the account nor the carteira affects it.
 */
#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"

using namespace Qt::StringLiterals;

namespace {
// The bank's own carteira code printed and carried in the bar code.
QString CodigoCarteira(const QString& carteira) {
    const QString c = carteira.trimmed();
    if (c == QLatin1String("01") || c == QLatin1String("04")) return u"21"_s;
    if (c == QLatin1String("02") || c == QLatin1String("05")) return u"41"_s;
    if (c == QLatin1String("06")) return u"31"_s;
    if (c == QLatin1String("I")) return u"51"_s;
    // Other carteiras pass through as they came, untrimmed; 1 without its zero is one of them,
    // since the comparison is on text.
    return carteira;
}
} // namespace

TCvBancoNordeste::TCvBancoNordeste(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 4;
    Digito = 3;
    Nome = u"Banco do Nordeste"_s;
    DigitosAgencia = 4;
    DigitosConta = 7;
    DigitosCarteira = 2;
    TamanhoMaximoNossoNum = 7;
    PesoInicialNossoNumero = 2;
    PesoFinalNossoNumero = 8;
}

QString TCvBancoNordeste::BaseDigitoNossoNumero(const TCvTitulo& t) const {
    return NossoNumeroEm(t, 7);
}

QString TCvBancoNordeste::CampoLivreBarras(const TCvTitulo& t) {
    const TCvCedente& c = Cedente(t);
    // Agency 4, account 7, account digit 1, number 7, check digit 1, carteira code 2 and three
    // zeros make 25, provided the code has two characters.
    return PadLeftBoleto(SoNumeros(c.Agencia()), 4) + PadLeftBoleto(SoNumeros(c.Conta()), 7) +
           PadLeftBoleto(c.ContaDigito, 1) + NossoNumeroEm(t, 7) + CalcDigitoNossoNumero(t) +
           CodigoCarteira(t.Carteira()) + u"000"_s;
}

QString TCvBancoNordeste::TextoNossoNumero(const TCvTitulo& t) {
    return NossoNumeroEm(t, 7) + QLatin1Char('-') + CalcDigitoNossoNumero(t);
}

QString TCvBancoNordeste::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    return c.Agencia() + u" / "_s + c.Conta() + QLatin1Char('-') + c.ContaDigito;
}

QString TCvBancoNordeste::TextoCarteira(const TCvTitulo& t) const {
    return CodigoCarteira(t.Carteira());
}
