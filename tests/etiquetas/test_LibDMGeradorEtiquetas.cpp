// The label generator over rows held in memory: number texts, the text page buffer, the graphic
// geometry, the source of an item per standard, the SELECT cut to the referenced names, and whole
// runs into a text file, a PDF and a label-printer capture.
#include "reports/LibDMGeradorEtiquetas.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/print/SaidaImpressao.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/RenderizadorPaginas.h"
#include "tests/support/AplicacaoTeste.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_lib_dmgerador_etiquetas {

using namespace Qt::StringLiterals;

namespace {

std::string S(const QString& t) {
    return t.toStdString();
}

// Tamanho is given only for string columns; the integer and float ones leave it at 0.
TFieldDef Def(const QString& Nome, TFieldType Tipo, int Tamanho = 0) {
    TFieldDef d;
    d.Name = Nome;
    d.DataType = Tipo;
    d.Size = Tamanho;
    return d;
}

// Entities 1..n: PK, NOME, CIDADE, VALOR.
void Entidades(TClientDataSet& ds, const QStringList& nomes) {
    // The column definitions must be in place before CreateDataSet, which builds the empty table
    // that the loop below fills. There is no CODIGO column here, although SqlEntidades selects
    // one.
    ds.FieldDefs() = {Def(u"PK"_s, ftInteger), Def(u"NOME"_s, ftString, 60), Def(u"CIDADE"_s, ftString, 40),
                      Def(u"VALOR"_s, ftFloat)};
    ds.CreateDataSet();
    int pk = 0;
    for (const QString& n : nomes) {
        ds.Append();
        // Keys start at 1 and follow the list, so with ANA, BIA and JOSÉ the key 3 is JOSÉ. City
        // and value are the same in all rows, which leaves the name to tell labels apart.
        ds.FieldByName(u"PK")->SetAsInteger(++pk);
        ds.FieldByName(u"NOME")->SetAsString(n);
        ds.FieldByName(u"CIDADE")->SetAsString(u"RECIFE"_s);
        ds.FieldByName(u"VALOR")->SetAsFloat(1234.5);
        ds.Post();
    }
}

// Items refer to the names after "as", and the generator cuts this list down to the ones in use.
// The alias E also serves the subselects for extra fields, and :iPk receives the key of the record
// being added.
const QString SqlEntidades =
    u"select E.PK as PK, E.NOME as NOME, E.CODIGO as CODIGO, X.CIDADE as CIDADE, E.VALOR as VALOR "
    u"from ENTIDADES E left join CIDADES X on X.PK = E.FK_CIDADES where E.PK = :iPk"_s;

// Campo, Fixo and Expressao are the three possible sources of an item's value. Which one wins when
// several are filled depends on the layout's standard, as OrigemDoItemPorPadrao checks.
TCampoEtiqueta Item(int Pk, double Linha, double Coluna, const QString& Campo, const QString& Fixo = {},
                    const QString& Expressao = {}) {
    TCampoEtiqueta c;
    c.Pk = Pk;
    c.Linha = Linha;
    c.Coluna = Coluna;
    c.Campo = Campo;
    c.TextoFixo = Fixo;
    c.Expressao = Expressao;
    c.Fonte = 2;
    return c;
}

// The sizes suit the text standard, where they count lines and characters: a label of 3 lines by
// 30 columns on a page of 66 lines. Tests of other standards replace them with their own measures
// where these matter.
TLayoutEtiqueta LayoutBase(int Padrao) {
    TLayoutEtiqueta l;
    l.Pk = 5;
    l.Descricao = u"Etiquetas de Teste"_s;
    l.FkPadraoEtiqueta = Padrao;
    l.TextoSql = SqlEntidades;
    l.Colunas = 1;
    l.Altura = 3;
    l.Largura = 30;
    l.LinhasPorPagina = 66;
    return l;
}

// Runs the generator without a user or a real printer. The environment, the printer object and the
// report hooks are shared by the whole process, so SetUp puts test versions in place and TearDown
// gives back the saved environment and hooks. Each test adjusts escolha_ to choose its output and
// reads the result from a file in dir_ or from captura_.
class GeradorEtiquetasTest : public ::testing::Test {
protected:
    TCvAmbiente salvo_;
    QTemporaryDir dir_;
    // Not owned: the printer holds the capture after SetUp, so this pointer is good only while
    // that layer stays installed.
    TCapturaRaw* captura_ = nullptr;
    // What the replaced settings dialog answers. A test changes it before calling Imprime.
    TConfiguracaoImpressao escolha_;
    int dialogos_ = 0;
    // These initializers run when the fixture is constructed, before SetUp overwrites the hooks,
    // so they hold the real originals.
    decltype(TCvRelatorio::DialogoConfiguracao) dialogoOriginal_ = TCvRelatorio::DialogoConfiguracao;
    decltype(TCvRelatorio::DialogoSalvar) salvarOriginal_ = TCvRelatorio::DialogoSalvar;
    decltype(TCvRelatorio::MostraArquivo) mostraOriginal_ = TCvRelatorio::MostraArquivo;
    decltype(TCvRelatorio::CriaProgresso) progressoOriginal_ = TCvRelatorio::CriaProgresso;
    TClientDataSet linhas_;

    void SetUp() override {
        GaranteAplicacao();
        salvo_ = *Ambiente;
        Ambiente->ImpressaoCancelada = false;
        auto c = std::make_unique<TCapturaRaw>();
        // The raw pointer has to be taken before the move below empties the unique_ptr.
        captura_ = c.get();
        TCvPrinter* p = CvPrinter();
        p->DefineCamada(std::move(c));
        p->DefineRenderizador(std::make_unique<TRenderizadorPaginas>());
        p->EstadoImpressora = 0;
        p->TipoDocumento = 0;
        // With the control codes emptied, none of them can mix with the page text that the tests
        // compare byte by byte.
        for (QString* s : {&p->CodigoInicializa, &p->CodigoLigaCompactado, &p->CodigoDesligaCompactado,
                           &p->CodigoSeisLinhas, &p->CodigoOitoLinhas})
            s->clear();
        // By default a run goes to a file with no preview; the label-printer test switches these
        // to the printer.
        escolha_.SaidaImpressora = false;
        escolha_.SaidaArquivo = true;
        escolha_.Visualizar = false;
        escolha_.Driver = 0;
        escolha_.Copias = 1;
        escolha_.Compacta = false;
        // Stands in for the settings dialog: counts the call, replaces the settings with escolha_
        // and confirms. Exportando is carried over from the caller, since it belongs to the run
        // and not to the user's choice.
        TCvRelatorio::DialogoConfiguracao = [this](TConfiguracaoImpressao& c) {
            ++dialogos_;
            TConfiguracaoImpressao r = escolha_;
            r.Exportando = c.Exportando;
            c = r;
            return true;
        };
        // The job adds the extension of the output.
        TCvRelatorio::DialogoSalvar = [this](const QString&, const QString&, const QString&, int) {
            return dir_.filePath(u"etiquetas"_s);
        };
        TCvRelatorio::MostraArquivo = nullptr;
        TCvRelatorio::CriaProgresso = nullptr;
        // The same answer goes to any question, so a run cannot stop to wait for a user.
        DefineRespondedorDialogo([](const TPerguntaDialogo&) -> std::optional<int> { return 6; });
        // JOSÉ has an accent so that the text tests can see it taken off in the output.
        Entidades(linhas_, {u"ANA"_s, u"BIA"_s, u"JOSÉ"_s});
    }
    // Undoes what SetUp changed in the hooks and the environment, so that later tests do not call
    // lambdas bound to a fixture that is gone. TipoDocumento is reset too, because defining a
    // graphic layout changes it and a failed test may stop before its run puts it back.
    void TearDown() override {
        DefineRespondedorDialogo({});
        TCvRelatorio::DialogoConfiguracao = dialogoOriginal_;
        TCvRelatorio::DialogoSalvar = salvarOriginal_;
        TCvRelatorio::MostraArquivo = mostraOriginal_;
        TCvRelatorio::CriaProgresso = progressoOriginal_;
        CvPrinter()->TipoDocumento = 0;
        *Ambiente = salvo_;
    }

    // Builds a generator with its layout already defined. The generator owns the source; f, when
    // given, receives a plain pointer to it for reading the SQL it was asked to run, good only
    // while the generator lives. Tests that expect DefineConfiguracao to fail, or not to be
    // called, build the generator themselves.
    std::unique_ptr<TDMGeradorEtiquetas> Gerador(const TLayoutEtiqueta& l,
                                                 TFonteEtiquetasMemoria** f = nullptr,
                                                 std::vector<TCampoMDRelatorio> md = {}) {
        auto fonte = std::make_unique<TFonteEtiquetasMemoria>(l, linhas_, std::move(md));
        if (f) *f = fonte.get();
        auto g = std::make_unique<TDMGeradorEtiquetas>(nullptr, std::move(fonte));
        g->DefineConfiguracao(l.Pk);
        return g;
    }
};

// The width is Inteiros plus Decimais, plus one for the separator when there are decimals, and the
// number is aligned right in it.
TEST(FormataNumeroEtiqueta, Larguras) {
    struct Caso {
        const char* nome;
        long double valor;
        int inteiros, decimais;
        bool milhar, zeros;
        // First and last character to keep, counted from 1 and both included. The cut is made only
        // when both are given.
        int de, ate;
        const char* esperado;
    };
    // Inteiros 0 counts as 16, hence 16 + 2 + 1 = 19 characters in the first case. Zero filling
    // writes a decimal point in place of the comma. A number too long for its width becomes a row
    // of #, here 4 of them. Cutting 3 to 6 from the 9 characters of "  1234,50" leaves "1234".
    const Caso casos[] = {
        {"milhar na largura de 16 + 2 + 1", 1234.5L, 0, 2, true, false, 0, 0, "           1.234,50"},
        {"zeros a esquerda", 1234.5L, 6, 2, false, true, 0, 0, "001234.50"},
        {"virgula decimal alinhado", 1234.5L, 6, 2, false, false, 0, 0, "  1234,50"},
        {"sem decimais nao soma a virgula", 42, 0, 0, false, false, 0, 0, "              42"},
        {"nao cabe", 12345678, 4, 0, false, false, 0, 0, "####"},
        {"cortado", 1234.5L, 6, 2, false, false, 3, 6, "1234"},
        {"corte pede as duas posicoes", 1234.5L, 6, 2, false, false, 3, 0, "  1234,50"},
    };
    for (const Caso& k : casos) {
        TCampoEtiqueta c;
        c.Inteiros = k.inteiros;
        c.Decimais = k.decimais;
        c.SeparadorMilhar = k.milhar;
        c.ZerosAEsquerda = k.zeros;
        c.PosicaoInicial = k.de;
        c.PosicaoFinal = k.ate;
        EXPECT_EQ(S(TDMGeradorEtiquetas::FormataNumero(k.valor, c)), k.esperado) << k.nome;
    }
}

TEST(PaginaEtiquetasTexto, TresColunasDuasSaltadasDoisRegistros) {
    TLayoutEtiqueta l = LayoutBase(PadraoTexto);
    l.Colunas = 3;
    l.Largura = 20;
    l.Campos.push_back(Item(1, 1, 2, u"NOME"_s));
    const QStringList nomes = {u"ANA"_s, u"JOSÉ"_s};
    // Both are passed by reference and carried from page to page: registro is the next record to
    // place, saltar the positions still to skip.
    int registro = 0, saltar = 2;
    const auto b = MontaPaginaEtiquetasTexto(l, 2, registro, saltar,
                                             [&](const TCampoEtiqueta&, int r) { return nomes[r]; });
    const std::vector<std::tuple<int, int, const char*>> esperado = {
        {1, 2, ""}, {1, 22, ""}, {1, 42, "ANA"}, {3, 0, ""},
        {3, 0, ""}, {3, 0, ""},  {4, 2, "JOSE"}, {6, 0, ""}};
    ASSERT_EQ(b.size(), esperado.size());
    for (size_t i = 0; i < b.size(); ++i) {
        EXPECT_EQ(b[i].Linha, std::get<0>(esperado[i])) << i;
        EXPECT_EQ(b[i].Coluna, std::get<1>(esperado[i])) << i;
        EXPECT_EQ(S(b[i].Texto), std::get<2>(esperado[i])) << i;
    }
    // Both records were placed and the skip was used up, so a further page would have nothing left
    // to do.
    EXPECT_EQ(registro, 2);
    EXPECT_EQ(saltar, 0);
}

TEST(PaginaEtiquetasTexto, LinhasUteisDaPagina) {
    // Lines 2-4 and 5-7 hold a label each (7 - 0 >= start + 3 - 1); the third starts a new page.
    struct Caso {
        int linhasPorPagina;
        double superior, inferior;
        int porPagina;
    };
    const Caso casos[] = {{7, 1, 0, 2}, {6, 1, 0, 1}, {10, 0, 1, 3}, {9, 0, 0, 3}};
    for (const Caso& k : casos) {
        TLayoutEtiqueta l = LayoutBase(PadraoTexto);
        l.LinhasPorPagina = k.linhasPorPagina;
        l.MargemSuperior = k.superior;
        l.MargemInferior = k.inferior;
        l.Campos.push_back(Item(1, 1, 0, u"NOME"_s));
        int registro = 0, saltar = 0;
        // Five records are more than any case can hold, so the value left in registro is the
        // capacity of one page.
        MontaPaginaEtiquetasTexto(l, 5, registro, saltar, [](const TCampoEtiqueta&, int) { return u"X"_s; });
        EXPECT_EQ(registro, k.porPagina) << k.linhasPorPagina << " " << k.superior << " " << k.inferior;
    }
}

TEST(PaginaEtiquetasTexto, MarcaGuardaAlturaDaEtiqueta) {
    TLayoutEtiqueta l = LayoutBase(PadraoTexto);
    l.Altura = 5;
    l.MargemSuperior = 2;
    l.Campos.push_back(Item(1, 1, 0, u"NOME"_s));
    int registro = 0, saltar = 0;
    const auto b =
        MontaPaginaEtiquetasTexto(l, 1, registro, saltar, [](const TCampoEtiqueta&, int) { return u"X"_s; });
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].Linha, 3);
    EXPECT_EQ(b[1].Linha, 7);
    EXPECT_EQ(S(b[1].Texto), "");
}

// The region is the page less the margin on both sides, and the gap shares what the columns leave:
// on A4, 210 - 2 × 5 = 200 and (200 - 3 × 60) / 2 = 10.
TEST(GeometriaEtiquetas, PapelRegiaoEEspacamento) {
    struct Caso {
        const char* nome;
        bool carta, porPagina, driver8;
        double largura;
        int colunas;
        double pagW, pagH, regW, regH, banda, espaco;
    };
    // Three columns of 70 need 210 and do not fit in 200, so band and gap are both 0, as with a
    // single column. One label per page takes its height from the label, 40, and keeps the band
    // width. The driver8 cases use a page 105 wide: (95 - 3 × 30) / 2 = 2.5.
    const Caso casos[] = {
        {"A4 60 x 3 margem 5", false, false, false, 60, 3, 210, 297, 200, 277, 60, 10},
        {"Carta", true, false, false, 60, 3, 215.9, 279.4, 205.9, 259.4, 60, 12.95},
        {"uma coluna sem espaco", false, false, false, 60, 1, 210, 297, 200, 277, 0, 0},
        {"largura que nao cabe", false, false, false, 70, 3, 210, 297, 200, 277, 0, 0},
        {"etiqueta por pagina", false, true, true, 60, 1, 105, 40, 95, 20, 60, 0},
        {"impressora de etiquetas em arquivo", false, false, true, 30, 3, 105, 297, 95, 277, 30, 2.5},
    };
    for (const Caso& k : casos) {
        TLayoutEtiqueta l = LayoutBase(PadraoGrafico);
        l.PapelCarta = k.carta;
        l.Largura = k.largura;
        l.Colunas = k.colunas;
        l.Altura = 40;
        l.MargemEsquerda = 5;
        l.MargemSuperior = 10;
        const TGeometriaEtiquetas g = GeometriaEtiquetas(l, k.porPagina, k.driver8);
        EXPECT_DOUBLE_EQ(g.LarguraPagina, k.pagW) << k.nome;
        EXPECT_DOUBLE_EQ(g.AlturaPagina, k.pagH) << k.nome;
        EXPECT_DOUBLE_EQ(g.RegiaoEsquerda, 5) << k.nome;
        EXPECT_DOUBLE_EQ(g.RegiaoTopo, 10) << k.nome;
        // Sizes that come from subtracting or dividing get a tolerance, since 215.9 - 10 need not
        // be exactly 205.9 in binary; the others are compared as doubles.
        EXPECT_NEAR(g.RegiaoLargura, k.regW, 1e-9) << k.nome;
        EXPECT_NEAR(g.RegiaoAltura, k.regH, 1e-9) << k.nome;
        EXPECT_DOUBLE_EQ(g.LarguraBanda, k.banda) << k.nome;
        EXPECT_NEAR(g.EspacoColunas, k.espaco, 1e-9) << k.nome;
    }
}

// Text, Eltron and Datamax try the expression, then the column, then the fixed text; the graphic
// standard goes the other way round. Each case empties the sources that come earlier to show which
// one is next.
TEST_F(GeradorEtiquetasTest, OrigemDoItemPorPadrao) {
    struct Caso {
        const char* nome;
        int padrao;
        const char16_t* campo;
        const char16_t* fixo;
        const char16_t* expressao;
        const char* esperado;
    };
    const Caso casos[] = {
        {"texto: expressao primeiro", PadraoTexto, u"NOME", u"FIXO", u"\"EXPR\"", "EXPR"},
        {"texto: depois a coluna", PadraoTexto, u"NOME", u"FIXO", u"", "ANA"},
        {"texto: por fim o texto fixo", PadraoTexto, u"", u"FIXO", u"", "FIXO"},
        {"grafico: texto fixo primeiro", PadraoGrafico, u"NOME", u"FIXO", u"\"EXPR\"", "FIXO"},
        {"grafico: depois a coluna", PadraoGrafico, u"NOME", u"", u"\"EXPR\"", "ANA"},
        {"grafico: por fim a expressao", PadraoGrafico, u"", u"", u"\"EXPR\"", "EXPR"},
        {"eltron: expressao", PadraoEltron, u"NOME", u"FIXO", u"\"EXPR\"", "EXPR"},
        {"eltron: sem expressao a coluna", PadraoEltron, u"NOME", u"FIXO", u"", "ANA"},
        {"datamax: sem expressao o texto fixo", PadraoDatamax, u"", u"FIXO", u"", "FIXO"},
    };
    for (const Caso& k : casos) {
        TLayoutEtiqueta l = LayoutBase(k.padrao);
        l.Campos.push_back(Item(1, 0, 0, QString::fromUtf16(k.campo), QString::fromUtf16(k.fixo),
                                QString::fromUtf16(k.expressao)));
        auto g = Gerador(l);
        // The order names a column, so that the SELECT keeps one when the item names none.
        g->CamposOrdenacao = u"NOME"_s;
        // ValorItem reads columns from the label data, so a record must be added before it is
        // asked for a value.
        g->AdicionaEtiqueta(1, 1);
        EXPECT_EQ(S(g->ValorItem(l.Campos[0])), k.esperado) << k.nome;
    }
}

// VALOR is a float column, so the expression gives a number and not a string. The label-printer
// standards refuse it when the value is asked for, not when the layout is defined or the label
// added.
TEST_F(GeradorEtiquetasTest, ExpressaoNumericaNaImpressoraDeEtiquetasRecusada) {
    TLayoutEtiqueta l = LayoutBase(PadraoEltron);
    l.Campos.push_back(Item(1, 0, 0, {}, {}, u"VALOR"_s));
    auto g = Gerador(l);
    g->AdicionaEtiqueta(1, 1);
    try {
        g->ValorItem(l.Campos[0]);
        // Reached only when nothing was thrown; FAIL records the failure and leaves the test.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(u"Não é expressão caractere: "_s)) << S(e.Message());
    }
}

// The SELECT keeps just the columns named by an item, by an expression or by the order. "nome"
// matches NOME in any case, CIDADE and MD_ZONA come from the expression and CODIGO from the order;
// PK and VALOR are dropped. The columns come out in alphabetical order, not in the order of the
// items.
TEST_F(GeradorEtiquetasTest, SelectDosNomesReferenciados) {
    TLayoutEtiqueta l = LayoutBase(PadraoTexto);
    l.FkFinalidadeCamposMD = 3;
    l.Campos.push_back(Item(1, 0, 0, u"nome"_s));
    l.Campos.push_back(Item(2, 1, 0, {}, {}, u"CIDADE + \" \" + MD_ZONA"_s));
    l.Campos.push_back(Item(3, 2, 0, {}, u"FIXO"_s));
    // An extra field is referred to as MD_ plus its name in capitals, here MD_ZONA, and is read by
    // a subselect built from this description: key 7 in the filter, size 10 in the cast, and the
    // parent alias E joined through FK_ENTIDADES.
    TCampoMDRelatorio md;
    md.Pk = 7;
    md.NomeCampo = u"Zona"_s;
    md.FkTipoCampo = 1;
    md.TamanhoCaracter = 10;
    md.NomeTabelaMD = u"ENTIDADESMD"_s;
    md.NomeTabelaPai = u"E"_s;
    md.NomeFKPai = u"FK_ENTIDADES"_s;
    TFonteEtiquetasMemoria* f = nullptr;
    auto g = Gerador(l, &f, {md});
    // No item prints CODIGO, yet it must be in the SELECT or there would be nothing to sort the
    // labels by.
    g->CamposOrdenacao = u"CODIGO"_s;
    // A parameter set by the caller, which must still be there, and alone, after the read.
    g->Parametros = {u"iFK_TipoEndereco=2"_s};
    g->AdicionaEtiqueta(2, 1);
    ASSERT_EQ(f->Sqls.size(), 1);
    EXPECT_EQ(
        S(f->Sqls[0]),
        "select X.CIDADE as CIDADE,\r\nE.CODIGO as CODIGO,\r\n(Select Cast(MD.Caracter as VarChar(10)) From "
        "ENTIDADESMD MD where MD.FK_CamposMD = 7 and E.Pk = MD.FK_ENTIDADES) as MD_ZONA,\r\nE.NOME as NOME "
        "from ENTIDADES E left join CIDADES X on X.PK = E.FK_CIDADES where E.PK = 2");
    // The key was added for the read only.
    EXPECT_EQ(g->Parametros, QStringList{u"iFK_TipoEndereco=2"_s});
    EXPECT_EQ(g->UltimoPkLido, 2);
    // The same record again is not read again.
    g->AdicionaEtiqueta(2, 1);
    EXPECT_EQ(f->Sqls.size(), 1);
}

// Three ways for AdicionaEtiqueta to fail, each with its own message: no layout defined, no item
// naming a column of the SELECT, and a SQL parameter left without a value.
TEST_F(GeradorEtiquetasTest, MensagensDoGerador) {
    TLayoutEtiqueta l = LayoutBase(PadraoTexto);
    {
        // Built directly because the helper would define the layout, and this case needs it
        // undefined.
        TDMGeradorEtiquetas g(nullptr, std::make_unique<TFonteEtiquetasMemoria>(l, linhas_));
        try {
            g.AdicionaEtiqueta(1, 1);
            FAIL();
        } catch (const Exception& e) {
            EXPECT_EQ(S(e.Message()), "Configuracao de Etiqueta não definida.");
        }
    }
    // The name is not in the SELECT, and with no other item or order the cut list would be empty.
    // Defining the layout still succeeds; the error comes with the first label.
    l.Campos.push_back(Item(1, 0, 0, u"INEXISTENTE"_s));
    auto g = Gerador(l);
    try {
        g->AdicionaEtiqueta(1, 1);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(S(e.Message()), "Nenhum campo referenciado na configuração desta etiqueta.");
    }
    l.Campos[0].Campo = u"NOME"_s;
    // :iPk is filled with the key, but nothing gives a value to :iNaoDado, so the statement is
    // refused.
    l.TextoSql = u"select E.NOME as NOME from ENTIDADES E where E.PK = :iPk and E.X = :iNaoDado"_s;
    // A new generator is needed so that the changed layout is loaded.
    g = Gerador(l);
    try {
        g->AdicionaEtiqueta(1, 1);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(S(e.Message()), "Sql não pode ser executado.");
    }
}

// A column count of zero is refused in the three standards tried. Zero height is refused only for
// text, where the height is the step from one row of labels to the next; Eltron and graphic
// layouts accept it.
TEST_F(GeradorEtiquetasTest, ColunasOuAlturaInvalidasRecusadasAoDefinir) {
    struct Caso {
        int padrao, colunas;
        double altura;
        bool recusa;
    };
    const Caso casos[] = {{PadraoTexto, 0, 3, true},    {PadraoTexto, 1, 0, true},
                          {PadraoGrafico, 0, 30, true}, {PadraoEltron, 0, 184, true},
                          {PadraoEltron, 1, 0, false},  {PadraoGrafico, 1, 0, false}};
    for (const Caso& k : casos) {
        TLayoutEtiqueta l = LayoutBase(k.padrao);
        l.Colunas = k.colunas;
        l.Altura = k.altura;
        TDMGeradorEtiquetas g(nullptr, std::make_unique<TFonteEtiquetasMemoria>(l, linhas_));
        if (k.recusa) {
            EXPECT_THROW(g.DefineConfiguracao(l.Pk), Exception) << k.padrao << " " << k.colunas;
            // A refused layout must not remain as the current one, so the key is still 0.
            EXPECT_EQ(g.PkConfiguracao, 0);
        } else {
            EXPECT_NO_THROW(g.DefineConfiguracao(l.Pk));
        }
    }
}

// Calculated values arrive as name and value pairs and replace what was read: NOME becomes OUTRO.
// A name with no column is passed over, and the label is still added.
TEST_F(GeradorEtiquetasTest, CalculadoSemColunaIgnorado) {
    TLayoutEtiqueta l = LayoutBase(PadraoTexto);
    l.Campos.push_back(Item(1, 0, 0, u"NOME"_s));
    auto g = Gerador(l);
    g->AdicionaEtiqueta(1, 1, {{u"NOME"_s, u"OUTRO"_s}, {u"NAOEXISTE"_s, 1}});
    EXPECT_EQ(S(g->cdsEtiquetasImprimir->FieldByName(u"NOME")->AsString()), "OUTRO");
    EXPECT_EQ(g->cdsEtiquetasImprimir->RecordCount(), 1);
}

// A full text run: skipping, sorting, numbering and page layout together. Labels are 10 wide, so
// ANA in the second position starts at 10 + 1 = 11, her number at 16 and the total at 18.
TEST_F(GeradorEtiquetasTest, TextoEmArquivoComSaltoEOrdem) {
    TLayoutEtiqueta l = LayoutBase(PadraoTexto);
    l.Colunas = 2;
    l.Largura = 10;
    l.Altura = 2;
    l.LinhasPorPagina = 4;
    l.Campos.push_back(Item(1, 1, 1, u"NOME"_s));
    TCampoEtiqueta numero = Item(2, 1, 6, {}, {}, u"NUMEROETIQUETA"_s);
    // One digit keeps the number in a single character; left at 0 it would be padded to 16 and run
    // over its neighbours.
    numero.Inteiros = 1;
    l.Campos.push_back(numero);
    TCampoEtiqueta total = Item(3, 1, 8, {}, {}, u"TOTALETIQUETAS"_s);
    total.Inteiros = 1;
    l.Campos.push_back(total);
    auto g = Gerador(l);
    // Added out of name order on purpose, so that the output proves the sort by NOME. The numbers
    // follow the sorted order and do not count the skipped position: ANA is 1.
    for (int pk : {3, 1, 2})
        g->AdicionaEtiqueta(pk, 1);
    g->EtiquetasSaltar = 1;
    g->CamposOrdenacao = u"NOME"_s;
    ASSERT_TRUE(g->Imprime(true));
    QFile f(dir_.filePath(u"etiquetas.txt"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray t = f.readAll();
    // Lines 1-2: a blank label and ANA; lines 3-4: BIA and JOSE (accents taken off), each with
    // its number and the total.
    EXPECT_TRUE(t.startsWith("\r\n           ANA  1 3\r\n\r\n BIA  2 3  JOSE 3 3\r\n")) << t.toStdString();
    // A finished run clears the parameters and closes the label data, so nothing is carried into
    // the next one.
    EXPECT_TRUE(g->Parametros.isEmpty());
    EXPECT_FALSE(g->cdsEtiquetasImprimir->Active());
}

// More positions skipped than a page holds: the first page stays blank and the labels go on
// the next one, where the rest of the skipped positions are left empty first.
TEST_F(GeradorEtiquetasTest, SaltoMaiorQueUmaPaginaDeixaAPaginaEmBranco) {
    TLayoutEtiqueta l = LayoutBase(PadraoTexto);
    l.Colunas = 2;
    l.Largura = 10;
    l.Altura = 2;
    l.LinhasPorPagina = 4; // two rows of two labels: four positions a page
    l.Campos.push_back(Item(1, 1, 1, u"NOME"_s));
    auto g = Gerador(l);
    g->AdicionaEtiqueta(1, 1);
    g->AdicionaEtiqueta(2, 1);
    // Four of the five use up the first page and one is left for the second, which puts ANA in its
    // second column.
    g->EtiquetasSaltar = 5;
    // Declared outside because the macro takes a statement; the result is then checked apart from
    // the absence of an exception.
    bool impresso = false;
    EXPECT_NO_THROW(impresso = g->Imprime(true));
    ASSERT_TRUE(impresso);
    QFile f(dir_.filePath(u"etiquetas.txt"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray t = f.readAll();
    // page 2: one blank position, then ANA beside it and BIA below
    EXPECT_TRUE(t.contains("\r\n           ANA\r\n\r\n BIA\r\n")) << t.toStdString();
    // Two pages with a single form feed, so the blank page is really ejected and no third one
    // follows.
    EXPECT_EQ(t.count("\f"), 1) << t.toStdString();
}

// Three labels in two columns give two blocks, a full row and a single label, each with its own
// header and P1. Both must reach the printer in the same run with one settings dialog.
TEST_F(GeradorEtiquetasTest, ImpressoraDeEtiquetasCapturadaEContinuacaoSoNaExecucao) {
    TLayoutEtiqueta l = LayoutBase(PadraoEltron);
    l.Colunas = 2;
    l.Largura = 272;
    l.MargemEsquerda = 8;
    l.Altura = 184;
    l.EspacoEntreCarreiras = 24;
    l.Temperatura = 7;
    l.Campos.push_back(Item(1, 10, 20, u"NOME"_s));
    escolha_.SaidaImpressora = true;
    escolha_.SaidaArquivo = false;
    escolha_.NomeImpressora = u"Zebra"_s;
    escolha_.Driver = 6;
    auto g = Gerador(l);
    // Set when the layout is defined: the footer line is so far down that a label stream does not
    // reach a page break.
    EXPECT_EQ(g->RelGerador->LinhaRodape, 65000);
    g->AdicionaEtiqueta(1, 3);
    ASSERT_TRUE(g->Imprime(true));
    const QByteArray h = "\r\nN\r\nJF\r\nD7\r\nS2\r\nQ184,24\r\n";
    EXPECT_EQ(captura_->Bytes.toStdString(),
              (h + "A028,10,0,2,1,1,N,\"ANA\"\r\nA300,10,0,2,1,1,N,\"ANA\"\r\nP1\r\n" + h +
               "A028,10,0,2,1,1,N,\"ANA\"\r\nP1\r\n")
                  .toStdString());
    EXPECT_EQ(dialogos_, 1);
    // The flag that joins the blocks of a run must be down again at the end; if it stayed up, the
    // next run would go on without asking for a printer.
    EXPECT_FALSE(g->RelGerador->ContinuacaoImpressao);
    EXPECT_FALSE(g->RelGerador->CabecalhoPadrao);
    // The next run asks for its printer again.
    g->AdicionaEtiqueta(2, 1);
    ASSERT_TRUE(g->Imprime(true));
    EXPECT_EQ(dialogos_, 2);
}

// Defining a label-printer layout switches off copies and the final eject and moves the footer
// line. Defining a text layout afterwards on the same generator must set them all back, or the
// text report would inherit them.
TEST_F(GeradorEtiquetasTest, PadraoTextoDepoisDoTresRestauraOJob) {
    TLayoutEtiqueta eltron = LayoutBase(PadraoEltron);
    TLayoutEtiqueta texto = LayoutBase(PadraoTexto);
    texto.Pk = 6;
    // One source that answers both layouts.
    struct TDuas : TFonteEtiquetasMemoria {
        TLayoutEtiqueta outro;
        TDuas(const TLayoutEtiqueta& a, const TLayoutEtiqueta& b, TClientDataSet& d)
            : TFonteEtiquetasMemoria(a, d), outro(b) {}
        // Answers the second layout by its key and leaves other keys to the base class, so one
        // generator can change from one standard to the other.
        void LeLayout(int Pk, TLayoutEtiqueta& L) override {
            if (Pk == outro.Pk)
                L = outro;
            else
                TFonteEtiquetasMemoria::LeLayout(Pk, L);
        }
    };
    TDMGeradorEtiquetas g(nullptr, std::make_unique<TDuas>(eltron, texto, linhas_));
    g.DefineConfiguracao(eltron.Pk);
    EXPECT_FALSE(g.RelGerador->PermiteCopias);
    EXPECT_FALSE(g.RelGerador->ForcaEjectFimRelatorio);
    EXPECT_EQ(g.RelGerador->LinhaRodape, 65000);
    g.DefineConfiguracao(texto.Pk);
    EXPECT_TRUE(g.RelGerador->PermiteCopias);
    EXPECT_TRUE(g.RelGerador->ForcaEjectFimRelatorio);
    EXPECT_TRUE(g.RelGerador->Compacta);
    EXPECT_EQ(g.RelGerador->LinhaRodape, 64);
}

// Three columns of 60 with margin 5 are the A4 case of the geometry test, so the three labels fill
// one row. The layout mixes text, a PDF417 code and a frame to take each kind through the drawing
// code; of the file, only the PDF signature is checked.
TEST_F(GeradorEtiquetasTest, GraficoEmPdf) {
    TLayoutEtiqueta l = LayoutBase(PadraoGrafico);
    l.Colunas = 3;
    l.Largura = 60;
    l.Altura = 30;
    l.MargemEsquerda = 5;
    l.MargemSuperior = 10;
    TCampoEtiqueta nome = Item(1, 2, 2, u"NOME"_s);
    nome.NomeFonte = u"Arial"_s;
    nome.TamanhoFonte = 9;
    l.Campos.push_back(nome);
    // The inner quotes make the expression a string literal, so the code is the same on each
    // label.
    TCampoEtiqueta codigo = Item(2, 10, 2, {}, {}, u"\"ABC123\""_s);
    codigo.FkFormatoImpressaoCampo = FormatoPdf417;
    codigo.Comprimento = 30;
    codigo.Altura = 12;
    l.Campos.push_back(codigo);
    // A type 6 object is a rectangle; at 58 by 28 it stays inside the 60 by 30 label.
    TImagemEtiqueta moldura;
    moldura.Pk = 1;
    moldura.FkTipoImagem = 6;
    moldura.Largura = 58;
    moldura.Altura = 28;
    moldura.EspessuraLinha = 1;
    l.Imagens.push_back(moldura);
    auto g = Gerador(l);
    // Defining the graphic layout changes the printer's document type at once, before any label is
    // added. The end of the run must put it back to 0, as the last check requires.
    EXPECT_EQ(CvPrinter()->TipoDocumento, 8);
    for (int pk : {1, 2, 3})
        g->AdicionaEtiqueta(pk, 1);
    ASSERT_TRUE(g->Imprime(true));
    QFile f(dir_.filePath(u"etiquetas.pdf"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << S(dir_.path());
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    EXPECT_EQ(CvPrinter()->TipoDocumento, 0);
}

} // namespace

} // namespace teste_lib_dmgerador_etiquetas
