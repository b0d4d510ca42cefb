#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"

using namespace Qt::StringLiterals;

TCvBancoBanestes::TCvBancoBanestes(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 21;
    Digito = 3;
    Nome = u"Banestes"_s;
    DigitosAgencia = 3;
    DigitosConta = 11;
    DigitosCarteira = 2;
    TamanhoMaximoNossoNum = 8;
    CodigosMora = u"01239"_s;
}

// Two modulo-11 digits with weights 2 to 13: the second also covers the first.
QString TCvBancoBanestes::CalcDigitoNossoNumero(const TCvTitulo& t) {
    auto modulo11 = [this](const QString& s) {
        CvCalcDigito.RestauraPadrao();
        CvCalcDigito.PesoFinal = 13;
        CvCalcDigito.Sequencia = s;
        CvCalcDigito.CalculaDigito();
        return QString::number(CvCalcDigito.DigitoCalculado);
    };
    const QString nn = NossoNumeroEm(t, 8);
    const QString d1 = modulo11(nn);
    return d1 + modulo11(nn + d1);
}

QString TCvBancoBanestes::ChaveAsbace(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    const QString modalidade = c.Modalidade.trimmed();
    const QString base = NossoNumeroEm(t, 8) + c.Conta().trimmed().left(11) +
                         (modalidade.isEmpty() ? u"4"_s : modalidade) + u"021"_s;
    // The ASBACE key's digits: a modulo-10 digit, then a modulo-11 one with weights 2-7 (the
    // first moved on while the remainder is 1), as Banrisul computes its own pair.
    return base + DuploDigitoBanrisul(base);
}

QString TCvBancoBanestes::ComporCodigoBarras(const TCvTitulo& t) {
    return MontaCodigoBarras(t, ChaveAsbace(t));
}

QString TCvBancoBanestes::TextoNossoNumero(const TCvTitulo& t) {
    return NossoNumeroEm(t, 8) + QLatin1Char('-') + CalcDigitoNossoNumero(t);
}

QString TCvBancoBanestes::TextoAgenciaCodigo(const TCvTitulo& t) const {
    return Cedente(t).Agencia() + QLatin1Char('/') + Cedente(t).Conta();
}
