#include "collection/BoletoTexto.h"
#include "collection/bancos/ACBrBancos.h"

namespace {
int ValorDigito(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0; }
}  // namespace

TACBrBancoBanestes::TACBrBancoBanestes(TACBrBanco* owner) : TACBrBancoClass(owner) {
    Numero = 21;
    Digito = 3;
    Nome = QStringLiteral("Banestes");
    DigitosAgencia = 3;
    DigitosConta = 11;
    DigitosCarteira = 2;
    TamanhoMaximoNossoNum = 8;
    CodigosMora = QStringLiteral("01239");
}

// Two modulo-11 digits with weights 2 to 13: the second also covers the first.
QString TACBrBancoBanestes::CalcDigitoNossoNumero(const TACBrTitulo& t) {
    auto modulo11 = [this](const QString& s) {
        ACBrCalcDigito.RestauraPadrao();
        ACBrCalcDigito.PesoFinal = 13;
        ACBrCalcDigito.Sequencia = s;
        ACBrCalcDigito.CalculaDigito();
        return QString::number(ACBrCalcDigito.DigitoCalculado);
    };
    const QString d1 = modulo11(t.NossoNumero());
    return d1 + modulo11(t.NossoNumero() + d1);
}

QString TACBrBancoBanestes::ChaveAsbace(const TACBrTitulo& t) const {
    const TACBrCedente& c = Cedente(t);
    const QString modalidade = c.Modalidade.trimmed();
    const QString base = t.NossoNumero().left(8) + c.Conta().trimmed().left(11) +
                         (modalidade.isEmpty() ? QStringLiteral("4") : modalidade) + QStringLiteral("021");
    static const char pesos1[] = "21212121212121212121212";
    static const char pesos2[] = "765432765432765432765432";
    int soma = 0;
    for (qsizetype i = 0; i < base.size() && i < 23; ++i) {
        const int p = ValorDigito(base[i]) * (pesos1[i] - '0');
        soma += p > 9 ? p - 9 : p;
    }
    int d1 = soma % 10 == 0 ? 0 : 10 - soma % 10;
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        const QString com = base + QString::number(d1);
        int s = 0;
        for (qsizetype i = 0; i < com.size() && i < 24; ++i) s += ValorDigito(com[i]) * (pesos2[i] - '0');
        const int r = s % 11;
        if (r == 0) return com + QLatin1Char('0');
        if (r > 1) return com + QString::number(11 - r);
        d1 = (d1 + 1) % 10;  // remainder 1: move the first digit on
    }
    return base + QString::number(d1) + QLatin1Char('0');
}

QString TACBrBancoBanestes::ComporCodigoBarras(const TACBrTitulo& t) { return MontaCodigoBarras(t, ChaveAsbace(t)); }

QString TACBrBancoBanestes::TextoNossoNumero(const TACBrTitulo& t) {
    return t.NossoNumero() + QLatin1Char('-') + CalcDigitoNossoNumero(t);
}

QString TACBrBancoBanestes::TextoAgenciaCodigo(const TACBrTitulo& t) const {
    return Cedente(t).Agencia() + QLatin1Char('/') + Cedente(t).Conta();
}
