#include "components/CLibDbGrid.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "platform/dataset/DataSetModel.h"

#include <QHeaderView>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

class DbGridTest : public TesteComJanela {
protected:
    DadosMemoria d{{CampoMemoria("CODIGO", ftInteger), CampoMemoria("NOME", ftString, 30)},
                   {{{"CODIGO", "3"}, {"NOME", "Alfa"}},
                    {{"CODIGO", "1"}, {"NOME", "Gama"}},
                    {{"CODIGO", "2"}, {"NOME", "Beta"}}}};
};

QString Codigos(TClientDataSet& ds) {
    QString r;
    for (ds.First(); !ds.Eof(); ds.Next())
        r += ds.FieldByName(u"CODIGO")->AsString();
    ds.First();
    return r;
}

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
    for (const Passo& p : passos) {
        grid.CliqueTitulo(p.coluna);
        EXPECT_EQ(grid.SortColumn(), p.coluna);
        EXPECT_EQ(grid.Ordem(), p.ordem);
        EXPECT_EQ(d.ds.IndexFieldNames(), QString::fromLatin1(p.indice));
        EXPECT_EQ(Codigos(d.ds), QString::fromLatin1(p.codigos));
        EXPECT_EQ(grid.CorTitulo(p.coluna), azul);
        EXPECT_EQ(grid.CorTitulo(1 - p.coluna), preto);
    }
}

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
    grid.OnSortColumn = [](TCvDbGrid*, int, QString&, bool& sort) { sort = false; };
    grid.CliqueTitulo(1);
    EXPECT_EQ(grid.SortColumn(), -1);
    EXPECT_EQ(d.ds.IndexFieldNames(), QString());
    EXPECT_EQ(grid.CorTitulo(1), QColor(0, 0, 0));
}

// Presses, drags and releases the left button on the grid's titles as the user does.
void Mouse(TCvDbGrid& grid, QEvent::Type tipo, QPoint p, Qt::MouseButtons botoes) {
    QWidget* vp = grid.horizontalHeader()->viewport();
    QMouseEvent e(tipo, QPointF(p), QPointF(vp->mapToGlobal(p)), Qt::LeftButton, botoes, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
}
QPoint CentroTitulo(TCvDbGrid& grid, int coluna) {
    QHeaderView* h = grid.horizontalHeader();
    return {h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2};
}

TEST_F(DbGridTest, ArrastarColunaNaoOrdenaEOCliqueSeguinteOrdena) {
    TCvDbGrid grid;
    grid.SetDataSource(&d.fonte);
    grid.resize(400, 200);
    grid.show();
    int de = -1, para = -1;
    grid.OnColumnMoved = [&](TCvDbGrid*, int De, int Para) {
        de = De;
        para = Para;
    };
    // CODIGO dragged past the middle of NOME
    const QPoint inicio = CentroTitulo(grid, 0);
    const QHeaderView* h = grid.horizontalHeader();
    const QPoint fim(h->sectionViewportPosition(1) + h->sectionSize(1) * 3 / 4, inicio.y());
    Mouse(grid, QEvent::MouseButtonPress, inicio, Qt::LeftButton);
    Mouse(grid, QEvent::MouseMove, inicio + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton);
    Mouse(grid, QEvent::MouseMove, fim, Qt::LeftButton);
    Mouse(grid, QEvent::MouseButtonRelease, fim, Qt::NoButton);
    ASSERT_EQ(h->visualIndex(0), 1);
    EXPECT_EQ(de, 0);
    EXPECT_EQ(para, 1);
    EXPECT_EQ(d.ds.IndexFieldNames(), QString());
    // the user's next click on a title sorts
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, CentroTitulo(grid, 1));
    EXPECT_EQ(d.ds.IndexFieldNames(), u"NOME"_s);
}

TEST_F(DbGridTest, ColunasGuardamTituloLarguraEVisibilidadeAoReabrir) {
    TCvDbGrid grid;
    grid.SetDataSource(&d.fonte);
    grid.SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código do Histórico"_s, 0, true},
                                               {u"NOME"_s, u"Nome"_s, 150, true}});
    grid.SetColunaVisivel(1, false);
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
    EXPECT_EQ(grid.columnWidth(1), 150);
    // a field without a title of its own shows its label
    grid.SetColunas(QStringList{u"NOME"_s});
    EXPECT_EQ(grid.TituloColuna(0), u"Nome"_s); // kept from its definition
    grid.SetColunas(std::vector<TColunaDbGrid>{{u"NOME"_s, QString(), 0, true}});
    EXPECT_EQ(grid.TituloColuna(0), u"NOME"_s);
}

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
    grid.GridZebrado = false;
    EXPECT_FALSE(grid.AparenciaCelula(1, 0, false).Fundo.isValid());
}

} // namespace
