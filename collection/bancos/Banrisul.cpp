/*
 * Calculates Banrisul's pair of check digits and uses it twice: after the eight-digit number and
 * at the end of the bar code field. The first digit is modulo 10; the second covers the text
 * together with the first, so the two must be produced together.
 */
#include "collection/BoletoTexto.h"
#include "collection/CodigoBarrasBoleto.h"
#include "collection/bancos/CvBancos.h"

using namespace Qt::StringLiterals;

QString DuploDigitoBanrisul(QStringView t) {
    int d1 = DigitoModulo10(t);
    // A local calculator leaves the bank object's shared one untouched and lets this run as a free
    // function.
    TCvCalcDigito calc;
    calc.PesoFinal = 7;
    // A remainder of 1 has no second digit: the bank moves the first digit on and tries again.
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        calc.Sequencia = t.toString() + QString::number(d1);
        calc.CalculaDigito();
        if (calc.Resto != 1) return QString::number(d1) + QString::number(calc.DigitoCalculado);
        // The first digit moves on and 9 wraps to 0: a remainder of 1 with first digit 5 is tried
        // again with 6.
        d1 = (d1 + 1) % 10;
    }
    // Reached only if all ten first digits leave remainder 1; after ten steps d1 is back at its
    // starting value.
    return QString::number(d1) + QLatin1Char('0');
}

TCvBanrisul::TCvBanrisul(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 41;
    Digito = 8;
    Nome = u"Banrisul"_s;
    DigitosAgencia = 4;
    DigitosConta = 12;
    DigitosCarteira = 1;
    TamanhoMaximoNossoNum = 8;
    CodigosMora = u"01"_s;
    LayoutVersaoArquivo = 40;
    OrientacoesBanco << u"SAC       BANRISUL - 0800 646 1515"_s
                     << u"OUVIDORIA BANRISUL - 0800 644 2200"_s;
}

QString TCvBanrisul::CalcDigitoNossoNumero(const TCvTitulo& t) {
    return DuploDigitoBanrisul(NossoNumeroEm(t, 8));
}

QString TCvBanrisul::ComporCodigoBarras(const TCvTitulo& t) {
    const TCvCedente& c = Cedente(t);
    QString codigo = c.CodigoCedente;
    // From layout 103 on the code may come with the agency in front (13 characters).
    if (LayoutVersaoArquivo >= 103 && codigo.size() == 13) codigo = codigo.mid(4);
    // 1 + 1 + 4 + 7 + 8 + 2 gives 23 digits, and the pair of check digits completes 25.
    const QString corpo = (c.ResponEmissao != tbCliEmite ? u"1"_s : u"2"_s) + u"1"_s +
                          PadLeftBoleto(c.Agencia().trimmed().left(4), 4) +
                          PadLeftBoleto(SoNumeros(codigo), 7) + NossoNumeroEm(t, 8) + u"40"_s;
    return MontaCodigoBarras(t, corpo + DuploDigitoBanrisul(corpo));
}

QString TCvBanrisul::TextoNossoNumero(const TCvTitulo& t) {
    return NossoNumeroEm(t, 8) + QLatin1Char('.') + CalcDigitoNossoNumero(t);
}

QString TCvBanrisul::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    QString texto = c.Agencia().left(4);
    if (!c.AgenciaDigito.isEmpty()) texto += QLatin1Char('-') + c.AgenciaDigito;
    // Code 123456789 prints as 123456.7.89; a shorter code leaves the last groups empty but keeps
    // the dots.
    return texto + QLatin1Char('/') + c.CodigoCedente.mid(0, 6) + QLatin1Char('.') +
           c.CodigoCedente.mid(6, 1) + QLatin1Char('.') + c.CodigoCedente.mid(7, 2);
}
