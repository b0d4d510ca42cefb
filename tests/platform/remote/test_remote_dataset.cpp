// Client datasets over the link, against ServerLumetra with a test module loaded by the host from
// its library, over TLS: reading with parameters, nested details, applying changes and server
// transactions.
#include "RemoteTestSupport.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/remote/RegistryFile.h"
#include "platform/remote/RemoteDataProvider.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace remotetest;

namespace {

// These numbers are what DataRequest sends to the server module, so both ends must agree on them.
// A start must come before the commit or rollback that closes it.
enum : int { drIniciaTransacao = 1, drCommit = 2, drRollBack = 3 };

// Walks the dataset from its first row to Eof and keeps the rows' order, so comparisons against a
// list also check ordering. The cursor is left at the end: a caller that goes on to edit the first
// row has to call First again. An empty dataset gives an empty list.
QList<int> Pks(TClientDataSet& ds) {
    QList<int> pks;
    for (ds.First(); !ds.Eof(); ds.Next())
        pks.append(ds.FieldByName(u"PK")->AsInteger());
    return pks;
}

TEST(RemoteDataSet, NavigableProviderWithTipoSelect) {
    TServidorLumetra s;
    TRemoteDataProvider prov(&s.Modulo(), u"dspNavega"_s);
    struct Case {
        int tipoSelect;
        int pk;
        QList<int> esperado;
    };
    // Only TipoSelect 3 depends on the PK, so the other cases pass 0. Case 4 expects all three
    // banks in PK order, and case 5 expects a dataset that opens with no rows, not an error.
    const Case cases[] = {
        {1, 0, {2}}, // lowest CODIGOBANCO: 1, Banco do Brasil
        {2, 0, {1}}, // highest: 341, Itaú
        {3, 3, {3}}, {4, 0, {1, 2, 3}}, {5, 0, {}},
    };
    // A new dataset for each case keeps the parameter list at exactly five entries; the provider
    // is shared by them all.
    for (const auto& c : cases) {
        TClientDataSet ds(u"cdsNavega"_s);
        ds.SetProvider(&prov);
        // The query's own list, in its order (TipoSelect x3, PK, TipoSelect), one value given: the
        // first entry of the name binds all four of its places.
        ds.Params().CreateParam(ftInteger, u"TipoSelect"_s).SetAsInteger(c.tipoSelect);
        // These two entries carry no value. They fill places 2 and 3 so that PK lands in place 4,
        // where the query expects it.
        for (int i = 0; i < 2; ++i)
            ds.Params().CreateParam(ftInteger, u"TipoSelect"_s);
        ds.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(c.pk);
        ds.Params().CreateParam(ftInteger, u"TipoSelect"_s);
        ds.Open();
        EXPECT_EQ(Pks(ds), c.esperado) << c.tipoSelect;
    }
}

TEST(RemoteDataSet, ParametersBindByPositionAndDetailsNest) {
    TServidorLumetra s;
    TRemoteDataProvider prov(&s.Modulo(), u"dspBancos"_s);
    TClientDataSet ds(u"cdsBancos"_s);
    ds.SetProvider(&prov);
    // The other tests call this parameter PK. The different name shows that position decides the
    // binding: the value 1 still selects the bank with PK 1.
    ds.Params().CreateParam(ftInteger, u"Pk_Outro_Nome"_s).SetAsInteger(1);
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"DESCRICAO")->AsString(), u"ITAU"_s);
    TClientDataSet ag(u"cdsAgencias"_s);
    // The nested dataset has no provider and no Open of its own: it shows the agencies held in the
    // current record of ds. Being declared after ds, it is also destroyed before it.
    ag.SetDataSetField(ds.FieldByName(u"QAgencias"));
    EXPECT_EQ(Pks(ag), (QList<int>{10, 11}));
    // Pks ran to the end, so the current row is the last one, agency 11.
    EXPECT_EQ(ag.FieldByName(u"NOMEAGENCIA")->AsString(), u"BAIRRO"_s);
}

TEST(RemoteDataSet, ApplyInsertsChangesAndDeletesWithNestedDetails) {
    TServidorLumetra s;
    TRemoteDataProvider prov(&s.Modulo(), u"dspBancos"_s);
    TClientDataSet ds(u"cdsBancos"_s);
    ds.SetProvider(&prov);
    ds.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(1);
    ds.Open();
    TClientDataSet ag(u"cdsAgencias"_s);
    ag.SetDataSetField(ds.FieldByName(u"QAgencias"));
    ds.Edit();
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"ITAU UNIBANCO"_s);
    ds.Post();
    // Delete acts on the current row, so the cursor must be on agency 11 first; the count for PK
    // 11 below confirms which row went.
    ag.Locate(u"PK"_s, 11);
    ag.Delete();
    ag.Append();
    ag.FieldByName(u"PK")->SetAsInteger(12);
    ag.FieldByName(u"FK_BANCOS")->SetAsInteger(1);
    ag.FieldByName(u"NOMEAGENCIA")->SetAsString(u"NOVA"_s);
    ag.Post();
    // A new bank with its first agency: the master must be written before its detail (FK).
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(50);
    ds.FieldByName(u"CODIGOBANCO")->SetAsInteger(104);
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"CAIXA"_s);
    ds.Post();
    // The nested dataset follows the current record of ds, so the new bank has to be posted and
    // current before its agency is appended. Otherwise agency 60 would go into another bank's
    // details.
    ag.Append();
    ag.FieldByName(u"PK")->SetAsInteger(60);
    ag.FieldByName(u"FK_BANCOS")->SetAsInteger(50);
    ag.FieldByName(u"NOMEAGENCIA")->SetAsString(u"SE"_s);
    ag.Post();
    // One call sends the edits of both levels. The argument is the number of failed rows
    // tolerated, here none, and the result is the number that failed.
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(s.Conta("select count(*) from BANCOS where PK = 1 and DESCRICAO = 'ITAU UNIBANCO'"), 1);
    // Bank 1 began with agencies 10 and 11; 11 was deleted and 12 inserted, which leaves two.
    EXPECT_EQ(s.Conta("select count(*) from AGENCIAS where FK_BANCOS = 1"), 2);
    EXPECT_EQ(s.Conta("select count(*) from AGENCIAS where PK = 11"), 0);
    EXPECT_EQ(s.Conta("select count(*) from AGENCIAS where PK = 60 and FK_BANCOS = 50"), 1);

    // Deleting the master with its details: the details go first.
    TClientDataSet ds2(u"cdsBancos"_s);
    ds2.SetProvider(&prov);
    ds2.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(50);
    ds2.Open();
    TClientDataSet ag2(u"cdsAgencias"_s);
    ag2.SetDataSetField(ds2.FieldByName(u"QAgencias"));
    ag2.First();
    // The agency is deleted while bank 50 is still the current record, since the nested rows are
    // reached through it.
    ag2.Delete();
    ds2.Delete();
    EXPECT_EQ(ds2.ApplyUpdates(0), 0);
    EXPECT_EQ(s.Conta("select count(*) from BANCOS where PK = 50"), 0);
    EXPECT_EQ(s.Conta("select count(*) from AGENCIAS where PK = 60"), 0);
}

TEST(RemoteDataSet, ApplyInsideAServerTransactionRolledBackLeavesNothing) {
    TServidorLumetra s;
    TRemoteDataProvider prov(&s.Modulo(), u"dspBancos"_s);
    TClientDataSet ds(u"cdsBancos"_s);
    ds.SetProvider(&prov);
    // No bank has PK 0, so the dataset opens empty but with its fields, ready for Append.
    ds.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(0);
    ds.Open();
    TClientDataSet ag(u"cdsAgencias"_s);
    ag.SetDataSetField(ds.FieldByName(u"QAgencias"));
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(70);
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"SANTANDER"_s);
    ds.Post();
    ag.Append();
    ag.FieldByName(u"PK")->SetAsInteger(71);
    ag.FieldByName(u"FK_BANCOS")->SetAsInteger(70);
    ag.Post();
    // The transaction must be open before the apply, so that the apply works inside it. The apply
    // then reports no errors, yet its rows still depend on how the transaction ends.
    prov.DataRequest(drIniciaTransacao);
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    prov.DataRequest(drRollBack);
    EXPECT_EQ(s.Conta("select count(*) from BANCOS where PK = 70"), 0);
    EXPECT_EQ(s.Conta("select count(*) from AGENCIAS where PK = 71"), 0);
    // A rollback without a transaction is the client's error.
    EXPECT_THROW(prov.DataRequest(drRollBack), ERemoteError);
}

TEST(RemoteDataSet, FailedRowsComeBackWithTheirCodesAndNothingIsKept) {
    TServidorLumetra s;
    TRemoteDataProvider prov(&s.Modulo(), u"dspBancos"_s);
    TClientDataSet ds(u"cdsBancos"_s);
    ds.SetProvider(&prov);
    ds.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(0);
    ds.Open();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(80);
    ds.Post();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(2); // taken
    ds.Post();
    const QByteArray delta = ds.Delta();
    // The delta goes straight to the provider so that the result of each failed row can be
    // inspected. With -1 there is no limit on errors.
    const TApplyResult r = prov.ApplyUpdates(delta, -1);
    EXPECT_EQ(r.ErrorCount, 1);
    ASSERT_EQ(r.Errors.size(), 1u);
    // Rows of the delta count from 0: PK 80 is row 0 and the duplicate PK 2 is row 1.
    EXPECT_EQ(r.Errors[0].RowIndex, 1);
    EXPECT_EQ(r.Errors[0].Kind, ukInsert);
    // Firebird's SQLCODE for a duplicate value in a primary or unique key.
    EXPECT_EQ(r.Errors[0].ErrorCode, -803);
    // The provider's own transaction is rolled back when any row failed.
    EXPECT_EQ(s.Conta("select count(*) from BANCOS where PK = 80"), 0);
}

TEST(RemoteDataSet, GeneratedStatementsFindTheRowByItsOriginalValues) {
    TServidorLumetra s;
    TRemoteDataProvider prov(&s.Modulo(), u"dspAgencias"_s);
    TClientDataSet ds(u"cdsAgencias"_s);
    ds.SetProvider(&prov);
    ds.Open();
    ASSERT_EQ(Pks(ds), (QList<int>{10, 11}));
    ds.First();
    ds.Edit();
    ds.FieldByName(u"NOMEAGENCIA")->SetAsString(u"CENTRO NOVO"_s);
    ds.Post();
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(s.Conta("select count(*) from AGENCIAS where PK = 10 and NOMEAGENCIA = 'CENTRO NOVO'"), 1);
    // The joined column is not written back; a row changed meanwhile is not found.
    TClientDataSet velho(u"cdsAgencias"_s);
    velho.SetProvider(&prov);
    velho.Open();
    // This second edit starts from the values just applied, so its original name is CENTRO NOVO.
    // The other dataset opened with that same name and keeps it as its original.
    ds.Edit();
    ds.FieldByName(u"NOMEAGENCIA")->SetAsString(u"CENTRO 3"_s);
    ds.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    velho.First();
    velho.Edit();
    velho.FieldByName(u"NOMEAGENCIA")->SetAsString(u"CONFLITO"_s);
    velho.Post();
    // The update looks for agency 10 under the name CENTRO NOVO, but the row now says CENTRO 3. No
    // row matches, and that is reported as a conflict instead of overwriting the newer name.
    const TApplyResult r = prov.ApplyUpdates(velho.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(r.Errors[0].Message, u"O registro foi alterado por outro usuário. Consulte-o novamente."_s);
    EXPECT_EQ(s.Conta("select count(*) from AGENCIAS where NOMEAGENCIA = 'CONFLITO'"), 0);
}

TEST(RemoteDataSet, ExactDecimalsAndDatesTravelAndLocateTheirRow) {
    TServidorLumetra s;
    TRemoteDataProvider prov(&s.Modulo(), u"dspValores"_s);
    TClientDataSet ds(u"cdsValores"_s);
    ds.SetProvider(&prov);
    ds.Open();
    ASSERT_EQ(Pks(ds), (QList<int>{1, 2}));
    ds.First();
    // The raw value counts ten-thousandths: 105000 is 10.50, and further down 12345600 is 1234.56
    // and 100 is 0.01.
    EXPECT_EQ(ds.FieldByName(u"VALOR")->AsCurrency(), Currency::FromRaw(105000));
    // Dates count days from 30/12/1899; the whole number means midnight.
    EXPECT_EQ(ds.FieldByName(u"DATA")->AsDateTime(), 45351.0); // 29/02/2024
    // The generated UPDATE finds the row by its exact decimal and its date; the second row by
    // its nulls.
    ds.Edit();
    ds.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromRaw(12345600));
    ds.Post();
    ds.Next();
    ds.Edit();
    ds.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromRaw(100));
    ds.Post();
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(
        s.Conta(
            "select count(*) from TESTE_VALORES where PK = 1 and VALOR = 1234.56 and DATA = '2024-02-29'"),
        1);
    EXPECT_EQ(s.Conta("select count(*) from TESTE_VALORES where PK = 2 and VALOR = 0.01 and DATA is null"),
              1);
}

TEST(RemoteDataSet, GenericSelectAndMetadata) {
    TServidorLumetra s;
    TRemoteDataProvider prov(&s.Modulo(), u"dspGenerico"_s);
    // Each pass advances the generator by one, so the second read gives 2 only if the first
    // increment outlived its own transaction.
    for (int esperado : {1, 2}) {
        TClientDataSet ds(u"cdsGenerico"_s);
        ds.SetProvider(&prov);
        // Generators answer inside the read-only transaction.
        ds.SetCommandText(u"select gen_id(GEN_TESTE, 1) as NOVO from RDB$DATABASE"_s);
        ds.Open();
        EXPECT_EQ(ds.FieldByName(u"NOVO")->AsInteger(), esperado);
    }
    TClientDataSet meta(u"cdsBancos"_s);
    TRemoteDataProvider bancos(&s.Modulo(), u"dspBancos"_s);
    meta.SetProvider(&bancos);
    // Brings the field definitions without opening the dataset or giving the query its parameter;
    // the nested details appear as a field after the columns.
    meta.FetchMetadata();
    QStringList nomes;
    for (const auto& d : meta.FieldDefs())
        nomes.append(d.Name);
    EXPECT_EQ(nomes, (QStringList{u"PK"_s, u"CODIGOBANCO"_s,
                                  u"DESCRICAO"_s, u"QAgencias"_s}));
    TClientDataSet nada(u"cdsGenerico"_s);
    nada.SetProvider(&prov);
    // This statement has no where clause and would change every bank if it ran. Open must fail,
    // and the count then proves that no row was touched.
    nada.SetCommandText(u"update BANCOS set CODIGOBANCO = 0"_s);
    EXPECT_THROW(nada.Open(), ERemoteError);
    EXPECT_EQ(s.Conta("select count(*) from BANCOS where CODIGOBANCO = 0"), 0);
}

} // namespace
