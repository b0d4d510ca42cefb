#pragma once
// A throw-away database in a temporary folder, shared by the tests of one suite.
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Script.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

namespace fbtest {

// The embedded engine keeps its lock files in FIREBIRD_LOCK; ctest points it into the build
// folder, a test run by hand gets a private one.
inline void EnsureLockFolder() {
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        static QTemporaryDir lockDir;
        qputenv("FIREBIRD_LOCK", lockDir.path().toUtf8());
    } else {
        QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
    }
}

struct TempDatabase {
    QTemporaryDir dir;
    QString path;

    explicit TempDatabase(const QString& script = {}, const QString& name = u"test.fdb"_s) {
        EnsureLockFolder();
        path = dir.filePath(name);
        NewDatabaseOptions o;
        o.forcedWrites = false; // throw-away: no need to wait for the disk
        CreateDatabase(path, o);
        if (!script.isEmpty()) {
            TCvDataBase db;
            Configure(db);
            ExecuteSqlScript(db, script);
        }
    }
    ~TempDatabase() {
        try {
            DropDatabase(path);
        } catch (...) {
        }
    }
    void Configure(TCvDataBase& db) const {
        db.SetDatabaseName(path);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
    }
};

} // namespace fbtest
