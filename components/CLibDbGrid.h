#pragma once
// The library's data grid: a table view over a dataset with zebra rows, rows highlighted or struck
// through at the form's request, and sorting by a click on a column title (the client dataset is
// indexed by the column's field; the sorted column's title turns blue).
#include "framework/LibTypes.h"

#include <QColor>
#include <QTableView>
#include <functional>
#include <vector>

class TDataSetModel;
class TDataSource;
class TClientDataSet;
class TField;

enum TGridOrder { goAscending, goDescending, goNone };

class TCvDbGrid;
// Sender, column index, SQL (empty for client datasets), Sort: the form may veto the sort.
using TOnSortColumn = std::function<void(TCvDbGrid* Sender, int Coluna, QString& SQL, bool& Sort)>;
using TOnGetDetailRows = std::function<void(TCvDbGrid* Sender, const QString& FieldName, bool& IncludeField)>;
// Asked for every drawn cell; Linha is the 0-based row of the current order, so that the form can
// read its values without moving the dataset.
using TDestacaLinha = std::function<void(TCvDbGrid* Sender, int Linha, bool& lDestaca)>;
using TRiscaLinha = std::function<void(TCvDbGrid* Sender, int Linha, bool& lRisca)>;

// How a cell is drawn: the colours that the grid decided (invalid = the view's own).
struct TAparenciaCelula {
    QColor Fundo;
    QColor Fonte;
    bool Risca = false;
};

// A column of the grid, kept by the grid itself so that it survives the dataset being closed and
// opened again (a new search, a reopened list): its field, its title (empty: the field's label),
// its width in pixels (0: wide enough for its title and its values) and whether it shows.
struct TColunaDbGrid {
    QString FieldName;
    QString Titulo;
    int Largura = 0;
    bool Visivel = true;
};

class TCvDbGrid : public QTableView {
    Q_OBJECT
public:
    explicit TCvDbGrid(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* Source);
    TDataSource* DataSource() const;
    TClientDataSet* DataSet() const;
    TDataSetModel* Modelo() const { return modelo_; }
    // Columns shown, by field name (empty: every visible field). A field that was already a
    // column keeps its title, width and visibility.
    void SetColunas(const QStringList& Campos);
    void SetColunas(const std::vector<TColunaDbGrid>& Colunas);
    // The columns as defined (fields the dataset lacks included), in order.
    const std::vector<TColunaDbGrid>& Colunas() const { return colunas_; }
    TField* CampoDaColuna(int Coluna) const;
    // The title shown over a column of the model: its own title, else its field's label.
    QString TituloColuna(int Coluna) const;
    // Shows or hides a column of the model; the choice outlives a reopened dataset.
    void SetColunaVisivel(int Coluna, bool Visivel);
    // The titles of the columns, in order: of the defined columns (also while the dataset is
    // closed), else of the model's; and whether each shows.
    QList<QPair<QString, bool>> TitulosColunas() const;
    // Shows or hides the first column with that title; false when there is none.
    bool SetColunaVisivelPorTitulo(const QString& Titulo, bool Visivel);

    TGridOrder DefaultGridOrder = goAscending;
    TOnSortColumn OnSortColumn;
    TOnGetDetailRows OnGetDetailRows; // published for the forms; the grid itself never asks it
    bool GridZebrado = true;
    TColor ColorZebrado = TColor(0xFFEFD9);
    TDestacaLinha OnDestacaLinha;
    TRiscaLinha OnRiscaLinha;
    // The font colour of a cell that is not selected (left invalid: the grid's own), asked after
    // the row highlight; Linha as for OnDestacaLinha, Coluna of the model.
    std::function<void(TCvDbGrid* Sender, int Linha, int Coluna, QColor& Fonte)> OnCorFonteCelula;
    // The background of a cell that is not selected (left as given: the zebra's or the view's
    // own), asked last; Linha and Coluna as for OnCorFonteCelula.
    std::function<void(TCvDbGrid* Sender, int Linha, int Coluna, QColor& Fundo)> OnCorFundoCelula;
    // The form's own title-click and column-moved handlers; they run after the grid's own handling.
    std::function<void(TCvDbGrid*, int Coluna)> OnTitleClick;
    std::function<void(TCvDbGrid*, int De, int Para)> OnColumnMoved;

    void OrdenaColuna(int Coluna);
    void SetSortColumn(int Indice);
    void ProximaOrdem();
    int SortColumn() const { return sortColumn_; }
    // 0 ascending, 1 descending.
    int Ordem() const { return ordem_; }
    QColor CorTitulo(int Coluna) const;
    // A field's title painted in its own colour (the sorted column's highlight still wins), bold
    // when asked.
    void DestacaTitulo(const QString& FieldName, TColor Cor, bool Negrito);
    bool TituloNegrito(int Coluna) const;

    TAparenciaCelula AparenciaCelula(int Linha, int Coluna, bool Selecionada);

    // The title click as the header reports it (public for the drop-down lists of the combos).
    void CliqueTitulo(int Coluna);
    void ColunaMovida(int Coluna, int De, int Para);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void PintaTitulo(int Coluna, bool Destaca);
    TColunaDbGrid* DefinicaoDaColuna(int Coluna);
    const TColunaDbGrid* DefinicaoDaColuna(int Coluna) const;
    // After every reset of the model: the defined widths and visibilities again.
    void AplicaColunas();
    void AjustaLargura(int Coluna);

    TDataSetModel* modelo_;
    int sortColumn_ = -1;
    int ordem_ = 0;
    bool colunaMovida_ = false;
    int tituloDestacado_ = -1;
    std::vector<TColunaDbGrid> colunas_;
    bool aplicando_ = false;
    struct TTituloDestacado {
        QString FieldName;
        TColor Cor;
        bool Negrito;
    };
    std::vector<TTituloDestacado> titulosDestacados_;
    const TTituloDestacado* TituloDestacado(int Coluna) const;
};
