#pragma once
// Creating and dropping database files.
#include <QString>

using namespace Qt::StringLiterals;

namespace fb {

struct NewDatabaseOptions {
    QString userName = u"SYSTEMTABLES"_s; // becomes the owner of the database
    QString password;                                  // ignored by the embedded engine
    int pageSize = 8192;
    QString defaultCharset = u"WIN1252"_s;
    // Forced writes are a property of the database file; the owner may change them later
    // with SetForcedWrites. Scripts run faster without them, so a creator that runs many
    // statements may create with false and switch them on at the end.
    bool forcedWrites = true;
    // Pages of the database's own cache, kept in its header (what gfix -buffers sets); 0 leaves the
    // server's default (DefaultDbCachePages).
    int pageBuffers = 0;
};

// Creates a new, empty database at a connection string (local path or host:path).
// Errors: EDatabaseError, also when the file already exists ("I/O error ... exists").
void CreateDatabase(const QString& connectionString, const NewDatabaseOptions& options = {});

// Switches forced writes of an existing database on or off. Only the owner or SYSDBA may.
void SetForcedWrites(const QString& connectionString, const QString& userName, const QString& password,
                     bool on);

// Sets the page cache an existing database keeps in its header (what gfix -buffers sets); it takes
// effect when the database is next opened. Only the owner or SYSDBA may.
void SetPageBuffers(const QString& connectionString, const QString& userName, const QString& password,
                    int pages);

// Drops the database at a connection string (no other attachment may be open).
void DropDatabase(const QString& connectionString, const QString& userName = u"SYSTEMTABLES"_s,
                  const QString& password = {});

}  // namespace fb
using fb::NewDatabaseOptions;
using fb::CreateDatabase;
using fb::SetForcedWrites;
using fb::SetPageBuffers;
using fb::DropDatabase;
