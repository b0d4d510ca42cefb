/*
 * Creates and drops databases and changes settings kept in their header, using short-lived
 * attachments. Each public function fills a parameter block, directly or through Attach, opens an
 * attachment and ends it again, so none is handed to the caller. Engine errors are collected in a
 * status object and raised by its Check.
 */
#include "platform/firebird/CreateDatabase.h"

#include "platform/firebird/FbInternal.h"

namespace fb {

void CreateDatabase(const QString& connectionString, const NewDatabaseOptions& options) {
    fbi::Pb dpb;
    // The version byte has to open the block; the tagged items follow it.
    dpb.Byte(isc_dpb_version1);
    dpb.Int(isc_dpb_page_size, options.pageSize);
    dpb.Str(isc_dpb_user_name, options.userName.toUtf8());
    if (!options.password.isEmpty()) dpb.Str(isc_dpb_password, options.password.toUtf8());
    // Character set of this connection. The next item is the default for the new database's text
    // columns and may differ.
    dpb.Str(isc_dpb_lc_ctype, "UTF8");
    dpb.Str(isc_dpb_set_db_charset, options.defaultCharset.toUtf8());
    dpb.Int(isc_dpb_sql_dialect, 3);
    dpb.Int(isc_dpb_force_write, options.forcedWrites ? 1 : 0);
    if (options.pageBuffers > 0) dpb.Int(isc_dpb_set_page_buffers, options.pageBuffers);
    fbi::AddEmbeddedSettings(dpb, connectionString);
    fbi::Status st;
    Firebird::IAttachment* a =
        fbi::Provider()->createDatabase(&st, connectionString.toUtf8().constData(), dpb.Size(), dpb.Data());
    // Must come before the attachment is used, since a failed create returns none.
    st.Check();
    a->detach(&st);
    // A successful detach frees the interface but a failed one does not, so it is released here
    // before Check raises the error.
    if (st.Failed()) a->release();
    st.Check();
}

namespace {
Firebird::IAttachment* Attach(const QString& connectionString, const QString& userName,
                              const QString& password, int forceWrite, int pageBuffers = 0) {
    fbi::Pb dpb;
    dpb.Byte(isc_dpb_version1);
    dpb.Str(isc_dpb_user_name, userName.toUtf8());
    if (!password.isEmpty()) dpb.Str(isc_dpb_password, password.toUtf8());
    dpb.Str(isc_dpb_lc_ctype, "UTF8");
    // 0 is a real setting, off, so a negative value means leave as it is. Page counts of 0 or less
    // are likewise not sent.
    if (forceWrite >= 0) dpb.Int(isc_dpb_force_write, forceWrite);
    if (pageBuffers > 0) dpb.Int(isc_dpb_set_page_buffers, pageBuffers);
    fbi::AddEmbeddedSettings(dpb, connectionString);
    fbi::Status st;
    Firebird::IAttachment* a =
        fbi::Provider()->attachDatabase(&st, connectionString.toUtf8().constData(), dpb.Size(), dpb.Data());
    st.Check();
    return a;
}
} // namespace

void SetForcedWrites(const QString& connectionString, const QString& userName, const QString& password,
                     bool on) {
    // Attaching with this item already changes the database, so only the detach remains.
    Firebird::IAttachment* a = Attach(connectionString, userName, password, on ? 1 : 0);
    fbi::Status st;
    a->detach(&st);
    if (st.Failed()) a->release();
    st.Check();
}

void SetPageBuffers(const QString& connectionString, const QString& userName, const QString& password,
                    int pages) {
    Firebird::IAttachment* a = Attach(connectionString, userName, password, -1, pages);
    fbi::Status st;
    a->detach(&st);
    if (st.Failed()) a->release();
    st.Check();
}

void DropDatabase(const QString& connectionString, const QString& userName, const QString& password) {
    Firebird::IAttachment* a = Attach(connectionString, userName, password, -1);
    fbi::Status st;
    a->dropDatabase(&st);
    if (st.Failed()) {
        // A second status keeps the detach from overwriting the drop error, which is the one
        // reported. After a successful drop the attachment is already gone.
        fbi::Status st2;
        a->detach(&st2);
        st.Check();
    }
}

}  // namespace fb
