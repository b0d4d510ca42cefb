/*
 * Checks functions that locate, blank out and rewrite parts of SELECT commands, from scans for a
 * single character up to whole commands whose parameters receive values. The scans give 1-based
 * positions, and 0 means that nothing was found. Comments and closed parentheses are masked by
 * text of the same length, so a position found in the masked text also fits the original command.
 * The tables of cases print the command that failed, and errors are checked by their exact
 * message, which MensagemDe takes from the exception.
 */
#include "framework/LibFuncoesSelect.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Decodes UTF-8 because the expected messages carry accents, as in "não localizado"; reading the
// bytes as Latin-1 would turn each accented letter into two characters and break the comparison.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Runs f and returns the message of the Exception it raises (empty when none).
template <typename F> QString MensagemDe(F f) {
    // Exception is the one type caught here. Anything else f throws goes on to the test framework
    // and fails the test instead of passing for a missing message.
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    // Expected messages in these tests are not empty, so a call that raises nothing fails the
    // comparison rather than slipping through.
    return QString();
}

TEST(LibFuncoesSelect, Scanners) {
    // Two blanks and a parenthesis come before the first name character, so "a" is at 4. Digits
    // and the underscore belong to names too, which is why the next check ends on the "1" at 4 and
    // not on the "b".
    EXPECT_EQ(PosPrimeiroCaracterNome(u"  (ab_1"), 4);
    EXPECT_EQ(PosUltimoCaracterNome(u"ab_1) "), 4);
    EXPECT_EQ(PosPrimeiroCaracterNome(u" ()"), 0);
    // The flag decides about the dot. With true it ends the name, at 3; with false "ab.cd" is one
    // qualified name and the first character outside it is the blank at 6.
    EXPECT_EQ(PosCaracterForaNome(u"ab.cd e", true), 3);
    EXPECT_EQ(PosCaracterForaNome(u"ab.cd e", false), 6);
    EXPECT_EQ(PosCaracterForaNome(u"abc", true), 0);
    // Here the last flag decides whether the decimal point may be part of the number: accepted,
    // the scan of 12.5x runs to the "x" at 5; refused, it stops at the point at 3.
    EXPECT_EQ(PosNaoNumerico(u"12.5x", true, true), 5);
    EXPECT_EQ(PosNaoNumerico(u"12.5x", true, false), 3);
    EXPECT_EQ(PosNaoNumerico(u"a12", false, false), 1);
    // Carriage return and line feed count as blanks, one position each: blank, CR, LF, blank, then
    // "x" at 5.
    EXPECT_EQ(PosPrimeiroNaoBranco(u" \r\n x"), 5);
    EXPECT_EQ(PosPrimeiroNaoBranco(u" \r\n"), 0);
    // The third argument is where the word starts in the text. Both neighbours matter: an X before
    // it or an underscore after it makes FROM a piece of a longer name.
    EXPECT_TRUE(EhPalavraInteira(u"FROM", u"FROM T", 1));
    EXPECT_FALSE(EhPalavraInteira(u"FROM", u"XFROM T", 2));
    EXPECT_FALSE(EhPalavraInteira(u"FROM", u"FROM_T", 1));
    // The "from" at 8 is passed over because it opens "fromage"; the search goes on to the whole
    // word at 19.
    EXPECT_EQ(PosPalavra(u"from", u"select fromage, x from t"), 19);
    EXPECT_EQ(PosPalavra(u"where", u"select x from t"), 0);
}

TEST(LibFuncoesSelect, PalavrasDeComando) {
    // Both positions refer to the command as given, 1-based, with 0 in where for a command that
    // has no WHERE of its own at the outer level.
    struct Case {
        const char* sql;
        int from, where;
    };
    // The positions show that masking keeps lengths. In the third case the comment takes 8 to 17
    // and is blanked, not removed, so FROM is still found at 22. A line break counts as two:
    // "SELECT X" ends at 8, CR and LF are 9 and 10, FROM starts at 11.
    const Case cases[] = {
        // The inner FROM of a sub-select is masked by its parentheses.
        {"select a.pk from a where a.x in (select b.x from b)", 13, 20},
        {"select 'from' as t, pk from x", 24, 0}, // a keyword inside a string constant
        {"select /* from */ pk from x", 22, 0},   // or inside a comment
        {"select (select max(pk) from b) m from a where 1=1", 34, 41},
        {"SELECT X\r\nFROM T\r\nWHERE Y = 1", 11, 19},
        // an apostrophe inside a line comment opens no constant; a line comment ends with its line
        {"select pk -- the client's key\r\nfrom t where 1=1", 32, 39},
        {"select pk -- from t\nfrom u", 21, 0},
        {"select '--' as a from t", 18, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PosFrom(S(c.sql)), c.from) << c.sql;
        EXPECT_EQ(PosWhere(S(c.sql)), c.where) << c.sql;
    }
    // A missing FROM is an error, while a missing WHERE, UNION or join gives 0. Callers of PosFrom
    // therefore have to expect an exception and not a zero.
    EXPECT_EQ(MensagemDe([] { PosFrom(u"select 1"); }), S("\"From\" não localizado no comando."));
    EXPECT_EQ(PosLeftOuterJoin(u"select x from a left outer join b on b.pk = a.fk"), 17);
    // PosUnion answers for both forms, since UNION ALL starts with the word UNION. PosUnionAll
    // tells them apart and gives 0 for a plain UNION.
    EXPECT_EQ(PosUnion(u"select x from a union all select y from b"), 17);
    EXPECT_EQ(PosUnionAll(u"select x from a union select y from b"), 0);
    EXPECT_EQ(PosUnionAll(u"select x from a union all select y from b"), 17);
}

TEST(LibFuncoesSelect, ComentariosEParenteses) {
    EXPECT_EQ(RetiraComentarios(u"a /* b */ c"), S("a         c"));
    // A line break inside a block comment is blanked like the rest of it, so ten blanks replace
    // the comment here.
    EXPECT_EQ(RetiraComentarios(u"a /* x\r\ny */c"), S("a           c"));
    EXPECT_EQ(RetiraComentarios(u"'/*' x"), S("'/*' x"));
    // The line break that ends a line comment is kept, and the apostrophe in "it's" opens no
    // constant; if it did, the text after it would be taken for a string.
    EXPECT_EQ(RetiraComentarios(u"a -- it's b\r\nc"), S("a          \r\nc"));
    EXPECT_EQ(RetiraComentarios(u"a -- b"), S("a     "));
    EXPECT_EQ(RetiraComentarios(u"'--' x"), S("'--' x"));
    // A block comment must be closed, or an exception is raised. A line comment may simply end
    // with the text, as in "a -- b" above.
    EXPECT_EQ(MensagemDe([] { RetiraComentarios(u"a /* b"); }), S("Fim de comentário indefinido."));

    // A closed outer pair turns into braces with blanks between them, nested pairs included:
    // "a(b)c" gives five blanks. The last parenthesis has no partner and stays as it was, without
    // an error.
    EXPECT_EQ(MascaraParenteses(u"f(a(b)c) + (d"), S("f{     } + (d"));
    // The parenthesis in the string constant does not close the group. Taken as a closing one, it
    // would leave the real one at the end without an opening.
    EXPECT_EQ(MascaraParenteses(u"f(')')"), S("f{   }"));
    EXPECT_EQ(MascaraParenteses(u"(a)(b)"), S("{ }{ }"));
    // The two directions differ: a closing parenthesis without an opening raises, while an opening
    // one left unclosed is tolerated.
    EXPECT_EQ(MensagemDe([] { MascaraParenteses(u"a) (b"); }),
              S("Fecha parenteses sem a correspondente abertura"));
}

TEST(LibFuncoesSelect, InicioEFimDosCampos) {
    const QString sql = S("select distinct e.Codigo, e.Nome from Empresas e");
    // DISTINCT is not part of the fields, so they start after it, at 17. The end is the position
    // just past the last field character: "e.Nome" ends at 32, and 33 is the blank before FROM.
    // The field text is thus 33 - 17 = 16 characters long.
    EXPECT_EQ(PosInicioCampos(sql), 17);
    EXPECT_EQ(PosFimCampos(sql), 33);
    EXPECT_EQ(PosInicioCampos(u"  \r\n select pk from t"), 13);
    EXPECT_EQ(PosInicioCampos(u"select distinctive from t"), 8); // a column, not the keyword
    // The comment takes eleven positions and counts as blanks, so it is not reported as a word
    // before SELECT, and "pk" keeps its real position, 20.
    EXPECT_EQ(PosInicioCampos(u"/* lista */ select pk from t"), 20);

    struct Case {
        const char* sql;
        const char* mensagem;
    };
    // Each case stops at a different check: SELECT run together with the next word, another word
    // before it, no SELECT at all, and nothing left after SELECT or after DISTINCT. The last two
    // share one message.
    const Case erros[] = {
        {"SelectPk From T", "Expressao colada após \"SELECT\""},
        {"x select pk from t", "Palavra irreconhecida antes do Select"},
        {"update t set a = 1", "Select não encontrado no comando."},
        {"select   ", "Campos não localizados."},
        {"select distinct ", "Campos não localizados."},
    };
    for (const auto& c : erros)
        EXPECT_EQ(MensagemDe([&] { PosInicioCampos(S(c.sql)); }), S(c.mensagem)) << c.sql;
}

TEST(LibFuncoesSelect, SeparaCampos) {
    struct Case {
        const char* sql;
        QStringList expressoes, aliases;
    };
    // Commas in parentheses or in string constants do not separate fields: "coalesce(a.x, 0) as x"
    // stays one expression. The alias is the name after AS, or else the part after the dot, or
    // else the whole name; its letter case is kept.
    const Case cases[] = {
        {"select distinct e.Codigo, e.Nome from Empresas e",
         {S("e.Codigo"), S("e.Nome")},
         {S("Codigo"), S("Nome")}},
        {"select coalesce(a.x, 0) as x, 'a,b' as y, t.z from t",
         {S("coalesce(a.x, 0) as x"), S("'a,b' as y"), S("t.z")},
         {S("x"), S("y"), S("z")}},
        {"select\r\n a.pk,\r\n a.nome\r\nfrom a", {S("a.pk"), S("a.nome")}, {S("pk"), S("nome")}},
        {"select Sum(T.Valor) as Total, PK from t",
         {S("Sum(T.Valor) as Total"), S("PK")},
         {S("Total"), S("PK")}},
    };
    for (const auto& c : cases) {
        // Both lists start with an old entry, so the comparison also fails if SeparaCamposSelect
        // adds to what the caller had instead of replacing it.
        QStringList e{S("velho")}, a{S("velho")};
        SeparaCamposSelect(S(c.sql), e, a);
        EXPECT_EQ(e, c.expressoes) << c.sql;
        EXPECT_EQ(a, c.aliases) << c.sql;
    }
    QString alias;
    PegaAliasCampo(u"E.CODIGO", alias);
    EXPECT_EQ(alias, S("CODIGO"));
    // The quotes around a quoted alias are dropped, so it compares with names written without
    // them.
    PegaAliasCampo(u"count(*) as \"Qtde\"", alias);
    EXPECT_EQ(alias, S("Qtde"));

    QString lista = S("antes");
    // The result follows the order of the requested aliases, not of the SELECT. Letter case is
    // ignored, an alias that is not found is skipped without an error, and the earlier content of
    // lista is replaced.
    PegaExpressoesCampos(S("select t.pk as PK, t.nome, sum(v) as total from t"),
                         {S("TOTAL"), S("nada"), S("Pk")}, lista);
    EXPECT_EQ(lista, S("sum(v) as total,t.pk as PK"));

    // The index names the entry to leave out, so that a join is not kept by its own ON text. With
    // 0, "C.X" is skipped and C has no other use; with 1, "A.Y" is skipped and "C.X" counts. An
    // index of -1 leaves nothing out.
    EXPECT_FALSE(AliasReferenciado(S("C"), 0, {S("C.X"), S("A.Y")}));
    EXPECT_TRUE(AliasReferenciado(S("C"), 1, {S("C.X"), S("A.Y")}));
    EXPECT_FALSE(AliasReferenciado(S("B"), -1, {S("C.X"), S("A.Y")}));
}

TEST(LibFuncoesSelect, MontaSelectOtimizado) {
    struct Case {
        const char* sql;
        const char* esperado;
    };
    // A left join stays if its alias is used in the fields, the WHERE, the ORDER BY or another
    // join that stays. Dropping one can free another, so a single pass in the written order is not
    // enough: B is used by A's ON until A itself is dropped.
    const Case cases[] = {
        // K is used in the WHERE, C in the fields; A is used by nobody, and once it is gone B is
        // used by nobody either.
        {"select t.pk as PK, c.nome\nfrom titulos t\nleft outer join clientes c on c.pk = t.fk_clientes\n"
         "left outer join bancos b on b.pk = t.fk_bancos\nleft outer join agencias a on a.pk = "
         "b.fk_agencias\n"
         "left outer join contas k on k.pk = t.fk_contas\nwhere k.ativo = 'S' and t.pk = :pk",
         "SELECT T.PK AS PK, C.NOME \r\nFrom \r\nTITULOS T \r\nLEFT OUTER JOIN CLIENTES C ON C.PK = "
         "T.FK_CLIENTES "
         "\r\nLEFT OUTER JOIN CONTAS K ON K.PK = T.FK_CONTAS \r\n Where \r\nK.ATIVO = 'S' AND T.PK = :PK"},
        // D is used only by E, which the WHERE uses: both stay. String constants keep their case
        // and their blanks.
        {"select c.nome from clientes c left outer join cidades d on d.pk = c.fk_cidades "
         "left outer join estados e on e.pk = d.fk_estados where e.sigla = 'Sp' and c.nome like 'Ab  %'",
         "SELECT C.NOME \r\nFrom \r\nCLIENTES C \r\nLEFT OUTER JOIN CIDADES D ON D.PK = C.FK_CIDADES "
         "\r\nLEFT OUTER JOIN ESTADOS E ON E.PK = D.FK_ESTADOS \r\n Where \r\nE.SIGLA = 'Sp' AND C.NOME LIKE "
         "'Ab  %'"},
        // No WHERE: no Where section; an unused join goes.
        {"select first 1 t.pk from titulos t left outer join clientes c on c.pk = t.fk_clientes",
         "SELECT FIRST 1 T.PK \r\nFrom \r\nTITULOS T "},
        {"select c.nome from titulos t left outer join clientes c on c.pk = t.fk",
         "SELECT C.NOME \r\nFrom \r\nTITULOS T \r\nLEFT OUTER JOIN CLIENTES C ON C.PK = T.FK "},
        // ORDER BY without WHERE stays at the end and counts as a use.
        {"select t.pk from titulos t left outer join clientes c on c.pk = t.fk order by c.nome",
         "SELECT T.PK \r\nFrom \r\nTITULOS T \r\nLEFT OUTER JOIN CLIENTES C ON C.PK = T.FK \r\nORDER BY "
         "C.NOME"},
        {"select t.pk from titulos t left outer join clientes c on c.pk = t.fk order by t.pk",
         "SELECT T.PK \r\nFrom \r\nTITULOS T \r\nORDER BY T.PK"},
        // An inner join written after a left join is never dropped with it.
        {"select t.pk from titulos t left outer join clientes c on c.pk = t.fk inner join contas k on k.pk = "
         "t.fk_contas",
         "SELECT T.PK \r\nFrom \r\nTITULOS T \r\nLEFT OUTER JOIN CLIENTES C ON C.PK = T.FK INNER JOIN CONTAS "
         "K ON K.PK = T.FK_CONTAS "},
        // The WHERE of a SELECT joined by UNION is that SELECT's: the first one has none, and the
        // second one stays whole after the first one's joins.
        {"select a.pk from a left outer join b on b.pk = a.fk union select c.pk from c where x = 1",
         "SELECT A.PK \r\nFrom \r\nA \r\nUNION SELECT C.PK FROM C WHERE X = 1"},
        {"select a.pk from a left outer join b on b.pk = a.fk where a.x = 1 union select c.pk from c where c.y = 2",
         "SELECT A.PK \r\nFrom \r\nA \r\n Where \r\nA.X = 1 UNION SELECT C.PK FROM C WHERE C.Y = 2"},
        // Comments and line breaks collapse to single blanks.
        {"select /* chave */ t.pk\r\nfrom   titulos t\r\nwhere t.pk = 1",
         "SELECT T.PK \r\nFrom \r\nTITULOS T  \r\n Where \r\nT.PK = 1"},
    };
    for (const auto& c : cases) {
        QString r;
        MontaSelectOtimizado(S(c.sql), r);
        // The comparison is exact, blanks and line breaks included, so a change in the layout of
        // the result shows up here even when the command means the same.
        EXPECT_EQ(r, S(c.esperado)) << c.sql;
    }
}

TEST(LibFuncoesSelect, SubstituiParametros) {
    struct Case {
        const char* sql;
        QStringList valores;
        const char* esperado;
        bool vazio;
    };
    // The flag follows the last parameter and not any of them: PK=0 before PKEMPRESA=3 gives
    // false, PK=3 before PKEMPRESA=0 gives true. Without a declared type the form of the value
    // decides: numbers and number lists go in bare, dates are rewritten with dots, a complete
    // literal stays, and other text becomes one constant with its apostrophes doubled.
    const Case cases[] = {
        // PK is the start of PKEMPRESA: each colon gets its own value.
        {"select * from t where pk = :PK and fk_empresas = :PKEMPRESA",
         {S("PKEMPRESA=3"), S("PK=10")},
         "select * from t where pk = 10 and fk_empresas = 3",
         false},
        {"where a = :PK and b = :PKEMPRESA", {S("PK=0"), S("PKEMPRESA=3")}, "where a = 0 and b = 3", false},
        {"where a = :PK and b = :PKEMPRESA", {S("PK=3"), S("PKEMPRESA=0")}, "where a = 3 and b = 0", true},
        {"where a = :pk", {S("PK=")}, "where a = NULL", true},
        {"select '10:30' as h from t where pk = :pk",
         {S("pk=5")},
         "select '10:30' as h from t where pk = 5",
         false},
        {"select 1 /* :x */ from t", {}, "select 1 /* :x */ from t", false},
        {"where nome = :nome", {S("NOME=O'Brien")}, "where nome = 'O''Brien'", false},
        {"where nome = :nome", {S("nome=x' or '1'='1")}, "where nome = 'x'' or ''1''=''1'", false},
        {"where d >= :dDataInicial", {S("dDataInicial='01.02.2024'")}, "where d >= '01.02.2024'", false},
        {"where d >= :d", {S("d=05/03/2024")}, "where d >= '05.03.2024'", false},
        {"where v = :v", {S("v=-12.5")}, "where v = -12.5", false},
        {"where v = :v",
         {S("v=1.234,56")},
         "where v = 1.234,56",
         false},                                                  // digits and commas only: safe as written
        {"where a = :a", {S("a=x:y")}, "where a = 'x:y'", false}, // a colon in a value is not scanned again
        {"where a = :a", {S("a=1; delete from t")}, "where a = '1; delete from t'", false},
        {"where pk in (:lista)", {S("lista=1, 2,3")}, "where pk in (1, 2,3)", false},
        {"where pk in (:lista)", {S("lista=1,2) or (1=1")}, "where pk in ('1,2) or (1=1')", false},
        // blanks around a literal ("sTipo= 'P'") leave the literal as written
        {"where t = :sTipo", {S("sTipo= 'P'")}, "where t = 'P'", false},
        {"where t = :sTipo", {S("sTipo= 'P' or 'a'='a'")}, "where t = ' ''P'' or ''a''=''a'''", false},
    };
    for (const auto& c : cases) {
        QString sql = S(c.sql);
        // The flag starts as the opposite of what is expected, so a call that leaves it unassigned
        // fails. This covers the command without parameters too, where false is expected.
        bool vazio = !c.vazio;
        EXPECT_TRUE(SubstituiParametros(sql, c.valores, vazio));
        EXPECT_EQ(sql, S(c.esperado)) << c.sql;
        EXPECT_EQ(vazio, c.vazio) << c.sql;
    }
}

TEST(LibFuncoesSelect, ParametrosTipados) {
    // The names differ in case between this table, the command and the values, so the type lookup
    // has to ignore case like the value lookup does.
    const QHash<QString, TTipoValorSql> tipos{{S("valor"), TTipoValorSql::Numero},
                                              {S("DATA"), TTipoValorSql::Data},
                                              {S("codigo"), TTipoValorSql::Texto}};
    QString sql = S("where v = :VALOR and d = :data and c = :codigo");
    bool vazio = false;
    // The declared type overrides the form of the value. As a number, 1.234,56 loses its thousands
    // point and gets a decimal point, 1234.56, while without a type it goes in as written. As
    // text, 0012 is quoted and keeps its zeros.
    SubstituiParametros(sql, {S("valor=1.234,56"), S("data=5.3.24"), S("codigo=0012")}, vazio, tipos);
    EXPECT_EQ(sql, S("where v = 1234.56 and d = '05.03.2024' and c = '0012'"));

    EXPECT_EQ(MensagemDe([&] {
                  QString s = S("where v = :valor");
                  bool v;
                  SubstituiParametros(s, {S("valor=12abc")}, v, tipos);
              }),
              S("Parametro: valor com valor numérico inválido."));
    // The date has a valid form but names a day that does not exist; the conversion raises instead
    // of moving it to another day.
    EXPECT_EQ(MensagemDe([&] {
                  QString s = S("where d = :data");
                  bool v;
                  SubstituiParametros(s, {S("data=31/02/2024")}, v, tipos);
              }),
              S("Parametro: data com data inválida."));
}

// A list of keys becomes one text constant for the database to split, whatever its length: pieces
// of at most 30,000 characters joined as text BLOBs, no key cut in two.
TEST(LibFuncoesSelect, ListaDeChaves) {
    const QHash<QString, TTipoValorSql> tipos{{S("Pks"), TTipoValorSql::ListaChaves}};
    QString sql = S("from P_CV_LISTACHAVES(:Pks) L");
    bool vazio = false;
    // Blanks around the keys are removed, and the list goes in as one quoted constant, not as bare
    // numbers.
    SubstituiParametros(sql, {S("Pks=11, 12,30")}, vazio, tipos);
    EXPECT_EQ(sql, S("from P_CV_LISTACHAVES('11,12,30') L"));

    EXPECT_EQ(MensagemDe([&] {
                  QString s = S("where x in (select IPK from P_CV_LISTACHAVES(:Pks))");
                  bool v;
                  SubstituiParametros(s, {S("Pks=1,2) or (1=1")}, v, tipos);
              }),
              S("Parametro: Pks com lista de chaves inválida."));
    // A quoted key is refused as well: with this type the entries must be plain numbers, or the
    // whole list is rejected.
    EXPECT_EQ(MensagemDe([&] {
                  QString s = S("(:Pks)");
                  bool v;
                  SubstituiParametros(s, {S("Pks=1,'2'")}, v, tipos);
              }),
              S("Parametro: Pks com lista de chaves inválida."));

    // 5,000 keys of 7 digits: 39,999 characters, two pieces
    QStringList chaves;
    for (int i = 0; i < 5000; ++i)
        chaves << QString::number(1000000 + i);
    QString longa = S(":Pks");
    SubstituiParametros(longa, {S("Pks=") + chaves.join(QLatin1Char(','))}, vazio, tipos);
    // The length follows from 5000 keys of 7 digits plus 4999 commas, 39,999 characters. That is
    // above 30,000 and below 60,000, hence two pieces.
    const QStringList pedacos = longa.split(S(" || "));
    ASSERT_EQ(pedacos.size(), 2);
    QStringList lidas;
    for (const QString& p : pedacos) {
        ASSERT_TRUE(p.startsWith(S("cast('")) && p.endsWith(S("' as blob sub_type text)")))
            << p.left(40).toStdString();
        // Cuts the wrapping off: 6 characters for the opening "cast('" and 24 for the closing "'
        // as blob sub_type text)". Both numbers must change with the form of the cast.
        const QString dentro = p.mid(6, p.size() - 6 - 24);
        EXPECT_LE(dentro.size(), 30000);
        lidas << dentro.split(QLatin1Char(','));
    }
    // Same keys in the same order: a key divided between two pieces would show up as two shorter
    // entries.
    EXPECT_EQ(lidas, chaves);
}

TEST(LibFuncoesSelect, ErrosDeParametros) {
    struct Case {
        const char* sql;
        const char* mensagem;
    };
    // A value for A is passed in each case, so the first error is about the name X and not about
    // an empty list. The name must follow the colon directly; a blank after it is treated like the
    // end of the command.
    const Case cases[] = {
        {"where a = :X", "Parametro: X não recebido."},
        {"where a = :", "Erro após \":\". Nome de parametro esperado."},
        {"where a = : b", "Erro após \":\". Nome de parametro esperado."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MensagemDe([&] {
                      QString s = S(c.sql);
                      bool v;
                      SubstituiParametros(s, {S("A=1")}, v);
                  }),
                  S(c.mensagem))
            << c.sql;
    }
}

TEST(LibFuncoesSelect, MarcaParametros) {
    QStringList ordem;
    bool vazio = true;
    // Each parameter becomes a question mark, and ordem receives one value per mark, in the order
    // of the marks. A is used twice, so its value appears twice. The colon in the string constant
    // is left alone.
    const QString r = MarcaParametros(S("where a = :A and b = ':x' and c = :b and d = :a"),
                                      {S("A=1"), S("B=x'y")}, ordem, vazio);
    EXPECT_EQ(r, S("where a = ? and b = ':x' and c = ? and d = ?"));
    // The values come out as given, so the apostrophe in x'y is not doubled here as
    // SubstituiParametros would do: they are not part of the command text.
    EXPECT_EQ(ordem, (QStringList{S("1"), S("x'y"), S("1")}));
    EXPECT_FALSE(vazio);
}

} // namespace
