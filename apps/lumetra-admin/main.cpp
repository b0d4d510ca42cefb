#include "apps/lumetra-admin/AdminTool.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumetra-admin"));
    return RunAdmin(QCoreApplication::arguments());
}
