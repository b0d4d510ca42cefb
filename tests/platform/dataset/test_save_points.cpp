/*
 * Checks how pending changes are kept while an outcome is still open. A save point is taken, more
 * edits follow, and a restore must bring back the rows and the change log as they were, for a flat
 * dataset and for a detail whose changes live in its master's log. A held merge lets an apply send
 * the delta but keeps the changes pending until the caller releases the merge, after a commit, or
 * drops it, after a rollback. Both depend on the rows still being the same ones, so the tests also
 * merge or reopen in between.
 */
#include "DataSetTestUtil.h"
#include "FakeProvider.h"
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_save_points {

using namespace Qt::StringLiterals;

namespace {

// Valores reads the amount by position, so VALOR has to stay third.
std::vector<TFieldDef> ItemDefs() {
    return {Def("PK", ftInteger), Def("DESCRICAO", ftString, 30), Def("VALOR", ftCurrency)};
}

// Títulos 1 (items 11, 12), 2 (no items), 3 (item 31).
QByteArray MasterPacket() {
    TFieldDef itens = Def("QItens", ftDataSet);
    itens.ChildDefs = ItemDefs();
    TPacketWriter w({Def("PK", ftInteger), Def("NOME", ftString, 20), itens});
    const struct {
        int pk;
        const char* nome;
        std::vector<std::pair<int, int>> itens;
    } rows[] = {{1, "Um", {{11, 5}, {12, 7}}}, {2, "Dois", {}}, {3, "Tres", {{31, 1}}}};
    for (const auto& r : rows) {
        w.BeginRow();
        w.WriteInteger(r.pk);
        w.WriteString(QString::fromLatin1(r.nome));
        // Opened for título 2 as well, where it closes empty: the nested field needs a value in
        // each row.
        w.BeginNested();
        for (auto [pk, valor] : r.itens) {
            w.BeginRow();
            w.WriteInteger(pk);
            w.WriteString(u"Item %1"_s.arg(pk));
            w.WriteCurrency(Currency(valor));
            w.EndRow();
        }
        w.EndNested();
        w.EndRow();
    }
    return w.Finish();
}

// The provider is declared first so that it outlives the master using it; the detail, declared
// last, goes first.
struct Arvore {
    FakeProvider provider;
    TClientDataSet master{u"cdsTitulos"_s};
    TClientDataSet detail{u"cdsItens"_s};
    Arvore() {
        provider.Packet = MasterPacket();
        master.SetProvider(&provider);
        master.Open();
        detail.SetDataSetField(master.FieldByName(u"QItens"));
    }
};

// Gives each row as "PK=amount", such as 11=5 and 12=7 for título 1. It walks the dataset itself,
// then goes back to the bookmark so the caller's current row is kept.
QStringList Valores(TClientDataSet& ds) {
    QStringList out;
    TBookmark b = ds.GetBookmark();
    ds.First();
    while (!ds.Eof()) {
        out << ds.FieldByName(u"PK")->AsString() + u'=' + ds.Fields(2)->AsString();
        ds.Next();
    }
    if (ds.BookmarkValid(b)) ds.GotoBookmark(b);
    return out;
}

} // namespace

TEST(SavePoints, FlatDatasetComesBackWithItsEarlierChanges) {
    TClientDataSet ds(u"cds"_s);
    MakeTitulos(ds);
    AddTitulo(ds, 1, u"A"_s, "10.00");
    AddTitulo(ds, 2, u"B"_s, "20.00");
    // Makes the two added rows count as loaded, so the log starts empty and the edit below is its
    // only change.
    ds.MergeChangeLog();
    // changes before the point stay
    ds.First();
    ds.Edit();
    ds.FieldByName(u"VALOR")->SetAsString(u"11.00"_s);
    ds.Post();
    const QByteArray delta = ds.Delta();
    const QByteArray dados = ds.Data();
    const TSavePoint ponto = ds.SavePoint();

    // The same row already has a change in the log. The restore must go back to 11.00, the value
    // at the point, and not to the merged 10.00.
    ds.Edit();
    ds.FieldByName(u"VALOR")->SetAsString(u"99.00"_s);
    ds.Post();
    ds.Last();
    ds.Delete();
    AddTitulo(ds, 3, u"C"_s, "30.00");
    ds.Append();
    // The insert is left unposted on purpose: the restore has to drop it and return to browsing.
    ds.FieldByName(u"PK")->SetAsInteger(4);
    // Makes sure the edits did alter the delta, or the comparisons after the restore would prove
    // nothing.
    ASSERT_NE(ds.Delta(), delta);

    ds.RestoreSavePoint(ponto);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.Delta(), delta);
    EXPECT_EQ(ds.Data(), dados);
    EXPECT_EQ(ds.ChangeCount(), 1);
    EXPECT_EQ(Pks(ds), (QList<int>{1, 2}));
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"VALOR")->AsString(), u"11"_s);
    // the same point serves again
    ds.Delete();
    // Restoring doesn't use up the point, and the delete made since is undone like the earlier
    // edits.
    ds.RestoreSavePoint(ponto);
    EXPECT_EQ(ds.Delta(), delta);
}

TEST(SavePoints, NestedRowsAndTheMastersLogComeBack) {
    Arvore a;
    ASSERT_EQ(a.master.Delta(), QByteArray());
    a.master.First();
    const QStringList antes = Valores(a.detail);
    // Taken from the detail, yet it must cover the master's log too, as that is where the item
    // changes are recorded.
    const TSavePoint ponto = a.detail.SavePoint();

    a.detail.First();
    a.detail.Edit();
    a.detail.FieldByName(u"VALOR")->SetAsInteger(50);
    a.detail.Post();
    a.detail.Append();
    a.detail.FieldByName(u"PK")->SetAsInteger(13);
    a.detail.Post();
    a.detail.Last();
    a.detail.Edit(); // pending edit, dropped by the restore
    a.detail.FieldByName(u"VALOR")->SetAsInteger(70);
    ASSERT_FALSE(a.master.Delta().isEmpty());

    a.detail.RestoreSavePoint(ponto);
    EXPECT_EQ(a.detail.State(), dsBrowse);
    EXPECT_EQ(Valores(a.detail), antes);
    // The delta is empty again, as before the edits: título 1 doesn't stay behind as an unchanged
    // carrier.
    EXPECT_EQ(a.master.Delta(), QByteArray());
    EXPECT_EQ(a.master.ChangeCount(), 0);
    // the master's other rows still show their own items
    a.master.Last();
    EXPECT_EQ(Pks(a.detail), (QList<int>{31}));
}

TEST(SavePoints, MasterBeingInsertedKeepsItsRowAndEarlierItems) {
    Arvore a;
    a.master.Append();
    a.master.FieldByName(u"PK")->SetAsInteger(9);
    a.detail.Append();
    a.detail.FieldByName(u"PK")->SetAsInteger(91);
    a.detail.FieldByName(u"VALOR")->SetAsInteger(100);
    a.detail.Post();
    // Item 91 is posted at this moment, but the título that owns it is still being inserted.
    const TSavePoint ponto = a.detail.SavePoint();

    a.detail.Edit();
    a.detail.FieldByName(u"VALOR")->SetAsInteger(40);
    a.detail.Post();
    a.detail.Append();
    a.detail.FieldByName(u"PK")->SetAsInteger(92);
    a.detail.Post();

    a.detail.RestoreSavePoint(ponto);
    // Restoring the detail doesn't end the master's insert, so its row and the key typed into it
    // are still there to post.
    EXPECT_EQ(a.master.State(), dsInsert);
    EXPECT_EQ(a.master.FieldByName(u"PK")->AsInteger(), 9);
    EXPECT_EQ(Valores(a.detail), (QStringList{u"91=100"_s}));
    a.master.Post();
    EXPECT_EQ(a.master.ChangeCount(), 2); // the new título and its item
}

TEST(SavePoints, APointOfRowsAppliedOrReopenedIsRefused) {
    Arvore a;
    const TSavePoint ponto = a.master.SavePoint();
    a.master.First();
    a.master.Edit();
    a.master.FieldByName(u"NOME")->SetAsString(u"Outro"_s);
    a.master.Post();
    a.master.MergeChangeLog();
    // The merge made the changed name part of the loaded rows, so the point no longer matches them
    // and is refused. Reopening has the same effect on the second point, since the rows are read
    // anew.
    EXPECT_THROW(a.master.RestoreSavePoint(ponto), EDataSetError);
    const TSavePoint outro = a.master.SavePoint();
    a.master.Close();
    a.master.Open();
    EXPECT_THROW(a.master.RestoreSavePoint(outro), EDataSetError);
    // A point that was not taken from a dataset is refused with an error as well.
    EXPECT_THROW(a.master.RestoreSavePoint(TSavePoint()), EDataSetError);
}

// An apply whose merge is held leaves every change pending and sends nothing more until the
// transaction's outcome is known: committed, the log is merged; rolled back, the same changes go
// again.
TEST(HeldMerges, TheLogWaitsForTheTransactionsOutcome) {
    // Both outcomes start from the same fresh data and the same edits, so the differences come
    // only from releasing or dropping the merge.
    for (const bool commitada : {true, false}) {
        SCOPED_TRACE(commitada ? "commit" : "rollback");
        Arvore a;
        a.master.First();
        a.master.Edit();
        a.master.FieldByName(u"NOME")->SetAsString(u"Outro"_s);
        a.master.Post();
        a.detail.First();
        a.detail.Delete();
        a.detail.Append();
        a.detail.FieldByName(u"PK")->SetAsInteger(13);
        a.detail.FieldByName(u"VALOR")->SetAsString(u"2.00"_s);
        a.detail.Post();
        a.master.Last();
        a.master.Delete();
        const int mudancas = a.master.ChangeCount();
        // Título 1 modified, item 11 deleted, item 13 inserted, título 3 deleted. Item 31 goes
        // with its título and isn't counted by itself.
        ASSERT_EQ(mudancas, 4);
        a.master.HoldMerges(true);
        EXPECT_EQ(a.master.ApplyUpdates(0), 0);
        ASSERT_EQ(a.provider.Deltas.size(), 1);
        EXPECT_TRUE(a.master.MergeHeld());
        // The apply had no errors, but the changes are still pending because the merge is held.
        EXPECT_EQ(a.master.ChangeCount(), mudancas);
        // a detail sends through its master, whose changes are already sent
        EXPECT_EQ(a.detail.ApplyUpdates(0), 0);
        EXPECT_EQ(a.provider.Deltas.size(), 1);
        if (commitada)
            a.master.ReleaseHeldMerge();
        else
            a.master.DropHeldMerge();
        // Called after the outcome is settled, so the next apply merges at once.
        a.master.HoldMerges(false);
        EXPECT_FALSE(a.master.MergeHeld());
        EXPECT_EQ(a.master.ChangeCount(), commitada ? 0 : mudancas);
        EXPECT_EQ(a.master.ApplyUpdates(0), 0);
        // After a commit there is nothing left to send and the count stays at 1. After a rollback
        // the second apply sends again, with the same bytes as the first.
        ASSERT_EQ(a.provider.Deltas.size(), commitada ? 1 : 2);
        if (!commitada) {
            EXPECT_EQ(a.provider.Deltas[1], a.provider.Deltas[0]);
        }
        EXPECT_EQ(a.master.ChangeCount(), 0);
        // Títulos 1 and 2 remain whichever way it went, since the rollback path has now applied
        // its changes too.
        EXPECT_EQ(a.master.RecordCount(), 2);
        a.master.First();
        EXPECT_EQ(a.master.FieldByName(u"NOME")->AsString(), u"Outro"_s);
        EXPECT_EQ(Valores(a.detail), QStringList({u"12=7"_s, u"13=2"_s}));
    }
}

// Rows read again after the apply are not the rows it sent: their changes are not merged away.
TEST(HeldMerges, RowsReadAgainKeepTheirChanges) {
    Arvore a;
    a.master.First();
    a.master.Edit();
    a.master.FieldByName(u"NOME")->SetAsString(u"Outro"_s);
    a.master.Post();
    a.master.HoldMerges(true);
    EXPECT_EQ(a.master.ApplyUpdates(0), 0);
    // Closed while the merge is still held. The provider serves its original packet again, so the
    // edit already sent isn't in the reopened rows.
    a.master.Close();
    a.master.Open();
    a.master.First();
    a.master.Edit();
    a.master.FieldByName(u"NOME")->SetAsString(u"Mais um"_s);
    a.master.Post();
    a.master.ReleaseHeldMerge();
    // The one change is "Mais um", made after the reopen. Merging it here would lose it, as it was
    // not in the delta that was sent.
    EXPECT_EQ(a.master.ChangeCount(), 1);
    // Merges are still being held, so this apply sends the second delta and waits. The release
    // that follows finds the rows it sent and merges them.
    EXPECT_EQ(a.master.ApplyUpdates(0), 0);
    EXPECT_EQ(a.provider.Deltas.size(), 2);
    a.master.ReleaseHeldMerge();
    a.master.HoldMerges(false);
    EXPECT_EQ(a.master.ChangeCount(), 0);
}

} // namespace teste_save_points
