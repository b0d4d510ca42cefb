#pragma once
// The binary encoding of everything that crosses the link between the client and the
// application server: typed values (a text "5" stays a text, an integer 5 an integer), parameter
// lists and the frames that carry one message each. Reading never trusts the peer: every length
// is checked against what is left, nesting is bounded, and a bad input throws EWireError.
#include "platform/core/Exceptions.h"
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <utility>

// A malformed message or frame; the connection that sent it is ended.
class EWireError : public Exception {
public:
    using Exception::Exception;
};

// Type tags of encoded values.
enum class TWireType : uint8_t {
    Null = 0,
    Bool = 1,
    Int32 = 2,
    Int64 = 3,
    Double = 4,
    String = 5,
    Bytes = 6,
    Currency = 7, // exact money, raw value scaled by 10,000
    List = 8,
};

class TWireWriter {
public:
    void U8(uint8_t v) { buf_.append(char(v)); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(uint32_t(v)); }
    void I64(int64_t v);
    void F64(double v);
    void Bool(bool v) { U8(v ? 1 : 0); }
    void Str(const QString& s);
    void Bytes(const QByteArray& b);
    // Bytes of a large block (a data packet of a whole SELECT) kept as a part of its own instead
    // of copied into the message; TakeParts() gives the message without joining them.
    void LargeBytes(QByteArray b);
    void Value(const QVariant& v);
    void StrList(const QStringList& l);
    const QByteArray& Data() const {
        Join();
        return buf_;
    }
    QByteArray Take() {
        Join();
        return std::move(buf_);
    }
    // The message as consecutive parts (one when no large block was written).
    QByteArrayList TakeParts();

private:
    void Join() const;
    mutable QByteArray buf_;
    mutable QByteArrayList parts_; // what comes before buf_, when a large block was written
};

class TWireReader {
public:
    // The reader reads the caller's bytes in place: they must outlive it.
    explicit TWireReader(const QByteArray& data) : data_(data) {}
    explicit TWireReader(QByteArray&&) = delete;
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return int32_t(U32()); }
    int64_t I64();
    double F64();
    bool Bool() { return U8() != 0; }
    QString Str();
    QByteArray Bytes();
    // Skips a length-prefixed block and gives where its bytes lie in the message, so that a large
    // block can be cut out of the message without copying it.
    std::pair<qsizetype, qsizetype> BytesRange();
    QVariant Value() { return ValueAt(0); }
    QStringList StrList();
    bool AtEnd() const { return pos_ == data_.size(); }
    // Throws unless every byte was read: trailing garbage is as suspect as a short message.
    void ExpectEnd() const;

private:
    QVariant ValueAt(int depth);
    const char* Take(qsizetype n);
    const QByteArray& data_;
    qsizetype pos_ = 0;
};

// One parameter as the providers see it: a name, a field type of the dataset layer and a value.
struct TRemoteParam {
    QString Name;
    int DataType = 0;
    QVariant Value;
    int ParamType = 0; // input, output...; kept as the client sent it
    bool operator==(const TRemoteParam&) const = default;
};
using TRemoteParams = QList<TRemoteParam>;

void WriteParams(TWireWriter& w, const TRemoteParams& params);
TRemoteParams ReadParams(TWireReader& r);

// Frames: a fixed 12-byte header, then the payload.
//   bytes 0-3  "LMTR"          bytes 4-5  protocol version (big-endian)
//   byte  6    message type    byte  7    flags (0)
//   bytes 8-11 payload length (big-endian)
inline constexpr uint16_t kProtocolVersion = 1;
inline constexpr int kFrameHeaderSize = 12;
inline constexpr uint32_t kDefaultMaxFrame = 256u * 1024u * 1024u;
inline constexpr uint32_t kMaxFrameBeforeLogin = 64u * 1024u;
// Largest delta a client may send at once. The largest real one, a bank return of 100,000
// settlements, takes about 11 MB on the wire; a larger delta is read through and refused with a
// message, and the connection goes on.
inline constexpr uint32_t kDefaultMaxDeltaFrame = 32u * 1024u * 1024u;
// Largest request of any other kind (a DataRequest, a query's parameters): the largest real one,
// a configuration or layout file sent whole, takes a few megabytes.
inline constexpr uint32_t kDefaultMaxRequestFrame = 16u * 1024u * 1024u;
inline constexpr const char16_t* kPrazoQuadroEsgotado = u"o pedido não chegou inteiro no prazo";

struct TFrameHeader {
    uint16_t Version = 0;
    uint8_t Type = 0;
    uint8_t Flags = 0;
    uint32_t Length = 0;
};

QByteArray EncodeFrameHeader(uint8_t type, uint32_t length);
// Throws EWireError for a wrong magic, a wrong version or a length over maxFrame.
TFrameHeader DecodeFrameHeader(const char* header, uint32_t maxFrame);
