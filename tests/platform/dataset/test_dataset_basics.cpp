/*
 * Pins down how a client dataset behaves on its own, from creation and cursor movement to typed
 * access, searching, bookmarks, events, calculated fields and copying. A row goes from Append,
 * Insert or Edit through field assignments to Post or Cancel, and the checks look at what each
 * step leaves in the state, the cursor and the change count. The structure must exist before the
 * rows: definitions and calculated fields come first, then CreateDataSet, then data. Values are
 * often written through one type and read back through another, to test the conversions between
 * them.
 */
#include "DataSetTestUtil.h"
#include "platform/core/JanelaAnoDoisDigitos.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DataSetBasics, CreateAppendNavigate) {
    TClientDataSet ds(u"cdsTitulos"_s);
    MakeTitulos(ds);
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.Bof());
    AddTitulo(ds, 1, u"Ana"_s, "10.50");
    AddTitulo(ds, 2, u"Bruno"_s, "20");
    AddTitulo(ds, 3, u"Carla"_s, nullptr);
    EXPECT_EQ(ds.RecordCount(), 3);
    // Each added row becomes the current one, so after three appends the cursor is on record 3;
    // record numbers start at 1.
    EXPECT_EQ(ds.RecNo(), 3);
    ds.First();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.FieldByName(u"pk")->AsInteger(), 1);
    // Raw currency counts ten-thousandths, so 10.50 is 105000. As text the trailing zero is
    // dropped.
    EXPECT_EQ(ds.FieldByName(u"VALOR")->AsCurrency(), Currency::FromRaw(105000));
    EXPECT_EQ(ds.FieldByName(u"VALOR")->AsString(), u"10.5"_s);
    ds.Next();
    ds.Next();
    // Standing on the last row is not yet Eof. Only the Next that finds no further row sets it,
    // which is what lets a loop on Eof visit the last row too.
    EXPECT_FALSE(ds.Eof());
    EXPECT_TRUE(ds.FieldByName(u"VALOR")->IsNull());
    // A null reads as zero through the typed getter, so IsNull is what tells a missing value from
    // a stored 0.
    EXPECT_EQ(ds.FieldByName(u"VALOR")->AsCurrency(), Currency());
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    // The Next that reached Eof did not leave the last row: its fields can still be read.
    EXPECT_EQ(ds.FieldByName(u"PK")->AsInteger(), 3);
    ds.Last();
    ds.Prior();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(Pks(ds), (QList<int>{1, 2, 3}));
}

TEST(DataSetBasics, FieldNameKeptAndFoundWithoutCase) {
    TClientDataSet ds;
    ds.FieldDefs() = {Def("ValorDebito", ftCurrency)};
    ds.CreateDataSet();
    // The lookup ignores case, but FieldName gives back the spelling used in the definition.
    EXPECT_EQ(ds.FieldByName(u"VALORDEBITO")->FieldName(), u"ValorDebito"_s);
    // The two lookups differ on an unknown name: FindField returns null, while FieldByName raises
    // and names the field in its message.
    EXPECT_EQ(ds.FindField(u"Outro"), nullptr);
    try {
        ds.FieldByName(u"Outro");
        FAIL();
    } catch (const EDataSetError& e) {
        EXPECT_TRUE(e.Message().contains(u"Campo 'Outro' não encontrado"_s));
    }
}

TEST(DataSetBasics, StatesEditInsertCancel) {
    TClientDataSet ds;
    MakeTitulos(ds);
    AddTitulo(ds, 1, u"Ana"_s, "1");
    AddTitulo(ds, 2, u"Bruno"_s, "2");
    ds.First();
    EXPECT_EQ(ds.State(), dsBrowse);
    // In dsBrowse a field refuses assignment; Edit, Insert or Append has to come first.
    EXPECT_THROW(ds.FieldByName(u"NOME")->SetAsString(u"x"_s), EDataSetError);
    ds.Edit();
    EXPECT_EQ(ds.State(), dsEdit);
    ds.FieldByName(u"NOME")->SetAsString(u"Alice"_s);
    EXPECT_TRUE(ds.Modified());
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName(u"NOME")->AsString(), u"Ana"_s);
    ds.Insert(); // before the current row
    EXPECT_EQ(ds.State(), dsInsert);
    ds.FieldByName(u"PK")->SetAsInteger(9);
    ds.Post();
    // The cursor stood on PK 1 when Insert was called, so the new row 9 lands ahead of it and not
    // at the end.
    EXPECT_EQ(Pks(ds), (QList<int>{9, 1, 2}));
    ds.Append();
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 3);
    // Scrolling away from an edited record posts it.
    ds.First();
    ds.Edit();
    ds.FieldByName(u"NOME")->SetAsString(u"Nove"_s);
    ds.Next();
    EXPECT_EQ(ds.State(), dsBrowse);
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"NOME")->AsString(), u"Nove"_s);
}

TEST(DataSetBasics, RequiredFieldRefusesPost) {
    TClientDataSet ds;
    TFieldDef pk = Def("PK", ftInteger);
    // Must be set before pk is copied into the definitions below; a later change to this local
    // would not reach the dataset.
    pk.Required = true;
    ds.FieldDefs() = {pk, Def("NOME", ftString, 10)};
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"NOME")->SetAsString(u"x"_s);
    EXPECT_THROW(ds.Post(), EDataSetError);
    // The refused Post leaves the insert open with NOME still filled in, so giving PK a value and
    // posting again is enough.
    EXPECT_EQ(ds.State(), dsInsert);
    ds.FieldByName(u"PK")->SetAsInteger(1);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
}

// A date typed with a two-digit year goes through the system's sliding window (here in 2026).
TEST(DataSetBasics, DataComAnoDeDoisDigitos) {
    TClientDataSet ds;
    ds.FieldDefs() = {Def("D", ftDate)};
    ds.CreateDataSet();
    // Fixed so that the expected dates do not depend on the year in which the test runs. With
    // 2026, 55 becomes 2055 and 56 becomes 1956, so two-digit years fall between 1956 and 2055. A
    // year typed with four digits, such as 1924, is left as it is.
    FixaAnoAtualJanela(2026);
    struct Caso {
        const char16_t* texto;
        QDate esperada;
    } const casos[] = {
        {u"01/01/56", QDate(1956, 1, 1)}, {u"31/12/55", QDate(2055, 12, 31)}, {u"15/05/62", QDate(1962, 5, 15)},
        {u"05/03/24", QDate(2024, 3, 5)}, {u"05/03/1924", QDate(1924, 3, 5)},
    };
    for (const Caso& c : casos) {
        ds.Append();
        ds.FieldByName(u"D"_s)->SetAsString(QString::fromUtf16(c.texto));
        ds.Post();
        EXPECT_EQ(ds.FieldByName(u"D"_s)->Value().toDate(), c.esperada) << QString::fromUtf16(c.texto).toStdString();
    }
    // A failed comparison above does not leave the loop, so this line is still reached and 2026
    // does not stay in force for later tests.
    FixaAnoAtualJanela(0);
}

TEST(DataSetBasics, TypedAccessConversions) {
    TClientDataSet ds;
    // The numbers after the type are the size and then the decimals: the string T holds five
    // characters, and the BCD field N keeps two decimals.
    ds.FieldDefs() = {Def("I", ftInteger),  Def("S", ftSmallint),    Def("L", ftLargeint),
                      Def("F", ftFloat),    Def("C", ftCurrency),    Def("N", ftBCD, 0, 2),
                      Def("T", ftString, 5), Def("D", ftDate),       Def("H", ftTime),
                      Def("DT", ftDateTime), Def("B", ftBoolean),    Def("M", ftMemo),
                      Def("X", ftBlob),     Def("FX", ftFixedChar, 1)};
    ds.CreateDataSet();
    ds.Append();
    auto f = [&](const char* n) { return ds.FieldByName(QString::fromLatin1(n)); };
    f("I")->SetAsString(u"42"_s);
    f("S")->SetAsInteger(-7);
    // Larger than 32 bits can hold. It comes back whole as a large integer, while AsInteger raises
    // instead of cutting it.
    f("L")->SetAsLargeInt(9000000000LL);
    f("F")->SetAsString(u"1.25"_s);
    // A comma is taken as the decimal separator here, while F above takes a point. The raw value
    // 12345678 shows that all four decimals are kept.
    f("C")->SetAsString(u"1234,5678"_s);
    f("N")->SetAsFloat(2.675); // binary 2.67499...: 2.6750 at 4 decimals, then 2.68
    // a text wider than its field is refused whole, the value before it stays; blanks past the
    // width are padding and go
    f("T")->SetAsString(u"abc"_s);
    EXPECT_THROW(f("T")->SetAsString(u"abcdefgh"_s), EConvertError);
    EXPECT_EQ(f("T")->AsString(), u"abc"_s);
    // The sixth character is a blank, but an "f" follows it, so the excess is more than padding
    // and the text is refused.
    EXPECT_THROW(f("T")->SetValue(QVariant(u"abcde f"_s)), EConvertError);
    f("T")->SetAsString(u"abcde    "_s);
    f("D")->SetAsString(u"31/12/2024"_s);
    f("H")->SetAsString(u"13:45:10"_s);
    f("DT")->SetAsDateTime(EncodeDate(2024, 2, 29) + EncodeTime(8, 30, 0, 0));
    f("B")->SetAsString(u"S"_s);
    f("M")->SetAsString(u"linha 1\nlinha 2"_s);
    // The length is given because the first byte is zero: read as a C string, the array would be
    // empty.
    f("X")->SetAsBytes(QByteArray("\x00\x01\x02", 3));
    f("FX")->SetAsString(u"S"_s);
    ds.Post();
    EXPECT_EQ(f("I")->AsInteger(), 42);
    EXPECT_EQ(f("S")->AsString(), u"-7"_s);
    EXPECT_EQ(f("L")->AsLargeInt(), 9000000000LL);
    EXPECT_THROW(f("L")->AsInteger(), EConvertError);
    EXPECT_DOUBLE_EQ(f("F")->AsFloat(), 1.25);
    EXPECT_EQ(f("C")->AsCurrency().Raw(), 12345678);
    EXPECT_EQ(f("N")->AsString(), u"2.68"_s);
    EXPECT_EQ(f("T")->AsString(), u"abcde"_s);
    EXPECT_EQ(f("D")->AsDateTime(), EncodeDate(2024, 12, 31));
    EXPECT_EQ(f("D")->Value().toDate(), QDate(2024, 12, 31));
    EXPECT_EQ(f("H")->AsString(), u"13:45:10"_s);
    EXPECT_EQ(f("DT")->AsString(), u"29/02/2024 08:30:00"_s);
    EXPECT_TRUE(f("B")->AsBoolean());
    EXPECT_EQ(f("M")->AsString(), u"linha 1\nlinha 2"_s);
    EXPECT_EQ(f("X")->AsBytes(), QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(f("FX")->AsString(), u"S"_s);
    // The variant carries a Currency itself, so the amount does not pass through a floating-point
    // number.
    EXPECT_EQ(f("C")->Value().value<Currency>().Raw(), 12345678);
    ds.Edit();
    EXPECT_THROW(f("I")->SetAsString(u"abc"_s), EConvertError);
    // 70000 is above 32767, the top of a 16-bit integer, and is refused rather than wrapped round.
    EXPECT_THROW(f("S")->SetAsInteger(70000), EConvertError);
    EXPECT_EQ(f("I")->AsInteger(), 42); // unchanged after a refused value
    f("D")->SetAsDateTime(DataVazia);   // 30/12/1899 is a date like any other
    EXPECT_FALSE(f("D")->IsNull());
    EXPECT_EQ(f("D")->AsString(), u"30/12/1899"_s);
    f("I")->Clear();
    EXPECT_TRUE(f("I")->IsNull());
    ds.Post();
}

TEST(DataSetBasics, LocateOptions) {
    TClientDataSet ds;
    MakeTitulos(ds);
    AddTitulo(ds, 1, u"Ana Maria"_s, "1");
    AddTitulo(ds, 2, u"Bruno"_s, "2");
    AddTitulo(ds, 3, u"ana paula"_s, "2");
    struct Case {
        const char* fields;
        QVariant values;
        TLocateOptions options;
        int found; // 0 when not found
    };
    // Search values are converted to the type of the field: the text "3" finds PK 3 and "2.00"
    // finds an amount of 2. With loPartialKey alone, "ana" skips "Ana Maria" because of its
    // capital and finds row 3; adding loCaseInsensitive makes row 1 the first match. Several
    // fields take a list of values in the same order as the names.
    const Case cases[] = {
        {"PK", 2, 0, 2},
        {"pk", u"3"_s, 0, 3},
        {"NOME", u"ana"_s, 0, 0},
        {"NOME", u"ana"_s, loPartialKey, 3},
        {"NOME", u"ANA"_s, loPartialKey | loCaseInsensitive, 1},
        {"NOME", u"ana paula"_s, 0, 3},
        {"VALOR;NOME", QVariantList{u"2.00"_s, u"Bruno"_s}, 0, 2},
        {"VALOR;NOME", QVariantList{2, u"bruno"_s}, loCaseInsensitive, 2},
        {"VALOR", QVariant::fromValue(Currency(2)), 0, 2},
        {"VALOR", 5, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting each case from record 1 makes a miss easy to check: the cursor must still be
        // there.
        ds.First();
        bool found = ds.Locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.found != 0) << c.fields;
        if (c.found) EXPECT_EQ(ds.FieldByName(u"PK")->AsInteger(), c.found) << c.fields;
        else EXPECT_EQ(ds.RecNo(), 1); // stays put
    }
    EXPECT_EQ(ds.Lookup(u"PK"_s, 3, u"NOME"_s).toString(), u"ana paula"_s);
}

TEST(DataSetBasics, BookmarksAndControls) {
    TClientDataSet ds;
    MakeTitulos(ds);
    for (int i = 1; i <= 5; ++i) AddTitulo(ds, i, u"N%1"_s.arg(i), "1");
    ds.First();
    ds.Next();
    TBookmark b = ds.GetBookmark();
    ds.SetIndexFieldNames(u"NOME"_s);
    ds.Last();
    ASSERT_TRUE(ds.BookmarkValid(b));
    // The bookmark was taken on PK 2 before the index was set, and it still finds that row after
    // the change of order and the move to the last record.
    ds.GotoBookmark(b);
    EXPECT_EQ(ds.FieldByName(u"PK")->AsInteger(), 2);
    ds.Delete();
    // Once its row is gone the bookmark is invalid, and going to it raises instead of landing on a
    // neighbour.
    EXPECT_FALSE(ds.BookmarkValid(b));
    EXPECT_THROW(ds.GotoBookmark(b), EDataSetError);
    EXPECT_FALSE(ds.BookmarkValid(TBookmark()));
    EXPECT_FALSE(ds.ControlsDisabled());
    ds.DisableControls();
    // Calls are nested: two Disable calls need two Enable calls, and after the first of these the
    // controls are still disabled.
    ds.DisableControls();
    ds.EnableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    ds.EnableControls();
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST(DataSetBasics, EventsOrder) {
    TClientDataSet ds;
    QStringList log;
    // Builds a handler that only logs its name. The log is captured by reference, so all handlers
    // write to one list, and n by value, as it ends with the call to rec.
    auto rec = [&](const char* n) { return [&log, n](TClientDataSet&) { log << QString::fromLatin1(n); }; };
    ds.BeforeInsert = rec("BeforeInsert");
    ds.OnNewRecord = [&](TClientDataSet& d) {
        log << u"OnNewRecord"_s;
        d.FieldByName(u"PK")->SetAsInteger(77);
    };
    ds.AfterInsert = rec("AfterInsert");
    ds.BeforePost = rec("BeforePost");
    ds.AfterPost = rec("AfterPost");
    ds.BeforeDelete = rec("BeforeDelete");
    ds.AfterDelete = rec("AfterDelete");
    ds.BeforeCancel = rec("BeforeCancel");
    ds.AfterCancel = rec("AfterCancel");
    ds.BeforeEdit = rec("BeforeEdit");
    ds.AfterEdit = rec("AfterEdit");
    // The handlers are already in place, yet creating the dataset logs nothing; the first entry
    // comes from Append.
    MakeTitulos(ds);
    ds.Append();
    EXPECT_EQ(ds.FieldByName(u"PK")->AsInteger(), 77);
    EXPECT_FALSE(ds.Modified()); // values of OnNewRecord alone do not make a change
    ds.FieldByName(u"NOME")->SetAsString(u"x"_s);
    ds.Post();
    ds.Edit();
    ds.Cancel();
    ds.Delete();
    EXPECT_EQ(log, (QStringList{"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost", "AfterPost",
                                "BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeDelete",
                                "AfterDelete"}));
    // BeforePost can stop the post by raising.
    ds.BeforePost = [](TClientDataSet&) { throw EAbort(); };
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(1);
    EXPECT_THROW(ds.Post(), EAbort);
    // The exception leaves the insert open, with the record neither stored nor dropped.
    EXPECT_EQ(ds.State(), dsInsert);
}

TEST(DataSetBasics, CalculatedAndInternalFields) {
    TClientDataSet ds;
    ds.FieldDefs() = {Def("PK", ftInteger), Def("VALOR", ftCurrency)};
    TField* dobro = ds.AddCalculatedField(u"CalcDobro"_s, ftCurrency);
    // Unlike CalcDobro, which OnCalcFields works out anew, this field takes values from an
    // ordinary edit and keeps them with the row.
    TField* marcado = ds.AddCalculatedField(u"CalcMarcado"_s, ftString, 1, fkInternalCalc);
    int calls = 0;
    ds.OnCalcFields = [&](TClientDataSet& d) {
        ++calls;
        // Writing to CalcDobro is allowed inside this handler; the same assignment from outside
        // raises, as the end of the test shows.
        d.FieldByName(u"CalcDobro")->SetAsCurrency(d.FieldByName(u"VALOR")->AsCurrency() * 2);
    };
    ds.CreateDataSet();
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(i);
        ds.FieldByName(u"VALOR")->SetAsInteger(i * 10);
        ds.Post();
    }
    ds.First();
    EXPECT_EQ(dobro->AsCurrency(), Currency(20));
    EXPECT_GT(calls, 0);
    // Marking rows: an internal calculated field is kept per row and is no change to apply.
    ds.Next();
    ds.Edit();
    marcado->SetAsString(u"X"_s);
    ds.Post();
    EXPECT_EQ(ds.ChangeCount(), 3); // the three inserts only
    // Row 2 was still a pending insert when it was marked, so the count of 3 could hide an edit.
    // With the log emptied first, marking row 1 must leave the count at 0.
    ds.MergeChangeLog();
    ds.First();
    ds.Edit();
    marcado->SetAsString(u" "_s);
    ds.Post();
    EXPECT_EQ(ds.ChangeCount(), 0);
    ds.Next();
    EXPECT_EQ(marcado->AsString(), u"X"_s);
    ds.First();
    EXPECT_EQ(marcado->AsString(), u" "_s);
    // Switched off, calculated values are not recomputed.
    ds.SetAutoCalcFields(false);
    // The counter starts again only after the switch, so one recalculation caused by moving to the
    // last row would show.
    calls = 0;
    ds.Last();
    EXPECT_EQ(calls, 0);
    EXPECT_THROW(dobro->SetAsInteger(1), EDataSetError);
}

TEST(DataSetBasics, CloseLosesClientOnlyRows) {
    TClientDataSet ds;
    MakeTitulos(ds);
    AddTitulo(ds, 1, u"a"_s, "1");
    ds.Close();
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 0);
    // Open cannot bring back rows that lived only on the client, so it raises. The definitions
    // outlast Close, which is why CreateDataSet works again without setting them.
    EXPECT_THROW(ds.Open(), EDataSetError);
    ds.CreateDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    AddTitulo(ds, 1, u"a"_s, "1");
    ds.EmptyDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    // Emptying also clears the change log: the removed rows are not kept as deletions to apply.
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST(DataSetBasics, CopyStructureAndRows) {
    TClientDataSet src;
    MakeTitulos(src);
    AddTitulo(src, 1, u"a"_s, "1.5");
    AddTitulo(src, 2, u"b"_s, "2.5");
    TClientDataSet dst;
    src.CopyStructureTo(dst);
    // CopyStructureTo hands over the structure only; the target still has to be created before it
    // can take rows.
    dst.CreateDataSet();
    src.First();
    while (!src.Eof()) {
        // Each call adds the current source row to the target as a new one. Only the source cursor
        // needs moving, and the loop ends at its Eof.
        src.CopyRecordTo(dst);
        src.Next();
    }
    EXPECT_EQ(Pks(dst), (QList<int>{1, 2}));
    dst.Last();
    EXPECT_EQ(dst.FieldByName(u"VALOR")->AsCurrency().Raw(), 25000);
}
