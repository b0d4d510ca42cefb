#include "collection/BoletoTexto.h"
#include "collection/bancos/ACBrBancos.h"

namespace {
int ValorDigito(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0; }
}  // namespace

QString DuploDigitoBanrisul(QStringView t) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        int p = ValorDigito(t[i]) * peso;
        soma += p > 9 ? p - 9 : p;
        peso = peso == 2 ? 1 : 2;
    }
    int d1 = soma % 10 == 0 ? 0 : 10 - soma % 10;
    // A remainder of 1 has no second digit: the bank moves the first digit on and tries again.
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        int s = d1 * 2;
        peso = 3;
        for (qsizetype i = t.size() - 1; i >= 0; --i) {
            s += ValorDigito(t[i]) * peso;
            if (++peso > 7) peso = 2;
        }
        const int r = s % 11;
        if (r == 0) return QString::number(d1) + QLatin1Char('0');
        if (r > 1) return QString::number(d1) + QString::number(11 - r);
        d1 = (d1 + 1) % 10;
    }
    return QString::number(d1) + QLatin1Char('0');
}

TACBrBanrisul::TACBrBanrisul(TACBrBanco* owner) : TACBrBancoClass(owner) {
    Numero = 41;
    Digito = 8;
    Nome = QStringLiteral("Banrisul");
    DigitosAgencia = 4;
    DigitosConta = 12;
    DigitosCarteira = 1;
    TamanhoMaximoNossoNum = 8;
    CodigosMora = QStringLiteral("01");
    LayoutVersaoArquivo = 40;
    OrientacoesBanco << QStringLiteral("SAC       BANRISUL - 0800 646 1515")
                     << QStringLiteral("OUVIDORIA BANRISUL - 0800 644 2200");
}

QString TACBrBanrisul::CalcDigitoNossoNumero(const TACBrTitulo& t) {
    return DuploDigitoBanrisul(PadLeftBoleto(t.NossoNumero(), 8));
}

QString TACBrBanrisul::ComporCodigoBarras(const TACBrTitulo& t) {
    const TACBrCedente& c = Cedente(t);
    QString codigo = c.CodigoCedente;
    // From layout 103 on the code may come with the agency in front (13 characters).
    if (LayoutVersaoArquivo >= 103 && codigo.size() == 13) codigo = codigo.mid(4);
    const QString corpo = (c.ResponEmissao != tbCliEmite ? QStringLiteral("1") : QStringLiteral("2")) +
                          QStringLiteral("1") + PadLeftBoleto(c.Agencia().trimmed().left(4), 4) +
                          PadLeftBoleto(SoNumeros(codigo), 7) + PadLeftBoleto(t.NossoNumero(), 8) + QStringLiteral("40");
    return MontaCodigoBarras(t, corpo + DuploDigitoBanrisul(corpo));
}

QString TACBrBanrisul::TextoNossoNumero(const TACBrTitulo& t) {
    return PadLeftBoleto(t.NossoNumero(), 8) + QLatin1Char('.') + CalcDigitoNossoNumero(t);
}

QString TACBrBanrisul::TextoAgenciaCodigo(const TACBrTitulo& t) const {
    const TACBrCedente& c = Cedente(t);
    QString texto = c.Agencia().left(4);
    if (!c.AgenciaDigito.isEmpty()) texto += QLatin1Char('-') + c.AgenciaDigito;
    return texto + QLatin1Char('/') + c.CodigoCedente.mid(0, 6) + QLatin1Char('.') + c.CodigoCedente.mid(6, 1) +
           QLatin1Char('.') + c.CodigoCedente.mid(7, 2);
}
