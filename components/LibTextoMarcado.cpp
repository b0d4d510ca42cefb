/*
 * Converts between a list of styled characters and the marked text. GeraTextoMarcado writes a mark
 * where a style changes, and LeTextoMarcado reads the text back with one switch per style. Styles
 * open and close independently, so runs may overlap without nesting. Marks and escape must stay
 * the same in both functions.
 */
#include "components/LibTextoMarcado.h"

using namespace Qt::StringLiterals;

namespace {
const QString kEscape = u"<<!|"_s;
}

QString GeraTextoMarcado(const TTextoEstilizado& Texto) {
    QString r;
    bool b = false, u = false, i = false;
    // A bold "a" followed by a plain "b" becomes "<<b|a|b>>b".
    auto muda = [&r](bool& atual, bool novo, QChar letra) {
        if (novo == atual) return;
        r += novo ? u"<<"_s + letra + QLatin1Char('|')
                  : QLatin1Char('|') + QString(letra) + u">>"_s;
        atual = novo;
    };
    for (const TCaracterMarcado& c : Texto) {
        // Open marks stay open across the break, so a bold run over two lines is written once.
        if (c.Caracter == QLatin1Char('\n')) {
            // a line break carries no style of its own
            r += u"\r\n"_s;
            continue;
        }
        muda(b, c.Negrito, QLatin1Char('b'));
        muda(u, c.Sublinhado, QLatin1Char('u'));
        muda(i, c.Italico, QLatin1Char('i'));
        if (c.Caracter == QLatin1Char('<') || c.Caracter == QLatin1Char('|')) r += kEscape;
        r += c.Caracter;
    }
    if (b) r += u"|b>>"_s;
    if (u) r += u"|u>>"_s;
    if (i) r += u"|i>>"_s;
    return r;
}

TTextoEstilizado LeTextoMarcado(const QString& Marcado) {
    TTextoEstilizado r;
    bool b = false, u = false, i = false;
    const qsizetype n = Marcado.size();
    qsizetype p = 0;
    auto em = [&](const char* marca) { return QStringView(Marcado).mid(p).startsWith(QLatin1String(marca)); };
    while (p < n) {
        if (em("<<b|")) {
            b = true;
            p += 4;
            continue;
        }
        if (em("|b>>")) {
            b = false;
            p += 4;
            continue;
        }
        if (em("<<u|")) {
            u = true;
            p += 4;
            continue;
        }
        if (em("|u>>")) {
            u = false;
            p += 4;
            continue;
        }
        if (em("<<i|")) {
            i = true;
            p += 4;
            continue;
        }
        if (em("|i>>")) {
            i = false;
            p += 4;
            continue;
        }
        // The next character is taken as it stands, without looking for a mark: "<<!|<" gives one
        // "<". An escape at the very end adds nothing.
        if (em("<<!|")) {
            p += 4;
            if (p < n) r.push_back({Marcado[p++], b, u, i});
            continue;
        }
        // a line break carries no style of its own
        if (em("\r\n")) {
            r.push_back({QLatin1Char('\n')});
            p += 2;
            continue;
        }
        const QChar c = Marcado[p++];
        // A lone CR or LF is a line break too. The pair is tested earlier, or it would count as
        // two.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            r.push_back({QLatin1Char('\n')});
        else
            r.push_back({c, b, u, i});
    }
    return r;
}
