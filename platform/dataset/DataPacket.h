#pragma once
// Data packets and deltas: what crosses the wire between a client dataset and its provider.
//
// Packet (little-endian throughout):
//   "LMDP" u16 version u16 flags(1 = metadata only)
//   field list: u16 count, then per field: name(u16 units + UTF-16), u8 type, i32 size,
//     u8 precision, u8 scale, u8 attributes(1 required, 2 read-only), u8 provider flags,
//     origin(u16 units + UTF-16), and for ftDataSet its own field list
//   u32 row count (absent in metadata-only packets), then per row: a null bitmap (one bit per
//   field, set = null) and each non-null value: i16 / i32 / i64 integers, u8 booleans, f64 doubles,
//   i64 scaled integers of exact decimals, i32 days of dates (0 = 30/12/1899), i32 milliseconds of
//   times, f64 timestamps, text as u32 length + characters (high bit of the length set: one
//   Latin-1 byte per character; clear: UTF-16 units), u32 bytes + bytes of blobs, and nested rows as
//   u32 count + rows of the nested field list (recursively).
//
// Delta: "LMDD" u16 version u16 flags, the field list (data fields only), u32 row count, then per
//   row: u8 kind (TUpdateKind); unless an insert, the original values (null bitmap + values); unless
//   a delete or unmodified carrier, a changed bitmap, a null bitmap and the values of the changed
//   non-null fields (an insert has every field changed); then for every ftDataSet field in order a
//   u32 count + nested delta rows.
//
// Rows of a delta are numbered 0, 1, 2... in the order a depth-first walk meets them (a row before
// its nested rows); errors of an apply name rows by that number.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/FieldTypes.h"
#include "platform/dataset/Params.h"
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

inline constexpr uint16_t DataPacketVersion = 1;

// One typed value of a packet or delta, as the server reads and binds it.
struct TFieldValue {
    bool Null = true;
    TFieldType Type = ftUnknown;
    int Scale = 0;      // of exact decimals
    int64_t Int = 0;    // integers, booleans, exact decimals (scaled)
    double Float = 0;   // doubles and date/time (TDateTime)
    QString Text;       // text
    QByteArray Bytes;   // blobs

    int64_t AsInt64() const;
    double AsDouble() const;
    Currency AsCurrency() const; // exact types rescaled to 4 decimals (half away from zero)
    TDateTime AsDateTime() const { return Float; }
    QString AsString() const;
    // Null QVariant, or int / qlonglong / bool / double / Currency / QString / QDate / QTime /
    // QDateTime / QByteArray.
    QVariant ToVariant() const;
};

// Streams a packet from column metadata and rows, without building a dataset: the provider feeds
// the rows of a query as it fetches them. Calls per row: BeginRow, then one Write... per field in
// order (BeginNested/EndNested for an ftDataSet field, with rows of the nested fields in between),
// then EndRow.
class TPacketWriter {
public:
    // Duplicate names of the list (without regard to case) are renamed NAME_1, NAME_2, ...
    explicit TPacketWriter(std::vector<TFieldDef> fields, bool metadataOnly = false);
    ~TPacketWriter();
    TPacketWriter(const TPacketWriter&) = delete;
    TPacketWriter& operator=(const TPacketWriter&) = delete;

    const std::vector<TFieldDef>& Fields() const { return fields_; }

    void BeginRow();
    void WriteNull();
    void WriteInteger(int64_t v);            // ftSmallint, ftInteger, ftLargeint, ftBoolean
    void WriteBoolean(bool v);
    void WriteFloat(double v);               // ftFloat
    void WriteScaled(int64_t raw);           // ftBCD / ftCurrency at the field's scale
    void WriteCurrency(Currency v);          // rescaled to the field's scale
    void WriteDateTime(TDateTime v);         // ftDate, ftTime, ftDateTime
    void WriteString(QStringView v);         // text fields
    void WriteUtf8(const char* data, qsizetype size); // text fields, from UTF-8 bytes
    void WriteBytes(const char* data, qsizetype size); // ftBlob (and text as raw UTF-16)
    void WriteValue(const TFieldValue& v);
    void WriteVariant(const QVariant& v);
    void BeginNested();                      // the current field is ftDataSet: rows follow
    void EndNested();
    void EndRow();
    QByteArray Finish();                     // the packet; the writer is spent

    int RowCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::vector<TFieldDef> fields_;
};

// Reads the field list of a packet (or delta) without its rows.
std::vector<TFieldDef> ReadPacketFields(const QByteArray& packet);
// Renames repeated names of one SELECT (compared without regard to case): NAME, NAME_1, NAME_2...
void RenameDuplicateFields(std::vector<TFieldDef>& fields);

// One changed row of a delta.
struct TDeltaRow {
    int Index = 0; // number of the row in the delta, for error reports
    TUpdateKind Kind = ukUnmodified;
    std::vector<TFieldValue> OldValues; // empty for inserts
    std::vector<TFieldValue> NewValues; // meaningful where Changed is set
    std::vector<bool> Changed;          // per field: a new value was given (null included)
    // Per ftDataSet field of the list (in field order): the nested changed rows.
    std::vector<std::vector<TDeltaRow>> Nested;

    bool IsChanged(int field) const { return field < int(Changed.size()) && Changed[size_t(field)]; }
    // The value the row has after the change: the new one when changed, else the original.
    const TFieldValue& CurrentValue(int field) const {
        return IsChanged(field) ? NewValues[size_t(field)] : OldValues[size_t(field)];
    }
};

// Walks a delta. The whole delta is checked when read: a malformed or truncated one raises
// EDataPacketError before any row is handed out.
class TDeltaReader {
public:
    explicit TDeltaReader(const QByteArray& delta);
    const std::vector<TFieldDef>& Fields() const { return fields_; }
    const std::vector<TDeltaRow>& Rows() const { return rows_; }
    // The rows, handed over whole (Rows() is empty afterwards).
    std::vector<TDeltaRow> TakeRows() { return std::exchange(rows_, {}); }
    int TotalRows() const { return total_; } // at every depth
    // Field list of the nested rows of field `index` (an ftDataSet field of `fields`).
    static const std::vector<TFieldDef>& NestedFields(const std::vector<TFieldDef>& fields, int index) {
        return fields[size_t(index)].ChildDefs;
    }

private:
    std::vector<TFieldDef> fields_;
    std::vector<TDeltaRow> rows_;
    int total_ = 0;
};

// A delta kept in its own bytes: walked once whole, to check it and to learn where each row's
// values lie; a value is read from the bytes when it is asked for. (A long run's delta holds
// hundreds of thousands of rows, which as cells would take tens of times the delta's size.)
class TDeltaVisitor {
public:
    virtual ~TDeltaVisitor() = default;
    // A row at the current depth, numbered as TDeltaRow::Index. Its original values (null bitmap,
    // values) lie at oldPos, none for an insert; its changes (changed bitmap, null bitmap, values)
    // at newPos, none for a delete or an unmodified carrier of nested changes. An absent part is 0.
    virtual void Row(int index, TUpdateKind kind, uint32_t oldPos, uint32_t newPos) = 0;
    // The nested rows of ftDataSet field `field` of the last row follow, until EndNested.
    virtual void BeginNested(int field) = 0;
    virtual void EndNested() = 0;
};
// Walks a whole delta, handing its rows to v; gives its field list. A malformed or truncated delta
// raises EDataPacketError, possibly after some rows were handed out.
std::vector<TFieldDef> VisitDelta(const QByteArray& delta, TDeltaVisitor& v);
// The original value of field `field` of the row whose original values lie at pos (a row of
// `delta`, which VisitDelta accepted, at the depth whose fields are `defs`).
TFieldValue ReadDeltaOldValue(const QByteArray& delta, const std::vector<TFieldDef>& defs, uint32_t pos,
                              int field);
// Whether the row whose changes lie at pos gives field `field` a new value, and that value (null
// when it gives none).
bool DeltaFieldChanged(const QByteArray& delta, size_t fieldCount, uint32_t pos, int field);
TFieldValue ReadDeltaNewValue(const QByteArray& delta, const std::vector<TFieldDef>& defs, uint32_t pos,
                              int field);

// One row the resolver could not apply.
struct TResolveError {
    int RowIndex = 0;        // number of the row in the delta
    TUpdateKind Kind = ukModify;
    int ErrorCode = 0;       // the database's SQLCODE
    int GdsCode = 0;
    QString Message;
};

// The outcome of applying a delta. The resolver applies the rows in one transaction and commits
// it when ErrorCount <= MaxErrors (MaxErrors -1: any number of errors), else rolls it all back.
struct TApplyResult {
    int ErrorCount = 0;
    std::vector<TResolveError> Errors;
};

QByteArray WriteApplyResult(const TApplyResult& result);
TApplyResult ReadApplyResult(const QByteArray& data);
QByteArray WriteParams(const TParams& params);
void ReadParams(const QByteArray& data, TParams& params);
// A QVariant in the packet encoding (type tag + value), for the remote layer's calls.
void WriteVariantTo(QByteArray& out, const QVariant& v);
QVariant ReadVariantFrom(const QByteArray& data, qsizetype& pos);

// The source of rows and the applier of changes of a client dataset; the remote layer implements
// it over its connection, tests with a fake.
class TDataProvider {
public:
    virtual ~TDataProvider() = default;
    // A packet with the rows of the provider's query for these parameters; with metadataOnly, the
    // field list alone. commandText replaces the SELECT when not empty (generic providers only).
    virtual QByteArray GetRecords(const TParams& params, const QString& commandText, bool metadataOnly) = 0;
    virtual TApplyResult ApplyUpdates(const QByteArray& delta, int maxErrors) = 0;
    virtual QVariant DataRequest(const QVariant& input) { return {}; }
    // The parameters of the provider's query (names, types, in order).
    virtual TParams GetParams();
};
