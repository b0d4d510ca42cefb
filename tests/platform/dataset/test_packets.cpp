/*
 * Checks the binary forms in which datasets, changes, parameters, apply results and variants
 * travel. Some tests compare written bytes with a fixed array; others write values, read them back
 * and compare both values and bytes. The rest cut, extend or alter good bytes and expect the
 * readers to raise a known error or give a usable result. Two helpers supply a packet with the
 * field types used here, and most tests load it, or a small packet of the same fields, through a
 * client dataset.
 */
#include "DataSetTestUtil.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Params.h"
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The order is relied on: the writers below fill the fields by position, and the delta tests use
// the indexes 6 (N), 8 (NOMECLIENTE) and 13 (M). A field added in the middle shifts them all.
std::vector<TFieldDef> AllTypes() {
    TFieldDef nested = Def("QItens", ftDataSet);
    nested.ChildDefs = {Def("PK", ftInteger), Def("OBS", ftMemo)};
    TFieldDef pk = Def("PK", ftInteger);
    pk.Required = true;
    pk.ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
    pk.Origin = u"TITULOS.PK"_s;
    TFieldDef nome = Def("NOMECLIENTE", ftString, 60);
    nome.Origin = u"CLIENTES.NOME"_s;
    nome.ProviderFlags = 0; // a joined column: never written back
    nome.ReadOnly = true;
    // The last argument of a BCD field is its number of decimals, so the same scaled integer means
    // different amounts in N and N6.
    return {pk,
            Def("S", ftSmallint),
            Def("L", ftLargeint),
            Def("B", ftBoolean),
            Def("F", ftFloat),
            Def("C", ftCurrency),
            Def("N", ftBCD, 0, 2),
            Def("N6", ftBCD, 0, 6),
            nome,
            Def("FX", ftFixedChar, 1),
            Def("D", ftDate),
            Def("H", ftTime),
            Def("DT", ftDateTime),
            Def("M", ftMemo),
            Def("X", ftBlob),
            nested};
}

// Row 1 has a value in every field; row 2 is null everywhere but the key, with no items.
QByteArray AllTypesPacket() {
    TPacketWriter w(AllTypes());
    w.BeginRow();
    w.WriteInteger(1);
    // The lowest value a smallint holds; the next line does the same for 64 bits.
    w.WriteInteger(-32768);
    w.WriteInteger(INT64_MIN);
    w.WriteBoolean(true);
    w.WriteFloat(-0.1);
    // In units this is -92233720368547.7580, as raw currency has four decimals.
    w.WriteCurrency(Currency::FromRaw(-922337203685477580LL));
    // With two decimals this is 1234567890123456.78, eighteen digits, more than a double can be
    // relied on to keep. The next value, -1 with six decimals, is -0.000001.
    w.WriteScaled(123456789012345678LL);
    w.WriteScaled(-1);
    // The check mark is outside Latin-1, so this text is stored as UTF-16, while the long memo
    // below takes one byte per character.
    w.WriteString(u"José da Conceição ✓"_s);
    w.WriteUtf8("S", 1);
    // DataVazia is 30/12/1899, a date like any other to the packet. It must come back as a value
    // and not as null.
    w.WriteDateTime(DataVazia);
    w.WriteDateTime(EncodeTime(23, 59, 59, 999));
    // Below the base date the whole part counts days back while the fraction still counts the time
    // forward. This is -1 - 0.25 = -1.25, which reads as 29/12/1899 06:00 and not as 18:00 of the
    // day before.
    w.WriteDateTime(EncodeDate(1899, 12, 29) - EncodeTime(6, 0, 0, 0)); // before the base date
    // 70000 characters are more than a 16-bit length can count.
    w.WriteString(QString(70000, QLatin1Char('m')));
    // The length is given because the first byte is zero and would end a C string.
    w.WriteBytes("\0\xff\x10", 3);
    w.BeginNested();
    w.BeginRow();
    w.WriteInteger(10);
    w.WriteNull();
    w.EndRow();
    w.EndNested();
    w.EndRow();
    w.BeginRow();
    w.WriteInteger(2);
    // Fields 1 to 14; the nested field, 15, gets its own null below.
    for (int i = 0; i < 14; ++i) w.WriteNull();
    w.WriteNull(); // no nested rows
    w.EndRow();
    return w.Finish();
}

} // namespace

TEST(Packets, KnownBytesOfASmallPacket) {
    TPacketWriter w({Def("PK", ftInteger)});
    w.BeginRow();
    w.WriteInteger(1);
    w.EndRow();
    // Numbers go low byte first, so the name length 2 is written 2, 0. The bytes are spelled out
    // because a writer and a reader changed together would still pass a round trip.
    const unsigned char expected[] = {'L', 'M', 'D', 'P', 1, 0, 0, 0,  // magic, version 1, flags
                                      1, 0,                           // one field
                                      2, 0, 'P', 0, 'K', 0,           // "PK" in UTF-16
                                      2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, // integer, size, prec, scale, attrs, flags, origin
                                      1, 0, 0, 0,                     // one row
                                      0,                              // null bitmap
                                      1, 0, 0, 0};                    // PK = 1
    // The size is passed since the array has zeros inside, at which a plain C string would stop.
    EXPECT_EQ(w.Finish(), QByteArray(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(Packets, KnownBytesOfTexts) {
    // Latin-1 text goes one byte per character (length with the high bit set); other text as UTF-16.
    TPacketWriter w({Def("T", ftString, 10)});
    w.BeginRow();
    w.WriteString(QString::fromUtf8("Zé"));
    w.EndRow();
    w.BeginRow();
    w.WriteString(QString::fromUtf8("€"));
    w.EndRow();
    w.BeginRow();
    w.WriteNull();
    w.EndRow();
    QByteArray p = w.Finish();
    // Each row opens with its null bitmap. "Zé" has length 2 with the high bit set, so the four
    // length bytes are 2, 0, 0, 0x80; "€" has length 1 and no mark, followed by 0xAC, 0x20. A null
    // row is its bitmap alone, with no length.
    const unsigned char rows[] = {3, 0, 0, 0,                            // three rows
                                  0, 2, 0, 0, 0x80, 'Z', 0xE9,           // "Zé"
                                  0, 1, 0, 0, 0, 0xAC, 0x20,             // "€" U+20AC
                                  1};                                    // null
    // Only the end of the packet is compared, so the field header plays no part here.
    EXPECT_EQ(p.right(sizeof rows), QByteArray(reinterpret_cast<const char*>(rows), sizeof rows));
    TClientDataSet ds;
    ds.SetData(p);
    EXPECT_EQ(ds.FieldByName(u"T")->AsString(), QString::fromUtf8("Zé"));
    ds.Next();
    EXPECT_EQ(ds.FieldByName(u"T")->AsString(), QString::fromUtf8("€"));
    ds.Next();
    EXPECT_TRUE(ds.FieldByName(u"T")->IsNull());
}

TEST(Packets, EveryTypeRoundTrips) {
    QByteArray packet = AllTypesPacket();
    TClientDataSet ds;
    ds.SetData(packet);
    ASSERT_EQ(ds.RecordCount(), 2);
    auto f = [&](const char* n) { return ds.FieldByName(QString::fromLatin1(n)); };
    EXPECT_EQ(f("PK")->AsInteger(), 1);
    EXPECT_TRUE(f("PK")->Required());
    EXPECT_EQ(f("PK")->ProviderFlags(), pfInUpdate | pfInWhere | pfInKey);
    EXPECT_EQ(f("S")->AsInteger(), -32768);
    EXPECT_EQ(f("L")->AsLargeInt(), INT64_MIN);
    EXPECT_TRUE(f("B")->AsBoolean());
    // Exact equality is meant: the double has to come back unchanged, with no rounding through
    // text.
    EXPECT_EQ(f("F")->AsFloat(), -0.1);
    EXPECT_EQ(f("C")->AsCurrency().Raw(), -922337203685477580LL);
    EXPECT_EQ(f("N")->AsString(), u"1234567890123456.78"_s);
    EXPECT_EQ(f("N6")->AsString(), u"-0.000001"_s);
    EXPECT_EQ(f("NOMECLIENTE")->AsString(), u"José da Conceição ✓"_s);
    EXPECT_EQ(f("NOMECLIENTE")->Origin(), u"CLIENTES.NOME"_s);
    // Provider flags of 0 mean no part in updates, so the field isn't updatable.
    EXPECT_FALSE(f("NOMECLIENTE")->Def().IsUpdatable());
    EXPECT_TRUE(f("NOMECLIENTE")->ReadOnly());
    EXPECT_EQ(f("FX")->AsString(), u"S"_s);
    EXPECT_FALSE(f("D")->IsNull());
    EXPECT_EQ(f("D")->AsDateTime(), DataVazia);
    // The text stops at seconds, while the value compared next still has its 999 milliseconds.
    EXPECT_EQ(f("H")->AsString(), u"23:59:59"_s);
    EXPECT_EQ(f("H")->Value().toTime(), QTime(23, 59, 59, 999));
    EXPECT_EQ(f("DT")->AsString(), u"29/12/1899 06:00:00"_s);
    EXPECT_EQ(f("M")->AsString().size(), 70000);
    EXPECT_EQ(f("X")->AsBytes(), QByteArray("\0\xff\x10", 3));
    ds.Next();
    // Starts at 1 because the key is the one field with a value in row 2. The nested field is left
    // out of the null check.
    for (int i = 1; i < ds.FieldCount(); ++i) {
        if (ds.Fields(i)->DataType() != ftDataSet) {
            EXPECT_TRUE(ds.Fields(i)->IsNull()) << i;
        }
    }
    // Loading a packet logs nothing: its rows count as unchanged.
    EXPECT_EQ(ds.ChangeCount(), 0);
    // Written back from the dataset, the packet is byte for byte the same.
    EXPECT_EQ(ds.Data(), packet);
}

TEST(Packets, DuplicateNamesRenamedAndMetadataOnly) {
    // Names are compared without regard to case. The second field can't become nome_1, as the
    // third already has that name, so it gets nome_2; the fourth finds 1 and 2 taken and gets
    // NOME_3. The true after the fields asks for a packet of metadata only.
    TPacketWriter w({Def("NOME", ftString, 10), Def("nome", ftString, 10), Def("NOME_1", ftInteger),
                     Def("NOME", ftString, 10)},
                    true);
    QStringList names;
    for (const auto& d : w.Fields()) names << d.Name;
    EXPECT_EQ(names, (QStringList{"NOME", "nome_2", "NOME_1", "NOME_3"}));
    QByteArray meta = w.Finish();
    TClientDataSet ds;
    ds.SetData(meta);
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(ReadPacketFields(meta).size(), 4u);
    // Called twice in a row: the first call must not alter what the second returns.
    ds.MetadataPacket();
    EXPECT_EQ(ds.MetadataPacket(), meta);
}

TEST(Packets, WriterMisuseRaises) {
    TPacketWriter w({Def("PK", ftSmallint), Def("NOME", ftString, 5)});
    EXPECT_THROW(w.WriteInteger(1), EDataSetError); // outside a row
    w.BeginRow();
    // A smallint ends at 32767. A refused value doesn't use up the field, so PK is still the next
    // one to write after these two errors.
    EXPECT_THROW(w.WriteInteger(40000), EDataSetError);
    EXPECT_THROW(w.WriteString(u"x"_s), EDataSetError); // PK is not text
    w.WriteInteger(1);
    // The failed EndRow leaves the row open, and NOME can still be written.
    EXPECT_THROW(w.EndRow(), EDataSetError); // NOME missing
    w.WriteVariant(QVariant(u"abc"_s));
    EXPECT_THROW(w.WriteNull(), EDataSetError); // too many
    w.EndRow();
    // No row is open here, and neither field is a dataset.
    EXPECT_THROW(w.BeginNested(), EDataSetError);
    QByteArray p = w.Finish();
    EXPECT_THROW(w.Finish(), EDataSetError);
    TClientDataSet ds;
    // The refused calls left no trace in the bytes: the packet loads with the one good row.
    ds.SetData(p);
    EXPECT_EQ(ds.FieldByName(u"NOME")->AsString(), u"abc"_s);
}

TEST(Packets, TruncatedPacketsRaise) {
    // The prefixes are tried byte by byte in the first 400 bytes and the last 400, where the
    // header and the short values lie, and every 997 bytes in between.
    QByteArray packet = AllTypesPacket();
    // Every prefix shorter than the packet raises; the memo is long, so step through it.
    for (qsizetype n = 0; n < packet.size(); n += (n > 400 && n < packet.size() - 400) ? 997 : 1) {
        // A new dataset for each prefix, so that no failed load can affect the next.
        TClientDataSet ds;
        EXPECT_THROW(ds.SetData(packet.left(n)), EDataPacketError) << n;
        EXPECT_FALSE(ds.Active());
    }
    // One byte too many is refused as well: the packet has to end exactly where its last row does.
    QByteArray longer = packet + '\0';
    TClientDataSet ds;
    EXPECT_THROW(ds.SetData(longer), EDataPacketError);
}

TEST(Packets, CorruptedPacketsNeverCrash) {
    // A small packet with every type (the memo short) for mutation.
    TPacketWriter w(AllTypes());
    w.BeginRow();
    w.WriteInteger(1);
    w.WriteInteger(2);
    w.WriteInteger(3);
    w.WriteBoolean(false);
    w.WriteFloat(1.5);
    w.WriteCurrency(Currency(5));
    w.WriteScaled(10);
    w.WriteScaled(20);
    w.WriteString(u"ab"_s);
    w.WriteString(u"N"_s);
    w.WriteDateTime(45000);
    w.WriteDateTime(0.5);
    w.WriteDateTime(45000.25);
    w.WriteString(u"memo"_s);
    w.WriteBytes("xy", 2);
    w.BeginNested();
    w.BeginRow();
    w.WriteInteger(1);
    w.WriteString(u"o"_s);
    w.EndRow();
    w.EndNested();
    w.EndRow();
    const QByteArray good = w.Finish();
    // The fixed seed gives the same damaged packets in every run, so a failure can be repeated.
    QRandomGenerator rng(20241214);
    int parsed = 0, refused = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray bad = good;
        int flips = 1 + int(rng.bounded(3));
        // The new byte may equal the old one, and two changes may hit the same place, so some of
        // these packets are still whole.
        for (int k = 0; k < flips; ++k) bad[qsizetype(rng.bounded(int(bad.size())))] = char(rng.bounded(256));
        try {
            TClientDataSet ds;
            ds.SetData(bad);
            // Loading isn't enough: going to the last row and writing the packet again make the
            // dataset use what it accepted.
            ds.Last();
            ds.Data();
            ++parsed;
        } catch (const EDataPacketError&) {
            ++refused;
        } catch (const EDataSetError&) {
            ++refused; // e.g. a mutated name that now repeats another
        }
    }
    // Both outcomes are fine, since a changed digit can still make a valid packet. An exception of
    // another type isn't caught here and fails the test.
    EXPECT_EQ(parsed + refused, 3000);
    EXPECT_GT(refused, 0);
}

// The reason of a refused delta reaches the user readable: every byte of a delta set to each kind
// byte past the last one gives messages free of mangled accents, one of them the unknown change.
TEST(Packets, CorruptDeltaMessagesKeepTheirAccents) {
    TClientDataSet ds;
    ds.SetData(AllTypesPacket());
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(3);
    ds.Post();
    const QByteArray delta = ds.Delta();
    bool alteracao = false;
    for (qsizetype i = 0; i < delta.size(); ++i) {
        QByteArray bad = delta;
        bad[i] = char(7); // one more than the last kind of change
        try {
            TDeltaReader r(bad);
        } catch (const EDataPacketError& e) {
            // An accented letter in UTF-8, read as Latin-1, starts with U+00C3: "ç" is the bytes
            // C3 A7 and would show as "Ã§".
            EXPECT_FALSE(e.Message().contains(u'\u00C3')) << e.Message().toStdString();
            // Just some positions hold a kind byte, so the flag gathers the result over the whole
            // loop.
            alteracao = alteracao || e.Message().contains(u"tipo de alteração desconhecido"_s);
        }
    }
    EXPECT_TRUE(alteracao);
}

TEST(Packets, DeltaTruncatedAndCorruptedRaise) {
    TClientDataSet ds;
    ds.SetData(AllTypesPacket());
    // The dataset stands on row 1 after loading, so N and M are changed in the row that had
    // values.
    ds.Edit();
    ds.FieldByName(u"N")->SetAsString(u"1"_s);
    ds.FieldByName(u"M")->Clear();
    ds.Post();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(3);
    ds.Post();
    QByteArray delta = ds.Delta();
    TDeltaReader ok(delta);
    ASSERT_EQ(ok.Rows().size(), 2u);
    EXPECT_TRUE(ok.Rows()[0].IsChanged(6));
    EXPECT_TRUE(ok.Rows()[0].IsChanged(13));
    // A cleared field is marked as changed and has a null new value; field 8, untouched, is not
    // marked.
    EXPECT_TRUE(ok.Rows()[0].NewValues[13].Null);
    EXPECT_FALSE(ok.Rows()[0].IsChanged(8));
    ExpectDeltaReadInPlace(delta);
    for (qsizetype n = 0; n < delta.size(); n += (n > 300 && n < delta.size() - 300) ? 499 : 1) {
        // The loop starts at 0, so both readers refuse an empty array too. A dataset with no
        // changes gives an empty delta, and a caller has to test for that before reading it.
        EXPECT_THROW(TDeltaReader(delta.left(n)), EDataPacketError) << n;
        TDeltaPlaces places;
        EXPECT_THROW(VisitDelta(delta.left(n), places), EDataPacketError) << n;
    }
    QRandomGenerator rng(7);
    for (int i = 0; i < 2000; ++i) {
        QByteArray bad = delta;
        bad[qsizetype(rng.bounded(int(bad.size())))] = char(rng.bounded(256));
        try {
            // The reader may accept or refuse the altered delta; only an exception of another type
            // would fail the test.
            TDeltaReader r(bad);
        } catch (const EDataPacketError&) {
        }
        // a delta the walk accepts is read in place as the whole-delta reader reads it
        try {
            TDeltaPlaces places;
            VisitDelta(bad, places);
        } catch (const EDataPacketError&) {
            // The walk refused it, so there are no places to compare.
            continue;
        }
        ExpectDeltaReadInPlace(bad);
    }
}

TEST(Packets, ParamsApplyResultsAndVariants) {
    TParams params;
    params.CreateParam(ftInteger, u"TipoSelect"_s).SetAsInteger(2);
    params.CreateParam(ftInteger, u"Pk"_s).SetAsInteger(0);
    params.CreateParam(ftString, u"Nome"_s).SetAsString(u"ação"_s);
    params.CreateParam(ftDate, u"Data"_s).SetAsDate(DataVazia);
    params.CreateParam(ftCurrency, u"Valor"_s).SetAsCurrency(Currency::FromRaw(12345));
    params.CreateParam(ftString, u"Vazio"_s);
    TParams back;
    ReadParams(WriteParams(params), back);
    ASSERT_EQ(back.Count(), 6);
    // Parameters are found without regard to case, as fields are.
    EXPECT_EQ(back.ParamByName(u"TIPOSELECT").AsInteger(), 2);
    EXPECT_EQ(back.ParamByName(u"nome").AsString(), u"ação"_s);
    EXPECT_EQ(back.ParamByName(u"Data").Value().toDate(), QDate(1899, 12, 30));
    EXPECT_EQ(back.ParamByName(u"Valor").AsCurrency().Raw(), 12345);
    // A parameter created without a value keeps its name and type and comes back null.
    EXPECT_TRUE(back.ParamByName(u"Vazio").IsNull());
    EXPECT_EQ(back[4].DataType(), ftCurrency);
    EXPECT_THROW(back.ParamByName(u"Outro"), EDataSetError);

    // The count says 2 while the list has one error: the two are stored separately, and the reader
    // must not work one out from the other.
    TApplyResult r{2, {{3, ukDelete, -530, 335544466, u"violation of FOREIGN KEY \"FK_X\""_s}}};
    TApplyResult rb = ReadApplyResult(WriteApplyResult(r));
    EXPECT_EQ(rb.ErrorCount, 2);
    ASSERT_EQ(rb.Errors.size(), 1u);
    EXPECT_EQ(rb.Errors[0].RowIndex, 3);
    EXPECT_EQ(rb.Errors[0].Kind, ukDelete);
    EXPECT_EQ(rb.Errors[0].GdsCode, 335544466);
    EXPECT_EQ(rb.Errors[0].Message, r.Errors[0].Message);
    // One byte short is already an error, even though the cut falls in the last part written.
    EXPECT_THROW(ReadApplyResult(WriteApplyResult(r).chopped(1)), EDataPacketError);

    QByteArray buf;
    // 1 << 40 needs more than 32 bits, and the list mixes types, so its elements must carry their
    // own.
    const QVariant values[] = {QVariant(), QVariant(true), QVariant(7), QVariant(qlonglong(1) << 40), QVariant(0.5),
                               QVariant::fromValue(Currency(3)), QVariant(u"t"_s),
                               QVariant(QDate(2025, 1, 31)), QVariant(QTime(12, 0)),
                               QVariant(QByteArray("b")), QVariant(QVariantList{1, u"x"_s})};
    // The values are written one after another into the same buffer. The reader finds where each
    // ends by moving pos, which is why pos must stand at the very end after the last one.
    for (const QVariant& v : values) WriteVariantTo(buf, v);
    qsizetype pos = 0;
    for (const QVariant& v : values) {
        QVariant got = ReadVariantFrom(buf, pos);
        // The type is compared apart because QVariant equality converts between numbers: an int 7
        // equals a 64-bit 7.
        EXPECT_EQ(got.typeId(), v.typeId());
        if (v.metaType() == QMetaType::fromType<Currency>())
            EXPECT_EQ(got.value<Currency>(), v.value<Currency>());
        else
            EXPECT_EQ(got, v);
    }
    EXPECT_EQ(pos, buf.size());
    pos = 0;
    EXPECT_THROW(ReadVariantFrom(QByteArray("\x02\x01", 2), pos), EDataPacketError); // an int cut short
    pos = 0;
    EXPECT_THROW(ReadVariantFrom(QByteArray("\x63", 1), pos), EDataPacketError); // unknown tag
}
