/*
 * Chooses the lock folder and publishes it through the FIREBIRD_LOCK environment variable.
 * PrepareDatabaseLockFolder keeps a folder already named there; otherwise
 * DefaultDatabaseLockFolder lists candidates in order of preference and returns the first that
 * PastaPropria can create or accept.
 */
#include "platform/core/DatabaseLockFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The folder exists (made now or before), is a real folder and not a link to one, belongs to this
// user and no one else may write in it.
bool PastaPropria(const QString& pasta) {
    const QByteArray nome = QFile::encodeName(pasta);
    // An existing folder is no failure here; the tests below apply to it just as to a new one.
    if (::mkdir(nome.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat does not follow links, so a link to a folder shows up as a link and fails S_ISDIR.
    if (::lstat(nome.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // Mode 0700 applies only when mkdir creates the folder; an older one may have wider
    // permissions.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
    return ::access(nome.constData(), R_OK | W_OK | X_OK) == 0;
}

bool PastaGravavel(const QString& pasta) {
    const QFileInfo info(pasta);
    return !pasta.isEmpty() && info.isAbsolute() && info.isDir() &&
           ::access(QFile::encodeName(pasta).constData(), W_OK | X_OK) == 0;
}

} // namespace

QString DefaultDatabaseLockFolder() {
    const QString uid = QString::number(::geteuid());
    QStringList candidatas;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (PastaGravavel(runtime)) candidatas << runtime + u"/lumetra-firebird"_s;
    if (PastaGravavel(u"/dev/shm"_s)) candidatas << u"/dev/shm/lumetra-firebird-"_s + uid;
    // /dev/shm and the temporary folder are shared between users, hence the uid in the name.
    candidatas << QDir::tempPath() + u"/lumetra-firebird-"_s + uid;
    for (const QString& c : std::as_const(candidatas))
        if (PastaPropria(c)) return c;
    return {};
}

QString PrepareDatabaseLockFolder() {
    QString pasta = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!pasta.isEmpty()) {
        // mkpath also creates missing parents, which the mkdir of PastaPropria does not.
        QDir().mkpath(pasta);
        return pasta;
    }
    pasta = DefaultDatabaseLockFolder();
    if (!pasta.isEmpty()) qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta));
    return pasta;
}
