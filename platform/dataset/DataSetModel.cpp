/*
 * Shows the current view of a dataset as rows and columns for a grid, and stores no cell values
 * itself. columns_ maps a column number to a field index, and cells are read from the dataset by
 * row position. Source signals drive the refresh: those about layout, opening or the set of rows
 * lead to Reset, which rebuilds columns_, while those about values, cursor or state lead to
 * RecordChanged, which repaints one row. Both compare the dataset's position with lastRow_ and
 * announce a move. Edits and selection go the other way, through the dataset's cursor and its
 * fields.
 */
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

TClientDataSet* TDataSetModel::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

void TDataSetModel::SetDataSource(TDataSource* source) {
    // Cuts every connection from the old source to this model, the lambda included because it has
    // this as its context. Otherwise a source no longer shown would keep resetting the model.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source) {
        connect(source, &TDataSource::DataSetChanged, this, &TDataSetModel::Reset);
        connect(source, &TDataSource::ActiveChange, this, &TDataSetModel::Reset);
        connect(source, &TDataSource::LayoutChange, this, &TDataSetModel::Reset);
        connect(source, &TDataSource::DataChange, this, &TDataSetModel::RecordChanged);
        // StateChange names no field, so it is passed on as null and repaints the whole current
        // row.
        connect(source, &TDataSource::StateChange, this, [this] { RecordChanged(nullptr); });
    }
    Reset();
}

void TDataSetModel::SetColumns(const QStringList& fieldNames) {
    names_ = fieldNames;
    Reset();
}

// The column map changes only between beginResetModel and endResetModel, so views drop their old
// indexes. CurrentRowChanged comes after the end, when its listeners can already query the new
// layout.
void TDataSetModel::Reset() {
    beginResetModel();
    columns_.clear();
    TClientDataSet* ds = DataSet();
    if (ds && ds->Active()) {
        if (names_.isEmpty()) {
            // Field indexes are kept rather than positions, because hidden and nested fields leave
            // gaps: with field 1 of three hidden, columns_ becomes {0, 2}.
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (ds->Fields(i)->Visible() && ds->Fields(i)->DataType() != ftDataSet) columns_.push_back(i);
        } else {
            // A name the dataset lacks is skipped, so later columns move left instead of leaving
            // an empty one.
            for (const QString& n : names_)
                if (TField* f = ds->FindField(n)) columns_.push_back(f->Index());
        }
    }
    endResetModel();
    int row = CurrentRow();
    if (row != lastRow_) {
        lastRow_ = row;
        emit CurrentRowChanged(row);
    }
}

void TDataSetModel::RecordChanged(TField* field) {
    int row = CurrentRow();
    // Data changes also arrive on scrolling, so the cursor move is announced before the repaint
    // and even when there is nothing to repaint.
    if (row != lastRow_) {
        lastRow_ = row;
        emit CurrentRowChanged(row);
    }
    if (row < 0 || row >= rowCount() || columns_.empty()) return;
    if (field) {
        int col = ColumnOfField(field->FieldName());
        // A calculated column may follow any field: refresh the whole row.
        if (col >= 0 && field->FieldKind() == fkData) {
            bool calc = false;
            TClientDataSet* ds = DataSet();
            for (int c : columns_) calc = calc || ds->Fields(c)->IsCalculated();
            if (!calc) {
                emit dataChanged(index(row, col), index(row, col));
                return;
            }
        }
    }
    emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

// The common guard of the cell methods: null for a column out of range or a closed dataset, so a
// callback arriving between closing and Reset does not use old indexes.
TField* TDataSetModel::FieldOfColumn(int column) const {
    TClientDataSet* ds = DataSet();
    if (!ds || column < 0 || column >= int(columns_.size()) || !ds->Active()) return nullptr;
    return ds->Fields(columns_[size_t(column)]);
}

int TDataSetModel::ColumnOfField(const QString& fieldName) const {
    for (int c = 0; c < int(columns_.size()); ++c)
        if (TField* f = FieldOfColumn(c); f && f->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

int TDataSetModel::CurrentRow() const {
    TClientDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return -1;
    return ds->CurrentIndex();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
    TClientDataSet* ds = DataSet();
    // A valid parent asks for children of a cell, and a flat table has none. Without columns the
    // rows count as zero too.
    if (parent.isValid() || !ds || !ds->Active() || columns_.empty()) return 0;
    // While inserting, the new row shows in its place.
    return ds->RecordCount() + (ds->State() == dsInsert ? 1 : 0);
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

// Reads by row position, so painting other rows asks for no cursor move. The dataset is addressed
// by f->Index(), not by the column number, as the two differ once a field is hidden or columns are
// chosen by name.
QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    TField* f = FieldOfColumn(index.column());
    if (!f || !index.isValid()) return {};
    TClientDataSet* ds = DataSet();
    switch (role) {
    case Qt::DisplayRole: return ds->DisplayTextAt(index.row(), f->Index());
    case Qt::EditRole: return ds->ValueAt(index.row(), f->Index());
    case Qt::TextAlignmentRole:
        // Aggregates align right whatever type their definition has.
        if (IsNumericType(f->DataType()) || f->FieldKind() == fkAggregate)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole) return false;
    TField* f = FieldOfColumn(index.column());
    if (!f || f->ReadOnly() || f->FieldKind() == fkAggregate) return false;
    TClientDataSet* ds = DataSet();
    // Fields write to the current record only, so the cursor must reach the edited row before Edit
    // is called.
    if (index.row() != ds->CurrentIndex()) SetCurrentRow(index.row());
    if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
    // Typed text goes through SetText to give the field's OnSetText handler a chance to interpret
    // it. Values already typed go straight to SetValue.
    if (value.typeId() == QMetaType::QString)
        f->SetText(value.toString());
    else
        f->SetValue(value);
    return true;
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    TField* f = FieldOfColumn(section);
    return f ? QVariant(f->DisplayLabel()) : QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
    TField* f = FieldOfColumn(index.column());
    if (!f) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // fkInternalCalc stays editable because its value is kept per row, while an fkCalculated value
    // is recomputed.
    if (!f->ReadOnly() && f->FieldKind() != fkAggregate && f->FieldKind() != fkCalculated) fl |= Qt::ItemIsEditable;
    return fl;
}

// The requested order is ignored. Calculated and aggregate columns do nothing, but fkInternalCalc
// fields are accepted.
void TDataSetModel::sort(int column, Qt::SortOrder) {
    TField* f = FieldOfColumn(column);
    if (!f || f->FieldKind() == fkCalculated || f->FieldKind() == fkAggregate) return;
    DataSet()->SetIndexFieldNames(f->FieldName());
}

void TDataSetModel::SetCurrentRow(int row) {
    TClientDataSet* ds = DataSet();
    if (!ds || !ds->Active() || row < 0 || row == ds->CurrentIndex()) return;
    // MoveBy takes a distance: from row 3 to row 7 it is 4, back to row 1 it is -2.
    ds->MoveBy(row - ds->CurrentIndex());
}
