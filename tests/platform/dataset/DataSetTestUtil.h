/*
 * Gives the dataset tests a small table to fill and a way to check a delta against two readers.
 * TDeltaPlaces records where VisitDelta finds each row's values, and ExpectDeltaReadInPlace then
 * reads those places one value at a time and compares them with the rows TDeltaReader builds from
 * the same bytes. The functions are inline because the header may be included by more than one
 * test source.
 */
#pragma once
// Builders shared by the dataset tests.
#include "platform/dataset/ClientDataSet.h"
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>

// Currency is fixed at four decimals whatever scale the caller passes. Exact types get 18 digits
// of precision and the others 0.
inline TFieldDef Def(const char* name, TFieldType type, int size = 0, int scale = 0) {
    TFieldDef d;
    d.Name = QString::fromUtf8(name);
    d.DataType = type;
    d.Size = size;
    d.Scale = type == ftCurrency ? 4 : scale;
    d.Precision = IsExactType(type) ? 18 : 0;
    return d;
}

// A client-only dataset with PK (integer), NOME (text 40) and VALOR (NUMERIC(18,2)).
inline void MakeTitulos(TClientDataSet& ds) {
    ds.FieldDefs() = {Def("PK", ftInteger), Def("NOME", ftString, 40), Def("VALOR", ftBCD, 0, 2)};
    ds.CreateDataSet();
}

inline void AddTitulo(TClientDataSet& ds, int pk, const QString& nome, const char* valor) {
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(pk);
    ds.FieldByName(u"NOME")->SetAsString(nome);
    // A null pointer leaves VALOR unassigned, which is how a test gets a row without a value.
    if (valor) ds.FieldByName(u"VALOR")->SetAsString(QString::fromLatin1(valor));
    ds.Post();
}

// Walks the dataset's own cursor, so the rows come in its present order. The bookmark puts the
// cursor back afterwards, unless it is no longer valid.
inline QList<int> Pks(TClientDataSet& ds) {
    QList<int> out;
    TBookmark b = ds.GetBookmark();
    ds.DisableControls();
    ds.First();
    while (!ds.Eof()) {
        out << ds.FieldByName(u"PK")->AsInteger();
        ds.Next();
    }
    if (ds.BookmarkValid(b)) ds.GotoBookmark(b);
    ds.EnableControls();
    return out;
}

// A delta's rows as VisitDelta hands them out: where their values lie, at every depth.
struct TDeltaRowPlace {
    int Index = 0;
    TUpdateKind Kind = ukUnmodified;
    // Positions within the delta's bytes. 0 means that side has no values, as Old for an insert.
    uint32_t Old = 0, New = 0;
    std::vector<std::pair<int, std::vector<TDeltaRowPlace>>> Nested; // per ftDataSet field
};

// Turns the visitor's flat calls into a tree: the top of the stack is the list that Row adds to,
// and each nested dataset pushes its own list until EndNested.
class TDeltaPlaces final : public TDeltaVisitor {
public:
    std::vector<TDeltaRowPlace> Rows;
    void Row(int index, TUpdateKind kind, uint32_t oldPos, uint32_t newPos) override {
        stack_.back()->push_back({index, kind, oldPos, newPos, {}});
    }
    // Belongs to the row reported last, so a Row call must come first. The stored pointer stays
    // good because this Nested list grows again only after EndNested has popped it.
    void BeginNested(int field) override {
        auto& nested = stack_.back()->back().Nested;
        nested.push_back({field, {}});
        stack_.push_back(&nested.back().second);
    }
    void EndNested() override { stack_.pop_back(); }

private:
    // Starts with the address of this object's own Rows; a copy of the object would still write
    // into the original's list.
    std::vector<std::vector<TDeltaRowPlace>*> stack_{&Rows};
};

// Float is compared by its bits, so a NaN equals the same NaN while 0.0 and -0.0 differ.
inline bool SameValue(const TFieldValue& a, const TFieldValue& b) {
    return a.Null == b.Null && a.Type == b.Type && a.Scale == b.Scale && a.Int == b.Int &&
           std::memcmp(&a.Float, &b.Float, sizeof a.Float) == 0 && a.Text == b.Text && a.Bytes == b.Bytes;
}

// Every value read in place from the delta's bytes is the one the whole-delta reader builds, at
// every depth; the rows come in the same order with the same numbers and kinds.
inline void ExpectSameRowsInPlace(const QByteArray& delta, const std::vector<TFieldDef>& defs,
                                  const std::vector<TDeltaRowPlace>& places, const std::vector<TDeltaRow>& rows) {
    ASSERT_EQ(places.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const TDeltaRowPlace& p = places[r];
        const TDeltaRow& row = rows[r];
        EXPECT_EQ(p.Index, row.Index);
        EXPECT_EQ(p.Kind, row.Kind);
        EXPECT_EQ(p.Old == 0, row.Kind == ukInsert) << row.Index;
        // Counts only the ftDataSet fields: Nested has no entry for other fields, so the field
        // index can't be used on it.
        size_t nested = 0;
        for (size_t i = 0; i < defs.size(); ++i) {
            const int f = int(i);
            if (defs[i].DataType == ftDataSet) {
                ASSERT_LT(nested, p.Nested.size());
                EXPECT_EQ(p.Nested[nested].first, f);
                ExpectSameRowsInPlace(delta, defs[i].ChildDefs, p.Nested[nested].second, row.Nested[nested]);
                ++nested;
                continue;
            }
            if (row.Kind != ukInsert) {
                EXPECT_TRUE(SameValue(ReadDeltaOldValue(delta, defs, p.Old, f), row.OldValues[i]))
                    << "row " << row.Index << " field " << i;
            }
            EXPECT_EQ(DeltaFieldChanged(delta, defs.size(), p.New, f), row.IsChanged(f))
                << "row " << row.Index << " field " << i;
            if (p.New == 0) // a delete or a carrier gives no new values
                EXPECT_TRUE(ReadDeltaNewValue(delta, defs, p.New, f).Null) << "row " << row.Index;
            else
                EXPECT_TRUE(SameValue(ReadDeltaNewValue(delta, defs, p.New, f), row.NewValues[i]))
                    << "row " << row.Index << " field " << i;
        }
    }
}

inline void ExpectDeltaReadInPlace(const QByteArray& delta) {
    TDeltaPlaces places;
    const std::vector<TFieldDef> defs = VisitDelta(delta, places);
    TDeltaReader reader(delta);
    ExpectSameRowsInPlace(delta, defs, places.Rows, reader.Rows());
}
