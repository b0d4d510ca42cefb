/*
 * Composes HSBC's printed number, its check digits and the 25-digit free field of the bar code for
 * two families of carteira. The title's carteira picks the route: CSB takes a short number with a
 * single digit, CNR a 13-digit number with a three-character suffix. ComporCodigoBarras builds the
 * field and hands it to MontaCodigoBarras. The digit calculations share the CvCalcDigito member,
 * so each one resets it before loading its own sequence.
 */
#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {
// The codes 1 and 2 (zero-padded to the bank's three digits) stand for CSB and CNR.
bool CarteiraCSB(const QString& carteira) {
    const QString c = carteira.trimmed();
    // The text match is case-sensitive; the numeric form counts only when the whole text is
    // digits, so 1, 01 and 001 all match.
    return c == QLatin1String("CSB") || (SoDigitos(c) && NumeroDe(c) == 1);
}
bool CarteiraCNR(const QString& carteira) {
    const QString c = carteira.trimmed();
    return c == QLatin1String("CNR") || (SoDigitos(c) && NumeroDe(c) == 2);
}
} // namespace

TCvBancoHSBC::TCvBancoHSBC(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 399;
    Digito = 9;
    Nome = u"HSBC"_s;
    DigitosAgencia = 4;
    DigitosConta = 5;
    DigitosCarteira = 3;
    TamanhoMaximoNossoNum = 13;
}

int TCvBancoHSBC::TamanhoNossoNumero(const QString& carteira, const QString&, const QString&) {
    if (carteira.trimmed().isEmpty())
        throw Exception(
            u"Banco HSBC requer que a carteira seja informada antes do Nosso Número."_s);
    // A carteira that is neither CSB nor CNR also gets 13 here; it is refused only when the bar
    // code is composed.
    return CarteiraCSB(carteira) ? 5 : 13;
}

// The CNR digits: d1 over the number, then d2 over the sum of the number with d1 and the type
// "4", the beneficiary code and the due date as ddmmyy.
QString TCvBancoHSBC::CalcDigitoNossoNumero(const TCvTitulo& t) {
    const QString base = NossoNumeroEm(t, 13);
    CvCalcDigito.RestauraPadrao();
    CvCalcDigito.Sequencia = base;
    CvCalcDigito.CalculaDigito();
    const QString d1 = QString::number(CvCalcDigito.DigitoCalculado);
    const QString venc =
        t.Vencimento() == DataVazia ? QString() : ToQDate(t.Vencimento()).toString(u"ddMMyy"_s);
    // The parts are added as integers, so leading zeros vanish: number 123 with d1 5 gives 12354,
    // and with code 1234567 and due date 040708 the sum is 1287629.
    const int64_t soma =
        NumeroDe(base + d1 + u"4"_s) + NumeroDe(Cedente(t).CodigoCedente) + NumeroDe(venc);
    CvCalcDigito.RestauraPadrao();
    CvCalcDigito.Sequencia = QString::number(soma);
    CvCalcDigito.CalculaDigito();
    return d1 + u"4"_s + QString::number(CvCalcDigito.DigitoCalculado);
}

QString TCvBancoHSBC::TextoNossoNumero(const TCvTitulo& t) {
    if (!CarteiraCSB(t.Carteira())) return NossoNumeroEm(t, 13) + QLatin1Char('-') + CalcDigitoNossoNumero(t);
    const QString& nn = t.NossoNumero();
    // A number of up to five characters is completed by the Convenio: 12345 and 00678 give
    // 1234500678. A longer one fills the ten digits by itself.
    const QString base = nn.size() > 5
                             ? NossoNumeroEm(t, 10)
                             : PadLeftBoleto(Cedente(t).Convenio.trimmed(), 5) + DireitaBoleto(nn, 5);
    CvCalcDigito.RestauraPadrao();
    CvCalcDigito.PesoFinal = 7;
    CvCalcDigito.Sequencia = base;
    CvCalcDigito.CalculaDigito();
    return DireitaBoleto(base, 10) + QString::number(CvCalcDigito.DigitoCalculado);
}

QString TCvBancoHSBC::ComporCodigoBarras(const TCvTitulo& t) {
    const QString car = t.Carteira().trimmed();
    const TCvCedente& c = Cedente(t);
    QString campo;
    if (CarteiraCSB(car)) {
        // Ten digits and their check digit make 11; agency 4, account 5, account digit 2 and three
        // fixed digits bring the field to 25.
        campo = DireitaBoleto(PadLeftBoleto(TextoNossoNumero(t), 13), 11) +
                PadLeftBoleto(SoNumeros(c.Agencia()), 4) + PadLeftBoleto(SoNumeros(c.Conta()), 5) +
                PadLeftBoleto(SoNumeros(c.ContaDigito), 2) + u"00"_s + u"1"_s;
    } else if (CarteiraCNR(car)) {
        // Julian due date: day of the year and the year's last digit.
        QString juliano = u"0000"_s;
        if (t.Vencimento() != DataVazia) {
            const QDate d = ToQDate(t.Vencimento());
            // 1 February 2024 is day 32, written 0324; a title with no due date keeps 0000.
            juliano = IntToStrZero(d.dayOfYear(), 3) + QString::number(d.year() % 10);
        }
        campo = PadLeftBoleto(c.CodigoCedente.trimmed(), 7) + NossoNumeroEm(t, 13) + juliano + u"2"_s;
    } else {
        throw Exception(u"Carteira Inválida."_s + sLineBreak +
                        u"Utilize \"CSB\", \"CNR\", \"1\" ou \"2\""_s);
    }
    return MontaCodigoBarras(t, campo);
}

QString TCvBancoHSBC::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    if (CarteiraCSB(t.Carteira())) return c.Agencia() + QLatin1Char('-') + c.CodigoCedente;
    return c.CodigoCedente;
}
