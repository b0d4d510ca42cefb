#pragma once
// Queries: an SQL statement with positional parameters, run in a transaction, whose result
// is read one row at a time (forward only) through typed fields.
//
//   TCvQuery q;  q.SetDatabase(&db);  q.SetTransaction(&tr);
//   q.SetSQL("select PK, NOME from CLIENTES where FK_EMPRESAS = :EMP");
//   q.ParamByName("EMP").SetAsInteger(1);
//   for (q.Open(); !q.Eof(); q.Next()) use(q.Fields(0).AsInteger(), q.FieldByName("NOME").AsString());
//   q.Close();
//
// Opening starts the transaction when it is not active; when the last query of a transaction
// whose auto-stop action is commit closes, the transaction commits (see Transaction.h).
#include "platform/firebird/Database.h"
#include "platform/firebird/Params.h"
#include "platform/firebird/Transaction.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace fb {
class TCvDataBase;
class TCvTransaction;
class TCvCustomQuery;
class TCvUpdateSql;

// One column of a query's result. Its value is that of the query's current row.
class TField {
public:
    // Name of the column in the result (its alias).
    const QString& FieldName() const { return name_; }
    // The table and column the value comes from; empty for expressions.
    const QString& OriginRelation() const { return relation_; }
    const QString& OriginField() const { return field_; }
    TFieldType DataType() const { return type_; }
    // Decimal places of exact numbers (NUMERIC(15,2) -> 2), 0 otherwise.
    int Scale() const { return scale_; }
    // Characters of CHAR/VARCHAR, decimal precision of exact numbers, bytes otherwise.
    int Size() const { return size_; }
    // Whether the column is declared NOT NULL.
    bool Required() const { return !nullable_; }
    int Index() const { return index_; }
    // Firebird's own type code (SQL_LONG, SQL_VARYING...), sub-type and character set id.
    unsigned SqlType() const { return sqlType_; }
    int SqlSubType() const { return subType_; }
    int CharSetId() const { return charSet_; }

    bool IsNull() const;
    // Conversions follow the platform: null reads as 0, "" or the empty date; a text column
    // read as a number is converted ("." as decimal mark), EConvertError when it is no number.
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    // Exact for exact numbers with up to four decimals; more decimals round half-even.
    Currency AsCurrency() const;
    // The stored integer of an exact number (the value times 10^Scale()).
    qint64 AsScaledInteger() const;
    QString AsString() const;
    TDateTime AsDateTime() const;
    // BLOB contents (binary as stored, text as UTF-8); other columns as their text in UTF-8.
    QByteArray AsBytes() const;
    bool AsBoolean() const;
    // Null -> invalid QVariant; integers -> qlonglong/int; exact numbers -> double; text ->
    // QString; dates -> QDate/QTime/QDateTime; blobs -> QByteArray (memo -> QString).
    QVariant AsVariant() const;

private:
    friend class TCvCustomQuery;
    const unsigned char* Data() const;
    QByteArray ReadBlob() const;

    const TCvCustomQuery* query_ = nullptr;
    QString name_, relation_, field_;
    TFieldType type_ = TFieldType::ftUnknown;
    unsigned sqlType_ = 0;
    int subType_ = 0, charSet_ = 0, scale_ = 0, size_ = 0, index_ = 0;
    unsigned length_ = 0, offset_ = 0, nullOffset_ = 0;
    bool nullable_ = true;
};

// The link of a detail query to its master.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* owner = nullptr) : QObject(owner) {}
    TCvCustomQuery* DataSet() const { return dataSet_; }
    void SetDataSet(TCvCustomQuery* ds) { dataSet_ = ds; }

private:
    QPointer<TCvCustomQuery> dataSet_;
};

enum class TStatementType {
    Unknown,
    Select,
    Insert,
    Update,
    Delete,
    Ddl,
    ExecProcedure,
    SelectForUpdate,
    SetGenerator,
    Other
};

class TCvCustomQuery : public QObject {
    Q_OBJECT
public:
    explicit TCvCustomQuery(QObject* owner = nullptr);
    ~TCvCustomQuery() override;
    TCvCustomQuery(const TCvCustomQuery&) = delete;
    TCvCustomQuery& operator=(const TCvCustomQuery&) = delete;

    // Setting the transaction sets the database too when the query has none.
    TCvDataBase* Database() const { return database_; }
    void SetDatabase(TCvDataBase* db);
    TCvTransaction* Transaction() const { return transaction_; }
    void SetTransaction(TCvTransaction* t);

    // The SQL text (lines joined by line breaks). Setting it closes and unprepares the query
    // and rebuilds Params from its markers (values of the old list are lost).
    const QString& SQL() const { return sql_; }
    // The names of the SQL's parameter markers, in order (one per marker, repeats kept).
    const QStringList& MarkerNames() const { return markerNames_; }
    void SetSQL(const QString& sql);
    void SetSQL(const QStringList& lines) { SetSQL(lines.join(QLatin1Char('\n'))); }

    TParams& Params() { return params_; }
    const TParams& Params() const { return params_; }
    // Replaces the parameter list (names, types, values); the query is closed first.
    void SetParams(const TParams& params);
    TParam& ParamByName(QStringView name) { return params_.ParamByName(name); }

    // Data source of a detail query: on opening, each parameter named like a field of the
    // master takes the value of the master's current row.
    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* ds) { dataSource_ = ds; }
    // Detail query's own column that holds the master's key.
    const QString& FieldLink() const { return fieldLink_; }
    void SetFieldLink(const QString& f) { fieldLink_ = f; }
    // The master and detail fields of the link (see the .cpp for the rule).
    void GetDetailLinkFields(QStringList& masterFields, QStringList& detailFields);

    TCvUpdateSql* UpdateObject() const { return updateObject_; }
    void SetUpdateObject(TCvUpdateSql* u) { updateObject_ = u; }
    bool UniDirectional() const { return uniDirectional_; }
    void SetUniDirectional(bool v) { uniDirectional_ = v; }
    bool CachedUpdates() const { return cachedUpdates_; }
    void SetCachedUpdates(bool v) { cachedUpdates_ = v; }

    // Prepares the statement (connecting and starting the transaction when needed) so that
    // fields and statement type are known.
    void Prepare();
    void Unprepare();
    bool Prepared() const { return statement_ != nullptr; }
    // Changes whenever the statement is prepared anew; 0 while not prepared.
    quint64 Preparation() const { return statement_ ? preparation_ : 0; }
    TStatementType StatementType() const { return statementType_; }
    // The access plan of the prepared statement, as the server gives it (it begins with a line
    // break); empty when not prepared.
    QString Plan() const;
    // The same plan in the engine's detailed form, which names every table it reads as
    // `Table "NAME"` (those behind views, derived tables, CTEs and sub-queries too), in the bytes the
    // server gives (it cuts the text off near 64 KB without saying so); empty when not prepared.
    QByteArray DetailedPlan() const;

    bool Active() const { return cursor_ != nullptr || singletonActive_; }
    virtual void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    // Runs a statement that returns no cursor (INSERT, UPDATE, DELETE, DDL, EXECUTE
    // PROCEDURE); output values of EXECUTE PROCEDURE or RETURNING become the fields' values.
    void ExecSQL();
    // Rows changed by the last ExecSQL (-1 when unknown).
    qint64 RowsAffected() const { return rowsAffected_; }

    // Moves to the next row; at the end Eof() turns true.
    void Next();
    bool Eof() const { return eof_; }
    bool Bof() const { return recNo_ <= 1; }
    // 1-based number of the current row.
    qint64 RecNo() const { return recNo_; }

    int FieldCount() const { return int(fields_.size()); }
    const TField& Fields(int i) const { return fields_[size_t(i)]; }
    // Field by name without regard to case; nullptr / EDatabaseError "Field NAME not found".
    const TField* FindField(QStringView name) const;
    const TField& FieldByName(QStringView name) const;
    QStringList FieldNames() const;

    // The current row's raw message buffer, for readers that decode it themselves.
    const unsigned char* RowData() const { return row_.data(); }
    Firebird::IMessageMetadata* OutputMetadata() const { return outMeta_; }

    // Ends what the query holds on the database (the database is going away).
    void ReleaseHandles();

protected:
    void InternalOpen();
    void InternalClose();

private:
    friend class TField;
    void CheckDatabase();
    void EnsureTransaction();
    void BuildFields();
    // Fills the input message with the parameters' values; its description (null when the
    // statement has no markers) stays the query's, valid until the next run or Unprepare.
    Firebird::IMessageMetadata* BindParams();
    void ApplyMasterValues();

    QPointer<TCvDataBase> database_;
    QPointer<TCvTransaction> transaction_;
    QPointer<TDataSource> dataSource_;
    TCvUpdateSql* updateObject_ = nullptr;
    QString sql_, preparedSql_, fieldLink_;
    TParams params_;
    QStringList markerNames_;
    bool uniDirectional_ = false, cachedUpdates_ = false;

    Firebird::IStatement* statement_ = nullptr;
    quint64 preparation_ = 0;
    Firebird::IResultSet* cursor_ = nullptr;
    Firebird::IMessageMetadata* outMeta_ = nullptr;
    // The input message of the prepared statement, kept from run to run (see BindParams); it
    // goes with the statement.
    struct InputMessage;
    std::unique_ptr<InputMessage> input_;
    TStatementType statementType_ = TStatementType::Unknown;
    std::vector<TField> fields_;
    std::vector<unsigned char> row_;
    bool eof_ = true, singletonActive_ = false;
    qint64 recNo_ = 0, rowsAffected_ = -1;
    struct StatusHolder;
    std::unique_ptr<StatusHolder> status_;
};

// The query of the server's modules: cached updates on, and the access plan of its last
// prepared statement kept in UltimoPlano.
class TCvQuery : public TCvCustomQuery {
    Q_OBJECT
public:
    explicit TCvQuery(QObject* owner = nullptr);
    // When closing, UltimoPlano takes the plan before the close; when opening, the plan
    // after the open.
    void SetActive(bool value) override;
    // The plan as text that begins with the word PLAN; empty when the query was never
    // prepared or its statement is not a SELECT, UPDATE or DELETE.
    const QString& UltimoPlano() const { return ultimoPlano_; }

private:
    QString CurrentPlan() const;
    void KeepPlan();
    QString ultimoPlano_;
    quint64 planPreparation_ = 0; // the preparation ultimoPlano_ was read from
};

// SQL text of the first TCvQuery owned by the owner of dataSet whose name equals nomeQuery
// without regard to case; empty when nomeQuery is empty or nothing matches.
QString PegaSqlQuery(const QObject* dataSet, const QString& nomeQuery);

}  // namespace fb
using fb::TStatementType;
using fb::TCvCustomQuery;
using fb::TCvQuery;
using fb::PegaSqlQuery;
