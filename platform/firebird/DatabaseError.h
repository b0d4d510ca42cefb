#pragma once
// Errors reported by the database server, with the codes by which callers recognise them.
#include "platform/core/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace fb {

class EDatabaseError : public Exception {
public:
    // Message() is the text the user reads: without the server's trailing "At procedure/function/
    // trigger/block ..." lines (where in the PSQL code the error arose) and, for an exception raised
    // by PSQL code, without its number and name, so that only its own text is left. FullMessage()
    // keeps all of it, for logs.
    EDatabaseError(QString message, int sqlCode = 0, std::vector<intptr_t> gdsCodes = {},
                   QByteArray sqlState = {});
    // A text of this layer's own for the user, the server's whole text kept for the log only.
    struct TextoUsuario {
        QString texto;
    };
    EDatabaseError(TextoUsuario user, QString fullMessage, int sqlCode, std::vector<intptr_t> gdsCodes,
                   QByteArray sqlState);

    // The server's whole text, with the lines that locate the error in procedures and triggers.
    const QString& FullMessage() const { return fullMessage_; }

    // The SQLCODE of the error (negative; 0 for errors raised by this layer itself).
    int SqlCode() const { return sqlCode_; }
    // Every GDS code of the status vector, in order (the first is the main error).
    const std::vector<intptr_t>& GdsCodes() const { return gdsCodes_; }
    intptr_t GdsCode() const { return gdsCodes_.empty() ? 0 : gdsCodes_.front(); }
    bool HasGdsCode(intptr_t code) const;
    // Five-character SQLSTATE, empty when the server gave none.
    const QByteArray& SqlState() const { return sqlState_; }

    // Another transaction holds the row (update conflict under no-wait, deadlock, lock conflict).
    // Firebird 3 reports an ordinary conflict as SQLCODE -913 / SQLSTATE 40001 where older
    // servers gave -901; the callers' retry logic treats both alike.
    bool IsLockConflict() const;
    bool IsUniqueViolation() const { return sqlCode_ == -803; }
    bool IsForeignKeyViolation() const { return sqlCode_ == -530; }

private:
    QString fullMessage_;
    int sqlCode_;
    std::vector<intptr_t> gdsCodes_;
    QByteArray sqlState_;
};

// The text a user reads: an exception raised in a procedure carries, after its own message,
// one line per procedure, function, trigger or block it passed through; callers that check
// how a message ends (a login refused "...Usuário/Senha não cadastrado") need them gone.
QString WithoutPsqlLocation(const QString& message);

// The text of an exception raised by PSQL code without the lines "exception <number>" and
// "-<name>" that precede it (and without the dash of its text); other messages as they are.
QString WithoutExceptionHeader(const QString& message);

namespace FbGds {
// The GDS codes callers most often test.
inline constexpr intptr_t Deadlock = 335544336;
inline constexpr intptr_t LockConflict = 335544345;
inline constexpr intptr_t UpdateConflict = 335544451;
inline constexpr intptr_t LockTimeout = 335544510;
inline constexpr intptr_t UniqueKeyViolation = 335544665;
inline constexpr intptr_t ForeignKey = 335544466;
inline constexpr intptr_t NoPermission = 335544352;
inline constexpr intptr_t IoError = 335544344;
inline constexpr intptr_t Unavailable = 335544375;
} // namespace FbGds

}  // namespace fb
using fb::EDatabaseError;
using fb::WithoutExceptionHeader;
using fb::WithoutPsqlLocation;
