#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

TCvBancoBRB::TCvBancoBRB(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 70;
    Digito = 1;
    Nome = u"BRB"_s;
    DigitosAgencia = 3;
    DigitosConta = 7;
    DigitosCarteira = 3;
    // The ASBACE key has room for six digits of the number; the twelve printed are the key's tail.
    TamanhoMaximoNossoNum = 6;
}

QString TCvBancoBRB::ChaveAsbace(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    const QString modalidade = c.Modalidade.trimmed();
    if (modalidade.isEmpty())
        throw Exception(u"Campo Modalidade não informado, impossivel continuar."_s);
    // Two zeros, the agency (3), the account (7) and its digit, the modalidade (1 or 2, the
    // wallet's), the sequence (6) and the bank: the key BRB's own boletos carry.
    const QString base = u"00"_s + PadLeftBoleto(SoNumeros(c.Agencia()), 3) + PadLeftBoleto(SoNumeros(c.Conta()), 7) +
                         PadLeftBoleto(c.ContaDigito, 1) + PadRightBoleto(modalidade, 1) + NossoNumeroEm(t, 6) +
                         u"070"_s;
    return base + DuploDigitoBanrisul(base);
}

QString TCvBancoBRB::CalcDigitoNossoNumero(const TCvTitulo& t) {
    // The bank's digits of the number cover the whole key (agency and account included): the
    // stored digit must be the one printed and remitted, not a digit of the number alone.
    return ChaveAsbace(t).right(2);
}

QString TCvBancoBRB::ComporCodigoBarras(const TCvTitulo& t) {
    return MontaCodigoBarras(t, ChaveAsbace(t));
}

QString TCvBancoBRB::TextoNossoNumero(const TCvTitulo& t) {
    return ChaveAsbace(t).mid(13, 12);
}

QString TCvBancoBRB::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    // six digits at least, with thousands separators; an account of seven is printed whole
    QString conta = QString::number(NumeroDe(c.Conta()));
    if (conta.size() < 6) conta = PadLeftBoleto(conta, 6);
    for (qsizetype i = conta.size() - 3; i > 0; i -= 3)
        conta.insert(i, QLatin1Char('.'));
    return u"000-"_s + PadLeftBoleto(c.Agencia(), 3) + QLatin1Char('.') + conta + QLatin1Char('-') +
           PadLeftBoleto(c.ContaDigito, 1);
}
