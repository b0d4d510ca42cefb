#include "collection/BoletoTexto.h"
#include "collection/bancos/ACBrBancos.h"

TACBrBancoItau::TACBrBancoItau(TACBrBanco* owner) : TACBrBancoClass(owner) {
    Numero = 341;
    Digito = 7;
    Nome = QStringLiteral("BANCO ITAU SA");
    DigitosAgencia = 4;
    DigitosConta = 5;
    DigitosCarteira = 3;
    TamanhoMaximoNossoNum = 8;
    CodigosMora = QStringLiteral("1235");
    PesoInicialNossoNumero = 1;
    PesoFinalNossoNumero = 2;
    PesoAtualNossoNumero = 2;
}

QString TACBrBancoItau::CalcDigitoNossoNumero(const TACBrTitulo& t) {
    PreparaCalculoNossoNumero();
    ACBrCalcDigito.Formula = TACBrCalcDigito::Modulo10;
    ACBrCalcDigito.Sequencia = BaseDigitoNossoNumero(t);
    ACBrCalcDigito.CalculaDigito();
    return TextoDigitoFinal();
}

// For these carteiras the digit covers only carteira and number; for the others also the
// agency and the account.
QString TACBrBancoItau::BaseDigitoNossoNumero(const TACBrTitulo& t) const {
    static const QStringList soCarteira = {
        QStringLiteral("116"), QStringLiteral("117"), QStringLiteral("119"), QStringLiteral("134"),
        QStringLiteral("135"), QStringLiteral("136"), QStringLiteral("104"), QStringLiteral("147"),
        QStringLiteral("105"), QStringLiteral("112"), QStringLiteral("212"), QStringLiteral("166"),
        QStringLiteral("113"), QStringLiteral("126"), QStringLiteral("131"), QStringLiteral("145"),
        QStringLiteral("150"), QStringLiteral("168")};
    if (soCarteira.contains(t.Carteira())) return t.Carteira() + t.NossoNumero();
    const TACBrCedente& c = Cedente(t);
    return c.Agencia() + c.Conta() + t.Carteira() + t.NossoNumero();
}

QString TACBrBancoItau::CampoLivreBarras(const TACBrTitulo& t) {
    const TACBrCedente& c = Cedente(t);
    return t.Carteira() + t.NossoNumero() + CalcDigitoNossoNumero(t) +
           SoNumeros(c.Agencia() + c.Conta() + c.ContaDigito) + QStringLiteral("000");
}

QString TACBrBancoItau::TextoNossoNumero(const TACBrTitulo& t) {
    return t.Carteira() + QLatin1Char('/') + t.NossoNumero() + QLatin1Char('-') + CalcDigitoNossoNumero(t);
}

QString TACBrBancoItau::TextoAgenciaCodigo(const TACBrTitulo& t) const {
    const TACBrCedente& c = Cedente(t);
    return c.Agencia() + QLatin1Char('/') + c.Conta() + QLatin1Char('-') + c.ContaDigito;
}
