/*
 * Splits SQL text into tokens that remember their place and parenthesis depth, and uses them to
 * find the table, the plain parameter assignments and the condition of a statement.
 * LeComandoAlteracao runs AnalisaComando and, when there is a condition to add, hands the offsets
 * found to ComCondicao, which cuts the original text at them; TabelaDaInsercao reads the tokens by
 * itself. Because only depth 0 is searched for clauses, the words of a sub-select do not count as
 * those of the statement.
 */
#include "server/LibLeituraComandos.h"
#include <algorithm>

using namespace Qt::StringLiterals;

QString NomeEntreAspas(const QString& identificador) {
    return QLatin1Char('"') + QString(identificador).replace(u'"', u"\"\""_s) + QLatin1Char('"');
}

// The limit of 127 is needed because isLetterOrNumber also accepts accented letters: PRECO passes,
// PREÇO does not. An empty name is refused before its first character is read.
bool IdentificadorSimples(QStringView nome) {
    if (nome.isEmpty() || !(nome[0].isLetter() || nome[0] == u'_')) return false;
    for (QChar c : nome)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'$') || c.unicode() > 127) return false;
    return true;
}

namespace {

// A word of an SQL statement, outside comments; `nivel` counts the parentheses around it.
struct TToken {
    enum Tipo { Palavra, NomeCitado, Texto, Marcador, Simbolo } tipo;
    QString texto;
    int nivel;
    // Offsets into the original text, `fim` just past the token, so that callers can cut the
    // statement without losing its comments or spacing.
    qsizetype inicio, fim;
};

// Comments give no token, and a quoted text gives a single one, so a WHERE inside either is not
// mistaken for a clause. An unclosed comment runs to the end of the text.
std::vector<TToken> Tokens(const QString& sql) {
    std::vector<TToken> t;
    int nivel = 0;
    const qsizetype n = sql.size();
    auto nomeChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype fim = sql.indexOf(u"*/"_s, i + 2);
            i = fim < 0 ? n : fim + 2;
        } else if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote stays inside the token, still doubled; NomeDoToken reduces
                    // it to one for names.
                    if (j + 1 < n && sql[j + 1] == c)
                        j += 2;
                    else
                        break;
                } else {
                    ++j;
                }
            }
            const qsizetype fim = j < n ? j + 1 : n;
            t.push_back(
                {c == u'"' ? TToken::NomeCitado : TToken::Texto, sql.mid(i + 1, fim - i - 2), nivel, i, fim});
            i = fim;
        } else if (c == u':' && i + 1 < n && nomeChar(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && nomeChar(sql[j]))
                ++j;
            t.push_back({TToken::Marcador, sql.mid(i + 1, j - i - 1), nivel, i, j});
            i = j;
        } else if (nomeChar(c)) {
            qsizetype j = i;
            while (j < n && nomeChar(sql[j]))
                ++j;
            t.push_back({TToken::Palavra, sql.mid(i, j - i), nivel, i, j});
            i = j;
        } else {
            // Lowered before the push and raised after it, so both parentheses carry the depth
            // outside them: in "(A)" they have 0 and A has 1.
            if (c == u')') --nivel;
            t.push_back({TToken::Simbolo, QString(c), nivel, i, i + 1});
            if (c == u'(') ++nivel;
            ++i;
        }
    }
    return t;
}

QString NomeDoToken(const TToken& t) {
    return t.tipo == TToken::Palavra ? t.texto.toUpper() : QString(t.texto).replace(u"\"\""_s, u"\""_s);
}

} // namespace

// The caller must test Valido before using the rest: an UPDATE without SET returns with Tabela
// filled in but Valido false.
TComandoAlteracao AnalisaComando(const QString& sql) {
    TComandoAlteracao c;
    const std::vector<TToken> t = Tokens(sql);
    auto palavra = [&](size_t i, QLatin1StringView w) {
        return i < t.size() && t[i].tipo == TToken::Palavra && t[i].nivel == 0 &&
               t[i].texto.compare(w, Qt::CaseInsensitive) == 0;
    };
    size_t k = 0;
    bool update = false;
    // UPDATE OR INSERT is left out, having no SET and WHERE of this form; TabelaDaInsercao reads
    // it.
    if (palavra(0, "UPDATE"_L1) && !palavra(1, "OR"_L1)) {
        update = true;
        k = 1;
    } else if (palavra(0, "DELETE"_L1) && palavra(1, "FROM"_L1)) {
        k = 2;
    } else {
        return c;
    }
    if (k >= t.size() || (t[k].tipo != TToken::Palavra && t[k].tipo != TToken::NomeCitado)) return c;
    c.Tabela = NomeDoToken(t[k]);
    size_t iSet = t.size(), iWhere = t.size(), iFim = t.size();
    for (size_t i = k + 1; i < t.size(); ++i) {
        if (t[i].nivel != 0) continue;
        if (t[i].tipo == TToken::Simbolo && t[i].texto == QLatin1String(";")) {
            iFim = i;
            break;
        }
        if (update && iSet == t.size() && palavra(i, "SET"_L1)) {
            iSet = i;
        } else if (iWhere == t.size() && palavra(i, "WHERE"_L1)) {
            iWhere = i;
        } else if (palavra(i, "RETURNING"_L1) || palavra(i, "PLAN"_L1) || palavra(i, "ORDER"_L1) ||
                   palavra(i, "ROWS"_L1)) {
            iFim = i;
            break;
        }
    }
    if (update && iSet == t.size()) return c;
    if (update) {
        const size_t fimSet = std::min(iWhere, iFim);
        size_t inicio = iSet + 1;
        // The loop goes one step past the last token of the list, since no comma closes the last
        // assignment. Commas in parentheses, as in coalesce(:A, 0), have a greater depth and do
        // not split.
        for (size_t i = iSet + 1; i <= fimSet; ++i) {
            if (i < fimSet &&
                !(t[i].nivel == 0 && t[i].tipo == TToken::Simbolo && t[i].texto == QLatin1String(",")))
                continue;
            // col = :PARAM, or alias.col = :PARAM
            const size_t n = i - inicio;
            const size_t col = n == 5 ? inicio + 2 : inicio;
            // "T.B = :Y" and "C = C + :Z" both have five tokens; the dot in second place tells
            // them apart, and the latter is not recorded because its value is not the parameter
            // alone.
            const bool qualificada =
                n == 5 && t[inicio + 1].tipo == TToken::Simbolo && t[inicio + 1].texto == QLatin1String(".");
            if ((n == 3 || qualificada) &&
                (t[col].tipo == TToken::Palavra || t[col].tipo == TToken::NomeCitado) &&
                t[col + 1].tipo == TToken::Simbolo && t[col + 1].texto == QLatin1String("=") &&
                t[col + 2].tipo == TToken::Marcador)
                c.Escritas.push_back({NomeDoToken(t[col]), t[col + 2].texto});
            inicio = i + 1;
        }
    }
    if (iWhere < t.size()) c.FimWhere = t[iWhere].fim;
    // Without a stopping word or semicolon the condition reaches the end of the text, trailing
    // comments included.
    c.FimCondicao = iFim < t.size() ? t[iFim].inicio : sql.size();
    c.Valido = true;
    return c;
}

// `c` must come from this same `texto`, as its offsets are used unchecked. "delete from T where A
// = 1 or B = 2" with C = 3 gets parentheses around the old condition, so the OR cannot escape the
// new one; `extra` goes in as given, so an OR of its own needs parentheses. The line break before
// the closing parenthesis keeps a trailing -- comment from swallowing it.
QString ComCondicao(const QString& texto, const TComandoAlteracao& c, const QString& extra) {
    const QString resto = c.FimCondicao < texto.size() ? u"\n"_s + texto.mid(c.FimCondicao) : QString();
    if (c.FimWhere < 0) return texto.left(c.FimCondicao).trimmed() + u"\nwhere "_s + extra + resto;
    return texto.left(c.FimWhere) + u" ("_s + texto.mid(c.FimWhere, c.FimCondicao - c.FimWhere).trimmed() +
           u"\n) and "_s + extra + resto;
}

// The table an INSERT (or UPDATE OR INSERT, MERGE) statement writes; empty for any other
// statement. `simples` tells a plain INSERT.
QString TabelaDaInsercao(const QString& sql, bool& simples) {
    const std::vector<TToken> t = Tokens(sql);
    const auto palavra = [&](size_t i, QLatin1StringView w) {
        return i < t.size() && t[i].tipo == TToken::Palavra && t[i].nivel == 0 &&
               t[i].texto.compare(w, Qt::CaseInsensitive) == 0;
    };
    size_t k = 0;
    simples = false;
    if (palavra(0, "INSERT"_L1) && palavra(1, "INTO"_L1)) {
        k = 2;
        // Set before the name is checked, so `simples` means something only when the returned
        // table is not empty.
        simples = true;
    } else if (palavra(0, "UPDATE"_L1) && palavra(1, "OR"_L1) && palavra(2, "INSERT"_L1) &&
               palavra(3, "INTO"_L1)) {
        k = 4;
    } else if (palavra(0, "MERGE"_L1) && palavra(1, "INTO"_L1)) {
        k = 2;
    } else {
        return {};
    }
    if (k >= t.size() || (t[k].tipo != TToken::Palavra && t[k].tipo != TToken::NomeCitado)) return {};
    return NomeDoToken(t[k]);
}

TComandoLido LeComandoAlteracao(const QString& sql, const QString& condicao) {
    const TComandoAlteracao c = AnalisaComando(sql);
    if (!c.Valido) return {};
    // An empty `condicao` returns the statement untouched, since ComCondicao would leave a
    // dangling "and" or "where".
    return {c.Tabela, c.Escritas, condicao.isEmpty() ? sql : ComCondicao(sql, c, condicao)};
}
