/*
 * Picks one of the write statements by kind and hands out a cached query for it, bound anew on
 * each call to the dataset's database and transaction.
 */
#include "platform/firebird/UpdateSql.h"

#include "platform/firebird/Query.h"

namespace fb {

TCvUpdateSql::TCvUpdateSql(QObject* owner) : QObject(owner) {}

TCvUpdateSql::~TCvUpdateSql() = default; // the queries are children of this object

const QString& TCvUpdateSql::SQL(TUpdateKind kind) const {
    switch (kind) {
    case TUpdateKind::ukInsert:
        return insertSql_;
    case TUpdateKind::ukDelete:
        return deleteSql_;
    case TUpdateKind::ukModify:
    default:
        return modifySql_;
    }
}

TCvQuery& TCvUpdateSql::Query(TUpdateKind kind, TCvCustomQuery& dataSet) {
    // The enum value is the slot in queries_: ukModify 0, ukInsert 1, ukDelete 2.
    TCvQuery*& q = queries_[int(kind)];
    if (!q) q = new TCvQuery(this); // owned by this object (Qt parent)
    q->SetDatabase(dataSet.Database());
    q->SetTransaction(dataSet.Transaction());
    if (q->SQL() != SQL(kind)) q->SetSQL(SQL(kind));
    return *q;
}

}  // namespace fb
