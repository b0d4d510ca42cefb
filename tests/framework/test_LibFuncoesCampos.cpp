/*
 * Checks the functions that tell whether a dataset field is a number, a text, a date or a time.
 * The fixture builds one record of values and one of nulls, with a field of each type under test,
 * and leaves the cursor on the first. Each test walks a table of field names and expected answers;
 * the numeric one then steps to the nulls, so it depends on that record order.
 */
#include "framework/LibFuncoesCampos.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A currency field gets scale 4 whatever escala says, while ftBCD with escala 2 keeps 2. Types
// that IsExactType accepts get precision 18, the others 0.
TFieldDef Campo(const char* nome, TFieldType tipo, int tamanho = 0, int escala = 0) {
    TFieldDef d;
    d.Name = QString::fromUtf8(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    d.Scale = tipo == ftCurrency ? 4 : escala;
    d.Precision = IsExactType(tipo) ? 18 : 0;
    return d;
}

class LibFuncoesCampos : public ::testing::Test {
protected:
    void SetUp() override {
        ds.FieldDefs() = {Campo("I", ftInteger),    Campo("S", ftSmallint),     Campo("L", ftLargeint),
                          Campo("F", ftFloat),      Campo("C", ftCurrency),     Campo("B", ftBCD, 0, 2),
                          Campo("T", ftString, 10), Campo("X", ftFixedChar, 3), Campo("M", ftMemo),
                          Campo("BL", ftBlob),      Campo("D", ftDate),         Campo("H", ftTime),
                          Campo("DH", ftDateTime),  Campo("BO", ftBoolean)};
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName(u"I")->SetAsInteger(-7);
        ds.FieldByName(u"S")->SetAsInteger(12);
        ds.FieldByName(u"L")->SetAsLargeInt(9000000000LL);
        ds.FieldByName(u"F")->SetAsFloat(0.25);
        ds.FieldByName(u"C")->SetAsCurrency(Currency::FromRaw(12345678)); // 1234.5678
        ds.FieldByName(u"B")->SetAsString(u"10.25"_s);
        // The fields not set here, such as X, BL and D, stay null, so their expected answers must
        // follow from the field type.
        ds.FieldByName(u"T")->SetAsString(u"texto"_s);
        ds.Post();
        ds.Append(); // a record of nulls
        ds.Post();
        ds.First();
    }
    TClientDataSet ds{u"cdsCampos"_s};
};

TEST_F(LibFuncoesCampos, Numericos) {
    struct Case {
        const char* campo;
        bool numerico;
        long double valor;
    };
    // The rows with false expect 99, the value v holds before the call, so a stray write to v
    // fails the test.
    const Case cases[] = {
        {"I", true, -7},         {"S", true, 12},     {"L", true, 9000000000.0L}, {"F", true, 0.25L},
        {"C", true, 1234.5678L}, {"B", true, 10.25L}, {"T", false, 99},           {"X", false, 99},
        {"M", false, 99},        {"BL", false, 99},   {"D", false, 99},           {"H", false, 99},
        {"DH", false, 99},       {"BO", false, 99},
    };
    for (const auto& c : cases) {
        long double v = 99; // left as it is for fields that are not numbers
        EXPECT_EQ(EhCampoNumerico(ds.FieldByName(QString::fromUtf8(c.campo)), v), c.numerico) << c.campo;
        EXPECT_DOUBLE_EQ(double(v), double(c.valor)) << c.campo;
    }
    ds.Next(); // nulls give 0
    for (const char* nome : {"I", "F", "C", "B"}) {
        // Starting from 99 proves that the 0 was written by the call.
        long double v = 99;
        EXPECT_TRUE(EhCampoNumerico(ds.FieldByName(QString::fromUtf8(nome)), v));
        EXPECT_EQ(double(v), 0.0) << nome;
    }
}

TEST_F(LibFuncoesCampos, TextoDataHora) {
    struct Case {
        const char* campo;
        bool texto, data, hora, dataHora;
    };
    // D and H also count as date-time, but DH counts as neither date nor time alone. BL, a blob,
    // counts as text.
    const Case cases[] = {
        {"T", true, false, false, false},   {"X", true, false, false, false},
        {"M", true, false, false, false},   {"BL", true, false, false, false},
        {"D", false, true, false, true},    {"H", false, false, true, true},
        {"DH", false, false, false, true},  {"I", false, false, false, false},
        {"BO", false, false, false, false},
    };
    for (const auto& c : cases) {
        const TField* f = ds.FieldByName(QString::fromUtf8(c.campo));
        EXPECT_EQ(EhCampoTexto(f), c.texto) << c.campo;
        EXPECT_EQ(EhCampoData(f), c.data) << c.campo;
        EXPECT_EQ(EhCampoHora(f), c.hora) << c.campo;
        EXPECT_EQ(EhCampoDataHora(f), c.dataHora) << c.campo;
    }
}

} // namespace
