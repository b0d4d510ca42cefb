#pragma once
// The four statements with which a query's rows are written back: insert, update and delete
// of one row and the refresh that reads it again. Parameters are named like the columns;
// the prefix OLD_ gives the value the column had before the change.
#include <QObject>
#include <QString>

namespace fb {

class TCvDataBase;
class TCvTransaction;
class TCvCustomQuery;
class TCvQuery;

enum class TUpdateKind { ukModify, ukInsert, ukDelete };

class TCvUpdateSql : public QObject {
    Q_OBJECT
public:
    explicit TCvUpdateSql(QObject* owner = nullptr);
    ~TCvUpdateSql() override;

    const QString& InsertSQL() const { return insertSql_; }
    const QString& ModifySQL() const { return modifySql_; }
    const QString& DeleteSQL() const { return deleteSql_; }
    const QString& RefreshSQL() const { return refreshSql_; }
    void SetInsertSQL(const QString& s) { insertSql_ = s; }
    void SetModifySQL(const QString& s) { modifySql_ = s; }
    void SetDeleteSQL(const QString& s) { deleteSql_ = s; }
    void SetRefreshSQL(const QString& s) { refreshSql_ = s; }
    const QString& SQL(TUpdateKind kind) const;

    // The query that runs the statement of a kind, on the database and transaction of
    // dataSet (the query this object updates); its parameters are filled by the caller by name.
    // The query belongs to this object and is reused.
    TCvQuery& Query(TUpdateKind kind, TCvCustomQuery& dataSet);

private:
    QString insertSql_, modifySql_, deleteSql_, refreshSql_;
    TCvQuery* queries_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace fb
using fb::TCvUpdateSql;
