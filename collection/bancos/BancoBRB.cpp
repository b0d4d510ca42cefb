#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

TCvBancoBRB::TCvBancoBRB(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 70;
    Digito = 1;
    Nome = u"BRB"_s;
    DigitosAgencia = 3;
    // The key holds six digits of the account; one of seven is kept whole here so that the key
    // refuses it instead of taking the first six (another account's boletos).
    DigitosConta = 7;
    DigitosCarteira = 3;
    // The ASBACE key has room for six digits of the number; the twelve printed are the key's tail.
    TamanhoMaximoNossoNum = 6;
}

QString TCvBancoBRB::ChaveAsbace(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    const QString modalidade = c.Modalidade.trimmed();
    if (modalidade.isEmpty()) throw Exception(u"Campo Modalidade não informado, impossivel continuar."_s);
    // The agreement's code ("incremento") opens the key: the account's Identificação Empresa,
    // three digits, zeros when the agreement has none.
    const QString convenio = SoNumeros(c.Convenio);
    const int64_t incremento = convenio.isEmpty() ? 0 : NumeroDe(convenio);
    if (incremento > 999)
        throw Exception(
            u"A Identificação Empresa \"%1\" tem mais de 3 dígitos: no BRB ela é o código do convênio "
            "(incremento) que abre a chave do boleto, de até 3 dígitos."_s.arg(c.Convenio.trimmed()));
    const QString conta = SoNumeros(c.Conta());
    if (NumeroDe(conta) > 999999)
        throw Exception(
            u"A Conta Corrente %1 tem mais de 6 dígitos: não cabe na chave do BRB."_s.arg(c.Conta()));
    // The code (3), the agency (3), the account (6) and its digit, the modalidade (1 or 2, the
    // wallet's), the sequence (6) and the bank.
    const QString base = IntToStrZero(incremento, 3) + PadLeftBoleto(SoNumeros(c.Agencia()), 3) +
                         IntToStrZero(NumeroDe(conta), 6) + PadLeftBoleto(c.ContaDigito, 1) +
                         PadRightBoleto(modalidade, 1) + NossoNumeroEm(t, 6) + u"070"_s;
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
