/*
 * Follows edits in a client dataset from its change log to the delta and back through the
 * provider's answer. FakeProvider serves a packet of four rows, keeps each delta it receives and
 * answers with a scripted result, or with no errors when none is left. ApplyUpdates hands the
 * reported errors to OnReconcileError, whose chosen action decides whether the failing row's
 * change stays, is undone or counts as applied. ChangeCount after each step shows what is still
 * waiting to be sent.
 */
#include "DataSetTestUtil.h"
#include "FakeProvider.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Values are written in the order of the field list, one per field. VALOR has two decimals and is
// written as a whole number of hundredths, so 2050 is 20.50.
QByteArray TitulosPacket() {
    TPacketWriter w({Def("PK", ftInteger), Def("NOME", ftString, 40), Def("VALOR", ftBCD, 0, 2)});
    const struct {
        int pk;
        const char* nome;
        int64_t centavos;
    } rows[] = {{1, "Ana", 1000}, {2, "Bruno", 2050}, {3, "Carla", 300}, {4, "Davi", 0}};
    for (const auto& r : rows) {
        w.BeginRow();
        w.WriteInteger(r.pk);
        w.WriteString(QString::fromLatin1(r.nome));
        w.WriteScaled(r.centavos);
        w.EndRow();
    }
    return w.Finish();
}

// The dataset keeps a pointer to the provider, so the provider is declared first and destroyed
// last. The packet must be in place before Open, which fetches it.
struct Fixture {
    FakeProvider provider;
    TClientDataSet ds{u"cdsTitulos"_s};
    Fixture() {
        provider.Packet = TitulosPacket();
        ds.SetProvider(&provider);
        ds.Open();
    }
};

QString Str(const TFieldValue& v) { return v.Null ? u"<null>"_s : v.AsString(); }

} // namespace

TEST(ChangeLog, DeltaOfMixedEdits) {
    Fixture f;
    TClientDataSet& ds = f.ds;
    ASSERT_EQ(ds.RecordCount(), 4);
    // Modify Bruno's value, set Carla's name to null, delete Davi, insert Eva, then change Eva.
    ds.Locate(u"PK"_s, 2);
    ds.Edit();
    ds.FieldByName(u"VALOR")->SetAsString(u"99.99"_s);
    ds.Post();
    ds.Locate(u"PK"_s, 3);
    ds.Edit();
    ds.FieldByName(u"NOME")->Clear();
    ds.Post();
    ds.Locate(u"PK"_s, 4);
    ds.Delete();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(5);
    ds.FieldByName(u"NOME")->SetAsString(u"Eva"_s);
    ds.Post();
    // The row is not yet known to the provider, so this edit must fold into the pending insert
    // instead of adding a modification.
    ds.Edit();
    ds.FieldByName(u"VALOR")->SetAsString(u"1"_s);
    ds.Post();
    // Edit Bruno again: still one modified row with the original values of the last apply.
    ds.Locate(u"PK"_s, 2);
    ds.Edit();
    ds.FieldByName(u"NOME")->SetAsString(u"Bruna"_s);
    ds.Post();
    // Six operations were made, but the log holds one change for each row touched: Bruno, Carla,
    // Davi and Eva.
    EXPECT_EQ(ds.ChangeCount(), 4);
    EXPECT_EQ(ds.UpdateStatus(), ukModify);

    TDeltaReader delta(ds.Delta());
    ASSERT_EQ(delta.Rows().size(), 4u);
    ASSERT_EQ(delta.Fields().size(), 3u);
    const auto& r = delta.Rows();
    EXPECT_EQ(r[0].Kind, ukModify);
    EXPECT_EQ(r[0].OldValues[0].AsInt64(), 2);
    EXPECT_EQ(Str(r[0].OldValues[1]), u"Bruno"_s);
    // The stored 2050 hundredths read as Currency become 205000 ten-thousandths. NewValues[2].Int
    // below is the bare number at the field's own scale, so 99.99 is 9999.
    EXPECT_EQ(r[0].OldValues[2].AsCurrency().Raw(), 205000);
    EXPECT_FALSE(r[0].IsChanged(0));
    EXPECT_TRUE(r[0].IsChanged(1));
    EXPECT_EQ(Str(r[0].NewValues[1]), u"Bruna"_s);
    EXPECT_TRUE(r[0].IsChanged(2));
    EXPECT_EQ(r[0].NewValues[2].Int, 9999);
    // Set to null is told apart from unchanged.
    EXPECT_EQ(r[1].Kind, ukModify);
    EXPECT_TRUE(r[1].IsChanged(1));
    EXPECT_TRUE(r[1].NewValues[1].Null);
    EXPECT_FALSE(r[1].IsChanged(2));
    // VALOR was not changed in this row, so the current value comes from the old one, 3.00.
    EXPECT_EQ(r[1].CurrentValue(2).Int, 300);
    EXPECT_EQ(r[2].Kind, ukDelete);
    EXPECT_EQ(Str(r[2].OldValues[1]), u"Davi"_s);
    EXPECT_EQ(r[3].Kind, ukInsert);
    // An insert has no old values at all, not a list of nulls, so the kind must be checked before
    // indexing.
    EXPECT_TRUE(r[3].OldValues.empty());
    EXPECT_EQ(r[3].NewValues[0].AsInt64(), 5);
    // The 1 written by the later edit arrives inside the insert, as 100 hundredths.
    EXPECT_EQ(r[3].NewValues[2].Int, 100);
    EXPECT_EQ(delta.TotalRows(), 4);
}

TEST(ChangeLog, EditBackToOriginalLeavesNoChange) {
    Fixture f;
    f.ds.First();
    f.ds.Edit();
    // Writes the value the row already has. Posting must compare with the original instead of
    // counting every Post as a change.
    f.ds.FieldByName(u"NOME")->SetAsString(u"Ana"_s);
    f.ds.Post();
    EXPECT_EQ(f.ds.ChangeCount(), 0);
    EXPECT_TRUE(f.ds.Delta().isEmpty());
}

TEST(ChangeLog, InsertThenDeleteLeavesNothing) {
    Fixture f;
    f.ds.Append();
    f.ds.FieldByName(u"PK")->SetAsInteger(10);
    f.ds.Post();
    EXPECT_EQ(f.ds.ChangeCount(), 1);
    // The new row is still current after Post, so this deletes it. The provider has never seen it,
    // so neither an insert nor a delete may remain.
    f.ds.Delete();
    EXPECT_EQ(f.ds.ChangeCount(), 0);
    EXPECT_EQ(f.ds.RecordCount(), 4);
}

TEST(ChangeLog, CancelUpdatesRestoresEverything) {
    Fixture f;
    TClientDataSet& ds = f.ds;
    ds.First();
    ds.Edit();
    ds.FieldByName(u"NOME")->SetAsString(u"Zé"_s);
    ds.Post();
    ds.Next();
    ds.Delete();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(9);
    ds.Post();
    // One change of each kind is pending here: Ana modified, Bruno deleted, 9 inserted. The
    // deleted row must come back in its old place, which the ordered list below checks.
    ds.CancelUpdates();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(Pks(ds), (QList<int>{1, 2, 3, 4}));
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"NOME")->AsString(), u"Ana"_s);
    // RevertRecord undoes one row only.
    ds.Edit();
    ds.FieldByName(u"NOME")->SetAsString(u"X"_s);
    ds.Post();
    ds.Next();
    ds.Edit();
    ds.FieldByName(u"NOME")->SetAsString(u"Y"_s);
    ds.Post();
    // Acts on the current row, Bruno; the edit of Ana stays as the one change left.
    ds.RevertRecord();
    EXPECT_EQ(ds.FieldByName(u"NOME")->AsString(), u"Bruno"_s);
    EXPECT_EQ(ds.ChangeCount(), 1);
}

TEST(ChangeLog, ApplySuccessMergesLog) {
    Fixture f;
    f.ds.First();
    f.ds.Delete();
    // No result is scripted, so the provider reports no errors. The return value is the number of
    // errors, not of rows applied.
    EXPECT_EQ(f.ds.ApplyUpdates(0), 0);
    EXPECT_EQ(f.provider.Deltas.size(), 1);
    EXPECT_EQ(f.ds.ChangeCount(), 0);
    EXPECT_EQ(f.ds.RecordCount(), 3);
    // Nothing to apply: the provider is not called.
    EXPECT_EQ(f.ds.ApplyUpdates(0), 0);
    EXPECT_EQ(f.provider.Deltas.size(), 1);
}

// After an apply the row kept current is where it was, not at the beginning: the rows above it
// can still be reached (moving back, or to a row number before it).
TEST(ChangeLog, AposAplicarAindaVoltaAsLinhasAcima) {
    Fixture f;
    f.ds.Last();
    const int ultima = f.ds.RecNo();
    ASSERT_GT(ultima, 1);
    f.ds.Edit();
    f.ds.FieldByName(u"NOME")->SetAsString(u"Z"_s);
    f.ds.Post();
    ASSERT_EQ(f.ds.ApplyUpdates(0), 0);
    EXPECT_EQ(f.ds.RecNo(), ultima);
    EXPECT_FALSE(f.ds.Bof());
    // The result is the signed number of rows moved; a cursor that believed itself at the first
    // row would give 0.
    EXPECT_EQ(f.ds.MoveBy(-1), -1);
    EXPECT_EQ(f.ds.RecNo(), ultima - 1);
    f.ds.SetRecNo(1);
    EXPECT_EQ(f.ds.RecNo(), 1);
}

TEST(ChangeLog, ReconcileActions) {
    struct Case {
        TReconcileAction action;
        // The resolver reports one error. With 0 allowed the whole apply is rolled back, so PK 1
        // stays pending beside whatever becomes of PK 2; with 1 or -1 the apply stands and PK 1
        // leaves the log. So raCancel leaves one change with 0 and none with 1.
        int maxErrors;
        int changesLeft; // after the apply
        const char* nameOfPk2;
    };
    // Two rows changed (PK 1 and PK 2); the resolver fails the second (delta row 1).
    const Case cases[] = {
        {raSkip, 0, 2, "B2"},    // rolled back: both stay
        {raSkip, -1, 1, "B2"},   // committed with errors: the good row is merged
        {raCancel, 0, 1, "Bruno"},
        {raCancel, 1, 0, "Bruno"},
        {raMerge, 0, 1, "B2"},   // rolled back, but the failing row is taken as applied
        {raCorrect, 1, 1, "B2"},
        {raAbort, 1, 1, "B2"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.ds.First();
        f.ds.Edit();
        f.ds.FieldByName(u"NOME")->SetAsString(u"A2"_s);
        f.ds.Post();
        f.ds.Next();
        f.ds.Edit();
        f.ds.FieldByName(u"NOME")->SetAsString(u"B2"_s);
        f.ds.Post();
        TResolveError e;
        e.RowIndex = 1;
        e.Kind = ukModify;
        e.ErrorCode = -803;
        e.Message = u"violation of PRIMARY or UNIQUE KEY constraint \"UNQ_NOME\""_s;
        // The first number is the error count, which ApplyUpdates returns whatever action the
        // handler picks.
        f.provider.Results.push_back(TApplyResult{1, {e}});
        int seenPk = 0;
        QString seenMessage;
        f.ds.OnReconcileError = [&](TClientDataSet& ds, EReconcileError& err, TUpdateKind kind,
                                    TReconcileAction& action) {
            // During the handler the dataset stands on the failing row, found from the error's
            // RowIndex, so its fields can be read directly.
            seenPk = ds.FieldByName(u"PK")->AsInteger();
            seenMessage = err.Message();
            EXPECT_EQ(kind, ukModify);
            EXPECT_EQ(err.ErrorCode(), -803);
            action = c.action;
        };
        EXPECT_EQ(f.ds.ApplyUpdates(c.maxErrors), 1) << int(c.action);
        EXPECT_EQ(seenPk, 2);
        EXPECT_TRUE(seenMessage.contains(u"UNQ_NOME"_s));
        EXPECT_EQ(f.ds.ChangeCount(), c.changesLeft) << int(c.action) << " " << c.maxErrors;
        f.ds.Locate(u"PK"_s, 2);
        EXPECT_EQ(f.ds.FieldByName(u"NOME")->AsString(), QString::fromLatin1(c.nameOfPk2)) << int(c.action);
    }
}

TEST(ChangeLog, ReconcileMayApplyAgain) {
    // A lock conflict on the first attempt; the handler retries and the second attempt succeeds.
    Fixture f;
    f.ds.First();
    f.ds.Edit();
    f.ds.FieldByName(u"NOME")->SetAsString(u"A2"_s);
    f.ds.Post();
    TResolveError e;
    e.RowIndex = 0;
    e.ErrorCode = -901;
    e.Message = u"lock conflict on no wait transaction"_s;
    f.provider.Results.push_back(TApplyResult{1, {e}});
    // Neither 0 nor an error count, so the check below also proves that the handler ran.
    int inner = -1;
    f.ds.OnReconcileError = [&](TClientDataSet& ds, EReconcileError&, TUpdateKind, TReconcileAction&) {
        // The single scripted error is used up by now, so this inner call succeeds and merges the
        // log. The outer call must notice that and return 0, not the error it started with.
        inner = ds.ApplyUpdates(0);
    };
    int outer = f.ds.ApplyUpdates(0);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(outer, 0);
    EXPECT_EQ(f.provider.Deltas.size(), 2);
    EXPECT_EQ(f.ds.ChangeCount(), 0);
}

TEST(ChangeLog, ReconcileExceptionLeavesChanges) {
    Fixture f;
    f.ds.First();
    f.ds.Delete();
    TResolveError e;
    e.RowIndex = 0;
    e.Kind = ukDelete;
    e.ErrorCode = -530;
    e.Message = u"violation of FOREIGN KEY"_s;
    f.provider.Results.push_back(TApplyResult{1, {e}});
    f.ds.OnReconcileError = [](TClientDataSet&, EReconcileError& err, TUpdateKind, TReconcileAction&) {
        throw Exception(u"Exclusão não realizada."_s);
    };
    // The handler's exception passes through ApplyUpdates to the caller. The delete stays logged
    // and the row stays hidden, so three of the four rows are counted and the user can try again.
    EXPECT_THROW(f.ds.ApplyUpdates(0), Exception);
    EXPECT_EQ(f.ds.ChangeCount(), 1);
    EXPECT_EQ(f.ds.RecordCount(), 3);
}

TEST(ChangeLog, ApplyWithoutProviderRaises) {
    TClientDataSet ds;
    MakeTitulos(ds);
    AddTitulo(ds, 1, u"a"_s, "1");
    // Raised before the log is touched: the inserted row is still pending afterwards.
    EXPECT_THROW(ds.ApplyUpdates(0), EDataSetError);
    EXPECT_EQ(ds.ChangeCount(), 1);
}

TEST(ChangeLog, LogChangesOff) {
    TClientDataSet ds;
    MakeTitulos(ds);
    // Switched off before the first row is added, so neither the insert nor the edit is logged,
    // while the data itself changes as usual.
    ds.SetLogChanges(false);
    AddTitulo(ds, 1, u"a"_s, "1");
    ds.Edit();
    ds.FieldByName(u"NOME")->SetAsString(u"b"_s);
    ds.Post();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.FieldByName(u"NOME")->AsString(), u"b"_s);
}

TEST(ChangeLog, OpenSendsParamsAndFetchesMetadata) {
    FakeProvider p;
    p.Packet = TitulosPacket();
    TClientDataSet ds;
    ds.SetProvider(&p);
    ds.Params().CreateParam(ftInteger, u"Pk"_s).SetAsInteger(3);
    // Runs before the parameters are sent, so the provider gets 4 and not 3. Parameter names
    // ignore case: it is created as "Pk" and found as "PK" and "pk".
    ds.BeforeOpen = [](TClientDataSet& d) { d.Params().ParamByName(u"PK").SetAsInteger(4); };
    ds.Open();
    EXPECT_EQ(p.LastParams.ParamByName(u"pk").AsInteger(), 4);
    ds.Close();
    // Asks the provider for the fields without rows; the scale of VALOR has to survive that packet
    // too.
    ds.FetchMetadata();
    ASSERT_EQ(ds.FieldDefs().size(), 3u);
    EXPECT_EQ(ds.FieldDefs()[2].Scale, 2);
}

TEST(ChangeLog, EmptyTextWrittenAgainLeavesNoChange) {
    // every text of the column is empty: the rows hold no text bytes at all
    TPacketWriter w({Def("PK", ftInteger), Def("NOME", ftString, 40)});
    for (int pk : {1, 2}) {
        w.BeginRow();
        w.WriteInteger(pk);
        w.WriteString(u"");
        w.EndRow();
    }
    FakeProvider p;
    p.Packet = w.Finish();
    TClientDataSet ds;
    ds.SetProvider(&p);
    ds.Open();
    ds.Last();
    ds.Edit();
    ds.FieldByName(u"NOME")->SetAsString(u""_s);
    ds.Post();
    // Writing the same empty text must compare equal to the stored one, and it must not turn into
    // null, which would count as a change.
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_FALSE(ds.FieldByName(u"NOME")->IsNull());
}
