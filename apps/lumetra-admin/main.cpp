#include "apps/lumetra-admin/AdminTool.h"
#include "platform/core/DatabaseLockFolder.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    // The embedded database engine's lock tables, off the data disk and apart from a server's.
    PrepareDatabaseLockFolder();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"lumetra-admin"_s);
    return RunAdmin(QCoreApplication::arguments());
}
