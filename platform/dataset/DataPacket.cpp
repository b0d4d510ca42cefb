/*
 * Turns row stores, their change logs, parameter lists, single variants and apply results into
 * compact binary byte arrays, and reads them back. Out grows a buffer and In reads one with bounds
 * checks; each packet kind is a pair of functions that must agree on the byte order, because
 * values carry no tags except inside variants. Stores, deltas and TPacketWriter share one layout:
 * header, field definitions, then counted rows with bitmaps ahead of the values. Counts are
 * written as zero and patched once the rows are known. Deltas can be read whole, surveyed, or
 * visited by position and decoded one value at a time. Malformed input raises EDataPacketError
 * through Corrupt.
 */
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DeltaSurvey.h"
#include "platform/dataset/PacketIO.h"
#include "platform/dataset/Params.h"
#include "platform/dataset/ValueText.h"
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

static_assert(std::endian::native == std::endian::little, "the packet format is written in host order");

using dataset_detail::TColumn;
using dataset_detail::TRowStore;

namespace {

// Each kind of packet opens with its own signature, so ReadHeader refuses, for example, a delta
// passed where a store packet is expected. ReadPacketFields is the one reader that accepts two of
// them.
constexpr char PacketMagic[4] = {'L', 'M', 'D', 'P'};
constexpr char DeltaMagic[4] = {'L', 'M', 'D', 'D'};
constexpr char ParamsMagic[4] = {'L', 'M', 'P', 'R'};
constexpr char ResultMagic[4] = {'L', 'M', 'A', 'R'};
// The nesting depth comes from the input, so the recursive readers check it before going deeper
// and cannot exhaust the stack. Depth starts at 0 and the test is depth > MaxDepth, so levels 0 to
// 16 pass and the next one raises.
constexpr int MaxDepth = 16;
constexpr uint16_t FlagMetadataOnly = 1;
// Marks a text length as counting one-byte characters. PutUtf16 refuses lengths above 2147483647,
// so the high bit is free: five Latin-1 characters are announced as 0x80000005 and followed by
// five bytes.
constexpr uint32_t TextLatin1Flag = 0x80000000u;

// Does not return, which is why the readers' switches can end in a default that calls it without
// yielding a value.
[[noreturn]] void Corrupt(const char* what) {
    // the reasons are written in this file's own encoding, UTF-8
    throw EDataPacketError(u"Pacote de dados inválido ou incompleto (%1)."_s.arg(QString::fromUtf8(what)));
}

} // namespace

// The writer's state (TPacketWriter::Impl) holds one: a type of the library's own, not of this
// file alone.
namespace dataset_detail {

// Growable output with a cached base pointer, so that a value costs one memcpy.
class Out {
public:
    explicit Out(qsizetype initial = 4096) {
        buf_.resize(initial);
        base_ = buf_.data();
    }
    // Hands out the next n bytes and moves the position past them. The pointer holds only until
    // the next call, which may move the buffer; code that fills in a count or bitmap later keeps
    // the offset from Pos and goes through At. With 4096 bytes allocated and 4090 used, asking for
    // 10 grows the buffer to the larger of 8192 and 4100 + 4096, that is 8196.
    char* Reserve(qsizetype n) {
        if (pos_ + n > buf_.size()) {
            buf_.resize(std::max(buf_.size() * 2, pos_ + n + 4096));
            base_ = buf_.data();
        }
        char* p = base_ + pos_;
        pos_ += n;
        return p;
    }
    // Writes exactly sizeof(T) bytes, so the type argument is the wire format. Callers name it
    // explicitly and the matching Get must use the same width. Copying with memcpy also lets
    // values lie at unaligned offsets.
    template <class T> void Put(T v) { std::memcpy(Reserve(sizeof v), &v, sizeof v); }
    void PutBytes(const void* data, qsizetype n) {
        // An empty view or byte array may carry a null pointer, which memcpy must not be given
        // even for zero bytes.
        if (n) std::memcpy(Reserve(n), data, size_t(n));
    }
    // Names have a 16-bit count of UTF-16 units and no Latin-1 form, unlike PutText. In::Name is
    // the counterpart, and the two forms cannot be swapped.
    void PutName(QStringView s) {
        if (s.size() > 0xFFFF) throw EDataSetError(u"Nome longo demais no pacote de dados"_s);
        Put<uint16_t>(uint16_t(s.size()));
        PutBytes(s.utf16(), s.size() * 2);
    }
    // Text of Latin-1 characters only (most of what the system stores) travels as one byte per
    // character, flagged by the high bit of the length; any other text as UTF-16.
    void PutText(QStringView s) { PutUtf16(s.utf16(), s.size()); }
    void PutUtf16(const char16_t* p, qsizetype n) {
        if (n > std::numeric_limits<int32_t>::max()) throw EDataSetError(u"Texto longo demais"_s);
        // Or-ing all units together leaves a result below 0x100 only if every unit is below it, so
        // one pass without branches picks the form. Four accented Latin-1 letters take 4 + 4
        // bytes; a single euro sign (0x20AC) among them makes it 4 + 8. Empty text gives 0 and is
        // written as a flagged length of zero.
        char16_t any = 0;
        for (qsizetype i = 0; i < n; ++i) any |= p[i];
        if (any < 0x100) {
            Put<uint32_t>(uint32_t(n) | TextLatin1Flag);
            char* out = Reserve(n);
            for (qsizetype i = 0; i < n; ++i) out[i] = char(p[i]);
        } else {
            Put<uint32_t>(uint32_t(n));
            PutBytes(p, n * 2);
        }
    }
    qsizetype Pos() const { return pos_; }
    char* At(qsizetype pos) { return base_ + pos; }
    // Cuts off the unused tail and moves the buffer out. Nothing may be written afterwards, since
    // base_ and pos_ still describe the buffer that has left.
    QByteArray Take() {
        buf_.truncate(pos_);
        return std::move(buf_);
    }

private:
    QByteArray buf_;
    // Must be refreshed after each resize of buf_, because growing can move the bytes.
    char* base_ = nullptr;
    qsizetype pos_ = 0;
};

} // namespace dataset_detail

namespace {

using dataset_detail::Out;

// Bounds-checked input: every read checks what is left, so a truncated packet raises.
class In {
public:
    // An offset into the bytes rather than a moving pointer: the pointer is formed only for bytes
    // Need has found there.
    In(const char* p, qsizetype n) : base_(p), size_(size_t(n)) {}
    explicit In(const QByteArray& b) : In(b.constData(), b.size()) {}
    size_t Left() const { return size_ - pos_; }
    void Need(size_t n) const {
        // The request is compared with what is left instead of adding it to pos_, so a huge length
        // taken from the packet cannot wrap around and pass.
        if (Left() < n) Corrupt("dados truncados");
    }
    template <class T> T Get() {
        Need(sizeof(T));
        T v;
        std::memcpy(&v, base_ + pos_, sizeof v);
        pos_ += sizeof v;
        return v;
    }
    // Returns a pointer into the caller's bytes without copying, so it is usable only while that
    // byte array lives and is unchanged. The bytes may be unaligned, hence the memcpy wherever
    // wider values are taken from it.
    const char* Take(size_t n) {
        Need(n);
        const char* p = base_ + pos_;
        pos_ += n;
        return p;
    }
    QString Name() {
        uint16_t n = Get<uint16_t>();
        // The length is checked against the remaining bytes before the string is allocated, so a
        // false length raises without asking for the memory first.
        const char* p = Take(size_t(n) * 2);
        QString s(qsizetype(n), Qt::Uninitialized);
        std::memcpy(s.data(), p, size_t(n) * 2);
        return s;
    }
    QString Text() {
        uint32_t n = Get<uint32_t>();
        if (n & TextLatin1Flag) {
            n &= ~TextLatin1Flag;
            return QString::fromLatin1(Take(n), qsizetype(n));
        }
        // The multiplication is done in size_t, because twice a 31-bit unit count can exceed what
        // uint32_t holds.
        const char* p = Take(size_t(n) * 2);
        QString s(qsizetype(n), Qt::Uninitialized);
        std::memcpy(s.data(), p, size_t(n) * 2);
        return s;
    }
    bool AtEnd() const { return pos_ == size_; }
    const char* Here() const { return base_ + pos_; }

private:
    const char* base_;
    size_t size_;
    size_t pos_ = 0;
};

// The header takes eight bytes: signature, version and flags. Row data therefore cannot start at
// offset 0, which lets the delta functions use position 0 to mean that a row has no such values.
void WriteHeader(Out& o, const char magic[4], uint16_t flags) {
    o.PutBytes(magic, 4);
    o.Put<uint16_t>(DataPacketVersion);
    o.Put<uint16_t>(flags);
}

// Returns the flags. The version must match exactly, so raising DataPacketVersion makes packets of
// the previous layout unreadable instead of misread.
uint16_t ReadHeader(In& in, const char magic[4]) {
    const char* m = in.Take(4);
    if (std::memcmp(m, magic, 4) != 0) Corrupt("assinatura desconhecida");
    uint16_t version = in.Get<uint16_t>();
    if (version != DataPacketVersion) Corrupt("versão desconhecida");
    return in.Get<uint16_t>();
}

// A negative count means all definitions. Stores pass DataFieldCount, so only their leading data
// fields are described, matching the columns that the row writers loop over; definitions after
// those do not travel.
void WriteFields(Out& o, const std::vector<TFieldDef>& defs, int count = -1) {
    if (count < 0) count = int(defs.size());
    if (count > 0xFFFF) throw EDataSetError(u"Campos demais no pacote de dados"_s);
    o.Put<uint16_t>(uint16_t(count));
    for (int i = 0; i < count; ++i) {
        const TFieldDef& d = defs[size_t(i)];
        o.PutName(d.Name);
        o.Put<uint8_t>(d.DataType);
        o.Put<int32_t>(d.Size);
        o.Put<uint8_t>(uint8_t(d.Precision));
        o.Put<uint8_t>(uint8_t(d.Scale));
        // Bit 0 is Required and bit 1 is ReadOnly, so a field with both is written as 3.
        // ReadFields tests the same two bits.
        o.Put<uint8_t>(uint8_t((d.Required ? 1 : 0) | (d.ReadOnly ? 2 : 0)));
        o.Put<uint8_t>(d.ProviderFlags);
        o.PutName(d.Origin);
        if (d.DataType == ftDataSet) WriteFields(o, d.ChildDefs);
    }
}

std::vector<TFieldDef> ReadFields(In& in, int depth) {
    if (depth > MaxDepth) Corrupt("aninhamento excessivo");
    uint16_t n = in.Get<uint16_t>();
    std::vector<TFieldDef> defs;
    // A definition takes at least 13 bytes even with empty names, so the remaining bytes divided
    // by 12, plus one, is never too small. A claimed count of 65535 with 120 bytes left reserves
    // room for 11 definitions only.
    defs.reserve(std::min<size_t>(n, in.Left() / 12 + 1));
    for (uint16_t i = 0; i < n; ++i) {
        TFieldDef d;
        d.Name = in.Name();
        uint8_t type = in.Get<uint8_t>();
        if (type == ftUnknown || type > ftLastType) Corrupt("tipo de campo desconhecido");
        d.DataType = TFieldType(type);
        d.Size = in.Get<int32_t>();
        if (d.Size < 0) Corrupt("tamanho de campo negativo");
        d.Precision = in.Get<uint8_t>();
        d.Scale = in.Get<uint8_t>();
        // The scale is used as a power of ten applied to an int64_t, and 10^18 is the largest such
        // power that type can hold.
        if (d.Scale > 18 || d.Precision > 38) Corrupt("escala inválida");
        // Currency has four decimals whatever the packet says, so the scale read for it is
        // overwritten.
        if (d.DataType == ftCurrency) d.Scale = 4;
        uint8_t attrs = in.Get<uint8_t>();
        d.Required = attrs & 1;
        d.ReadOnly = attrs & 2;
        d.ProviderFlags = in.Get<uint8_t>();
        d.Origin = in.Name();
        if (d.DataType == ftDataSet) d.ChildDefs = ReadFields(in, depth + 1);
        defs.push_back(std::move(d));
    }
    return defs;
}

inline int64_t DaysOf(double v) { return int64_t(std::floor(v)); }

// One non-null cell in the wire encoding of its type.
void WriteCell(Out& o, const TColumn& c, int32_t row) {
    switch (c.Type) {
    case ftSmallint: o.Put<int16_t>(int16_t(c.Slot[size_t(row)])); break;
    case ftInteger: o.Put<int32_t>(int32_t(c.Slot[size_t(row)])); break;
    case ftLargeint:
    case ftCurrency:
    case ftBCD: o.Put<int64_t>(c.Slot[size_t(row)]); break;
    case ftBoolean: o.Put<uint8_t>(c.Slot[size_t(row)] ? 1 : 0); break;
    case ftFloat:
    case ftDateTime: o.Put<double>(c.Double(row)); break;
    // Only whole days travel for a date; a cell holding 45000.75 is written as 45000.
    case ftDate: o.Put<int32_t>(int32_t(std::trunc(c.Double(row)))); break;
    case ftTime: o.Put<int32_t>(int32_t(std::llround(std::fabs(c.Double(row)) * 86400000.0))); break;
    case ftString:
    case ftFixedChar:
    case ftMemo:
        // For variable-length types Slot holds the byte offset in the column's Arena and Len the
        // size in bytes, which is halved here to get UTF-16 units.
        o.PutUtf16(reinterpret_cast<const char16_t*>(c.Arena.data() + c.Slot[size_t(row)]),
                   qsizetype(c.Len[size_t(row)] / 2));
        break;
    case ftBlob:
        o.Put<uint32_t>(c.Len[size_t(row)]);
        o.PutBytes(c.Arena.data() + c.Slot[size_t(row)], c.Len[size_t(row)]);
        break;
    default: break;
    }
}

// Fills the cell at an existing index, so the caller must already have pushed this row's entries
// in Slot, Null and, for variable-length types, Len.
void ReadCellInto(In& in, TColumn& c, int32_t row) {
    size_t r = size_t(row);
    switch (c.Type) {
    case ftSmallint: c.Slot[r] = in.Get<int16_t>(); break;
    case ftInteger: c.Slot[r] = in.Get<int32_t>(); break;
    case ftLargeint:
    case ftCurrency:
    case ftBCD: c.Slot[r] = in.Get<int64_t>(); break;
    case ftBoolean: c.Slot[r] = in.Get<uint8_t>() ? 1 : 0; break;
    case ftFloat:
    case ftDateTime: {
        double d = in.Get<double>();
        // Infinity and NaN are refused for a date and time but accepted for a plain float, where
        // they are legitimate values.
        if (c.Type == ftDateTime && !std::isfinite(d)) Corrupt("data inválida");
        c.SetDouble(row, d);
        break;
    }
    case ftDate: c.SetDouble(row, double(in.Get<int32_t>())); break;
    case ftTime: {
        int32_t ms = in.Get<int32_t>();
        if (ms < 0 || ms >= 86400000) Corrupt("hora inválida");
        // Times travel as milliseconds since midnight and are held as a fraction of a day:
        // 21600000 becomes 0.25, six in the morning.
        c.SetDouble(row, ms / 86400000.0);
        break;
    }
    case ftString:
    case ftFixedChar:
    case ftMemo: {
        uint32_t units = in.Get<uint32_t>();
        if (units & TextLatin1Flag) {
            units &= ~TextLatin1Flag;
            c.SetLatin1(row, in.Take(units), units);
            break;
        }
        size_t bytes = size_t(units) * 2;
        c.SetVar(row, in.Take(bytes), bytes);
        break;
    }
    case ftBlob: {
        uint32_t bytes = in.Get<uint32_t>();
        c.SetVar(row, in.Take(bytes), bytes);
        break;
    }
    default: Corrupt("tipo de campo desconhecido");
    }
}

// Rows of a store's field list: null bitmap and values; nested fields as counted rows.
void WriteRowValues(Out& o, const TRowStore& s, int32_t row, const std::vector<int32_t>* dummy = nullptr);

void WriteStoreRows(Out& o, const TRowStore& s) {
    // The count cannot be known until the rows have been filtered, so its place is remembered and
    // patched at the end. An offset is kept because the buffer may move while rows are written.
    qsizetype countPos = o.Pos();
    o.Put<uint32_t>(0);
    uint32_t count = 0;
    for (int32_t row : s.Natural) {
        const auto& info = s.Info[size_t(row)];
        // Dead and deleted rows are left out and no status is written, so the packet carries the
        // current contents only. Pending changes are lost unless they are sent through
        // WriteStoreDelta.
        if (info.Dead || info.Deleted) continue;
        WriteRowValues(o, s, row);
        ++count;
    }
    std::memcpy(o.At(countPos), &count, 4);
}

void WriteRowValues(Out& o, const TRowStore& s, int32_t row, const std::vector<int32_t>*) {
    const int n = s.DataFieldCount;
    const qsizetype bytes = (n + 7) / 8;
    qsizetype bitmapPos = o.Pos();
    std::memset(o.Reserve(bytes), 0, size_t(bytes));
    for (int i = 0; i < n; ++i) {
        const TColumn& c = s.Cols[size_t(i)];
        if (c.Type == ftDataSet) {
            // A nested field sets no null bit. An absent nested store is written as a count of
            // zero, so it looks the same to the reader as an empty one.
            const auto& ns = c.Nested[size_t(row)];
            if (ns)
                WriteStoreRows(o, *ns);
            else
                o.Put<uint32_t>(0);
            continue;
        }
        if (c.Null[size_t(row)]) {
            // The bitmap is addressed low bit first: field 10 is bit 2 of byte 1. At is called
            // anew each time because writing the preceding cells may have moved the buffer.
            o.At(bitmapPos)[i >> 3] |= char(1 << (i & 7));
            continue;
        }
        WriteCell(o, c, row);
    }
}

// Rebuilds a store column by column from counted rows, calling itself for nested fields. Each
// nested store gets its parent as a plain pointer plus the parent's row index, while the parent's
// Nested column holds the shared pointer to it.
std::shared_ptr<TRowStore> ReadStoreRows(In& in, std::vector<TFieldDef> defs, int depth,
                                         TRowStore* parent, int32_t parentRow) {
    if (depth > MaxDepth) Corrupt("aninhamento excessivo");
    auto s = std::make_shared<TRowStore>(std::move(defs));
    s->Parent = parent;
    s->ParentRow = parentRow;
    uint32_t rows = in.Get<uint32_t>();
    const int n = s->DataFieldCount;
    const size_t bytes = size_t(n + 7) / 8;
    // Has to come before the next test, which divides by the bitmap size, and that size is zero
    // when there are no fields.
    if (n == 0 && rows > 0) Corrupt("linhas sem campos");
    // Each row needs at least its bitmap, which bounds the count before any memory is reserved.
    // With 20 fields the bitmap takes 3 bytes, so 300 remaining bytes can hold at most 100 rows.
    if (rows > 0 && size_t(rows) > in.Left() / bytes) Corrupt("número de linhas maior que o pacote");
    // Caps the reservation at 4194304 entries. Larger row counts still load, with the vectors
    // growing as needed.
    size_t reserve = std::min<size_t>(rows, size_t(1) << 22);
    for (auto& c : s->Cols) {
        c.Slot.reserve(reserve);
        c.Null.reserve(reserve);
        if (c.IsVar()) c.Len.reserve(reserve);
        if (c.Type == ftDataSet) c.Nested.reserve(reserve);
    }
    s->Info.reserve(reserve);
    s->Natural.reserve(reserve);
    // Text arenas are sized from the first rows, so that a large packet does not regrow them
    // (and move their bytes) a dozen times.
    constexpr uint32_t AmostraArena = 1024;
    for (uint32_t r = 0; r < rows; ++r) {
        // The first 1024 rows give an average size, extrapolated to all rows with an eighth to
        // spare: 20480 bytes so far and 100000 rows give 2250064. The cap is the present size plus
        // twice the remaining bytes, since one Latin-1 byte in the packet becomes two in the
        // arena. Packets of 1024 rows or fewer do not get here.
        if (r == AmostraArena)
            for (auto& c : s->Cols)
                if (c.IsVar())
                    c.Arena.reserve(std::min(size_t(double(c.Arena.size()) / r * rows * 1.125) + 64,
                                             c.Arena.size() + 2 * in.Left()));
        const uint8_t* bitmap = reinterpret_cast<const uint8_t*>(in.Take(bytes));
        int32_t row = int32_t(r);
        for (int i = 0; i < n; ++i) {
            TColumn& c = s->Cols[size_t(i)];
            // Each column receives an entry for every row, null or not, because cells are found by
            // row number in the parallel vectors. The pushes come first, as ReadCellInto writes to
            // the entry by index.
            c.Slot.push_back(0);
            if (c.IsVar()) c.Len.push_back(0);
            if (c.Type == ftDataSet) {
                // The nested column is marked null in its own vector whatever the bitmap says; its
                // content is the store in Nested, which is created even for zero rows.
                c.Null.push_back(1);
                c.Nested.push_back(
                    ReadStoreRows(in, s->Defs[size_t(i)].ChildDefs, depth + 1, s.get(), row));
                continue;
            }
            bool null = (bitmap[i >> 3] >> (i & 7)) & 1;
            c.Null.push_back(null ? 1 : 0);
            if (!null) ReadCellInto(in, c, row);
        }
        s->Info.emplace_back();
        s->Natural.push_back(row);
    }
    return s;
}

// --- delta -----------------------------------------------------------------------------------

void WriteValuesOf(Out& o, const TRowStore& s, int32_t row) {
    const int n = s.DataFieldCount;
    const qsizetype bytes = (n + 7) / 8;
    qsizetype bitmapPos = o.Pos();
    std::memset(o.Reserve(bytes), 0, size_t(bytes));
    for (int i = 0; i < n; ++i) {
        const TColumn& c = s.Cols[size_t(i)];
        if (c.Type == ftDataSet || c.Null[size_t(row)]) {
            o.At(bitmapPos)[i >> 3] |= char(1 << (i & 7));
            continue;
        }
        WriteCell(o, c, row);
    }
}

// Writes two bitmaps, changed and null, then only the values that are changed and not null. If the
// second of three fields was set to null, both bitmaps hold 2 and no value follows. With all set,
// as for inserts, the comparison with orig is skipped and every field other than a nested one
// counts as changed.
void WriteChangedValues(Out& o, const TRowStore& s, int32_t row, int32_t orig, bool all) {
    const int n = s.DataFieldCount;
    const qsizetype bytes = (n + 7) / 8;
    qsizetype changedPos = o.Pos();
    std::memset(o.Reserve(bytes), 0, size_t(bytes));
    qsizetype nullPos = o.Pos();
    std::memset(o.Reserve(bytes), 0, size_t(bytes));
    for (int i = 0; i < n; ++i) {
        const TColumn& c = s.Cols[size_t(i)];
        if (c.Type == ftDataSet) continue;
        if (!all && s.SameValue(i, orig, row)) continue;
        o.At(changedPos)[i >> 3] |= char(1 << (i & 7));
        if (c.Null[size_t(row)]) {
            o.At(nullPos)[i >> 3] |= char(1 << (i & 7));
            continue;
        }
        WriteCell(o, c, row);
    }
}

void WriteDeltaRows(Out& o, const TRowStore& s, dataset_detail::TDeltaRowMap* map, int& index);

// Lists the rows under a deleted parent as deletes, descending through their own nested stores. It
// walks Natural instead of ChangeLog, because untouched children must be reported too.
void WriteCascadeDeletes(Out& o, const TRowStore& s, dataset_detail::TDeltaRowMap* map, int& index) {
    qsizetype countPos = o.Pos();
    o.Put<uint32_t>(0);
    uint32_t count = 0;
    for (int32_t row : s.Natural) {
        const auto& info = s.Info[size_t(row)];
        // Rows inserted since the last baseline have no original to delete, so they are skipped
        // together with dead ones.
        if (info.Dead || info.Status == dataset_detail::rsInserted) continue;
        if (map) map->emplace_back(&s, row);
        ++index;
        ++count;
        o.Put<uint8_t>(ukDelete);
        // Uses the original values, so a child that was edited before its parent was deleted is
        // still described as it stood before the edit.
        WriteValuesOf(o, s, s.OriginalOf(row));
        for (int i = 0; i < s.DataFieldCount; ++i)
            if (s.Cols[size_t(i)].Type == ftDataSet) {
                const auto& ns = s.Cols[size_t(i)].Nested[size_t(row)];
                if (ns)
                    WriteCascadeDeletes(o, *ns, map, index);
                else
                    o.Put<uint32_t>(0);
            }
    }
    std::memcpy(o.At(countPos), &count, 4);
}

// Each row is a kind byte, then old values unless it is an insert, then the changed values for
// modifies and inserts, and finally one counted block for each nested field. ReadDeltaRows,
// VisitDeltaRows and SurveyDeltaRows all walk this order, so a change here means changing all
// three.
void WriteDeltaRows(Out& o, const TRowStore& s, dataset_detail::TDeltaRowMap* map, int& index) {
    qsizetype countPos = o.Pos();
    o.Put<uint32_t>(0);
    uint32_t count = 0;
    for (int32_t row : s.ChangeLog) {
        const auto& info = s.Info[size_t(row)];
        if (info.Dead) continue;
        // Deleted is tested ahead of the status, so a row that was modified and then deleted is
        // sent as a delete.
        TUpdateKind kind = info.Deleted                                  ? ukDelete
                           : info.Status == dataset_detail::rsInserted   ? ukInsert
                           : info.Status == dataset_detail::rsModified   ? ukModify
                                                                         : ukUnmodified;
        // An unmodified row is still sent when one of its nested stores has changes, since those
        // need a parent to hang from. Otherwise it is dropped and not counted.
        if (kind == ukUnmodified) {
            bool nested = false;
            for (int i = 0; i < s.DataFieldCount; ++i)
                if (s.Cols[size_t(i)].Type == ftDataSet && s.Cols[size_t(i)].Nested[size_t(row)] &&
                    s.Cols[size_t(i)].Nested[size_t(row)]->ChangeCount() > 0)
                    nested = true;
            if (!nested) continue;
        }
        // The entry is added before the nested rows are written, which is the order in which the
        // readers number rows. In a map that starts empty, entry i is therefore the store row
        // behind delta row i, nested rows included.
        if (map) map->emplace_back(&s, row);
        ++index;
        ++count;
        o.Put<uint8_t>(kind);
        int32_t orig = s.OriginalOf(row);
        if (kind != ukInsert) WriteValuesOf(o, s, orig);
        if (kind == ukModify || kind == ukInsert) WriteChangedValues(o, s, row, orig, kind == ukInsert);
        for (int i = 0; i < s.DataFieldCount; ++i) {
            if (s.Cols[size_t(i)].Type != ftDataSet) continue;
            // One count is written for each nested field even when there is no store, because the
            // reader expects a block for each of them and would otherwise lose its place.
            const auto& ns = s.Cols[size_t(i)].Nested[size_t(row)];
            if (!ns)
                o.Put<uint32_t>(0);
            else if (kind == ukDelete)
                WriteCascadeDeletes(o, *ns, map, index);
            else
                WriteDeltaRows(o, *ns, map, index);
        }
    }
    std::memcpy(o.At(countPos), &count, 4);
}

// Decodes one value that the bitmap says is present, in the encoding WriteCell produces. Text and
// bytes are copied, so the result does not depend on the packet staying alive.
TFieldValue ReadValue(In& in, const TFieldDef& d) {
    TFieldValue v;
    v.Null = false;
    v.Type = d.DataType;
    v.Scale = ExactScale(d);
    switch (d.DataType) {
    case ftSmallint: v.Int = in.Get<int16_t>(); break;
    case ftInteger: v.Int = in.Get<int32_t>(); break;
    case ftLargeint:
    case ftCurrency:
    case ftBCD: v.Int = in.Get<int64_t>(); break;
    case ftBoolean: v.Int = in.Get<uint8_t>() ? 1 : 0; break;
    case ftFloat:
    case ftDateTime:
        v.Float = in.Get<double>();
        if (d.DataType == ftDateTime && !std::isfinite(v.Float)) Corrupt("data inválida");
        break;
    case ftDate: v.Float = in.Get<int32_t>(); break;
    case ftTime: {
        int32_t ms = in.Get<int32_t>();
        if (ms < 0 || ms >= 86400000) Corrupt("hora inválida");
        v.Float = ms / 86400000.0;
        break;
    }
    case ftString:
    case ftFixedChar:
    case ftMemo: v.Text = in.Text(); break;
    case ftBlob: {
        uint32_t n = in.Get<uint32_t>();
        v.Bytes = QByteArray(in.Take(n), qsizetype(n));
        break;
    }
    default: Corrupt("tipo de campo desconhecido");
    }
    return v;
}

std::vector<TFieldValue> ReadValueSet(In& in, const std::vector<TFieldDef>& defs) {
    const size_t n = defs.size(), bytes = (n + 7) / 8;
    const uint8_t* bitmap = reinterpret_cast<const uint8_t*>(in.Take(bytes));
    std::vector<TFieldValue> out(n);
    for (size_t i = 0; i < n; ++i) {
        // Type and scale are set for null entries too, so a caller can tell what kind of field a
        // missing value belongs to.
        out[i].Type = defs[i].DataType;
        out[i].Scale = ExactScale(defs[i]);
        if (defs[i].DataType == ftDataSet || ((bitmap[i >> 3] >> (i & 7)) & 1)) continue;
        out[i] = ReadValue(in, defs[i]);
    }
    return out;
}

std::vector<TDeltaRow> ReadDeltaRows(In& in, const std::vector<TFieldDef>& defs, int depth, int& index) {
    if (depth > MaxDepth) Corrupt("aninhamento excessivo");
    uint32_t count = in.Get<uint32_t>();
    // Each row takes at least its kind byte, so a count above the remaining bytes cannot be true.
    if (count > in.Left()) Corrupt("número de linhas maior que o pacote");
    std::vector<TDeltaRow> rows;
    rows.reserve(std::min<uint32_t>(count, 4096)); // a forged count must not reserve gigabytes
    const size_t n = defs.size(), bytes = (n + 7) / 8;
    for (uint32_t r = 0; r < count; ++r) {
        TDeltaRow row;
        // The number is taken before nested rows are read, and index is shared by all levels: a
        // parent numbered 4 with two children gives 5 and 6 to them, and the next parent gets 7.
        row.Index = index++;
        uint8_t kind = in.Get<uint8_t>();
        if (kind > ukDelete) Corrupt("tipo de alteração desconhecido");
        row.Kind = TUpdateKind(kind);
        if (row.Kind != ukInsert) row.OldValues = ReadValueSet(in, defs);
        row.Changed.assign(n, false);
        row.NewValues.resize(n);
        if (row.Kind == ukModify || row.Kind == ukInsert) {
            const uint8_t* changed = reinterpret_cast<const uint8_t*>(in.Take(bytes));
            const uint8_t* nulls = reinterpret_cast<const uint8_t*>(in.Take(bytes));
            for (size_t i = 0; i < n; ++i) {
                row.NewValues[i].Type = defs[i].DataType;
                row.NewValues[i].Scale = ExactScale(defs[i]);
                // An unchanged field leaves a null entry in NewValues, just as a field changed to
                // null does. Changed tells them apart and has to be consulted before the new value
                // is used.
                if (defs[i].DataType == ftDataSet || !((changed[i >> 3] >> (i & 7)) & 1)) continue;
                row.Changed[i] = true;
                if ((nulls[i >> 3] >> (i & 7)) & 1) continue;
                row.NewValues[i] = ReadValue(in, defs[i]);
            }
        }
        if (row.Kind == ukInsert) row.OldValues.resize(0);
        for (size_t i = 0; i < n; ++i)
            if (defs[i].DataType == ftDataSet) row.Nested.push_back(ReadDeltaRows(in, defs[i].ChildDefs, depth + 1, index));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Passes over one value without building it.
void SkipValue(In& in, const TFieldDef& d) {
    switch (d.DataType) {
    case ftSmallint: in.Take(2); break;
    case ftInteger:
    case ftDate:
    case ftTime: in.Take(4); break;
    case ftLargeint:
    case ftCurrency:
    case ftBCD:
    case ftFloat:
    case ftDateTime: in.Take(8); break;
    case ftBoolean: in.Take(1); break;
    case ftString:
    case ftFixedChar:
    case ftMemo: {
        const uint32_t n = in.Get<uint32_t>();
        in.Take((n & TextLatin1Flag) ? size_t(n & ~TextLatin1Flag) : size_t(n) * 2);
        break;
    }
    case ftBlob: in.Take(in.Get<uint32_t>()); break;
    default: Corrupt("tipo de campo desconhecido");
    }
}

bool Bit(const uint8_t* bitmap, size_t i) {
    return (bitmap[i >> 3] >> (i & 7)) & 1;
}

// ReadDeltaRows that keeps where each row's values lie instead of the values: every value is
// still read, so that a malformed delta is refused whole before any row is handed out.
void VisitDeltaRows(In& in, const char* base, const std::vector<TFieldDef>& defs, int depth, int& index,
                    TDeltaVisitor& v) {
    if (depth > MaxDepth) Corrupt("aninhamento excessivo");
    uint32_t count = in.Get<uint32_t>();
    if (count > in.Left()) Corrupt("número de linhas maior que o pacote");
    const size_t n = defs.size(), bytes = (n + 7) / 8;
    for (uint32_t r = 0; r < count; ++r) {
        uint8_t kind = in.Get<uint8_t>();
        if (kind > ukDelete) Corrupt("tipo de alteração desconhecido");
        // Zero stands for no values of that sort: an insert has no old position, and a delete or
        // unmodified row has no new one.
        uint32_t oldPos = 0, newPos = 0;
        if (TUpdateKind(kind) != ukInsert) {
            // Positions count from the start of the whole delta and point at the row's first
            // bitmap, which is where ReadDeltaOldValue and ReadDeltaNewValue begin.
            oldPos = uint32_t(in.Here() - base);
            const uint8_t* nulls = reinterpret_cast<const uint8_t*>(in.Take(bytes));
            for (size_t i = 0; i < n; ++i)
                if (defs[i].DataType != ftDataSet && !Bit(nulls, i)) ReadValue(in, defs[i]);
        }
        if (TUpdateKind(kind) == ukModify || TUpdateKind(kind) == ukInsert) {
            newPos = uint32_t(in.Here() - base);
            const uint8_t* changed = reinterpret_cast<const uint8_t*>(in.Take(bytes));
            const uint8_t* nulls = reinterpret_cast<const uint8_t*>(in.Take(bytes));
            for (size_t i = 0; i < n; ++i)
                if (defs[i].DataType != ftDataSet && Bit(changed, i) && !Bit(nulls, i)) ReadValue(in, defs[i]);
        }
        // The row is reported once its own values have been read and before its nested rows, which
        // arrive between BeginNested and EndNested. A visitor thus sees a parent ahead of its
        // children, numbered as in ReadDeltaRows.
        v.Row(index++, TUpdateKind(kind), oldPos, newPos);
        for (size_t i = 0; i < n; ++i)
            if (defs[i].DataType == ftDataSet) {
                v.BeginNested(int(i));
                VisitDeltaRows(in, base, defs[i].ChildDefs, depth + 1, index, v);
                v.EndNested();
            }
    }
}

// An empty value of a field, typed as its read values are.
TFieldValue NullValue(const TFieldDef& d) {
    TFieldValue v;
    v.Type = d.DataType;
    v.Scale = ExactScale(d);
    return v;
}

// A walk of the rows that keeps nothing: their number and the kinds of the top-level ones. Values
// are passed over unread (VisitDelta checks them).
void SurveyDeltaRows(In& in, const std::vector<TFieldDef>& defs, int depth, TDeltaSurvey& m) {
    if (depth > MaxDepth) Corrupt("aninhamento excessivo");
    uint32_t count = in.Get<uint32_t>();
    if (count > in.Left()) Corrupt("número de linhas maior que o pacote");
    const size_t n = defs.size(), bytes = (n + 7) / 8;
    for (uint32_t r = 0; r < count; ++r) {
        ++m.Rows;
        uint8_t kind = in.Get<uint8_t>();
        if (kind > ukDelete) Corrupt("tipo de alteração desconhecido");
        if (depth == 0) {
            m.Inserts |= TUpdateKind(kind) == ukInsert;
            m.Modifies |= TUpdateKind(kind) == ukModify;
            m.Deletes |= TUpdateKind(kind) == ukDelete;
            m.Unmodified |= TUpdateKind(kind) == ukUnmodified;
        }
        // Even though only counts are wanted, the values have to be stepped over in the order they
        // were written, because rows carry no length that would allow jumping to the next one.
        if (TUpdateKind(kind) != ukInsert) {
            const uint8_t* nulls = reinterpret_cast<const uint8_t*>(in.Take(bytes));
            for (size_t i = 0; i < n; ++i)
                if (defs[i].DataType != ftDataSet && !Bit(nulls, i)) SkipValue(in, defs[i]);
        }
        if (TUpdateKind(kind) == ukModify || TUpdateKind(kind) == ukInsert) {
            const uint8_t* changed = reinterpret_cast<const uint8_t*>(in.Take(bytes));
            const uint8_t* nulls = reinterpret_cast<const uint8_t*>(in.Take(bytes));
            for (size_t i = 0; i < n; ++i)
                if (defs[i].DataType != ftDataSet && Bit(changed, i) && !Bit(nulls, i)) SkipValue(in, defs[i]);
        }
        for (size_t i = 0; i < n; ++i)
            if (defs[i].DataType == ftDataSet) SurveyDeltaRows(in, defs[i].ChildDefs, depth + 1, m);
    }
}

} // namespace

// --- store packets ---------------------------------------------------------------------------

namespace dataset_detail {

std::shared_ptr<TRowStore> ReadPacketStore(const QByteArray& packet) {
    In in(packet);
    uint16_t flags = ReadHeader(in, PacketMagic);
    std::vector<TFieldDef> defs = ReadFields(in, 0);
    // A packet of definitions alone ends after the field list, without even a row count, so
    // reading rows here would run past the end.
    if (flags & FlagMetadataOnly) {
        if (!in.AtEnd()) Corrupt("dados além do fim");
        return std::make_shared<TRowStore>(std::move(defs));
    }
    // The root store has no parent, shown by a null pointer and row -1.
    auto s = ReadStoreRows(in, std::move(defs), 0, nullptr, -1);
    if (!in.AtEnd()) Corrupt("dados além do fim");
    return s;
}

QByteArray WriteStorePacket(const TRowStore& store, bool metadataOnly) {
    Out o(metadataOnly ? 1024 : 65536);
    WriteHeader(o, PacketMagic, metadataOnly ? FlagMetadataOnly : 0);
    WriteFields(o, store.Defs, store.DataFieldCount);
    if (!metadataOnly) WriteStoreRows(o, store);
    return o.Take();
}

// The map, which may be null, receives the store and row behind each delta row. It is appended to,
// so pass an empty one if positions are to match the delta's row numbers.
QByteArray WriteStoreDelta(const TRowStore& store, TDeltaRowMap* map) {
    Out o;
    WriteHeader(o, DeltaMagic, 0);
    WriteFields(o, store.Defs, store.DataFieldCount);
    int index = 0;
    WriteDeltaRows(o, store, map, index);
    return o.Take();
}

} // namespace dataset_detail

TParams TDataProvider::GetParams() { return {}; }

// --- field values ----------------------------------------------------------------------------

int64_t TFieldValue::AsInt64() const {
    // Null reads as zero here and in the other numeric conversions, so a caller that must
    // distinguish the two has to test Null first.
    if (Null) return 0;
    if (IsExactType(Type)) return dataset_detail::Rescale(Int, Scale, 0);
    // In the default rounding mode nearbyint sends ties to the even neighbour, so 2.5 gives 2 and
    // 3.5 gives 4.
    if (Type == ftFloat || IsDateType(Type)) return int64_t(std::nearbyint(Float));
    // Text that is not a whole number, such as 12.5, yields 0 and no error.
    if (IsTextType(Type)) return Text.trimmed().toLongLong();
    return Int;
}

double TFieldValue::AsDouble() const {
    if (Null) return 0;
    // Exact values are integers with an implied decimal point: 12345 at scale 2 is 123.45.
    if (IsExactType(Type)) return double(Int) / std::pow(10.0, Scale);
    if (Type == ftFloat || IsDateType(Type)) return Float;
    if (IsTextType(Type)) return dataset_detail::VariantToDouble(QVariant(Text)).value_or(0);
    return double(Int);
}

Currency TFieldValue::AsCurrency() const {
    if (Null) return Currency();
    // Exact types and integers are converted without passing through a double, so large amounts
    // keep their last digits. Other types go through AsDouble.
    if (IsExactType(Type)) return dataset_detail::ScaledToCurrency(Int, Scale);
    if (IsIntegerType(Type) || Type == ftBoolean) return Currency::FromUnits(Int);
    return Currency::FromDouble(AsDouble());
}

QString TFieldValue::AsString() const { return dataset_detail::VariantText(ToVariant()); }

QVariant TFieldValue::ToVariant() const {
    if (Null) return {};
    switch (Type) {
    case ftSmallint:
    case ftInteger: return QVariant(int(Int));
    case ftLargeint: return QVariant(qlonglong(Int));
    case ftBoolean: return QVariant(Int != 0);
    case ftFloat: return QVariant(Float);
    case ftCurrency:
    case ftBCD:
        // Currency holds four decimals. A finer value would lose digits there and is returned as a
        // double: 1234567 at scale 6 gives 1.234567.
        if (Scale <= 4) return QVariant::fromValue(dataset_detail::ScaledToCurrency(Int, Scale));
        return QVariant(AsDouble());
    case ftDate:
    case ftTime:
    case ftDateTime: return dataset_detail::DateTimeVariant(Float, Type);
    case ftString:
    case ftFixedChar:
    case ftMemo: return QVariant(Text);
    case ftBlob: return QVariant(Bytes);
    default: return {};
    }
}

// --- streaming writer ------------------------------------------------------------------------

struct TPacketWriter::Impl {
    // The state of one open data set. The bottom frame is the packet itself and BeginNested pushes
    // another, so the write methods always act on the innermost one.
    struct Frame {
        // Points into the writer's fields_, or into a ChildDefs inside it, so that list must not
        // be altered while the writer is in use.
        const std::vector<TFieldDef>* Defs;
        size_t Field = 0;
        // Offset of the row count to be patched when the data set is closed. It stays 0 in a
        // definitions-only packet, where no count exists.
        qsizetype CountPos = 0;
        uint32_t Count = 0;
        qsizetype BitmapPos = -1;
        bool InRow = false;
    };
    Out O{1 << 16};
    std::vector<Frame> Stack;
    bool MetadataOnly = false;
    bool Finished = false;
    // Counts top-level rows only; rows of nested sets appear just in their frame's Count.
    int Rows = 0;

    Frame& Top() { return Stack.back(); }
    // Gives the field the next value belongs to and raises if the packet is finished, no row is
    // open or the row is full. It does not advance: each write method increments Field after
    // writing its bytes, and one that delegates to another must leave that to it.
    const TFieldDef& Current() {
        Frame& f = Top();
        if (Finished) throw EDataSetError(u"Pacote de dados já finalizado"_s);
        if (!f.InRow) throw EDataSetError(u"Valor escrito fora de uma linha do pacote"_s);
        if (f.Field >= f.Defs->size())
            throw EDataSetError(u"Valores demais na linha do pacote de dados"_s);
        return (*f.Defs)[f.Field];
    }
    [[noreturn]] void Mismatch(const TFieldDef& d, const char* what) {
        throw EDataSetError(u"Valor %1 não serve para o campo '%2' (%3)"_s
                                 .arg(QLatin1String(what), d.Name, QLatin1String(FieldTypeName(d.DataType))));
    }
};

TPacketWriter::TPacketWriter(std::vector<TFieldDef> fields, bool metadataOnly)
    : d(std::make_unique<Impl>()), fields_(std::move(fields)) {
    // Names are made unique before the definitions are written and before the frame takes its
    // pointer, so the packet and fields_ agree.
    RenameDuplicateFields(fields_);
    d->MetadataOnly = metadataOnly;
    WriteHeader(d->O, PacketMagic, metadataOnly ? FlagMetadataOnly : 0);
    WriteFields(d->O, fields_);
    Impl::Frame f{&fields_};
    if (!metadataOnly) {
        f.CountPos = d->O.Pos();
        d->O.Put<uint32_t>(0);
    }
    d->Stack.push_back(f);
}

TPacketWriter::~TPacketWriter() = default;

int TPacketWriter::RowCount() const { return d->Rows; }

void TPacketWriter::BeginRow() {
    auto& f = d->Top();
    if (d->MetadataOnly) throw EDataSetError(u"Pacote só de definições não leva linhas"_s);
    if (f.InRow) throw EDataSetError(u"Linha anterior do pacote não terminada"_s);
    f.InRow = true;
    f.Field = 0;
    qsizetype bytes = qsizetype(f.Defs->size() + 7) / 8;
    // The bitmap starts as all zeros, meaning every field has a value; WriteNull sets bits in it
    // later through this offset.
    f.BitmapPos = d->O.Pos();
    std::memset(d->O.Reserve(bytes), 0, size_t(bytes));
    ++f.Count;
    if (d->Stack.size() == 1) ++d->Rows;
}

void TPacketWriter::EndRow() {
    auto& f = d->Top();
    if (!f.InRow) throw EDataSetError(u"Nenhuma linha do pacote aberta"_s);
    // A row has no length or field count in the packet, so a missing value would shift everything
    // read after it. Fields without a value need an explicit WriteNull.
    if (f.Field != f.Defs->size())
        throw EDataSetError(u"Linha do pacote de dados incompleta (%1 de %2 campos)"_s
                                 .arg(f.Field)
                                 .arg(f.Defs->size()));
    f.InRow = false;
}

void TPacketWriter::WriteNull() {
    const TFieldDef& def = d->Current();
    auto& f = d->Top();
    // Readers take a row count for a nested field whatever its null bit says, so a null one is
    // written as zero rows.
    if (def.DataType == ftDataSet) {
        d->O.Put<uint32_t>(0);
    } else {
        d->O.At(f.BitmapPos)[f.Field >> 3] |= char(1 << (f.Field & 7));
    }
    ++f.Field;
}

void TPacketWriter::WriteInteger(int64_t v) {
    const TFieldDef& def = d->Current();
    Out& o = d->O;
    switch (def.DataType) {
    case ftSmallint:
        // Without the range check the cast would silently cut the value; 40000 in an ftSmallint
        // field raises instead of becoming negative.
        if (v < -32768 || v > 32767) d->Mismatch(def, "fora dos limites");
        o.Put<int16_t>(int16_t(v));
        break;
    case ftInteger:
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            d->Mismatch(def, "fora dos limites");
        o.Put<int32_t>(int32_t(v));
        break;
    case ftLargeint: o.Put<int64_t>(v); break;
    case ftBoolean: o.Put<uint8_t>(v ? 1 : 0); break;
    case ftCurrency:
    // A whole number is brought to the field's scale: 5 in a field of scale 2 is stored as 500.
    case ftBCD: o.Put<int64_t>(dataset_detail::Rescale(v, 0, ExactScale(def))); break;
    case ftFloat: o.Put<double>(double(v)); break;
    default: d->Mismatch(def, "inteiro");
    }
    ++d->Top().Field;
}

void TPacketWriter::WriteBoolean(bool v) { WriteInteger(v ? 1 : 0); }

void TPacketWriter::WriteFloat(double v) {
    const TFieldDef& def = d->Current();
    switch (def.DataType) {
    case ftFloat: d->O.Put<double>(v); break;
    case ftCurrency:
    case ftBCD: {
        long double x = (long double)v * std::pow(10.0L, ExactScale(def));
        // The limit lies just under the int64_t maximum of about 9.223e18, so llround always gets
        // a value it can represent. NaN and infinity are caught by the first test.
        if (!std::isfinite((double)x) || std::fabs((double)x) > 9.2e18) d->Mismatch(def, "fora dos limites");
        d->O.Put<int64_t>(std::llround(x));
        break;
    }
    case ftDate:
    case ftTime:
    // Returns directly, because WriteDateTime advances the field itself and the increment below
    // would skip one.
    case ftDateTime: WriteDateTime(v); return;
    default: d->Mismatch(def, "numérico");
    }
    ++d->Top().Field;
}

// Takes the integer as already being at the field's own scale and does not convert: 1234 in a
// field of scale 2 means 12.34. A value with another scale belongs in WriteValue, which rescales.
void TPacketWriter::WriteScaled(int64_t raw) {
    const TFieldDef& def = d->Current();
    if (!IsExactType(def.DataType)) d->Mismatch(def, "decimal exato");
    d->O.Put<int64_t>(raw);
    ++d->Top().Field;
}

void TPacketWriter::WriteCurrency(Currency v) {
    const TFieldDef& def = d->Current();
    if (IsExactType(def.DataType)) {
        // Raw has four implied decimals, so 12.34 arrives as 123400 and is stored as 1234 in a
        // field of scale 2.
        d->O.Put<int64_t>(dataset_detail::Rescale(v.Raw(), 4, ExactScale(def)));
        ++d->Top().Field;
    } else if (def.DataType == ftFloat) {
        WriteFloat(v.ToDouble());
    } else {
        d->Mismatch(def, "monetário");
    }
}

void TPacketWriter::WriteDateTime(TDateTime v) {
    const TFieldDef& def = d->Current();
    if (!std::isfinite(v)) d->Mismatch(def, "de data inválida");
    switch (def.DataType) {
    case ftDate: d->O.Put<int32_t>(int32_t(std::trunc(v))); break;
    case ftTime: {
        // The whole days are dropped and only the time of day is kept.
        int64_t ms = std::llround(std::fabs(v - std::trunc(v)) * 86400000.0);
        // A moment just before midnight can round up to a full day: 0.9999999999 gives 86400000,
        // which the readers refuse. It is written as 0 instead.
        if (ms >= 86400000) ms = 0;
        d->O.Put<int32_t>(int32_t(ms));
        break;
    }
    case ftDateTime: d->O.Put<double>(v); break;
    default: d->Mismatch(def, "de data");
    }
    ++d->Top().Field;
}

void TPacketWriter::WriteString(QStringView v) {
    const TFieldDef& def = d->Current();
    if (!IsTextType(def.DataType)) {
        // Text sent to a binary field is stored as its UTF-8 bytes. WriteBytes does the reverse
        // for text fields, and each handles its own type directly, so the two do not call each
        // other endlessly.
        if (def.DataType == ftBlob) {
            QByteArray b = v.toUtf8();
            WriteBytes(b.constData(), b.size());
            return;
        }
        d->Mismatch(def, "texto");
    }
    d->O.PutText(v);
    ++d->Top().Field;
}

void TPacketWriter::WriteUtf8(const char* data, qsizetype size) {
    WriteString(QString::fromUtf8(data, size));
}

void TPacketWriter::WriteBytes(const char* data, qsizetype size) {
    const TFieldDef& def = d->Current();
    if (def.DataType == ftBlob) {
        if (size > std::numeric_limits<int32_t>::max()) d->Mismatch(def, "grande demais");
        d->O.Put<uint32_t>(uint32_t(size));
        d->O.PutBytes(data, size);
        ++d->Top().Field;
    } else if (IsTextType(def.DataType)) {
        WriteString(QString::fromUtf8(data, size));
    } else {
        d->Mismatch(def, "binário");
    }
}

void TPacketWriter::WriteValue(const TFieldValue& v) {
    if (v.Null) return WriteNull();
    // The value's own type selects the method, and that method converts to the type of the field
    // being written.
    switch (v.Type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftBoolean: return WriteInteger(v.Int);
    case ftCurrency:
    case ftBCD: {
        const TFieldDef& def = d->Current();
        // From one exact type to another the integer is rescaled directly, which avoids the
        // rounding a double would bring.
        if (IsExactType(def.DataType)) {
            d->O.Put<int64_t>(dataset_detail::Rescale(v.Int, v.Scale, ExactScale(def)));
            ++d->Top().Field;
            return;
        }
        return WriteFloat(v.AsDouble());
    }
    case ftFloat: return WriteFloat(v.Float);
    case ftDate:
    case ftTime:
    case ftDateTime: return WriteDateTime(v.Float);
    case ftString:
    case ftFixedChar:
    case ftMemo: return WriteString(v.Text);
    case ftBlob: return WriteBytes(v.Bytes.constData(), v.Bytes.size());
    default: return WriteNull();
    }
}

void TPacketWriter::WriteVariant(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return WriteNull();
    const TFieldDef& def = d->Current();
    // Convert through a one-cell column, the same conversions a field assignment makes.
    TRowStore tmp(std::vector<TFieldDef>{def});
    // Creates the row 0 that the conversion fills and WriteCell then reads.
    tmp.NewRow();
    if (def.DataType == ftDataSet || !dataset_detail::SetCellFromVariant(tmp.Cols[0], 0, v, def.Size))
        d->Mismatch(def, "incompatível");
    WriteCell(d->O, tmp.Cols[0], 0);
    ++d->Top().Field;
}

void TPacketWriter::BeginNested() {
    const TFieldDef& def = d->Current();
    if (def.DataType != ftDataSet) d->Mismatch(def, "de conjunto de dados");
    // The parent's Field is not advanced until EndNested, so it still names the nested field while
    // child rows are written.
    Impl::Frame f{&def.ChildDefs};
    f.CountPos = d->O.Pos();
    d->O.Put<uint32_t>(0);
    // Pushing may reallocate Stack, so a Frame reference obtained earlier must not be used after
    // this point.
    d->Stack.push_back(f);
}

void TPacketWriter::EndNested() {
    if (d->Stack.size() < 2) throw EDataSetError(u"Nenhum conjunto aninhado aberto"_s);
    auto& f = d->Top();
    if (f.InRow) throw EDataSetError(u"Linha aninhada não terminada"_s);
    // The count is patched before the pop, since f refers to the frame that the pop destroys.
    std::memcpy(d->O.At(f.CountPos), &f.Count, 4);
    d->Stack.pop_back();
    ++d->Top().Field;
}

QByteArray TPacketWriter::Finish() {
    if (d->Finished) throw EDataSetError(u"Pacote de dados já finalizado"_s);
    // All nested sets and the last row must be closed first, otherwise a count would still be zero
    // or a row incomplete.
    if (d->Stack.size() != 1 || d->Top().InRow)
        throw EDataSetError(u"Pacote de dados com linha não terminada"_s);
    if (!d->MetadataOnly) std::memcpy(d->O.At(d->Top().CountPos), &d->Top().Count, 4);
    d->Finished = true;
    return d->O.Take();
}

// --- field lists -----------------------------------------------------------------------------

std::vector<TFieldDef> ReadPacketFields(const QByteArray& packet) {
    In in(packet);
    const char* m = in.Take(4);
    // Store packets and deltas share the header and field list, so either is accepted. Reading
    // stops after the definitions and the rows are not checked.
    if (std::memcmp(m, PacketMagic, 4) != 0 && std::memcmp(m, DeltaMagic, 4) != 0) Corrupt("assinatura desconhecida");
    if (in.Get<uint16_t>() != DataPacketVersion) Corrupt("versão desconhecida");
    in.Get<uint16_t>();
    return ReadFields(in, 0);
}

// Gives repeated names a numeric suffix, ignoring case; the first holder keeps its name. The
// candidate is checked against later fields too: A, a, A_1 becomes A, a_2, A_1, because a_1 would
// clash with the third. Each nested list is treated separately.
void RenameDuplicateFields(std::vector<TFieldDef>& fields) {
    auto taken = [&](const QString& name, size_t upto) {
        for (size_t j = 0; j < fields.size(); ++j)
            if (j != upto && fields[j].Name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (size_t i = 1; i < fields.size(); ++i) {
        bool dup = false;
        for (size_t j = 0; j < i; ++j)
            if (fields[j].Name.compare(fields[i].Name, Qt::CaseInsensitive) == 0) dup = true;
        if (!dup) continue;
        for (int k = 1;; ++k) {
            QString candidate = fields[i].Name + QLatin1Char('_') + QString::number(k);
            if (!taken(candidate, i)) {
                fields[i].Name = candidate;
                break;
            }
        }
    }
    for (auto& f : fields)
        if (f.DataType == ftDataSet) RenameDuplicateFields(f.ChildDefs);
}

// --- delta reader ----------------------------------------------------------------------------

TDeltaReader::TDeltaReader(const QByteArray& delta) {
    In in(delta);
    ReadHeader(in, DeltaMagic);
    fields_ = ReadFields(in, 0);
    int index = 0;
    // Decodes all rows into memory. After the call index equals the number of rows at all levels,
    // which becomes total_.
    rows_ = ReadDeltaRows(in, fields_, 0, index);
    total_ = index;
    if (!in.AtEnd()) Corrupt("dados além do fim");
}

TDeltaSurvey SurveyDelta(const QByteArray& delta) {
    In in(delta);
    ReadHeader(in, DeltaMagic);
    const std::vector<TFieldDef> fields = ReadFields(in, 0);
    TDeltaSurvey m;
    SurveyDeltaRows(in, fields, 0, m);
    if (!in.AtEnd()) Corrupt("dados além do fim");
    return m;
}

std::vector<TFieldDef> VisitDelta(const QByteArray& delta, TDeltaVisitor& v) {
    // Row positions are handed to the visitor as 32-bit offsets, so a longer delta could not be
    // addressed.
    if (quint64(delta.size()) > std::numeric_limits<uint32_t>::max()) Corrupt("pacote grande demais");
    In in(delta);
    ReadHeader(in, DeltaMagic);
    std::vector<TFieldDef> fields = ReadFields(in, 0);
    int index = 0;
    VisitDeltaRows(in, delta.constData(), fields, 0, index, v);
    if (!in.AtEnd()) Corrupt("dados além do fim");
    return fields;
}

// Expects the oldPos given to the visitor and the definitions of that row's own level, which for
// nested rows is the parent field's ChildDefs. Position 0 raises here, whereas ReadDeltaNewValue
// answers it with a null value.
TFieldValue ReadDeltaOldValue(const QByteArray& delta, const std::vector<TFieldDef>& defs, uint32_t pos,
                              int field) {
    if (pos == 0 || field < 0 || size_t(field) >= defs.size() || pos >= quint64(delta.size()))
        Corrupt("valor fora da linha");
    In in(delta.constData() + pos, delta.size() - qsizetype(pos));
    const uint8_t* nulls = reinterpret_cast<const uint8_t*>(in.Take((defs.size() + 7) / 8));
    // Values have no index, so those in front of the wanted one are stepped over. The cost grows
    // with the field number, which matters when reading many fields of one row.
    for (size_t i = 0; i < size_t(field); ++i)
        if (defs[i].DataType != ftDataSet && !Bit(nulls, i)) SkipValue(in, defs[i]);
    const TFieldDef& d = defs[size_t(field)];
    if (d.DataType == ftDataSet || Bit(nulls, size_t(field))) return NullValue(d);
    return ReadValue(in, d);
}

// Expects newPos, where the changed bitmap comes first, so a single bit answers the question.
// Position 0, a row without new values, reports no change.
bool DeltaFieldChanged(const QByteArray& delta, size_t fieldCount, uint32_t pos, int field) {
    if (pos == 0 || field < 0 || size_t(field) >= fieldCount) return false;
    // The sum is made in 64 bits so that a position close to the 32-bit limit cannot wrap and
    // pass.
    if (quint64(pos) + (fieldCount + 7) / 8 > quint64(delta.size())) Corrupt("valor fora da linha");
    return Bit(reinterpret_cast<const uint8_t*>(delta.constData() + pos), size_t(field));
}

TFieldValue ReadDeltaNewValue(const QByteArray& delta, const std::vector<TFieldDef>& defs, uint32_t pos,
                              int field) {
    if (field < 0 || size_t(field) >= defs.size()) Corrupt("valor fora da linha");
    const TFieldDef& d = defs[size_t(field)];
    if (pos == 0) return NullValue(d);
    if (pos >= quint64(delta.size())) Corrupt("valor fora da linha");
    const size_t bytes = (defs.size() + 7) / 8;
    In in(delta.constData() + pos, delta.size() - qsizetype(pos));
    const uint8_t* changed = reinterpret_cast<const uint8_t*>(in.Take(bytes));
    const uint8_t* nulls = reinterpret_cast<const uint8_t*>(in.Take(bytes));
    for (size_t i = 0; i < size_t(field); ++i)
        if (defs[i].DataType != ftDataSet && Bit(changed, i) && !Bit(nulls, i)) SkipValue(in, defs[i]);
    // Unchanged and changed to null both give a null value; DeltaFieldChanged distinguishes them.
    if (d.DataType == ftDataSet || !Bit(changed, size_t(field)) || Bit(nulls, size_t(field))) return NullValue(d);
    return ReadValue(in, d);
}

// --- variants, parameters, apply results -----------------------------------------------------

namespace {
// The numeric values are written to the packet, from 0 for vtNull to 11 for vtList. Reordering
// them or inserting one in the middle would change the meaning of data already written.
enum VariantTag : uint8_t {
    vtNull,
    vtBool,
    vtInt,
    vtInt64,
    vtDouble,
    vtCurrency,
    vtString,
    vtDate,
    vtTime,
    vtDateTime,
    vtBytes,
    vtList
};

void PutVariant(Out& o, const QVariant& v, int depth) {
    if (depth > MaxDepth) throw EDataSetError(u"Valor aninhado demais"_s);
    if (v.isNull() || !v.isValid()) {
        o.Put<uint8_t>(vtNull);
        return;
    }
    // Tested before the switch because Currency is a custom type without a case there, and would
    // fall to the default and be sent as text.
    if (dataset_detail::IsCurrencyVariant(v)) {
        o.Put<uint8_t>(vtCurrency);
        o.Put<int64_t>(v.value<Currency>().Raw());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        o.Put<uint8_t>(vtBool);
        o.Put<uint8_t>(v.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::Short:
        o.Put<uint8_t>(vtInt);
        o.Put<int32_t>(v.toInt());
        break;
    case QMetaType::LongLong:
    // Sent in 64 bits because an unsigned value such as 3000000000 does not fit in int32_t.
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        o.Put<uint8_t>(vtInt64);
        o.Put<int64_t>(v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        o.Put<uint8_t>(vtDouble);
        o.Put<double>(v.toDouble());
        break;
    case QMetaType::QDate:
        o.Put<uint8_t>(vtDate);
        o.Put<int32_t>(int32_t(dataset_detail::DateToDays(v.toDate())));
        break;
    case QMetaType::QTime:
        o.Put<uint8_t>(vtTime);
        o.Put<int32_t>(v.toTime().msecsSinceStartOfDay());
        break;
    case QMetaType::QDateTime:
        o.Put<uint8_t>(vtDateTime);
        o.Put<double>(dataset_detail::VariantToDateTime(v).value_or(0));
        break;
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        o.Put<uint8_t>(vtBytes);
        o.Put<uint32_t>(uint32_t(b.size()));
        o.PutBytes(b.constData(), b.size());
        break;
    }
    case QMetaType::QVariantList:
    // Each element carries its own tag, so mixed lists work. A string list comes back as a general
    // variant list holding strings.
    case QMetaType::QStringList: {
        QVariantList l = v.toList();
        o.Put<uint8_t>(vtList);
        o.Put<uint32_t>(uint32_t(l.size()));
        for (const QVariant& x : l) PutVariant(o, x, depth + 1);
        break;
    }
    default:
        // Types without a case travel as their text, so the reader gets a string and not the
        // original type.
        o.Put<uint8_t>(vtString);
        o.PutText(v.toString());
        break;
    }
}

QVariant GetVariant(In& in, int depth) {
    if (depth > MaxDepth) Corrupt("aninhamento excessivo");
    switch (in.Get<uint8_t>()) {
    case vtNull: return {};
    case vtBool: return QVariant(in.Get<uint8_t>() != 0);
    case vtInt: return QVariant(in.Get<int32_t>());
    case vtInt64: return QVariant(qlonglong(in.Get<int64_t>()));
    case vtDouble: return QVariant(in.Get<double>());
    case vtCurrency: return QVariant::fromValue(Currency::FromRaw(in.Get<int64_t>()));
    case vtString: return QVariant(in.Text());
    case vtDate: return QVariant(dataset_detail::DaysToDate(in.Get<int32_t>()));
    case vtTime: {
        int32_t ms = in.Get<int32_t>();
        if (ms < 0 || ms >= 86400000) Corrupt("hora inválida");
        return QVariant(QTime::fromMSecsSinceStartOfDay(ms));
    }
    case vtDateTime: {
        double d = in.Get<double>();
        if (!std::isfinite(d)) Corrupt("data inválida");
        return dataset_detail::DateTimeVariant(d, ftDateTime);
    }
    case vtBytes: {
        uint32_t n = in.Get<uint32_t>();
        return QVariant(QByteArray(in.Take(n), qsizetype(n)));
    }
    case vtList: {
        uint32_t n = in.Get<uint32_t>();
        // Each element has at least a tag byte, so the remaining bytes limit how many there can
        // be.
        if (n > in.Left()) Corrupt("lista maior que o pacote");
        QVariantList l;
        l.reserve(qsizetype(std::min<uint32_t>(n, 4096)));
        for (uint32_t i = 0; i < n; ++i) l << GetVariant(in, depth + 1);
        return l;
    }
    default: Corrupt("tipo de valor desconhecido");
    }
}
} // namespace

// Appends one tagged value without header or length, so several can follow one another in the same
// array. ReadVariantFrom finds the end of each by decoding it.
void WriteVariantTo(QByteArray& out, const QVariant& v) {
    Out o(64);
    PutVariant(o, v, 0);
    out += o.Take();
}

QVariant ReadVariantFrom(const QByteArray& data, qsizetype& pos) {
    if (pos < 0 || pos > data.size()) Corrupt("posição inválida");
    In in(data.constData() + pos, data.size() - pos);
    size_t before = in.Left();
    QVariant v = GetVariant(in, 0);
    // The position moves by the bytes consumed, ready for the next value. If decoding raises, it
    // is left where it was.
    pos += qsizetype(before - in.Left());
    return v;
}

QByteArray WriteParams(const TParams& params) {
    Out o(256);
    WriteHeader(o, ParamsMagic, 0);
    if (params.Count() > 0xFFFF) throw EDataSetError(u"Parâmetros demais"_s);
    o.Put<uint16_t>(uint16_t(params.Count()));
    for (const TParam& p : params) {
        o.PutName(p.Name());
        o.Put<uint8_t>(p.DataType());
        o.Put<uint8_t>(p.ParamType());
        PutVariant(o, p.Value(), 0);
    }
    return o.Take();
}

void ReadParams(const QByteArray& data, TParams& params) {
    In in(data);
    ReadHeader(in, ParamsMagic);
    uint16_t n = in.Get<uint16_t>();
    // Parameters are collected in a local list and assigned only after the whole packet has been
    // checked, so a malformed one leaves the caller's list untouched.
    TParams out;
    for (uint16_t i = 0; i < n; ++i) {
        QString name = in.Name();
        uint8_t type = in.Get<uint8_t>();
        uint8_t ptype = in.Get<uint8_t>();
        // Unlike ReadFields, this lets ftUnknown through, so a parameter whose type was not set
        // can still be read.
        if (type > ftLastType || ptype > ptInputOutput) Corrupt("tipo de parâmetro desconhecido");
        TParam& p = out.CreateParam(TFieldType(type), name, TParamType(ptype));
        p.SetValue(GetVariant(in, 0));
    }
    if (!in.AtEnd()) Corrupt("dados além do fim");
    params.Assign(out);
}

QByteArray WriteApplyResult(const TApplyResult& result) {
    Out o(256);
    WriteHeader(o, ResultMagic, 0);
    // ErrorCount is written separately from the number of entries in Errors, and the reader
    // restores both without requiring them to be equal.
    o.Put<int32_t>(result.ErrorCount);
    o.Put<uint32_t>(uint32_t(result.Errors.size()));
    for (const TResolveError& e : result.Errors) {
        o.Put<int32_t>(e.RowIndex);
        o.Put<uint8_t>(e.Kind);
        o.Put<int32_t>(e.ErrorCode);
        o.Put<int32_t>(e.GdsCode);
        o.PutText(e.Message);
    }
    return o.Take();
}

TApplyResult ReadApplyResult(const QByteArray& data) {
    In in(data);
    ReadHeader(in, ResultMagic);
    TApplyResult r;
    r.ErrorCount = in.Get<int32_t>();
    uint32_t n = in.Get<uint32_t>();
    // An entry takes at least 17 bytes, so this test is loose. It stops absurd counts early, and
    // the reads inside the loop catch the rest.
    if (n > in.Left()) Corrupt("erros além do pacote");
    for (uint32_t i = 0; i < n; ++i) {
        TResolveError e;
        e.RowIndex = in.Get<int32_t>();
        uint8_t kind = in.Get<uint8_t>();
        if (kind > ukDelete) Corrupt("tipo de alteração desconhecido");
        e.Kind = TUpdateKind(kind);
        e.ErrorCode = in.Get<int32_t>();
        e.GdsCode = in.Get<int32_t>();
        e.Message = in.Text();
        r.Errors.push_back(std::move(e));
    }
    if (!in.AtEnd()) Corrupt("dados além do fim");
    return r;
}
