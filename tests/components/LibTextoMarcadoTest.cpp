/*
 * Checks the conversion between a text styled character by character and its marked form, where
 * "<<b|" opens a style and "|b>>" closes it. One table serves both directions: GeraTextoMarcado
 * must produce the marked text, and LeTextoMarcado must give back the same characters and styles.
 * The helpers put the styles into a string with one letter per character, which keeps the tables
 * readable. A second table covers unescaped texts, which are only read.
 */
#include "components/LibTextoMarcado.h"

#include <gtest/gtest.h>

namespace {

// Characters of a styled text written as "b"/"u"/"i" flags per character.
TTextoEstilizado Estilizado(const QString& texto, const QString& estilos) {
    TTextoEstilizado r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // Characters past the end of estilos are plain, so a short style string is accepted.
        const QChar e = i < estilos.size() ? estilos[i] : QLatin1Char('.');
        TCaracterMarcado c;
        c.Caracter = texto[i];
        c.Negrito = e == QLatin1Char('b') || e == QLatin1Char('B') || e == QLatin1Char('X');
        c.Sublinhado = e == QLatin1Char('u') || e == QLatin1Char('B') || e == QLatin1Char('X');
        c.Italico = e == QLatin1Char('i') || e == QLatin1Char('X');
        r.push_back(c);
    }
    return r;
}

QString Estilos(const TTextoEstilizado& t) {
    QString r;
    for (const TCaracterMarcado& c : t) {
        // Combinations are tested before single styles, or bold with underline would come out as
        // 'b'. Italic joined with just one other style has no letter, so a case for it needs a new
        // one here and in Estilizado.
        if (c.Negrito && c.Sublinhado && c.Italico)
            r += QLatin1Char('X');
        else if (c.Negrito && c.Sublinhado)
            r += QLatin1Char('B');
        else if (c.Negrito)
            r += QLatin1Char('b');
        else if (c.Sublinhado)
            r += QLatin1Char('u');
        else if (c.Italico)
            r += QLatin1Char('i');
        else
            r += QLatin1Char('.');
    }
    return r;
}

QString Texto(const TTextoEstilizado& t) {
    QString r;
    for (const TCaracterMarcado& c : t)
        r += c.Caracter;
    return r;
}

// B = bold and underlined, X = all three
struct Caso {
    const char* texto;
    const char* estilos;
    // A line break is the single character "\n" in texto but "\r\n" here.
    const char* marcado;
};
// Marks are written only where a style changes, and they may overlap instead of nesting. For
// "abcd" with "bBu.", bold opens at a, underline at b, bold closes before c and underline before
// d. In typed text "<<!|" goes before each '<' and '|', while '>' stays bare.
const Caso casos[] = {
    {"abc", "...", "abc"},
    {"abc", ".bb", "a<<b|bc|b>>"},
    {"abcd", "bBu.", "<<b|a<<u|b|b>>c|u>>d"},
    {"abc", "X.i", "<<b|<<u|<<i|a|b>>|u>>|i>>b<<i|c|i>>"},
    {"a\nb", "b.b", "<<b|a\r\nb|b>>"},
    // what the user typed that looks like a mark is kept as typed
    {"x<<b|y", "......", "x<<!|<<<!|<b<<!||y"},
    {"<<", "bb", "<<b|<<!|<<<!|<|b>>"},
    {"a|b>>", ".....", "a<<!||b>>"},
};

TEST(LibTextoMarcado, GeraOsTextosConhecidos) {
    for (const Caso& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        EXPECT_EQ(GeraTextoMarcado(Estilizado(texto, QString::fromLatin1(c.estilos))),
                  QString::fromUtf8(c.marcado))
            << c.texto;
    }
}

TEST(LibTextoMarcado, LeDeVoltaOsMesmosEstilos) {
    for (const Caso& c : casos) {
        const TTextoEstilizado lido = LeTextoMarcado(QString::fromUtf8(c.marcado));
        EXPECT_EQ(Texto(lido), QString::fromUtf8(c.texto)) << c.marcado;
        EXPECT_EQ(Estilos(lido), QString::fromLatin1(c.estilos)) << c.marcado;
    }
}

TEST(LibTextoMarcado, TextosAntigosSemEscapeContinuamLegiveis) {
    struct Antigo {
        const char* marcado;
        const char* texto;
        const char* estilos;
    };
    // "<<" not followed by a style letter and '|' is plain text, and a style never closed, as in
    // "<<i|y", runs to the end.
    const Antigo antigos[] = {
        {"Valor <<b|R$ 10,00|b>> pago", "Valor R$ 10,00 pago", "......bbbbbbbb....."},
        {"a << b", "a << b", "......"},
        {"<<u|x|u>>\r\n<<i|y", "x\ny", "u.i"},
        {"sem marcas", "sem marcas", ".........."},
    };
    for (const Antigo& a : antigos) {
        const TTextoEstilizado lido = LeTextoMarcado(QString::fromUtf8(a.marcado));
        EXPECT_EQ(Texto(lido), QString::fromUtf8(a.texto)) << a.marcado;
        EXPECT_EQ(Estilos(lido), QString::fromLatin1(a.estilos)) << a.marcado;
    }
}

} // namespace
