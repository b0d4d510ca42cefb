#pragma once
// Shared helpers of the layer's implementation (not for outside use: it pulls in the client
// library's headers and their macros).
#include "platform/firebird/DatabaseError.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>
#include <vector>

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

} // namespace fbi
