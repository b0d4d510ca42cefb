#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

TCvBancoCecred::TCvBancoCecred(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 85;
    Digito = 1;
    Nome = u"AILOS"_s;
    DigitosAgencia = 4;
    DigitosConta = 8;
    DigitosCarteira = 2;
    // The 17 digits AILOS prints are the account (8) and a sequence of nine: the number is the sequence.
    TamanhoMaximoNossoNum = 9;
}

QString TCvBancoCecred::TextoLocalPagamento() const {
    return u"Pagar preferencialmente nas cooperativas do Sistema Ailos."_s;
}

int TCvBancoCecred::TamanhoNossoNumero(const QString&, const QString&, const QString&) {
    // The number starts with the account, so there is no number without it.
    if (CvBanco().CvBoleto().Cedente().Conta().trimmed().isEmpty())
        throw Exception(u"Banco Cecred requer que a Conta seja informada."_s);
    return TamanhoMaximoNossoNum;
}

// Account with its digit (8) and the sequence (9): the 17 digits AILOS calls the nosso número.
QString TCvBancoCecred::BlocoNossoNumero(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    return IntToStrZero(NumeroDe(c.Conta() + c.ContaDigito), 8) + NossoNumeroEm(t, 9);
}

QString TCvBancoCecred::CalcDigitoNossoNumero(const TCvTitulo& t) {
    CvCalcDigito.RestauraPadrao();
    CvCalcDigito.PesoInicial = 9;
    CvCalcDigito.PesoFinal = 2;
    CvCalcDigito.Sequencia = BlocoNossoNumero(t);
    CvCalcDigito.CalculaDigito();
    return CvCalcDigito.Resto == 10 ? u"1"_s : QString::number(CvCalcDigito.Resto);
}

QString TCvBancoCecred::CampoLivreBarras(const TCvTitulo& t) {
    const TCvCedente& c = Cedente(t);
    return IntToStrZero(NumeroDe(c.Convenio), 6) + BlocoNossoNumero(t) + PadRightBoleto(t.Carteira(), 2);
}

QString TCvBancoCecred::TextoNossoNumero(const TCvTitulo& t) {
    return BlocoNossoNumero(t);
}

QString TCvBancoCecred::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') +
           QString::number(NumeroDe(c.Conta())) + QLatin1Char('-') + c.ContaDigito;
}
