// The embedded database engine's lock folder: in the user's runtime folder (memory), never on
// the data disk, and only a folder of the user's own.
#include "platform/core/DatabaseLockFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Sets an environment variable for the life of the object.
class TVariavel {
public:
    // Members are set in the order they are declared, so the old value and the set flag are read
    // before the body overwrites the variable. The flag is kept apart because an empty value and
    // an unset variable both read back as an empty array.
    TVariavel(const char* nome, const QByteArray& valor) : nome_(nome), antes_(qgetenv(nome)), tinha_(qEnvironmentVariableIsSet(nome)) {
        qputenv(nome, valor);
    }
    ~TVariavel() {
        if (tinha_)
            qputenv(nome_, antes_);
        else
            qunsetenv(nome_);
    }

private:
    const char* nome_;
    QByteArray antes_;
    bool tinha_;
};

// The mask leaves the nine permission bits without the file type. A failed stat gives -1, which no
// real mode can equal.
int Modo(const QString& pasta) {
    struct stat st {};
    return ::stat(QFile::encodeName(pasta).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

TEST(DatabaseLockFolder, InTheRuntimeFolderOnlyForItsUser) {
    QTemporaryDir runtime;
    // Declared after the folder, so it is destroyed first: the variable is put back before the
    // folder it names is deleted.
    TVariavel xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString pasta = DefaultDatabaseLockFolder();
    EXPECT_EQ(pasta, runtime.filePath(u"lumetra-firebird"_s));
    EXPECT_TRUE(QFileInfo(pasta).isDir());
    EXPECT_EQ(Modo(pasta), 0700);
    // Found again as it is.
    EXPECT_EQ(DefaultDatabaseLockFolder(), pasta);
}

TEST(DatabaseLockFolder, LinkOrOpenFolderIsPassedOver) {
    QTemporaryDir runtime, alheia;
    TVariavel xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // The target is a folder this same process made, so it is the link itself that has to be
    // turned down, not a foreign owner.
    ASSERT_TRUE(QFile::link(alheia.path(), runtime.filePath(u"lumetra-firebird"_s)));
    QString pasta = DefaultDatabaseLockFolder();
    EXPECT_FALSE(pasta.isEmpty());
    EXPECT_FALSE(pasta.startsWith(runtime.path())) << pasta.toStdString();

    QFile::remove(runtime.filePath(u"lumetra-firebird"_s));
    QDir().mkdir(runtime.filePath(u"lumetra-firebird"_s));
    // Qt's flags give one hex digit each to owner, user, group and others, so 0x7777 is mode 0777
    // on disk.
    QFile::setPermissions(runtime.filePath(u"lumetra-firebird"_s), QFileDevice::Permissions(0x7777)); // anyone writes
    pasta = DefaultDatabaseLockFolder();
    EXPECT_FALSE(pasta.startsWith(runtime.path())) << pasta.toStdString();
}

TEST(DatabaseLockFolder, GivenFolderIsKeptAndMade) {
    QTemporaryDir dir;
    const QString dada = dir.filePath(u"travas/firebird"_s);
    TVariavel lock("FIREBIRD_LOCK", QFile::encodeName(dada));
    EXPECT_EQ(PrepareDatabaseLockFolder(), dada);
    EXPECT_TRUE(QFileInfo(dada).isDir());
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), dada);
}

TEST(DatabaseLockFolder, UnsetTakesTheDefault) {
    QTemporaryDir runtime;
    TVariavel xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // PrepareDatabaseLockFolder writes this variable itself; the guard's destructor undoes that,
    // so the temporary path does not reach later tests.
    TVariavel lock("FIREBIRD_LOCK", QByteArray());
    EXPECT_EQ(PrepareDatabaseLockFolder(), runtime.filePath(u"lumetra-firebird"_s));
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), runtime.filePath(u"lumetra-firebird"_s));
}

} // namespace
