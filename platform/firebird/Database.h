#pragma once
// The database component: one attachment to a Firebird database, always with the WIN1252
// connection character set (the databases' own; see FbInternal.h for why not UTF8) and SQL
// dialect 3. Texts are QString on this side; a character WIN1252 lacks is refused with
// EDatabaseError naming it.
//
// DatabaseName is a connection string: a local file path opens the file through the
// embedded engine (no server needed); "host:path" or "host/port:path" goes to a Firebird
// server. Params holds "name=value" lines as the platform's component took them:
// User_Name, Password, force_write (0/1), sql_role_name, lc_ctype is ignored (always WIN1252).
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace fb {
class TCvTransaction;
class TCvCustomQuery;

class TCvDataBase : public QObject {
    Q_OBJECT
public:
    explicit TCvDataBase(QObject* owner = nullptr);
    ~TCvDataBase() override;
    TCvDataBase(const TCvDataBase&) = delete;
    TCvDataBase& operator=(const TCvDataBase&) = delete;

    const QString& DatabaseName() const { return databaseName_; }
    // Changing the name of a connected database disconnects it first.
    void SetDatabaseName(const QString& name);
    QStringList& Params() { return params_; }
    const QStringList& Params() const { return params_; }
    void SetParams(const QStringList& params) { params_ = params; }
    // Value of a "name=value" line of Params (name without regard to case), empty when absent.
    QString ParamValue(QStringView name) const;
    int SQLDialect() const { return 3; }

    bool Connected() const { return attachment_ != nullptr; }
    void SetConnected(bool value);
    // Attaches. Errors: EDatabaseError (wrong path, password, server down, database in use).
    void Open();
    // Rolls back every active transaction, closes every query, detaches.
    void Close();
    // Drops the database file (the attachment must be the only one).
    void DropDatabase();

    // Whether the database has forced writes on (reads MON$DATABASE; connects when needed).
    bool ForcedWrites();
    // Whether the attachment asked for forced writes and the server accepted the flag.
    bool ForceWriteSent() const { return forceWriteSent_; }

    // The attachment, connecting when needed.
    Firebird::IAttachment* Attachment();
    // Cancels what the attachment is running now: the statement being prepared, executed or
    // fetched fails with the engine's "operation was cancelled" error and the attachment stays
    // usable. Meant for another thread while the owner's thread waits on the engine; the caller
    // keeps the attachment from being opened or closed meanwhile. Nothing when not connected.
    void CancelOperation() noexcept;

    // A read-only, read-committed transaction kept open for the life of the attachment, for
    // reads that need no transaction of their own: each statement sees what is committed when
    // it starts, and on Firebird 3 such a transaction holds back no garbage collection. Started
    // on first use (again after a disconnection); nothing ends it but Close.
    TCvTransaction& SharedReadTransaction();

    // Transactions and queries that use this database register themselves, so that a
    // disconnection ends them first.
    void RegisterTransaction(TCvTransaction* t);
    void UnregisterTransaction(TCvTransaction* t);
    int TransactionCount() const { return int(transactions_.size()); }
    void RegisterQuery(TCvCustomQuery* q);
    void UnregisterQuery(TCvCustomQuery* q);

private:
    QString databaseName_;
    QStringList params_;
    Firebird::IAttachment* attachment_ = nullptr;
    bool forceWriteSent_ = false;
    std::vector<TCvTransaction*> transactions_;
    std::vector<TCvCustomQuery*> queries_;
    TCvTransaction* sharedRead_ = nullptr; // child of this object
};

}  // namespace fb
using fb::TCvDataBase;
