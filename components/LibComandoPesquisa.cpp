/*
 * Turns the search window's filters into SQL text and adds it to the form's SELECT. CondicaoFiltro
 * makes the condition of one filter, SubstituiFiltros puts the conditions into the user's
 * expression by number, and MontaComandoPesquisa places the result in the command. Clauses are
 * looked for in a masked copy, and the positions found, counted from 1, are used on the original,
 * so the mask has to keep each character's place.
 */
#include "components/LibComandoPesquisa.h"

#include "framework/LibFuncoesSelect.h"
#include "platform/core/DateTime.h"

#include <QDate>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

// 7 gives "[Filtro07]". SubstituiFiltros reads exactly ten characters, so only 1 to 99 can be
// used.
QString MarcadorFiltro(int N) {
    return u"[Filtro%1]"_s.arg(N, 2, 10, QLatin1Char('0'));
}

QString RetiraAlias(const QString& Expressao) {
    QString copia = Expressao.toUpper();
    // Both texts have 12 characters, so a position found in the copy is valid in the original:
    // "Cast(X as varchar(10)) as Nome" is cut at the second "as" and gives "Cast(X as
    // varchar(10))".
    copia.replace(u" AS VARCHAR("_s, u".AS.VARCHAR("_s);
    const int p = int(copia.indexOf(u" AS "_s));
    return p < 0 ? Expressao.trimmed() : Expressao.left(p).trimmed();
}

namespace {

QString Aspas(const QString& v) {
    QString d = v;
    d.replace(QLatin1Char('\''), u"''"_s);
    return QLatin1Char('\'') + d + QLatin1Char('\'');
}

// A date typed as d/m/y (a two-digit year within the system's window), or nothing.
bool LeData(const QString& texto, QDate& data) {
    const QStringList p = texto.trimmed().split(QLatin1Char('/'));
    if (p.size() != 3) return false;
    bool ok1, ok2, ok3;
    const int d = p[0].toInt(&ok1), m = p[1].toInt(&ok2);
    int a = p[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3) return false;
    // The number of characters typed decides, not the value: 24 is expanded, 0024 stays the year
    // 24. Impossible days such as 31/02 fail in isValid.
    if (p[2].size() <= 2) a = ExpandeAnoDoisDigitos(a);
    data = QDate(a, m, d);
    return data.isValid();
}

// Top-level positions of a command: comments gone, parentheses and quoted text masked.
QString Mascarado(const QString& comando) {
    return MascaraParenteses(comando);
}

} // namespace

QString AdicionaCondicaoWhere(const QString& Comando, const QString& Condicao) {
    const QString m = Mascarado(Comando);
    // the clauses that may follow the conditions, at the top level of the command
    int fim = int(Comando.size()) + 1;
    // The earliest of these words ends the conditions; with none, fim stays one past the end and
    // antes is the whole command.
    for (const char16_t* palavra : {u"ORDER BY", u"GROUP BY", u"PLAN", u"ROWS", u"UNION"}) {
        const int p = PosPalavra(QStringView(palavra), m);
        if (p > 0 && p < fim) fim = p;
    }
    const int where = PosPalavra(u"WHERE", m);
    QString antes = Comando.left(fim - 1);
    const QString depois = Comando.mid(fim - 1);
    while (antes.endsWith(QLatin1Char(' ')) || antes.endsWith(QLatin1Char('\n')) ||
           antes.endsWith(QLatin1Char('\r')))
        antes.chop(1);
    // A WHERE after fim belongs to a later part, such as the second SELECT of a UNION, and does
    // not count. With condition C, "select a from t order by a" becomes "select a from t where C
    // order by a". Condicao is added without parentheses, so one with a top-level "or" has to
    // bring its own.
    if (where > 0 && where < fim)
        antes += u" and "_s + Condicao;
    else
        antes += u" where "_s + Condicao;
    return depois.isEmpty() ? antes : antes + QLatin1Char(' ') + depois;
}

bool CondicaoFiltro(const TCampoPesquisa& Campo, const TFiltroPesquisa& Filtro, QString& Condicao) {
    QString x = RetiraAlias(Campo.Expressao);
    QString v = Filtro.Expressao.trimmed();
    bool texto = true;
    switch (Campo.TipoOrigem) {
    case TTipoCampoPesquisa::Data: {
        // 5.3.2024 is read as 5/3/2024 and becomes Cast('05.03.2024' as date). The starts-with and
        // contains modes keep the dots, so there the same text stays text for the like.
        if (Filtro.ModoPesquisa != 1 && Filtro.ModoPesquisa != 2)
            v.replace(QLatin1Char('.'), QLatin1Char('/'));
        QDate d;
        if (LeData(v, d)) {
            v = u"Cast('%1' as date)"_s.arg(d.toString(u"dd.MM.yyyy"_s));
            texto = false;
        } else if (Filtro.ModoPesquisa != 1 && Filtro.ModoPesquisa != 2) {
            v = u"30.12.1899"_s; // the system's empty date
        }
        break;
    }
    case TTipoCampoPesquisa::Numero: {
        // 1,50 becomes 1.50 and is written back with its two decimals (4 - 1 - 1). 1.234,5 turns
        // into 1.234.5, fails the pattern and the filter is refused.
        v.replace(QLatin1Char(','), QLatin1Char('.'));
        if (v.isEmpty()) v = u"0"_s;
        static const QRegularExpression numero(u"^[-+]?[0-9]+(\\.[0-9]+)?$"_s);
        if (!numero.match(v).hasMatch()) return false;
        bool ok = false;
        const double n = v.toDouble(&ok);
        if (!ok) return false;
        v = QString::number(
            n, 'f', v.contains(QLatin1Char('.')) ? int(v.size() - v.indexOf(QLatin1Char('.')) - 1) : 0);
        texto = false;
        break;
    }
    default:
        break;
    }
    if (Filtro.IgnoreCase && Campo.Textual && texto) {
        x = u"Upper("_s + x + QLatin1Char(')');
        v = v.toUpper();
    }
    // A comparison with = does not find nulls, so an empty text asks for them as well. Empty
    // numbers are already 0 and do not come here.
    if (texto && v.trimmed().isEmpty()) {
        Condicao = u"("_s + x + u" = '' or "_s + x + u" is null )"_s;
        return true;
    }
    // a text value is always a quoted literal; numbers and date casts were built above
    const QString lit = texto ? Aspas(v) : v;
    // Indexed by the mode. Entries 1 and 2 are " = " for numbers and real dates, which do not use
    // like; a mode outside 0 to 7 counts as 0.
    static const char* const ops[] = {" = ", " = ", " = ", " <> ", " > ", " >= ", " < ", " <= "};
    const int modo = Filtro.ModoPesquisa < 0 || Filtro.ModoPesquisa > 7 ? 0 : Filtro.ModoPesquisa;
    if (texto && modo == 1)
        Condicao = x + u" like "_s + Aspas(v + QLatin1Char('%'));
    else if (texto && modo == 2)
        Condicao = x + u" like "_s + Aspas(QLatin1Char('%') + v + QLatin1Char('%'));
    else
        Condicao = x + QLatin1String(ops[modo]) + lit;
    return true;
}

bool SubstituiFiltros(const QString& ExpressaoFiltros, const std::vector<QString>& Condicoes,
                      QString& Resultado) {
    Resultado.clear();
    int nivel = 0;
    // True where a placeholder, "not" or "(" may come; false after a placeholder or ")", where
    // "and", "or" or ")" may follow. So "[Filtro01] [Filtro02]" and "and [Filtro01]" are both
    // refused.
    bool esperaOperando = true;
    int i = 0;
    const QString& e = ExpressaoFiltros;
    while (i < e.size()) {
        const QChar c = e[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('(')) {
            if (!esperaOperando) return false;
            ++nivel;
            Resultado += QLatin1Char('(');
            ++i;
        } else if (c == QLatin1Char(')')) {
            if (esperaOperando || --nivel < 0) return false;
            Resultado += QLatin1Char(')');
            ++i;
        } else if (c == QLatin1Char('[')) {
            if (!esperaOperando || i + 10 > e.size()) return false;
            const QString m = e.mid(i, 10);
            static const QRegularExpression marcador(u"^\\[Filtro([0-9]{2})\\]$"_s);
            const auto r = marcador.match(m);
            if (!r.hasMatch()) return false;
            const int n = r.captured(1).toInt();
            // Numbers start at 1 and the vector at 0: [Filtro02] takes Condicoes[1], and with two
            // conditions [Filtro03] is refused.
            if (n < 1 || n > int(Condicoes.size())) return false;
            Resultado += Condicoes[size_t(n - 1)];
            esperaOperando = false;
            i += 10;
        } else if (c.isLetter()) {
            int j = i;
            while (j < e.size() && e[j].isLetter())
                ++j;
            const QString palavra = e.mid(i, j - i).toLower();
            if (palavra == QLatin1String("and") || palavra == QLatin1String("or")) {
                if (esperaOperando) return false;
                esperaOperando = true;
            } else if (palavra == QLatin1String("not")) {
                if (!esperaOperando) return false;
            } else {
                return false;
            }
            Resultado += QLatin1Char(' ') + palavra + QLatin1Char(' ');
            i = j;
        } else {
            return false;
        }
    }
    // An empty expression, or one ending in "and", still expects an operand and fails. After a
    // false, Resultado may hold part of the text and is not to be used.
    return nivel == 0 && !esperaOperando;
}

QString MontaComandoPesquisa(const QString& SqlPesquisa, const QStringList& Colunas, const QString& Condicao,
                             const QString& ExpressoesMD) {
    QString lista;
    PegaExpressoesCampos(SqlPesquisa, QStringList{u"Pk"_s} + Colunas, lista);
    const int inicio = PosInicioCampos(SqlPesquisa);
    const int fim = PosFimCampos(SqlPesquisa);
    QString resto = SqlPesquisa.mid(fim - 1);
    QString comando = SqlPesquisa.left(inicio - 1) + QLatin1Char(' ') + lista + QLatin1Char(' ');
    // the form's own conditions stay; the search condition is added at the top level
    const QString mascarado = MascaraParenteses(resto);
    // Apart from spaces, "where A = 1" with the condition B = 2 or C = 3 gives "where (B = 2 or C
    // = 3) and A = 1": the parentheses keep the "or" inside the search condition. The 5 is the
    // length of WHERE.
    const int where = PosPalavra(u"WHERE", mascarado);
    if (where > 0)
        resto = resto.left(where - 1) + u"where ("_s + Condicao + u") and "_s +
                resto.mid(where - 1 + 5);
    else
        resto = AdicionaCondicaoWhere(resto, Condicao);
    comando += resto;
    if (!ExpressoesMD.isEmpty()) {
        // Searched again because the new field list has moved the end found above.
        const int f = PosFimCampos(comando);
        comando = comando.left(f) + u", "_s + ExpressoesMD + QLatin1Char(' ') + comando.mid(f);
    }
    return comando;
}
