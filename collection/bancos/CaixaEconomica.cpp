/*
 * Builds Caixa's 17-digit number and the bar code field in which that number is split and
 * interleaved. NossoNumeroCompleto is the common source for the digit, the printed text and the
 * bar code, so an invalid carteira stops all three. DigitoCaixa supplies the digit of the number,
 * of the beneficiary code and of the whole field; it resets and reloads the shared calculator on
 * each call.
 */
#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

TCvCaixaEconomica::TCvCaixaEconomica(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 104;
    Digito = 0;
    Nome = u"Caixa Economica Federal"_s;
    DigitosAgencia = 5;
    TamanhoMaximoNossoNum = 15;
    DigitosCarteira = 2;
    DigitosConta = 10;
    CodigosMora = u"123"_s;
    LayoutVersaoArquivo = 50;
    LayoutVersaoLote = 30;
    OrientacoesBanco << 
                            u"SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) "_s
                     << u"Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 "_s
                     << u"Ouvidoria: 0800 725 7474 - www.caixa.gov.br"_s;
}

QString TCvCaixaEconomica::TextoLocalPagamento() const {
    return u"Preferencialmente nas Casas Lotéricas até o valor limite"_s;
}

QString TCvCaixaEconomica::TextoAceite(const TCvTitulo& t) const {
    return t.Aceite == atSim ? u"A"_s : u"N"_s;
}

// Caixa's digit: weights 9 down to 2 from the right, the remainder itself, 10 written 0.
QString TCvCaixaEconomica::DigitoCaixa(QStringView digitos) const {
    CvCalcDigito.RestauraPadrao();
    CvCalcDigito.PesoInicial = 9;
    CvCalcDigito.PesoFinal = 2;
    CvCalcDigito.Sequencia = digitos.toString();
    CvCalcDigito.CalculaDigito();
    // For 12 the sum is 2 x 9 + 1 x 8 = 26, which leaves 4 when divided by 11, and 4 is the digit.
    return CvCalcDigito.Resto == 10 ? u"0"_s : QString::number(CvCalcDigito.Resto);
}

QString TCvCaixaEconomica::NossoNumeroCompleto(const TCvTitulo& t) const {
    const QString car = t.Carteira().trimmed();
    QChar digitoCarteira;
    if (car == QLatin1String("RG"))
        digitoCarteira = QLatin1Char('1'); // registered
    else if (car == QLatin1String("SR"))
        digitoCarteira = QLatin1Char('2'); // not registered
    else
        throw Exception(u"Carteira Inválida."_s + sLineBreak +
                        u"Utilize \"RG\" ou \"SR\""_s);
    const QChar emissao = Cedente(t).ResponEmissao == tbCliEmite ? QLatin1Char('4') : QLatin1Char('1');
    // A registered title issued by the client with number 123 becomes 14 followed by
    // 000000000000123. ComporCodigoBarras relies on these positions.
    return QString(digitoCarteira) + emissao + NossoNumeroEm(t, 15);
}

QString TCvCaixaEconomica::BlocoCedente(const TCvTitulo& t) const {
    // The layout versions decide the width of the code; the constructor's 50 and 30 select six
    // digits.
    const bool sete = LayoutVersaoArquivo == 7 || (LayoutVersaoArquivo == 107 && LayoutVersaoLote == 67);
    return PadLeftBoleto(Cedente(t).CodigoCedente.trimmed(), sete ? 7 : 6);
}

QString TCvCaixaEconomica::CalcDigitoNossoNumero(const TCvTitulo& t) {
    return DigitoCaixa(NossoNumeroCompleto(t));
}

QString TCvCaixaEconomica::ComporCodigoBarras(const TCvTitulo& t) {
    const QString n = NossoNumeroCompleto(t);
    const QString bloco = BlocoCedente(t);
    // Both forms end up with seven digits: a six-digit code gains its check digit, while a
    // seven-digit one goes in without it.
    const QString cedente = bloco.size() == 7 ? bloco : bloco + DigitoCaixa(bloco);
    // The number's three groups interleaved with the carteira and emission digits.
    const QString corpo = cedente + n.mid(2, 3) + n[0] + n.mid(5, 3) + n[1] + n.mid(8, 9);
    // Beneficiary 7, then 3 + 1 + 3 + 1 + 9 from the number, give 24 digits; the last digit covers
    // them all and completes 25.
    return MontaCodigoBarras(t, corpo + DigitoCaixa(corpo));
}

QString TCvCaixaEconomica::TextoNossoNumero(const TCvTitulo& t) {
    const QString n = NossoNumeroCompleto(t);
    return n + QLatin1Char('-') + DigitoCaixa(n);
}

QString TCvCaixaEconomica::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    // The digit comes from the padded block, while the code itself is printed as stored.
    return DireitaBoleto(c.Agencia(), 4) + QLatin1Char('/') + c.CodigoCedente + QLatin1Char('-') +
           DigitoCaixa(BlocoCedente(t));
}
