#include "collection/BoletoTexto.h"
#include "collection/bancos/ACBrBancos.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

TACBrBancoCecred::TACBrBancoCecred(TACBrBanco* owner) : TACBrBancoClass(owner) {
    Numero = 85;
    Digito = 1;
    Nome = u"AILOS"_s;
    DigitosAgencia = 4;
    DigitosConta = 8;
    DigitosCarteira = 2;
    // The 17 digits AILOS prints are the account (8) and a sequence of nine: the number is the sequence.
    TamanhoMaximoNossoNum = 9;
}

QString TACBrBancoCecred::TextoLocalPagamento() const {
    return u"Pagar preferencialmente nas cooperativas do Sistema Ailos."_s;
}

int TACBrBancoCecred::TamanhoNossoNumero(const QString&, const QString&, const QString&) {
    // The number starts with the account, so there is no number without it.
    if (ACBrBanco().ACBrBoleto().Cedente().Conta().trimmed().isEmpty())
        throw Exception(u"Banco Cecred requer que a Conta seja informada."_s);
    return TamanhoMaximoNossoNum;
}

// Account with its digit (8) and the sequence (9): the 17 digits AILOS calls the nosso número.
QString TACBrBancoCecred::BlocoNossoNumero(const TACBrTitulo& t) const {
    const TACBrCedente& c = Cedente(t);
    return IntToStrZero(NumeroDe(c.Conta() + c.ContaDigito), 8) + NossoNumeroEm(t, 9);
}

QString TACBrBancoCecred::CalcDigitoNossoNumero(const TACBrTitulo& t) {
    ACBrCalcDigito.RestauraPadrao();
    ACBrCalcDigito.PesoInicial = 9;
    ACBrCalcDigito.PesoFinal = 2;
    ACBrCalcDigito.Sequencia = BlocoNossoNumero(t);
    ACBrCalcDigito.CalculaDigito();
    return ACBrCalcDigito.Resto == 10 ? u"1"_s : QString::number(ACBrCalcDigito.Resto);
}

QString TACBrBancoCecred::CampoLivreBarras(const TACBrTitulo& t) {
    const TACBrCedente& c = Cedente(t);
    return IntToStrZero(NumeroDe(c.Convenio), 6) + BlocoNossoNumero(t) + PadRightBoleto(t.Carteira(), 2);
}

QString TACBrBancoCecred::TextoNossoNumero(const TACBrTitulo& t) {
    return BlocoNossoNumero(t);
}

QString TACBrBancoCecred::TextoAgenciaCodigo(const TACBrTitulo& t) const {
    const TACBrCedente& c = Cedente(t);
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') +
           QString::number(NumeroDe(c.Conta())) + QLatin1Char('-') + c.ContaDigito;
}
