/*
 * Stores rows by column and tracks their changes so that they can be undone or accepted. A row is
 * an index shared by Info and the vectors of the columns; rows are flagged Dead rather than
 * erased, which keeps those indexes stable. Natural holds the row order and ChangeLog the changed
 * rows, while Original points to a saved copy of a modified row. LogRow records a change here and
 * in the parent store; RevertRow goes back to the saved copy, and Merge and MergeRow drop it and
 * keep the current values.
 */
#include "platform/dataset/RowStore.h"
#include <algorithm>
#include <limits>
#include <new>

using namespace Qt::StringLiterals;

namespace dataset_detail {

void TArena::Realloc(size_t cap) {
    // On failure the old block is still valid and still owned, because p_ and cap_ change only
    // after the check. On success the block may have moved, so pointers into it must not be kept.
    void* p = std::realloc(p_, cap);
    if (!p) throw std::bad_alloc();
    p_ = static_cast<char*>(p);
    cap_ = cap;
}

void TArena::Assign(const TArena& o) {
    n_ = 0;
    if (o.n_ > cap_) Realloc(o.n_);
    if (o.n_) std::memcpy(p_, o.p_, o.n_);
    n_ = o.n_;
}

// Appends the bytes and points the cell at them; the previous bytes are not overwritten, so rows
// that share them through CopyValue keep their value.
void TColumn::SetVar(int32_t row, const char* data, size_t bytes) {
    if (bytes > std::numeric_limits<uint32_t>::max())
        throw EDataSetError(u"Valor grande demais para o campo."_s);
    // Offsets stay even so that text can be read as UTF-16 in place.
    size_t off = Arena.size();
    // Odd lengths get one byte of padding: 3 bytes occupy 4, while Len still says 3.
    char* to = Arena.Append(bytes + (bytes & 1));
    if (bytes) std::memcpy(to, data, bytes);
    Slot[size_t(row)] = int64_t(off);
    Len[size_t(row)] = uint32_t(bytes);
}

void TColumn::SetLatin1(int32_t row, const char* data, size_t chars) {
    size_t bytes = chars * 2;
    if (bytes > std::numeric_limits<uint32_t>::max())
        throw EDataSetError(u"Valor grande demais para o campo."_s);
    size_t off = Arena.size();
    char16_t* out = reinterpret_cast<char16_t*>(Arena.Append(bytes));
    // Unsigned, so that byte 0xE9 widens to U+00E9 and is not sign-extended. Each character takes
    // two bytes, and Len counts bytes: "ABC" has Len 6.
    const unsigned char* in = reinterpret_cast<const unsigned char*>(data);
    for (size_t i = 0; i < chars; ++i) out[i] = in[i];
    Slot[size_t(row)] = int64_t(off);
    Len[size_t(row)] = uint32_t(bytes);
}

TRowStore::TRowStore(std::vector<TFieldDef> defs) : Defs(std::move(defs)) {
    // Marks the end of the data fields; columns added later by EnsureColumn come after it.
    DataFieldCount = int(Defs.size());
    Cols.resize(Defs.size());
    for (size_t i = 0; i < Defs.size(); ++i) {
        Cols[i].Type = Defs[i].DataType;
        Cols[i].Scale = ExactScale(Defs[i]);
    }
}

// Grows all parallel vectors by one, with every cell null. The row is in neither Natural nor
// ChangeLog yet; that is left to the caller.
int32_t TRowStore::NewRow() {
    int32_t row = int32_t(Info.size());
    Info.emplace_back();
    for (auto& c : Cols) {
        c.Slot.push_back(0);
        c.Null.push_back(1);
        if (c.IsVar()) c.Len.push_back(0);
        if (c.Type == ftDataSet) c.Nested.emplace_back();
    }
    return row;
}

// Copies the offset and length, not the bytes, so both rows share them in the arena. A nested
// store is shared in the same way, not duplicated.
void TRowStore::CopyValue(int col, int32_t from, int32_t to) {
    auto& c = Cols[size_t(col)];
    c.Slot[size_t(to)] = c.Slot[size_t(from)];
    c.Null[size_t(to)] = c.Null[size_t(from)];
    if (c.IsVar()) c.Len[size_t(to)] = c.Len[size_t(from)];
    if (c.Type == ftDataSet) c.Nested[size_t(to)] = c.Nested[size_t(from)];
}

void TRowStore::CopyRow(int32_t from, int32_t to) {
    for (int i = 0; i < int(Cols.size()); ++i) CopyValue(i, from, to);
}

bool TRowStore::SameValue(int col, int32_t a, int32_t b) const {
    const auto& c = Cols[size_t(col)];
    if (c.Null[size_t(a)] != c.Null[size_t(b)]) return false;
    if (c.Null[size_t(a)]) return true;
    // Two non-null nested stores count as equal whatever they contain; their own logs track the
    // differences.
    if (c.Type == ftDataSet) return true;
    if (c.IsVar()) {
        uint32_t n = c.Len[size_t(a)];
        // two empty texts may have no arena at all, and memcmp wants valid pointers even for no bytes
        return n == c.Len[size_t(b)] &&
               (n == 0 ||
                std::memcmp(c.Arena.data() + c.Slot[size_t(a)], c.Arena.data() + c.Slot[size_t(b)], n) == 0);
    }
    return c.Slot[size_t(a)] == c.Slot[size_t(b)];
}

int TRowStore::EnsureColumn(const TFieldDef& def) {
    int existing = ColumnOf(def.Name);
    // Only columns behind the data fields are reused. An unknown name gives -1, fails this test
    // too and leads to a new column, null in all existing rows.
    if (existing >= DataFieldCount) return existing;
    Defs.push_back(def);
    TColumn c;
    c.Type = def.DataType;
    c.Scale = ExactScale(def);
    size_t n = Info.size();
    c.Slot.assign(n, 0);
    c.Null.assign(n, 1);
    if (c.IsVar()) c.Len.assign(n, 0);
    if (c.Type == ftDataSet) c.Nested.resize(n);
    Cols.push_back(std::move(c));
    return int(Cols.size()) - 1;
}

int TRowStore::ColumnOf(QStringView name) const {
    for (size_t i = 0; i < Defs.size(); ++i)
        if (QStringView(Defs[i].Name).compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void TRowStore::Touch() { ++Version; }

void TRowStore::LogRow(int32_t row) {
    auto& info = Info[size_t(row)];
    if (info.Scratch) return;
    if (!info.InLog) {
        info.InLog = true;
        ChangeLog.push_back(row);
    }
    // Runs even if the row was already logged, so that each level up to the root lists the row
    // that contains the change.
    if (Parent && ParentRow >= 0) Parent->LogRow(ParentRow);
}

int TRowStore::ChangeCount() const {
    int n = 0;
    for (int32_t row : ChangeLog) {
        const auto& info = Info[size_t(row)];
        // A row logged only for its nested changes does not count itself: an unmodified parent
        // with two changed children gives 0 + 2 = 2.
        if (info.Deleted || info.Status != rsUnmodified) ++n;
        if (info.Deleted) continue; // its nested rows go with it
        for (const auto& c : Cols)
            if (c.Type == ftDataSet && c.Nested[size_t(row)]) n += c.Nested[size_t(row)]->ChangeCount();
    }
    return n;
}

void TRowStore::RemoveFromLog(int32_t row) {
    auto it = std::find(ChangeLog.begin(), ChangeLog.end(), row);
    if (it != ChangeLog.end()) ChangeLog.erase(it);
    Info[size_t(row)].InLog = false;
}

// An inserted row dies; any other row gets its saved values back. Nested stores need their own
// CancelUpdates, because the saved copy shares them and so does not hold their earlier state.
void TRowStore::RevertRow(int32_t row) {
    auto& info = Info[size_t(row)];
    if (info.Status == rsInserted) {
        info.Dead = true;
        info.Deleted = false;
    } else {
        if (info.Original >= 0) {
            CopyRow(info.Original, row);
            Info[size_t(info.Original)].Dead = true;
            info.Original = -1;
        }
        info.Deleted = false;
        info.Status = rsUnmodified;
        for (auto& c : Cols)
            if (c.Type == ftDataSet && c.Nested[size_t(row)]) c.Nested[size_t(row)]->CancelUpdates();
    }
    RemoveFromLog(row);
    if (info.Dead) Natural.erase(std::remove(Natural.begin(), Natural.end(), row), Natural.end());
    Touch();
}

void TRowStore::CancelUpdates() {
    // Works on a copy because RevertRow erases from ChangeLog, and goes from the newest change to
    // the oldest.
    std::vector<int32_t> rows = ChangeLog;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) RevertRow(*it);
}

// Accepts the logged changes except for rows listed in keep; null accepts all. Entries pair a
// store with a row, so the same list serves nested stores, where row numbers repeat.
void TRowStore::Merge(const std::vector<std::pair<const TRowStore*, int32_t>>* keep) {
    auto kept = [&](int32_t row) {
        if (!keep) return false;
        return std::find(keep->begin(), keep->end(), std::make_pair((const TRowStore*)this, row)) != keep->end();
    };
    std::vector<int32_t> remaining;
    bool dropped = false;
    for (int32_t row : ChangeLog) {
        auto& info = Info[size_t(row)];
        if (kept(row)) {
            remaining.push_back(row);
            continue;
        }
        if (info.Deleted) {
            info.Dead = true;
            info.InLog = false;
            dropped = true;
            continue;
        }
        if (info.Original >= 0) Info[size_t(info.Original)].Dead = true;
        info.Original = -1;
        info.Status = rsUnmodified;
        bool nestedLeft = false;
        for (auto& c : Cols)
            if (c.Type == ftDataSet && c.Nested[size_t(row)]) {
                c.Nested[size_t(row)]->Merge(keep);
                nestedLeft = nestedLeft || c.Nested[size_t(row)]->HasChanges();
            }
        // The row stays logged while a nested store still has changes, otherwise ChangeCount would
        // no longer reach them.
        if (nestedLeft)
            remaining.push_back(row);
        else
            info.InLog = false;
    }
    ChangeLog = std::move(remaining);
    if (dropped)
        Natural.erase(std::remove_if(Natural.begin(), Natural.end(),
                                     [&](int32_t r) { return Info[size_t(r)].Dead; }),
                      Natural.end());
    Touch();
}

std::shared_ptr<TRowStore> TRowStore::NewNested(int col) const {
    // Parent and ParentRow are not set here; without them LogRow cannot pass changes upwards.
    return std::make_shared<TRowStore>(Defs[size_t(col)].ChildDefs);
}

} // namespace dataset_detail

namespace dataset_detail {

// Does for one row what Merge does for the whole log, accepting all of its nested changes.
void TRowStore::MergeRow(int32_t row) {
    auto& info = Info[size_t(row)];
    if (info.Deleted) {
        info.Dead = true;
        Natural.erase(std::remove(Natural.begin(), Natural.end(), row), Natural.end());
        RemoveFromLog(row);
        return;
    }
    if (info.Original >= 0) Info[size_t(info.Original)].Dead = true;
    info.Original = -1;
    info.Status = rsUnmodified;
    bool nestedLeft = false;
    for (auto& c : Cols)
        if (c.Type == ftDataSet && c.Nested[size_t(row)]) {
            c.Nested[size_t(row)]->Merge(nullptr);
            nestedLeft = nestedLeft || c.Nested[size_t(row)]->HasChanges();
        }
    if (!nestedLeft) RemoveFromLog(row);
    Touch();
}

// Creates the row on first use and returns the same one afterwards, so it still holds whatever was
// last written to it. It is not added to Natural, and LogRow ignores it.
int32_t TRowStore::ScratchRow() {
    if (scratch_ < 0) {
        scratch_ = NewRow();
        Info[size_t(scratch_)].Scratch = true;
        Info[size_t(scratch_)].Dead = true;
    }
    return scratch_;
}

} // namespace dataset_detail
