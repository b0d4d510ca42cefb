/*
 * Wraps a Firebird transaction handle and ties it to its database and to the queries open in it. A
 * non-null handle_ means the transaction is active; every path that sets or clears it also adjusts
 * a shared count of live transactions. Queries report when they open and close, and closing the
 * last one may end the transaction according to autoStop_. Ending it for good closes the open
 * queries first. Functions queued in afterCommit_ run after a successful commit and are dropped by
 * a rollback.
 */
#include "platform/firebird/Transaction.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/FbInternal.h"
#include "platform/firebird/LiveHandles.h"
#include "platform/firebird/Query.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace fb {

namespace {

// With these defaults a statement sees what others have committed, and a lock conflict fails at
// once instead of waiting.
QStringList SystemParams() {
    return {u"read_committed"_s, u"rec_version"_s, u"nowait"_s};
}

// Turns option lines into the parameter block startTransaction takes. Each line is a name or
// name=value, in any case and with an optional isc_tpb_ prefix: " isc_tpb_Lock_Timeout = 5" yields
// the key lock_timeout and the number 5. Blank lines are skipped.
fbi::Pb BuildTpb(const QStringList& params) {
    fbi::Pb tpb;
    tpb.Byte(isc_tpb_version3);
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        QString key = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
        // The prefix is 8 characters long, so isc_tpb_nowait becomes nowait.
        if (key.startsWith(QLatin1String("isc_tpb_"))) key = key.mid(8);
        if (key.isEmpty()) continue;
        static const struct {
            const char* name;
            unsigned char tag;
        } simple[] = {
            {"read_committed", isc_tpb_read_committed},
            {"rec_version", isc_tpb_rec_version},
            {"no_rec_version", isc_tpb_no_rec_version},
            {"nowait", isc_tpb_nowait},
            {"wait", isc_tpb_wait},
            {"read", isc_tpb_read},
            {"write", isc_tpb_write},
            {"concurrency", isc_tpb_concurrency},
            {"consistency", isc_tpb_consistency},
            {"autocommit", isc_tpb_autocommit},
            {"no_auto_undo", isc_tpb_no_auto_undo},
        };
        bool known = false;
        for (const auto& s : simple) {
            if (key == QLatin1String(s.name)) {
                tpb.Byte(s.tag);
                known = true;
                break;
            }
        }
        if (!known && key == QLatin1String("lock_timeout")) {
            tpb.Int(isc_tpb_lock_timeout, line.mid(eq + 1).trimmed().toInt());
            known = true;
        }
        // A misspelt option stops the start here, before the server is asked for a transaction.
        if (!known) throw EDatabaseError(u"TPB Constant (%1) is unknown"_s.arg(key));
    }
    return tpb;
}

} // namespace

TCvTransaction::TCvTransaction(QObject* owner) : QObject(owner), params_(SystemParams()) {}

TCvTransaction::TCvTransaction(TCvDataBase& db, TransactionMode mode)
    : QObject(nullptr), params_(SystemParams()) {
    // The access mode is added to the defaults, so a read-only transaction is still read committed
    // and nowait.
    if (mode == TransactionMode::ReadOnly) params_.append(u"read"_s);
    // A scoped transaction ends only when its owner says so (or rolls back at scope exit).
    autoStop_ = TAutoStopAction::saNone;
    SetDefaultDatabase(&db);
    try {
        StartTransaction();
    } catch (...) {
        // No destructor runs for an object whose constructor throws: leave the database's list
        // of transactions as it was, or it keeps a pointer to this dead object.
        SetDefaultDatabase(nullptr);
        throw;
    }
}

// ForceRollback returns early when no transaction is active and then leaves the query list alone,
// so queries still listed are detached here. The loop walks a copy, because detaching a query may
// change openQueries_.
TCvTransaction::~TCvTransaction() {
    ForceRollback();
    for (TCvCustomQuery* q : std::vector<TCvCustomQuery*>(openQueries_))
        q->SetTransaction(nullptr);
    if (database_) database_->UnregisterTransaction(this);
}

// Moves this object from the old database's list to the new one; null only takes it off. An active
// transaction cannot move, since its handle belongs to the old attachment.
void TCvTransaction::SetDefaultDatabase(TCvDataBase* db) {
    if (db == database_) return;
    if (Active()) throw EDatabaseError(u"Cannot set database of an active transaction"_s);
    if (database_) database_->UnregisterTransaction(this);
    database_ = db;
    if (database_) database_->RegisterTransaction(this);
}

void TCvTransaction::CheckActive(const char* what) const {
    if (!handle_) throw EDatabaseError(u"Transaction is not active"_s);
    (void)what;
}

void TCvTransaction::StartTransaction() {
    if (handle_) throw EDatabaseError(u"Transaction is active"_s);
    if (!database_) throw EDatabaseError(u"Transaction has no database"_s);
    Firebird::IAttachment* a = database_->Attachment();
    const fbi::Pb tpb = BuildTpb(params_);
    fbi::Status st;
    Firebird::ITransaction* t = a->startTransaction(&st, tpb.Size(), tpb.Data());
    st.Check();
    // Stored only after the check has passed, so a failed start leaves the object inactive and the
    // count unchanged.
    handle_ = t;
    detail::CountTransaction(1);
}

// Closing a query calls back into QueryClosed, which removes it from openQueries_, hence the loop
// over a copy. While ending_ is set, QueryClosed does not apply autoStop_; otherwise closing the
// last query would start a second commit or rollback inside the one under way. Errors from a query
// are swallowed so that the others still get closed.
void TCvTransaction::CloseQueries() {
    ending_ = true;
    for (TCvCustomQuery* q : std::vector<TCvCustomQuery*>(openQueries_)) {
        try {
            q->Close();
        } catch (...) {
        }
    }
    openQueries_.clear();
    ending_ = false;
}

// The queries are closed even if the commit then fails. In that case the queued functions stay
// queued, for a later commit to run or a rollback to drop.
void TCvTransaction::Commit() {
    CheckActive("Commit");
    CloseQueries();
    fbi::Status st;
    handle_->commit(&st);
    st.Check(); // a failed commit leaves the transaction active: the caller decides
    handle_ = nullptr;
    detail::CountTransaction(-1);
    // Runs once handle_ is cleared, so a queued function may start a new transaction on this
    // object.
    RunAfterCommit();
}

// The handle and the open queries stay in use, but the work so far is permanent, so the queued
// functions run here too.
void TCvTransaction::CommitRetaining() {
    CheckActive("CommitRetaining");
    fbi::Status st;
    handle_->commitRetaining(&st);
    st.Check();
    RunAfterCommit();
}

void TCvTransaction::RunAfterCommit() {
    std::vector<std::function<void()>> pending;
    // The list is emptied before any function runs: one queued meanwhile waits for the next
    // commit, and none runs twice.
    pending.swap(afterCommit_);
    for (const std::function<void()>& f : pending)
        f();
}

void TCvTransaction::Rollback() {
    CheckActive("Rollback");
    afterCommit_.clear();
    CloseQueries();
    fbi::Status st;
    handle_->rollback(&st);
    // A successful rollback frees the handle itself, while a failed one does not, so it is
    // released here. The check then throws, and the lines below, which would lower the count a
    // second time, are not reached.
    if (st.Failed()) {
        // A rollback that fails (connection lost) still ends the transaction for us.
        handle_->release();
        handle_ = nullptr;
        detail::CountTransaction(-1);
        st.Check();
    }
    handle_ = nullptr;
    detail::CountTransaction(-1);
}

void TCvTransaction::RollbackRetaining() {
    CheckActive("RollbackRetaining");
    afterCommit_.clear();
    fbi::Status st;
    handle_->rollbackRetaining(&st);
    st.Check();
}

// Unlike Rollback it neither throws when the transaction is inactive nor reports a failed
// rollback, which lets the destructor and error handlers call it without hiding the first error.
void TCvTransaction::ForceRollback() {
    afterCommit_.clear();
    if (!handle_) return;
    CloseQueries();
    fbi::Status st;
    handle_->rollback(&st);
    if (st.Failed()) handle_->release();
    handle_ = nullptr;
    detail::CountTransaction(-1);
}

// A query is listed once however often it reports, because QueryClosed removes a single entry.
void TCvTransaction::QueryOpened(TCvCustomQuery* q) {
    if (std::find(openQueries_.begin(), openQueries_.end(), q) == openQueries_.end())
        openQueries_.push_back(q);
}

// Applies autoStop_ when the last open query closes: with two queries open, closing the first does
// nothing and closing the second triggers the action.
void TCvTransaction::QueryClosed(TCvCustomQuery* q) {
    const auto it = std::find(openQueries_.begin(), openQueries_.end(), q);
    if (it == openQueries_.end()) return;
    // Erased before the action runs, so the CloseQueries inside Commit or Rollback does not close
    // this query again.
    openQueries_.erase(it);
    // No action is due while the transaction is already ending, other queries are open, or none is
    // active.
    if (ending_ || !openQueries_.empty() || !handle_) return;
    switch (autoStop_) {
    case TAutoStopAction::saNone:
        break;
    case TAutoStopAction::saCommit:
        Commit();
        break;
    case TAutoStopAction::saRollback:
        Rollback();
        break;
    case TAutoStopAction::saCommitRetaining:
        CommitRetaining();
        break;
    case TAutoStopAction::saRollbackRetaining:
        RollbackRetaining();
        break;
    }
}

}  // namespace fb
