#pragma once
// Readable failures for texts: GoogleTest prints a QString or a QStringList in its messages
// through these. One definition for every test program, whose files compile together in batches.
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << "\n" << l.join(u'\n').toStdString();
}
