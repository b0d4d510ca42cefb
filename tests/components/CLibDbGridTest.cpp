/*
 * Exercises TCvDbGrid over small in-memory datasets: sorting by title click, column definitions,
 * row colours, display formats, captions and keyboard focus. Each test builds its own grid, binds
 * it to a data source, and then compares what the grid reports with what happened to the dataset.
 * Sorting works through the dataset's IndexFieldNames, so the tests read the row order back by
 * walking the dataset itself. The drag and Tab tests need a visible widget and real Qt events; the
 * others drive the grid through its methods and its model.
 */
#include "components/CLibDbGrid.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibDbLookupComboBox.h"
#include "platform/dataset/DataSetModel.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QHeaderView>
#include <QMouseEvent>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_c_lib_db_grid {

using namespace Qt::StringLiterals;

namespace {

class DbGridTest : public TesteComJanela {
protected:
    // Loaded in code order 3, 1, 2, which matches neither sort: by CODIGO the codes read 123 and
    // by NOME 321. A sort that did nothing would leave 312 and be noticed. Every test gets a fresh
    // fixture, so no order carries over from one to the next.
    DadosMemoria d{{CampoMemoria("CODIGO", ftInteger), CampoMemoria("NOME", ftString, 30)},
                   {{{"CODIGO", "3"}, {"NOME", "Alfa"}},
                    {{"CODIGO", "1"}, {"NOME", "Gama"}},
                    {{"CODIGO", "2"}, {"NOME", "Beta"}}}};
};

// Joins the CODIGO values in the dataset's current order, for example "321" when sorted by NOME.
// An empty dataset gives an empty string.
QString Codigos(TClientDataSet& ds) {
    QString r;
    for (ds.First(); !ds.Eof(); ds.Next())
        r += ds.FieldByName(u"CODIGO")->AsString();
    // The walk ends past the last record, so the cursor goes back to the first one; the position
    // held before the call is not kept.
    ds.First();
    return r;
}

// Clicks the titles in turn and checks column, order state, index, row order and title colours
// after each click. A second click on the same title turns Ordem from 0 to 1, while
// IndexFieldNames and the walked order stay the same.
TEST_F(DbGridTest, CicloDeOrdemNoCliqueDoTitulo) {
    TCvDbGrid grid;
    grid.SetDataSource(&d.fonte);
    const QColor azul(0, 0, 255), preto(0, 0, 0);
    struct Passo {
        int coluna;
        int ordem;
        const char* indice;
        const char* codigos;
    };
    const Passo passos[] = {
        {0, 0, "CODIGO", "123"}, // first click: the default order
        {0, 1, "CODIGO", "123"}, // same title: the order state flips
        {1, 0, "NOME", "321"},   // another column starts again ascending
        {1, 1, "NOME", "321"},
    };
    // The steps share one grid, and each click starts from the state the one before left, so the
    // rows of the table cannot be reordered or run alone.
    for (const Passo& p : passos) {
        grid.CliqueTitulo(p.coluna);
        EXPECT_EQ(grid.SortColumn(), p.coluna);
        EXPECT_EQ(grid.Ordem(), p.ordem);
        EXPECT_EQ(d.ds.IndexFieldNames(), QString::fromLatin1(p.indice));
        EXPECT_EQ(Codigos(d.ds), QString::fromLatin1(p.codigos));
        EXPECT_EQ(grid.CorTitulo(p.coluna), azul);
        // With two columns, 1 - coluna is the other one (0 gives 1, 1 gives 0): only the sorted
        // title is blue. A third column would need another way to pick it.
        EXPECT_EQ(grid.CorTitulo(1 - p.coluna), preto);
    }
}

// With goDescending the first click on a title already gives Ordem 1. Column 1 is the last of the
// two, so the step to the next order has to come round to column 0.
TEST_F(DbGridTest, OrdemDescendentePadraoEProximaOrdem) {
    TCvDbGrid grid;
    grid.SetDataSource(&d.fonte);
    grid.DefaultGridOrder = goDescending;
    grid.CliqueTitulo(1);
    EXPECT_EQ(grid.Ordem(), 1);
    grid.ProximaOrdem(); // wraps to the first column
    EXPECT_EQ(grid.SortColumn(), 0);
    EXPECT_EQ(d.ds.IndexFieldNames(), u"CODIGO"_s);
}

// With goNone the click still reaches OnTitleClick, but SortColumn stays at -1, the value for no
// sorted column, and the dataset gets no index.
TEST_F(DbGridTest, SemOrdemOCliqueSoChamaOEventoDoForm) {
    TCvDbGrid grid;
    grid.SetDataSource(&d.fonte);
    grid.DefaultGridOrder = goNone;
    int cliques = 0;
    grid.OnTitleClick = [&](TCvDbGrid*, int) { ++cliques; };
    grid.CliqueTitulo(1);
    EXPECT_EQ(cliques, 1);
    EXPECT_EQ(grid.SortColumn(), -1);
    EXPECT_EQ(d.ds.IndexFieldNames(), QString());
}

TEST_F(DbGridTest, OFormPodeVetarAOrdem) {
    TCvDbGrid grid;
    grid.SetDataSource(&d.fonte);
    // The flag comes by reference; setting it to false stops the sort before it touches the grid
    // or the dataset, so even the title keeps its black colour.
    grid.OnSortColumn = [](TCvDbGrid*, int, QString&, bool& sort) { sort = false; };
    grid.CliqueTitulo(1);
    EXPECT_EQ(grid.SortColumn(), -1);
    EXPECT_EQ(d.ds.IndexFieldNames(), QString());
    EXPECT_EQ(grid.CorTitulo(1), QColor(0, 0, 0));
}

// Presses, drags and releases the left button on the grid's titles as the user does.
void Mouse(TCvDbGrid& grid, QEvent::Type tipo, QPoint p, Qt::MouseButtons botoes) {
    // A header view is a scroll area and takes mouse input on its viewport, so the event goes
    // there and p is in viewport coordinates.
    QWidget* vp = grid.horizontalHeader()->viewport();
    // botoes is the set of buttons still down after the event: LeftButton for the press and the
    // moves of a drag, NoButton for the release.
    QMouseEvent e(tipo, QPointF(p), QPointF(vp->mapToGlobal(p)), Qt::LeftButton, botoes, Qt::NoModifier);
    // sendEvent delivers before it returns, so an event living on the stack is enough.
    QApplication::sendEvent(vp, &e);
}
// Takes the logical column, so it finds the title wherever a drag has put it, and allows for
// horizontal scrolling. The point is meaningful once the header has been laid out.
QPoint CentroTitulo(TCvDbGrid& grid, int coluna) {
    QHeaderView* h = grid.horizontalHeader();
    return {h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2};
}

// Drags CODIGO over NOME and checks that the move is reported and nothing is sorted, then clicks a
// title to see that the drag does not swallow the next click.
TEST_F(DbGridTest, ArrastarColunaNaoOrdenaEOCliqueSeguinteOrdena) {
    TCvDbGrid grid;
    grid.SetDataSource(&d.fonte);
    grid.resize(400, 200);
    grid.show();
    // -1 is no valid column, so values left at -1 would show that OnColumnMoved did not fire.
    int de = -1, para = -1;
    grid.OnColumnMoved = [&](TCvDbGrid*, int De, int Para) {
        de = De;
        para = Para;
    };
    // CODIGO dragged past the middle of NOME
    const QPoint inicio = CentroTitulo(grid, 0);
    const QHeaderView* h = grid.horizontalHeader();
    // Three quarters into NOME, since a header swaps two sections once the drag passes the middle
    // of the neighbour. If NOME starts at 100 and is 100 wide, the drag ends at x = 175.
    const QPoint fim(h->sectionViewportPosition(1) + h->sectionSize(1) * 3 / 4, inicio.y());
    Mouse(grid, QEvent::MouseButtonPress, inicio, Qt::LeftButton);
    // The first move has to exceed the start-drag distance, or the header still takes the gesture
    // for a click; the second move carries the section to its target.
    Mouse(grid, QEvent::MouseMove, inicio + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton);
    Mouse(grid, QEvent::MouseMove, fim, Qt::LeftButton);
    Mouse(grid, QEvent::MouseButtonRelease, fim, Qt::NoButton);
    // Logical column 0 now stands in the second visual place. The rest means nothing if the drag
    // failed, hence the ASSERT.
    ASSERT_EQ(h->visualIndex(0), 1);
    EXPECT_EQ(de, 0);
    EXPECT_EQ(para, 1);
    EXPECT_EQ(d.ds.IndexFieldNames(), QString());
    // the user's next click on a title sorts
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, CentroTitulo(grid, 1));
    // CentroTitulo was given logical column 1, which is still NOME although it is now drawn first.
    EXPECT_EQ(d.ds.IndexFieldNames(), u"NOME"_s);
}

// Checks that title, width and visibility belong to the column's definition and not to the
// header's sections, which are rebuilt when the dataset reopens.
TEST_F(DbGridTest, ColunasGuardamTituloLarguraEVisibilidadeAoReabrir) {
    TCvDbGrid grid;
    grid.SetDataSource(&d.fonte);
    // Width 0 leaves the size to the grid, which must then fit the title; NOME has a fixed width
    // of 150.
    grid.SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código do Histórico"_s, 0, true},
                                               {u"NOME"_s, u"Nome"_s, 150, true}});
    grid.SetColunaVisivel(1, false);
    // The first pass checks the definition as just set, the second after one reopening. The second
    // pass reopens once more, so the lines after the loop also run on a rebuilt header.
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_EQ(grid.Modelo()->headerData(0, Qt::Horizontal).toString(), u"Código do Histórico"_s);
        EXPECT_EQ(grid.TituloColuna(1), u"Nome"_s);
        EXPECT_TRUE(grid.isColumnHidden(1));
        const QFontMetrics fm(grid.horizontalHeader()->font());
        EXPECT_GT(grid.columnWidth(0), fm.horizontalAdvance(u"Código do Histórico"_s));
        // the dataset closed and opened again (new field objects, the header rebuilt)
        d.ds.Close();
        d.ds.CreateDataSet();
    }
    grid.SetColunaVisivel(1, true);
    // The 150 of the definition returns although the column was hidden through two reopenings.
    EXPECT_EQ(grid.columnWidth(1), 150);
    // a field without a title of its own shows its label
    grid.SetColunas(QStringList{u"NOME"_s});
    EXPECT_EQ(grid.TituloColuna(0), u"Nome"_s); // kept from its definition
    // A full definition with an empty title replaces the kept one, unlike the plain list of names
    // above, so the caption falls back to the field's label, here its name.
    grid.SetColunas(std::vector<TColunaDbGrid>{{u"NOME"_s, QString(), 0, true}});
    EXPECT_EQ(grid.TituloColuna(0), u"NOME"_s);
}

// Asks for the look of a cell without painting it. An invalid QColor means no colour of its own
// for that part.
TEST_F(DbGridTest, CoresDasLinhas) {
    TCvDbGrid grid;
    grid.SetDataSource(&d.fonte);
    grid.OnDestacaLinha = [](TCvDbGrid*, int linha, bool& destaca) { destaca = linha == 2; };
    grid.OnRiscaLinha = [](TCvDbGrid*, int linha, bool& risca) { risca = linha == 0; };
    const QColor zebra(0xD9, 0xEF, 0xFF); // $FFEFD9 is blue-green-red
    struct Caso {
        int linha;
        bool selecionada;
        QColor fundo;
        QColor fonte;
        bool risca;
    };
    // Row 0 is only struck out; row 1, an odd one, takes the stripe unless selected; row 2 is
    // highlighted through its font, with a lighter colour when selected.
    const Caso casos[] = {
        {0, false, QColor(), QColor(), true},
        {1, false, zebra, QColor(), false},
        {1, true, QColor(), QColor(), false}, // the selected row is never zebra
        {2, false, QColor(), QColor(0xFF, 0x55, 0x1C), false},
        {2, true, QColor(), QColor(0xFF, 0xEA, 0xB7), false},
    };
    for (const Caso& c : casos) {
        const TAparenciaCelula a = grid.AparenciaCelula(c.linha, 1, c.selecionada);
        EXPECT_EQ(a.Fundo, c.fundo) << c.linha;
        EXPECT_EQ(a.Fonte, c.fonte) << c.linha;
        EXPECT_EQ(a.Risca, c.risca) << c.linha;
    }
    // Takes effect on the next call: row 1, striped in the table above, now has no background.
    grid.GridZebrado = false;
    EXPECT_FALSE(grid.AparenciaCelula(1, 0, false).Fundo.isValid());
}

// Builds a BCD field whose scale the tests vary: an amount has scale 2, a rate scale 4.
TFieldDef CampoDecimal(const char* nome, int escala) {
    TFieldDef d = CampoMemoria(nome, ftBCD);
    d.Precision = 18;
    d.Scale = escala;
    return d;
}

// Amounts show as "#,##0.00" without any text event of the form; a display format a form sets
// is followed; dates show in theirs.
TEST_F(DbGridTest, ValoresNosFormatosDeExibicao) {
    DadosMemoria v{{CampoDecimal("VALOR", 2), CampoDecimal("TAXA", 4), CampoMemoria("DATA", ftDate),
                    CampoMemoria("QTDE", ftInteger), CampoDecimal("SALDO", 2)},
                   {{{"VALOR", "150.5"}, {"TAXA", "1.2345"}, {"DATA", "05/03/2026"}, {"QTDE", "1500"},
                     {"SALDO", "-1234567.89"}},
                    {{"VALOR", "0"}, {"TAXA", "0"}, {"DATA", "31/12/2026"}, {"QTDE", "-415"},
                     {"SALDO", "845.37"}}}};
    TCvDbGrid grid;
    grid.SetDataSource(&v.fonte);
    // Set after the grid is bound, so the cells must read the format when they are shown. "#0.00"
    // has no thousands separator, which gives -1234567,89.
    v.ds.FieldByName(u"SALDO")->SetDisplayFormat(u"#0.00"_s);
    v.ds.FieldByName(u"DATA")->SetDisplayFormat(u"dd/mm/yy"_s);
    // Finds the column by field name, so the expectations do not depend on the order of the
    // columns.
    const auto celula = [&](int linha, const char* campo) {
        const int c = grid.Modelo()->ColumnOfField(QString::fromLatin1(campo));
        return grid.Modelo()->data(grid.Modelo()->index(linha, c), Qt::DisplayRole).toString();
    };
    // Without a format, scale 2 gets two decimals and a comma (150.5 shows 150,50), scale 4 shows
    // as stored with its point (1.2345), and integers get no separator (1500).
    struct Caso {
        int linha;
        const char* campo;
        const char* texto;
    } const casos[] = {
        {0, "VALOR", "150,50"},     {1, "VALOR", "0,00"},   {0, "TAXA", "1.2345"},
        {0, "DATA", "05/03/26"},    {1, "DATA", "31/12/26"}, {0, "QTDE", "1500"},
        {1, "QTDE", "-415"},        {0, "SALDO", "-1234567,89"}, {1, "SALDO", "845,37"},
    };
    for (const Caso& c : casos) EXPECT_EQ(celula(c.linha, c.campo), QString::fromUtf8(c.texto)) << c.campo;
    // Edit works on the current record, so the cursor goes to the first row, the one celula(0,
    // ...) reads below.
    v.ds.First();
    v.ds.Edit();
    v.ds.FieldByName(u"VALOR")->SetAsString(u"1234567.5"_s);
    v.ds.Post();
    EXPECT_EQ(celula(0, "VALOR"), u"1.234.567,50"_s);
}

// A column of a raw field name takes the caption the form gives the field: the label of the
// control that edits it, the lookup's caption for the description it brings, else the list
// the toolbar gives; a field's own label or the column's own title wins.
TEST_F(DbGridTest, TitulosDasLegendasDoForm) {
    // Each field stands for one source of a caption; FK_EMPRESAS has none and must end up with its
    // raw name.
    DadosMemoria v{{CampoMemoria("CODIGO", ftInteger), CampoMemoria("NOMEREDUZIDO", ftString, 30),
                    CampoMemoria("FK_TIPOENDERECOS", ftInteger),
                    CampoMemoria("DESCRICAOTIPOENDERECO", ftString, 30), CampoMemoria("CNPJ", ftString, 18),
                    CampoMemoria("FK_EMPRESAS", ftInteger), CampoMemoria("OBS", ftString, 30)},
                   {{{"CODIGO", "1"}, {"NOMEREDUZIDO", "NORTE"}}}};
    DadosMemoria outro{{CampoMemoria("CNPJ", ftString, 18)}, {}};
    QWidget form;
    auto* campos = new QFormLayout(&form);
    auto* reduzido = new TCvDbEditChar(&form);
    reduzido->SetDataSource(&v.fonte);
    reduzido->SetDataField(u"NOMEREDUZIDO"_s);
    // The mnemonic mark and the colon belong to the form's label, and the column title must lose
    // both: "Nome Fantasia".
    campos->addRow(u"Nome &Fantasia:"_s, reduzido);
    auto* tipo = new TCvDbLookupComboBox(&form);
    tipo->SetDataSource(&v.fonte);
    tipo->SetDataField(u"FK_TIPOENDERECOS"_s);
    // The combo edits FK_TIPOENDERECOS, yet its label has to reach the DESCRICAOTIPOENDERECO
    // column, the description that key brings.
    campos->addRow(u"Tipo"_s, tipo);
    // the same field on another data source names nothing here
    auto* cnpjOutro = new TCvDbEditChar(&form);
    cnpjOutro->SetDataSource(&outro.fonte);
    cnpjOutro->SetDataField(u"CNPJ"_s);
    campos->addRow(u"CNPJ do Outro"_s, cnpjOutro);
    auto* grid = new TCvDbGrid(&form);
    campos->addRow(grid);
    grid->SetDataSource(&v.fonte);
    grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, {}, 0, true},
                                                {u"NOMEREDUZIDO"_s, {}, 0, true},
                                                {u"DESCRICAOTIPOENDERECO"_s, {}, 0, true},
                                                {u"CNPJ"_s, {}, 0, true},
                                                {u"FK_EMPRESAS"_s, {}, 0, true},
                                                {u"OBS"_s, u"Observação"_s, 0, true}});
    // as the toolbar leaves its search list's captions
    grid->setProperty("LegendasCampos", QStringList{u"CNPJ|C.N.P.J."_s, u"CODIGO|Cód."_s});
    // CODIGO now has two candidates, this label and "Cód." from the property list; the field's own
    // label must win.
    v.ds.FieldByName(u"CODIGO")->SetDisplayLabel(u"Código"_s);
    QStringList titulos;
    for (int c = 0; c < grid->Modelo()->columnCount(); ++c)
        titulos << grid->Modelo()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos, (QStringList{u"Código"_s, u"Nome Fantasia"_s, u"Tipo"_s, u"C.N.P.J."_s,
                                    u"FK_EMPRESAS"_s, u"Observação"_s}));
    v.ds.FieldByName(u"CODIGO")->SetDisplayLabel(QString());
}

// The grid shows whole rows: Tab and Shift+Tab leave it for the next and the previous control,
// from any row and column, as they leave a field, and the row stays where it was.
TEST_F(DbGridTest, TabPassaPelaGradeSemAndarNasCelulas) {
    QWidget form;
    auto* l = new QVBoxLayout(&form);
    // Qt's default tab order follows the creation of the widgets, so antes, grid and depois must
    // be created in this order.
    auto* antes = new QLineEdit(&form);
    auto* grid = new TCvDbGrid(&form);
    auto* depois = new QLineEdit(&form);
    l->addWidget(antes);
    l->addWidget(grid);
    l->addWidget(depois);
    grid->SetDataSource(&d.fonte);
    MostraJanela(form);
    // The first and the last row, each reached by a click on its second column.
    for (const int linha : {0, 2}) {
        SCOPED_TRACE(linha);
        const QRect celula = grid->visualRect(grid->Modelo()->index(linha, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, celula.center());
        ASSERT_TRUE(grid->hasFocus());
        // Read after the click, so it is the name of the clicked record; the Tab and Backtab
        // presses below must leave that record current.
        const QString nome = d.ds.FieldByName(u"NOME")->AsString();
        QTest::keyClick(grid, Qt::Key_Tab);
        EXPECT_TRUE(depois->hasFocus());
        QTest::keyClick(depois, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(antes->hasFocus());
        EXPECT_EQ(d.ds.FieldByName(u"NOME")->AsString(), nome);
    }
}

} // namespace

} // namespace teste_c_lib_db_grid
