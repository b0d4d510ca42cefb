#pragma once
// Passwords are kept only as salted slow hashes. The system compares passwords without regard to
// case, so the hash is of the upper-cased password.
#include <QByteArray>
#include <QStringView>

// A self-describing hash string (algorithm, parameters, salt and hash) to store as text.
QByteArray HashPassword(QStringView password);
bool VerifyPassword(const QByteArray& storedHash, QStringView password);
