#pragma once
// Shared helpers of the layer's implementation (not for outside use: it pulls in the client
// library's headers and their macros).
#include "platform/firebird/DatabaseError.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>
#include <vector>

namespace fb {

namespace fbi {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
Firebird::IProvider* Provider();

// Builds the exception from a status vector that holds an error.
EDatabaseError ErrorFromStatus(Firebird::IStatus* status, const QString& context = {});

// A status object with its wrapper; Check() throws the error it holds, if any.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    Firebird::CheckStatusWrapper* get() { return &wrapper_; }
    bool Failed() const { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void Check(const QString& context = {});
    void Clear() { wrapper_.init(); }

private:
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// Parameter blocks of attachments and transactions.
class Pb {
public:
    void Byte(unsigned char b) { data_.push_back(char(b)); }
    void Str(unsigned char tag, const QByteArray& s);
    void Int(unsigned char tag, int value); // 4-byte little-endian value with length 4
    const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(data_.data()); }
    unsigned Size() const { return unsigned(data_.size()); }

private:
    QByteArray data_;
};

// Whether a connection string names a file that this process opens through the embedded engine
// ("/dados/LUMETRA.FDB", an alias) rather than a database of a server ("host:path",
// "host/port:path", "inet://host/path").
bool IsLocalDatabase(QStringView connectionString);

// What an attachment through the embedded engine adds to its parameters: the database is its own
// security database. Statements such as REVOKE ALL ON ALL reach the security database; the
// machine's own (that of the Firebird server's installation) is held open by a running server,
// and the embedded engine, being another engine instance, cannot lock it ("Database already
// opened with engine instance, incompatible with current"). Nothing for a server's database.
void AddEmbeddedSettings(Pb& dpb, const QString& connectionString);

// Firebird DATE/TIME/TIMESTAMP <-> TDateTime (days since 30/12/1899).
constexpr int DateOffset = 15018;           // ISC_DATE of 30/12/1899 (days since 17/11/1858)
constexpr double TicksPerDay = 864000000.0; // ISC_TIME is in 1/10000 s
double FromIscDate(int d);
double FromIscTime(unsigned t);
int ToIscDate(double v);
unsigned ToIscTime(double v);

// Releases an interface pointer and nulls it.
template <typename T> void Release(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}

QByteArray Utf8(const QString& s);

// The attachment's character set. The databases are WIN1252 and the connection speaks the
// same set: under a UTF8 connection the server describes every text of n characters with 4n
// bytes and a message field holds at most 32765, so a VARCHAR(8192) or VARCHAR(10000) column
// could be neither written through a parameter nor read whole (the server converts to that
// description on its side, whatever the client's message says).
constexpr int CsNone = 0;
constexpr int CsOctets = 1;
constexpr int CsUtf8 = 4;
constexpr int CsWin1252 = 53;
constexpr const char* ConnectionCharSet = "WIN1252";

// Text in the connection's character set. A character the set lacks is an error naming it
// (the codec would put a substitute in its place and the stored text would silently differ
// from the one typed); `what` opens the message ("O comando SQL", "O texto do parâmetro X").
QByteArray ToConnection(QStringView text, const QString& what);
// Text that came from the server in the connection's character set: SQL text, names, plans.
QString FromConnection(QByteArrayView bytes);

} // namespace fbi

}  // namespace fb
