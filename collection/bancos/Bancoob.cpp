/*
 * Produces Sicoob's number, beneficiary text and bar code field. The check digit is worked out
 * here with a fixed weight table, without the shared CvCalcDigito, so it neither needs nor
 * disturbs that calculator's settings. ComporCodigoBarras accepts only carteiras 1 and 3 and
 * includes the same digit that is printed.
 */
#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

TCvBancoob::TCvBancoob(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 756;
    Digito = 0;
    Nome = u"SICOOB"_s;
    DigitosAgencia = 4;
    DigitosConta = 12;
    DigitosCarteira = 1;
    TamanhoMaximoNossoNum = 7;
    CodigosMora = u"012"_s;
}

// Cooperative, beneficiary and number under the fixed weights 3197 repeated from the left.
QString TCvBancoob::CalcDigitoNossoNumero(const TCvTitulo& t) {
    const TCvCedente& c = Cedente(t);
    const QString base =
        PadLeftBoleto(c.Agencia(), 4) + PadLeftBoleto(c.CodigoCedente, 10) + NossoNumeroEm(t, 7);
    static const char pesos[] = "319731973197319731973";
    int soma = 0;
    // The base normally has 4 + 10 + 7 = 21 characters, one for each weight; the limit keeps a
    // longer code from reading past the table.
    for (qsizetype i = 0; i < base.size() && i < 21; ++i) {
        const QChar ch = base[i];
        // A character that is not a digit counts as zero but still uses up its weight.
        const int d = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ? ch.unicode() - '0' : 0;
        soma += d * (pesos[i] - '0');
    }
    // Agency 0001, code 12 and number 25 sum 7 + 5 + 29 = 41, remainder 8, digit 3. Remainders 0
    // and 1 would give 11 and 10, and both become 0.
    const int dv = 11 - soma % 11;
    return QString::number(dv >= 10 ? 0 : dv);
}

QString TCvBancoob::ComporCodigoBarras(const TCvTitulo& t) {
    const QString car = t.Carteira().trimmed();
    if (car != QLatin1String("1") && car != QLatin1String("3"))
        throw Exception(u"Carteira Inválida."_s + sLineBreak +
                        u"Utilize \"1\" ou \"3\"."_s);
    const TCvCedente& c = Cedente(t);
    // 1 + 4 + 2 + 7 + 7 + 1 + 3 makes 25; an instalment of zero or less goes out as 001.
    const QString campo = PadLeftBoleto(t.Carteira(), 1) + PadLeftBoleto(SoNumeros(c.Agencia()), 4) +
                          PadLeftBoleto(c.Modalidade.trimmed(), 2) +
                          PadLeftBoleto(c.CodigoCedente.trimmed(), 7) + NossoNumeroEm(t, 7) +
                          CalcDigitoNossoNumero(t) + IntToStrZero(std::max(t.Parcela, 1), 3);
    return MontaCodigoBarras(t, campo);
}

QString TCvBancoob::TextoNossoNumero(const TCvTitulo& t) {
    return NossoNumeroEm(t, 7) + QLatin1Char('-') + CalcDigitoNossoNumero(t);
}

QString TCvBancoob::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const QString& codigo = Cedente(t).CodigoCedente;
    return Cedente(t).Agencia() + QLatin1Char('/') + codigo.left(codigo.size() - 1) + QLatin1Char('-') +
           codigo.right(1);
}

// Sicoob's modalidade follows the wallet: 01 simple collection (wallet 1), 03 pledged (wallet 3).
// The bar code and the remittance's segment P both carry it, so both take it from here.
QString TCvBancoob::ModalidadeCarteira(const QString& carteira) const {
    // Text that is not a number converts to 0 and gives 00, with no error raised.
    return IntToStrZero(carteira.trimmed().toLongLong(), 2);
}
