#pragma once
// The socket server's log file: every line is appended (a restart keeps what the file held), is
// stamped with the date and time it was written, and reaches the file at once.
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QString>

class THostLog {
public:
    // Opens (or creates) the file for appending; throws Exception when it cannot.
    explicit THostLog(const QString& path);
    // One stamped line; a text of several lines is kept on one, its breaks shown as " | ". A
    // line the disk has no room for is left out whole (never cut), and the first line written
    // afterwards is preceded by one that says how many were lost.
    void Write(const QString& text);
    // The line as written at `when`: "yyyy-MM-dd hh:mm:ss.zzz text".
    static QString Line(const QDateTime& when, const QString& text);

private:
    bool Acrescenta(const QByteArray& linhas);
    QMutex mutex_;
    QFile file_;
    int perdidas_ = 0;
};
