/*
 * Keeps a table of rows in memory and gives it a cursor, editing, order, filter, nested details
 * and a log of changes. The rows live in a store; view_ lists the numbers of the rows shown, in
 * order, and cursor_ is a position in that list. Opening loads a store, builds the fields and then
 * the view; an edit works on a spare row until Post copies it back and logs it; ApplyUpdates sends
 * the log to the provider and merges what was accepted. Details follow their master by binding to
 * the nested store of its current row.
 */
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/PacketIO.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/ValueText.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

using namespace Qt::StringLiterals;

using dataset_detail::TColumn;
using dataset_detail::TRowStore;
using dataset_detail::rsInserted;
using dataset_detail::rsModified;
using dataset_detail::rsUnmodified;

namespace {

// Text order of indexes: letters compared without case and accents first ("Água" beside "Agua"),
// then exactly, so that the order is total and repeatable.
struct FoldTable {
    // Covers U+0000 to U+024F, the Latin letters with their accents. Each entry is the first
    // character of the decomposition in upper case: "á" decomposes to "a" plus an accent and is
    // stored as "A".
    std::array<char16_t, 0x250> map{};
    FoldTable() {
        for (int i = 0; i < int(map.size()); ++i) {
            QChar ch(char16_t(i), 0);
            QString d = ch.decomposition();
            QChar base = d.isEmpty() ? QChar(char16_t(i)) : d.at(0);
            map[size_t(i)] = base.toUpper().unicode();
        }
    }
};
const FoldTable& Fold() {
    static const FoldTable table;
    return table;
}

inline char16_t FoldChar(char16_t c, const FoldTable& t) {
    // Characters past the table are only upper-cased; their accents still count.
    if (c < t.map.size()) return t.map[c];
    return QChar(c).toUpper().unicode();
}

int CompareText(QStringView a, QStringView b) {
    const FoldTable& t = Fold();
    qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] == pb[i]) continue;
        char16_t fa = FoldChar(pa[i], t), fb = FoldChar(pb[i], t);
        if (fa != fb) return fa < fb ? -1 : 1;
    }
    // When one text is the folded beginning of the other, the shorter goes first: "Ana" before
    // "anabela". Only texts of equal length that fold alike reach the exact comparison.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CompareCells(const TColumn& c, int32_t a, int32_t b) {
    bool na = c.Null[size_t(a)], nb = c.Null[size_t(b)];
    // Two nulls are equal, so that the next index field decides between the rows.
    if (na || nb) return na == nb ? 0 : na ? -1 : 1; // nulls first
    switch (c.Type) {
    case ftFloat:
    case ftDate:
    case ftTime:
    case ftDateTime: {
        double x = c.Double(a), y = c.Double(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ftString:
    case ftFixedChar:
    case ftMemo: return CompareText(c.Text(a), c.Text(b));
    case ftBlob: {
        QByteArray x = c.Bytes(a), y = c.Bytes(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Nested tables have no order; as an index field they leave the rows as they were.
    case ftDataSet: return 0;
    default: {
        // Both cells come from one column and so have the same scale: the raw integers compare
        // like the values.
        int64_t x = c.Slot[size_t(a)], y = c.Slot[size_t(b)];
        return x < y ? -1 : x > y ? 1 : 0;
    }
    }
}

QStringList SplitNames(const QString& names) {
    QStringList out;
    // Empty pieces are dropped: "PK; Nome;" gives two names.
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString t = part.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TClientDataSet::TClientDataSet(QString name) : name_(std::move(name)) {}

TClientDataSet::~TClientDataSet() {
    // Sources are told first, then details are cut loose by hand rather than closed, so none of
    // their events run against a dataset half destroyed. Their dataSetField_ points at a field
    // owned here and must not outlive it.
    for (TDataSource* s : sources_) s->DataSetDestroyed();
    for (TClientDataSet* d : details_) {
        d->dataSetField_ = nullptr;
        d->store_.reset();
        d->state_ = dsInactive;
        d->view_.clear();
        d->cursor_ = -1;
    }
    // Without this the master would go on notifying a detail that no longer exists.
    if (TClientDataSet* m = Master()) {
        auto& v = m->details_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}


TClientDataSet* TClientDataSet::Master() const { return dataSetField_ ? dataSetField_->DataSet() : nullptr; }

void TClientDataSet::CheckActive() const {
    if (state_ == dsInactive)
        throw EDataSetError(u"%1: operação não permitida em um conjunto de dados fechado"_s
                                 .arg(name_.isEmpty() ? u"Conjunto de dados"_s : name_));
}

void TClientDataSet::CheckBrowse() const {
    // Unlike CheckBrowseMode, which settles a pending edit by posting or cancelling it, this
    // refuses to go on.
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert)
        throw EDataSetError(u"%1: o conjunto de dados está em modo de edição ou inserção"_s
                                 .arg(name_.isEmpty() ? u"Conjunto de dados"_s : name_));
}

// --- fields ----------------------------------------------------------------------------------

TField* TClientDataSet::FindField(QStringView name) const {
    for (TField* f : fields_)
        if (QStringView(f->FieldName()).compare(name, Qt::CaseInsensitive) == 0) return f;
    // Calculated and aggregate fields declared before an opening are only in calcFields_; opening
    // puts them into fields_ too, where the first loop finds them.
    if (state_ == dsInactive)
        for (TField* f : calcFields_)
            if (QStringView(f->FieldName()).compare(name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
}

TField* TClientDataSet::FieldByName(QStringView name) const {
    TField* f = FindField(name);
    if (!f)
        throw EDataSetError(u"%1: Campo '%2' não encontrado"_s
                                 .arg(name_.isEmpty() ? u"Conjunto de dados"_s : name_,
                                      name.toString()));
    return f;
}

TField* TClientDataSet::AddCalculatedField(const QString& name, TFieldType type, int size, TFieldKind kind) {
    // Any kind that is not a calculated one becomes fkCalculated.
    if (kind != fkCalculated && kind != fkInternalCalc) kind = fkCalculated;
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.ProviderFlags = 0;
    if (type == ftBCD) def.Scale = 4;
    owned_.push_back(std::make_unique<TField>(this, def, kind));
    TField* f = owned_.back().get();
    calcFields_.push_back(f);
    // On an open dataset the field gets its column and its place at the end now; on a closed one
    // BuildFields does it at the next opening.
    if (store_) {
        f->column_ = store_->EnsureColumn(def);
        f->index_ = int(fields_.size());
        fields_.push_back(f);
        NotifySources(deLayoutChange, nullptr);
    }
    return f;
}

TField* TClientDataSet::AddAggregateField(const QString& name, const QString& expression) {
    // The expression is parsed before the field is made, so a bad one throws and adds no field. An
    // aggregate field gets no column of the store; it is linked to its aggregate instead.
    TAggregate* a = AddAggregate(name, expression);
    TFieldDef def;
    def.Name = name;
    def.DataType = ftFloat;
    def.ProviderFlags = 0;
    owned_.push_back(std::make_unique<TField>(this, def, fkAggregate));
    TField* f = owned_.back().get();
    f->aggregate_ = a;
    calcFields_.push_back(f);
    if (store_) {
        f->index_ = int(fields_.size());
        fields_.push_back(f);
    }
    return f;
}

void TClientDataSet::RemoveCalculatedFields() {
    // Only the lists forget the fields. The objects stay in owned_, so a pointer still held
    // elsewhere does not dangle. The remaining fields are numbered again, as index_ must equal the
    // place in fields_.
    calcFields_.clear();
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(),
                                 [](TField* f) { return f->FieldKind() != fkData; }),
                  fields_.end());
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->index_ = int(i);
}

void TClientDataSet::BuildFields(const std::vector<TFieldDef>& defs) {
    // Existing field objects are used again when name and type both match, since forms and details
    // hold pointers to them across a reopening. A field whose type changed gets a new object; the
    // old one stays owned, with column -1.
    std::vector<TField*> old = std::move(fields_);
    fields_.clear();
    for (TField* o : old)
        if (o->FieldKind() == fkData) o->column_ = -1; // unless the new list has it again
    for (size_t i = 0; i < defs.size(); ++i) {
        TField* f = nullptr;
        for (TField* o : old)
            if (o->FieldKind() == fkData && o->FieldName().compare(defs[i].Name, Qt::CaseInsensitive) == 0 &&
                o->DataType() == defs[i].DataType) {
                f = o;
                break;
            }
        if (!f) {
            owned_.push_back(std::make_unique<TField>(this, defs[i], fkData));
            f = owned_.back().get();
        } else {
            // Keep what the form set on its field object (read-only, required, labels) over the packet's.
            bool ro = f->def_.ReadOnly || defs[i].ReadOnly;
            f->def_ = defs[i];
            f->def_.ReadOnly = ro;
        }
        // Data columns come first in a store, in the order of the definitions, so the position is
        // the column number.
        f->column_ = int(i);
        f->index_ = int(fields_.size());
        fields_.push_back(f);
    }
    for (TField* f : calcFields_) {
        // Calculated columns go after the data columns of each new store; an aggregate has none to
        // ask for.
        if (f->FieldKind() != fkAggregate) f->column_ = store_->EnsureColumn(f->def_);
        f->index_ = int(fields_.size());
        fields_.push_back(f);
    }
}

// --- opening and closing ---------------------------------------------------------------------

void TClientDataSet::SetActive(bool v) {
    if (v == Active()) return;
    if (v) {
        if (BeforeOpen) BeforeOpen(*this);
        if (dataSetField_) {
            // A detail cannot be open over a closed master, so the master is opened first. When
            // the master has no current row there is no nested store, and an empty one without a
            // Parent stands in; Insert recognises it by that and refuses.
            TClientDataSet* m = Master();
            if (!m->Active()) m->Open();
            std::shared_ptr<TRowStore> s = m->NestedStoreOf(dataSetField_, true);
            if (!s) s = std::make_shared<TRowStore>(dataSetField_->Def().ChildDefs);
            fieldDefs_ = dataSetField_->Def().ChildDefs;
            InternalOpenWith(std::move(s));
        } else if (provider_) {
            LoadPacket(provider_->GetRecords(params_, commandText_, false));
        } else {
            throw EDataSetError(u"%1: falta o provedor de dados ou o pacote de dados"_s
                                     .arg(name_.isEmpty() ? u"Conjunto de dados"_s : name_));
        }
        if (AfterOpen) AfterOpen(*this);
        DoAfterScroll();
    } else {
        if (BeforeClose) BeforeClose(*this);
        // Closing drops a pending edit; it does not post it.
        if (state_ == dsEdit || state_ == dsInsert) Cancel();
        // Details go first, while the store their rows hang from still exists.
        for (TClientDataSet* d : details_) d->Close();
        state_ = dsInactive;
        store_.reset();
        view_.clear();
        cursor_ = -1;
        bof_ = eof_ = true;
        editRow_ = -1;
        // The field objects stay (read as null while closed), so that forms and nested details
        // may hold them across a reopening.
        NotifySources(deActiveChange, nullptr);
        if (AfterClose) AfterClose(*this);
    }
}

void TClientDataSet::LoadPacket(const QByteArray& packet) {
    std::shared_ptr<TRowStore> s = dataset_detail::ReadPacketStore(packet);
    // Only the packet's own fields become definitions. Columns past DataFieldCount are not data
    // and are declared again by BuildFields.
    fieldDefs_.assign(s->Defs.begin(), s->Defs.begin() + s->DataFieldCount);
    InternalOpenWith(std::move(s));
}

void TClientDataSet::InternalOpenWith(std::shared_ptr<TRowStore> s) {
    // The order matters: fields need the store, index names need the fields, and the view needs
    // the index columns and the bound filter.
    store_ = std::move(s);
    BuildFields(std::vector<TFieldDef>(store_->Defs.begin(), store_->Defs.begin() + store_->DataFieldCount));
    state_ = dsBrowse;
    editRow_ = -1;
    modified_ = false;
    // A bad index name or filter field leaves the dataset closed, rather than open with half its
    // parts set up.
    try {
        indexFields_ = ResolveFields(indexFieldNames_);
        if (filtered_ && filterExpr_)
            filterExpr_->Bind(*store_, [this](const QString& n) { return store_->ColumnOf(n); });
    } catch (...) {
        state_ = dsInactive;
        store_.reset();
        throw;
    }
    // Their column numbers belong to the previous store. RebuildView binds the active ones again
    // when aggregates are on.
    for (auto& a : aggregates_) a->bound_ = false;
    // An index may name a calculated field, so the values must exist before RebuildView sorts.
    // Without an index the rows are calculated as they are reached.
    if (autoCalcFields_ && OnCalcFields && !indexFields_.empty()) CalcAllRows();
    RebuildView(false);
    NotifySources(deActiveChange, nullptr);
    // Closed details open along with their master; open ones move to the nested store of the new
    // current row.
    for (TClientDataSet* d : details_) {
        if (!d->Active()) {
            d->Open();
        } else {
            d->DataEvent(deParentScroll, nullptr);
        }
    }
}

void TClientDataSet::CreateDataSet() {
    if (fieldDefs_.empty())
        throw EDataSetError(u"%1: nenhuma definição de campo disponível"_s
                                 .arg(name_.isEmpty() ? u"Conjunto de dados"_s : name_));
    Close();
    auto s = std::make_shared<TRowStore>(fieldDefs_);
    InternalOpenWith(std::move(s));
}

void TClientDataSet::SetData(const QByteArray& packet) {
    // Whatever was open is dropped, including unsent changes, and the open events run again as for
    // a new opening.
    Close();
    if (BeforeOpen) BeforeOpen(*this);
    LoadPacket(packet);
    if (AfterOpen) AfterOpen(*this);
    DoAfterScroll();
}

QByteArray TClientDataSet::Data() const {
    if (!store_) return {};
    return dataset_detail::WriteStorePacket(*store_, false);
}

QByteArray TClientDataSet::MetadataPacket() const {
    // An open dataset describes its store; a closed one builds an empty store from its definitions
    // just to write the same kind of packet.
    if (store_) return dataset_detail::WriteStorePacket(*store_, true);
    TRowStore s(fieldDefs_);
    return dataset_detail::WriteStorePacket(s, true);
}

void TClientDataSet::FetchMetadata() {
    if (!provider_)
        throw EDataSetError(u"%1: falta o provedor de dados"_s
                                 .arg(name_.isEmpty() ? u"Conjunto de dados"_s : name_));
    // Only the definitions change; the dataset is not opened by this.
    fieldDefs_ = ReadPacketFields(provider_->GetRecords(params_, commandText_, true));
}

void TClientDataSet::EmptyDataSet() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) Cancel();
    // A nested store is held by a cell of the master, so it must stay the same object: its rows
    // are marked dead and its lists cleared. A root dataset simply takes a new store, and its
    // fields are bound again. Either way the change log ends empty.
    if (dataSetField_) {
        for (int32_t r : store_->Natural) store_->Info[size_t(r)].Dead = true;
        store_->Natural.clear();
        store_->ChangeLog.clear();
        store_->Touch();
    } else {
        auto s = std::make_shared<TRowStore>(
            std::vector<TFieldDef>(store_->Defs.begin(), store_->Defs.begin() + store_->DataFieldCount));
        store_ = std::move(s);
        BuildFields(fieldDefs_);
    }
    RebuildView(false);
    SyncDetails();
    NotifySources(deDataSetChange, nullptr);
}

void TClientDataSet::Refresh() {
    // Throws on a pending edit instead of posting or losing it.
    CheckBrowse();
    if (!provider_) return;
    QVariant pk;
    // The key value, not the position, finds the record again, since the new rows may come in
    // another order. If the record is gone, or there is no PK field, the cursor stays on the first
    // row.
    if (TField* f = FindField(u"PK"); f && !IsEmpty()) pk = f->Value();
    // The sources see one change at the end instead of a close and an open; the catch keeps the
    // count balanced when opening fails.
    DisableControls();
    try {
        Close();
        Open();
        if (pk.isValid() && !pk.isNull()) Locate(u"PK"_s, pk);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// --- view: order, filter, cursor -------------------------------------------------------------

std::vector<int> TClientDataSet::ResolveFields(const QString& names) const {
    std::vector<int> out;
    for (const QString& n : SplitNames(names)) {
        TField* f = FieldByName(n);
        // A usable field has a column to compare; an aggregate has none.
        if (f->FieldKind() == fkAggregate || f->column_ < 0)
            throw EDataSetError(u"O campo '%1' não pode ser usado aqui"_s.arg(n));
        out.push_back(f->column_);
    }
    return out;
}

bool TClientDataSet::Accepts(int32_t row) {
    if (!filtered_) return true;
    // The expression goes first, and the event is asked only about rows that pass it.
    if (filterExpr_ && !filterExpr_->Eval(*store_, row, (filterOptions_ & foCaseInsensitive) != 0)) return false;
    if (OnFilterRecord) {
        // For the time of the event, field reads are pointed at the row under test through
        // readOverride_, without moving the cursor. State and override are put back also when the
        // handler throws; otherwise later reads would stay on that row.
        TDataSetState saved = state_;
        int32_t savedRow = readOverride_;
        state_ = dsFilter;
        readOverride_ = row;
        bool accept = true;
        try {
            OnFilterRecord(*this, accept);
        } catch (...) {
            state_ = saved;
            readOverride_ = savedRow;
            throw;
        }
        state_ = saved;
        readOverride_ = savedRow;
        return accept;
    }
    return true;
}

void TClientDataSet::SortView() {
    if (indexFields_.empty()) return;
    const TRowStore& s = *store_;
    std::vector<const TColumn*> cols;
    for (int c : indexFields_) cols.push_back(&s.Cols[size_t(c)]);
    // Rows with equal keys keep their natural order, so the result is repeatable.
    std::stable_sort(view_.begin(), view_.end(), [&](int32_t a, int32_t b) {
        for (const TColumn* c : cols) {
            int r = CompareCells(*c, a, b);
            if (r) return r < 0;
        }
        return false;
    });
}

void TClientDataSet::RebuildView(bool keepPosition) {
    // The row number is remembered, not the position, since the same row may land elsewhere after
    // sorting or filtering.
    int32_t current = (keepPosition && cursor_ >= 0 && cursor_ < int(view_.size())) ? view_[size_t(cursor_)] : -1;
    view_.clear();
    if (store_) {
        view_.reserve(store_->Natural.size());
        // With filtering on but neither an expression nor an event, every row would pass, so the
        // plain path serves.
        if (!filtered_ || (!filterExpr_ && !OnFilterRecord)) {
            for (int32_t r : store_->Natural) {
                const auto& info = store_->Info[size_t(r)];
                if (!info.Deleted && !info.Dead) view_.push_back(r);
            }
        } else {
            bool calc = autoCalcFields_ && OnCalcFields;
            for (int32_t r : store_->Natural) {
                const auto& info = store_->Info[size_t(r)];
                if (info.Deleted || info.Dead) continue;
                // The filter may test calculated fields, so they are worked out first.
                if (calc) CalcRow(r);
                if (Accepts(r)) view_.push_back(r);
            }
        }
        SortView();
    }
    // Falls back to the first row when the old one is not asked for or no longer shown.
    cursor_ = view_.empty() ? -1 : 0;
    if (current >= 0) {
        int pos = FindViewPos(current);
        if (pos >= 0) cursor_ = pos;
    }
    // a row kept further down can still be left upwards: only the first row is at the beginning
    bof_ = cursor_ <= 0;
    eof_ = view_.empty();
    // The sums cover exactly the rows in the view, so a new view means adding them up again.
    ResetAggregates();
    if (cursor_ >= 0) CalcRow(view_[size_t(cursor_)]);
}

int TClientDataSet::FindViewPos(int32_t row) const {
    // a row just appended is the last one: found without walking the view
    if (!view_.empty() && view_.back() == row) return int(view_.size()) - 1;
    auto it = std::find(view_.begin(), view_.end(), row);
    return it == view_.end() ? -1 : int(it - view_.begin());
}

void TClientDataSet::InsertIntoView(int32_t row) {
    // A row the filter refuses is left out; callers find out through FindViewPos.
    if (!Accepts(row)) return;
    if (indexFields_.empty()) {
        // Natural order: the view is a part of the natural list in its order, so the natural list's
        // last row goes last; any other after the nearest earlier row of the natural list shown.
        if (store_->Natural.back() == row) {
            view_.push_back(row);
            return;
        }
        auto nat = std::find(store_->Natural.begin(), store_->Natural.end(), row);
        size_t pos = 0;
        // Walks back over hidden rows to one that is shown. With natural order 4, 7, 9, 12 and 4,
        // 12 in view, row 9 skips 7, finds 4 at position 0 and goes in at 1: 4, 9, 12. With none
        // shown before it, the row goes first.
        for (auto it = nat; it != store_->Natural.begin();) {
            --it;
            int p = FindViewPos(*it);
            if (p >= 0) {
                pos = size_t(p) + 1;
                break;
            }
        }
        view_.insert(view_.begin() + qsizetype(pos), row);
        return;
    }
    const TRowStore& s = *store_;
    auto less = [&](int32_t a, int32_t b) {
        for (int c : indexFields_) {
            int r = CompareCells(s.Cols[size_t(c)], a, b);
            if (r) return r < 0;
        }
        return false;
    };
    // Goes after the rows with an equal key. The view must already be sorted by the same fields,
    // or the binary search lands anywhere.
    auto it = std::upper_bound(view_.begin(), view_.end(), row, less);
    view_.insert(it, row);
}

int32_t TClientDataSet::ReadRow() const {
    // The order decides what fields read: a row forced for a calculation, filter or lookup wins
    // over the edit buffer, and that over the cursor. -1 means there is no row to read.
    if (readOverride_ >= 0) return readOverride_;
    if (state_ == dsEdit || state_ == dsInsert) return editRow_;
    if (cursor_ >= 0 && cursor_ < int(view_.size())) return view_[size_t(cursor_)];
    return -1;
}

bool TClientDataSet::IsEmpty() const {
    // A pending insert gives fields a row to read, even over an empty set.
    if (state_ == dsInsert) return false;
    return view_.empty();
}

int TClientDataSet::RecordCount() const {
    if (state_ == dsInactive) return 0;
    // The row being inserted is in view_ but is not a record yet: three records and an insert make
    // four entries and still count 3.
    return int(view_.size()) - (state_ == dsInsert ? 1 : 0);
}

int TClientDataSet::RecNo() const {
    // Counted from 1; 0 means there is no current row.
    if (cursor_ < 0 || state_ == dsInsert) return cursor_ < 0 ? 0 : cursor_ + 1;
    return cursor_ + 1;
}

void TClientDataSet::SetRecNo(int recNo) {
    CheckActive();
    // Goes through MoveBy, so a number past either end stops at the first or last record.
    MoveBy(recNo - RecNo());
}

void TClientDataSet::Scrolled(bool notify) {
    // The new row is calculated and the details are moved before anyone is told, so sources and
    // the AfterScroll handler find both already on the new row.
    if (cursor_ >= 0) CalcRow(view_[size_t(cursor_)]);
    SyncDetails();
    if (notify) NotifySources(deDataSetScroll, nullptr);
    DoAfterScroll();
}

void TClientDataSet::DoAfterScroll() {
    if (AfterScroll) AfterScroll(*this);
}

void TClientDataSet::First() {
    CheckActive();
    // Leaving the row settles a pending edit here and in the details, which can throw from a
    // failed post; the cursor has then not moved.
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    cursor_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    Scrolled(true);
}

void TClientDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    cursor_ = int(view_.size()) - 1;
    // Last sets the end mark at once, while arriving at the last row by Next does not: there it
    // takes one more step.
    eof_ = true;
    bof_ = view_.empty();
    Scrolled(true);
}

int TClientDataSet::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    if (distance == 0) return 0;
    if (BeforeScroll) BeforeScroll(*this);
    int moved = 0;
    // A step past an edge already reached does nothing and returns 0.
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = eof_ = false;
        int target = cursor_ + distance;
        // The mark is set only by trying to pass the last row. With 3 rows and the cursor at 2,
        // Next asks for 3, stays at 2, sets eof_ and returns 0, so a loop until the end visits the
        // last row too. In 5 rows from position 3, MoveBy(4) stops at 4 and returns 1.
        if (target >= int(view_.size())) {
            target = int(view_.size()) - 1;
            eof_ = true;
        }
        if (target < 0) {
            target = view_.empty() ? -1 : 0;
            bof_ = true;
        }
        if (view_.empty()) bof_ = eof_ = true;
        moved = target - cursor_;
        cursor_ = target;
        Scrolled(true);
    }
    return moved;
}

void TClientDataSet::Next() { MoveBy(1); }
void TClientDataSet::Prior() { MoveBy(-1); }


// --- editing ---------------------------------------------------------------------------------

void TClientDataSet::Edit() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    // Editing an empty set starts a new record instead.
    if (view_.empty()) {
        Append();
        return;
    }
    if (BeforeEdit) BeforeEdit(*this);
    int32_t cur = view_[size_t(cursor_)];
    // A nested store is made on the live row first, so that the edit buffer shares it.
    for (int c = 0; c < int(store_->Cols.size()); ++c) {
        auto& col = store_->Cols[size_t(c)];
        if (col.Type == ftDataSet && !col.Nested[size_t(cur)]) {
            auto ns = store_->NewNested(c);
            ns->Parent = store_.get();
            ns->ParentRow = cur;
            col.Nested[size_t(cur)] = ns;
        }
    }
    // Writes go to a spare row while the live one keeps its posted values. That makes Cancel a
    // matter of forgetting the buffer, and lets Post compare the two.
    editRow_ = store_->ScratchRow();
    store_->CopyRow(cur, editRow_);
    state_ = dsEdit;
    modified_ = false;
    NotifySources(deUpdateState, nullptr);
    if (AfterEdit) AfterEdit(*this);
}

void TClientDataSet::Insert() {
    CheckActive();
    CheckBrowseMode();
    // A detail whose master has no row is bound to a store with no parent; rows added there would
    // belong to nobody.
    if (dataSetField_ && !store_->Parent)
        throw EDataSetError(u"%1: não há registro mestre para incluir detalhes"_s
                                 .arg(name_.isEmpty() ? u"Conjunto de dados"_s : name_));
    if (BeforeInsert) BeforeInsert(*this);
    if (BeforeScroll) BeforeScroll(*this);
    // An insert writes straight into a new store row, not into the edit buffer. Until Post it is
    // in the view but not in the natural list, and the marks below keep it out of the dataset's
    // rows.
    int32_t row = store_->NewRow();
    auto& info = store_->Info[size_t(row)];
    info.Scratch = true; // not a row of the dataset until posted
    info.Dead = true;
    // The new row's nested stores are made when a detail is bound to it or written (NestedStoreOf):
    // most inserted rows of a long run never get details, and a store for each would cost more
    // than the row itself.
    insertPos_ = insertPos_ == -2 ? int(view_.size()) : std::max(cursor_, 0);
    view_.insert(view_.begin() + insertPos_, row);
    cursor_ = insertPos_;
    bof_ = eof_ = false;
    editRow_ = row;
    state_ = dsInsert;
    try {
        if (OnNewRecord) OnNewRecord(*this);
    } catch (...) {
        Cancel();
        throw;
    }
    // Values set by OnNewRecord are defaults, not input: an insert left with nothing else written
    // is cancelled by CheckBrowseMode, not posted.
    modified_ = false;
    CalcRow(row);
    SyncDetails();
    NotifySources(deDataSetChange, nullptr);
    NotifySources(deUpdateState, nullptr);
    if (AfterInsert) AfterInsert(*this);
    DoAfterScroll();
}

void TClientDataSet::Append() {
    CheckActive();
    CheckBrowseMode();
    // Set only after the pending edit is settled, immediately before Insert reads it.
    insertPos_ = -2;
    Insert();
}

void TClientDataSet::UpdateRecord() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    // Runs over a copy, as a source may attach or detach while it is being notified.
    for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->NotifyDataEvent(deUpdateRecord, nullptr);
}

void TClientDataSet::CheckRequired() {
    for (TField* f : fields_) {
        // Calculated fields and nested tables are not checked: only data columns of the row itself
        // can be missing.
        if (f->FieldKind() != fkData || !f->Required() || f->DataType() == ftDataSet) continue;
        if (store_->Cols[size_t(f->column_)].Null[size_t(editRow_)])
            throw EDataSetError(u"O campo '%1' deve ter um valor"_s.arg(f->DisplayLabel()));
    }
}

void TClientDataSet::Post() {
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert) return;
    // Sources hand over what they still hold before BeforePost and the required check look at the
    // row. An exception in any of these steps leaves the dataset editing.
    UpdateRecord();
    if (BeforePost) BeforePost(*this);
    CheckRequired();
    TRowStore& s = *store_;
    int32_t row;
    if (state_ == dsEdit) {
        row = view_[size_t(cursor_)];
        bool changed = false;
        // Only data columns count as a change. An edit that ends with the same values adds nothing
        // to the log.
        for (int c = 0; c < s.DataFieldCount; ++c)
            if (!s.SameValue(c, row, editRow_)) {
                changed = true;
                break;
            }
        // The old values leave the sums while the row still has them; the new ones are added at
        // the end, if the row is still shown.
        AggregatesRow(row, -1);
        auto& info = s.Info[size_t(row)];
        if (changed && logChanges_) {
            // The first change since loading keeps a copy of the row as it was. Later edits must
            // not replace it, and an inserted row has no earlier state to keep. The copy is marked
            // dead so that it does not show as a record.
            if (info.Status == rsUnmodified && info.Original < 0) {
                int32_t orig = s.NewRow();
                s.CopyRow(row, orig);
                s.Info[size_t(orig)].Dead = true;
                s.Info[size_t(orig)].Scratch = true;
                s.Info[size_t(row)].Original = orig;
                s.Info[size_t(row)].Status = rsModified;
            }
            // Logged again at each changed post, even when the original is already kept.
            s.LogRow(row);
        }
        s.CopyRow(editRow_, row);
        // The row keeps its place when it still fits between its neighbours (no jump in the grid).
        bool stays = Accepts(row);
        // In a sorted view the row must not come before its predecessor nor after its successor.
        // If it does, or the filter refuses it, it is taken out, and InsertIntoView below decides
        // where it goes, if anywhere.
        if (stays && !indexFields_.empty()) {
            auto less = [&](int32_t a, int32_t b) {
                for (int c : indexFields_) {
                    int r = CompareCells(s.Cols[size_t(c)], a, b);
                    if (r) return r < 0;
                }
                return false;
            };
            if (cursor_ > 0 && less(row, view_[size_t(cursor_ - 1)])) stays = false;
            if (cursor_ + 1 < int(view_.size()) && less(view_[size_t(cursor_ + 1)], row)) stays = false;
        }
        if (!stays) view_.erase(view_.begin() + cursor_);
    } else {
        row = editRow_;
        auto& info = s.Info[size_t(row)];
        info.Scratch = false;
        info.Dead = false;
        // Natural place: before the row the insert was made at, or at the end.
        view_.erase(view_.begin() + cursor_);
        // With the new row out of the view again, insertPos_ points at the row it had pushed down.
        // In a view of 5, 8 with an insert at 1, that is 8, so the new row enters the natural list
        // just before 8. Past the end it is appended.
        int32_t before = insertPos_ >= 0 && insertPos_ < int(view_.size()) ? view_[size_t(insertPos_)] : -1;
        auto it = before >= 0 ? std::find(s.Natural.begin(), s.Natural.end(), before) : s.Natural.end();
        s.Natural.insert(it, row);
        if (logChanges_) {
            info.Status = rsInserted;
            s.LogRow(row);
        }
    }
    int oldCursor = cursor_;
    state_ = dsBrowse;
    editRow_ = -1;
    modified_ = false;
    s.Touch();
    CalcRow(row);
    // True for an edited row that kept its place. After an insert, the row was just taken out of
    // the view and has to be placed by order and filter.
    int pos = cursor_ < int(view_.size()) && view_[size_t(cursor_)] == row ? cursor_ : -1;
    if (pos < 0) {
        InsertIntoView(row);
        pos = FindViewPos(row);
    }
    if (pos >= 0) {
        cursor_ = pos;
        // Only a row in view counts in the sums; one the filter hides was already taken away
        // above.
        AggregatesRow(row, +1);
    } else {
        // The posted row is hidden, so the cursor stays at the same position, or on the last row
        // if there are fewer.
        cursor_ = std::min(oldCursor, int(view_.size()) - 1);
    }
    bof_ = eof_ = view_.empty();
    // The cursor may have come to rest on another row, whose calculated fields must be current
    // before the sources read it.
    if (cursor_ >= 0 && view_[size_t(cursor_)] != row) CalcRow(view_[size_t(cursor_)]);
    NotifySources(deUpdateState, nullptr);
    NotifySources(deDataSetChange, nullptr);
    if (AfterPost) AfterPost(*this);
}

void TClientDataSet::Cancel() {
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert) return;
    if (BeforeCancel) BeforeCancel(*this);
    // Only an insert has something to undo: its row leaves the view, is marked dead and lets go of
    // its nested stores. For an edit the live row was never touched.
    if (state_ == dsInsert) {
        int32_t row = editRow_;
        view_.erase(view_.begin() + cursor_);
        store_->Info[size_t(row)].Dead = true;
        for (auto& c : store_->Cols)
            if (c.Type == ftDataSet) c.Nested[size_t(row)].reset();
        cursor_ = std::min(cursor_, int(view_.size()) - 1);
        if (cursor_ < 0 && !view_.empty()) cursor_ = 0;
    }
    state_ = dsBrowse;
    editRow_ = -1;
    modified_ = false;
    bof_ = eof_ = view_.empty();
    if (cursor_ >= 0) CalcRow(view_[size_t(cursor_)]);
    // Details may be bound to the abandoned row's nested store; this brings them back to the row
    // under the cursor.
    SyncDetails();
    NotifySources(deUpdateState, nullptr);
    NotifySources(deDataSetChange, nullptr);
    if (AfterCancel) AfterCancel(*this);
}

void TClientDataSet::CheckBrowseMode() {
    if (state_ == dsInactive) return;
    // Details first: their rows belong to this row's nested stores and must be settled before it
    // is posted or left.
    for (TClientDataSet* d : details_) d->CheckBrowseMode();
    if (state_ == dsEdit || state_ == dsInsert) {
        // Text still in a control reaches the field only here, and may be what sets modified_, so
        // it must come before the test.
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TClientDataSet::Delete() {
    CheckActive();
    // Deleting a record not yet posted just gives up the insert.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (view_.empty())
        throw EDataSetError(u"%1: não é possível executar esta operação em um conjunto de dados vazio"_s
                                 .arg(name_.isEmpty() ? u"Conjunto de dados"_s : name_));
    CheckBrowseMode();
    // Settling the pending edit may have posted the only row with values the filter refuses, or
    // cancelled the last one, leaving nothing to delete.
    if (view_.empty()) return;
    if (BeforeDelete) BeforeDelete(*this);
    if (BeforeScroll) BeforeScroll(*this);
    for (TClientDataSet* d : details_) d->CheckBrowseMode();
    TRowStore& s = *store_;
    int32_t row = view_[size_t(cursor_)];
    // Before the row is touched, while its values are still those that were added.
    AggregatesRow(row, -1);
    auto& info = s.Info[size_t(row)];
    if (info.Status == rsInserted || !logChanges_) {
        // Never reached the server (or no log is kept): it simply goes, with its nested rows.
        info.Dead = true;
        s.Natural.erase(std::remove(s.Natural.begin(), s.Natural.end(), row), s.Natural.end());
        s.RemoveFromLog(row);
    } else {
        // Nested rows go with their master: the delta carries them as deletes.
        info.Deleted = true;
        // The row stays in the natural list with its mark, so that the delta can carry it and a
        // revert can bring it back; RebuildView passes over it.
        s.LogRow(row);
    }
    s.Touch();
    view_.erase(view_.begin() + cursor_);
    // The next row moves up into the cursor's place; after the last one the cursor steps back, to
    // -1 when none is left.
    if (cursor_ >= int(view_.size())) cursor_ = int(view_.size()) - 1;
    bof_ = eof_ = view_.empty();
    if (cursor_ >= 0) CalcRow(view_[size_t(cursor_)]);
    SyncDetails();
    NotifySources(deDataSetChange, nullptr);
    if (AfterDelete) AfterDelete(*this);
    DoAfterScroll();
}

void TClientDataSet::FieldWritten(TField* field) {
    // Values written by the calculation or filter events are not input: they must neither mark the
    // record as modified nor notify anyone.
    if (state_ == dsCalcFields || state_ == dsFilter) return;
    modified_ = true;
    if (field->OnChange) field->OnChange(*field);
    // After OnChange, so that the calculation sees what the handler wrote, and before the sources
    // are told.
    if (field->FieldKind() == fkData && (state_ == dsEdit || state_ == dsInsert)) CalcRow(editRow_);
    NotifySources(deFieldChange, field);
}

// --- calculated fields -----------------------------------------------------------------------

void TClientDataSet::CalcRow(int32_t row) {
    // inCalc_ stops recursion: a handler that causes another calculation does not enter itself
    // again.
    if (!autoCalcFields_ || !OnCalcFields || inCalc_ || row < 0 || !store_) return;
    bool any = false;
    for (TField* f : calcFields_)
        if (f->IsCalculated()) {
            any = true;
            // Plain calculated fields start null each time, so a handler that skips one leaves it
            // empty rather than stale. Internally calculated ones keep their value until it is
            // written.
            if (f->FieldKind() == fkCalculated) {
                auto& c = store_->Cols[size_t(f->column_)];
                c.Null[size_t(row)] = 1;
            }
        }
    // Without any calculated field the event is not raised at all.
    if (!any) return;
    TDataSetState saved = state_;
    int32_t savedRow = readOverride_;
    // Field reads and writes in the handler go to this row, whatever the cursor or the edit
    // buffer; both settings are restored even when it throws.
    state_ = dsCalcFields;
    readOverride_ = row;
    inCalc_ = true;
    try {
        OnCalcFields(*this);
    } catch (...) {
        state_ = saved;
        readOverride_ = savedRow;
        inCalc_ = false;
        throw;
    }
    state_ = saved;
    readOverride_ = savedRow;
    inCalc_ = false;
}

void TClientDataSet::CalcAllRows() {
    if (!store_ || !OnCalcFields || !autoCalcFields_) return;
    // Walks the natural list, so rows hidden by the filter are calculated too.
    for (int32_t r : store_->Natural)
        if (!store_->Info[size_t(r)].Dead && !store_->Info[size_t(r)].Deleted) CalcRow(r);
}

void TClientDataSet::SetAutoCalcFields(bool v) {
    autoCalcFields_ = v;
    if (v && Active() && cursor_ >= 0) CalcRow(view_[size_t(cursor_)]);
}

// --- locate ----------------------------------------------------------------------------------

namespace {
// A search value converted once to the column's own form, so that the scan compares without
// converting again for each row.
struct LocateKey {
    const TColumn* Col = nullptr;
    bool Null = false;
    int64_t Int = 0;
    double Float = 0;
    QString Text;
    // False when the value cannot be converted to the column's type; such a key matches no row,
    // instead of matching the zero kept in its place.
    bool Valid = true;
};

LocateKey MakeKey(const TColumn& c, const QVariant& v) {
    LocateKey k;
    k.Col = &c;
    if (v.isNull() || !v.isValid()) {
        k.Null = true;
        return k;
    }
    switch (c.Type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftBoolean: {
        auto n = c.Type == ftBoolean ? std::optional<int64_t>(dataset_detail::VariantToBool(v).value_or(false))
                                     : dataset_detail::VariantToInt64(v);
        if (!n) k.Valid = false;
        k.Int = n.value_or(0);
        break;
    }
    case ftCurrency:
    case ftBCD: {
        std::optional<int64_t> raw;
        // A Currency is held at 4 decimals and is brought to the column's scale: 12.50 is 125000
        // and becomes 1250 in a column of 2 decimals. Other values are read from their text at
        // that scale.
        if (dataset_detail::IsCurrencyVariant(v))
            raw = dataset_detail::Rescale(v.value<Currency>().Raw(), 4, c.Scale);
        else
            raw = dataset_detail::ParseScaled(dataset_detail::VariantText(v), c.Scale);
        if (!raw) k.Valid = false;
        k.Int = raw.value_or(0);
        break;
    }
    case ftFloat:
    case ftDate:
    case ftTime:
    case ftDateTime: {
        auto d = (c.Type == ftFloat) ? dataset_detail::VariantToDouble(v) : dataset_detail::VariantToDateTime(v);
        if (!d) k.Valid = false;
        k.Float = d.value_or(0);
        break;
    }
    default: k.Text = dataset_detail::VariantText(v); break;
    }
    return k;
}

bool KeyMatches(const LocateKey& k, int32_t row, TLocateOptions options) {
    const TColumn& c = *k.Col;
    bool null = c.Null[size_t(row)];
    // A null key finds null cells and nothing else, and a null cell answers to no other key.
    if (k.Null) return null;
    if (null || !k.Valid) return false;
    switch (c.Type) {
    case ftFloat:
    case ftDate:
    case ftTime:
    case ftDateTime: return c.Double(row) == k.Float;
    case ftString:
    case ftFixedChar:
    case ftMemo: {
        QStringView t = c.Text(row);
        Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // Partial matching means "begins with" and applies to text; other types still need an
        // equal value.
        if (options & loPartialKey) return t.startsWith(k.Text, cs);
        return t.compare(k.Text, cs) == 0;
    }
    case ftBlob: return c.Bytes(row) == k.Text.toUtf8();
    case ftDataSet: return false;
    default: return c.Slot[size_t(row)] == k.Int;
    }
}

QVariantList ValuesList(const QVariant& keyValues, size_t count) {
    // With a single key field the value is taken whole, even if it is a list. The callers compare
    // the number of values with the number of fields.
    if (count > 1 && keyValues.typeId() == QMetaType::QVariantList) return keyValues.toList();
    if (count > 1 && keyValues.typeId() == QMetaType::QStringList) {
        QVariantList l;
        for (const QString& s : keyValues.toStringList()) l << s;
        return l;
    }
    return QVariantList{keyValues};
}
} // namespace


bool TClientDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
    CheckActive();
    // The scan reads stored rows, so a pending edit is settled first and its values are found as
    // well, if posted.
    CheckBrowseMode();
    std::vector<int> cols = ResolveFields(keyFields);
    QVariantList values = ValuesList(keyValues, cols.size());
    if (cols.empty() || values.size() != qsizetype(cols.size()))
        throw EDataSetError(u"Número de valores diferente do número de campos em Locate"_s);
    std::vector<LocateKey> keys;
    for (size_t i = 0; i < cols.size(); ++i) keys.push_back(MakeKey(store_->Cols[size_t(cols[i])], values[qsizetype(i)]));
    // Searches in view order from the top: the first match wins and rows hidden by the filter are
    // not found. Without a match the cursor stays and no scroll event runs.
    for (size_t p = 0; p < view_.size(); ++p) {
        int32_t row = view_[p];
        bool ok = true;
        for (const auto& k : keys)
            if (!KeyMatches(k, row, options)) {
                ok = false;
                break;
            }
        if (!ok) continue;
        if (BeforeScroll) BeforeScroll(*this);
        cursor_ = int(p);
        // Both marks are cleared even on the first or last row; a further step towards the edge
        // sets them again.
        bof_ = eof_ = false;
        Scrolled(true);
        return true;
    }
    return false;
}

QVariant TClientDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) {
    CheckActive();
    std::vector<int> cols = ResolveFields(keyFields);
    QVariantList values = ValuesList(keyValues, cols.size());
    if (cols.empty() || values.size() != qsizetype(cols.size()))
        throw EDataSetError(u"Número de valores diferente do número de campos em Lookup"_s);
    std::vector<LocateKey> keys;
    for (size_t i = 0; i < cols.size(); ++i) keys.push_back(MakeKey(store_->Cols[size_t(cols[i])], values[qsizetype(i)]));
    QStringList results = SplitNames(resultFields);
    // Reads the match through readOverride_ without moving the cursor, raising scroll events or
    // settling a pending edit. It compares text exactly, with case, and sees the posted values of
    // a row being edited.
    for (int32_t row : view_) {
        bool ok = true;
        for (const auto& k : keys)
            if (!KeyMatches(k, row, 0)) {
                ok = false;
                break;
            }
        if (!ok) continue;
        int32_t saved = readOverride_;
        readOverride_ = row;
        QVariantList out;
        try {
            for (const QString& r : results) out << FieldByName(r)->Value();
        } catch (...) {
            readOverride_ = saved;
            throw;
        }
        readOverride_ = saved;
        // One result field gives its value, several give a list in the order asked; no match gives
        // an invalid QVariant.
        return out.size() == 1 ? out.front() : QVariant(out);
    }
    return {};
}

// --- bookmarks and controls ------------------------------------------------------------------

TBookmark TClientDataSet::GetBookmark() const {
    TBookmark b;
    // A row being inserted gets no bookmark, since a cancel would leave it pointing at nothing.
    if (state_ == dsInactive || cursor_ < 0 || state_ == dsInsert) return b;
    b.Row = view_[size_t(cursor_)];
    b.Store = store_.get();
    return b;
}

bool TClientDataSet::BookmarkValid(const TBookmark& b) const {
    // The store is part of the bookmark: row numbers mean something only within one store, and a
    // reopened dataset or a detail on another master row has a different one.
    if (b.IsEmpty() || !store_ || b.Store != store_.get() || b.Row >= store_->RowCount()) return false;
    const auto& info = store_->Info[size_t(b.Row)];
    if (info.Dead || info.Deleted) return false;
    // A row hidden by the filter cannot be gone to, though it still exists.
    return FindViewPos(int32_t(b.Row)) >= 0;
}

void TClientDataSet::GotoBookmark(const TBookmark& b) {
    CheckActive();
    CheckBrowseMode();
    if (!BookmarkValid(b)) throw EDataSetError(u"Registro não encontrado"_s);
    if (BeforeScroll) BeforeScroll(*this);
    cursor_ = FindViewPos(int32_t(b.Row));
    bof_ = eof_ = false;
    Scrolled(true);
}

void TClientDataSet::DisableControls() {
    // Only the outermost call notes the state, as that is what the sources last saw.
    if (disableCount_ == 0) disabledState_ = state_;
    ++disableCount_;
}

void TClientDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) {
        // Sends what was held back in condensed form: opening or closing if that differs from
        // before, then the change of state, then one data change in any case. Passing steps in
        // between are lost on purpose.
        if ((disabledState_ == dsInactive) != (state_ == dsInactive)) NotifySources(deActiveChange, nullptr);
        if (disabledState_ != state_) NotifySources(deUpdateState, nullptr);
        NotifySources(deDataSetChange, nullptr);
    }
}

void TClientDataSet::AttachSource(TDataSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void TClientDataSet::DetachSource(TDataSource* s) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void TClientDataSet::NotifySources(TDataEvent event, TField* field) { DataEvent(event, field); }

void TClientDataSet::DataEvent(TDataEvent event, TField* field) {
    // A master's move is handled here even with notifications disabled, so details stay in step
    // during a silent loop; only the resulting data change is subject to the count. The sources
    // receive it as an ordinary change, not as deParentScroll.
    if (event == deParentScroll) {
        TClientDataSet* m = Master();
        if (!m || !Active()) return;
        // A pending edit belongs to the row being left behind, so it is given up before the store
        // changes.
        if (state_ == dsEdit || state_ == dsInsert) Cancel();
        BindNestedStore();
        if (autoCalcFields_ && OnCalcFields && !indexFields_.empty()) CalcAllRows();
        RebuildView(false);
        SyncDetails();
        event = deDataSetChange;
        field = nullptr;
    }
    if (disableCount_ > 0) return;
    for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->NotifyDataEvent(event, field);
}

// --- nested details --------------------------------------------------------------------------

void TClientDataSet::BindNestedStore() {
    TClientDataSet* m = Master();
    std::shared_ptr<TRowStore> s = m->NestedStoreOf(dataSetField_, true);
    if (!s) s = std::make_shared<TRowStore>(dataSetField_->Def().ChildDefs);
    // The master still has the same nested store, so columns and filter are already bound to it.
    if (s == store_) return;
    store_ = std::move(s);
    // Each nested store has columns of its own: calculated ones are declared on it, and the filter
    // and aggregates must look theirs up again.
    for (TField* f : calcFields_)
        if (f->FieldKind() != fkAggregate) f->column_ = store_->EnsureColumn(f->def_);
    for (auto& a : aggregates_) a->bound_ = false;
    if (filtered_ && filterExpr_)
        filterExpr_->Bind(*store_, [this](const QString& n) { return store_->ColumnOf(n); });
}

std::shared_ptr<TRowStore> TClientDataSet::NestedStoreOf(TField* field, bool create) {
    int32_t row = ReadRow();
    if (row < 0 || !store_ || field->column_ < 0) return nullptr;
    auto& col = store_->Cols[size_t(field->column_)];
    auto& sp = col.Nested[size_t(row)];
    // Created on demand: with create false a row without details gives null, and so does a master
    // with no row.
    if (!sp && create) {
        int32_t owner = row;
        // During an edit the row read is the buffer. The store must belong to the live row, which
        // outlasts the edit, so it is placed in both cells and names the live row as its parent.
        if (state_ == dsEdit && row == editRow_ && cursor_ >= 0) owner = view_[size_t(cursor_)];
        auto ns = store_->NewNested(field->column_);
        ns->Parent = store_.get();
        ns->ParentRow = owner;
        col.Nested[size_t(owner)] = ns;
        sp = ns;
    }
    return sp;
}

void TClientDataSet::SetDataSetField(TField* field) {
    if (field == dataSetField_) return;
    // Closed while still attached to the old master, then removed from its list. A field of the
    // wrong type throws after that, leaving the dataset without a master.
    Close();
    if (TClientDataSet* m = Master()) {
        auto& v = m->details_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    dataSetField_ = nullptr;
    if (!field) return;
    if (field->DataType() != ftDataSet)
        throw EDataSetError(u"O campo '%1' não é um campo de conjunto de dados"_s.arg(field->FieldName()));
    dataSetField_ = field;
    fieldDefs_ = field->Def().ChildDefs;
    field->DataSet()->details_.push_back(this);
    // Follows the master's state: attached to an open one, the detail opens at once.
    if (field->DataSet()->Active()) Open();
}

void TClientDataSet::SyncDetails() {
    for (TClientDataSet* d : details_)
        if (d->Active()) d->DataEvent(deParentScroll, nullptr);
}

// --- order and filter ------------------------------------------------------------------------

void TClientDataSet::SetIndexFieldNames(const QString& names) {
    // Names cannot be resolved without fields; InternalOpenWith does it and reports bad ones then.
    if (!Active()) {
        indexFieldNames_ = names;
        return;
    }
    CheckBrowseMode();
    // Resolved before anything is stored, so a wrong name throws and leaves the current order in
    // force.
    std::vector<int> cols = ResolveFields(names);
    indexFieldNames_ = names;
    indexFields_ = std::move(cols);
    if (autoCalcFields_ && OnCalcFields) {
        bool calc = false;
        // Columns from DataFieldCount on are calculated; they need values in every row before
        // sorting.
        for (int c : indexFields_) calc = calc || c >= store_->DataFieldCount;
        if (calc) CalcAllRows();
    }
    RebuildView(true);
    NotifySources(deDataSetChange, nullptr);
}

void TClientDataSet::SetFilter(const QString& text) {
    std::unique_ptr<dataset_detail::TFilterExpr> expr;
    // Parsed and, when in use, bound before it replaces the old filter, so an invalid text leaves
    // the old one working. A blank text removes the expression.
    if (!text.trimmed().isEmpty()) expr = dataset_detail::TFilterExpr::Parse(text);
    if (expr && Active() && filtered_)
        expr->Bind(*store_, [this](const QString& n) { return store_->ColumnOf(n); });
    filterExpr_ = std::move(expr);
    filter_ = text;
    if (Active() && filtered_) {
        CheckBrowseMode();
        RebuildView(false);
        NotifySources(deDataSetChange, nullptr);
    }
}

void TClientDataSet::SetFiltered(bool v) {
    if (v == filtered_) return;
    // A filter set while filtering was off has not been bound to the current store yet.
    if (v && filterExpr_ && Active())
        filterExpr_->Bind(*store_, [this](const QString& n) { return store_->ColumnOf(n); });
    if (Active()) CheckBrowseMode();
    filtered_ = v;
    if (Active()) {
        RebuildView(false);
        NotifySources(deDataSetChange, nullptr);
    }
}

void TClientDataSet::SetFilterOptions(TFilterOptions v) {
    filterOptions_ = v;
    if (Active() && filtered_) Refilter();
}

void TClientDataSet::Refilter() {
    if (!Active()) return;
    // Builds the view again with the same filter, for when what the filter depends on has changed.
    CheckBrowseMode();
    RebuildView(false);
    NotifySources(deDataSetChange, nullptr);
}

// --- aggregates ------------------------------------------------------------------------------

TAggregate* TClientDataSet::AddAggregate(const QString& name, const QString& expression) {
    auto a = std::make_unique<TAggregate>(this, name, expression);
    aggregates_.push_back(std::move(a));
    TAggregate* p = aggregates_.back().get();
    // On a closed dataset, binding waits for the view of the next opening.
    if (Active() && aggregatesActive_) {
        p->Bind();
        p->Reset();
    }
    return p;
}

TAggregate* TClientDataSet::FindAggregate(QStringView name) const {
    for (const auto& a : aggregates_)
        if (QStringView(a->AggregateName()).compare(name, Qt::CaseInsensitive) == 0) return a.get();
    return nullptr;
}

void TClientDataSet::SetAggregatesActive(bool v) {
    aggregatesActive_ = v;
    // Totals were not kept up while off, so switching on adds them up from the view.
    if (v && Active()) ResetAggregates();
}

void TClientDataSet::ResetAggregates() {
    if (!aggregatesActive_ || !store_) return;
    for (auto& a : aggregates_)
        if (a->active_) {
            // Bound again each time, as the store may have been replaced since.
            a->Bind();
            a->Reset();
        }
}

void TClientDataSet::AggregatesRow(int32_t row, int sign) {
    if (!aggregatesActive_ || !store_) return;
    for (auto& a : aggregates_)
        if (a->active_ && a->bound_) a->AddRow(row, sign);
}

// --- change log ------------------------------------------------------------------------------

int TClientDataSet::ChangeCount() const { return store_ ? store_->ChangeCount() : 0; }

TUpdateKind TClientDataSet::UpdateStatus() const {
    int32_t row = ReadRow();
    if (row < 0 || !store_) return ukUnmodified;
    if (state_ == dsInsert) return ukInsert;
    // The edit buffer has no history of its own, so the status is that of the live row under it.
    if (state_ == dsEdit && cursor_ >= 0) row = view_[size_t(cursor_)];
    const auto& info = store_->Info[size_t(row)];
    if (info.Deleted) return ukDelete;
    return info.Status == dataset_detail::rsInserted   ? ukInsert
           : info.Status == dataset_detail::rsModified ? ukModify
                                                       : ukUnmodified;
}

void TClientDataSet::CancelUpdates() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) Cancel();
    store_->CancelUpdates();
    // Rows inserted, changed or deleted since the last merge may all come and go here, so the view
    // is rebuilt, keeping the current row if it still exists.
    RebuildView(true);
    SyncDetails();
    NotifySources(deDataSetChange, nullptr);
}

void TClientDataSet::RevertRecord() {
    CheckActive();
    // With an edit pending, only that edit is undone; changes posted earlier need a second call.
    if (state_ == dsEdit || state_ == dsInsert) {
        Cancel();
        return;
    }
    if (cursor_ < 0) return;
    store_->RevertRow(view_[size_t(cursor_)]);
    RebuildView(true);
    SyncDetails();
    NotifySources(deDataSetChange, nullptr);
}

void TClientDataSet::MergeChangeLog() {
    CheckActive();
    CheckBrowseMode();
    // Accepts all changes as the new unmodified state without sending them. The new generation
    // makes earlier save points unusable, as their log no longer fits.
    store_->Merge(nullptr);
    ++logGeneration_;
    NotifySources(deDataSetChange, nullptr);
}

QByteArray TClientDataSet::BuildDelta(std::vector<std::pair<const Store*, int32_t>>* map) const {
    // No changes give an empty array. The map, when asked for, tells which store and row each
    // delta row came from, which AfterApply needs to place the errors.
    if (!store_ || !store_->HasChanges()) return {};
    return dataset_detail::WriteStoreDelta(*store_, map);
}

QByteArray TClientDataSet::Delta() const { return BuildDelta(nullptr); }

// --- save points -----------------------------------------------------------------------------

namespace dataset_detail {
// Every store of the tree as it was, each beside the live store it is put back into. The live
// stores keep their identity (details and master rows point at them); only their contents go back.
struct TSavePointData {
    // The root's live store, kept to recognise at restoring that the dataset has not been reopened
    // with another.
    std::shared_ptr<TRowStore> Root;
    uint64_t Generation = 0;
    // State and edit row of the root when the point was taken: an edit pending then is part of the
    // point and survives the restore.
    TDataSetState RootState = dsInactive;
    int32_t RootEditRow = -1;
    std::vector<std::pair<std::shared_ptr<TRowStore>, TRowStore>> Stores;
};
} // namespace dataset_detail

namespace {
// A tree of thousands of nested stores (one per master row) is walked once: each store is looked
// up among those already taken in constant time.
void CollectStores(const std::shared_ptr<TRowStore>& s, dataset_detail::TSavePointData& d,
                   std::unordered_set<const TRowStore*>& seen) {
    // A row and its edit buffer share nested stores, so the same store can be met twice; the set
    // lets it be copied once.
    if (!s || !seen.insert(s.get()).second) return;
    // Copying a store copies only its pointers to nested stores, so each of those is saved as an
    // entry of its own.
    d.Stores.emplace_back(s, *s);
    for (const TColumn& c : s->Cols)
        if (c.Type == ftDataSet)
            for (const auto& n : c.Nested) CollectStores(n, d, seen);
}
} // namespace

TClientDataSet* TClientDataSet::Root() {
    TClientDataSet* r = this;
    while (TClientDataSet* m = r->Master()) r = m;
    return r;
}

TSavePoint TClientDataSet::SavePoint() const {
    CheckActive();
    // Taken from the root even when called on a detail, as restoring one level alone would leave
    // masters and details out of step.
    TClientDataSet* root = const_cast<TClientDataSet*>(this)->Root();
    auto d = std::make_shared<dataset_detail::TSavePointData>();
    d->Root = root->store_;
    d->Generation = root->logGeneration_;
    d->RootState = root->state_;
    d->RootEditRow = root->editRow_;
    std::unordered_set<const TRowStore*> seen;
    CollectStores(root->store_, *d, seen);
    TSavePoint p;
    p.data_ = std::move(d);
    return p;
}

void TClientDataSet::RestoreSavePoint(const TSavePoint& Point, bool AposAplicacao) {
    CheckActive();
    TClientDataSet* root = Root();
    const auto* d = Point.data_.get();
    // A reopened root has another store, and a merge since then has changed the log; both make the
    // point invalid. AposAplicacao waives only the second condition.
    if (!d || !root->store_ || d->Root != root->store_ ||
        (!AposAplicacao && d->Generation != root->logGeneration_))
        throw EDataSetError(u"%1: o ponto de salvamento não vale mais para estes registros"_s
                                 .arg(name_.isEmpty() ? u"Conjunto de dados"_s : name_));
    // Pending edits of the details go first (deepest first); the root keeps an edit or insert it
    // already had when the point was taken, as its buffer is part of the point.
    std::vector<TClientDataSet*> tree{root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (TClientDataSet* det : tree[i]->details_)
            if (det->Active()) tree.push_back(det);
    // Masters were listed before their details, so the reverse order reaches the deepest first.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        TClientDataSet* ds = *it;
        if (ds->state_ != dsEdit && ds->state_ != dsInsert) continue;
        if (ds == root && ds->state_ == d->RootState && ds->editRow_ == d->RootEditRow) continue;
        ds->Cancel();
    }
    for (const auto& [live, saved] : d->Stores) {
        // Calculated columns declared since stay (empty), so that their fields keep their place.
        std::vector<TFieldDef> extra(live->Defs.begin() + std::min(live->Defs.size(), saved.Defs.size()),
                                     live->Defs.end());
        *live = saved;
        // The saved copy does not know columns added later, and its assignment removed them;
        // fields still refer to them by number, so they are declared again in the same order.
        for (const TFieldDef& def : extra) live->EnsureColumn(def);
        live->Touch();
    }
    root->RefreshAfterRestore();
}

void TClientDataSet::RefreshAfterRestore() {
    // Top down: the master's row may now hold another nested store than the one the detail is
    // bound to.
    if (dataSetField_) BindNestedStore();
    if (autoCalcFields_ && OnCalcFields && !indexFields_.empty()) CalcAllRows();
    // An insert row is no row of the store yet: the view that shows it is kept as it is.
    if (state_ != dsInsert) RebuildView(true);
    // A kept insert had no RebuildView to do its totals, and the edit buffer has to be calculated
    // apart from the row under the cursor.
    if (state_ != dsBrowse) {
        ResetAggregates();
        CalcRow(editRow_);
    }
    for (TClientDataSet* det : details_)
        if (det->Active()) det->RefreshAfterRestore();
    NotifySources(deDataSetChange, nullptr);
}

int TClientDataSet::ApplyUpdates(int maxErrors) {
    CheckActive();
    // The delta covers the whole tree, so a detail passes the request up until the root sends it.
    if (TClientDataSet* m = Master()) return m->ApplyUpdates(maxErrors);
    CheckBrowseMode();
    // its changes are already with the provider, in the transaction still open
    if (mergeHeld_) {
        // Sending the same log twice in one transaction would apply it twice. If the dataset was
        // reopened meanwhile, the held outcome concerns rows no longer here and is dropped.
        if (heldStore_ == store_) return 0;
        DropHeldMerge();
    }
    // Nothing to send, such as changes that cancelled out: the log is just cleared, without
    // calling the provider.
    if (!store_->HasChanges() || store_->ChangeCount() == 0) {
        store_->Merge(nullptr);
        return 0;
    }
    if (!provider_)
        throw EDataSetError(u"%1: falta o provedor de dados"_s
                                 .arg(name_.isEmpty() ? u"Conjunto de dados"_s : name_));
    dataset_detail::TDeltaRowMap map;
    QByteArray delta = BuildDelta(&map);
    TApplyResult r = provider_->ApplyUpdates(delta, maxErrors);
    lastApplyErrors_ = r.ErrorCount;
    // When a reconcile handler applied again, the outcome of that nested apply stands.
    if (!AfterApply(r, maxErrors, map)) return lastApplyErrors_;
    lastApplyErrors_ = r.ErrorCount;
    return r.ErrorCount;
}

bool TClientDataSet::AfterApply(const TApplyResult& r, int maxErrors,
                                const std::vector<std::pair<const Store*, int32_t>>& map) {
    // A negative limit accepts any number of errors. With limit 0, one error means that nothing
    // was committed.
    bool committed = maxErrors < 0 || r.ErrorCount <= maxErrors;
    uint64_t generation = logGeneration_;
    dataset_detail::TDeltaRowMap keep, merged;
    bool aborted = false;
    for (size_t i = 0; i < r.Errors.size(); ++i) {
        const TResolveError& e = r.Errors[i];
        // An error that names no row of the delta cannot be reconciled; it still counts in
        // ErrorCount.
        if (e.RowIndex < 0 || size_t(e.RowIndex) >= map.size()) continue;
        auto target = map[size_t(e.RowIndex)];
        // After an abort the handler is not asked again: the remaining failed rows simply keep
        // their changes in the log.
        if (aborted) {
            keep.push_back(target);
            continue;
        }
        TReconcileAction action = raSkip;
        if (OnReconcileError) {
            // The failing row is made current, with its details, so that the handler reads its
            // values through the fields. A failing nested row leaves the cursor where it is.
            if (target.first == store_.get()) {
                int pos = FindViewPos(target.second);
                if (pos >= 0 && pos != cursor_) {
                    cursor_ = pos;
                    bof_ = eof_ = false;
                    CalcRow(view_[size_t(pos)]);
                    SyncDetails();
                }
            }
            EReconcileError ex(e);
            OnReconcileError(*this, ex, e.Kind, action);
            // The handler applied again (a retry): its outcome stands for this call too.
            if (logGeneration_ != generation || !store_) return false;
        }
        switch (action) {
        case raAbort:
            aborted = true;
            keep.push_back(target);
            break;
        case raCancel:
        // Both actions put the row back to its original values and drop its change.
        case raRefresh: const_cast<Store*>(target.first)->RevertRow(target.second); break;
        case raMerge: merged.push_back(target); break;
        default: keep.push_back(target); break;
        }
    }
    // The transaction is still open, so the log is left alone and the rows to keep are noted,
    // until ReleaseHeldMerge or DropHeldMerge settles the outcome.
    if (committed && holdMerges_) {
        mergeHeld_ = true;
        heldStore_ = store_;
        heldKeep_ = std::move(keep);
    } else if (committed) {
        // Every change becomes the unmodified state except the rows in keep, which stay logged for
        // the next attempt.
        store_->Merge(&keep);
    } else {
        // Nothing was stored, so the log stays whole for another try, save for the rows the
        // handler chose to merge.
        for (auto& m : merged) const_cast<Store*>(m.first)->MergeRow(m.second);
    }
    AfterLogMerge();
    return true;
}

void TClientDataSet::AfterLogMerge() {
    // Merges and reverts changed the log and perhaps the rows: older save points lapse, and view,
    // details and sources are brought up to date.
    ++logGeneration_;
    RebuildView(true);
    SyncDetails();
    NotifySources(deDataSetChange, nullptr);
}

void TClientDataSet::HoldMerges(bool hold) {
    // Affects later applies only; a merge already held waits for its release or drop.
    holdMerges_ = hold;
}

void TClientDataSet::ReleaseHeldMerge() {
    if (!mergeHeld_) return;
    mergeHeld_ = false;
    // The held state is cleared before the merge, since the handlers that run after it may apply
    // again.
    const auto keep = std::move(heldKeep_);
    heldKeep_.clear();
    // rows read again since are not the rows that were sent
    const bool same = store_ && store_ == heldStore_;
    heldStore_.reset();
    if (!same) return;
    store_->Merge(&keep);
    AfterLogMerge();
}

void TClientDataSet::DropHeldMerge() {
    // For a transaction that did not go through: the log was never merged, so the next
    // ApplyUpdates sends the same changes again.
    mergeHeld_ = false;
    heldStore_.reset();
    heldKeep_.clear();
}

// --- copies ----------------------------------------------------------------------------------

void TClientDataSet::CopyStructureTo(TClientDataSet& target, bool skipNested) const {
    target.Close();
    target.fieldDefs_.clear();
    // An open source gives its store's data columns, a closed one its definitions. Calculated
    // columns are left out, and the target stays closed, without rows.
    const std::vector<TFieldDef>& defs = store_ ? std::vector<TFieldDef>(store_->Defs.begin(), store_->Defs.begin() + store_->DataFieldCount) : fieldDefs_;
    for (const TFieldDef& d : defs)
        if (!(skipNested && d.DataType == ftDataSet)) target.fieldDefs_.push_back(d);
}

void TClientDataSet::CopyRecordTo(TClientDataSet& target) const {
    if (ReadRow() < 0) return;
    target.Append();
    for (TField* f : fields_) {
        if (f->FieldKind() != fkData || f->DataType() == ftDataSet) continue;
        // Fields are matched by name; those missing, calculated or read-only in the target are
        // skipped and keep what the new record gave them.
        if (TField* t = target.FindField(f->FieldName()); t && t->FieldKind() == fkData && !t->ReadOnly())
            t->SetValue(f->Value());
    }
    // The target's own checks apply here: a required field that was not copied makes the post
    // throw and leaves the insert pending.
    target.Post();
}

// --- grid access -----------------------------------------------------------------------------

QVariant TClientDataSet::DataRequest(const QVariant& input) {
    if (!provider_)
        throw EDataSetError(u"%1: falta o provedor de dados"_s
                                 .arg(name_.isEmpty() ? u"Conjunto de dados"_s : name_));
    return provider_->DataRequest(input);
}

void TClientDataSet::FetchParams() {
    if (!provider_)
        throw EDataSetError(u"%1: falta o provedor de dados"_s
                                 .arg(name_.isEmpty() ? u"Conjunto de dados"_s : name_));
    // Replaces the parameters held here with the provider's own.
    params_.Assign(provider_->GetParams());
}

QVariant TClientDataSet::ValueAt(int recNo0, int fieldIndex) {
    // Rows count from 0 here, unlike RecNo. Anything out of range gives null, so a grid may ask
    // for more than there is.
    if (!Active() || recNo0 < 0 || recNo0 >= int(view_.size()) || fieldIndex < 0 || fieldIndex >= FieldCount())
        return {};
    int32_t row = view_[size_t(recNo0)];
    // The row being edited shows what has been typed so far, not its posted values.
    if (recNo0 == cursor_ && (state_ == dsEdit || state_ == dsInsert)) row = editRow_;
    TField* f = fields_[size_t(fieldIndex)];
    // Rows away from the cursor may not have been calculated yet, so it is done when they are
    // asked for; the current row is kept up to date by the editing and scrolling code.
    if (f->FieldKind() == fkCalculated && row != ReadRow()) CalcRow(row);
    int32_t saved = readOverride_;
    // Reads another row without moving the cursor, so painting a grid raises no scroll events and
    // leaves the details alone.
    readOverride_ = row;
    QVariant v = f->Value();
    readOverride_ = saved;
    return v;
}

QString TClientDataSet::DisplayTextAt(int recNo0, int fieldIndex) {
    if (!Active() || recNo0 < 0 || recNo0 >= int(view_.size()) || fieldIndex < 0 || fieldIndex >= FieldCount())
        return {};
    int32_t row = view_[size_t(recNo0)];
    if (recNo0 == cursor_ && (state_ == dsEdit || state_ == dsInsert)) row = editRow_;
    TField* f = fields_[size_t(fieldIndex)];
    if (f->FieldKind() == fkCalculated && row != ReadRow()) CalcRow(row);
    int32_t saved = readOverride_;
    readOverride_ = row;
    QString s;
    // Producing the text may throw; without the restore, every later field read would stay on this
    // row.
    try {
        s = f->DisplayText();
    } catch (...) {
        readOverride_ = saved;
        throw;
    }
    readOverride_ = saved;
    return s;
}

