/*
 * Checks the text of a search command at each stage of its assembly. One filter becomes a SQL
 * condition, a list of conditions takes the place of the numbered markers in a filter expression,
 * and the result goes into the where clause of an existing select. Inputs and expected SQL are
 * plain strings, so no database is opened. Refused input is recognised by a false return, and the
 * output text is compared only for accepted input.
 */
#include "components/LibComandoPesquisa.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TCampoPesquisa Campo(const char* expressao, TTipoCampoPesquisa tipo, bool textual) {
    TCampoPesquisa c;
    c.Expressao = QString::fromUtf8(expressao);
    c.TipoOrigem = tipo;
    c.Textual = textual;
    return c;
}

// The mode picks the operator: 0 equal, 1 starts with, 2 contains, 3 different, 4 to 7 the greater
// and less comparisons. Ignoring case has to raise both sides, so "sul" becomes 'SUL' against
// Upper(R.DESCRICAO).
TEST(ComandoPesquisa, CondicaoPorModo) {
    using T = TTipoCampoPesquisa;
    struct Caso {
        const char* expressao;
        T tipo;
        bool textual;
        int modo;
        bool ignora;
        const char* valor;
        bool valido;
        const char* esperado;
    };
    // The column type decides how a value is written. A number is unquoted, takes a decimal comma
    // ("1,5" gives 1.5) and turns "starts with" into equality; "12a" is refused. A date such as
    // "1/2/24" is completed to 01.02.2024 before the cast. An empty value still gives a condition:
    // empty or null for text, 0 for a number, and 30.12.1899, the day zero of TDateTime, for a
    // date.
    const Caso casos[] = {
        {"R.DESCRICAO", T::Texto, true, 0, true, "sul", true, "Upper(R.DESCRICAO) = 'SUL'"},
        {"R.DESCRICAO", T::Texto, true, 1, true, "abc", true, "Upper(R.DESCRICAO) like 'ABC%'"},
        {"R.DESCRICAO", T::Texto, true, 1, false, "abc", true, "R.DESCRICAO like 'abc%'"},
        {"R.DESCRICAO", T::Texto, true, 2, false, "abc", true, "R.DESCRICAO like '%abc%'"},
        {"R.DESCRICAO", T::Texto, true, 3, false, "x", true, "R.DESCRICAO <> 'x'"},
        {"R.DESCRICAO", T::Texto, true, 4, false, "x", true, "R.DESCRICAO > 'x'"},
        {"R.DESCRICAO", T::Texto, true, 5, false, "x", true, "R.DESCRICAO >= 'x'"},
        {"R.DESCRICAO", T::Texto, true, 6, false, "x", true, "R.DESCRICAO < 'x'"},
        {"R.DESCRICAO", T::Texto, true, 7, false, "x", true, "R.DESCRICAO <= 'x'"},
        // a quote is doubled, so the value stays one literal
        {"R.DESCRICAO", T::Texto, true, 0, false, "d'água", true, "R.DESCRICAO = 'd''água'"},
        {"R.DESCRICAO", T::Texto, true, 2, false, "x' or 1=1 --", true, "R.DESCRICAO like '%x'' or 1=1 --%'"},
        {"R.DESCRICAO", T::Texto, true, 0, false, "", true, "(R.DESCRICAO = '' or R.DESCRICAO is null )"},
        {"R.CODREGIAO as CODIGO", T::Numero, false, 0, true, "12", true, "R.CODREGIAO = 12"},
        {"R.CODREGIAO", T::Numero, false, 1, true, "12", true, "R.CODREGIAO = 12"},
        {"R.CODREGIAO", T::Numero, false, 4, true, "1,5", true, "R.CODREGIAO > 1.5"},
        {"R.CODREGIAO", T::Numero, false, 0, true, "", true, "R.CODREGIAO = 0"},
        {"R.CODREGIAO", T::Numero, false, 0, true, "12a", false, ""},
        {"R.CODREGIAO", T::Numero, false, 0, true, "1;drop table X", false, ""},
        {"T.DATA", T::Data, false, 0, true, "01.02.2024", true, "T.DATA = Cast('01.02.2024' as date)"},
        {"T.DATA", T::Data, false, 5, true, "1/2/24", true, "T.DATA >= Cast('01.02.2024' as date)"},
        {"T.DATA", T::Data, false, 1, false, "01.02.2024", true, "T.DATA like '01.02.2024%'"},
        {"T.DATA", T::Data, false, 0, false, "", true, "T.DATA = '30.12.1899'"},
        {"Cast(T.X as VarChar(10)) as XX", T::Texto, true, 0, false, "a", true,
         "Cast(T.X as VarChar(10)) = 'a'"},
    };
    for (const Caso& c : casos) {
        TFiltroPesquisa f;
        f.Campo = 0;
        f.ModoPesquisa = c.modo;
        f.IgnoreCase = c.ignora;
        f.Expressao = QString::fromUtf8(c.valor);
        QString condicao;
        const bool valido = CondicaoFiltro(Campo(c.expressao, c.tipo, c.textual), f, condicao);
        EXPECT_EQ(valido, c.valido) << c.valor;
        // For a refused value the expected text is only a filler, so what the function leaves in
        // condicao is not fixed here.
        if (c.valido) {
            EXPECT_EQ(condicao, QString::fromUtf8(c.esperado)) << c.valor;
        }
    }
}

TEST(ComandoPesquisa, ExpressaoDeFiltrosSoAceitaMarcadoresEConectores) {
    // Markers count from one: [Filtro01] takes the first entry. With three entries, [Filtro04] has
    // nothing to stand for and the whole expression is refused.
    const std::vector<QString> cond = {u"A = 1"_s, u"B = 2"_s,
                                       u"C = 3"_s};
    struct Caso {
        const char* expressao;
        bool valido;
        const char* esperado;
    };
    const Caso casos[] = {
        {"[Filtro01]", true, "A = 1"},
        {"[Filtro01] and [Filtro02] or [Filtro03]", true, "A = 1 and B = 2 or C = 3"},
        {"([Filtro01] or [Filtro02]) and not [Filtro03]", true, "(A = 1 or B = 2) and  not C = 3"},
        {"[Filtro01] or 1=1", false, ""},
        {"[Filtro01]; delete from REGIAO", false, ""},
        {"[Filtro04]", false, ""},
        {"([Filtro01]", false, ""},
        {"[Filtro01] and", false, ""},
        {"[Filtro01] union select", false, ""},
    };
    for (const Caso& c : casos) {
        QString r;
        EXPECT_EQ(SubstituiFiltros(QString::fromUtf8(c.expressao), cond, r), c.valido) << c.expressao;
        if (c.valido) {
            // Spacing is not part of the rule: the expected "and  not" has two blanks, and both
            // sides are collapsed before the comparison.
            EXPECT_EQ(r.simplified(), QString::fromUtf8(c.esperado).simplified()) << c.expressao;
        }
    }
}

TEST(ComandoPesquisa, ComandoMantemCondicoesDoForm) {
    const QString comWhere = u"select R.PK, R.CODREGIAO, R.DESCRICAO, R.OBSERVACAO from REGIAO "
                                            "R where (R.FK_EMPRESAS = :FK_EMPRESAS) "
                                            "order by R.CODREGIAO"_s;
    // The key PK stays in the column list although it was not asked for, while OBSERVACAO drops
    // out. The form's own condition is joined by "and", with both sides in parentheses, so an "or"
    // inside a filter cannot widen the result past the form's restriction.
    const QString r =
        MontaComandoPesquisa(comWhere, {u"CODREGIAO"_s, u"DESCRICAO"_s},
                             u"R.CODREGIAO = 5"_s, QString());
    EXPECT_EQ(r.simplified(),
              u"select R.PK,R.CODREGIAO,R.DESCRICAO from REGIAO R where (R.CODREGIAO = 5) and "
                             "(R.FK_EMPRESAS = :FK_EMPRESAS) order by R.CODREGIAO"_s);
    // Without a where clause, one has to be inserted ahead of the order by, and the condition
    // stands there without parentheses.
    const QString semWhere = u"select P.PK, P.NOME from PAISES P order by P.NOME"_s;
    EXPECT_EQ(
        MontaComandoPesquisa(semWhere, {u"NOME"_s}, u"P.NOME = 'X'"_s, QString())
            .simplified(),
        u"select P.PK,P.NOME from PAISES P where P.NOME = 'X' order by P.NOME"_s);
}

TEST(ComandoPesquisa, RetiraAlias) {
    EXPECT_EQ(RetiraAlias(u"R.DESCRICAO as NOMEREGIAO"_s), u"R.DESCRICAO"_s);
    // The "AS" inside the parentheses belongs to the cast and must survive; cutting at the first
    // one would leave "CAST(X".
    EXPECT_EQ(RetiraAlias(u"CAST(X AS VARCHAR(10)) AS Y"_s),
              u"CAST(X AS VARCHAR(10))"_s);
    EXPECT_EQ(RetiraAlias(u"R.PK"_s), u"R.PK"_s);
}

} // namespace
