#pragma once
// Transactions. The system runs every transaction read committed, record version, no wait:
// it reads the latest committed version of each row and fails at once on a lock conflict
// instead of waiting. A transaction object rolls back in its destructor unless it was
// committed or rolled back before.
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

namespace Firebird {
class ITransaction;
}

namespace fb {
class TCvDataBase;
class TCvCustomQuery;

// What ends a transaction when the last query that uses it closes.
enum class TAutoStopAction { saNone, saRollback, saCommit, saRollbackRetaining, saCommitRetaining };
// What the owner of a transaction does with it when it must end it without being told.
enum class TTransactionAction { TARollback, TACommit, TARollbackRetaining, TACommitRetaining };
enum class TransactionMode { ReadWrite, ReadOnly };

class TCvTransaction : public QObject {
    Q_OBJECT
public:
    // A component as module resources place them: parameters "read_committed", "rec_version",
    // "nowait", auto-stop commit, default action rollback; started by the first query that
    // needs it or by StartTransaction.
    explicit TCvTransaction(QObject* owner = nullptr);
    // A scoped transaction, started at once (read-only adds "read" to the parameters); no
    // auto-stop action: it ends by Commit, Rollback or the destructor's rollback.
    explicit TCvTransaction(TCvDataBase& db, TransactionMode mode = TransactionMode::ReadWrite);
    ~TCvTransaction() override; // rolls back when still active
    TCvTransaction(const TCvTransaction&) = delete;
    TCvTransaction& operator=(const TCvTransaction&) = delete;

    TCvDataBase* DefaultDatabase() const { return database_; }
    void SetDefaultDatabase(TCvDataBase* db);

    // Transaction parameter lines: read_committed, rec_version, no_rec_version, nowait, wait,
    // read, write, concurrency, consistency, lock_timeout=N.
    QStringList& Params() { return params_; }
    void SetParams(const QStringList& params) { params_ = params; }

    TAutoStopAction AutoStopAction() const { return autoStop_; }
    void SetAutoStopAction(TAutoStopAction a) { autoStop_ = a; }
    TTransactionAction DefaultAction() const { return defaultAction_; }
    void SetDefaultAction(TTransactionAction a) { defaultAction_ = a; }

    bool Active() const { return handle_ != nullptr; }
    bool InTransaction() const { return Active(); }
    // Errors: EDatabaseError "Transaction is active" / "Transaction is not active", or
    // the server's errors.
    void StartTransaction();
    // Commit and Rollback close the queries that use the transaction first.
    void Commit();
    void CommitRetaining();
    void Rollback();
    void RollbackRetaining();

    // Runs `f` once the transaction's work is committed (Commit, CommitRetaining, or the auto-stop
    // commit); dropped, not run, when it rolls back: what a caller keeps in memory of the rows the
    // transaction wrote follows the rows. `f` must not throw.
    void AfterCommit(std::function<void()> f) { afterCommit_.push_back(std::move(f)); }

    // The transaction handle, for the layer's own statements.
    Firebird::ITransaction* Handle() const { return handle_; }

    // Queries register while open; when the last one closes the auto-stop action runs.
    void QueryOpened(TCvCustomQuery* q);
    void QueryClosed(TCvCustomQuery* q);
    // Ends without running auto-stop actions (the database is disconnecting).
    void ForceRollback();

private:
    void CloseQueries();
    void CheckActive(const char* what) const;
    void RunAfterCommit();

    TCvDataBase* database_ = nullptr;
    QStringList params_;
    TAutoStopAction autoStop_ = TAutoStopAction::saCommit;
    TTransactionAction defaultAction_ = TTransactionAction::TARollback;
    Firebird::ITransaction* handle_ = nullptr;
    std::vector<TCvCustomQuery*> openQueries_;
    bool ending_ = false;
    std::vector<std::function<void()>> afterCommit_;
};

// While alive, closing the last open query of `t` does not end it (null: nothing to do). For a
// check that reads in a transaction somebody else steers and must not commit it half done.
class TSuspendeAutoStop {
public:
    explicit TSuspendeAutoStop(TCvTransaction* t)
        : t_(t), acao_(t ? t->AutoStopAction() : TAutoStopAction::saNone) {
        if (t_) t_->SetAutoStopAction(TAutoStopAction::saNone);
    }
    ~TSuspendeAutoStop() {
        if (t_) t_->SetAutoStopAction(acao_);
    }
    TSuspendeAutoStop(const TSuspendeAutoStop&) = delete;
    TSuspendeAutoStop& operator=(const TSuspendeAutoStop&) = delete;

private:
    TCvTransaction* t_;
    TAutoStopAction acao_;
};

}  // namespace fb
using fb::TSuspendeAutoStop;
using fb::TAutoStopAction;
using fb::TTransactionAction;
using fb::TransactionMode;
using fb::TCvTransaction;
