/*
 * Runs SQL statements through Firebird's object interface and decodes the rows they return.
 * Opening and executing share one path: master values are copied into the parameters, a
 * transaction is started if none is active, the statement is prepared unless it already is, and
 * BindParams lays the values out in an input message. Fetches write into row_, a raw buffer that
 * all fields of the query share, and each TField decodes its own bytes on demand, so its value
 * changes with every Next. Unprepare drops the statement together with its input message, fields
 * and row. TCvQuery adds a plan text kept per preparation.
 */
#include "platform/firebird/Query.h"

#include "platform/core/Exceptions.h"
#include "platform/core/TextCodec.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbInternal.h"
#include "platform/firebird/LiveHandles.h"
#include "platform/firebird/Transaction.h"

#include <array>
#include <cmath>
#include <memory>
#include <cstring>

using namespace Qt::StringLiterals;

namespace fb {

using fbi::Release;

// The status object that preparing, binding, executing and fetching share. Several cleanup paths
// use a local status instead, so that a second failure does not replace the error held here.
struct TCvCustomQuery::StatusHolder {
    fbi::Status st;
};

// The input message of a prepared statement. The markers' own types are read once. The message
// that describes the values (their kinds, the room of their texts) is built for the values of a
// run and serves the runs after it while their values keep those kinds and their texts fit: a
// statement of an apply runs for every row of a packet, and building the description anew on
// every run cost more than the run's own work on this side. Everything here goes with the
// statement (Unprepare, which the destructor and a closing database call).
struct TCvCustomQuery::InputMessage {
    // How a value is described in the message. A null value fits any description.
    enum Kind : unsigned char {
        // Occurs in RunKinds only. When the description is built, Original takes its place in
        // Kinds, because the marker still needs some type there.
        Null,
        // The marker's own type, used for blob markers and for markers that were null when the
        // description was built.
        Original,
        Int64,
        Date,
        Time,
        Timestamp,
        Double,
        Scaled,
        Text,
        Bytes,
        Boolean
    };

    Firebird::IMessageMetadata* In = nullptr; // the markers' own description
    std::vector<unsigned> MarkerTypes;        // each marker's type, without the null flag
    std::vector<int> MarkerSubTypes;

    // Owned here and null until a run has built it. The vectors below, down to NullOffsets, have
    // one entry per marker and belong to this description, so they are replaced together with it.
    Firebird::IMessageMetadata* Meta = nullptr; // the message built for Kinds and Room
    std::vector<Kind> Kinds;
    std::vector<unsigned> Room; // bytes of a text or bytes value
    std::vector<unsigned> Types, Offsets, NullOffsets;
    unsigned Length = 0;

    // BindParams refills it on every run, and the server reads the values straight from it during
    // the call.
    std::vector<unsigned char> Buffer; // the values of the last run
    // Text already converted, or bytes, prepared while the kinds are worked out and copied into
    // Buffer later in the same run.
    std::vector<QByteArray> Texts;
    std::vector<Kind> RunKinds;
    // Points into the query's params_. The pointers are set and used within one BindParams call
    // and mean nothing once the list changes.
    std::vector<const TParam*> RunParams;

    InputMessage() = default;
    // The destructor releases both metadata references, so a copy would release them twice.
    InputMessage(const InputMessage&) = delete;
    InputMessage& operator=(const InputMessage&) = delete;
    ~InputMessage() {
        Release(Meta);
        Release(In);
    }
};

namespace {

using fbi::CsNone;
using fbi::CsOctets;
using fbi::CsUtf8;
using fbi::CsWin1252;

// Zero or a negative n gives 1. The largest n whose result fits in qint64 is 18.
qint64 Pow10(int n) {
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Divides rounding halves away from zero.
qint64 DivRound(qint64 v, qint64 d) {
    const qint64 q = v / d;
    const qint64 r = v % d;
    // Division cuts toward zero and the remainder keeps the sign of v: -25 by 10 gives q -2 and r
    // -5, twice 5 reaches 10, and the result is -3.
    if (2 * (r < 0 ? -r : r) >= d) return q + (v < 0 ? -1 : 1);
    return q;
}

// Divides rounding halves to even (how Currency rounds what does not fit in four decimals).
qint64 DivRoundEven(qint64 v, qint64 d) {
    qint64 q = v / d;
    const qint64 r = v % d;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    // A tie moves only an odd quotient: 25 by 10 stays 2, 35 by 10 becomes 4, and -35 by 10
    // becomes -4.
    if (twice > d || (twice == d && (q % 2) != 0)) q += (v < 0 ? -1 : 1);
    return q;
}

// Prints a scaled integer without going through floating point. With scale 2, -1250 splits into 12
// and "50", loses the trailing zero and gives "-12.5"; 1200 gives "12".
QString ScaledText(qint64 raw, int scale) {
    if (scale <= 0) return QString::number(raw);
    const bool neg = raw < 0;
    // Work with the magnitude as unsigned so that the smallest int64 does not overflow.
    const quint64 mag = neg ? quint64(0) - quint64(raw) : quint64(raw);
    const quint64 p = quint64(Pow10(scale));
    // The padding keeps zeros right after the point: 105 with scale 2 leaves the remainder 5,
    // which must become "05" for "1.05".
    QString frac = QString::number(mag % p).rightJustified(scale, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString text = QString::number(mag / p);
    if (!frac.isEmpty()) text += QLatin1Char('.') + frac;
    return neg ? QLatin1Char('-') + text : text;
}

// The result decides how a statement is run: Select and SelectForUpdate open a cursor, and the
// other kinds go through execute.
TStatementType StatementTypeOf(unsigned t) {
    switch (t) {
    case isc_info_sql_stmt_select:
        return TStatementType::Select;
    case isc_info_sql_stmt_insert:
        return TStatementType::Insert;
    case isc_info_sql_stmt_update:
        return TStatementType::Update;
    case isc_info_sql_stmt_delete:
        return TStatementType::Delete;
    case isc_info_sql_stmt_ddl:
        return TStatementType::Ddl;
    case isc_info_sql_stmt_exec_procedure:
        return TStatementType::ExecProcedure;
    case isc_info_sql_stmt_select_for_upd:
        return TStatementType::SelectForUpdate;
    case isc_info_sql_stmt_set_generator:
        return TStatementType::SetGenerator;
    default:
        return TStatementType::Other;
    }
}

// The connection's set is WIN1252, one byte per character: its 256 characters are read once from
// the platform's converter, so that a fetched column does not open a converter per value (which
// cost more than the fetch itself on large result sets). Null when some byte does not decode to
// exactly one character: the converter then handles every value.
const std::array<char16_t, 256>* ConnectionCharTable() {
    // A function-local static is initialised once even if several threads arrive together, and the
    // table is not changed afterwards.
    static const std::unique_ptr<std::array<char16_t, 256>> table = [] {
        auto t = std::make_unique<std::array<char16_t, 256>>();
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QString s = fbi::FromConnection(QByteArrayView(&c, 1));
            if (s.size() != 1) return std::unique_ptr<std::array<char16_t, 256>>();
            (*t)[size_t(b)] = s[0].unicode();
        }
        return t;
    }();
    return table.get();
}

// Collects the bits of all bytes and tests the top one once at the end; an empty text counts as
// ASCII.
bool IsAscii(const char* p, int len) {
    unsigned char any = 0;
    for (int i = 0; i < len; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return any < 0x80;
}

QString FromConnectionText(const char* p, int len) {
    const std::array<char16_t, 256>* table = ConnectionCharTable();
    if (!table) return fbi::FromConnection(QByteArrayView(p, len));
    // One byte gives one UTF-16 unit, so the length is known beforehand and the loop fills every
    // position of the uninitialised string.
    QString s(qsizetype(len), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    for (int i = 0; i < len; ++i)
        out[i] = (*table)[static_cast<unsigned char>(p[i])];
    return s;
}

// Chooses the decoding by the column's character set. Octets go through Latin-1, which maps each
// byte to the character of the same number, so no byte is lost.
QString DecodeText(const char* p, int len, int charSet) {
    switch (charSet) {
    case CsOctets:
        return QString::fromLatin1(p, len);
    case CsUtf8:
        return QString::fromUtf8(p, len);
    case CsNone:
        // Bytes as some client stored them: this layer writes WIN1252, older tools UTF-8. Plain
        // ASCII reads the same either way.
        if (IsAscii(p, len)) return QString::fromLatin1(p, len);
        // UTF-8 is tried first because accented WIN1252 text seldom forms valid UTF-8: the bytes
        // C3 A9 read as é, while a lone E9 is invalid and falls through to the connection's table,
        // which also gives é.
        if (IsValidUtf8(QByteArrayView(p, len))) return DecodeUtf8OrWindows1252(QByteArrayView(p, len));
        return FromConnectionText(p, len);
    default:
        // The server converts every other set to the connection's.
        return FromConnectionText(p, len);
    }
}

// Writes bytes as a new blob and returns its id.
ISC_QUAD WriteBlob(Firebird::IAttachment* att, Firebird::ITransaction* tr, const QByteArray& data) {
    // Empty data still creates a blob, so the column gets an empty value and not a null.
    fbi::Status st;
    ISC_QUAD id{};
    Firebird::IBlob* blob = att->createBlob(&st, tr, &id, 0, nullptr);
    st.Check();
    qsizetype pos = 0;
    while (pos < data.size()) {
        // A Firebird segment is limited to 65535 bytes, so longer data has to be split: 70000
        // bytes go as 32768, 32768 and 4464.
        const unsigned chunk = unsigned(std::min<qsizetype>(data.size() - pos, 32768));
        blob->putSegment(&st, chunk, data.constData() + pos);
        if (st.Failed()) {
            // The cancel reports into its own status, so that st still holds the write error that
            // the next Check throws.
            fbi::Status st2;
            blob->cancel(&st2);
            st.Check();
        }
        pos += chunk;
    }
    blob->close(&st);
    st.Check();
    return id;
}

// Copies a master's column into a detail's parameter with the setter that fits the column's type.
// Blob and memo columns are read from the server here, so the master's transaction must be active.
void AssignFieldToParam(const TField& f, TParam& p) {
    if (f.IsNull()) {
        p.Clear();
        // A null takes the column's type only if the parameter has none yet; a type set earlier is
        // kept.
        if (p.DataType() == TFieldType::ftUnknown) p.SetDataType(f.DataType());
        return;
    }
    switch (f.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
        p.SetAsInteger(f.AsInteger());
        break;
    case TFieldType::ftLargeint:
        p.SetAsLargeInt(f.AsLargeInt());
        break;
    case TFieldType::ftFloat:
        p.SetAsFloat(f.AsFloat());
        break;
    case TFieldType::ftBCD:
        // Passes through Currency, so a NUMERIC with more than four decimals arrives rounded to
        // four.
        p.SetAsCurrency(f.AsCurrency());
        break;
    case TFieldType::ftDate:
        p.SetAsDate(f.AsDateTime());
        break;
    case TFieldType::ftTime:
        p.SetAsTime(f.AsDateTime());
        break;
    case TFieldType::ftDateTime:
        p.SetAsDateTime(f.AsDateTime());
        break;
    case TFieldType::ftBlob:
        p.SetAsBlob(f.AsBytes());
        break;
    case TFieldType::ftMemo:
        p.SetAsMemo(f.AsString());
        break;
    case TFieldType::ftBoolean:
        p.SetAsBoolean(f.AsBoolean());
        break;
    default:
        p.SetAsString(f.AsString());
        break;
    }
}

} // namespace

// ---------------------------------------------------------------- TField

const unsigned char* TField::Data() const {
    // The address is inside the query's row buffer: the next fetch overwrites the bytes, and a new
    // preparation can move the buffer.
    return query_->row_.data() + offset_;
}

bool TField::IsNull() const {
    const auto* row = query_->row_.data();
    // The null indicator is a separate 16-bit value in the row, and anything but zero means null.
    // Copying it with memcpy avoids reading a short through a byte pointer of unknown alignment.
    short flag;
    std::memcpy(&flag, row + nullOffset_, sizeof flag);
    return flag != 0;
}

// Gives the stored integer without applying the decimals: 12.34 in a NUMERIC(9,2) comes back as
// 1234. The caller must combine it with scale_.
qint64 TField::AsScaledInteger() const {
    if (IsNull()) return 0;
    const unsigned char* p = Data();
    switch (sqlType_) {
    case SQL_SHORT: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case SQL_LONG: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case SQL_INT64: {
        int64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    default:
        // BuildFields sets the scale of floating point and character columns to zero, so for them
        // the factor is 1 and the value is simply rounded to a whole number.
        return qint64(std::llround(AsFloat() * double(Pow10(scale_))));
    }
}

qint64 TField::AsLargeInt() const {
    if (IsNull()) return 0;
    switch (sqlType_) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Rounds halves away from zero and does so on integers: 1250 with scale 2 stands for 12.50
        // and gives 13.
        return scale_ == 0 ? AsScaledInteger() : DivRound(AsScaledInteger(), Pow10(scale_));
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return qint64(std::llround(AsFloat()));
    case SQL_BOOLEAN:
        return *Data() ? 1 : 0;
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIME:
        // Drops the time of day, so 45000.75 gives day 45000 and a TIME column gives 0.
        return qint64(std::trunc(AsDateTime()));
    default: {
        // Character and blob columns are parsed from their text, blanks around it ignored; a text
        // that is not entirely an integer throws.
        const QString s = AsString().trimmed();
        bool ok = false;
        const qint64 v = s.toLongLong(&ok);
        if (!ok) throw EConvertError(u"'%1' is not a valid integer value"_s.arg(s));
        return v;
    }
    }
}

int TField::AsInteger() const {
    return int(AsLargeInt());
}

double TField::AsFloat() const {
    if (IsNull()) return 0;
    const unsigned char* p = Data();
    switch (sqlType_) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Where long double is wider than double, the 64-bit integer enters the division exactly
        // and rounding happens once, on the way back to double.
        return scale_ == 0 ? double(AsScaledInteger())
                           : double(static_cast<long double>(AsScaledInteger()) / Pow10(scale_));
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    case SQL_BOOLEAN:
        return *p ? 1 : 0;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
        return AsDateTime();
    default: {
        const QString s = AsString().trimmed();
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok) throw EConvertError(u"'%1' is not a valid floating point value"_s.arg(s));
        return v;
    }
    }
}

// Integer columns are converted on integers alone, so a NUMERIC value never passes through binary
// floating point on its way to Currency.
Currency TField::AsCurrency() const {
    if (IsNull()) return Currency();
    switch (sqlType_) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const qint64 raw = AsScaledInteger();
        // Currency counts ten-thousandths, so fewer decimals are scaled up: 1234 with scale 2
        // becomes the raw value 123400, which is 12.34.
        if (scale_ <= 4) return Currency::FromRaw(raw * Pow10(4 - scale_));
        // With more than four decimals the surplus is divided away: 1234550 with scale 6 is
        // 12345.5 ten-thousandths, a tie on an odd quotient, and gives 12346, or 1.2346.
        return Currency::FromRaw(DivRoundEven(raw, Pow10(scale_ - 4)));
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Currency::FromDouble(AsFloat());
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: {
        const QString s = AsString().trimmed();
        const auto c = Currency::FromString(s);
        if (!c) throw EConvertError(u"'%1' is not a valid floating point value"_s.arg(s));
        return *c;
    }
    default:
        return Currency::FromDouble(AsFloat());
    }
}

// Nulls return DataVazia, so a caller that must tell a null from a stored date has to ask IsNull.
TDateTime TField::AsDateTime() const {
    if (IsNull()) return DataVazia;
    const unsigned char* p = Data();
    switch (sqlType_) {
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, 4);
        return fbi::FromIscDate(d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, 4);
        return fbi::FromIscTime(t);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        // Day and time are joined by magnitude: day -2 at six in the morning becomes -2.25, not
        // -1.75.
        const double d = fbi::FromIscDate(ts.timestamp_date);
        const double t = fbi::FromIscTime(ts.timestamp_time);
        // Before 30/12/1899 the platform keeps the time as a fraction of the same sign.
        return d < 0 ? d - t : d + t;
    }
    case SQL_TEXT:
    case SQL_VARYING: {
        const QString s = AsString().trimmed();
        // Each format must match the whole text, so a text with a time is not accepted by a
        // date-only format. The first match wins, day-first forms before year-first ones.
        for (const char* fmt : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
            if (dt.isValid()) return FromQDateTime(dt);
        }
        throw EConvertError(u"'%1' is not a valid date"_s.arg(s));
    }
    default:
        // AsFloat and AsDateTime call each other, but each only for types that the other decodes
        // itself, so the calls cannot go round in a circle.
        return AsFloat();
    }
}

// The row holds just the blob's id. The content is fetched from the server on every call, which
// needs the attachment and an active transaction.
QByteArray TField::ReadBlob() const {
    ISC_QUAD id;
    std::memcpy(&id, Data(), sizeof id);
    auto* q = const_cast<TCvCustomQuery*>(query_);
    if (!q->transaction_ || !q->transaction_->Active() || !q->database_)
        throw EDatabaseError(
            u"Cannot read BLOB field %1: transaction is not active"_s.arg(name_));
    fbi::Status st;
    Firebird::IBlob* blob =
        q->database_->Attachment()->openBlob(&st, q->transaction_->Handle(), &id, 0, nullptr);
    st.Check();
    QByteArray out;
    char buf[32768];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof buf, buf, &got);
        // RESULT_SEGMENT means that the buffer was filled before the segment ended. The rest comes
        // with the next call, so both results append what was read and go on.
        if (r == Firebird::IStatus::RESULT_OK || r == Firebird::IStatus::RESULT_SEGMENT) {
            out.append(buf, got);
            continue;
        }
        if (r == Firebird::IStatus::RESULT_NO_DATA) break;
        // The blob is closed with a second status so that the read error in st survives and is the
        // one thrown.
        fbi::Status st2;
        blob->close(&st2);
        st.Check();
        break;
    }
    blob->close(&st);
    st.Check();
    return out;
}

QString TField::AsString() const {
    if (IsNull()) return {};
    const unsigned char* p = Data();
    switch (sqlType_) {
    case SQL_TEXT: {
        // CHAR values arrive padded to their full length, so trailing blanks are removed before
        // decoding; a value made only of blanks becomes an empty text.
        int len = int(length_);
        const char* s = reinterpret_cast<const char*>(p);
        while (len > 0 && s[len - 1] == ' ')
            --len;
        return DecodeText(s, len, charSet_);
    }
    case SQL_VARYING: {
        // A VARCHAR starts with its length in two bytes, and the text follows them; what lies
        // after that length is not part of the value.
        uint16_t len;
        std::memcpy(&len, p, 2);
        return DecodeText(reinterpret_cast<const char*>(p + 2), len, charSet_);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return ScaledText(AsScaledInteger(), scale_);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QString::number(AsFloat(), 'g', 15);
    case SQL_TYPE_DATE:
        return ToQDate(AsDateTime()).toString(u"dd/MM/yyyy"_s);
    case SQL_TYPE_TIME:
        return ToQTime(AsDateTime()).toString(u"HH:mm:ss"_s);
    case SQL_TIMESTAMP: {
        const TDateTime v = AsDateTime();
        // A timestamp at midnight prints as a date alone, "01/02/2024", while half past eight
        // prints as "01/02/2024 08:30:00".
        if (TimeOf(v) == 0) return ToQDate(v).toString(u"dd/MM/yyyy"_s);
        return ToQDateTime(v).toString(u"dd/MM/yyyy HH:mm:ss"_s);
    }
    case SQL_BOOLEAN:
        return *p ? u"True"_s : u"False"_s;
    case SQL_BLOB: {
        const QByteArray b = ReadBlob();
        // Subtype 1 is Firebird's text blob and is decoded by its character set; other blobs map
        // each byte to one character.
        return subType_ == 1 ? DecodeText(b.constData(), int(b.size()), charSet_) : QString::fromLatin1(b);
    }
    default:
        return {};
    }
}

QByteArray TField::AsBytes() const {
    if (IsNull()) return {};
    // Text blobs are handed out as UTF-8 whatever their stored set is; binary blobs, and text
    // blobs in octets, come out as stored.
    if (sqlType_ == SQL_BLOB) return subType_ == 1 && charSet_ != CsOctets ? AsString().toUtf8() : ReadBlob();
    // Binary CHAR columns keep their full length, because AsString would cut trailing bytes of
    // value 32 as if they were padding.
    if (sqlType_ == SQL_TEXT && charSet_ == CsOctets)
        return QByteArray(reinterpret_cast<const char*>(Data()), qsizetype(length_));
    if (sqlType_ == SQL_VARYING && charSet_ == CsOctets) {
        uint16_t len;
        std::memcpy(&len, Data(), 2);
        return QByteArray(reinterpret_cast<const char*>(Data() + 2), len);
    }
    return AsString().toUtf8();
}

// Text is true only as "true" in any case or as "1", after trimming. Numbers go through
// AsLargeInt, so 0.4 counts as false.
bool TField::AsBoolean() const {
    if (IsNull()) return false;
    if (sqlType_ == SQL_BOOLEAN) return *Data() != 0;
    if (sqlType_ == SQL_TEXT || sqlType_ == SQL_VARYING) {
        const QString s = AsString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    }
    return AsLargeInt() != 0;
}

// Chooses by the mapped field type. Numeric columns with decimals leave as double, so callers that
// need exact decimals should use AsCurrency or AsScaledInteger.
QVariant TField::AsVariant() const {
    if (IsNull()) return {};
    switch (type_) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
        return AsInteger();
    case TFieldType::ftLargeint:
        return AsLargeInt();
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency:
        return AsFloat();
    case TFieldType::ftDate:
        return ToQDate(AsDateTime());
    case TFieldType::ftTime:
        return ToQTime(AsDateTime());
    case TFieldType::ftDateTime:
        return ToQDateTime(AsDateTime());
    case TFieldType::ftBlob:
        return AsBytes();
    case TFieldType::ftBoolean:
        return AsBoolean();
    default:
        return AsString();
    }
}

// ---------------------------------------------------------------- TCvCustomQuery

TCvCustomQuery::TCvCustomQuery(QObject* owner) : QObject(owner), status_(std::make_unique<StatusHolder>()) {}

// The handles are released while the database is still assigned, and only then does the query
// leave the database's list.
TCvCustomQuery::~TCvCustomQuery() {
    ReleaseHandles();
    if (database_) database_->UnregisterQuery(this);
}

// A statement belongs to the attachment it was prepared on, so everything is released before the
// new database takes effect.
void TCvCustomQuery::SetDatabase(TCvDataBase* db) {
    if (db == database_.data()) return;
    ReleaseHandles();
    if (database_) database_->UnregisterQuery(this);
    database_ = db;
    if (db) db->RegisterQuery(this);
}

// A cursor lives in the transaction that opened it and is closed first, while transaction_ still
// names the old one, which InternalClose must notify. The prepared statement is kept.
void TCvCustomQuery::SetTransaction(TCvTransaction* t) {
    if (t == transaction_.data()) return;
    if (Active()) InternalClose();
    transaction_ = t;
    if (t && !database_ && t->DefaultDatabase()) SetDatabase(t->DefaultDatabase());
}

// Parses the text at once, so parameters can be filled before anything is prepared. The list is
// rebuilt with one entry for every marker, and values given earlier are lost.
void TCvCustomQuery::SetSQL(const QString& sql) {
    if (Active()) Close();
    Unprepare();
    sql_ = sql;
    markerNames_.clear();
    preparedSql_ = ParseSqlParams(sql_, &markerNames_);
    params_.Clear();
    for (const QString& n : markerNames_)
        params_.Add(n);
}

// Keeps the prepared statement. The new list may use other names; BindParams only demands that it
// has enough entries.
void TCvCustomQuery::SetParams(const TParams& params) {
    if (Active()) Close();
    params_ = params;
}

// A missing database is taken from the transaction's default; a missing transaction has no
// substitute and throws.
void TCvCustomQuery::CheckDatabase() {
    if (!database_ && transaction_ && transaction_->DefaultDatabase())
        SetDatabase(transaction_->DefaultDatabase());
    if (!database_) throw EDatabaseError(u"Database not assigned"_s);
    if (!transaction_) throw EDatabaseError(u"Transaction not assigned"_s);
}

void TCvCustomQuery::EnsureTransaction() {
    CheckDatabase();
    // The transaction gets its database before it is started; one that is already active is joined
    // as it is.
    if (!transaction_->DefaultDatabase()) transaction_->SetDefaultDatabase(database_);
    if (!transaction_->Active()) transaction_->StartTransaction();
}

// Does nothing while a statement exists, so repeated runs reuse it until the SQL or the database
// changes or Unprepare is called.
void TCvCustomQuery::Prepare() {
    if (statement_) return;
    if (sql_.trimmed().isEmpty()) throw EDatabaseError(u"Empty query"_s);
    EnsureTransaction();
    auto& st = status_->st;
    const QByteArray text = fbi::ToConnection(preparedSql_, u"O comando SQL"_s);
    Firebird::IStatement* s = database_->Attachment()->prepare(
        st.get(), transaction_->Handle(), unsigned(text.size()), text.constData(), 3,
        Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    // Checked before statement_ is set, so a refused SQL text leaves the query unprepared and the
    // next call tries again.
    st.Check();
    statement_ = s;
    detail::CountStatement(1);
    // Gives each preparation its own number, by which KeepPlan knows whether its plan text is
    // still current.
    ++preparation_;
    statementType_ = StatementTypeOf(statement_->getType(st.get()));
    st.Check();
    BuildFields();
}

// Turns the server's description of the output into fields_ and sizes the row buffer. References
// to fields from an earlier preparation end here.
void TCvCustomQuery::BuildFields() {
    auto& st = status_->st;
    fields_.clear();
    Release(outMeta_);
    outMeta_ = statement_->getOutputMetadata(st.get());
    st.Check();
    const unsigned count = outMeta_->getCount(st.get());
    fields_.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        TField& f = fields_[i];
        f.query_ = this;
        f.index_ = int(i);
        f.name_ = fbi::FromConnection(outMeta_->getAlias(st.get(), i));
        f.field_ = fbi::FromConnection(outMeta_->getField(st.get(), i));
        f.relation_ = fbi::FromConnection(outMeta_->getRelation(st.get(), i));
        if (f.relation_.isEmpty()) f.field_.clear(); // an expression: the server names its operator here
        // The lowest bit of a Firebird type code says that the column is nullable. It is cleared
        // so that the code can be compared with the SQL_ constants.
        f.sqlType_ = outMeta_->getType(st.get(), i) & ~1u;
        f.subType_ = outMeta_->getSubType(st.get(), i);
        f.length_ = outMeta_->getLength(st.get(), i);
        // Firebird reports decimals as a negative power of ten, so NUMERIC(15,2) has scale -2 and
        // is kept here as 2.
        f.scale_ = -outMeta_->getScale(st.get(), i);
        f.charSet_ = int(outMeta_->getCharSet(st.get(), i));
        f.nullable_ = outMeta_->isNullable(st.get(), i);
        f.offset_ = outMeta_->getOffset(st.get(), i);
        f.nullOffset_ = outMeta_->getNullOffset(st.get(), i);
        st.Check();
        // Lengths come in bytes and UTF-8 reserves four per character: a VARCHAR(10) in that set
        // has length 40 and gets size 10.
        const int bytesPerChar = f.charSet_ == CsUtf8 ? 4 : 1;
        switch (f.sqlType_) {
        case SQL_SHORT:
            // The same storage type serves whole numbers and decimals; a positive scale alone
            // makes the column ftBCD, here and in the two integer cases below.
            f.type_ = f.scale_ > 0 ? TFieldType::ftBCD : TFieldType::ftSmallint;
            f.size_ = f.scale_ > 0 ? 4 : 2;
            break;
        case SQL_LONG:
            f.type_ = f.scale_ > 0 ? TFieldType::ftBCD : TFieldType::ftInteger;
            f.size_ = f.scale_ > 0 ? 9 : 4;
            break;
        case SQL_INT64:
            f.type_ = f.scale_ > 0 ? TFieldType::ftBCD : TFieldType::ftLargeint;
            f.size_ = f.scale_ > 0 ? 18 : 8;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            f.type_ = TFieldType::ftFloat;
            f.scale_ = 0;
            f.size_ = int(f.length_);
            break;
        case SQL_TEXT:
            f.type_ = TFieldType::ftFixedChar;
            f.size_ = int(f.length_) / bytesPerChar;
            f.scale_ = 0;
            break;
        case SQL_VARYING:
            f.type_ = TFieldType::ftString;
            f.size_ = int(f.length_) / bytesPerChar;
            f.scale_ = 0;
            break;
        case SQL_TYPE_DATE:
            f.type_ = TFieldType::ftDate;
            break;
        case SQL_TYPE_TIME:
            f.type_ = TFieldType::ftTime;
            break;
        case SQL_TIMESTAMP:
            f.type_ = TFieldType::ftDateTime;
            break;
        case SQL_BLOB:
            f.type_ = f.subType_ == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
            f.scale_ = 0;
            break;
        case SQL_BOOLEAN:
            f.type_ = TFieldType::ftBoolean;
            break;
        default:
            f.type_ = TFieldType::ftUnknown;
            break;
        }
        // Dates, blobs and booleans set no size above and take their byte length. Character
        // columns are left out, so that a size of zero stays zero.
        if (f.type_ != TFieldType::ftBCD && f.sqlType_ != SQL_TEXT && f.sqlType_ != SQL_VARYING &&
            f.size_ == 0)
            f.size_ = int(f.length_);
    }
    const unsigned length = outMeta_->getMessageLength(st.get());
    st.Check();
    // The length includes the null indicators. It must come from the same metadata as the offsets
    // in fields_, since fields read the buffer without a bounds check.
    row_.assign(length, 0);
}

// Works backwards from opening: the cursor is closed before the statement it came from is freed,
// and what describes the statement goes last. Calling it on an unprepared query does no harm.
void TCvCustomQuery::Unprepare() {
    if (Active()) InternalClose();
    if (statement_) {
        fbi::Status st;
        statement_->free(&st);
        // A successful free also gives up the interface; after a failed one the reference is still
        // held and has to be released by hand.
        if (st.Failed()) statement_->release();
        statement_ = nullptr;
        detail::CountStatement(-1);
    }
    input_.reset();
    Release(outMeta_);
    fields_.clear();
    row_.clear();
    statementType_ = TStatementType::Unknown;
}

// Gives up every server handle without reporting failures, for the destructor and for a change of
// database.
void TCvCustomQuery::ReleaseHandles() {
    if (cursor_) {
        fbi::Status st;
        cursor_->close(&st);
        if (st.Failed()) cursor_->release();
        cursor_ = nullptr;
    }
    if (transaction_) {
        // Runs the auto-stop action; this may be a destructor's path, so nothing escapes.
        try {
            transaction_->QueryClosed(this);
        } catch (...) {
        }
    }
    // Reset before Unprepare, whose first step asks Active() and would otherwise close the query
    // again.
    singletonActive_ = false;
    eof_ = true;
    Unprepare();
}

// A failure gives an empty text and no exception, and the local status leaves the query's own one
// untouched.
QString TCvCustomQuery::Plan() const {
    if (!statement_) return {};
    fbi::Status st;
    const char* plan = statement_->getPlan(&st, false);
    if (st.Failed() || !plan) return {};
    return fbi::FromConnection(plan);
}

QByteArray TCvCustomQuery::DetailedPlan() const {
    if (!statement_) return {};
    fbi::Status st;
    const char* plan = statement_->getPlan(&st, true);
    if (st.Failed() || !plan) return {};
    // The bytes are copied without conversion, so the result outlives the statement.
    return QByteArray(plan);
}

namespace {

// A parameter's text in the connection's character set; ASCII is the same in it and needs no
// converter (nearly every text of a packet: codes, flags, document numbers).
QByteArray ParameterText(const QString& text, const QString& name) {
    const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
    char16_t any = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        any |= u[i];
    if (any < 0x80) return text.toLatin1();
    return fbi::ToConnection(text, u"O texto do parâmetro %1"_s.arg(name));
}

// Room for a text of `size` bytes in a message that later runs reuse: a little more than it
// needs, so that texts of about the same length fit one description.
unsigned TextRoom(qsizetype size) {
    // Rounds up to a multiple of 64: 10 bytes get 64, 65 get 128, and an empty text gets 64. The
    // cap matters near the top, where 32760 would round to 32768 and is held at 32765, the longest
    // text BindParams accepts.
    const qsizetype room = (std::max<qsizetype>(size, 1) + 63) / 64 * 64;
    return unsigned(std::min<qsizetype>(std::max<qsizetype>(room, size), 32765));
}

} // namespace

// Works in three steps: find the kind of each value, rebuild the message description if the last
// one does not fit, and write the values into Buffer. Returns null for a statement without
// markers; otherwise the result belongs to input_ and the caller must not release it. A
// transaction must be active, since blob values are written on the way.
Firebird::IMessageMetadata* TCvCustomQuery::BindParams() {
    auto& st = status_->st;
    if (!input_) input_ = std::make_unique<InputMessage>();
    InputMessage& m = *input_;
    if (!m.In) {
        Firebird::IMessageMetadata* in = statement_->getInputMetadata(st.get());
        st.Check();
        const unsigned n = in->getCount(st.get());
        // Collected in locals and stored after the check, so a failure leaves m.In null and the
        // next run reads the markers again.
        std::vector<unsigned> types(n);
        std::vector<int> subTypes(n);
        for (unsigned i = 0; i < n; ++i) {
            types[i] = in->getType(st.get(), i) & ~1u;
            subTypes[i] = in->getSubType(st.get(), i);
        }
        if (st.Failed()) {
            in->release();
            st.Check();
        }
        m.In = in;
        m.MarkerTypes = std::move(types);
        m.MarkerSubTypes = std::move(subTypes);
    }
    const unsigned count = unsigned(m.MarkerTypes.size());
    if (count == 0) return nullptr;
    // Too few entries throw; surplus ones are ignored.
    if (unsigned(params_.Count()) < count)
        throw EDatabaseError(
            u"The statement has %1 parameters and the query gave %2"_s.arg(count).arg(params_.Count()));

    // Each value is described in the type we hold it in; the server converts it to the type of
    // the marker (a Currency to NUMERIC(15,2), a text to a DATE...).
    using Kind = InputMessage::Kind;
    m.Texts.resize(count);
    m.RunKinds.resize(count);
    m.RunParams.resize(count);
    // False when no description exists yet, which also keeps the loop below from indexing Kinds
    // and Room while they are empty.
    bool fits = m.Meta != nullptr;
    for (unsigned i = 0; i < count; ++i) {
        const TParam& p = params_.BoundValue(int(i));
        m.RunParams[i] = &p;
        const TParam::Storage& v = p.Raw();
        Kind k = Kind::Null;
        // Drops what the previous run left for this marker, which may have had another kind of
        // value.
        m.Texts[i].clear();
        if (std::holds_alternative<std::monostate>(v)) {
            k = Kind::Null;
        } else if (m.MarkerTypes[i] == SQL_BLOB) {
            // Tested before the kind of value, because a blob marker receives a blob id whatever
            // the parameter holds. The 32765-byte limit below therefore does not apply to blobs.
            k = Kind::Original;
        } else if (std::holds_alternative<qint64>(v)) {
            k = Kind::Int64;
        } else if (std::holds_alternative<double>(v)) {
            // The double alone does not say what it is; a data type other than the three date
            // kinds sends it as a plain number.
            switch (p.DataType()) {
            case TFieldType::ftDate:
                k = Kind::Date;
                break;
            case TFieldType::ftTime:
                k = Kind::Time;
                break;
            case TFieldType::ftDateTime:
                k = Kind::Timestamp;
                break;
            default:
                k = Kind::Double;
                break;
            }
        } else if (std::holds_alternative<Currency>(v)) {
            k = Kind::Scaled;
        } else if (const QString* s = std::get_if<QString>(&v)) {
            m.Texts[i] = ParameterText(*s, p.Name());
            // The limit counts converted bytes, not characters of the parameter.
            if (m.Texts[i].size() > 32765)
                throw EDatabaseError(
                    u"Parameter %1 is too long for a text column (%2 bytes)"_s.arg(p.Name()).arg(
                        m.Texts[i].size()));
            k = Kind::Text;
        } else if (const QByteArray* a = std::get_if<QByteArray>(&v)) {
            if (a->size() > 32765)
                throw EDatabaseError(u"Parameter %1 is too long for a text column (%2 bytes)"_s
                                         .arg(p.Name())
                                         .arg(a->size()));
            m.Texts[i] = *a;
            k = Kind::Bytes;
        } else if (std::holds_alternative<bool>(v)) {
            k = Kind::Boolean;
        }
        m.RunKinds[i] = k;
        // A null never forces a rebuild, and neither does a shorter text. A text of 70 bytes where
        // the last description gave 64 does.
        if (fits && k != Kind::Null &&
            (k != m.Kinds[i] ||
             ((k == Kind::Text || k == Kind::Bytes) && unsigned(m.Texts[i].size()) > m.Room[i])))
            fits = false;
    }

    if (!fits) {
        Release(m.Meta);
        std::vector<Kind> kinds(count);
        std::vector<unsigned> room(count, 0);
        // The builder starts from the markers' own description, so a marker set to Original keeps
        // its length and scale and only has its type set again.
        Firebird::IMetadataBuilder* b = m.In->getBuilder(st.get());
        st.Check();
        for (unsigned i = 0; i < count; ++i) {
            const Kind k = m.RunKinds[i] == Kind::Null ? Kind::Original : m.RunKinds[i];
            kinds[i] = k;
            switch (k) {
            case Kind::Null:
            case Kind::Original:
                // The lowest bit marks the value as nullable. Every kind sets it, so that a later
                // run can send a null without a new description.
                b->setType(st.get(), i, m.MarkerTypes[i] | 1);
                break;
            case Kind::Int64:
                b->setType(st.get(), i, SQL_INT64 | 1);
                b->setLength(st.get(), i, 8);
                b->setScale(st.get(), i, 0);
                break;
            case Kind::Date:
                b->setType(st.get(), i, SQL_TYPE_DATE | 1);
                b->setLength(st.get(), i, 4);
                b->setScale(st.get(), i, 0);
                break;
            case Kind::Time:
                b->setType(st.get(), i, SQL_TYPE_TIME | 1);
                b->setLength(st.get(), i, 4);
                b->setScale(st.get(), i, 0);
                break;
            case Kind::Timestamp:
                b->setType(st.get(), i, SQL_TIMESTAMP | 1);
                b->setLength(st.get(), i, 8);
                b->setScale(st.get(), i, 0);
                break;
            case Kind::Double:
                b->setType(st.get(), i, SQL_DOUBLE | 1);
                b->setLength(st.get(), i, 8);
                b->setScale(st.get(), i, 0);
                break;
            case Kind::Scaled:
                b->setType(st.get(), i, SQL_INT64 | 1);
                b->setLength(st.get(), i, 8);
                // Currency's raw integer is sent as a number with four decimals: 123400 reaches
                // the server as 12.3400, without passing through floating point.
                b->setScale(st.get(), i, -4);
                break;
            case Kind::Text:
            case Kind::Bytes:
                room[i] = TextRoom(m.Texts[i].size());
                b->setType(st.get(), i, SQL_VARYING | 1);
                b->setLength(st.get(), i, room[i]);
                // Text is declared as WIN1252, the set it was converted to, and the server
                // converts it for the column; octets tell it to leave the bytes alone.
                b->setCharSet(st.get(), i, k == Kind::Text ? CsWin1252 : CsOctets);
                b->setScale(st.get(), i, 0);
                break;
            case Kind::Boolean:
                b->setType(st.get(), i, SQL_BOOLEAN | 1);
                b->setLength(st.get(), i, 1);
                b->setScale(st.get(), i, 0);
                break;
            }
            if (st.Failed()) {
                b->release();
                st.Check();
            }
        }
        Firebird::IMessageMetadata* meta = b->getMetadata(st.get());
        // Released before the check, so the builder is given back whether or not the metadata
        // could be made.
        b->release();
        st.Check();
        std::vector<unsigned> types(count), offsets(count), nullOffsets(count);
        for (unsigned i = 0; i < count; ++i) {
            types[i] = meta->getType(st.get(), i) & ~1u;
            offsets[i] = meta->getOffset(st.get(), i);
            nullOffsets[i] = meta->getNullOffset(st.get(), i);
        }
        const unsigned length = meta->getMessageLength(st.get());
        if (st.Failed()) {
            meta->release();
            st.Check();
        }
        // Stored only after the last check, so the types, offsets and length in m always come from
        // one and the same description.
        m.Meta = meta;
        m.Kinds = std::move(kinds);
        m.Room = std::move(room);
        m.Types = std::move(types);
        m.Offsets = std::move(offsets);
        m.NullOffsets = std::move(nullOffsets);
        m.Length = length;
    }

    // Clears the whole message, so nothing of a longer text from the previous run remains behind a
    // shorter one. The vector may move here, which is why callers take the buffer's address after
    // this method.
    m.Buffer.assign(m.Length, 0);
    unsigned char* base = m.Buffer.data();
    for (unsigned i = 0; i < count; ++i) {
        const TParam& p = *m.RunParams[i];
        const TParam::Storage& v = p.Raw();
        unsigned char* at = base + m.Offsets[i];
        // Firebird takes -1 as null and 0 as a value. The bytes of a null value stay zero and are
        // skipped.
        const short null = m.RunKinds[i] == Kind::Null ? -1 : 0;
        std::memcpy(base + m.NullOffsets[i], &null, sizeof null);
        if (null) continue;
        // A value that is not null has the kind its description was built for, so each std::get
        // below finds the alternative it asks for.
        switch (m.Types[i]) {
        case SQL_BLOB: {
            // A text blob is taken to be in the connection's character set.
            QByteArray data;
            if (std::holds_alternative<QByteArray>(v))
                data = std::get<QByteArray>(v);
            else if (m.MarkerSubTypes[i] == 1)
                data =
                    fbi::ToConnection(p.AsString(), u"O texto do parâmetro %1"_s.arg(p.Name()));
            else
                data = p.AsString().toUtf8();
            // Each run writes a new blob in the current transaction, and only its id goes into the
            // message.
            const ISC_QUAD id = WriteBlob(database_->Attachment(), transaction_->Handle(), data);
            std::memcpy(at, &id, sizeof id);
            break;
        }
        case SQL_INT64: {
            // Currency and whole numbers share this type; the scale in the description tells the
            // server which of them it receives.
            const int64_t x =
                std::holds_alternative<Currency>(v) ? std::get<Currency>(v).Raw() : std::get<qint64>(v);
            std::memcpy(at, &x, 8);
            break;
        }
        case SQL_DOUBLE: {
            const double x = std::get<double>(v);
            std::memcpy(at, &x, 8);
            break;
        }
        case SQL_TYPE_DATE: {
            const ISC_DATE x = fbi::ToIscDate(std::get<double>(v));
            std::memcpy(at, &x, 4);
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME x = fbi::ToIscTime(std::get<double>(v));
            std::memcpy(at, &x, 4);
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            // Both converters get the full value, one for the day and the other for the time of
            // day.
            x.timestamp_date = fbi::ToIscDate(std::get<double>(v));
            x.timestamp_time = fbi::ToIscTime(std::get<double>(v));
            std::memcpy(at, &x, sizeof x);
            break;
        }
        case SQL_VARYING: {
            // Two bytes of length come before the text; the limit checked earlier keeps the length
            // within 16 bits.
            const uint16_t len = uint16_t(m.Texts[i].size());
            std::memcpy(at, &len, 2);
            std::memcpy(at + 2, m.Texts[i].constData(), len);
            break;
        }
        case SQL_BOOLEAN:
            *at = std::get<bool>(v) ? 1 : 0;
            break;
        default:
            break;
        }
    }
    return m.Meta;
}

// Copies the master's current row into the parameters that share a name with one of its fields,
// every repeated entry included. Other parameters keep their values, and a closed master changes
// nothing.
void TCvCustomQuery::ApplyMasterValues() {
    if (!dataSource_ || !dataSource_->DataSet()) return;
    TCvCustomQuery* master = dataSource_->DataSet();
    if (!master->Active()) return;
    for (TParam& p : params_)
        if (const TField* f = master->FindField(p.Name())) AssignFieldToParam(*f, p);
}

void TCvCustomQuery::SetActive(bool value) {
    if (value == Active()) return;
    if (value)
        InternalOpen();
    else
        InternalClose();
}

// Leaves the query on its first row, or at the end when there is none. Each step needs the one
// before: parameters are filled before they are bound, and binding needs a prepared statement and
// a transaction.
void TCvCustomQuery::InternalOpen() {
    ApplyMasterValues();
    // Needed even though Prepare does the same, because Prepare returns at once for a statement
    // that exists, while its transaction may have ended since.
    EnsureTransaction();
    Prepare();
    auto& st = status_->st;
    Firebird::IMessageMetadata* inMeta = BindParams();
    unsigned char* inData = inMeta ? input_->Buffer.data() : nullptr;
    recNo_ = 0;
    if (statementType_ == TStatementType::Select || statementType_ == TStatementType::SelectForUpdate) {
        Firebird::IResultSet* rs =
            statement_->openCursor(st.get(), transaction_->Handle(), inMeta, inData, outMeta_, 0);
        st.Check();
        cursor_ = rs;
        // Must be cleared before Next, which returns immediately at the end of the data. If the
        // result is empty, Next sets it again and recNo_ stays 0.
        eof_ = false;
        transaction_->QueryOpened(this);
        Next();
    } else if (!fields_.empty()) {
        // EXECUTE PROCEDURE with outputs: one row.
        statement_->execute(st.get(), transaction_->Handle(), inMeta, inData, outMeta_, row_.data());
        st.Check();
        // There is no cursor for such a row; this flag marks the query as open, and the first Next
        // moves it to the end.
        singletonActive_ = true;
        eof_ = false;
        recNo_ = 1;
        transaction_->QueryOpened(this);
    } else {
        throw EDatabaseError(u"The statement returns no rows; use ExecSQL"_s);
    }
}

// Closes the cursor but keeps the statement, its fields and its input message, so that opening
// again skips the preparation.
void TCvCustomQuery::InternalClose() {
    if (cursor_) {
        auto& st = status_->st;
        cursor_->close(st.get());
        if (st.Failed()) {
            // A failed close does not throw: the reference is dropped by hand and the error
            // cleared, so that it does not show up in a later check.
            cursor_->release();
            st.Clear();
        }
        cursor_ = nullptr;
    }
    const bool wasOpen = singletonActive_ || !eof_ || recNo_ > 0;
    (void)wasOpen;
    singletonActive_ = false;
    eof_ = true;
    // Told last, when the query already counts as closed, because the transaction may react to it.
    if (transaction_) transaction_->QueryClosed(this);
}

// Fetches the next row over the current one in row_. Past the end it does nothing, and recNo_
// keeps the number of the last row.
void TCvCustomQuery::Next() {
    if (eof_) return;
    if (!cursor_) {
        eof_ = true;
        return;
    }
    auto& st = status_->st;
    const int r = cursor_->fetchNext(st.get(), row_.data());
    if (r == Firebird::IStatus::RESULT_OK) {
        ++recNo_;
        return;
    }
    if (r == Firebird::IStatus::RESULT_NO_DATA) {
        eof_ = true;
        return;
    }
    // Set before the check throws, so that a loop waiting for the end also stops after a failed
    // fetch.
    eof_ = true;
    st.Check();
}

// Runs the statement without leaving the query open; an open query is closed first.
void TCvCustomQuery::ExecSQL() {
    if (Active()) InternalClose();
    ApplyMasterValues();
    EnsureTransaction();
    Prepare();
    auto& st = status_->st;
    Firebird::IMessageMetadata* inMeta = BindParams();
    unsigned char* inData = inMeta ? input_->Buffer.data() : nullptr;
    // -1 stands for an unknown count. It stays so for a select and when the server cannot report
    // the number.
    rowsAffected_ = -1;
    if (statementType_ == TStatementType::Select || statementType_ == TStatementType::SelectForUpdate) {
        Firebird::IResultSet* rs =
            statement_->openCursor(st.get(), transaction_->Handle(), inMeta, inData, outMeta_, 0);
        st.Check();
        // A select is opened and closed without fetching: errors in opening it are thrown, but no
        // row is read.
        rs->close(st.get());
        if (st.Failed()) rs->release();
        st.Clear();
        return;
    }
    statement_->execute(st.get(), transaction_->Handle(), inMeta, inData,
                        fields_.empty() ? nullptr : outMeta_, fields_.empty() ? nullptr : row_.data());
    st.Check();
    // The statement has already run by now, so a failure to count the records only resets the
    // number and does not throw.
    rowsAffected_ = qint64(statement_->getAffectedRecords(st.get()));
    if (st.Failed()) {
        st.Clear();
        rowsAffected_ = -1;
    }
}

// When two columns have the same name, the first one wins. The pointer holds until the query is
// prepared again or unprepared.
const TField* TCvCustomQuery::FindField(QStringView name) const {
    for (const TField& f : fields_)
        if (f.FieldName().compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const TField& TCvCustomQuery::FieldByName(QStringView name) const {
    if (const TField* f = FindField(name)) return *f;
    throw EDatabaseError(u"Field %1 not found"_s.arg(name));
}

QStringList TCvCustomQuery::FieldNames() const {
    QStringList names;
    for (const TField& f : fields_)
        names << f.FieldName();
    return names;
}

// Fills two parallel lists, in which position n pairs a master's field with the detail's column
// that follows it.
void TCvCustomQuery::GetDetailLinkFields(QStringList& masterFields, QStringList& detailFields) {
    masterFields.clear();
    detailFields.clear();
    if (!dataSource_ || !dataSource_->DataSet()) return;
    TCvCustomQuery* master = dataSource_->DataSet();
    // Preparing is enough to know the master's columns; it does not have to be opened.
    if (master->FieldCount() == 0 && !master->Prepared()) master->Prepare();
    // With parameters CODE and YEAR, both found in the master, and FieldLink set to ID, the master
    // list is CODE, YEAR and the detail list ID, YEAR. A parameter without a master field is left
    // out of both.
    for (int i = 0; i < params_.Count(); ++i) {
        const QString& name = params_[i].Name();
        const TField* mf = master->FindField(name);
        if (!mf) continue;
        masterFields << mf->FieldName();
        // The detail's column that holds the master's key is named by FieldLink when the
        // key is the first parameter; otherwise it has the parameter's own name.
        detailFields << ((i == 0 && !fieldLink_.isEmpty()) ? fieldLink_ : name);
    }
}

// ---------------------------------------------------------------- TCvQuery

TCvQuery::TCvQuery(QObject* owner) : TCvCustomQuery(owner) {
    SetCachedUpdates(true);
}

// Inserts, DDL, procedures and the remaining kinds give an empty text without asking the server.
QString TCvQuery::CurrentPlan() const {
    switch (StatementType()) {
    case TStatementType::Select:
    case TStatementType::SelectForUpdate:
    case TStatementType::Update:
    case TStatementType::Delete:
        break;
    default:
        return {};
    }
    return Plan().trimmed();
}

// A statement's plan is fixed when it is prepared; asking the server for it on every open and
// close cost two calls and a text conversion per lookup of the navigable providers.
void TCvQuery::KeepPlan() {
    const quint64 preparation = Preparation();
    // Zero means that nothing has been prepared yet. An equal number means that the kept plan came
    // from the present statement.
    if (preparation != 0 && preparation == planPreparation_) return;
    ultimoPlano_ = CurrentPlan();
    planPreparation_ = preparation;
}

void TCvQuery::SetActive(bool value) {
    if (value == Active()) return;
    if (value) {
        TCvCustomQuery::SetActive(true);
        // The plan can be read only after opening, which is what prepares the statement; on
        // closing it is read first, before the query lets go of anything. Usually the second call
        // finds the plan already kept.
        KeepPlan();
    } else {
        KeepPlan();
        TCvCustomQuery::SetActive(false);
    }
}

// Looks among the children of the data set's parent for a TCvQuery of that name, ignoring case,
// and returns its SQL as it was set, with the named markers. The first match wins; a missing data
// set, name or parent gives an empty text.
QString PegaSqlQuery(const QObject* dataSet, const QString& nomeQuery) {
    if (!dataSet || nomeQuery.isEmpty() || !dataSet->parent()) return {};
    for (const QObject* child : dataSet->parent()->children()) {
        const auto* q = qobject_cast<const TCvQuery*>(child);
        if (q && q->objectName().compare(nomeQuery, Qt::CaseInsensitive) == 0) return q->SQL();
    }
    return {};
}

}  // namespace fb
