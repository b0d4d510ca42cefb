/*
 * Checks the report generator both method by method and through whole printed reports, using
 * layouts built in code and rows held in memory. Small builders assemble a TLayoutRelatorio,
 * CriaResultado fills a client dataset, and a TFonteGeradorMemoria hands both to
 * TDMGeradorRelatorios. Whole-report tests go through Imprime, which runs Executa with output sent
 * to a text file and returns the bytes for comparison. Other tests set dm.Layout or the
 * generator's state by hand and call one method directly. The tests share the global Ambiente, the
 * printer object and the static hooks of TCvRelatorio, so SetUp must prepare them before a
 * generator runs, and TearDown puts Ambiente and the hooks back.
 */
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_gerador_relatorios {

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty bytes, so a report that was not written shows up as
// a mismatch with the expected text.
QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixtures are located from the source directory fixed at build time, so the working directory of
// the test run does not matter. The fixture bytes are compared as they stand, including CR LF and
// form feeds.
QByteArray Esperado(const char* nome) {
    return Le(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/gerador/") + QString::fromLatin1(nome));
}

// Strings use tamanho, while decimals leave it at 0 and use precisao and escala: VALOR is built
// with 0, 18, 2, which means 18 digits with 2 of them after the point.
TFieldDef Def(const char* nome, TFieldType tipo, int tamanho = 0, int precisao = 0, int escala = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    d.Precision = precisao;
    d.Scale = escala;
    return d;
}

// The result of the fixture: GRUPO, NOMEGRUPO, NOME, VALOR (2 decimals), DATA, NUMERO.
struct Linha {
    // The text members are borrowed pointers, so whatever they point to must stay alive until
    // CriaResultado has copied the row into the dataset.
    const char* Grupo;
    const char* NomeGrupo; // null: NULL
    const char* Nome;
    const char* Valor;
    // An invalid date, written {} in the tests, leaves DATA null.
    QDate Data;
    int Numero;
};

// Builds the result in the order given, without sorting, so a test can pass rows out of order and
// check that the generator sorts them. An empty list still creates the dataset with its fields,
// which the tests of an empty result rely on.
void CriaResultado(TClientDataSet& ds, const std::vector<Linha>& linhas) {
    ds.FieldDefs() = {Def("GRUPO", ftString, 10),  Def("NOMEGRUPO", ftString, 30),
                      Def("NOME", ftString, 30),   Def("VALOR", ftBCD, 0, 18, 2),
                      Def("DATA", ftDate),         Def("NUMERO", ftInteger)};
    ds.CreateDataSet();
    for (const Linha& l : linhas) {
        ds.Append();
        ds.FieldByName(u"GRUPO")->SetAsString(QString::fromUtf8(l.Grupo));
        // Skipping the assignment is what makes the field NULL; assigning an empty string would be
        // a different case for the tests of empty areas.
        if (l.NomeGrupo) ds.FieldByName(u"NOMEGRUPO")->SetAsString(QString::fromUtf8(l.NomeGrupo));
        ds.FieldByName(u"NOME")->SetAsString(QString::fromUtf8(l.Nome));
        ds.FieldByName(u"VALOR")->SetAsString(QString::fromLatin1(l.Valor));
        if (l.Data.isValid()) ds.FieldByName(u"DATA")->SetValue(l.Data);
        ds.FieldByName(u"NUMERO")->SetAsInteger(l.Numero);
        ds.Post();
    }
    // Turns the appended rows into plain base data, so that they no longer count as pending
    // inserts in the change log.
    ds.MergeChangeLog();
}

// The aliases are the same names as the fields made by CriaResultado. The two must be kept in
// step, because layouts refer to columns by alias when the select is cut and by field name when a
// row is printed.
const QString SqlFixture =
    u"Select G.CODIGO as GRUPO, G.NOME as NOMEGRUPO, C.NOME as NOME, C.VALOR as VALOR, "
    u"C.DATA as DATA, C.NUMERO as NUMERO From CLIENTES C Join GRUPOS G on G.PK = C.FK_GRUPOS"_s;

// This builder and the next two each fill a different source of content: TextoFixo, NomeCampo or
// CalculadoNumerico. The distinction matters to AreaVazia, which treats fixed texts, columns and
// formulas differently.
TCampoRelatorio Texto(int linha, int coluna, const QString& texto) {
    TCampoRelatorio c;
    c.Linha = linha;
    c.Coluna = coluna;
    c.TextoFixo = texto;
    return c;
}
TCampoRelatorio Coluna(int linha, int coluna, const QString& nome) {
    TCampoRelatorio c;
    c.Linha = linha;
    c.Coluna = coluna;
    c.NomeCampo = nome;
    return c;
}
// The result is formatted to inteiros places before the decimal comma and decimais after it, so 6
// and 2 give a field nine characters wide.
TCampoRelatorio Formula(int linha, int coluna, const QString& formula, int inteiros = 0, int decimais = 0) {
    TCampoRelatorio c;
    c.Linha = linha;
    c.Coluna = coluna;
    c.CalculadoNumerico = formula;
    c.Inteiros = inteiros;
    c.Decimais = decimais;
    return c;
}
// The values of tipo used most here are 3 for a break start, 4 for a detail, 5 for a break end and
// 7 for the report end. Codigo starts equal to pk; a test that depends on the printing order of
// areas of one type overrides it afterwards.
TAreaRelatorio Area(int pk, int tipo, std::vector<TCampoRelatorio> campos, int altura = 1, int ordem = 0) {
    TAreaRelatorio a;
    a.Pk = pk;
    a.Codigo = pk;
    a.FkTipoAreaRelatorio = tipo;
    a.AlturaLinha = altura;
    a.Campos = std::move(campos);
    // Links the area to a sort level by the same 100 + ordem key that the Ordem builder gives its
    // Pk: an area built with ordem 1 points to key 101. With 0 the area belongs to no level, as
    // for details and report ends.
    if (ordem) {
        a.FkOrdemRelatorio = 100 + ordem;
        a.Ordem = ordem;
    }
    return a;
}
// The Pk of 100 + ordem is also visible in the names of calculated index fields: level 2 has Pk
// 102 and yields FieldCalculado102. Changing the offset breaks both the link made in Area and the
// names expected by the index test.
TOrdemRelatorio Ordem(int ordem, const QString& nome, bool quebra = false, const QString& calculado = {},
                      bool descendente = false) {
    TOrdemRelatorio o;
    o.Pk = 100 + ordem;
    o.Ordem = ordem;
    o.NomeCampo = nome;
    o.Calculado = calculado;
    o.Quebra = quebra;
    o.Descendente = descendente;
    return o;
}
// The value of expressao is gathered when the area with key area prints, and the accumulator
// starts again when the area with key reinicia prints. With reinicia 0 it runs through the whole
// report. The values of tipo are 1 for a sum, 2 for a count and 3 for a mean.
TAcumuladorRelatorio Acumulador(int pk, int area, const QString& nome, const QString& expressao, int tipo,
                                int reinicia = 0) {
    TAcumuladorRelatorio a;
    a.Pk = pk;
    a.FkAreasRelatorio = area;
    a.Nome = nome;
    a.ExpressaoAAcumular = expressao;
    a.FkTipoCampoResumo = tipo;
    a.FkAreaAReinicializar = reinicia;
    return a;
}

// Pk 1 is the key that the tests must put in PkLayout to have this layout found. Codigo and
// Descricao appear in the standard page header as "7 - Clientes por grupo".
TLayoutRelatorio LayoutBase() {
    TLayoutRelatorio l;
    l.Pk = 1;
    l.Codigo = 7;
    l.Descricao = u"Clientes por grupo"_s;
    l.TextoSql = SqlFixture;
    l.ImprimeCompactado = false;
    return l;
}

class GeradorTest : public ::testing::Test {
protected:
    // A full copy of the global environment, taken in SetUp, so a test may change any member of it
    // without affecting the next one.
    TCvAmbiente salvo_;
    QTemporaryDir dir_;
    QStringList mensagens;
    // The hooks are saved by member initialisers, which run when the fixture object is built and
    // therefore before SetUp replaces them. Saving them after the replacement would make TearDown
    // restore the test doubles.
    decltype(TCvRelatorio::DialogoConfiguracao) dialogoOriginal_ = TCvRelatorio::DialogoConfiguracao;
    decltype(TCvRelatorio::CriaProgresso) progressoOriginal_ = TCvRelatorio::CriaProgresso;
    decltype(TCvRelatorio::MostraArquivo) mostraOriginal_ = TCvRelatorio::MostraArquivo;
    decltype(TCvRelatorio::Relogio) relogioOriginal_ = TCvRelatorio::Relogio;

    void SetUp() override {
        salvo_ = *Ambiente;
        Ambiente->CodigoEmpresa = 1;
        Ambiente->NomeEmpresa = u"Empresa Teste"_s;
        Ambiente->NomeSistema = u"Lumetra"_s;
        Ambiente->VersaoSistema = u"2.50.000"_s;
        Ambiente->ImpressaoCancelada = false;
        CvPrinter()->DefineCamada(std::make_unique<TCapturaRaw>());
        CvPrinter()->TipoDocumento = 0;
        // A driver without printer codes: the file holds the text alone.
        for (QString* c : {&CvPrinter()->CodigoInicializa, &CvPrinter()->CodigoLigaCompactado,
                           &CvPrinter()->CodigoDesligaCompactado, &CvPrinter()->CodigoSeisLinhas,
                           &CvPrinter()->CodigoOitoLinhas})
            c->clear();
        // Stands in for the configuration dialog: it chooses file output only, one copy and no
        // preview, and returns true to let the printing go ahead.
        TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
            c.SaidaImpressora = false;
            c.SaidaArquivo = true;
            c.Visualizar = false;
            // No printer codes in the file.
            c.Driver = 0;
            c.Copias = 1;
            return true;
        };
        // The hooks start out null for each test; one that needs to watch the progress installs
        // its own factory afterwards, as the cancelling test does.
        TCvRelatorio::CriaProgresso = nullptr;
        TCvRelatorio::MostraArquivo = nullptr;
        // A fixed clock makes the page header repeatable: it is the source of the "Hr:10:15" in
        // the expected text.
        TCvRelatorio::Relogio = [] { return QDateTime(QDate(2026, 12, 14), QTime(10, 15, 30)); };
        // Questions are answered at once with a fixed value, and their texts are kept in
        // mensagens. The lambda holds a pointer to this fixture object.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& d) -> std::optional<int> {
            mensagens << d.Texto;
            return 7;
        });
    }
    void TearDown() override {
        // The responder must be removed while the fixture still exists, because it captures this
        // and would otherwise be left with a dangling pointer.
        DefineRespondedorDialogo({});
        TCvRelatorio::DialogoConfiguracao = dialogoOriginal_;
        TCvRelatorio::CriaProgresso = progressoOriginal_;
        TCvRelatorio::MostraArquivo = mostraOriginal_;
        TCvRelatorio::Relogio = relogioOriginal_;
        *Ambiente = salvo_;
    }

    // Runs the layout over the rows into a text file; answers the file's bytes.
    QByteArray Imprime(const TLayoutRelatorio& layout, const std::vector<Linha>& linhas, bool padrao,
                       TFonteGeradorMemoria** fonte = nullptr) {
        // Declared before dm, so it is destroyed after the generator and the source that was built
        // on it.
        TClientDataSet resultado;
        CriaResultado(resultado, linhas);
        auto f = std::make_unique<TFonteGeradorMemoria>(layout, resultado);
        // The raw pointer has to be taken before the move. The source then belongs to dm, a local
        // of this method, so the caller may not dereference the pointer once Imprime has returned.
        if (fonte) *fonte = f.get();
        TDMGeradorRelatorios dm(nullptr, std::move(f));
        dm.PkLayout = layout.Pk;
        dm.RelGerador->TituloCabecalho = u"Clientes"_s;
        dm.RelGerador->Data = QDate(2026, 12, 14);
        dm.RelGerador->PerguntaNomeArquivo = false;
        dm.RelGerador->NomeArquivo = dir_.filePath(u"relatorio.txt"_s);
        // Without the standard header and footer the file holds only the layout's own areas, which
        // keeps the expected text of most tests short enough to write inline.
        if (!padrao) dm.RelGerador->CabecalhoPadrao = dm.RelGerador->RodapePadrao = false;
        dm.Executa();
        // The file is read while dm is still alive, so Executa itself must have finished writing
        // it; nothing may be left for the destructor to flush.
        return Le(dir_.filePath(u"relatorio.txt"_s));
    }
};

// ---------------------------------------------------------------------------------------------

TEST_F(GeradorTest, MontaSelectUnionCortaCadaParte) {
    // Each case gives a query, the layout parts that refer to its columns and the select that
    // should remain. Columns which no field, sort level, formula or accumulator refers to are
    // dropped from every part of a union, and the parts keep matching column lists, since a union
    // needs them to line up.
    struct Caso {
        const char* nome;
        QString sql;
        std::vector<TCampoRelatorio> campos;
        std::vector<TOrdemRelatorio> ordens;
        std::vector<TAcumuladorRelatorio> acumuladores;
        QString esperado;
    };
    // In the first case PK is dropped, NOME stays through the field "nome", matched without regard
    // to case, and CODIGO stays through the sort level. In the second, TOTAL is an accumulator and
    // not a column, but its expression keeps X; the formula keeps Y, and Z goes. In the last, the
    // later of two equal aliases wins, so C.APELIDO is selected, and the MD_ name without a
    // definition is ignored.
    const Caso casos[] = {
        {"duas partes UNION ALL com a mesma lista",
         u"Select E.PK as PK, E.NOME as NOME, E.CODIGO as CODIGO From EMPRESAS E Where E.PK = 1 "
         u"UNION ALL Select F.PK as PK, F.RAZAO as NOME, F.CODIGO as CODIGO From FILIAIS F"_s,
         {Coluna(1, 1, u"nome"_s)},
         {Ordem(1, u"CODIGO"_s)},
         {},
         u"Select E.CODIGO as CODIGO,\r\nE.NOME as NOME From EMPRESAS E Where E.PK = 1  UNION ALL  "
         u"Select F.CODIGO as CODIGO,\r\nF.RAZAO as NOME From FILIAIS F"_s},
        {"UNION e nomes de formulas e acumuladores",
         u"Select A.X as X, A.Y as Y, A.Z as Z From A UNION Select B.X as X, B.Y as Y, B.Z as Z From B"_s,
         {Formula(1, 1, u"Y + TOTAL"_s)},
         {},
         {Acumulador(1, 1, u"TOTAL"_s, u"X"_s, 1)},
         u"Select A.X as X,\r\nA.Y as Y From A  UNION  Select B.X as X,\r\nB.Y as Y From B"_s},
        {"UNION antes de UNION ALL",
         u"Select A.X as X, A.Y as Y From A UNION Select B.X as X, B.Y as Y From B "
         u"UNION ALL Select C.X as X, C.Y as Y From C"_s,
         {Coluna(1, 1, u"Y"_s)},
         {},
         {},
         u"Select A.Y as Y From A  UNION  Select B.Y as Y From B  UNION ALL  Select C.Y as Y From C"_s},
        {"o ultimo de dois aliases iguais e campo MD_",
         u"Select C.NOME as NOME, C.APELIDO as nome, C.PK as PK From CLIENTES C"_s,
         {Coluna(1, 1, u"NOME"_s), Coluna(1, 20, u"MD_COR"_s), Coluna(1, 40, u"MD_NAOEXISTE"_s)},
         {},
         {},
         u"Select (Select Cast(MD.Caracter as VarChar(20)) From CLIENTESMD MD where MD.FK_CamposMD = 5 "
         u"and C.Pk = MD.FK_CLIENTES) as MD_COR,\r\nC.APELIDO as nome From CLIENTES C"_s},
    };
    for (const Caso& c : casos) {
        TLayoutRelatorio l = LayoutBase();
        l.TextoSql = c.sql;
        l.Areas = {Area(1, 4, c.campos)};
        l.Ordens = c.ordens;
        l.Acumuladores = c.acumuladores;
        // Defines the extra field behind MD_COR. Its parts can be followed into the expected
        // subselect: Pk 5 becomes the FK_CamposMD filter, 20 the VarChar length, C the parent
        // alias in C.Pk, and FK_CLIENTES the column that is compared with it.
        TCampoMDRelatorio md;
        md.Pk = 5;
        md.NomeCampo = u"Cor"_s;
        md.FkTipoCampo = 1;
        md.TamanhoCaracter = 20;
        md.NomeTabelaMD = u"CLIENTESMD"_s;
        md.NomeTabelaPai = u"C"_s;
        md.NomeFKPai = u"FK_CLIENTES"_s;
        l.CamposMD = {md};
        TClientDataSet vazio;
        CriaResultado(vazio, {});
        TFonteGeradorMemoria fonte(l, vazio);
        TDMGeradorRelatorios dm(nullptr, std::make_unique<TFonteGeradorMemoria>(l, vazio));
        // Executa is not run here, so the test loads the layout itself. LeCamposLayout has to come
        // before MontaSelectUnion and works on dm.Layout in place; it is called on a second source
        // because the first one was handed over to dm.
        dm.Layout = l;
        fonte.LeCamposLayout(1, dm.Layout);
        EXPECT_EQ(dm.MontaSelectUnion(c.sql), c.esperado) << c.nome;
    }
}

TEST_F(GeradorTest, MontaSelectSemCampoReferenciado) {
    TLayoutRelatorio l = LayoutBase();
    // One fixed text and one name that is not an alias of the query: neither leaves a column to
    // select, and the method must raise an error instead of building a select with an empty list.
    l.Areas = {Area(1, 4, {Texto(1, 1, u"FIXO"_s), Coluna(1, 10, u"INEXISTENTE"_s)})};
    TClientDataSet vazio;
    CriaResultado(vazio, {});
    TFonteGeradorMemoria fonte(l, vazio);
    TDMGeradorRelatorios dm(nullptr, std::make_unique<TFonteGeradorMemoria>(l, vazio));
    dm.Layout = l;
    fonte.LeCamposLayout(1, dm.Layout);
    try {
        dm.MontaSelectUnion(l.TextoSql);
        // Reached only when nothing was thrown; FAIL records the failure and leaves the test.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Nenhum campo referenciado na configuração deste layout de usuário."_s);
    }
}

TEST_F(GeradorTest, MontaIndiceComChavesCalculadas) {
    TLayoutRelatorio l = LayoutBase();
    // Only a plain ascending field can be used in the index under its own name. A descending field
    // or an expression needs a calculated field, so levels 2, 3 and 4 become FieldCalculado102 to
    // FieldCalculado104, and CamposCalculados records as "name;expression" how each is to be
    // filled.
    l.Ordens = {Ordem(1, u"GRUPO"_s, true), Ordem(2, u"DATA"_s, false, {}, true),
                Ordem(3, {}, false, u"VALOR * 2"_s), Ordem(4, {}, false, u"NOME"_s, true)};
    TClientDataSet vazio;
    CriaResultado(vazio, {});
    TDMGeradorRelatorios dm(nullptr, std::make_unique<TFonteGeradorMemoria>(l, vazio));
    dm.Layout = l;
    EXPECT_EQ(dm.MontaIndice(), u"GRUPO;FieldCalculado102;FieldCalculado103;FieldCalculado104;"_s);
    EXPECT_EQ(dm.CamposCalculados,
              (QStringList{u"FieldCalculado102;Descend(DATA)"_s, u"FieldCalculado103;VALOR * 2"_s,
                           u"FieldCalculado104;Descend(NOME)"_s}));
}

TEST_F(GeradorTest, FormataNumero) {
    struct Caso {
        long double valor;
        int inteiros, decimais;
        bool milhar, zeros;
        int de, ate;
        QString esperado;
    };
    // The width is inteiros, plus one for the comma and decimais when there are decimals: 5 and 2
    // give 8, hence " 1234,50". A sign or a thousands mark uses up places, and a number that does
    // not fit is replaced by as many # as the width: 123456.78 in 3 and 2 gives six. Zero padding
    // switches to a decimal point. The cut is applied to the padded text and counts from 1, so 2
    // to 4 of " 1234,50" is "123"; an end of 0 means no cut.
    const Caso casos[] = {
        {1234.5L, 5, 2, false, false, 0, 0, u" 1234,50"_s},
        {1234.5L, 5, 2, true, false, 0, 0, u"1.234,50"_s},
        {1234.5L, 5, 2, false, true, 0, 0, u"01234.50"_s},
        {7, 0, 0, false, false, 0, 0, u"               7"_s},
        {-5, 3, 0, false, false, 0, 0, u" -5"_s},
        {123456.78L, 3, 2, false, false, 0, 0, u"######"_s},
        // The thousands marks count in the width.
        {1234567.891L, 7, 2, true, false, 0, 0, u"##########"_s},
        {1234567.891L, 9, 2, true, false, 0, 0, u"1.234.567,89"_s},
        {1234.5L, 5, 2, false, false, 2, 4, u"123"_s},
        {1234.5L, 5, 2, false, false, 2, 0, u" 1234,50"_s},
    };
    for (const Caso& c : casos) {
        TCampoRelatorio f;
        f.Inteiros = c.inteiros;
        f.Decimais = c.decimais;
        f.SeparadorMilhar = c.milhar;
        f.ZerosAEsquerda = c.zeros;
        f.PosicaoInicial = c.de;
        f.PosicaoFinal = c.ate;
        EXPECT_EQ(TDMGeradorRelatorios::FormataNumero(c.valor, f), c.esperado) << double(c.valor);
    }
}

TEST_F(GeradorTest, FormataDatasTextosEValoresDeFormulas) {
    TClientDataSet ds;
    // The first row has a date and a long enough name to cut; the second has an invalid date, so
    // its DATA stays null.
    CriaResultado(ds, {{"G1", nullptr, "ABCDEFG", "12.50", QDate(2024, 2, 29), 3}, {"G2", nullptr, "X", "0", {}, 0}});
    TLayoutRelatorio l = LayoutBase();
    TDMGeradorRelatorios dm(nullptr, std::make_unique<TFonteGeradorMemoria>(l, ds));
    ds.First();
    TCampoRelatorio f;
    EXPECT_EQ(dm.FormataCampo(ds.FieldByName(u"DATA"), f), u"29/02/24"_s);
    f.Ano4Digitos = true;
    EXPECT_EQ(dm.FormataCampo(ds.FieldByName(u"DATA"), f), u"29/02/2024"_s);
    EXPECT_EQ(dm.FormataCampo(ds.FieldByName(u"NOME"), f), u"ABCDEFG"_s);
    // Positions count from 1 and include both ends: 3 to 5 of "ABCDEFG" is "CDE".
    f.PosicaoInicial = 3;
    f.PosicaoFinal = 5;
    EXPECT_EQ(dm.FormataCampo(ds.FieldByName(u"NOME"), f), u"CDE"_s);
    // A date keeps its whole text; only texts and numbers are cut.
    EXPECT_EQ(dm.FormataCampo(ds.FieldByName(u"DATA"), f), u"29/02/2024"_s);
    ds.Next();
    TCampoRelatorio g;
    // A null date keeps its separators and prints blanks for the digits, so the column holds its
    // width.
    EXPECT_EQ(dm.FormataCampo(ds.FieldByName(u"DATA"), g), u"  /  /  "_s);

    struct Caso {
        QString valor;
        int inteiros, decimais;
        QString esperado;
    };
    // Formula results arrive as text and are treated by their form. Quoted text loses its quotes,
    // a number is laid out in its field, and dates and logical words pass unchanged. For 12.5 with
    // 3 and 1 the width is 3 + 1 + 1 = 5, which gives " 12,5".
    const Caso casos[] = {
        {u"\"Ação\""_s, 0, 0, u"Ação"_s},
        {u"14/12/2026"_s, 0, 0, u"14/12/2026"_s},
        {u"12.5"_s, 3, 1, u" 12,5"_s},
        {u"-3"_s, 2, 0, u"-3"_s},
        {u"true"_s, 0, 0, u"true"_s},
    };
    for (const Caso& c : casos) {
        TCampoRelatorio h;
        h.Inteiros = c.inteiros;
        h.Decimais = c.decimais;
        EXPECT_EQ(dm.FormataValor(c.valor, h), c.esperado) << c.valor.toStdString();
    }
}

TEST_F(GeradorTest, AreaVazia) {
    TClientDataSet ds;
    CriaResultado(ds, {{"G1", nullptr, "ANA", "0", {}, 0}});
    TLayoutRelatorio l = LayoutBase();
    // The accumulator is never fed in this test, so its value stays at zero for the case that
    // names SOMA as a column.
    l.Acumuladores = {Acumulador(1, 9, u"SOMA"_s, u"VALOR"_s, 1)};
    auto fonte = std::make_unique<TFonteGeradorMemoria>(l, ds);
    TDMGeradorRelatorios dm(nullptr, std::move(fonte));
    dm.Layout = l;
    // The row is placed in cdsRelatorio directly, in place of running the query, and First puts
    // the cursor on it because AreaVazia reads the current record. In that row NOMEGRUPO is null
    // and VALOR is a real zero.
    dm.cdsRelatorio->SetProvider(nullptr);
    dm.cdsRelatorio->SetData(ds.Data());
    dm.cdsRelatorio->First();
    struct Caso {
        const char* nome;
        std::vector<TCampoRelatorio> campos;
        bool vazia;
    };
    // An area without columns does not count as empty, even if its only formula gives "". Once it
    // has columns, it is empty unless a column holds a value or a formula gives something other
    // than zero. A stored zero in a real column is a value, while an accumulator at zero or an
    // unknown name is not.
    const Caso casos[] = {
        {"coluna nula", {Coluna(1, 1, u"NOMEGRUPO"_s)}, true},
        {"coluna nula e outra preenchida", {Coluna(1, 1, u"NOMEGRUPO"_s), Coluna(1, 9, u"NOME"_s)}, false},
        {"coluna de valor zero nao e nula", {Coluna(1, 1, u"VALOR"_s)}, false},
        {"so texto fixo", {Texto(1, 1, u"X"_s)}, false},
        {"so formula vazia", {Formula(1, 1, u"\"\""_s)}, false},
        {"coluna nula e formula zero", {Coluna(1, 1, u"NOMEGRUPO"_s), Formula(1, 9, u"VALOR * 2"_s)}, true},
        {"coluna nula e formula com texto", {Coluna(1, 1, u"NOMEGRUPO"_s), Formula(1, 9, u"NOME"_s)}, false},
        {"nome de acumulador zerado", {Coluna(1, 1, u"SOMA"_s)}, true},
        {"nome desconhecido", {Coluna(1, 1, u"QUALQUER"_s)}, true},
    };
    for (const Caso& c : casos) {
        TAreaRelatorio a = Area(1, 4, c.campos);
        EXPECT_EQ(dm.AreaVazia(a), c.vazia) << c.nome;
    }
}

TEST_F(GeradorTest, MediaSemContagemDaZero) {
    TClientDataSet ds;
    CriaResultado(ds, {});
    TLayoutRelatorio l = LayoutBase();
    TDMGeradorRelatorios dm(nullptr, std::make_unique<TFonteGeradorMemoria>(l, ds));
    // MEDIA keeps a count of zero and must give 0 instead of dividing by it, while OUTRA gives 10
    // / 4 = 2.5.
    dm.Layout.Acumuladores = {Acumulador(1, 1, u"MEDIA"_s, u"VALOR"_s, 3), Acumulador(2, 1, u"SOMA"_s, u"VALOR"_s, 1),
                              Acumulador(3, 1, u"CONTA"_s, u"1"_s, 2), Acumulador(4, 1, u"OUTRA"_s, u"VALOR"_s, 3)};
    dm.ConstroiAcumuladores();
    // The values are set by hand after ConstroiAcumuladores, so the lookup is checked without
    // printing any area. The indexes follow the order of the list above.
    dm.Layout.Acumuladores[1].ValorAcumulado = 12.5L;
    dm.Layout.Acumuladores[2].Contagem = 4;
    dm.Layout.Acumuladores[3].ValorAcumulado = 10;
    dm.Layout.Acumuladores[3].Contagem = 4;
    struct Caso {
        QString nome;
        QString valor;
    };
    // Names are found without regard to case, an unknown name reads as "0", and values use a
    // decimal point because they go into expressions, not onto paper.
    const Caso casos[] = {{u"media"_s, u"0"_s},  {u"SOMA"_s, u"12.5"_s}, {u"CONTA"_s, u"4"_s},
                          {u"OUTRA"_s, u"2.5"_s}, {u"INEXISTENTE"_s, u"0"_s}};
    for (const Caso& c : casos) {
        QString v;
        dm.PegaValorCampo(c.nome, v);
        EXPECT_EQ(v, c.valor) << c.nome.toStdString();
    }
}

TEST_F(GeradorTest, RegraDaMesmaLinha) {
    TClientDataSet ds;
    CriaResultado(ds, {});
    TDMGeradorRelatorios dm(nullptr, std::make_unique<TFonteGeradorMemoria>(LayoutBase(), ds));
    struct Caso {
        int ultimaArea, ultimoTipo;
        int area, tipo;
        bool novaLinha;
        bool continua;
    };
    // An area stays on the current line only if it is a different area, its type is not lower than
    // the last one printed, and it is not set to begin a new line. The same area again means the
    // next record, and a lower type means that a new group or section is starting. The zeros of
    // the last case stand for the state before anything is printed.
    const Caso casos[] = {
        {10, 4, 11, 4, false, true},  // another area of the same type
        {10, 4, 11, 5, false, true},  // a higher type
        {10, 4, 10, 4, false, false}, // the same area again
        {10, 4, 11, 3, false, false}, // a lower type
        {10, 4, 11, 5, true, false},  // starts on a new line
        {0, 0, 11, 1, false, true},   // nothing printed yet
    };
    for (const Caso& c : casos) {
        // UltimaArea and UltimoTipo are the state that the generator carries from one printed area
        // to the next; setting them here replaces the printing of a previous area.
        dm.UltimaArea = c.ultimaArea;
        dm.UltimoTipo = c.ultimoTipo;
        TAreaRelatorio a = Area(c.area, c.tipo, {});
        a.IniciaAreaEmNovaLinha = c.novaLinha;
        EXPECT_EQ(dm.ContinuaNaLinha(a), c.continua) << c.area << " " << c.tipo;
    }
}

// ---------------------------------------------------------------------------------------------
// Whole reports

std::vector<Linha> TresGrupos() {
    std::vector<Linha> r;
    // Given out of order: the layout sorts by group, then name.
    static const char* nomes[] = {"Ana", "Bia", "Caio", "Davi", "Edu", "Fábio", "Gil", "Hugo", "Ivo", "Jó", "Léo", "Mel"};
    static const char* valores[] = {"1.00", "2.00", "3.00", "4.00", "5.00", "6.00",
                                    "7.00", "8.00", "9.00", "10.00", "11.00", "12.00"};
    // Both loops run downwards, giving 3 groups of 12 rows in fully reversed order. Within each
    // group the values run from 1.00 to 12.00, so the sum is 78.00 and the mean 6.50.
    for (int g = 3; g >= 1; --g)
        for (int i = 11; i >= 0; --i) {
            // Linha keeps only pointers, so the built strings must outlive this function. Growth
            // of the vector moves the QByteArray objects but not their character buffers, so
            // pointers taken earlier stay valid.
            static std::vector<QByteArray> guarda;
            guarda.push_back(QByteArray("G") + QByteArray::number(g));
            guarda.push_back(QByteArray("Grupo número ") + QByteArray::number(g));
            r.push_back({guarda[guarda.size() - 2].constData(), guarda.back().constData(), nomes[i], valores[i],
                         QDate(2024, 1, 1).addDays(i), i + 1});
        }
    return r;
}

// Uses area types 1 to 7 together, with GRUPO as the break level and NOME only as a sort key.
// Areas 3 and 5 are tied to level 1, and the detail is three lines high so that the 36 rows spread
// over several pages.
TLayoutRelatorio LayoutTresPaginas() {
    TLayoutRelatorio l = LayoutBase();
    l.Ordens = {Ordem(1, u"GRUPO"_s, true), Ordem(2, u"NOME"_s)};
    l.Areas = {
        Area(1, 1, {Texto(1, 1, u"RELATÓRIO DE CLIENTES"_s)}),
        Area(2, 2, {Texto(1, 1, u"Nome"_s), Texto(1, 20, u"Valor"_s), Texto(1, 32, u"Data"_s)}),
        Area(3, 3, {Texto(1, 1, u"Grupo:"_s), Coluna(1, 8, u"GRUPO"_s), Coluna(1, 12, u"NOMEGRUPO"_s)}, 1, 1),
        // Three lines: the name and value on the first, the date on the third.
        Area(4, 4, {Coluna(1, 3, u"NOME"_s), Formula(1, 20, u"VALOR"_s, 6, 2), Coluna(3, 32, u"DATA"_s)}, 3),
        Area(5, 5,
             {Texto(1, 3, u"Total do grupo:"_s), Formula(1, 20, u"TOTALGRUPO"_s, 6, 2), Texto(1, 32, u"Último:"_s),
              Coluna(1, 40, u"NOME"_s), Formula(2, 3, u"\"Média: \" || Str(MEDIAGRUPO, 6, 2)"_s)},
             2, 1),
        Area(6, 6, {Texto(1, 1, u"-- rodapé --"_s)}),
        Area(7, 7, {Texto(1, 1, u"Total geral:"_s), Formula(1, 20, u"TOTALGERAL"_s, 6, 2),
                    Formula(1, 32, u"CONTAGEM"_s, 3, 0)}),
    };
    l.Areas[2].InibeSeCamposVazios = false;
    // All four gather from the detail, area 4. The group total and mean restart at area 3, the
    // break start, while the grand total and the count have no reset area. With the rows of
    // TresGrupos the grand total is 3 x 78.00 = 234.00 and the count is 36.
    l.Acumuladores = {
        Acumulador(1, 4, u"TOTALGRUPO"_s, u"VALOR"_s, 1, 3),
        Acumulador(2, 4, u"TOTALGERAL"_s, u"VALOR"_s, 1),
        Acumulador(3, 4, u"MEDIAGRUPO"_s, u"VALOR"_s, 3, 3),
        Acumulador(4, 4, u"CONTAGEM"_s, u"1"_s, 2),
    };
    return l;
}

TEST_F(GeradorTest, QuebraComTotaisCabecalhosERodapeEmTresPaginas) {
    TFonteGeradorMemoria* fonte = nullptr;
    const QByteArray texto = Imprime(LayoutTresPaginas(), TresGrupos(), true, &fonte);
    EXPECT_EQ(texto, Esperado("tres_paginas.txt"));
    // Every page is closed by a form feed, the last one included, so the number of feeds is the
    // number of pages.
    EXPECT_EQ(texto.count('\f'), 3);
}

TEST_F(GeradorTest, GrupoCujoInicioDeQuebraNadaImprimeFicaDeFora) {
    TLayoutRelatorio l = LayoutBase();
    l.Ordens = {Ordem(1, u"GRUPO"_s, true), Ordem(2, u"NOME"_s)};
    // The break start holds nothing but NOMEGRUPO, which is null in both G2 rows. It therefore
    // prints nothing, and the details and total of that group are left out with it.
    l.Areas = {
        Area(3, 3, {Coluna(1, 1, u"NOMEGRUPO"_s)}, 1, 1),
        Area(4, 4, {Coluna(1, 3, u"NOME"_s), Formula(1, 15, u"VALOR"_s, 4, 2)}),
        Area(5, 5, {Texto(1, 3, u"Soma"_s), Formula(1, 15, u"SOMA"_s, 4, 2)}, 1, 1),
    };
    l.Acumuladores = {Acumulador(1, 4, u"SOMA"_s, u"VALOR"_s, 1, 3)};
    // G1 comes both first and last, so its two rows share one heading only if the sort runs before
    // the breaks are detected. Its total is 1.50 + 1.00 = 2.50, and G3 starts again at 4.25.
    const std::vector<Linha> linhas = {
        {"G1", "Primeiro", "Ana", "1.50", {}, 1}, {"G2", nullptr, "Bia", "2.00", {}, 2},
        {"G2", nullptr, "Caio", "3.00", {}, 3},   {"G3", "Terceiro", "Davi", "4.25", {}, 4},
        {"G1", "Primeiro", "Edu", "1.00", {}, 5},
    };
    EXPECT_EQ(Imprime(l, linhas, false),
              QByteArray("Primeiro\r\n"
                         "  Ana            1,50\r\n"
                         "  Edu            1,00\r\n"
                         "  Soma           2,50\r\n"
                         "Terceiro\r\n"
                         "  Davi           4,25\r\n"
                         "  Soma           4,25\f"));
}

TEST_F(GeradorTest, NivelSemAreaDeInicioNaoImprimeDetalhes) {
    TLayoutRelatorio l = LayoutBase();
    // The level breaks on GRUPO, but no area of type 3 is tied to it. No group is ever opened, so
    // the details stay out and only the report end prints.
    l.Ordens = {Ordem(1, u"GRUPO"_s, true)};
    l.Areas = {Area(4, 4, {Coluna(1, 1, u"NOME"_s)}), Area(7, 7, {Texto(1, 1, u"FIM"_s)})};
    EXPECT_EQ(Imprime(l, {{"G1", "A", "Ana", "1", {}, 1}, {"G2", "B", "Bia", "1", {}, 2}}, false), QByteArray("FIM\f"));
}

TEST_F(GeradorTest, AreaQueCruzaOFimDaPaginaContinuaNaSeguinte) {
    // 58 details fill lines 6 to 63 of page 1; the break end goes on the last detail's line and
    // its third line falls past the page: it is written on the first line after page 2's header
    // and the area ends there.
    TLayoutRelatorio l = LayoutBase();
    // The second key is the integer NUMERO because the names would sort as text, with r10 ahead of
    // r2.
    l.Ordens = {Ordem(1, u"GRUPO"_s, true), Ordem(2, u"NUMERO"_s)};
    l.Areas = {Area(3, 3, {Texto(1, 1, u"ini"_s)}, 1, 1), Area(4, 4, {Coluna(1, 1, u"NOME"_s)}),
               Area(5, 5, {Texto(1, 10, u"fim-1"_s), Texto(3, 10, u"fim-3"_s)}, 3, 1)};
    // Index 2 is the break end. Clearing this flag lets its first line share the line of r58,
    // which pushes its third line over the end of the page.
    l.Areas[2].IniciaAreaEmNovaLinha = false;
    std::vector<Linha> linhas;
    // Filled completely before any pointer is taken from it, and static so the texts remain valid
    // for as long as the rows are used.
    static std::vector<QByteArray> nomes;
    for (int i = 1; i <= 58; ++i)
        nomes.push_back("r" + QByteArray::number(i));
    for (int i = 0; i < 58; ++i)
        linhas.push_back({"G", "A", nomes[size_t(i)].constData(), "0", {}, i + 1});
    // Two form feeds split the text into three pieces, the last being what follows the final feed.
    const QList<QByteArray> paginas = Imprime(l, linhas, true).split('\f');
    ASSERT_EQ(paginas.size(), 3);
    EXPECT_TRUE(paginas[0].endsWith("\r\nr57\r\nr58      fim-1\r\n ")) << paginas[0].right(60).toStdString();
    EXPECT_EQ(paginas[0].count("\r\n"), 64);
    // Compares the header up to the title line. The search includes the line end so that it skips
    // "Clientes por grupo" in the layout description and stops at the title set by Imprime.
    EXPECT_EQ(paginas[1].left(paginas[1].indexOf("Clientes\r\n")),
              QByteArray("\r\n----------------------------[ 0001 - Empresa Teste ]---------------------------\r\n"
                         "7 - Clientes por grupo                             Dt:14/12/26 Hr:10:15 Pg:0002\r\n"));
    EXPECT_TRUE(paginas[1].contains("- Corvane ]\r\n         fim-3\r\n")) << paginas[1].left(400).toStdString();
}

TEST_F(GeradorTest, SoODetalheDeMenorCodigoETodosOsFinaisDeRelatorio) {
    TLayoutRelatorio l = LayoutBase();
    l.Ordens = {Ordem(1, u"NUMERO"_s)};
    l.Areas = {Area(20, 4, {Texto(1, 1, u"B"_s)}), Area(21, 4, {Texto(1, 1, u"A"_s), Coluna(1, 3, u"NOME"_s)}),
               Area(22, 7, {Texto(1, 1, u"F2"_s)}), Area(23, 7, {Texto(1, 1, u"F1"_s)})};
    // The codes are set against both the keys and the list order. Among the details only area 21,
    // with code 1, prints; both report ends print, the one with code 3 before the one with code 4.
    l.Areas[0].Codigo = 2;
    l.Areas[1].Codigo = 1;
    l.Areas[2].Codigo = 4;
    l.Areas[3].Codigo = 3;
    EXPECT_EQ(Imprime(l, {{"G", "A", "x", "0", {}, 1}, {"G", "A", "y", "0", {}, 2}}, false),
              QByteArray("A x\r\nA y\r\nF1\r\nF2\f"));
}

TEST_F(GeradorTest, ChaveCalculadaOrdenaComoTextoEDescendente) {
    TLayoutRelatorio l = LayoutBase();
    // An expression key goes through a calculated text field, so 10 sorts before 2 and 2 before 9.
    l.Ordens = {Ordem(1, {}, false, u"NUMERO"_s)};
    l.Areas = {Area(4, 4, {Coluna(1, 1, u"NUMERO"_s)})};
    // Three places right-align the numbers, which gives " 10" and "  2" in the expected text.
    l.Areas[0].Campos[0].Inteiros = 3;
    const std::vector<Linha> linhas = {{"G", "A", "a", "0", {}, 9}, {"G", "A", "b", "0", {}, 10}, {"G", "A", "c", "0", {}, 2}};
    EXPECT_EQ(Imprime(l, linhas, false), QByteArray(" 10\r\n  2\r\n  9\f"));
    // Descending by name takes the rows as c, b, a, whose numbers are 2, 10 and 9.
    l.Ordens = {Ordem(1, u"NOME"_s, false, {}, true)};
    EXPECT_EQ(Imprime(l, linhas, false), QByteArray("  2\r\n 10\r\n  9\f"));
}

class ProgressoCancela : public TProgressoImpressao {
public:
    explicit ProgressoCancela(int linha) : linha_(linha) {}
    void Copia(int, int) override {}
    void Pagina(int) override {}
    void Linha(int l) override {
        if (l == linha_) Ambiente->ImpressaoCancelada = true;
    }

private:
    int linha_;
};

TEST_F(GeradorTest, CancelarParaNaLinhaSeguinte) {
    // Installed after SetUp, which clears this hook; TearDown puts the original back.
    TCvRelatorio::CriaProgresso = [](const QString&, bool) -> TProgressoImpressao* { return new ProgressoCancela(2); };
    TLayoutRelatorio l = LayoutBase();
    l.Ordens = {Ordem(1, u"NUMERO"_s)};
    l.Areas = {Area(4, 4, {Coluna(1, 1, u"NOME"_s)}), Area(7, 7, {Texto(1, 1, u"FIM"_s)})};
    std::vector<Linha> linhas;
    static const char* nomes[] = {"r1", "r2", "r3", "r4", "r5", "r6"};
    for (int i = 0; i < 6; ++i)
        linhas.push_back({"G", "A", nomes[i], "0", {}, i + 1});
    // The feed to line 2 (before r3) raises the flag: the job refuses r3's text, the loop stops
    // before r4 and the report end's feed goes out without its text.
    EXPECT_EQ(Imprime(l, linhas, false), QByteArray("r1\r\nr2\r\n\r\n"));
    // The run must leave the flag lowered, otherwise the next report would begin already
    // cancelled.
    EXPECT_FALSE(Ambiente->ImpressaoCancelada);
}

TEST_F(GeradorTest, ParametrosChegamComoUmLiteral) {
    TLayoutRelatorio l = LayoutBase();
    // The three parameters differ in their values: a text with quotes, a text where a key is
    // expected, and a date.
    l.TextoSql = SqlFixture + u" Where C.NOME = :sNome and C.PK = :iPk and C.DATA >= :dData"_s;
    l.Areas = {Area(4, 4, {Coluna(1, 1, u"NOME"_s)})};
    TFonteGeradorMemoria* fonte = nullptr;
    TClientDataSet ds;
    CriaResultado(ds, {{"G", "A", "Ana", "1", {}, 1}});
    {
        auto f = std::make_unique<TFonteGeradorMemoria>(l, ds);
        // Taken before the move and used only inside this block, while dm and the source it owns
        // are still alive.
        fonte = f.get();
        TDMGeradorRelatorios dm(nullptr, std::move(f));
        dm.PkLayout = 1;
        // Each entry is "name=value", split at the first equals sign, so the value of sNome may
        // contain others. Quotes inside a value are doubled and the whole becomes a single
        // literal, and the date 01/02/2024 is written as '01.02.2024'.
        dm.Parametros = {u"sNome=x' or '1'='1"_s, u"iPk=3; DELETE FROM EMPRESAS"_s, u"dData=01/02/2024"_s};
        dm.RelGerador->PerguntaNomeArquivo = false;
        dm.RelGerador->NomeArquivo = dir_.filePath(u"p.txt"_s);
        dm.Executa();
        // This must be a fatal check, because constLast may not be called on an empty list.
        ASSERT_FALSE(fonte->Sqls.isEmpty());
        EXPECT_TRUE(fonte->Sqls.constLast().endsWith(
            u" Where C.NOME = 'x'' or ''1''=''1' and C.PK = '3; DELETE FROM EMPRESAS' and C.DATA >= '01.02.2024'"_s))
            << fonte->Sqls.constLast().toStdString();
    }
    struct Caso {
        QStringList parametros;
        QHash<QString, TTipoValorSql> tipos;
        QString mensagem;
    };
    // A parameter named in the query but not supplied stops the run with its name. The value
    // accepted above as quoted text is refused once iPk is declared as a number.
    const Caso casos[] = {
        {{u"sNome=a"_s, u"dData=01/02/2024"_s}, {}, u"Parametro: iPk não recebido."_s},
        {{u"sNome=a"_s, u"iPk=3; DELETE FROM EMPRESAS"_s, u"dData=01/02/2024"_s},
         {{u"iPk"_s, TTipoValorSql::Numero}},
         u"Parametro: iPk com valor numérico inválido."_s},
    };
    for (const Caso& c : casos) {
        TDMGeradorRelatorios dm(nullptr, std::make_unique<TFonteGeradorMemoria>(l, ds));
        dm.PkLayout = 1;
        dm.Parametros = c.parametros;
        dm.TiposParametros = c.tipos;
        dm.RelGerador->PerguntaNomeArquivo = false;
        dm.RelGerador->NomeArquivo = dir_.filePath(u"p.txt"_s);
        try {
            dm.Executa();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.mensagem.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.mensagem);
        }
    }
}

TEST_F(GeradorTest, ResultadoVazioELayoutInexistente) {
    TLayoutRelatorio l = LayoutBase();
    l.Areas = {Area(4, 4, {Coluna(1, 1, u"NOME"_s)})};
    struct Caso {
        int pk;
        QString mensagem;
    };
    // Key 1 is the Pk given by LayoutBase, so the layout is found and the run stops at the empty
    // result. Key 2 matches no layout, which gives the other message.
    const Caso casos[] = {{1, u"Resultado de relatorio localizado está vazio."_s},
                          {2, u"cdsLayOutCustomizado não pode ser aberto."_s}};
    for (const Caso& c : casos) {
        TClientDataSet ds;
        CriaResultado(ds, {});
        TDMGeradorRelatorios dm(nullptr, std::make_unique<TFonteGeradorMemoria>(l, ds));
        dm.PkLayout = c.pk;
        dm.RelGerador->PerguntaNomeArquivo = false;
        dm.RelGerador->NomeArquivo = dir_.filePath(u"v.txt"_s);
        try {
            dm.Executa();
            ADD_FAILURE() << c.pk;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.mensagem);
        }
    }
}

// Two nested break levels over rows that arrive unsorted: every group of the outer level holds the
// groups of the inner one; each break end shows the total of its own group (reset by its break
// start), the report end the grand total. Totals by hand: 10,00 + 20,50 = 30,50; + 5,25 = 35,75;
// + 1,10 = 36,85.
TEST_F(GeradorTest, DoisNiveisDeQuebraComTotaisDeCadaGrupo) {
    TLayoutRelatorio l = LayoutBase();
    // Both GRUPO and NUMERO break, while NOME only orders the rows inside the inner group.
    l.Ordens = {Ordem(1, u"GRUPO"_s, true), Ordem(2, u"NUMERO"_s, true), Ordem(3, u"NOME"_s)};
    // The last argument ties each break area to its level: areas 1 and 5 open and close GRUPO,
    // areas 2 and 4 do the same for NUMERO. The inner end must print before the outer one,
    // although both have type 5.
    l.Areas = {
        Area(1, 3, {Texto(1, 1, u"G:"_s), Coluna(1, 3, u"GRUPO"_s)}, 1, 1),
        Area(2, 3, {Texto(1, 1, u"N:"_s), Formula(1, 3, u"NUMERO"_s, 1, 0)}, 1, 2),
        Area(3, 4, {Coluna(1, 5, u"NOME"_s), Formula(1, 15, u"VALOR"_s, 5, 2)}),
        Area(4, 5, {Texto(1, 1, u"FN"_s), Formula(1, 4, u"SN"_s, 5, 2)}, 1, 2),
        Area(5, 5, {Texto(1, 1, u"FG"_s), Formula(1, 4, u"SG"_s, 5, 2)}, 1, 1),
        Area(6, 7, {Texto(1, 1, u"TOT"_s), Formula(1, 4, u"ST"_s, 5, 2)}),
    };
    // All three totals add VALOR at the detail, area 3, and differ only in where they restart: SN
    // at the inner break start, SG at the outer one, and ST nowhere. That is why "N:2" sets SN
    // back to 5,25 while SG goes on to 35,75.
    l.Acumuladores = {Acumulador(1, 3, u"SN"_s, u"VALOR"_s, 1, 2), Acumulador(2, 3, u"SG"_s, u"VALOR"_s, 1, 1),
                      Acumulador(3, 3, u"ST"_s, u"VALOR"_s, 1)};
    const QByteArray r = Imprime(l,
                                 {{"G2", "X", "D", "1.10", {}, 1},
                                  {"G1", "X", "C", "5.25", {}, 2},
                                  {"G1", "X", "B", "20.50", {}, 1},
                                  {"G1", "X", "A", "10.00", {}, 1}},
                                 false);
    EXPECT_EQ(r, QByteArray("G:G1\r\n"
                            "N:1\r\n"
                            "    A            10,00\r\n"
                            "    B            20,50\r\n"
                            "FN    30,50\r\n"
                            "N:2\r\n"
                            "    C             5,25\r\n"
                            "FN     5,25\r\n"
                            "FG    35,75\r\n"
                            "G:G2\r\n"
                            "N:1\r\n"
                            "    D             1,10\r\n"
                            "FN     1,10\r\n"
                            "FG     1,10\r\n"
                            "TOT   36,85\f"));
}

} // namespace

} // namespace teste_gerador_relatorios
