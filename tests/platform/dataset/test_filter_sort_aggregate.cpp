/*
 * Checks which rows a client dataset shows, in what order, and the totals taken over them. One
 * five-row table of accounts serves the filter tests, the main sort test and the running sums,
 * while two smaller tables serve the calculated sort key and cursor movement. Filters, indexes and
 * sums must follow later edits, and a refused filter or index name leaves the former one in force.
 * Expected results are mostly lists of PK values in the order shown.
 */
#include "DataSetTestUtil.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Creates the structure and posts five rows in PK order, which count as five pending inserts until
// MergeChangeLog. The values are picked for their edges: PK 2 and 3 share a date, PK 4 has neither
// debit nor date, and PK 3 and 5 differ in accent and case.
void MakeContas(TClientDataSet& ds) {
    ds.FieldDefs() = {Def("PK", ftInteger), Def("Descricao", ftString, 30), Def("UsaNoContasPagar", ftFixedChar, 1),
                      Def("ValorDebito", ftBCD, 0, 2), Def("ValorCredito", ftCurrency), Def("Taxa", ftFloat),
                      Def("Vencimento", ftDate)};
    ds.CreateDataSet();
    // A nullptr means the column is not assigned and stays null, which the tests tell apart from a
    // stored "0".
    const struct {
        int pk;
        const char* desc;
        const char* usa;
        const char* deb;
        const char* cred;
        double taxa;
        const char* venc;
    } rows[] = {
        {1, "Aluguel", "S", "1500.00", "0", 1.5, "05/01/2025"},
        {2, "energia", "N", "320.40", "20.4", 0.25, "10/01/2025"},
        {3, "Água", "S", "80.10", "0.1", 0, "10/01/2025"},
        {4, "Internet", "S", nullptr, "5", 2, nullptr},
        {5, "agua mineral", "N", "12.00", "0", 0.5, "31/12/2024"},
    };
    for (const auto& r : rows) {
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(r.pk);
        // Read as UTF-8 because "Água" has an accent; the other columns hold plain ASCII.
        ds.FieldByName(u"Descricao")->SetAsString(QString::fromUtf8(r.desc));
        ds.FieldByName(u"UsaNoContasPagar")->SetAsString(QString::fromLatin1(r.usa));
        if (r.deb) ds.FieldByName(u"ValorDebito")->SetAsString(QString::fromLatin1(r.deb));
        ds.FieldByName(u"ValorCredito")->SetAsString(QString::fromLatin1(r.cred));
        ds.FieldByName(u"Taxa")->SetAsFloat(r.taxa);
        if (r.venc) ds.FieldByName(u"Vencimento")->SetAsString(QString::fromLatin1(r.venc));
        ds.Post();
    }
}

} // namespace

TEST(Filter, Results) {
    struct Case {
        const char* filter;
        TFilterOptions options;
        QList<int> pks;
    };
    // PK 4 has no Vencimento and is not among the rows before 01/01/2025, so a null does not pass
    // as the lowest date, although nulls come first in an index. The trailing star asks for a
    // prefix: 'agua*' finds "agua mineral" but not "Água", which sorting places beside it.
    const Case cases[] = {
        {"UsaNoContasPagar = 'S'", 0, {1, 3, 4}},
        {"PK = 1 or PK = 5", 0, {1, 5}},
        {"PK > 1 and PK <= 3", 0, {2, 3}},
        {"not (PK < 3)", 0, {3, 4, 5}},
        {"PK <> 2 and (UsaNoContasPagar = 'N' or PK = 1)", 0, {1, 5}},
        {"ValorDebito >= 320.4", 0, {1, 2}},
        {"ValorDebito = 80.1", 0, {3}},
        {"ValorCredito > 0", 0, {2, 3, 4}},
        {"Taxa < 0.5", 0, {2, 3}},
        {"Vencimento = '10/01/2025'", 0, {2, 3}},
        {"Vencimento < '01/01/2025'", 0, {5}},
        {"ValorDebito is null", 0, {4}},
        {"ValorDebito is not null and PK > 3", 0, {5}},
        {"Descricao = 'energia'", 0, {2}},
        {"Descricao = 'ENERGIA'", 0, {}},
        {"Descricao = 'ENERGIA'", foCaseInsensitive, {2}},
        {"Descricao = 'agua*'", 0, {5}},
        {"descricao = 'Aluguel' OR pk = 4", 0, {1, 4}},
        {"[Descricao] = 'Internet'", 0, {4}},
        {"PK = -1", 0, {}},
        {"ValorCredito < ValorDebito", 0, {1, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        // A new dataset for each case, so no option or filter text carries over from the one
        // before.
        TClientDataSet ds;
        MakeContas(ds);
        ds.SetFilterOptions(c.options);
        ds.SetFilter(QString::fromUtf8(c.filter));
        ds.SetFiltered(true);
        EXPECT_EQ(Pks(ds), c.pks) << c.filter;
        EXPECT_EQ(ds.RecordCount(), c.pks.size()) << c.filter;
    }
}

TEST(Filter, BadTextsRaiseAndKeepRows) {
    // Besides broken syntax, the list holds texts that parse but make no sense for the fields: an
    // unknown name, a word compared with an integer, a day that does not exist, and null used with
    // an ordering sign.
    const char* bad[] = {
        "PK =",           "PK = 1 or",        "(PK = 1",       "PK = 1)",        "PK == 1",
        "UsaNoContasPagar = 'S", "PK 1",      "= 1",           "PK = 1 and and PK = 2", "PK = 1x",
        "PK ! 1",         "PK = 1 ; drop",   "Nada = 1",      "PK = 'abc'",     "Vencimento = '31/02/2025'",
        "ValorDebito < null",
    };
    for (const char* text : bad) {
        TClientDataSet ds;
        MakeContas(ds);
        // A working filter goes in first, so that there is a known text and row set to fall back
        // on when the bad one is refused.
        ds.SetFilter(u"PK = 1"_s);
        ds.SetFiltered(true);
        try {
            ds.SetFilter(QString::fromUtf8(text));
            // Records the miss without leaving the test, so the checks below and the remaining
            // texts still run.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const EFilterError& e) {
            EXPECT_TRUE(e.Message().startsWith(u"Expressão de filtro inválida: "_s)) << text;
        }
        // The former filter stays in force: never a wrong row set.
        EXPECT_EQ(ds.Filter(), u"PK = 1"_s) << text;
        EXPECT_EQ(Pks(ds), (QList<int>{1})) << text;
    }
}

TEST(Filter, OnFilterRecordAndEditsLeavingTheFilter) {
    TClientDataSet ds;
    MakeContas(ds);
    // The handler sees the row being tested through the dataset's own fields and answers in
    // accept. Credits of 0 on PK 1 and 5 leave rows 2, 3 and 4.
    ds.OnFilterRecord = [](TClientDataSet& d, bool& accept) {
        accept = d.FieldByName(u"ValorCredito")->AsCurrency() > Currency();
    };
    ds.SetFiltered(true);
    EXPECT_EQ(Pks(ds), (QList<int>{2, 3, 4}));
    ds.First();
    ds.Edit();
    ds.FieldByName(u"ValorCredito")->SetAsInteger(0);
    ds.Post(); // no longer matches: it leaves the view
    EXPECT_EQ(Pks(ds), (QList<int>{3, 4}));
    // The edited row was only hidden: with the filter off all five are counted again.
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 5);
}

TEST(Sort, IndexFieldNamesIsStableAndFollowsEdits) {
    TClientDataSet ds;
    MakeContas(ds);
    struct Case {
        const char* index;
        QList<int> pks;
    };
    // In the two-key case the rows with N come first, 12.00 before 320.40, then those with S: the
    // null debit of PK 4, then 80.10 and 1500.00. A semicolon after the last name is accepted.
    const Case cases[] = {
        {"UsaNoContasPagar", {2, 5, 1, 3, 4}},         // equal keys keep their order
        {"Vencimento;PK", {4, 5, 1, 2, 3}},            // nulls first
        {"Descricao", {3, 5, 1, 2, 4}},                // "Água" < "agua mineral" < "Aluguel": no case, no accent
        {"UsaNoContasPagar;ValorDebito", {5, 2, 4, 3, 1}},
        {"Taxa;", {3, 2, 5, 1, 4}},
        {"", {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        ds.SetIndexFieldNames(QString::fromLatin1(c.index));
        EXPECT_EQ(Pks(ds), c.pks) << c.index;
    }
    // An edit that leaves the keys alone leaves the row in its place among equal keys.
    ds.SetIndexFieldNames(u"UsaNoContasPagar"_s);
    ds.Locate(u"PK"_s, 2);
    ds.Edit();
    // Descricao is not part of the index. Taking the row out and inserting it again would put PK 2
    // behind PK 5, which has the same key.
    ds.FieldByName(u"Descricao")->SetAsString(u"Energia"_s);
    ds.Post();
    EXPECT_EQ(Pks(ds), (QList<int>{2, 5, 1, 3, 4}));
    ds.SetIndexFieldNames(u"ValorCredito"_s);
    ds.Locate(u"PK"_s, 4);
    ds.Edit();
    // Raising the credit from 5 to 100 takes PK 4 past the 20.40 of PK 2, from fourth place to
    // fifth.
    ds.FieldByName(u"ValorCredito")->SetAsInteger(100);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"PK")->AsInteger(), 4); // the cursor follows the row
    EXPECT_EQ(ds.RecNo(), 5);
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(6);
    // 0.05 belongs between the two zero credits and the 0.10 of PK 3, so the appended row ends up
    // third, not last.
    ds.FieldByName(u"ValorCredito")->SetAsString(u"0.05"_s);
    ds.Post();
    EXPECT_EQ(Pks(ds), (QList<int>{1, 5, 6, 3, 2, 4}));
    EXPECT_THROW(ds.SetIndexFieldNames(u"Nada"_s), EDataSetError);
    EXPECT_EQ(ds.IndexFieldNames(), u"ValorCredito"_s);
}

TEST(Aggregates, SumsFollowEditsInsertsAndDeletes) {
    TClientDataSet ds;
    // Added before the fields exist; the names inside the expressions are checked when the dataset
    // is created.
    TAggregate* deb = ds.AddAggregate(u"TotDeb"_s, u"Sum(ValorDebito)"_s);
    TAggregate* saldo = ds.AddAggregate(u"Saldo"_s, u"Sum(ValorDebito) - Sum(ValorCredito)"_s);
    TAggregate* ambos = ds.AddAggregate(u"Ambos"_s, u"sum(ValorDebito + ValorCredito)"_s);
    TAggregate* taxa = ds.AddAggregate(u"Taxas"_s, u"Sum(Taxa)"_s);
    TField* field = ds.AddAggregateField(u"TotalCredito"_s, u"Sum(ValorCredito)"_s);
    MakeContas(ds);
    // This also makes the five rows the state that CancelUpdates returns to later; as pending
    // inserts they would be undone with the rest.
    ds.MergeChangeLog(); // as if loaded from the server
    EXPECT_EQ(deb->AsCurrency().Raw(), 19125000);   // 1912.50
    EXPECT_EQ(saldo->AsCurrency().Raw(), 18870000); // 1912.50 - 25.50
    // 1912.50 + 25.50 = 1938.00. The total includes the credit of 5 on PK 4, so its null debit
    // counts as zero within the row instead of dropping the row from the sum.
    EXPECT_EQ(ambos->AsCurrency().Raw(), 19380000);
    EXPECT_DOUBLE_EQ(taxa->AsFloat(), 4.25);
    EXPECT_EQ(field->AsCurrency().Raw(), 255000);
    EXPECT_EQ(ds.FieldByName(u"TotalCredito")->AsCurrency().Raw(), 255000);
    ds.Locate(u"PK"_s, 2);
    ds.Edit();
    ds.FieldByName(u"ValorDebito")->SetAsString(u"0.40"_s);
    EXPECT_EQ(deb->AsCurrency().Raw(), 19125000); // not before the post
    ds.Post();
    // 1912.50 - 320.40 + 0.40 = 1592.50. Deleting that row then takes off the remaining 0.40, and
    // the new row adds 0.01.
    EXPECT_EQ(deb->AsCurrency().Raw(), 15925000);
    ds.Delete();
    EXPECT_EQ(deb->AsCurrency().Raw(), 15921000);
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(9);
    ds.FieldByName(u"ValorDebito")->SetAsString(u"0.01"_s);
    ds.Post();
    EXPECT_EQ(deb->AsCurrency().Raw(), 15921100);
    ds.SetFilter(u"UsaNoContasPagar = 'S'"_s);
    ds.SetFiltered(true); // sums follow the rows shown
    // Only PK 1 and 3 count, 1500.00 + 80.10. PK 4 passes the filter but has no debit, and the new
    // PK 9 has no UsaNoContasPagar.
    EXPECT_EQ(deb->AsCurrency().Raw(), 15801000);
    // Undoes the edit, the delete and the insert together, and brings the sum back to 1912.50 once
    // the filter is off.
    ds.CancelUpdates();
    ds.SetFiltered(false);
    EXPECT_EQ(deb->AsCurrency().Raw(), 19125000);
    ds.EmptyDataSet();
    // A sum over no rows is null, not zero, though reading it as currency gives 0.
    EXPECT_TRUE(deb->Value().isNull());
    EXPECT_EQ(deb->AsCurrency(), Currency());
}

TEST(Aggregates, BadExpressions) {
    // No fields are defined in this loop, so each text is refused for its form alone.
    const char* bad[] = {"Valor", "Sum(", "Sum()", "Sum(A) *", "Avg(A)", "Sum(A) Sum(B)", "Sum(1)"};
    for (const char* e : bad) {
        TClientDataSet ds;
        EXPECT_THROW(ds.AddAggregate(u"x"_s, QString::fromLatin1(e)), EDataSetError) << e;
    }
    TClientDataSet ds;
    // An unknown field is not noticed here, since definitions may still follow; it is
    // CreateDataSet that raises.
    ds.AddAggregate(u"x"_s, u"Sum(Nada)"_s);
    ds.FieldDefs() = {Def("PK", ftInteger)};
    EXPECT_THROW(ds.CreateDataSet(), EDataSetError);
}

TEST(Sort, ByInternalCalculatedKey) {
    // Descending orders are built by callers as calculated text keys (a report's sort rows).
    TClientDataSet ds;
    ds.FieldDefs() = {Def("PK", ftInteger), Def("VALOR", ftInteger)};
    ds.AddCalculatedField(u"FieldCalculado7"_s, ftString, 500, fkInternalCalc);
    ds.OnCalcFields = [](TClientDataSet& d) {
        // Descending by VALOR: 1000 - VALOR, zero-padded so that the text order is the numeric one.
        int v = d.FieldByName(u"VALOR")->AsInteger();
        // The values 500, 50, 7 and 5 become "0500", "0950", "0993" and "0995". Without the zeros,
        // a VALOR of 0 would give "1000", which sorts before "500" as text. The scheme holds for
        // values from 0 to 1000; beyond that the key gets a minus sign.
        d.FieldByName(u"FieldCalculado7")->SetAsString(QString::number(1000 - v).rightJustified(4, QLatin1Char('0')));
    };
    ds.CreateDataSet();
    const int valores[] = {5, 50, 7, 500, 7};
    for (int i = 0; i < 5; ++i) {
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(i + 1);
        ds.FieldByName(u"VALOR")->SetAsInteger(valores[i]);
        ds.Post();
    }
    ds.SetIndexFieldNames(u"FieldCalculado7;"_s);
    // Rows 3 and 5 both hold 7 and so share a key; they keep the order in which they were added.
    EXPECT_EQ(Pks(ds), (QList<int>{4, 2, 3, 5, 1}));
    EXPECT_EQ(ds.Delta().isEmpty(), false);
    TDeltaReader delta(ds.Delta());
    EXPECT_EQ(delta.Fields().size(), 2u); // the calculated key never travels
}

TEST(Navigation, MoveByRecNoAndEofLoop) {
    TClientDataSet ds;
    MakeTitulos(ds);
    for (int i = 1; i <= 6; ++i) AddTitulo(ds, i, u"n"_s, "1");
    ds.First();
    struct Case {
        int move;
        int moved;
        int recNo;
        bool eof;
        bool bof;
    };
    // The cases form one walk, each starting where the last one ended, so their order matters.
    // From record 1, +2 reaches 3; +10 can move only 3 rows, to 6, and sets Eof; -4 goes back to 2
    // and clears it; -5 moves a single row and sets Bof. The returned count is the distance really
    // moved, with its sign.
    const Case cases[] = {{2, 2, 3, false, false}, {10, 3, 6, true, false}, {1, 0, 6, true, false},
                          {-4, -4, 2, false, false}, {-5, -1, 1, false, true}, {0, 0, 1, false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(ds.MoveBy(c.move), c.moved) << c.move;
        EXPECT_EQ(ds.RecNo(), c.recNo) << c.move;
        EXPECT_EQ(ds.Eof(), c.eof) << c.move;
        EXPECT_EQ(ds.Bof(), c.bof) << c.move;
    }
    ds.SetRecNo(4);
    EXPECT_EQ(ds.FieldByName(u"PK")->AsInteger(), 4);
    // Deleting every row from the first, as ApagaTodos does.
    int scrolls = 0;
    // Attached only now, so the scrolls of the walk above are not counted.
    ds.AfterScroll = [&](TClientDataSet&) { ++scrolls; };
    ds.First();
    // The loop tests IsEmpty and not Eof, and goes back to the first row after each deletion, so
    // it ends only when no row is left.
    while (!ds.IsEmpty()) {
        ds.Delete();
        ds.First();
    }
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_TRUE(ds.Eof() && ds.Bof());
    EXPECT_GE(scrolls, 6);
    // With no current row, Delete raises instead of doing nothing, so callers have to check for an
    // empty dataset first.
    EXPECT_THROW(ds.Delete(), EDataSetError);
}
