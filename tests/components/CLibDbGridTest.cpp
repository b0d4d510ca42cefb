#include "components/CLibDbGrid.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"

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

TEST_F(DbGridTest, ArrastarColunaNaoOrdena) {
    TCvDbGrid grid;
    grid.SetDataSource(&d.fonte);
    grid.ColunaMovida(0, 0, 1);
    grid.CliqueTitulo(1); // the click that ends the drag
    EXPECT_EQ(d.ds.IndexFieldNames(), QString());
    grid.CliqueTitulo(1);
    EXPECT_EQ(d.ds.IndexFieldNames(), u"NOME"_s);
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
