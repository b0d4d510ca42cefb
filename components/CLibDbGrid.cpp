#include "components/CLibDbGrid.h"

#include "components/CLibCores.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints the zebra rows, the highlighted text and the strike-through line the grid decided.
class TDelegateGrid : public QStyledItemDelegate {
public:
    explicit TDelegateGrid(TCvDbGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        const bool selecionada = opt.state & QStyle::State_Selected;
        const TAparenciaCelula a = grid_->AparenciaCelula(index.row(), index.column(), selecionada);
        if (a.Fundo.isValid()) p->fillRect(opt.rect, a.Fundo);
        if (a.Fonte.isValid()) {
            opt.palette.setColor(QPalette::Text, a.Fonte);
            opt.palette.setColor(QPalette::HighlightedText, a.Fonte);
        }
        QStyledItemDelegate::paint(p, opt, index);
        if (a.Risca) {
            p->save();
            p->setPen(QPen(QColor(255, 0, 0), 1));
            const int y = opt.rect.top() + (opt.rect.bottom() - opt.rect.top()) / 2;
            p->drawLine(opt.rect.left(), y, opt.rect.right(), y);
            p->restore();
        }
    }

private:
    TCvDbGrid* grid_;
};

// Titles of the grid: the sorted column's title in the grid's title colour.
class TTituloGrid : public QHeaderView {
public:
    explicit TTituloGrid(TCvDbGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        const QColor cor = grid_->CorTitulo(logicalIndex);
        option->palette.setColor(QPalette::ButtonText, cor);
        option->palette.setColor(QPalette::WindowText, cor);
    }

private:
    TCvDbGrid* grid_;
};

} // namespace

TCvDbGrid::TCvDbGrid(QWidget* parent) : QTableView(parent), modelo_(new TDataSetModel(this)) {
    setHorizontalHeader(new TTituloGrid(this));
    setModel(modelo_);
    setItemDelegate(new TDelegateGrid(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    QFont f = font();
    f.setBold(true);
    setFont(f);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TCvDbGrid::CliqueTitulo);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TCvDbGrid::ColunaMovida);
    connect(modelo_, &TDataSetModel::CurrentRowChanged, this, [this](int row) {
        if (row >= 0 && (!currentIndex().isValid() || currentIndex().row() != row))
            setCurrentIndex(modelo_->index(row, currentIndex().isValid() ? currentIndex().column() : 0));
    });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { modelo_->SetCurrentRow(i.row()); });
}

void TCvDbGrid::SetDataSource(TDataSource* Source) {
    modelo_->SetDataSource(Source);
    if (selectionModel()) {
        // One connection however often the source changes.
        disconnect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, nullptr);
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& atual, const QModelIndex&) {
                    if (atual.isValid() && atual.row() != modelo_->CurrentRow())
                        modelo_->SetCurrentRow(atual.row());
                });
    }
}

TDataSource* TCvDbGrid::DataSource() const {
    return modelo_->DataSource();
}
TClientDataSet* TCvDbGrid::DataSet() const {
    return modelo_->DataSet();
}
void TCvDbGrid::SetColunas(const QStringList& Campos) {
    modelo_->SetColumns(Campos);
}
TField* TCvDbGrid::CampoDaColuna(int Coluna) const {
    return modelo_->FieldOfColumn(Coluna);
}

void TCvDbGrid::ColunaMovida(int, int, int Para) {
    // the click that ends a column drag must not sort it
    colunaMovida_ = true;
    sortColumn_ = Para;
    if (OnColumnMoved) OnColumnMoved(this, Para, Para);
}

void TCvDbGrid::CliqueTitulo(int Coluna) {
    if (colunaMovida_) {
        colunaMovida_ = false;
        return;
    }
    OrdenaColuna(Coluna);
    if (OnTitleClick) OnTitleClick(this, Coluna);
}

QColor TCvDbGrid::CorTitulo(int Coluna) const {
    if (Coluna == tituloDestacado_) return CorQt(clBlue);
    return CorQt(clBlack);
}

void TCvDbGrid::PintaTitulo(int Coluna, bool Destaca) {
    if (Destaca)
        tituloDestacado_ = Coluna;
    else if (Coluna == tituloDestacado_)
        tituloDestacado_ = -1;
    horizontalHeader()->viewport()->update();
}

void TCvDbGrid::OrdenaColuna(int Coluna) {
    if (DefaultGridOrder == goNone || !DataSource() || Coluna < 0 || Coluna >= modelo_->columnCount()) return;
    TField* campo = CampoDaColuna(Coluna);
    if (!campo) return;
    const int ordem = Coluna == sortColumn_ ? 1 - ordem_ : (DefaultGridOrder == goAscending ? 0 : 1);
    TClientDataSet* ds = DataSet();
    QString sql;
    bool sort = true;
    if (ds) {
        if (OnSortColumn) OnSortColumn(this, Coluna, sql, sort);
        if (!sort) return;
        PintaTitulo(sortColumn_, false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // a client dataset has one ascending index per field; the order state only flips
        if (!campo->IsCalculated()) ds->SetIndexFieldNames(campo->FieldName());
        QApplication::restoreOverrideCursor();
        if (OnSortColumn) OnSortColumn(this, Coluna, sql, sort);
        ordem_ = ordem;
        sortColumn_ = Coluna;
        ds->First();
        PintaTitulo(Coluna, true);
    } else {
        if (OnSortColumn) {
            OnSortColumn(this, Coluna, sql, sort);
            if (!sort) return;
        }
        PintaTitulo(sortColumn_, false);
        ordem_ = ordem;
        sortColumn_ = Coluna;
        PintaTitulo(Coluna, true);
    }
}

void TCvDbGrid::SetSortColumn(int Indice) {
    if (Indice >= 0) OrdenaColuna(Indice);
}

void TCvDbGrid::ProximaOrdem() {
    const int n = modelo_->columnCount();
    if (n == 0) return;
    int proxima = sortColumn_ + 1;
    if (proxima >= n) proxima = 0;
    OrdenaColuna(proxima);
}

TAparenciaCelula TCvDbGrid::AparenciaCelula(int Linha, int Coluna, bool Selecionada) {
    TAparenciaCelula a;
    if (OnDestacaLinha) {
        bool destaca = false;
        OnDestacaLinha(this, Linha, destaca);
        if (destaca) a.Fonte = CorQt(Selecionada ? TColor(0xB7EAFF) : TColor(0x1C55FF));
    }
    TClientDataSet* ds = DataSet();
    TField* campo = CampoDaColuna(Coluna);
    // the record number is 1-based: the second, fourth... rows are painted
    if (GridZebrado && ds && ds->Active() && !ds->IsEmpty() && !Selecionada && campo &&
        campo->DataType() != ftBlob && (Linha + 1) % 2 == 0)
        a.Fundo = CorQt(ColorZebrado);
    if (OnRiscaLinha) {
        bool risca = false;
        OnRiscaLinha(this, Linha, risca);
        a.Risca = risca;
    }
    return a;
}
