#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"
#include "platform/core/Exceptions.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

bool CarteiraItauNaoSuportada(const QString& Carteira) {
    const QString c = Carteira.trimmed();
    if (c.isEmpty() || !SoDigitos(c)) return false;
    static const int naoSuportadas[] = {106, 107, 122, 142, 143, 195, 196, 198};
    const qint64 n = NumeroDe(c);
    return std::find(std::begin(naoSuportadas), std::end(naoSuportadas), n) != std::end(naoSuportadas);
}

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
    CvCalcDigito.Formula = TCvCalcDigito::Modulo10;
    CvCalcDigito.Sequencia = BaseDigitoNossoNumero(t);
    CvCalcDigito.CalculaDigito();
    return TextoDigitoFinal();
}

// For these carteiras the digit covers only carteira and number; for the others also the
// agency and the account. The bank's list has 146 (not 145: a carteira-145 boleto takes the
// agency and the account like any other).
QString TCvBancoItau::BaseDigitoNossoNumero(const TCvTitulo& t) const {
    static const QStringList soCarteira = {u"116"_s, u"117"_s, u"119"_s, u"134"_s, u"135"_s, u"136"_s,
                                           u"104"_s, u"147"_s, u"105"_s, u"112"_s, u"212"_s, u"166"_s,
                                           u"113"_s, u"126"_s, u"131"_s, u"146"_s, u"150"_s, u"168"_s};
    if (soCarteira.contains(t.Carteira())) return t.Carteira() + NossoNumeroEm(t, 8);
    const TCvCedente& c = Cedente(t);
    return c.Agencia() + c.Conta() + t.Carteira() + NossoNumeroEm(t, 8);
}

QString TCvBancoItau::CampoLivreBarras(const TCvTitulo& t) {
    VerificaCarteiraItau(t.Carteira());
    const TCvCedente& c = Cedente(t);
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
