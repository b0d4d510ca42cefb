#pragma once
// Row storage of the in-memory dataset: one typed column per field, rows addressed by a physical
// number that never changes while the row lives (bookmarks are these numbers). Fixed-size values
// sit in a 64-bit slot; text and blobs live in an append-only byte arena of their column, so copying
// a row (to keep its original values) copies slots, never text.
#include "platform/dataset/FieldTypes.h"
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace dataset_detail {

class TRowStore;

// Append-only bytes of one column. Unlike a vector of char it never zero-fills what is about to be
// overwritten, and it grows by realloc, which moves large blocks by remapping pages, not copying.
class TArena {
public:
    TArena() = default;
    TArena(const TArena& o) { Assign(o); }
    TArena(TArena&& o) noexcept : p_(o.p_), n_(o.n_), cap_(o.cap_) { o.p_ = nullptr, o.n_ = o.cap_ = 0; }
    TArena& operator=(const TArena& o) {
        if (this != &o) Assign(o);
        return *this;
    }
    TArena& operator=(TArena&& o) noexcept {
        std::swap(p_, o.p_), std::swap(n_, o.n_), std::swap(cap_, o.cap_);
        return *this;
    }
    ~TArena() { std::free(p_); }

    const char* data() const { return p_; }
    char* data() { return p_; }
    size_t size() const { return n_; }
    size_t capacity() const { return cap_; }
    void reserve(size_t cap) {
        if (cap > cap_) Realloc(cap);
    }
    // Room for `bytes` more at the end, uninitialised; returns where they start.
    char* Append(size_t bytes) {
        if (n_ + bytes > cap_) Realloc(std::max({cap_ * 2, n_ + bytes, size_t(256)}));
        char* r = p_ + n_;
        n_ += bytes;
        return r;
    }

private:
    void Realloc(size_t cap);
    void Assign(const TArena& o);
    char* p_ = nullptr;
    size_t n_ = 0, cap_ = 0;
};

struct TColumn {
    TFieldType Type = ftUnknown;
    int Scale = 0;
    std::vector<int64_t> Slot;  // value; for text and blobs the arena offset
    std::vector<uint32_t> Len;  // byte length of text and blobs
    std::vector<uint8_t> Null;  // 1 when null
    TArena Arena;               // text (UTF-16) and blob bytes
    std::vector<std::shared_ptr<TRowStore>> Nested; // ftDataSet

    bool IsVar() const { return IsVarType(Type); }
    QStringView Text(int32_t row) const {
        return QStringView(reinterpret_cast<const char16_t*>(Arena.data() + Slot[row]), Len[row] / 2);
    }
    QByteArray Bytes(int32_t row) const { return QByteArray(Arena.data() + Slot[row], Len[row]); }
    void SetVar(int32_t row, const char* data, size_t bytes);
    // Text that arrived as Latin-1 bytes, widened to UTF-16 in place.
    void SetLatin1(int32_t row, const char* data, size_t chars);
    void SetText(int32_t row, QStringView text) {
        SetVar(row, reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2);
    }
    double Double(int32_t row) const {
        double d;
        std::memcpy(&d, &Slot[row], sizeof d);
        return d;
    }
    void SetDouble(int32_t row, double d) { std::memcpy(&Slot[row], &d, sizeof d); }
};

enum TRowStatus : uint8_t { rsUnmodified, rsModified, rsInserted };

struct TRowInfo {
    TRowStatus Status = rsUnmodified;
    bool Deleted = false;  // deleted since the last apply, kept for the delta
    bool Dead = false;     // gone for good (an inserted row deleted, a merged delete, a scratch row)
    bool InLog = false;    // listed in the change log (own or nested changes)
    bool Scratch = false;  // an edit buffer, never a row of the dataset
    int32_t Original = -1; // row holding the values of the last apply, for modified rows
};

// The rows and change log of one dataset, or of the nested rows of one master row.
class TRowStore {
public:
    explicit TRowStore(std::vector<TFieldDef> defs);

    std::vector<TFieldDef> Defs;       // data fields first, then the dataset's own calculated fields
    int DataFieldCount = 0;            // fields that travel
    std::vector<TColumn> Cols;
    std::vector<TRowInfo> Info;
    std::vector<int32_t> Natural;      // rows in the order they were appended or inserted (and deleted ones)
    std::vector<int32_t> ChangeLog;    // rows with own or nested changes, in order of first change
    TRowStore* Parent = nullptr;       // the master store of nested rows
    int32_t ParentRow = -1;
    uint64_t Version = 0;              // bumped by every change of rows, for views over the store

    int32_t RowCount() const { return int32_t(Info.size()); }
    int32_t NewRow();                  // all fields null
    void CopyRow(int32_t from, int32_t to);
    void CopyValue(int col, int32_t from, int32_t to);
    bool SameValue(int col, int32_t a, int32_t b) const;
    // The row's values of the last apply: its original copy when modified, else itself.
    int32_t OriginalOf(int32_t row) const {
        return Info[row].Original >= 0 ? Info[row].Original : row;
    }
    // Adds a column for a calculated field the dataset declares (nested stores get them on binding).
    int EnsureColumn(const TFieldDef& def);
    int ColumnOf(QStringView name) const;

    void LogRow(int32_t row);          // enters the change log and tells the master row
    bool HasChanges() const { return !ChangeLog.empty(); }
    int ChangeCount() const;           // changed rows at every depth
    void CancelUpdates();              // back to the values of the last apply, at every depth
    void RevertRow(int32_t row);       // one row back (its nested rows too)
    // Forgets the change log as applied, except the rows in `keep` (which stay as they are).
    void Merge(const std::vector<std::pair<const TRowStore*, int32_t>>* keep);
    std::shared_ptr<TRowStore> NewNested(int col) const;
    void Touch();
    void RemoveFromLog(int32_t row);
    void MergeRow(int32_t row);        // one row taken as applied
    int32_t ScratchRow();              // the edit buffer of this store, reused

private:
    int32_t scratch_ = -1;
};

} // namespace dataset_detail
