#include "collection/BoletoTexto.h"
#include "collection/bancos/ACBrBancos.h"

using namespace Qt::StringLiterals;

namespace {
// The bank's own carteira code printed and carried in the bar code.
QString CodigoCarteira(const QString& carteira) {
    const QString c = carteira.trimmed();
    if (c == QLatin1String("01") || c == QLatin1String("04")) return u"21"_s;
    if (c == QLatin1String("02") || c == QLatin1String("05")) return u"41"_s;
    if (c == QLatin1String("06")) return u"31"_s;
    if (c == QLatin1String("I")) return u"51"_s;
    return carteira;
}
} // namespace

TACBrBancoNordeste::TACBrBancoNordeste(TACBrBanco* owner) : TACBrBancoClass(owner) {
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

QString TACBrBancoNordeste::BaseDigitoNossoNumero(const TACBrTitulo& t) const {
    return NossoNumeroEm(t, 7);
}

QString TACBrBancoNordeste::CampoLivreBarras(const TACBrTitulo& t) {
    const TACBrCedente& c = Cedente(t);
    return PadLeftBoleto(SoNumeros(c.Agencia()), 4) + PadLeftBoleto(SoNumeros(c.Conta()), 7) +
           PadLeftBoleto(c.ContaDigito, 1) + NossoNumeroEm(t, 7) + CalcDigitoNossoNumero(t) +
           CodigoCarteira(t.Carteira()) + u"000"_s;
}

QString TACBrBancoNordeste::TextoNossoNumero(const TACBrTitulo& t) {
    return NossoNumeroEm(t, 7) + QLatin1Char('-') + CalcDigitoNossoNumero(t);
}

QString TACBrBancoNordeste::TextoAgenciaCodigo(const TACBrTitulo& t) const {
    const TACBrCedente& c = Cedente(t);
    return c.Agencia() + u" / "_s + c.Conta() + QLatin1Char('-') + c.ContaDigito;
}

QString TACBrBancoNordeste::TextoCarteira(const TACBrTitulo& t) const {
    return CodigoCarteira(t.Carteira());
}
