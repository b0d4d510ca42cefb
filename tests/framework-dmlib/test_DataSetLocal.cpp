// The record-wide helpers of the client dataset and the small utilities, on client-only datasets.
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Currency.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TFieldDef Def(const QString& nome, TFieldType tipo) {
    TFieldDef d;
    d.Name = nome;
    d.DataType = tipo;
    return d;
}

// Three rows: PK, a money value and a mark.
void Preenche(TCvClientDataSet& ds, bool comPk = true) {
    if (comPk) ds.FieldDefs().push_back(Def(u"PK"_s, ftInteger));
    TFieldDef valor = Def(u"VALOR"_s, ftBCD);
    // Four decimals keep 1.005 and 2.005 exact; with a scale of 2 the third digit would be gone
    // before SomaCampo could round it.
    valor.Precision = 18;
    valor.Scale = 4;
    ds.FieldDefs().push_back(valor);
    TFieldDef marca = Def(u"MARCA"_s, ftString);
    marca.Size = 1;
    ds.FieldDefs().push_back(marca);
    ds.CreateDataSet();
    const char* valores[] = {"1.005", "2.005", "0.004"};
    for (int i = 0; i < 3; ++i) {
        ds.Append();
        if (comPk) ds.FieldByName(u"PK")->SetAsInteger(i + 1);
        ds.FieldByName(u"VALOR")->SetAsCurrency(*Currency::FromString(QString::fromLatin1(valores[i])));
        ds.FieldByName(u"MARCA")->SetAsString(u" "_s);
        ds.Post();
    }
    // Leaves the cursor on the first row, and the tests count on it: one Next after this is the
    // row with PK 2.
    ds.First();
}

TEST(DataSetLocal, PegaPkIsZeroWithoutAPkField) {
    TCvClientDataSet com, sem;
    Preenche(com);
    Preenche(sem, false);
    com.Next();
    EXPECT_EQ(com.PegaPk(), 2);
    EXPECT_EQ(sem.PegaPk(), 0);
}

TEST(DataSetLocal, SomaCampoRoundsEachValueWhenAskedTo) {
    TCvClientDataSet ds;
    Preenche(ds);
    ds.Next(); // the position is kept
    // In these cases 0 decimals means that the values are added as they are, giving 3.014, and not
    // that they are rounded to whole numbers.
    struct Case {
        int decimais;
        long double esperado;
    };
    // 1.005 + 2.005 + 0.004: each rounded half away from zero to 2 places gives 1.01 + 2.01 + 0.00.
    const Case cases[] = {{2, 3.02L}, {0, 3.014L}};
    for (const auto& c : cases)
        EXPECT_NEAR(double(ds.SomaCampo(u"VALOR"_s, c.decimais)), double(c.esperado), 1e-9)
            << c.decimais;
    EXPECT_EQ(ds.PegaPk(), 2);
    QStringList perguntas;
    // An unknown field raises no exception: the function shows a message that names the field and
    // the dataset, and returns 0. The responder refers to a local list, so it has to be removed
    // before the test ends.
    DefineRespondedorDialogo([&](const TPerguntaDialogo& p) -> std::optional<int> {
        perguntas.append(p.Texto);
        return 1;
    });
    ds.SetName(u"cdsValores"_s);
    EXPECT_EQ(ds.SomaCampo(u"NADA"_s, 2), 0.0L);
    DefineRespondedorDialogo(nullptr);
    EXPECT_EQ(perguntas,
              QStringList{u"Função Soma - Campo: NADA não existe no cds: cdsValores"_s});
}

TEST(DataSetLocal, MarcaLinhaAndMarcaTodasLinhas) {
    TCvClientDataSet ds;
    Preenche(ds);
    bool antes = false;
    // Receives the mark about to be made by reference; setting it to false leaves that row as it
    // was. Row 3 is refused, which gives X, X and a blank.
    ds.OnBeforeMarcaLinha = [&](TCvClientDataSet&, bool& marca) {
        antes = true;
        if (ds.PegaPk() == 3) marca = false; // the form may refuse a row
    };
    ds.MarcaTodasLinhas(true, u"MARCA"_s, u"X"_s, u" "_s);
    EXPECT_TRUE(antes);
    QString marcas;
    for (ds.First(); !ds.Eof(); ds.Next())
        marcas += ds.FieldByName(u"MARCA")->AsString().isEmpty() ? u" "_s
                                                                 : ds.FieldByName(u"MARCA")->AsString();
    EXPECT_EQ(marcas, u"XX "_s);
    EXPECT_FALSE(ds.EmEdicao());
}

TEST(DataSetLocal, ClonaCopiesAllOrOnlyTheCurrentRecord) {
    TCvClientDataSet origem;
    Preenche(origem);
    origem.Next();
    TClientDataSet todos;
    // The source's cursor is on row 2 and has to be there again after all rows are copied, because
    // the copy of the current record alone depends on it.
    ASSERT_TRUE(origem.Clona(todos, true));
    EXPECT_EQ(todos.RecordCount(), 3);
    EXPECT_EQ(origem.PegaPk(), 2);
    TClientDataSet um;
    ASSERT_TRUE(origem.Clona(um, false));
    ASSERT_EQ(um.RecordCount(), 1);
    um.First();
    EXPECT_EQ(um.FieldByName(u"PK")->AsInteger(), 2);
    TCvClientDataSet fechado;
    EXPECT_FALSE(fechado.Clona(um, true));
}

TEST(DataSetLocal, TrocaValorCampoAndApagaTodos) {
    TCvClientDataSet ds;
    Preenche(ds);
    ds.TrocaValorCampo(u"PK"_s, 2, 0); // 0 clears the field
    // The row can no longer be found by its key, so it is looked up by its amount.
    ds.Locate(u"VALOR"_s, QVariant::fromValue(*Currency::FromString(u"2.005"_s)));
    EXPECT_TRUE(ds.FieldByName(u"PK")->IsNull());
    ds.ApagaTodos();
    EXPECT_TRUE(ds.IsEmpty());
}

// A value chosen where there was none (0) reaches the rows left empty, and only those.
TEST(DataSetLocal, TrocaValorCampoDeZeroPreencheOsVazios) {
    TCvClientDataSet ds;
    Preenche(ds);
    // This call empties the key of row 2 and the next one fills it with 7. The 0 stands for an
    // empty field on both sides, as the new value here and as the old value there.
    ds.TrocaValorCampo(u"PK"_s, 2, 0);
    ds.TrocaValorCampo(u"PK"_s, 0, 7);
    QList<int> pks;
    for (ds.First(); !ds.Eof(); ds.Next())
        pks << (ds.FieldByName(u"PK")->IsNull() ? -1 : ds.FieldByName(u"PK")->AsInteger());
    EXPECT_EQ(pks, (QList<int>{1, 7, 3}));
}

// The record-wide changes reach every row when the change moves the row: the field changed is the
// grid's sort order (the index) or the filter's. Four rows of groups 1, 1, 3, 1: every 1 becomes 5
// and every row is marked, whatever the order or filter the user left on the list.
TEST(DataSetLocal, TrocasAlcancamTodasAsLinhasComIndiceOuFiltroNoCampo) {
    struct Caso {
        const char* nome;
        const char* indice;
        const char* filtro;
        int acao; // 0 TrocaValorCampo(GRUPO, 1, 5), 1 AtribuiValorCampo(GRUPO, 5), 2 MarcaTodasLinhas, 3 TrocaDataCampo
        const char* esperado;
    };
    // With the index on GRUPO the order is 1, 1, 1, 3. Turning the first 1 into 5 moves it behind
    // the 3, and going on from there would skip the other two. With the filter GRUPO = 1 the
    // changed row leaves the view and the next one takes its place, so a plain step forward would
    // miss it. AtribuiValorCampo has no old value to match, so it changes the 3 as well.
    const Caso casos[] = {
        {"troca com índice no campo", "GRUPO", "", 0, "5N 5N 3N 5N "},
        {"troca com filtro no campo", "", "GRUPO = 1", 0, "5N 5N 3N 5N "},
        {"atribui com índice no campo", "GRUPO", "", 1, "5N 5N 5N 5N "},
        {"marca todas com índice na marca", "MARCA", "", 2, "1X 1X 3X 1X "},
        {"marca todas com filtro na marca", "", "MARCA = 'N'", 2, "1X 1X 3X 1X "},
        {"troca de data com índice na data", "DATA", "", 3, "1N 1N 3N 1N "},
    };
    for (const Caso& c : casos) {
        TCvClientDataSet ds;
        ds.FieldDefs().push_back(Def(u"PK"_s, ftInteger));
        ds.FieldDefs().push_back(Def(u"GRUPO"_s, ftInteger));
        TFieldDef marca = Def(u"MARCA"_s, ftString);
        marca.Size = 1;
        ds.FieldDefs().push_back(marca);
        ds.FieldDefs().push_back(Def(u"DATA"_s, ftDateTime));
        ds.CreateDataSet();
        const int grupos[] = {1, 1, 3, 1};
        const double dias[] = {46000, 46000, 46001, 46000};
        for (int i = 0; i < 4; ++i) {
            ds.Append();
            ds.FieldByName(u"PK")->SetAsInteger(i + 1);
            ds.FieldByName(u"GRUPO")->SetAsInteger(grupos[i]);
            ds.FieldByName(u"MARCA")->SetAsString(u"N"_s);
            ds.FieldByName(u"DATA")->SetAsDateTime(dias[i]);
            ds.Post();
        }
        ds.SetIndexFieldNames(QString::fromLatin1(c.indice));
        if (*c.filtro) {
            ds.SetFilter(QString::fromLatin1(c.filtro));
            ds.SetFiltered(true);
        }
        ds.First();
        switch (c.acao) {
        case 0: ds.TrocaValorCampo(u"GRUPO"_s, 1, 5); break;
        case 1: ds.AtribuiValorCampo(u"GRUPO"_s, 5); break;
        case 2: ds.MarcaTodasLinhas(true, u"MARCA"_s, u"X"_s, u"N"_s); break;
        case 3: ds.TrocaDataCampo(u"DATA"_s, 46000, 46100); break;
        }
        // Filter and index are taken away before reading, so that rows hidden by their new value
        // are seen again and the four come in PK order, as in the expected text.
        ds.SetFiltered(false);
        ds.SetIndexFieldNames(u"PK"_s);
        QString linhas;
        int novasDatas = 0;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            linhas += ds.FieldByName(u"GRUPO")->AsString() + ds.FieldByName(u"MARCA")->AsString() + u' ';
            // The comparison adds 1 for each row with the new date; three of the four started at
            // 46000.
            novasDatas += ds.FieldByName(u"DATA")->AsDateTime() == 46100;
        }
        EXPECT_EQ(linhas.toStdString(), std::string(c.esperado)) << c.nome;
        if (c.acao == 3) {
            EXPECT_EQ(novasDatas, 3) << c.nome;
        }
    }
}

TEST(LibFuncoesClient, PegaProximoItem) {
    struct Case {
        const char* lista;
        const char* item;
        const char* resto;
    };
    // The item and its separator are taken off the front of the list. A leading separator gives an
    // empty item and leaves the rest, so an empty item alone does not mean that the list has
    // ended.
    const Case cases[] = {{"A;B;C", "A", "B;C"}, {"ABC", "ABC", ""}, {";B", "", "B"}, {"", "", ""}};
    for (const auto& c : cases) {
        QString lista = QString::fromLatin1(c.lista), item;
        PegaProximoItem(lista, QLatin1Char(';'), item);
        EXPECT_EQ(item, QString::fromLatin1(c.item)) << c.lista;
        EXPECT_EQ(lista, QString::fromLatin1(c.resto)) << c.lista;
    }
}

TEST(LibFuncoesClient, PegaValoresCamposInTheOrderAsked) {
    TCvClientDataSet ds;
    Preenche(ds);
    QStringList valores;
    PegaValoresCampos(ds, u"MARCA;PK"_s, valores);
    EXPECT_EQ(valores, (QStringList{u" "_s, u"1"_s}));
}

TEST(LibFuncoesClient, PegaValoresCamposAtTheEndOfTheDataGivesNothing) {
    TCvClientDataSet ds;
    Preenche(ds);
    ds.Last();
    ds.Next(); // past the last row
    ASSERT_TRUE(ds.Eof());
    // Filled in advance to show that the list is emptied and not just left alone.
    QStringList valores{u"antigo"_s};
    PegaValoresCampos(ds, u"PK"_s, valores);
    EXPECT_TRUE(valores.isEmpty());
}

TEST(LibFuncoesClient, LockConflictCodes) {
    struct Case {
        int sqlCode, gds;
        bool travamento;
    };
    // Either code is enough by itself: -901 or -913 with gds 0, or 335544345 with SQL code 0. The
    // last case is -913 seen as an unsigned 16-bit number, 65536 - 913 = 64623, and it has to be
    // recognised too.
    const Case cases[] = {{-901, 0, true},      {-913, 0, true},          {-803, 0, false},
                          {0, 335544345, true}, {-530, 335544466, false}, {0x10000 - 913, 0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(EhErroTravamento(c.sqlCode, c.gds), c.travamento) << c.sqlCode << " " << c.gds;
}

} // namespace
