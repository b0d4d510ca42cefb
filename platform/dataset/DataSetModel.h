#pragma once
// A table model over a dataset for grids: one column per visible field, one row per record of the
// current order and filter. Edits go through the dataset (Edit, set the field; the post happens when
// the cursor leaves the row or the grid posts). Follows scrolling, sorting and filtering.
#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

class TDataSource;
class TClientDataSet;
class TField;

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(QObject* parent = nullptr);

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return source_; }
    TClientDataSet* DataSet() const;
    // Columns shown, by field name (empty: every visible field in field order).
    void SetColumns(const QStringList& fieldNames);
    TField* FieldOfColumn(int column) const;
    int ColumnOfField(const QString& fieldName) const;
    int CurrentRow() const; // the dataset's record, -1 when none

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Ascending by the column's field (descending orders are calculated fields of the callers).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Moves the dataset to a row (the grid's selection).
    void SetCurrentRow(int row);

signals:
    void CurrentRowChanged(int row);

private:
    void Reset();
    void RecordChanged(TField* field);

    QPointer<TDataSource> source_;
    QStringList names_;
    std::vector<int> columns_; // field indexes
    int lastRow_ = -1;
};
