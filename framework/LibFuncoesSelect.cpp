/*
 * Finds and rewrites parts of SQL commands by scanning text rather than parsing it. Zonas marks
 * every character as code, quoted text or comment, and the masking functions build on it copies of
 * the same length, so that a position found in a masked copy is valid in the text it was made
 * from. The scanners return 1-based positions, with 0 for not found, and command-level words are
 * looked for outside quotes, comments and parentheses. On top of them, SELECT lists are split into
 * expressions and aliases, and MontaSelectOtimizado drops outer joins whose alias is not mentioned
 * elsewhere. The last part replaces ":name" parameters with SQL constants or "?" marks, going on
 * after each replacement so that inserted text is not scanned for parameters.
 */
#include "framework/LibFuncoesSelect.h"

#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar Branco = QLatin1Char(' ');

bool EhBrancoSql(QChar c) {
    return c == Branco || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t');
}

// What each character of a SQL text is: code, part of a quoted constant or name, or a comment.
enum class Zona : uint8_t { Codigo, Literal, Comentario };

std::vector<Zona> Zonas(QStringView s, bool* comentarioAberto = nullptr) {
    std::vector<Zona> z(size_t(s.size()), Zona::Codigo);
    if (comentarioAberto) *comentarioAberto = false;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside is the quote itself.
            qsizetype j = i + 1;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote j stops at n, one past the end; the limit keeps the fill
            // inside the vector and the rest of the text counts as Literal.
            const qsizetype fim = std::min(j, n - 1);
            std::fill(z.begin() + i, z.begin() + fim + 1, Zona::Literal);
            i = fim + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            // A line comment ends with its line: an apostrophe in it ("-- cliente's") opens no
            // constant.
            qsizetype f = i + 2;
            while (f < n && s[f] != QLatin1Char('\n') && s[f] != QLatin1Char('\r'))
                ++f;
            std::fill(z.begin() + i, z.begin() + f, Zona::Comentario);
            i = f;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype f = s.indexOf(u"*/", i + 2);
            const qsizetype fim = f < 0 ? n - 1 : f + 1;
            if (f < 0 && comentarioAberto) *comentarioAberto = true;
            std::fill(z.begin() + i, z.begin() + fim + 1, Zona::Comentario);
            i = fim + 1;
        } else {
            ++i;
        }
    }
    return z;
}

// The text with the inside of every quoted constant or name blanked (quotes kept), so that no
// keyword, parenthesis or comma inside it is taken for syntax. Length kept.
QString MascaraLiterais(QStringView s) {
    // Since both kinds of quote character stay, even one kind inside the other, running Zonas on
    // the result gives the same quoted areas as before.
    QString r = s.toString();
    const auto z = Zonas(s);
    for (qsizetype i = 0; i < r.size(); ++i)
        if (z[size_t(i)] == Zona::Literal && r[i] != QLatin1Char('\'') && r[i] != QLatin1Char('"'))
            r[i] = Branco;
    return r;
}

// Parentheses masked as "{" + blanks + "}", ignoring those inside quoted constants.
QString MascaraParentesesZonas(QStringView s, const std::vector<Zona>& z) {
    // z must have been computed from a text of the same length. A closing parenthesis without an
    // opening one raises Exception, while one that is never closed stays in the result as "(".
    QString r = s.toString();
    std::vector<qsizetype> abertos;
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (z[size_t(i)] != Zona::Codigo) continue;
        if (r[i] == QLatin1Char('(')) {
            abertos.push_back(i);
        } else if (r[i] == QLatin1Char(')')) {
            if (abertos.empty())
                throw Exception(u"Fecha parenteses sem a correspondente abertura"_s);
            const qsizetype o = abertos.back();
            abertos.pop_back();
            r[o] = QLatin1Char('{');
            // Inner pairs close first, so their braces are blanked in turn when the outer pair
            // closes: "A(B(C))" ends as "A{    }", still 7 characters long.
            for (qsizetype k = o + 1; k < i; ++k)
                r[k] = Branco;
            r[i] = QLatin1Char('}');
        }
    }
    return r;
}

// The text on which command-level words are searched: comments and quoted contents blanked,
// parenthesised parts masked.
QString TextoComando(QStringView sql) {
    // Comments must go first: the later steps blank quoted text and parentheses but leave the
    // words of a comment readable, and a keyword there would be found as part of the command.
    const QString semComentarios = RetiraComentarios(sql);
    const QString semLiterais = MascaraLiterais(semComentarios);
    return MascaraParentesesZonas(semLiterais, Zonas(semLiterais));
}

// Searches from the 1-based position inicio and returns the position in the whole sql. The part
// before inicio is cut off before masking, so inicio must not lie inside parentheses or quotes:
// the rest would be read as if it started at command level.
int PosPalavraComandoDe(QStringView palavra, QStringView sql, int inicio) {
    if (inicio > sql.size()) return 0;
    const int p = PosPalavraComando(palavra, sql.mid(inicio - 1));
    return p == 0 ? 0 : p + inicio - 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Scanners

bool EhCaracterNome(QChar c) {
    return EhLetraOuDigito(c, true);
}

// The result is 1-based, so used as a 0-based index it points just after the character found;
// PegaAliasCampo relies on this with left() and mid().
int PosPrimeiroCaracterNome(QStringView Texto) {
    for (qsizetype i = 0; i < Texto.size(); ++i)
        if (EhCaracterNome(Texto[i])) return int(i) + 1;
    return 0;
}

int PosUltimoCaracterNome(QStringView Texto) {
    for (qsizetype i = Texto.size() - 1; i >= 0; --i)
        if (EhCaracterNome(Texto[i])) return int(i) + 1;
    return 0;
}

// With lPrimeiro the first character that cannot be in a name, otherwise the last one; 0 when the
// text is empty or made of name characters only.
int PosCaracterForaNome(QStringView Texto, bool lPrimeiro) {
    if (lPrimeiro) {
        for (qsizetype i = 0; i < Texto.size(); ++i)
            if (!EhCaracterNome(Texto[i])) return int(i) + 1;
    } else {
        for (qsizetype i = Texto.size() - 1; i >= 0; --i)
            if (!EhCaracterNome(Texto[i])) return int(i) + 1;
    }
    return 0;
}

// Same convention as PosCaracterForaNome: 0 means that no character was refused, which is also the
// answer for an empty text. lAceitaPonto is passed on to the test of each character.
int PosNaoNumerico(QStringView Texto, bool lPrimeiro, bool lAceitaPonto) {
    if (lPrimeiro) {
        for (qsizetype i = 0; i < Texto.size(); ++i)
            if (!EhDigitoOuPonto(Texto[i], lAceitaPonto)) return int(i) + 1;
    } else {
        for (qsizetype i = Texto.size() - 1; i >= 0; --i)
            if (!EhDigitoOuPonto(Texto[i], lAceitaPonto)) return int(i) + 1;
    }
    return 0;
}

int PosPrimeiroNaoBranco(QStringView Texto) {
    for (qsizetype i = 0; i < Texto.size(); ++i)
        if (!EhBrancoSql(Texto[i])) return int(i) + 1;
    return 0;
}

// Looks only at the two neighbours, not at whether Palavra really stands at Posicao. For a
// 4-letter word at position 8 they are the 0-based indexes 6 and 11; a neighbour beyond either end
// of the text counts as a boundary.
bool EhPalavraInteira(QStringView Palavra, QStringView Texto, int Posicao) {
    const qsizetype antes = qsizetype(Posicao) - 2;
    const qsizetype depois = qsizetype(Posicao) - 1 + Palavra.size();
    if (antes >= 0 && antes < Texto.size() && EhCaracterNome(Texto[antes])) return false;
    if (depois >= 0 && depois < Texto.size() && EhCaracterNome(Texto[depois])) return false;
    return true;
}

int PosPalavra(QStringView Palavra, QStringView Texto) {
    if (Palavra.isEmpty()) return 0;
    const QString p = Palavra.toString().toUpper();
    const QString t = Texto.toString().toUpper();
    // An occurrence inside a longer name is passed over and the search resumes one character
    // later, so FROM is not found in "FROMAGE" but is found in a later " FROM ".
    for (qsizetype i = t.indexOf(p); i >= 0; i = t.indexOf(p, i + 1))
        if (EhPalavraInteira(p, t, int(i) + 1)) return int(i) + 1;
    return 0;
}

// The text is masked again on every call, so the errors of masking (a comment without end, a stray
// closing parenthesis) can come out of any search built on this one.
int PosPalavraComando(QStringView Palavra, QStringView Sql) {
    return PosPalavra(Palavra, TextoComando(Sql));
}

// A FROM inside parentheses, as in a subselect or EXTRACT(YEAR FROM D), is masked and does not
// count. Unlike the searches below, a missing FROM raises Exception instead of returning 0.
int PosFrom(QStringView Sql) {
    const int p = PosPalavraComando(u"FROM", Sql);
    if (p == 0) throw Exception(u"\"From\" não localizado no comando."_s);
    return p;
}

int PosWhere(QStringView Sql) {
    return PosPalavraComando(u"WHERE", Sql);
}
// The words must be separated by exactly one blank, so a command with line breaks or double blanks
// between them has to pass through NormalizaComando first. "LEFT JOIN" without OUTER is not found.
int PosLeftOuterJoin(QStringView Sql) {
    return PosPalavraComando(u"LEFT OUTER JOIN", Sql);
}
// Also finds the UNION of a "UNION ALL"; PosUnionAll tells the two apart.
int PosUnion(QStringView Sql) {
    return PosPalavraComando(u"UNION", Sql);
}
int PosUnionAll(QStringView Sql) {
    return PosPalavraComando(u"UNION ALL", Sql);
}

// Position of the first field, after an optional DISTINCT. In "SELECT A" the field starts at 8; in
// "SELECT DISTINCT A" it starts at 17. Only blanks and comments may come before SELECT.
int PosInicioCampos(QStringView Sql) {
    const QString t = MascaraLiterais(RetiraComentarios(Sql)).toUpper();
    const qsizetype p = t.indexOf(u"SELECT"_s);
    if (p < 0) throw Exception(u"Select não encontrado no comando."_s);
    for (qsizetype i = 0; i < p; ++i)
        if (!EhBrancoSql(t[i])) throw Exception(u"Palavra irreconhecida antes do Select"_s);
    const qsizetype aposSelect = p + 6;
    const int q = PosPrimeiroNaoBranco(QStringView(t).mid(aposSelect));
    if (q == 0) throw Exception(u"Campos não localizados."_s);
    // q is 1 when the character right after SELECT is not a blank, as in "SELECTA" or "SELECT(A)";
    // both are refused.
    if (q == 1) throw Exception(u"Expressao colada após \"SELECT\""_s);
    qsizetype pos = aposSelect + q - 1; // 0-based
    // DISTINCT counts only as a whole word, so a field named DISTINCTO is itself the first field.
    if (QStringView(t).mid(pos, 8) == u"DISTINCT" && (pos + 8 >= t.size() || !EhCaracterNome(t[pos + 8]))) {
        const int r = PosPrimeiroNaoBranco(QStringView(t).mid(pos + 8));
        if (r == 0) throw Exception(u"Campos não localizados."_s);
        pos = pos + 8 + r - 1;
    }
    return int(pos) + 1;
}

// Position of the character just before FROM, normally a blank, so the field list taken up to it
// still needs trimming.
int PosFimCampos(QStringView Sql) {
    const int p = PosFrom(Sql);
    return p > 1 ? p - 1 : 1;
}

// ---------------------------------------------------------------------------------------------
// Transformers

QString RetiraComentarios(QStringView Sql) {
    bool aberto = false;
    const auto z = Zonas(Sql, &aberto);
    if (aberto) throw Exception(u"Fim de comentário indefinido."_s);
    QString r = Sql.toString();
    for (qsizetype i = 0; i < r.size(); ++i)
        if (z[size_t(i)] == Zona::Comentario) r[i] = Branco;
    return r;
}

QString MascaraParenteses(QStringView Sql) {
    return MascaraParentesesZonas(Sql, Zonas(Sql));
}

// The alias is the last run of name characters, whether or not AS was written: "SUM(X) AS TOTAL"
// gives TOTAL, cut at the blank in position 10. Anything after that run, such as a closing quote,
// is dropped first. An expression without name characters gives an empty alias.
void PegaAliasCampo(QStringView Expressao, QString& Alias) {
    const QStringView cortada = Expressao.left(PosUltimoCaracterNome(Expressao));
    const int fora = PosCaracterForaNome(cortada, false);
    Alias = (fora == 0 ? cortada : cortada.mid(fora)).toString();
}

void SeparaCamposSelect(const QString& Sql, QStringList& Expressoes, QStringList& Aliases) {
    // Comments have to go before the line breaks do: once the breaks are blanks, a "--" comment
    // would have no end and would swallow the remaining fields.
    QString t = RetiraComentarios(Sql);
    t.replace(u"\r\n"_s, u" "_s);
    t.replace(QLatin1Char('\r'), Branco);
    t.replace(QLatin1Char('\n'), Branco);
    const int inicio = PosInicioCampos(t);
    const int fim = PosFimCampos(t);
    const QString campos = Copy(t, inicio, int64_t(fim) - inicio + 1);
    Expressoes.clear();
    Aliases.clear();
    // Commas inside parentheses or quoted constants do not split.
    const QString mascara = MascaraParentesesZonas(MascaraLiterais(campos), Zonas(MascaraLiterais(campos)));
    qsizetype de = 0;
    // The loop goes one step past the end so that the last field, which no comma follows, is added
    // too. The commas are found in the mask but the pieces are cut from campos, so constants and
    // arguments come out intact. Both lists grow together and share their indexes.
    for (qsizetype i = 0; i <= mascara.size(); ++i) {
        if (i == mascara.size() || mascara[i] == QLatin1Char(',')) {
            const QString peca = Trim(QStringView(campos).mid(de, i - de));
            QString alias;
            PegaAliasCampo(peca, alias);
            Expressoes.append(peca);
            Aliases.append(Trim(alias));
            de = i + 1;
        }
    }
}

// Lista follows the order of Aliases, not that of the command, and each entry is the whole piece
// with its alias. Aliases that the command does not have are skipped without an error.
void PegaExpressoesCampos(const QString& Sql, const QStringList& Aliases, QString& Lista) {
    Lista.clear();
    QStringList expressoes, aliases;
    SeparaCamposSelect(Sql, expressoes, aliases);
    for (const QString& a : Aliases) {
        const int i = IndiceNoArray(a, aliases, true);
        if (i < 0) continue;
        if (!Lista.isEmpty()) Lista += QLatin1Char(',');
        Lista += expressoes[i];
    }
}

// A plain, case-sensitive search for the alias followed by a point. It can also match the end of a
// longer name (alias C in "ABC."), which makes MontaSelectOtimizado keep a join rather than drop
// it. Ignorar is an index of Lista to pass over; -1 passes over none.
bool AliasReferenciado(const QString& Alias, int Ignorar, const QStringList& Lista) {
    const QString procura = Alias + QLatin1Char('.');
    for (qsizetype i = 0; i < Lista.size(); ++i)
        if (i != Ignorar && Lista[i].contains(procura)) return true;
    return false;
}

namespace {

// Upper case, line breaks as blanks and runs of blanks as one, outside quoted constants (whose
// text must reach the database exactly as written).
QString NormalizaComando(const QString& sql) {
    // Comments become blanks before runs of blanks are joined, so they leave at most one blank
    // behind. The fixed offsets in MontaSelectOtimizado (FROM plus 5, WHERE plus 6) count on these
    // single blanks.
    const QString t = RetiraComentarios(sql);
    const auto z = Zonas(t);
    QString r;
    r.reserve(t.size());
    bool brancoAnterior = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        QChar c = t[i];
        if (z[size_t(i)] == Zona::Literal) {
            r += c;
            brancoAnterior = false;
            continue;
        }
        if (EhBrancoSql(c)) c = Branco;
        if (c == Branco) {
            if (brancoAnterior) continue;
            brancoAnterior = true;
        } else {
            brancoAnterior = false;
        }
        r += c.toUpper();
    }
    return r;
}

// Where the clauses that follow the FROM part begin when there is no WHERE (GROUP BY, HAVING,
// ORDER BY, PLAN, UNION, ROWS); 0 when none.
int PosCauda(const QString& texto) {
    // The clauses can be present in any combination, so the smallest position found wins:
    // everything from there on belongs to the tail.
    int menor = 0;
    for (const char16_t* palavra : {u"GROUP BY", u"HAVING", u"ORDER BY", u"PLAN", u"UNION", u"ROWS"}) {
        const int p = PosPalavraComando(QStringView(palavra), texto);
        if (p > 0 && (menor == 0 || p < menor)) menor = p;
    }
    return menor;
}

// One LEFT OUTER JOIN with its ON condition, up to the next one. alias is the name by which the
// rest of the command refers to it.
struct Juncao {
    QString texto;
    QString alias;
    bool fixa = false; // carries another join of its own: never dropped
};

} // namespace

// Rebuilds the command without the outer joins that nothing uses. The pieces must be taken apart
// in this order: tail or WHERE, then joins, then base tables; the base tables are kept whatever
// the fields use.
void MontaSelectOtimizado(const QString& Sql, QString& Resultado) {
    const QString s = NormalizaComando(Sql);
    const int posFrom = PosFrom(s);
    Resultado = s.left(posFrom - 1);

    // Which aliases the field list uses (a plain look at every comma-separated piece).
    const int inicioCampos = PosPalavraComando(u"FIRST 1", Resultado) > 0 ? 16 : 8;
    // Start of the first field: "SELECT " fills 7 characters and "SELECT FIRST 1 " fills 15. The
    // pieces are only searched for "alias.", so it does no harm that commas inside parentheses
    // split them or that another prefix stays in the first one.
    QStringList campos;
    for (const QString& peca : CopiaAteFim(Resultado, inicioCampos).split(QLatin1Char(',')))
        campos << Trim(peca);

    Resultado += u"\r\nFrom \r\n"_s;

    const QString aposFrom = CopiaAteFim(s, posFrom + 5);
    QString parteFrom, textoWhere, cauda;
    bool temWhere = false;
    // A WHERE after a UNION (or any later clause) belongs to the next SELECT: this one has none,
    // and the next SELECT stays whole in the tail.
    const int c = PosCauda(aposFrom);
    // Here the tail is not separated: ORDER BY and the like stay inside textoWhere and cauda
    // remains empty.
    if (const int w = PosWhere(aposFrom); w > 0 && (c == 0 || w < c)) {
        parteFrom = Left(aposFrom, w - 1);
        textoWhere = CopiaAteFim(aposFrom, w + 6);
        temWhere = true;
    } else if (c > 0) {
        // Without WHERE, ORDER BY and the like stay at the end, after whatever joins remain.
        parteFrom = Left(aposFrom, c - 1);
        cauda = CopiaAteFim(aposFrom, c);
    } else {
        parteFrom = aposFrom;
    }

    QString textoJuncoes;
    if (const int j = PosLeftOuterJoin(parteFrom); j > 0) {
        textoJuncoes = Trim(CopiaAteFim(parteFrom, j));
        parteFrom = Trim(Left(parteFrom, j - 1));
    }
    Resultado += parteFrom + Branco;

    std::vector<Juncao> juncoes;
    while (!textoJuncoes.isEmpty()) {
        // Starting at 2 skips the join at the beginning of the text, so the position found is that
        // of the next join, or 0 for the last one.
        const int proxima = PosPalavraComandoDe(u"LEFT OUTER JOIN", textoJuncoes, 2);
        Juncao jn;
        jn.texto = Trim(proxima > 0 ? Left(textoJuncoes, proxima - 1) : textoJuncoes);
        textoJuncoes = proxima > 0 ? CopiaAteFim(textoJuncoes, proxima) : QString();
        // The alias is the last word before ON: "LEFT OUTER JOIN CLIENTE C ON ..." gives C, and
        // without an alias the table name serves. When that part ends in ")", as with a procedure
        // and its arguments, it is cut at the first "(" so that the procedure's name is taken. The
        // search for another JOIN starts at 16 because "LEFT OUTER JOIN" fills 15 characters.
        const int on = PosPalavraComando(u"ON", jn.texto);
        QString antesOn = on > 0 ? TrimRight(Left(jn.texto, on - 1)) : QString();
        if (antesOn.endsWith(QLatin1Char(')')))
            antesOn = Left(antesOn, int(antesOn.indexOf(QLatin1Char('('))));
        antesOn = TrimRight(antesOn);
        jn.alias = on > 0 ? CopiaAteFim(antesOn, PosUltima(u" ", antesOn) + 1) : QString();
        // An inner or plain join written after this one travels in its text: keep it.
        jn.fixa = on == 0 || PosPalavraComandoDe(u"JOIN", jn.texto, 16) > 0;
        juncoes.push_back(std::move(jn));
    }

    // Uses in WHERE or in the tail also keep a join. They do not change while joins are dropped.
    const QString usoFinal = textoWhere + Branco + cauda;
    bool removeu = true;
    // Dropping one join can free another. If G is joined on C.GRUPO and the command uses neither,
    // G goes first, and only in the next pass is C no longer mentioned by any text. A join's own
    // text is not searched, since its ON condition normally names its own alias. After the erase
    // the inner loop must stop, because jn and the indexes are no longer valid.
    while (removeu) {
        removeu = false;
        for (int i = int(juncoes.size()) - 1; i >= 0; --i) {
            const Juncao& jn = juncoes[size_t(i)];
            const QString marca = jn.alias + QLatin1Char('.');
            if (jn.fixa || jn.alias.isEmpty() || usoFinal.contains(marca)) continue;
            bool usada = AliasReferenciado(jn.alias, -1, campos);
            for (size_t k = 0; k < juncoes.size() && !usada; ++k)
                if (int(k) != i && juncoes[k].texto.contains(marca)) usada = true;
            if (!usada) {
                juncoes.erase(juncoes.begin() + i);
                removeu = true;
                break;
            }
        }
    }
    for (const Juncao& jn : juncoes)
        Resultado += u"\r\n"_s + jn.texto + Branco;
    if (temWhere) Resultado += u"\r\n Where \r\n"_s + textoWhere;
    if (!cauda.isEmpty()) Resultado += u"\r\n"_s + cauda;
}

// ---------------------------------------------------------------------------------------------
// Parameters

bool ValorDaLista(const QStringList& Valores, const QString& Nome, QString& Valor) {
    // The first line with the name wins, compared without regard to case. Only the first "="
    // separates, so "X=a=b" has the value "a=b"; a line without "=" is a name with an empty value.
    // When nothing matches, Valor is left untouched.
    for (const QString& linha : Valores) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        const QStringView nome = igual < 0 ? QStringView(linha) : QStringView(linha).left(igual);
        if (nome.compare(Nome, Qt::CaseInsensitive) == 0) {
            Valor = igual < 0 ? QString() : linha.mid(igual + 1);
            return true;
        }
    }
    return false;
}

namespace {

// Inner apostrophes are doubled, so that the text stays one constant: d'água becomes 'd''água'.
QString Aspas(const QString& texto) {
    QString r = texto;
    r.replace(QLatin1Char('\''), u"''"_s);
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// One quoted constant and nothing else: the caller wrote the literal ('01.02.2024', 'S').
bool EhLiteralUnico(const QString& v) {
    if (v.size() < 2 || !v.startsWith(QLatin1Char('\'')) || !v.endsWith(QLatin1Char('\''))) return false;
    // Only doubled apostrophes may stand between the outer ones. In "'a' or 'b'" the one after a
    // stands alone, so the text is not a single constant.
    for (qsizetype i = 1; i < v.size() - 1; ++i) {
        if (v[i] == QLatin1Char('\'')) {
            if (i + 1 < v.size() - 1 && v[i + 1] == QLatin1Char('\'')) {
                ++i;
                continue;
            }
            return false;
        }
    }
    return true;
}

bool EhNumeroSql(const QString& v) {
    static const QRegularExpression re(u"^-?[0-9]+(\\.[0-9]+)?$"_s);
    return re.match(v).hasMatch();
}

// Keys written for an IN list ("1, 2, 3"): digits, signs, points and commas only, so the text
// can go as it is.
bool EhListaNumeros(const QString& v) {
    // At least one comma is required; a single number is left to EhNumeroSql.
    static const QRegularExpression re(
        u"^\\s*-?[0-9]+(\\.[0-9]+)?(\\s*,\\s*-?[0-9]+(\\.[0-9]+)?)+\\s*$"_s);
    return re.match(v).hasMatch();
}

// Accepts day, month and year separated by "/" or ".", with or without quotes around them, and
// returns a quoted constant. No value means the text does not have that shape or gives an empty
// date, and the caller decides whether that is an error.
std::optional<QString> DataSql(const QString& v) {
    static const QRegularExpression re(u"^[0-9]{1,2}[/.][0-9]{1,2}[/.]([0-9]{2}|[0-9]{4})$"_s);
    QString t = Trim(v);
    if (EhLiteralUnico(t)) t = t.mid(1, t.size() - 2);
    if (!re.match(t).hasMatch()) return std::nullopt;
    const TDateTime d = StrToData(t);
    if (EhDataVazia(d)) return std::nullopt;
    // Day, month and year with dots: the form Firebird reads whatever the server's settings.
    QString texto = DataToStr(d, true);
    texto.replace(QLatin1Char('/'), QLatin1Char('.'));
    return QLatin1Char('\'') + texto + QLatin1Char('\'');
}

// Whole numbers joined by ",", each checked, as text constants of at most 30,000 characters
// (Firebird's limit for one constant is 32,767 bytes) concatenated as text BLOBs.
QString ListaChavesSql(const QString& Nome, const QString& Valor) {
    QStringList chaves;
    for (const QString& item : Valor.split(QLatin1Char(','))) {
        // Each key is written again from its number, so blanks and leading zeros disappear: " 007"
        // becomes 7. An empty item, as in "1,,2", fails the conversion and raises Exception.
        const QString t = item.trimmed();
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok) throw Exception(u"Parametro: "_s + Nome + u" com lista de chaves inválida."_s);
        chaves << QString::number(n);
    }
    constexpr qsizetype kPedaco = 30000;
    QStringList pedacos;
    QString atual;
    for (const QString& c : std::as_const(chaves)) {
        if (!atual.isEmpty() && atual.size() + 1 + c.size() > kPedaco) {
            pedacos << atual;
            atual.clear();
        }
        if (!atual.isEmpty()) atual += QLatin1Char(',');
        atual += c;
    }
    pedacos << atual;
    if (pedacos.size() == 1) return QLatin1Char('\'') + pedacos.first() + QLatin1Char('\'');
    for (QString& p : pedacos)
        p = u"cast('"_s + p + u"' as blob sub_type text)"_s;
    return pedacos.join(u" || "_s);
}

} // namespace

QString ValorSql(const QString& Nome, const QString& Valor, TTipoValorSql Tipo) {
    // Comes before the choice by Tipo, so an empty value is NULL even for Texto and ListaChaves.
    if (Valor.isEmpty()) return u"NULL"_s;
    switch (Tipo) {
    case TTipoValorSql::Numero: {
        try {
            const QString t = Trim(Valor);
            if (Vazio(t)) return u"NULL"_s;
            // The conversion runs first so that invalid text raises here. A number already in SQL
            // form then goes back as it was written, without passing through floating point; only
            // other spellings are formatted again from v.
            const long double v = StrToNumerico(t);
            if (EhNumeroSql(t)) return t;
            return NumericoToStr(v);
        } catch (const EConvertError&) {
            throw Exception(u"Parametro: "_s + Nome +
                            u" com valor numérico inválido."_s);
        }
    }
    case TTipoValorSql::Data: {
        if (const auto d = DataSql(Valor)) return *d;
        throw Exception(u"Parametro: "_s + Nome + u" com data inválida."_s);
    }
    case TTipoValorSql::Texto:
        return Aspas(Valor);
    case TTipoValorSql::ListaChaves:
        return ListaChavesSql(Nome, Valor);
    case TTipoValorSql::Automatico:
        break;
    }
    // a literal written with blanks around it ("sTipo= 'P'") is still that literal
    if (const QString t = Trim(Valor); t != Valor && EhLiteralUnico(t)) return t;
    // The order matters: numbers, number lists and ready constants go as they are, and only then
    // are dates tried, with plain text as the last resort. "1,5" passes as a list of 1 and 5, so a
    // decimal comma needs the type Numero, and digits meant as text need Texto.
    if (EhNumeroSql(Valor) || EhListaNumeros(Valor) || EhLiteralUnico(Valor)) return Valor;
    if (const auto d = DataSql(Valor)) return *d;
    return Aspas(Valor);
}

void PegaNomeParametro(int Posicao, QStringView Sql, QString& Nome) {
    // The 1-based position of the colon is also the 0-based index of the character after it, so no
    // adjustment is needed.
    qsizetype fim = Posicao; // 0-based index of the character after the colon
    while (fim < Sql.size() && EhCaracterNome(Sql[fim]))
        ++fim;
    Nome = Sql.mid(Posicao, fim - Posicao).toString();
    if (Nome.isEmpty()) throw Exception(u"Erro após \":\". Nome de parametro esperado."_s);
}

// Posicao is the position of the colon, and the replaced part is the colon plus the name. An empty
// value and "0" both set lVazio. It is set again for each parameter, so after SubstituiParametros
// it tells about the last one replaced.
void SubstituiParametro(QString& Sql, int Posicao, const QString& Nome, const QStringList& Valores,
                        bool& lVazio, TTipoValorSql Tipo) {
    QString valor;
    if (!ValorDaLista(Valores, Nome, valor))
        throw Exception(u"Parametro: "_s + Nome + u" não recebido."_s);
    lVazio = valor.isEmpty() || valor == u"0"_s;
    Sql.replace(Posicao - 1, Nome.size() + 1, ValorSql(Nome, valor, Tipo));
}

namespace {
// Position (1-based) of the next parameter colon from index `de`, outside quoted constants and
// comments; 0 when none.
int ProximoParametro(const QString& sql, qsizetype de) {
    // Computed for the whole text on each call, because every replacement moves the characters
    // after it. Scanning only from de would lose a quote or comment opened earlier.
    const auto z = Zonas(sql);
    for (qsizetype i = de; i < sql.size(); ++i)
        if (sql[i] == QLatin1Char(':') && z[size_t(i)] == Zona::Codigo) return int(i) + 1;
    return 0;
}
} // namespace

// Changes Sql in place, so when a later parameter raises Exception the earlier ones are already
// replaced. It returns true whenever it returns; failures come out as exceptions.
bool SubstituiParametros(QString& Sql, const QStringList& Valores, bool& lVazio,
                         const QHash<QString, TTipoValorSql>& Tipos) {
    lVazio = false;
    // The names are put in upper case here and at the lookup, so that types are found without
    // regard to case, as values are in ValorDaLista.
    QHash<QString, TTipoValorSql> tipos;
    for (auto it = Tipos.begin(); it != Tipos.end(); ++it)
        tipos.insert(it.key().toUpper(), it.value());
    qsizetype de = 0;
    for (int p = ProximoParametro(Sql, de); p > 0; p = ProximoParametro(Sql, de)) {
        QString nome;
        PegaNomeParametro(p, Sql, nome);
        // The size before the replacement gives the length of the value. In "A = :X" with X=S, p
        // is 5 and the text grows from 6 to 7 characters, so scanning goes on at 4 + 1 + 2 = 7,
        // just after 'S'.
        const qsizetype antes = Sql.size();
        SubstituiParametro(Sql, p, nome, Valores, lVazio,
                           tipos.value(nome.toUpper(), TTipoValorSql::Automatico));
        // Scanning goes on after the value: a colon inside a value is never a parameter.
        de = p - 1 + (Sql.size() - antes) + nome.size() + 1;
    }
    return true;
}

// Each occurrence adds its own value, so a name used twice appears twice and the list matches the
// "?" marks one by one: ":X, :Y, :X" gives the values of X, Y, X. Values are added as received,
// without quoting, after whatever ValoresOrdenados already holds.
QString MarcaParametros(const QString& Sql, const QStringList& Valores, QStringList& ValoresOrdenados,
                        bool& lVazio) {
    lVazio = false;
    QString r = Sql;
    qsizetype de = 0;
    for (int p = ProximoParametro(r, de); p > 0; p = ProximoParametro(r, de)) {
        QString nome, valor;
        PegaNomeParametro(p, r, nome);
        if (!ValorDaLista(Valores, nome, valor))
            throw Exception(u"Parametro: "_s + nome + u" não recebido."_s);
        lVazio = valor.isEmpty() || valor == u"0"_s;
        ValoresOrdenados.append(valor);
        r.replace(p - 1, nome.size() + 1, u"?"_s);
        // The "?" stands at index p - 1, so p is the first character after it.
        de = p;
    }
    return r;
}
