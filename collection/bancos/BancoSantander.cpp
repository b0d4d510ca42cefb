#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"

using namespace Qt::StringLiterals;

TCvBancoSantander::TCvBancoSantander(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 33;
    Digito = 7;
    Nome = u"BANCO SANTANDER"_s;
    DigitosAgencia = 4;
    DigitosConta = 11;
    DigitosCarteira = 3;
    TamanhoMaximoNossoNum = 12;
    CodigosMora = u"123456"_s;
    PesoInicialNossoNumero = 2;
    PesoFinalNossoNumero = 9;
}

// The 400-position remittance carries only seven digits of the number, and its check digit covers
// those seven; the 240 carries the twelve the bar code has room for.
int TCvBancoSantander::TamanhoNossoNumero(const QString&, const QString&, const QString&) {
    return CvBanco().CvBoleto().LayoutRemessa == c240 ? TamanhoMaximoNossoNum : 7;
}

QString TCvBancoSantander::BaseDigitoNossoNumero(const TCvTitulo& t) const {
    if (t.CvBoleto().LayoutRemessa == c240) return NossoNumeroEm(t, 12);
    return NossoNumeroEm(t, 7);
}

QString TCvBancoSantander::CampoLivreBarras(const TCvTitulo& t) {
    const TCvCedente& c = Cedente(t);
    const QString nn = NossoNumeroEm(t, 12) + CalcDigitoNossoNumero(t);
    return u"9"_s + PadLeftBoleto(c.CodigoCedente.trimmed(), 7) +
           PadLeftBoleto(SoNumeros(nn), 13) + u"0"_s + PadLeftBoleto(c.Modalidade.trimmed(), 3);
}

QString TCvBancoSantander::TextoNossoNumero(const TCvTitulo& t) {
    // Titles of the old numeric carteiras 4, 5 and 6 print under the bank's current codes.
    const QString car = t.Carteira().trimmed();
    if (SoDigitos(car)) {
        const int64_t n = NumeroDe(car);
        const char* novo = n == 4 ? "102" : n == 5 ? "101" : n == 6 ? "201" : nullptr;
        // Titles are owned, non-const objects of the container; only the print view is const.
        if (novo) const_cast<TCvTitulo&>(t).SetCarteira(QString::fromLatin1(novo));
    }
    return NossoNumeroEm(t, 12) + QLatin1Char(' ') + CalcDigitoNossoNumero(t);
}

QString TCvBancoSantander::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + c.CodigoCedente;
}

// Santander's modalidade is the wallet code itself, in three digits (101, 102, 201).
QString TCvBancoSantander::ModalidadeCarteira(const QString& carteira) const {
    return IntToStrZero(carteira.trimmed().toLongLong(), 3);
}
