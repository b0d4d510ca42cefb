/*
 * Checks how changes in a dataset reach what is bound to it: the signals of a data source, a field
 * link that shows and writes one field, and a table model. Events start at the dataset and pass
 * through the source to the link or model; edits go the other way, and Post asks the link for text
 * still waiting to be written. Each test fills its own dataset through the shared helpers. Spies
 * and counting callbacks are attached after the setup, so they see only the steps under test.
 */
#include "DataSetTestUtil.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DataLinks, SourceHearsTheDataSet) {
    TClientDataSet ds;
    MakeTitulos(ds);
    AddTitulo(ds, 1, u"a"_s, "1");
    AddTitulo(ds, 2, u"b"_s, "2");
    TDataSource src;
    src.SetDataSet(&ds);
    QSignalSpy scrolled(&src, &TDataSource::DataSetScrolled);
    QSignalSpy state(&src, &TDataSource::StateChange);
    QList<TField*> data;
    QObject::connect(&src, &TDataSource::DataChange, [&](TField* f) { data << f; });
    QSignalSpy changed(&src, &TDataSource::DataSetChanged);
    QSignalSpy active(&src, &TDataSource::ActiveChange);
    ds.First();
    EXPECT_EQ(scrolled.count(), 1);
    ds.Edit();
    EXPECT_EQ(state.count(), 1);
    // Drops whatever First and Edit sent through DataChange, so the single entry expected next is
    // the one caused by SetAsString, carrying the changed field itself.
    data.clear();
    ds.FieldByName(u"NOME")->SetAsString(u"x"_s);
    ASSERT_EQ(data.count(), 1);
    EXPECT_EQ(data.at(0), ds.FieldByName(u"NOME"));
    ds.Post();
    // The first change was Edit entering dsEdit; the second is Post going back to dsBrowse.
    EXPECT_EQ(state.count(), 2);
    EXPECT_GE(changed.count(), 1);
    // Disabled controls hear nothing, then one "data set changed".
    scrolled.clear();
    changed.clear();
    ds.DisableControls();
    ds.Next();
    ds.First();
    EXPECT_EQ(scrolled.count(), 0);
    ds.EnableControls();
    EXPECT_EQ(scrolled.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    ds.Close();
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(src.State(), dsInactive);
}

TEST(DataLinks, FieldLinkEditsAndWritesPendingText) {
    TClientDataSet ds;
    MakeTitulos(ds);
    AddTitulo(ds, 1, u"a"_s, "1");
    AddTitulo(ds, 2, u"b"_s, "2");
    ds.First();
    TDataSource src;
    src.SetDataSet(&ds);
    TFieldDataLink link;
    QString shown, typed;
    int editingChanges = 0;
    // The link gets its source before its field name, so this may run while Field() is still null;
    // the guard turns that into empty text.
    link.OnDataChange = [&] { shown = link.Field() ? link.Field()->AsString() : QString(); };
    link.OnEditingChange = [&] { ++editingChanges; };
    link.OnUpdateData = [&] { link.Field()->SetAsString(typed); };
    link.SetDataSource(&src);
    link.SetFieldName(u"NOME"_s);
    EXPECT_EQ(shown, u"a"_s);
    ds.Next();
    EXPECT_EQ(shown, u"b"_s);
    // The control's text is typed, the link put in edit, and Post asks for the text.
    ASSERT_TRUE(link.Edit());
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(editingChanges, 1);
    typed = u"digitado"_s;
    // Modified flags the text as pending. Post then runs OnUpdateData, which copies typed into
    // NOME before the row is stored.
    link.Modified();
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"NOME")->AsString(), u"digitado"_s);
    EXPECT_EQ(shown, u"digitado"_s);
    // One change for entering edit and one for leaving it through Post.
    EXPECT_EQ(editingChanges, 2);
    ds.FieldByName(u"NOME")->SetReadOnly(true);
    EXPECT_FALSE(link.CanModify());
    // A read-only field makes Edit answer false rather than raise, and the dataset is not put in
    // edit for it.
    EXPECT_FALSE(link.Edit());
}

// A text the field refuses stays to be written: the next Tab, click or save tries it again and is
// refused again, never passing in silence over the old value; once mended it is written.
TEST(DataLinks, TextoRecusadoPeloCampoERecusadoDeNovo) {
    TClientDataSet ds;
    MakeTitulos(ds);
    AddTitulo(ds, 1, u"a"_s, "1");
    ds.First();
    TDataSource src;
    src.SetDataSet(&ds);
    TFieldDataLink link;
    QString typed;
    link.OnUpdateData = [&] { link.Field()->SetAsString(typed); };
    link.SetDataSource(&src);
    link.SetFieldName(u"NOME"_s);
    // The validator reads the new text through the field itself, so the value is already visible
    // there while it runs; the throw brings back the former one, as the later check for "a" shows.
    ds.FieldByName(u"NOME")->OnValidate = [](TField& f) {
        if (f.AsString() == u"recusado"_s) throw Exception(u"Valor recusado."_s);
    };
    ASSERT_TRUE(link.Edit());
    typed = u"recusado"_s;
    link.Modified();
    EXPECT_THROW(link.UpdateRecord(), Exception); // the first Tab
    EXPECT_TRUE(link.IsModified());
    EXPECT_THROW(link.UpdateRecord(), Exception); // the second
    EXPECT_THROW(ds.Post(), Exception);           // the save
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.FieldByName(u"NOME")->AsString(), u"a"_s);
    // Only the typed text changes here. Modified is not called again: the flag left standing by
    // the refused attempts is what makes Post ask for the text.
    typed = u"aceito"_s;
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"NOME")->AsString(), u"aceito"_s);
    EXPECT_FALSE(link.IsModified());
}

TEST(DataLinks, SourceOutlivingItsDataSet) {
    TDataSource src;
    {
        // The inner scope destroys the dataset first. The source must drop its pointer by then,
        // and Edit with no dataset answers false.
        TClientDataSet ds;
        MakeTitulos(ds);
        src.SetDataSet(&ds);
    }
    EXPECT_EQ(src.DataSet(), nullptr);
    EXPECT_FALSE(src.Edit());
}

TEST(DataLinks, SilencedSourceLetsGoQuietlyAndIsForgotten) {
    TClientDataSet ds;
    MakeTitulos(ds);
    AddTitulo(ds, 1, u"a"_s, "1");
    // Created on the heap so that it can be deleted while the link bound to it is still alive.
    auto* src = new TDataSource;
    src->SetDataSet(&ds);
    TFieldDataLink link;
    link.SetDataSource(src);
    link.SetFieldName(u"NOME"_s);
    int heard = 0;
    link.OnDataChange = [&] { ++heard; };
    link.OnActiveChange = [&] { ++heard; };
    QObject::connect(src, &TDataSource::DataChange, [&](TField*) { ++heard; });
    // From here on nothing may raise heard: not the unbinding, nor the row added afterwards, nor
    // the deletion of the source.
    src->Silence();
    EXPECT_EQ(src->DataSet(), nullptr);
    AddTitulo(ds, 2, u"b"_s, "2");
    delete src;
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(link.DataSource(), nullptr);
    EXPECT_EQ(link.Field(), nullptr);
}

TEST(DataSetModel, RowsColumnsEditsAndSorting) {
    TClientDataSet ds;
    MakeTitulos(ds);
    AddTitulo(ds, 1, u"Carla"_s, "1.5");
    AddTitulo(ds, 2, u"Ana"_s, "2");
    AddTitulo(ds, 3, u"Bruno"_s, nullptr);
    ds.FieldByName(u"NOME")->SetDisplayLabel(u"Nome"_s);
    TDataSource src;
    src.SetDataSet(&ds);
    TDataSetModel model;
    model.SetDataSource(&src);
    QSignalSpy current(&model, &TDataSetModel::CurrentRowChanged);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"Nome"_s);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), u"1.5"_s);
    // Row 2 was added without a VALOR; the edit role hands out a null value for it, not a zero.
    EXPECT_TRUE(model.data(model.index(2, 2), Qt::EditRole).isNull());
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), u"Ana"_s);
    // Edits go through the dataset; the post happens when the cursor leaves the row.
    EXPECT_TRUE(model.setData(model.index(1, 1), u"Alice"_s));
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), u"Alice"_s);
    model.SetCurrentRow(0);
    EXPECT_EQ(ds.State(), dsBrowse);
    // The edited row is itself an insert not yet applied, so the new name is folded into that
    // insert instead of adding a fourth change.
    EXPECT_EQ(ds.ChangeCount(), 3); // still the three inserts
    EXPECT_GE(current.count(), 1);
    EXPECT_EQ(model.CurrentRow(), 0);
    // Sorting by a column is the dataset's index.
    model.sort(1);
    EXPECT_EQ(ds.IndexFieldNames(), u"NOME"_s);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"Alice"_s);
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), u"Carla"_s);
    // Scrolling the dataset moves the model's current row (the index kept Carla current, now last).
    EXPECT_EQ(model.CurrentRow(), 2);
    current.clear();
    ds.First();
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).toInt(), 0);
    ds.Append();
    // The row being inserted already counts as a model row, 3 + 1, and Cancel takes it away again.
    EXPECT_EQ(model.rowCount(), 4);
    ds.Cancel();
    EXPECT_EQ(model.rowCount(), 3);
    model.SetColumns({u"VALOR"_s});
    EXPECT_EQ(model.columnCount(), 1);
    // Column numbers follow the chosen list, so column 0 is now VALOR, which is aligned to the
    // right as a number.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
}
