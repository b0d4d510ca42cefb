#include "apps/lumetra-admin/AdminTool.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"lumetra-admin"_s);
    return RunAdmin(QCoreApplication::arguments());
}
