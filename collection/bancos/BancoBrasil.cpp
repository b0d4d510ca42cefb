#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

TCvBancoBrasil::TCvBancoBrasil(TCvBanco* owner) : TCvBancoClass(owner) {
    Numero = 1;
    Digito = 9;
    Nome = u"Banco do Brasil"_s;
    DigitosAgencia = 4;
    DigitosConta = 12;
    DigitosCarteira = 2;
    CodigosMora = u"123"_s;
}

// The size of Banco do Brasil's number follows the length of the beneficiary's convênio.
int TCvBancoBrasil::TamanhoNossoNumero(const QString& carteira, const QString& nn,
                                         const QString& convenio) {
    if (convenio.trimmed().isEmpty())
        throw Exception(Nome + u" requer que o Convênio do Cedente "_s +
                        u"seja informado."_s);
    if (carteira.trimmed().isEmpty())
        throw Exception(Nome + u" requer que a carteira seja "_s +
                        u"informada antes do Nosso Número."_s);
    const qsizetype c = convenio.trimmed().size();
    const QString car = carteira.trimmed();
    // The rule reads the number's significant width: asked again for a stored number, already
    // zero-padded, it must give the same answer as for the number the user gave.
    qsizetype zeros = 0;
    while (zeros < nn.size() && nn[zeros] == QLatin1Char('0'))
        ++zeros;
    const qsizetype largura = nn.size() - zeros;
    // The free 17-digit number follows a 6-digit convênio whole. After a 7-digit convênio the bar
    // code has room for ten digits only, so a longer number cannot be told apart there.
    const bool livre = car == QLatin1String("16") || car == QLatin1String("18");
    if (largura > 10 && c == 6 && livre) return 17;
    if (c <= 4) return 7;
    // After a 5- or 6-digit convênio the number has five places, whatever the carteira.
    if (c == 5 || c == 6) return 5;
    return 10;
}

// Carteiras 16 and 18 after a 6-digit convênio take five places or the free number of 11 to 17
// digits: a number in between is told both, not only the five.
QString TCvBancoBrasil::MensagemTamanhoNossoNumero(const QString& carteira, const QString& convenio,
                                                   int maximo) const {
    const QString car = carteira.trimmed();
    if (convenio.trimmed().size() == 6 && (car == QLatin1String("16") || car == QLatin1String("18")))
        return u"Tamanho do Nosso Número para esta carteira e convênio: até 5 dígitos, ou de 11 a 17."_s;
    return TCvBancoClass::MensagemTamanhoNossoNumero(carteira, convenio, maximo);
}

bool TCvBancoBrasil::CasoDezessete(const TCvTitulo& t) {
    const QString car = t.Carteira().trimmed();
    const QString convenio = Cedente(t).Convenio.trimmed();
    return (car == QLatin1String("16") || car == QLatin1String("18")) && convenio.size() == 6 &&
           TamanhoNossoNumero(t.Carteira(), t.NossoNumero(), convenio) == 17;
}

QString TCvBancoBrasil::NossoNumeroFormatado(const TCvTitulo& t) {
    const QString convenio = Cedente(t).Convenio.trimmed();
    const QString& nn = t.NossoNumero();
    if (CasoDezessete(t)) return NossoNumeroEm(t, 17);
    const qsizetype c = convenio.size();
    if (c <= 4) return PadLeftBoleto(convenio, 4) + NossoNumeroEm(t, 7);
    // Only five digits follow a 5- or 6-digit convênio.
    if (c <= 6) return PadLeftBoleto(convenio, 6) + NossoNumeroEm(t, 5);
    if (c == 7) return convenio + NossoNumeroEm(t, 10);
    return nn;
}

QString TCvBancoBrasil::CalcDigitoNossoNumero(const TCvTitulo& t) {
    CvCalcDigito.RestauraPadrao();
    CvCalcDigito.PesoInicial = 9;
    CvCalcDigito.PesoFinal = 2;
    CvCalcDigito.Sequencia = NossoNumeroFormatado(t);
    CvCalcDigito.CalculaDigito();
    return CvCalcDigito.Resto == 10 ? u"X"_s : QString::number(CvCalcDigito.Resto);
}

QString TCvBancoBrasil::CampoLivreBarras(const TCvTitulo& t) {
    const TCvCedente& ced = Cedente(t);
    const QString convenio = ced.Convenio.trimmed();
    const QString f = NossoNumeroFormatado(t);
    if (CasoDezessete(t)) return convenio + f + u"21"_s;
    QString campo = convenio.size() == 7 ? u"000000"_s + f : f;
    if (convenio.size() < 7)
        campo += PadLeftBoleto(SoNumeros(ced.Agencia()), 4) + IntToStrZero(NumeroDe(ced.Conta()), 8);
    return campo + t.Carteira();
}

QString TCvBancoBrasil::TextoNossoNumero(const TCvTitulo& t) {
    const QString f = NossoNumeroFormatado(t);
    if (Cedente(t).Convenio.trimmed().size() == 7 || CasoDezessete(t)) return f;
    return f + QLatin1Char('-') + CalcDigitoNossoNumero(t);
}

QString TCvBancoBrasil::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') +
           QString::number(NumeroDe(c.Conta())) + QLatin1Char('-') + c.ContaDigito;
}

QString TCvBancoBrasil::TextoCarteira(const TCvTitulo& t) const {
    const QString& modalidade = Cedente(t).Modalidade;
    return modalidade.isEmpty() ? t.Carteira() : t.Carteira() + QLatin1Char('/') + modalidade;
}
