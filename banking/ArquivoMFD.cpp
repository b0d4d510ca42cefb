#include "banking/ArquivoMFD.h"

#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

// The value of one character of the coded date; -1 when it is neither a digit nor a letter.
int ValorCaractere(QChar c) {
    const char16_t u = c.toUpper().unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'Z') return u - 55;
    return -1;
}

// The amount field: blank is 0; otherwise a whole number of cents.
bool LeCentavos(QStringView Campo, Currency& Valor) {
    const QString texto = Campo.trimmed().toString();
    if (texto.isEmpty()) {
        Valor = Currency();
        return true;
    }
    bool ok = false;
    const qint64 centavos = texto.toLongLong(&ok, 10);
    // a cent count beyond what the money type holds is no amount either
    if (!ok || centavos > INT64_MAX / 100 || centavos < INT64_MIN / 100) return false;
    Valor = Currency::FromRaw(centavos * 100);
    return true;
}

} // namespace

TDateTime DataArquivoMFD(QStringView Extensao) {
    QStringView e = Extensao;
    if (e.startsWith(u'.')) e = e.mid(1);
    if (e.size() < 3) return DataVazia;
    const int dia = ValorCaractere(e[0]);
    const int mes = ValorCaractere(e[1]);
    const int ano = ValorCaractere(e[2]);
    if (dia < 0 || mes < 0 || ano < 0) return DataVazia;
    TDateTime data = DataVazia;
    if (!TryEncodeDate(ExpandeAnoDoisDigitos(ano), mes, dia, data)) return DataVazia;
    return data;
}

QString TipoCartaoMFD(QStringView FormaPagamento) {
    return FormaPagamento.toString().toUpper().contains(u"CRED"_s) ? u"C"_s : u"D"_s;
}

TArquivoMFD LeArquivoMFD(QStringView Texto) {
    TArquivoMFD r;
    Currency dinheiro, troco;
    QString ultimo;
    int numero = 0;
    for (QStringView linha : Texto.split(u'\n')) {
        ++numero;
        if (linha.endsWith(u'\r')) linha.chop(1);
        if (!linha.startsWith(u"E18")) continue;
        // a record that ends before its amount does is a file cut short: none of it is taken
        if (linha.size() < 80)
            throw Exception(u"Linha %1 do arquivo incompleta: o registro tem %2 das 80 posições. O arquivo "
                            "parece cortado; nada foi importado."_s.arg(numero)
                                .arg(linha.size()));
        TVendaMFD v;
        v.Aprovacao = linha.mid(3, 20).trimmed().toString();
        v.FormaPagamento = linha.mid(52, 15).trimmed().toString();
        if (!LeCentavos(linha.mid(67, 13), v.Valor))
            throw Exception(u"Valor inválido na linha %1 do arquivo: \"%2\"."_s.arg(numero).arg(
                linha.mid(67, 13).trimmed().toString()));
        if (!r.TemRegistros) r.PrimeiroIdentificador = v.Aprovacao;
        r.TemRegistros = true;
        ultimo = v.Aprovacao;
        const QString nome = v.FormaPagamento.toUpper();
        if (nome == u"DINHEIRO"_s)
            dinheiro = v.Valor;
        else if (nome == u"TROCO"_s)
            troco = v.Valor;
        else
            r.Vendas.push_back(v);
    }
    // the cash of the day, less the change given, under the last movement's identifier
    if (dinheiro - troco != Currency()) r.Vendas.push_back({ultimo, u"Dinheiro"_s, dinheiro - troco});
    return r;
}
