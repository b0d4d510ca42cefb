/*
 * Composes Sicredi's number from the document year, a generation byte and a five-digit sequence,
 * and the bar code from that same printed text. The check digit of the number also covers the
 * cooperative, post and beneficiary, so it changes when they do. The bar code field then receives
 * a second digit of its own, calculated over its first 24 digits.
 */
#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"

using namespace Qt::StringLiterals;

namespace {
QString AnoDoisDigitos(TDateTime data) {
    return IntToStrZero(ToQDate(data).year() % 100, 2);
}
} // namespace

TCvBancoSicredi::TCvBancoSicredi(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 748;
    Digito = 10;
    Nome = u"Sicredi"_s;
    DigitosAgencia = 4;
    DigitosConta = 5;
    DigitosCarteira = 1;
    TamanhoMaximoNossoNum = 5;
    CodigosMora = u"AB0123"_s;
    CodigosGeracao = u"23456789"_s;
}

QString TCvBancoSicredi::TextoLocalPagamento() const {
    return u"Pagável preferencialmente nas cooperativas de crédito do %1"_s.arg(Nome);
}

// Cooperative, post, beneficiary, year, generation byte and sequence: the digit covers them all.
QString TCvBancoSicredi::BaseDigitoNossoNumero(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    // The widths are 4, 2, 5, 2, 1 and 5, 19 characters in all; padding the post and the
    // beneficiary keeps short codes in their columns.
    return c.Agencia() + PadLeftBoleto(c.AgenciaDigito, 2) + PadLeftBoleto(c.CodigoCedente, 5) +
           AnoDoisDigitos(t.DataDocumento) + t.CodigoGeracao + NossoNumeroEm(t, 5);
}

QString TCvBancoSicredi::TextoNossoNumero(const TCvTitulo& t) {
    // A boleto the bank issues gets its number from the bank: nothing to print yet.
    if (Cedente(t).ResponEmissao == tbBancoEmite &&
        (t.NossoNumero().isEmpty() || t.NossoNumero() == QLatin1String("00000")))
        return {};
    return AnoDoisDigitos(t.DataDocumento) + QLatin1Char('/') + t.CodigoGeracao + NossoNumeroEm(t, 5) +
           QLatin1Char('-') + CalcDigitoNossoNumero(t);
}

QString TCvBancoSicredi::ComporCodigoBarras(const TCvTitulo& t) {
    const TCvCedente& c = Cedente(t);
    const QString modalidade = c.Modalidade.trimmed();
    // SoNumeros strips the separators of the printed number: 24/200001-7 enters as 242000017, nine
    // digits. With the two leading digits, agency 4, post 2, beneficiary 5 and the closing 10, the
    // body has 24.
    const QString corpo = (modalidade.isEmpty() ? u"1"_s : modalidade.left(1)) +
                          u"1"_s + SoNumeros(TextoNossoNumero(t)) +
                          PadLeftBoleto(SoNumeros(c.Agencia()), 4) + PadLeftBoleto(c.AgenciaDigito, 2) +
                          PadLeftBoleto(SoNumeros(c.CodigoCedente), 5) + u"10"_s;
    // The body must be finished before the calculator is loaded, because TextoNossoNumero
    // calculates the number's digit while the body is being built.
    CvCalcDigito.RestauraPadrao();
    CvCalcDigito.Sequencia = corpo;
    CvCalcDigito.CalculaDigito();
    return MontaCodigoBarras(t, corpo + QString::number(CvCalcDigito.DigitoCalculado));
}

QString TCvBancoSicredi::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    return c.Agencia() + QLatin1Char('.') + PadLeftBoleto(c.AgenciaDigito, 2) + QLatin1Char('.') +
           PadLeftBoleto(c.CodigoCedente, 5);
}
