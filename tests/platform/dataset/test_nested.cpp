/*
 * Tests a master dataset whose rows carry child rows in a dataset field, together with a detail
 * dataset that shows the children of the current master row. A packet built in memory goes through
 * the fake provider into the master, and the detail is linked to the nested field once the master
 * is open. Edits are made through either dataset, but the changes are read from the master's
 * delta, where item changes sit inside the row of their título. The tests then decode that delta,
 * apply it or cancel it, and check what both datasets show.
 */
#include "DataSetTestUtil.h"
#include "FakeProvider.h"
#include "platform/dataset/DataSource.h"
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_nested {

using namespace Qt::StringLiterals;

namespace {

// Order matters: the tests read delta values by position (0 = PK, 1 = DESCRICAO, 2 = VALOR), and
// MasterPacket writes its items in this order.
std::vector<TFieldDef> ItemDefs() {
    return {Def("PK", ftInteger), Def("DESCRICAO", ftString, 30), Def("VALOR", ftCurrency)};
}

// Títulos 1 (items 11, 12), 2 (no items), 3 (item 31).
QByteArray MasterPacket() {
    TFieldDef itens = Def("QItens", ftDataSet);
    itens.ChildDefs = ItemDefs();
    // The nested field comes third, so its child definitions are found at defs[2] when a delta is
    // decoded.
    TPacketWriter w({Def("PK", ftInteger), Def("NOME", ftString, 20), itens});
    const struct {
        int pk;
        const char* nome;
        std::vector<std::pair<int, int>> itens; // pk, value in units
    } rows[] = {{1, "Um", {{11, 5}, {12, 7}}}, {2, "Dois", {}}, {3, "Tres", {{31, 1}}}};
    for (const auto& r : rows) {
        w.BeginRow();
        w.WriteInteger(r.pk);
        w.WriteString(QString::fromLatin1(r.nome));
        // The nested block fills the third field of the row. Título 2 still opens and closes one,
        // with no rows inside, because a row can't end while a field is missing.
        w.BeginNested();
        for (auto [pk, valor] : r.itens) {
            w.BeginRow();
            w.WriteInteger(pk);
            w.WriteString(u"Item %1"_s.arg(pk));
            // The number is in whole units: Currency(7) is 7,00, which is 70000 in raw form.
            w.WriteCurrency(Currency(valor));
            w.EndRow();
        }
        w.EndNested();
        w.EndRow();
    }
    return w.Finish();
}

// Members are destroyed in reverse order, so the detail goes before the master it is linked to,
// and the provider, to which the master was given a pointer, goes last.
struct Fixture {
    FakeProvider provider;
    TClientDataSet master{u"cdsTitulos"_s};
    TClientDataSet detail{u"cdsItens"_s};
    Fixture() {
        provider.Packet = MasterPacket();
        master.SetProvider(&provider);
        master.Open();
        // The link comes after Open because the master's fields come from the packet. The detail
        // isn't opened on its own: linking it to an open master makes it active.
        detail.SetDataSetField(master.FieldByName(u"QItens"));
    }
};

QList<int> DetailPks(TClientDataSet& d) { return Pks(d); }

} // namespace

TEST(Nested, DetailFollowsMasterEvenWithControlsDisabled) {
    Fixture f;
    ASSERT_TRUE(f.detail.Active());
    EXPECT_EQ(DetailPks(f.detail), (QList<int>{11, 12}));
    // Disabled controls may silence the display but must not stop the detail from following the
    // master: the next two moves go to título 2, with no items, and título 3, with item 31.
    f.master.DisableControls();
    f.detail.DisableControls();
    f.master.Next();
    EXPECT_TRUE(f.detail.IsEmpty());
    f.master.Next();
    EXPECT_EQ(f.detail.FieldByName(u"PK")->AsInteger(), 31);
    f.detail.EnableControls();
    f.master.EnableControls();
    EXPECT_EQ(f.detail.FieldByName(u"VALOR")->AsCurrency(), Currency(1));
}

TEST(Nested, DetailChangesTravelInMasterDelta) {
    Fixture f;
    // Change item 12 of título 1.
    f.detail.Locate(u"PK"_s, 12);
    f.detail.Edit();
    f.detail.FieldByName(u"VALOR")->SetAsString(u"8.5"_s);
    f.detail.Post();
    // The item's change counts in the master, though no field of título 1 itself was touched.
    EXPECT_EQ(f.master.ChangeCount(), 1);
    // A new título with two items.
    f.master.Append();
    f.master.FieldByName(u"PK")->SetAsInteger(4);
    f.master.FieldByName(u"NOME")->SetAsString(u"Quatro"_s);
    // The master row is still being inserted here. Its items can be added and posted first, and
    // they are kept when the master is posted.
    f.detail.Append();
    f.detail.FieldByName(u"PK")->SetAsInteger(41);
    f.detail.Post();
    f.detail.Append();
    f.detail.FieldByName(u"PK")->SetAsInteger(42);
    f.detail.Post();
    f.master.Post();
    // Four changes: item 12 modified, título 4 inserted, items 41 and 42 inserted.
    EXPECT_EQ(f.master.ChangeCount(), 4);
    TDeltaReader delta(f.master.Delta());
    // Títulos 2 and 3 have no changes at either level, so they aren't in the delta.
    ASSERT_EQ(delta.Rows().size(), 2u);
    const TDeltaRow& carrier = delta.Rows()[0];
    // An unchanged título travels only to give its changed item a parent, with old values that say
    // which título it is.
    EXPECT_EQ(carrier.Kind, ukUnmodified);
    EXPECT_EQ(carrier.OldValues[0].AsInt64(), 1);
    ASSERT_EQ(carrier.Nested.size(), 1u);
    // Item 11 wasn't changed, so only item 12 is nested here.
    ASSERT_EQ(carrier.Nested[0].size(), 1u);
    EXPECT_EQ(carrier.Nested[0][0].Kind, ukModify);
    EXPECT_EQ(carrier.Nested[0][0].OldValues[2].AsCurrency(), Currency(7));
    // Raw currency counts ten-thousandths: 8.5 × 10000 = 85000.
    EXPECT_EQ(carrier.Nested[0][0].NewValues[2].AsCurrency().Raw(), 85000);
    const TDeltaRow& ins = delta.Rows()[1];
    EXPECT_EQ(ins.Kind, ukInsert);
    ASSERT_EQ(ins.Nested[0].size(), 2u);
    EXPECT_EQ(ins.Nested[0][1].NewValues[0].AsInt64(), 42);
    // Numbered depth-first: carrier 0, its item 1, the insert 2, its items 3 and 4.
    EXPECT_EQ(carrier.Nested[0][0].Index, 1);
    EXPECT_EQ(ins.Index, 2);
    EXPECT_EQ(ins.Nested[0][1].Index, 4);
    // Two títulos plus three items. The total counts nested rows too, while Rows() holds just the
    // top level.
    EXPECT_EQ(delta.TotalRows(), 5);
    EXPECT_EQ(f.master.ApplyUpdates(0), 0);
    EXPECT_EQ(f.master.ChangeCount(), 0);
    EXPECT_EQ(f.detail.ChangeCount(), 0);
    // The merge leaves the master on título 4, so the detail shows the two new items.
    EXPECT_EQ(DetailPks(f.detail), (QList<int>{41, 42}));
}

// A server keeps a delta in its own bytes and reads a value when it needs it: the rows it walks
// and the values it reads are those the client wrote, at every depth.
TEST(Nested, ValuesAreReadInPlaceFromTheDeltaBytes) {
    Fixture f;
    // The last item of título 1 is item 12.
    f.detail.Last();
    f.detail.Edit();
    f.detail.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromRaw(85000));
    f.detail.Post();
    f.master.Next();
    f.master.Delete();
    f.master.Append();
    f.master.FieldByName(u"PK")->SetAsInteger(4);
    f.master.FieldByName(u"NOME")->SetAsString(u"Conceição"_s);
    f.detail.Append();
    f.detail.FieldByName(u"PK")->SetAsInteger(41);
    f.detail.Post();
    f.master.Post();
    // Places are positions in these bytes and hold no values, so the same array has to be handed
    // to every later read.
    const QByteArray delta = f.master.Delta();
    TDeltaPlaces places;
    // VisitDelta fills the places and returns the field definitions, which are needed along with
    // the bytes to read a value.
    const std::vector<TFieldDef> defs = VisitDelta(delta, places);
    ASSERT_EQ(places.Rows.size(), 3u);
    // título 1 carries its item 12 changed from 7,00 to 8,50
    const TDeltaRowPlace& carrier = places.Rows[0];
    EXPECT_EQ(carrier.Kind, ukUnmodified);
    EXPECT_EQ(ReadDeltaOldValue(delta, defs, carrier.Old, 0).Int, 1);
    EXPECT_EQ(ReadDeltaOldValue(delta, defs, carrier.Old, 1).Text, u"Um"_s);
    ASSERT_EQ(carrier.Nested.size(), 1u);
    ASSERT_EQ(carrier.Nested[0].second.size(), 1u);
    const TDeltaRowPlace& item = carrier.Nested[0].second[0];
    const std::vector<TFieldDef>& itens = defs[2].ChildDefs;
    EXPECT_EQ(item.Kind, ukModify);
    EXPECT_EQ(ReadDeltaOldValue(delta, itens, item.Old, 0).Int, 12);
    EXPECT_EQ(ReadDeltaOldValue(delta, itens, item.Old, 2).AsCurrency(), Currency(7));
    // DESCRICAO wasn't edited, so its new value reads as null further down. A null there doesn't
    // mean the field was cleared; DeltaFieldChanged is what tells the two apart.
    EXPECT_FALSE(DeltaFieldChanged(delta, itens.size(), item.New, 1));
    EXPECT_TRUE(DeltaFieldChanged(delta, itens.size(), item.New, 2));
    EXPECT_EQ(ReadDeltaNewValue(delta, itens, item.New, 2).AsCurrency().Raw(), 85000);
    EXPECT_TRUE(ReadDeltaNewValue(delta, itens, item.New, 1).Null);
    // título 2 deleted, título 4 inserted with its item 41
    EXPECT_EQ(places.Rows[1].Kind, ukDelete);
    // Place 0 means the row has no such side: a delete has no new values, and an insert no old
    // ones.
    EXPECT_EQ(places.Rows[1].New, 0u);
    EXPECT_EQ(ReadDeltaOldValue(delta, defs, places.Rows[1].Old, 1).Text, u"Dois"_s);
    const TDeltaRowPlace& ins = places.Rows[2];
    EXPECT_EQ(ins.Kind, ukInsert);
    EXPECT_EQ(ins.Old, 0u);
    EXPECT_EQ(ReadDeltaNewValue(delta, defs, ins.New, 1).Text, u"Conceição"_s);
    ASSERT_EQ(ins.Nested[0].second.size(), 1u);
    EXPECT_EQ(ReadDeltaNewValue(delta, itens, ins.Nested[0].second[0].New, 0).Int, 41);
    EXPECT_TRUE(ReadDeltaNewValue(delta, itens, ins.Nested[0].second[0].New, 1).Null);
    // numbered depth-first, as the whole-delta reader numbers them; every value as it reads it
    EXPECT_EQ(item.Index, 1);
    // Carrier 0, item 12 is 1, the deleted título 2 is 2, the inserted título 4 is 3, and item 41
    // is 4.
    EXPECT_EQ(ins.Nested[0].second[0].Index, 4);
    ExpectDeltaReadInPlace(delta);
    // a field past the row, or a place no row has, is refused, never read past the bytes
    EXPECT_THROW(ReadDeltaOldValue(delta, defs, carrier.Old, 3), EDataPacketError);
    // The master has fields 0 to 2, so both 3 and -1 are out of range.
    EXPECT_THROW(ReadDeltaOldValue(delta, defs, carrier.Old, -1), EDataPacketError);
    EXPECT_THROW(ReadDeltaOldValue(delta, defs, uint32_t(delta.size()), 0), EDataPacketError);
    // The last byte is a position inside the array, so a check of the starting place alone would
    // let this read through.
    EXPECT_THROW(ReadDeltaOldValue(delta, defs, uint32_t(delta.size() - 1), 1), EDataPacketError);
}

TEST(Nested, DeletingMasterDeletesItsDetails) {
    Fixture f;
    // An item inserted since the last apply simply goes; the two loaded items travel as deletes.
    f.detail.Append();
    f.detail.FieldByName(u"PK")->SetAsInteger(13);
    f.detail.Post();
    f.master.First();
    f.master.Delete();
    // After the delete the cursor stands on the next título, which has no items, so the detail is
    // empty.
    EXPECT_EQ(f.master.FieldByName(u"PK")->AsInteger(), 2);
    EXPECT_TRUE(f.detail.IsEmpty());
    TDeltaReader delta(f.master.Delta());
    ASSERT_EQ(delta.Rows().size(), 1u);
    EXPECT_EQ(delta.Rows()[0].Kind, ukDelete);
    ASSERT_EQ(delta.Rows()[0].Nested[0].size(), 2u);
    EXPECT_EQ(delta.Rows()[0].Nested[0][0].Kind, ukDelete);
    EXPECT_EQ(delta.Rows()[0].Nested[0][0].OldValues[0].AsInt64(), 11);
    EXPECT_EQ(delta.Rows()[0].Nested[0][1].OldValues[0].AsInt64(), 12);
    // Cancelling brings master and items back, without the new item.
    f.master.CancelUpdates();
    f.master.First();
    EXPECT_EQ(DetailPks(f.detail), (QList<int>{11, 12}));
}

TEST(Nested, ErrorOnNestedRowKeepsItInLog) {
    Fixture f;
    f.detail.First();
    f.detail.Delete();
    f.master.Edit();
    f.master.FieldByName(u"NOME")->SetAsString(u"Um!"_s);
    f.master.Post();
    // Rows: 0 = título 1 (modify), 1 = item 11 (delete): the item fails, MaxErrors -1 commits the rest.
    TResolveError e;
    // RowIndex uses the depth-first numbering of the delta, so an error can point at a nested row.
    e.RowIndex = 1;
    e.Kind = ukDelete;
    e.Message = u"fk"_s;
    f.provider.Results.push_back(TApplyResult{1, {e}});
    EXPECT_EQ(f.master.ApplyUpdates(-1), 1);
    EXPECT_EQ(f.master.ChangeCount(), 1);
    TDeltaReader delta(f.master.Delta());
    ASSERT_EQ(delta.Rows().size(), 1u);
    // The change of name was committed, so título 1 is now just the carrier of the failed delete,
    // and the new name has become its old value.
    EXPECT_EQ(delta.Rows()[0].Kind, ukUnmodified);
    EXPECT_EQ(delta.Rows()[0].OldValues[1].AsString(), u"Um!"_s);
    EXPECT_EQ(delta.Rows()[0].Nested[0][0].Kind, ukDelete);
}

TEST(Nested, PacketRoundTripKeepsNestedRows) {
    Fixture f;
    QByteArray data = f.master.Data();
    TClientDataSet copy;
    copy.SetData(data);
    TClientDataSet copyDetail;
    copyDetail.SetDataSetField(copy.FieldByName(u"QItens"));
    // Moves to título 3, which shows that the second detail follows the copy and not the first
    // master.
    copy.Last();
    EXPECT_EQ(DetailPks(copyDetail), (QList<int>{31}));
    EXPECT_EQ(copy.Data(), data);
}

TEST(Nested, DetailInsertNeedsMasterRow) {
    TClientDataSet master;
    TFieldDef itens = Def("QItens", ftDataSet);
    itens.ChildDefs = ItemDefs();
    // No packet or provider here: the fields are defined by hand and CreateDataSet opens the
    // dataset with no rows.
    master.FieldDefs() = {Def("PK", ftInteger), itens};
    master.CreateDataSet();
    TClientDataSet detail;
    detail.SetDataSetField(master.FieldByName(u"QItens"));
    // With no current master row there is nothing an item could belong to. A master row still
    // being inserted is enough, as the next Append shows.
    EXPECT_THROW(detail.Append(), EDataSetError);
    master.Append();
    master.FieldByName(u"PK")->SetAsInteger(1);
    detail.Append();
    detail.FieldByName(u"PK")->SetAsInteger(10);
    detail.Post();
    master.Cancel(); // the new master goes with its items
    EXPECT_TRUE(master.IsEmpty());
    EXPECT_TRUE(detail.IsEmpty());
    // Item 10 had been posted, yet it leaves no change behind once its master is cancelled.
    EXPECT_EQ(master.ChangeCount(), 0);
}

} // namespace teste_nested
