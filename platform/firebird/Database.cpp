/*
 * Keeps one attachment to a Firebird database and ends what depends on it in order. Open turns the
 * parameter lines into a parameter block, attaches, counts the handle and adds the object to a
 * process-wide set guarded by a mutex. Close and DropDatabase leave that set first, then release
 * query handles, roll back transactions and only then give up the attachment. CancelAllOperations
 * walks the set to interrupt running engine calls from another thread.
 */
#include "platform/firebird/Database.h"

#include "platform/firebird/Attachments.h"
#include "platform/firebird/FbInternal.h"
#include "platform/firebird/LiveHandles.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace fb {

namespace {

// Outer spaces and case are ignored, so " TRUE " and "1" are true, while "yes", "2" or an empty
// value is false.
bool IsTrue(const QString& v) {
    const QString t = v.trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Codes with which Firebird 3 refuses a forced-writes change from a user who is neither the
// owner nor SYSDBA.
bool IsForceWriteRefusal(const EDatabaseError& e) {
    return e.HasGdsCode(isc_adm_task_denied);
}

struct TAnexosAbertos {
    QMutex mutex;
    QSet<TCvDataBase*> bancos;
};

TAnexosAbertos& AnexosAbertos() {
    static TAnexosAbertos a;
    return a;
}

} // namespace

void CancelAllOperations() noexcept {
    TAnexosAbertos& a = AnexosAbertos();
    // Held while cancelling: an attachment cannot be detached under the call.
    QMutexLocker lock(&a.mutex);
    for (TCvDataBase* db : std::as_const(a.bancos))
        db->CancelOperation();
}

namespace detail {
void RegisterAttachment(TCvDataBase* db) {
    TAnexosAbertos& a = AnexosAbertos();
    QMutexLocker lock(&a.mutex);
    a.bancos.insert(db);
}
void UnregisterAttachment(TCvDataBase* db) {
    TAnexosAbertos& a = AnexosAbertos();
    QMutexLocker lock(&a.mutex);
    a.bancos.remove(db);
}
} // namespace detail

TCvDataBase::TCvDataBase(QObject* owner) : QObject(owner) {}

TCvDataBase::~TCvDataBase() {
    // Transactions still running on this database end here (rolled back), even when the
    // attachment is already gone: a destructor must not leave them pointing at us, nor throw.
    for (TCvTransaction* t : std::vector<TCvTransaction*>(transactions_)) {
        // One try per transaction, so a failed rollback does not keep the others from being ended.
        try {
            t->ForceRollback();
        } catch (...) {
        }
    }
    try {
        Close();
    } catch (...) {
    }
    // Whoever still points at us must not use the dangling database.
    for (TCvTransaction* t : std::vector<TCvTransaction*>(transactions_))
        t->SetDefaultDatabase(nullptr);
    for (TCvCustomQuery* q : std::vector<TCvCustomQuery*>(queries_))
        q->SetDatabase(nullptr);
}

void TCvDataBase::SetDatabaseName(const QString& name) {
    if (name == databaseName_) return;
    // Runs before the assignment: if the detach throws, the old name stays.
    Close();
    databaseName_ = name;
}

QString TCvDataBase::ParamValue(QStringView name) const {
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QStringView key = eq < 0 ? QStringView(line) : QStringView(line).left(eq);
        // The first matching line wins and only its first '=' splits it: "Password=a=b" yields
        // "a=b". The value comes back untrimmed, and a line without '=' gives an empty string,
        // just as an absent name does.
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return {};
}

void TCvDataBase::SetConnected(bool value) {
    if (value)
        Open();
    else
        Close();
}

void TCvDataBase::Open() {
    // Parameters changed while connected take effect only after Close and a new Open.
    if (attachment_) return;
    if (databaseName_.trimmed().isEmpty()) throw EDatabaseError(u"Database name is missing"_s);

    bool forceWrite = false;
    bool forceWriteGiven = false;
    fbi::Pb base;
    base.Byte(isc_dpb_version1);
    base.Str(isc_dpb_lc_ctype, fbi::ConnectionCharSet); // see FbInternal.h
    base.Int(isc_dpb_sql_dialect, 3);
    fbi::AddEmbeddedSettings(base, databaseName_);
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        // A blank line, or one that starts with '=', is skipped rather than refused as unknown.
        if (key.isEmpty()) continue;
        if (key == QLatin1String("user_name") || key == QLatin1String("user"))
            base.Str(isc_dpb_user_name, value.toUtf8());
        else if (key == QLatin1String("password"))
            base.Str(isc_dpb_password, value.toUtf8());
        else if (key == QLatin1String("sql_role_name"))
            base.Str(isc_dpb_sql_role_name, value.toUtf8());
        else if (key == QLatin1String("force_write")) {
            forceWriteGiven = true;
            forceWrite = IsTrue(value);
        } else if (key == QLatin1String("lc_ctype")) {
            // The connection always speaks the databases' own set (see FbInternal.h); the
            // layer converts between it and QString.
        } else {
            // Thrown before attaching, so a misspelt name leaves the object unconnected and
            // nothing counted.
            throw EDatabaseError(u"DPB Constant (%1) is unknown"_s.arg(key));
        }
    }

    auto attach = [&](bool withForceWrite) {
        // Works on a copy, so the second attempt below starts without the flag the server refused.
        fbi::Pb dpb = base;
        if (withForceWrite) dpb.Int(isc_dpb_force_write, forceWrite ? 1 : 0);
        fbi::Status st;
        Firebird::IAttachment* a =
            fbi::Provider()->attachDatabase(&st, databaseName_.toUtf8().constData(), dpb.Size(), dpb.Data());
        st.Check();
        return a;
    };

    if (forceWriteGiven) {
        try {
            attachment_ = attach(true);
            // Records acceptance, not the value: an accepted force_write=0 also sets it to true.
            forceWriteSent_ = true;
        } catch (const EDatabaseError& e) {
            if (!IsForceWriteRefusal(e)) throw;
            // Firebird 3 accepts the flag only from the owner or SYSDBA. The databases are
            // created with forced writes on, so the setting is already in the file.
            attachment_ = attach(false);
            forceWriteSent_ = false;
        }
    } else {
        attachment_ = attach(false);
        forceWriteSent_ = false;
    }
    // Reached only after a successful attach, so a failed Open changes neither the count nor the
    // set.
    detail::CountAttachment(1);
    detail::RegisterAttachment(this);
}

void TCvDataBase::Close() {
    if (!attachment_) return;
    // Taking the set's mutex waits for a CancelAllOperations in progress, and later ones no longer
    // find this object, so none of them uses the pointer during the detach.
    detail::UnregisterAttachment(this);
    // The loop runs over a copy, since a query unregistering itself meanwhile would invalidate the
    // iterators. Statements are released before the transactions end.
    for (TCvCustomQuery* q : std::vector<TCvCustomQuery*>(queries_))
        q->ReleaseHandles();
    for (TCvTransaction* t : std::vector<TCvTransaction*>(transactions_))
        t->ForceRollback();
    fbi::Status st;
    attachment_->detach(&st);
    if (st.Failed()) {
        // Detach failed (network gone): drop the handle anyway.
        attachment_->release();
        // Cleared before Check throws, so Connected() is already false and a repeated Close
        // returns at once instead of lowering the count twice.
        attachment_ = nullptr;
        detail::CountAttachment(-1);
        st.Check();
    }
    attachment_ = nullptr;
    detail::CountAttachment(-1);
}

void TCvDataBase::DropDatabase() {
    // Connects when closed, so an unconnected database is opened in order to be dropped.
    Firebird::IAttachment* a = Attachment();
    detail::UnregisterAttachment(this);
    for (TCvCustomQuery* q : std::vector<TCvCustomQuery*>(queries_))
        q->ReleaseHandles();
    for (TCvTransaction* t : std::vector<TCvTransaction*>(transactions_))
        t->ForceRollback();
    fbi::Status st;
    a->dropDatabase(&st);
    st.Check();
    attachment_ = nullptr;
    detail::CountAttachment(-1);
}

bool TCvDataBase::ForcedWrites() {
    // Declared before q, so q is destroyed first, even when a statement throws.
    TCvTransaction tr(*this, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select MON$FORCED_WRITES from MON$DATABASE"_s);
    q.Open();
    const bool on = !q.Eof() && q.Fields(0).AsInteger() == 1;
    q.Close();
    return on;
}

Firebird::IAttachment* TCvDataBase::Attachment() {
    if (!attachment_) Open();
    return attachment_;
}

void TCvDataBase::CancelOperation() noexcept {
    Firebird::IAttachment* a = attachment_;
    if (!a) return;
    try {
        fbi::Status st;
        // The status is not checked, so an error reported by the engine here is dropped.
        a->cancelOperation(&st, fb_cancel_raise);
    } catch (...) {
        // Nothing was running: there is nothing to cancel.
    }
}

TCvTransaction& TCvDataBase::SharedReadTransaction() {
    if (!sharedRead_) {
        // As a QObject child it is deleted in ~QObject, when transactions_ no longer exists; the
        // destructor clears the database pointer of registered transactions before that.
        sharedRead_ = new TCvTransaction(this);
        sharedRead_->SetDefaultDatabase(this);
        // Added once, at creation: after a disconnection the same object is restarted below
        // without repeating the line.
        sharedRead_->Params().append(u"read"_s);
        sharedRead_->SetAutoStopAction(TAutoStopAction::saNone);
    }
    if (!sharedRead_->Active()) sharedRead_->StartTransaction();
    return *sharedRead_;
}

void TCvDataBase::RegisterTransaction(TCvTransaction* t) {
    // Registering twice keeps one entry, so Close handles each transaction once.
    if (std::find(transactions_.begin(), transactions_.end(), t) == transactions_.end())
        transactions_.push_back(t);
}

void TCvDataBase::UnregisterTransaction(TCvTransaction* t) {
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), t), transactions_.end());
}

void TCvDataBase::RegisterQuery(TCvCustomQuery* q) {
    if (std::find(queries_.begin(), queries_.end(), q) == queries_.end()) queries_.push_back(q);
}

void TCvDataBase::UnregisterQuery(TCvCustomQuery* q) {
    queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}

}  // namespace fb
