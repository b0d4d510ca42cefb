#include "collection/BoletoTexto.h"
#include "collection/bancos/ACBrBancos.h"
#include "platform/core/Exceptions.h"

TACBrCaixaEconomica::TACBrCaixaEconomica(TACBrBanco* owner) : TACBrBancoClass(owner) {
    Numero = 104;
    Digito = 0;
    Nome = QStringLiteral("Caixa Economica Federal");
    DigitosAgencia = 5;
    TamanhoMaximoNossoNum = 15;
    DigitosCarteira = 2;
    DigitosConta = 10;
    CodigosMora = QStringLiteral("123");
    LayoutVersaoArquivo = 50;
    LayoutVersaoLote = 30;
    OrientacoesBanco << QStringLiteral(
                            "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) ")
                     << QStringLiteral("Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 ")
                     << QStringLiteral("Ouvidoria: 0800 725 7474 - www.caixa.gov.br");
}

QString TACBrCaixaEconomica::TextoLocalPagamento() const {
    return QStringLiteral("Preferencialmente nas Casas Lotéricas até o valor limite");
}

QString TACBrCaixaEconomica::TextoAceite(const TACBrTitulo& t) const {
    return t.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
}

// Caixa's digit: weights 9 down to 2 from the right, the remainder itself, 10 written 0.
QString TACBrCaixaEconomica::DigitoCaixa(QStringView digitos) const {
    ACBrCalcDigito.RestauraPadrao();
    ACBrCalcDigito.PesoInicial = 9;
    ACBrCalcDigito.PesoFinal = 2;
    ACBrCalcDigito.Sequencia = digitos.toString();
    ACBrCalcDigito.CalculaDigito();
    return ACBrCalcDigito.Resto == 10 ? QStringLiteral("0") : QString::number(ACBrCalcDigito.Resto);
}

QString TACBrCaixaEconomica::NossoNumeroCompleto(const TACBrTitulo& t) const {
    const QString car = t.Carteira().trimmed();
    QChar digitoCarteira;
    if (car == QLatin1String("RG"))
        digitoCarteira = QLatin1Char('1'); // registered
    else if (car == QLatin1String("SR"))
        digitoCarteira = QLatin1Char('2'); // not registered
    else
        throw Exception(QStringLiteral("Carteira Inválida.") + sLineBreak +
                        QStringLiteral("Utilize \"RG\" ou \"SR\""));
    const QChar emissao = Cedente(t).ResponEmissao == tbCliEmite ? QLatin1Char('4') : QLatin1Char('1');
    return QString(digitoCarteira) + emissao + PadLeftBoleto(t.NossoNumero(), 15);
}

QString TACBrCaixaEconomica::BlocoCedente(const TACBrTitulo& t) const {
    const bool sete = LayoutVersaoArquivo == 7 || (LayoutVersaoArquivo == 107 && LayoutVersaoLote == 67);
    return PadLeftBoleto(Cedente(t).CodigoCedente.trimmed(), sete ? 7 : 6);
}

QString TACBrCaixaEconomica::CalcDigitoNossoNumero(const TACBrTitulo& t) {
    return DigitoCaixa(NossoNumeroCompleto(t));
}

QString TACBrCaixaEconomica::ComporCodigoBarras(const TACBrTitulo& t) {
    const QString n = NossoNumeroCompleto(t);
    const QString bloco = BlocoCedente(t);
    const QString cedente = bloco.size() == 7 ? bloco : bloco + DigitoCaixa(bloco);
    // The number's three groups interleaved with the carteira and emission digits.
    const QString corpo = cedente + n.mid(2, 3) + n[0] + n.mid(5, 3) + n[1] + n.mid(8, 9);
    return MontaCodigoBarras(t, corpo + DigitoCaixa(corpo));
}

QString TACBrCaixaEconomica::TextoNossoNumero(const TACBrTitulo& t) {
    const QString n = NossoNumeroCompleto(t);
    return n + QLatin1Char('-') + DigitoCaixa(n);
}

QString TACBrCaixaEconomica::TextoAgenciaCodigo(const TACBrTitulo& t) const {
    const TACBrCedente& c = Cedente(t);
    return DireitaBoleto(c.Agencia(), 4) + QLatin1Char('/') + c.CodigoCedente + QLatin1Char('-') +
           DigitoCaixa(BlocoCedente(t));
}
