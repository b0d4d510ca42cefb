#include "components/CLibDbGrid.h"

#include "components/CLibCores.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomCheckBox.h"
#include "components/CLibCustomDbComboBox1.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibCustomDbLookupComboBox1.h"
#include "components/CLibCustomDbRadioGroup.h"
#include "components/CLibDbMemo.h"
#include "framework/LibFormatoExibicao.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QAbstractButton>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QHeaderView>
#include <QList>
#include <QPainter>
#include <QPair>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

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

// The rows and values of the dataset under the grid's own column titles.
class TModeloGrid : public TDataSetModel {
public:
    explicit TModeloGrid(TCvDbGrid* grid) : TDataSetModel(grid), grid_(grid) {}

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString t = grid_->TituloColuna(section);
            return t.isEmpty() && !FieldOfColumn(section) ? QVariant() : QVariant(t);
        }
        if (orientation == Qt::Horizontal && role == Qt::FontRole && grid_->TituloNegrito(section)) {
            QFont f = grid_->horizontalHeader()->font();
            f.setBold(true);
            return f;
        }
        return TDataSetModel::headerData(section, orientation, role);
    }

private:
    TCvDbGrid* grid_;
};

// The data source and field a data control of the library edits (false for other widgets).
bool LigacaoDoControle(QWidget* w, TDataSource*& Fonte, QString& Campo) {
    if (auto* c = dynamic_cast<TCvCustomDbEditChar*>(w)) {
        Fonte = c->DataSource();
        Campo = c->DataField();
    } else if (auto* c = dynamic_cast<TCvCustomDbEditNum*>(w)) {
        Fonte = c->DataSource();
        Campo = c->DataField();
    } else if (auto* c = dynamic_cast<TCvCustomDbEditDate*>(w)) {
        Fonte = c->DataSource();
        Campo = c->DataField();
    } else if (auto* c = dynamic_cast<TCvCustomDbLookupComboBox1*>(w)) {
        Fonte = c->GetDataSource();
        Campo = c->GetDataField();
    } else if (auto* c = dynamic_cast<TCvCustomDbComboBox1*>(w)) {
        Fonte = c->GetDataSource();
        Campo = c->GetDataField();
    } else if (auto* c = dynamic_cast<TCvCustomDbCheckBox*>(w)) {
        Fonte = c->DataSource();
        Campo = c->DataField();
    } else if (auto* c = dynamic_cast<TCvCustomDbRadioGroup*>(w)) {
        Fonte = c->DataSource();
        Campo = c->DataField();
    } else if (auto* c = dynamic_cast<TCvDbMemo*>(w)) {
        Fonte = c->DataSource();
        Campo = c->DataField();
    } else {
        return false;
    }
    return !Campo.isEmpty();
}

// A caption as the user reads it: no accelerator mark, no closing colon.
QString LimpaLegenda(QString t) {
    t.remove(u'&');
    t = t.trimmed();
    while (t.endsWith(u':')) t.chop(1);
    return t.trimmed();
}

// The caption of a control: its associated label, the label of its form-layout row, a label
// whose buddy it is, or its own text (a check box).
QString LegendaDoControle(QWidget* w) {
    if (auto* h = dynamic_cast<ICvControleCorvane*>(w); h && h->Corvane() && h->Corvane()->LabelAssociado())
        return LimpaLegenda(h->Corvane()->LabelAssociado()->text());
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        for (QFormLayout* f : p->findChildren<QFormLayout*>()) {
            if (auto* l = qobject_cast<QLabel*>(f->labelForField(w)))
                if (!LimpaLegenda(l->text()).isEmpty()) return LimpaLegenda(l->text());
        }
        if (p->isWindow()) break;
    }
    for (QLabel* l : w->window()->findChildren<QLabel*>())
        if (l->buddy() == w && !LimpaLegenda(l->text()).isEmpty()) return LimpaLegenda(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return LimpaLegenda(b->text());
    return {};
}

// Widest a column grows to fit its values on its own (a long description would push the rest away).
constexpr int LarguraMaximaAutomatica = 300;

} // namespace

TCvDbGrid::TCvDbGrid(QWidget* parent) : QTableView(parent), modelo_(new TModeloGrid(this)) {
    // amounts and dates show in their display formats, money as "#,##0.00" by default
    InstalaFormatosExibicao();
    setHorizontalHeader(new TTituloGrid(this));
    setModel(modelo_);
    setItemDelegate(new TDelegateGrid(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // a grid of whole rows has no cell to go to: Tab goes on to the next control, as from a field,
    // instead of walking the cells for ever
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    QFont f = font();
    f.setBold(true);
    setFont(f);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TCvDbGrid::CliqueTitulo);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TCvDbGrid::ColunaMovida);
    // Qt sends no title click at the end of a drag: the guard lasts only until the next press.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(modelo_, &QAbstractItemModel::modelReset, this, &TCvDbGrid::AplicaColunas);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int Coluna, int, int Largura) {
        // a width the user or the form gave stays when the dataset is opened again
        if (aplicando_ || Largura <= 0) return;
        if (TColunaDbGrid* d = DefinicaoDaColuna(Coluna)) d->Largura = Largura;
    });
    // a reset (rows written back, the list sorted again) keeps the current row selected: the row
    // the user works on stays under the mouse and the keyboard
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
        const int row = modelo_->CurrentRow();
        if (row >= 0 && row < modelo_->rowCount() && modelo_->columnCount() > 0)
            setCurrentIndex(modelo_->index(row, 0));
    });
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
    std::vector<TColunaDbGrid> novas;
    for (const QString& campo : Campos) {
        auto it = std::find_if(colunas_.begin(), colunas_.end(), [&](const TColunaDbGrid& c) {
            return c.FieldName.compare(campo, Qt::CaseInsensitive) == 0;
        });
        novas.push_back(it != colunas_.end() ? *it : TColunaDbGrid{campo, QString(), 0, true});
    }
    colunas_ = std::move(novas);
    modelo_->SetColumns(Campos);
}

void TCvDbGrid::SetColunas(const std::vector<TColunaDbGrid>& Colunas) {
    colunas_ = Colunas;
    QStringList campos;
    for (const TColunaDbGrid& c : colunas_)
        campos << c.FieldName;
    modelo_->SetColumns(campos);
}

TField* TCvDbGrid::CampoDaColuna(int Coluna) const {
    return modelo_->FieldOfColumn(Coluna);
}

const TColunaDbGrid* TCvDbGrid::DefinicaoDaColuna(int Coluna) const {
    const TField* f = CampoDaColuna(Coluna);
    if (!f) return nullptr;
    for (const TColunaDbGrid& c : colunas_)
        if (c.FieldName.compare(f->FieldName(), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

TColunaDbGrid* TCvDbGrid::DefinicaoDaColuna(int Coluna) {
    return const_cast<TColunaDbGrid*>(std::as_const(*this).DefinicaoDaColuna(Coluna));
}

namespace {
// The caption of a field from the grid's form: the label of the control that edits it on the
// grid's data source, the caption of the lookup whose description it is, else the captions the
// toolbar left in the grid's "LegendasCampos" ("FIELD|Caption" items). Empty: none.
QString LegendaDoCampo(const TCvDbGrid* Grid, const QString& Campo) {
    if (TDataSource* fonte = Grid->DataSource()) {
        for (QWidget* w : Grid->window()->findChildren<QWidget*>()) {
            TDataSource* f2 = nullptr;
            QString campo;
            if (!LigacaoDoControle(w, f2, campo) || f2 != fonte) continue;
            if (campo.compare(Campo, Qt::CaseInsensitive) != 0) continue;
            if (const QString l = LegendaDoControle(w); !l.isEmpty()) return l;
        }
        // the description a lookup brings along ("DESCRICAOTIPOENDERECO" beside the lookup of
        // "FK_TIPOENDERECOS", "DESCTIPOCONTATO" beside "FK_TIPOCONTATO") goes under its caption
        const QString c = Campo.toUpper();
        const QString r = c.startsWith(u"DESCRICAO"_s) ? c.mid(9) : c.startsWith(u"DESC"_s) ? c.mid(4) : QString();
        if (r.size() >= 4) {
            for (auto* l : Grid->window()->findChildren<TCvCustomDbLookupComboBox1*>()) {
                if (l->GetDataSource() != fonte) continue;
                const QString f = l->GetDataField().toUpper();
                if (!f.startsWith(u"FK_"_s)) continue;
                const QString chave = f.mid(3);
                if (chave == r || chave.startsWith(r) || r.startsWith(chave) || chave.endsWith(r))
                    if (const QString t = LegendaDoControle(l); !t.isEmpty()) return t;
            }
        }
    }
    for (const QString& item : Grid->property("LegendasCampos").toStringList()) {
        const qsizetype barra = item.indexOf(u'|');
        if (barra > 0 && item.left(barra).compare(Campo, Qt::CaseInsensitive) == 0 && barra + 1 < item.size())
            return item.mid(barra + 1);
    }
    return {};
}
} // namespace

QString TCvDbGrid::TituloColuna(int Coluna) const {
    if (const TColunaDbGrid* d = DefinicaoDaColuna(Coluna); d && !d->Titulo.isEmpty()) return d->Titulo;
    const TField* f = CampoDaColuna(Coluna);
    if (!f) return {};
    if (f->DisplayLabel().compare(f->FieldName(), Qt::CaseInsensitive) != 0) return f->DisplayLabel();
    // a raw column name means nothing to the user: the caption the form gives the field, found
    // once per opening of the list
    const QString chave = f->FieldName().toUpper();
    const QVariantHash achadas = property("LegendasAchadas").toHash();
    if (auto it = achadas.constFind(chave); it != achadas.cend()) return it->toString();
    QString legenda = LegendaDoCampo(this, f->FieldName());
    if (legenda.isEmpty()) legenda = f->DisplayLabel();
    // while the form is still being built its captions may not exist yet
    if (window()->isVisible()) {
        QVariantHash novas = achadas;
        novas.insert(chave, legenda);
        const_cast<TCvDbGrid*>(this)->setProperty("LegendasAchadas", novas);
    }
    return legenda;
}

void TCvDbGrid::SetColunaVisivel(int Coluna, bool Visivel) {
    if (TColunaDbGrid* d = DefinicaoDaColuna(Coluna)) d->Visivel = Visivel;
    setColumnHidden(Coluna, !Visivel);
}

QList<QPair<QString, bool>> TCvDbGrid::TitulosColunas() const {
    QList<QPair<QString, bool>> r;
    if (colunas_.empty()) {
        for (int c = 0; c < modelo_->columnCount(); ++c)
            r.append({TituloColuna(c), !isColumnHidden(c)});
        return r;
    }
    for (const TColunaDbGrid& d : colunas_) {
        const int c = modelo_->ColumnOfField(d.FieldName);
        r.append({c >= 0 ? TituloColuna(c) : (d.Titulo.isEmpty() ? d.FieldName : d.Titulo), d.Visivel});
    }
    return r;
}

bool TCvDbGrid::SetColunaVisivelPorTitulo(const QString& Titulo, bool Visivel) {
    const QList<QPair<QString, bool>> titulos = TitulosColunas();
    for (int i = 0; i < titulos.size(); ++i) {
        if (titulos[i].first != Titulo) continue;
        if (colunas_.empty()) {
            SetColunaVisivel(i, Visivel);
        } else {
            TColunaDbGrid& d = colunas_[size_t(i)];
            d.Visivel = Visivel;
            const int c = modelo_->ColumnOfField(d.FieldName);
            if (c >= 0) setColumnHidden(c, !Visivel);
        }
        return true;
    }
    return false;
}

void TCvDbGrid::AplicaColunas() {
    setProperty("LegendasAchadas", QVariant());
    aplicando_ = true;
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        const TColunaDbGrid* d = DefinicaoDaColuna(c);
        setColumnHidden(c, d && !d->Visivel);
        if (d && d->Largura > 0)
            setColumnWidth(c, d->Largura);
        else
            AjustaLargura(c);
    }
    aplicando_ = false;
}

void TCvDbGrid::AjustaLargura(int Coluna) {
    // never narrower than its title, so that the title is read whole
    const int titulo = horizontalHeader()->sectionSizeHint(Coluna);
    const int valores = std::min(sizeHintForColumn(Coluna), LarguraMaximaAutomatica);
    setColumnWidth(Coluna, std::max(titulo, valores));
}

bool TCvDbGrid::eventFilter(QObject* o, QEvent* e) {
    if (o == horizontalHeader()->viewport() && e->type() == QEvent::MouseButtonPress) colunaMovida_ = false;
    return QTableView::eventFilter(o, e);
}

void TCvDbGrid::ColunaMovida(int, int De, int Para) {
    // a click that ended a column drag must not sort it
    colunaMovida_ = true;
    sortColumn_ = Para;
    if (OnColumnMoved) OnColumnMoved(this, De, Para);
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
    if (const TTituloDestacado* t = TituloDestacado(Coluna)) return CorQt(t->Cor);
    return CorQt(clBlack);
}

void TCvDbGrid::DestacaTitulo(const QString& FieldName, TColor Cor, bool Negrito) {
    titulosDestacados_.push_back({FieldName, Cor, Negrito});
    horizontalHeader()->viewport()->update();
}

const TCvDbGrid::TTituloDestacado* TCvDbGrid::TituloDestacado(int Coluna) const {
    const TField* campo = CampoDaColuna(Coluna);
    const QString nome = campo ? campo->FieldName() : QString();
    if (nome.isEmpty()) return nullptr;
    for (const TTituloDestacado& t : titulosDestacados_)
        if (t.FieldName.compare(nome, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

bool TCvDbGrid::TituloNegrito(int Coluna) const {
    const TTituloDestacado* t = TituloDestacado(Coluna);
    return t && t->Negrito;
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
    if (OnCorFonteCelula && !Selecionada) OnCorFonteCelula(this, Linha, Coluna, a.Fonte);
    TClientDataSet* ds = DataSet();
    TField* campo = CampoDaColuna(Coluna);
    // the record number is 1-based: the second, fourth... rows are painted
    if (GridZebrado && ds && ds->Active() && !ds->IsEmpty() && !Selecionada && campo &&
        campo->DataType() != ftBlob && (Linha + 1) % 2 == 0)
        a.Fundo = CorQt(ColorZebrado);
    if (OnCorFundoCelula && !Selecionada) OnCorFundoCelula(this, Linha, Coluna, a.Fundo);
    if (OnRiscaLinha) {
        bool risca = false;
        OnRiscaLinha(this, Linha, risca);
        a.Risca = risca;
    }
    return a;
}
