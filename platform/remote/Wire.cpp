#include "platform/remote/Wire.h"
#include "platform/core/Currency.h"
#include <QtEndian>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {
constexpr char kMagic[4] = {'L', 'M', 'T', 'R'};
constexpr int kMaxDepth = 8;

EWireError Malformed(const char* what) {
    return EWireError(u"Mensagem inválida recebida (%1)."_s.arg(QString::fromUtf8(what)));
}
} // namespace

void TWireWriter::U16(uint16_t v) {
    char b[2];
    qToBigEndian(v, b);
    buf_.append(b, 2);
}

void TWireWriter::U32(uint32_t v) {
    char b[4];
    qToBigEndian(v, b);
    buf_.append(b, 4);
}

void TWireWriter::I64(int64_t v) {
    char b[8];
    qToBigEndian(uint64_t(v), b);
    buf_.append(b, 8);
}

void TWireWriter::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    I64(int64_t(bits));
}

void TWireWriter::Str(const QString& s) {
    Bytes(s.toUtf8());
}

void TWireWriter::Bytes(const QByteArray& b) {
    U32(uint32_t(b.size()));
    buf_.append(b);
}

void TWireWriter::LargeBytes(QByteArray b) {
    U32(uint32_t(b.size()));
    parts_.append(std::move(buf_));
    buf_ = QByteArray();
    parts_.append(std::move(b));
}

void TWireWriter::Join() const {
    if (parts_.isEmpty()) return;
    qsizetype total = buf_.size();
    for (const auto& p : parts_)
        total += p.size();
    QByteArray all;
    all.reserve(total);
    for (const auto& p : parts_)
        all.append(p);
    all.append(buf_);
    buf_ = std::move(all);
    parts_.clear();
}

QByteArrayList TWireWriter::TakeParts() {
    QByteArrayList parts = std::move(parts_);
    parts_.clear();
    if (!buf_.isEmpty() || parts.isEmpty()) parts.append(std::move(buf_));
    buf_ = QByteArray();
    return parts;
}

void TWireWriter::StrList(const QStringList& l) {
    U32(uint32_t(l.size()));
    for (const auto& s : l)
        Str(s);
}

void TWireWriter::Value(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        U8(uint8_t(TWireType::Null));
        return;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        U8(uint8_t(TWireType::Currency));
        I64(v.value<Currency>().Raw());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        U8(uint8_t(TWireType::Bool));
        Bool(v.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        U8(uint8_t(TWireType::Int32));
        I32(v.toInt());
        return;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        U8(uint8_t(TWireType::Int64));
        I64(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        U8(uint8_t(TWireType::Double));
        F64(v.toDouble());
        return;
    case QMetaType::QString:
    case QMetaType::QChar:
        U8(uint8_t(TWireType::String));
        Str(v.toString());
        return;
    case QMetaType::QByteArray:
        U8(uint8_t(TWireType::Bytes));
        Bytes(v.toByteArray());
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList l = v.toList();
        U8(uint8_t(TWireType::List));
        U32(uint32_t(l.size()));
        for (const auto& e : l)
            Value(e);
        return;
    }
    default:
        // Dates travel as TDateTime doubles; anything else becomes text rather than vanishing.
        U8(uint8_t(TWireType::String));
        Str(v.toString());
        return;
    }
}

const char* TWireReader::Take(qsizetype n) {
    if (n < 0 || n > data_.size() - pos_) throw Malformed("truncada");
    const char* p = data_.constData() + pos_;
    pos_ += n;
    return p;
}

uint8_t TWireReader::U8() {
    return uint8_t(*Take(1));
}
uint16_t TWireReader::U16() {
    return qFromBigEndian<uint16_t>(Take(2));
}
uint32_t TWireReader::U32() {
    return qFromBigEndian<uint32_t>(Take(4));
}
int64_t TWireReader::I64() {
    return int64_t(qFromBigEndian<uint64_t>(Take(8)));
}

double TWireReader::F64() {
    const uint64_t bits = uint64_t(I64());
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

QByteArray TWireReader::Bytes() {
    const uint32_t n = U32();
    const char* p = Take(qsizetype(n));
    return QByteArray(p, qsizetype(n));
}

std::pair<qsizetype, qsizetype> TWireReader::BytesRange() {
    const uint32_t n = U32();
    const qsizetype at = pos_;
    Take(qsizetype(n));
    return {at, qsizetype(n)};
}

QString TWireReader::Str() {
    return QString::fromUtf8(Bytes());
}

QStringList TWireReader::StrList() {
    const uint32_t n = U32();
    if (n > uint32_t(data_.size() - pos_) / 4) throw Malformed("lista");
    QStringList l;
    l.reserve(qsizetype(n));
    for (uint32_t i = 0; i < n; ++i)
        l.append(Str());
    return l;
}

QVariant TWireReader::ValueAt(int depth) {
    if (depth > kMaxDepth) throw Malformed("aninhamento");
    switch (TWireType(U8())) {
    case TWireType::Null:
        return QVariant();
    case TWireType::Bool:
        return QVariant(Bool());
    case TWireType::Int32:
        return QVariant(I32());
    case TWireType::Int64:
        return QVariant(qlonglong(I64()));
    case TWireType::Double:
        return QVariant(F64());
    case TWireType::String:
        return QVariant(Str());
    case TWireType::Bytes:
        return QVariant(Bytes());
    case TWireType::Currency:
        return QVariant::fromValue(Currency::FromRaw(I64()));
    case TWireType::List: {
        const uint32_t n = U32();
        // Each element takes at least its tag byte.
        if (n > uint32_t(data_.size() - pos_)) throw Malformed("lista");
        QVariantList l;
        l.reserve(qsizetype(n));
        for (uint32_t i = 0; i < n; ++i)
            l.append(ValueAt(depth + 1));
        return l;
    }
    }
    throw Malformed("tipo de valor");
}

void TWireReader::ExpectEnd() const {
    if (pos_ != data_.size()) throw Malformed("bytes sobrando");
}

void WriteParams(TWireWriter& w, const TRemoteParams& params) {
    w.U32(uint32_t(params.size()));
    for (const auto& p : params) {
        w.Str(p.Name);
        w.I32(p.DataType);
        w.I32(p.ParamType);
        w.Value(p.Value);
    }
}

TRemoteParams ReadParams(TWireReader& r) {
    const uint32_t n = r.U32();
    if (n > 65535) throw Malformed("parâmetros");
    TRemoteParams params;
    for (uint32_t i = 0; i < n; ++i) {
        TRemoteParam p;
        p.Name = r.Str();
        p.DataType = r.I32();
        p.ParamType = r.I32();
        p.Value = r.Value();
        params.append(std::move(p));
    }
    return params;
}

QByteArray EncodeFrameHeader(uint8_t type, uint32_t length) {
    QByteArray h(kFrameHeaderSize, '\0');
    std::memcpy(h.data(), kMagic, 4);
    qToBigEndian(kProtocolVersion, h.data() + 4);
    h[6] = char(type);
    h[7] = 0;
    qToBigEndian(length, h.data() + 8);
    return h;
}

TFrameHeader DecodeFrameHeader(const char* header, uint32_t maxFrame) {
    if (std::memcmp(header, kMagic, 4) != 0) throw Malformed("assinatura do quadro");
    TFrameHeader h;
    h.Version = qFromBigEndian<uint16_t>(header + 4);
    h.Type = uint8_t(header[6]);
    h.Flags = uint8_t(header[7]);
    h.Length = qFromBigEndian<uint32_t>(header + 8);
    if (h.Version != kProtocolVersion) throw Malformed("versão do protocolo");
    if (h.Length > maxFrame) throw Malformed("quadro maior que o limite");
    return h;
}
