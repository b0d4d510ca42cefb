#pragma once
// The messages between a client connection and the socket-server host. Every request gets exactly
// one reply, ReplyOk with the call's result or ReplyError with the message the user will read.
#include "platform/core/Exceptions.h"
#include "platform/remote/Wire.h"
#include <QList>
#include <QString>
#include <cstdint>

enum class TMsg : uint8_t {
    Connect = 1,           // Str ProgID, Str class id                       -> (nothing)
    Login = 2,             // Str user, Str password                         -> I32 user key
    OpenChild = 3,         // Str child name                                 -> U32 child id
    CloseChild = 4,        // U32 child id                                   -> (nothing)
    GetRecords = 5,        // U32 child, Str provider, params, Str command text, I32 count,
                           // Bool metadata only                             -> Bytes packet, params
    GetParams = 6,         // U32 child, Str provider                        -> params
    ApplyUpdates = 7,      // U32 child, Str provider, Bytes delta, I32 max errors
                           //                                                -> I32 error count, errors
    DataRequest = 8,       // U32 child, Str provider, value                 -> value
    Execute = 9,           // U32 child, Str provider, params, Str command   -> params
    GetProviderNames = 10, // U32 child                                      -> string list
    ReplyOk = 100,
    ReplyError = 101, // Str message, I32 SQLCODE, list of I64 GDS codes
};

bool IsRequest(uint8_t type);

// An error of a server call as the client receives it: the text for the user and, when the
// database raised it, the SQLCODE and the GDS status codes (retry on -901, readable messages on
// -803 and -530 are decided by these).
class ERemoteError : public Exception {
public:
    ERemoteError(QString message, int sqlCode = 0, QList<qint64> gdsCodes = {})
        : Exception(std::move(message)), sqlCode_(sqlCode), gdsCodes_(std::move(gdsCodes)) {}
    int SqlCode() const { return sqlCode_; }
    const QList<qint64>& GdsCodes() const { return gdsCodes_; }

private:
    int sqlCode_;
    QList<qint64> gdsCodes_;
};

// How a server's refusal of a login begins when the password could not be checked because the
// database would not open (busy, read-only, missing): the client says so and counts no failed
// guess.
inline constexpr char16_t kBancoDadosNaoAberto[] = u"O banco de dados não pôde ser aberto";

// How one delta row failed to apply.
struct TApplyError {
    int RowRef = 0;     // the row's reference in the delta
    int UpdateKind = 0; // the delta's kind: 1 modify, 2 insert, 3 delete
    QString Message;
    int SqlCode = 0;
    QList<qint64> GdsCodes;
};

void WriteError(TWireWriter& w, const QString& message, int sqlCode, const QList<qint64>& gds);
ERemoteError ReadError(TWireReader& r);
void WriteApplyErrors(TWireWriter& w, const QList<TApplyError>& errors);
QList<TApplyError> ReadApplyErrors(TWireReader& r);
