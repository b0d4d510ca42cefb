#pragma once
// The commands of lumetra-admin. Each returns the process exit status: 0 done, 1 refused or
// failed (the message went to standard error), 2 wrong usage.
#include <QString>
#include <QStringList>

int RunAdmin(const QStringList& arguments);
