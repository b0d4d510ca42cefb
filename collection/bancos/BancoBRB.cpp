#include "collection/BoletoTexto.h"
#include "collection/bancos/ACBrBancos.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

TACBrBancoBRB::TACBrBancoBRB(TACBrBanco* owner) : TACBrBancoClass(owner) {
    Numero = 70;
    Digito = 1;
    Nome = u"BRB"_s;
    DigitosAgencia = 3;
    DigitosConta = 6;
    DigitosCarteira = 3;
    // The ASBACE key has room for six digits of the number; the twelve printed are the key's tail.
    TamanhoMaximoNossoNum = 6;
}

QString TACBrBancoBRB::ChaveAsbace(const TACBrTitulo& t) const {
    const TACBrCedente& c = Cedente(t);
    const QString modalidade = c.Modalidade.trimmed();
    if (modalidade.isEmpty())
        throw Exception(u"Campo Modalidade não informado, impossivel continuar."_s);
    const QString base = u"000"_s + PadLeftBoleto(SoNumeros(c.Agencia()), 3) +
                         PadLeftBoleto(SoNumeros(c.Conta()), 6) + PadLeftBoleto(c.ContaDigito, 1) +
                         PadRightBoleto(modalidade, 1) + NossoNumeroEm(t, 6) + u"070"_s;
    return base + DuploDigitoBanrisul(base);
}

QString TACBrBancoBRB::ComporCodigoBarras(const TACBrTitulo& t) {
    return MontaCodigoBarras(t, ChaveAsbace(t));
}

QString TACBrBancoBRB::TextoNossoNumero(const TACBrTitulo& t) {
    return ChaveAsbace(t).mid(13, 12);
}

QString TACBrBancoBRB::TextoAgenciaCodigo(const TACBrTitulo& t) const {
    const TACBrCedente& c = Cedente(t);
    const QString conta = IntToStrZero(NumeroDe(c.Conta()), 6);
    return u"000-"_s + PadLeftBoleto(c.Agencia(), 3) + QLatin1Char('.') + conta.left(3) +
           QLatin1Char('.') + conta.mid(3) + QLatin1Char('-') + PadLeftBoleto(c.ContaDigito, 1);
}
