/*
 * Builds Itaú's number text, its modulo 10 digit and the free field of the bar code, and refuses
 * the carteiras whose field needs data the title does not hold. The refusal is made in
 * CalcDigitoNossoNumero and again at the start of CampoLivreBarras, so the printed number, which
 * includes the digit, is stopped by it too. The digit's base depends on the carteira.
 */
#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"
#include "platform/core/Exceptions.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

bool CarteiraItauNaoSuportada(const QString& Carteira) {
    const QString c = Carteira.trimmed();
    // An empty or non-numeric carteira is not judged here and passes.
    if (c.isEmpty() || !SoDigitos(c)) return false;
    static const int naoSuportadas[] = {106, 107, 122, 142, 143, 195, 196, 198};
    const qint64 n = NumeroDe(c);
    return std::find(std::begin(naoSuportadas), std::end(naoSuportadas), n) != std::end(naoSuportadas);
}

// Converts the carteira to a number for the message, so it suits only a carteira that
// CarteiraItauNaoSuportada has already matched.
QString MensagemCarteiraItauNaoSuportada(const QString& Carteira) {
    return u"Carteira %1 não suportada para o Itaú: o código de barras desta carteira leva o seu "
           "número e o código do cliente, que o boleto não tem."_s.arg(NumeroDe(Carteira.trimmed()));
}

void VerificaCarteiraItau(const QString& Carteira) {
    if (CarteiraItauNaoSuportada(Carteira)) throw Exception(MensagemCarteiraItauNaoSuportada(Carteira));
}

TCvBancoItau::TCvBancoItau(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 341;
    Digito = 7;
    Nome = u"BANCO ITAU SA"_s;
    DigitosAgencia = 4;
    DigitosConta = 5;
    DigitosCarteira = 3;
    TamanhoMaximoNossoNum = 8;
    CodigosMora = u"1235"_s;
    PesoInicialNossoNumero = 1;
    PesoFinalNossoNumero = 2;
    PesoAtualNossoNumero = 2;
}

QString TCvBancoItau::CalcDigitoNossoNumero(const TCvTitulo& t) {
    VerificaCarteiraItau(t.Carteira());
    PreparaCalculoNossoNumero();
    // The formula is chosen after the common preparation and before CalculaDigito, which works
    // with the settings in force at that moment.
    CvCalcDigito.Formula = TCvCalcDigito::Modulo10;
    CvCalcDigito.Sequencia = BaseDigitoNossoNumero(t);
    CvCalcDigito.CalculaDigito();
    return TextoDigitoFinal();
}

// Only these carteiras leave the agency and the account out of the digit, which then covers the
// carteira and the number; every other one (104, 109 and 145 among them) takes all four.
QString TCvBancoItau::BaseDigitoNossoNumero(const TCvTitulo& t) const {
    static const QStringList soCarteira = {u"112"_s, u"126"_s, u"131"_s, u"146"_s, u"150"_s, u"168"_s};
    // The match is on the exact text, with no trimming or numeric conversion.
    if (soCarteira.contains(t.Carteira())) return t.Carteira() + NossoNumeroEm(t, 8);
    const TCvCedente& c = Cedente(t);
    return c.Agencia() + c.Conta() + t.Carteira() + NossoNumeroEm(t, 8);
}

QString TCvBancoItau::CampoLivreBarras(const TCvTitulo& t) {
    VerificaCarteiraItau(t.Carteira());
    const TCvCedente& c = Cedente(t);
    // With the declared widths this gives 3 + 8 + 1 for carteira, number and digit, 4 + 5 + 1 for
    // agency, account and its digit, and three zeros: 25.
    return t.Carteira() + NossoNumeroEm(t, 8) + CalcDigitoNossoNumero(t) +
           SoNumeros(c.Agencia() + c.Conta() + c.ContaDigito) + u"000"_s;
}

QString TCvBancoItau::TextoNossoNumero(const TCvTitulo& t) {
    return t.Carteira() + QLatin1Char('/') + NossoNumeroEm(t, 8) + QLatin1Char('-') +
           CalcDigitoNossoNumero(t);
}

QString TCvBancoItau::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    return c.Agencia() + QLatin1Char('/') + c.Conta() + QLatin1Char('-') + c.ContaDigito;
}
