/*
 * Turns the raw bytes of an import file into lines of text and its number fields into Currency
 * values.
 */
#include "framework/LibArquivoImportacao.h"

#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"

#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

QStringList LinhasArquivoImportacao(const QByteArray& Conteudo) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(Conteudo);
    if (utf8.hasError()) texto = QStringDecoder("windows-1252").decode(Conteudo);
    // The pair \r\n stands first in the pattern, so that it counts as one line break and not as
    // two.
    QStringList linhas = texto.split(QRegularExpression(u"\r\n|\r|\n"_s));
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

Currency NumeroImportacao(const QString& Texto) {
    QString t = Texto.trimmed();
    if (t.isEmpty()) return {};
    // "1.234,56" becomes "1234.56", while "1.234" has no comma and keeps its point as the decimal
    // mark.
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    StrToNumerico(t); // the conversion error of any other text
    const std::optional<Currency> v = Currency::FromString(t);
    if (!v) throw EConvertError(u"'"_s + Texto.trimmed() + u"' não é um valor numérico válido"_s);
    return *v;
}
