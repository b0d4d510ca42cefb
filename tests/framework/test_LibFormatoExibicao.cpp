/*
 * Checks how numbers, dates and dataset fields become text in Brazilian style, with a comma for
 * decimals and dots between thousands. The first two tests call the formatting functions directly
 * with tables of patterns. The third installs the formats for dataset fields, fills one record and
 * compares DisplayText before and after some fields get a pattern of their own. The stored values
 * must stay as they were.
 */
#include "framework/LibFormatoExibicao.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(FormatoExibicao, NumerosComoNoBrasil) {
    struct Caso {
        const char* valor;
        const char* formato;
        const char* texto;
    } const casos[] = {
        {"150.5", "#,##0.00", "150,50"},
        {"845.37", "#,##0.00", "845,37"},
        {"20000", "#,##0.00", "20.000,00"},
        {"1234567.89", "#,##0.00", "1.234.567,89"},
        {"-415", "#,##0.00", "-415,00"},
        {"-0.004", "#,##0.00", "0,00"},     // rounds to zero: no minus sign
        {"0.005", "#,##0.00", "0,01"},      // halves away from zero
        {"-0.005", "#,##0.00", "-0,01"},
        {"12.5", "#0.00", "12,50"},
        {"15000", "#0.00", "15000,00"},
        {"1234.5", "#,###0.00", "1.234,50"},
        {"0", "#0.00", "0,00"},
        {"0.5", "#.##", ",5"},
        {"3.1", "0.0##", "3,1"},
        {"3.14159", "0.0##", "3,142"},
        {"7", "000", "007"},
        {"1234", "#,##0", "1.234"},
        {"-5", "#,##0.00;(#,##0.00)", "(5,00)"},
        {"0", "#,##0.00;(#,##0.00);Zero", "Zero"},
        {"99.9", "\"R$ \"#,##0.00", "R$ 99,90"},
        {"12.5", "0.00 %", "12,50 %"},
    };
    // Each value is formatted twice, as an exact Currency and as a double, and both must give the
    // same text. A second section serves negatives and a third zero: -5 with "#,##0.00;(#,##0.00)"
    // gives (5,00), the parentheses replacing the sign. A # drops a needless zero, so 0.5 with
    // "#.##" is ",5".
    for (const Caso& c : casos) {
        const Currency v = *Currency::FromString(QString::fromLatin1(c.valor));
        EXPECT_EQ(FormataNumeroExibicao(v, QString::fromUtf8(c.formato)), QString::fromUtf8(c.texto))
            << c.valor << " " << c.formato;
        EXPECT_EQ(FormataNumeroExibicao(QString::fromLatin1(c.valor).toDouble(), QString::fromUtf8(c.formato)),
                  QString::fromUtf8(c.texto))
            << c.valor << " " << c.formato << " (ponto flutuante)";
    }
    // Six decimals are more than Currency's four can hold, so this goes through the floating-point
    // form alone.
    EXPECT_EQ(FormataNumeroExibicao(0.123456789L, u"#0.000000"_s), u"0,123457"_s);
}

TEST(FormatoExibicao, Datas) {
    const TDateTime d = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 0);
    struct Caso {
        const char* formato;
        const char* texto;
    } const casos[] = {
        {"dd/mm/yy", "05/03/26"},        {"dd/mm/yyyy", "05/03/2026"}, {"d/m/yyyy", "5/3/2026"},
        {"mm/yyyy", "03/2026"},          {"hh:nn", "14:07"},           {"hh:mm:ss", "14:07:09"},
        {"dd/mm/yyyy hh:nn", "05/03/2026 14:07"}, {"'Dia' dd", "Dia 05"},
    };
    // The letters mm mean the month in "mm/yyyy" but the minutes after hh, so 14:07:09 comes out
    // of "hh:mm:ss" with 07. Quoted text is copied as it stands.
    for (const Caso& c : casos)
        EXPECT_EQ(FormataDataExibicao(d, QString::fromLatin1(c.formato)), QString::fromUtf8(c.texto)) << c.formato;
}

TEST(FormatoExibicao, CamposSeguemOFormatoOuODinheiroPadrao) {
    InstalaFormatosExibicao();
    TClientDataSet ds;
    const auto campo = [](const char* nome, TFieldType tipo, int escala = 0) {
        TFieldDef d;
        d.Name = QString::fromLatin1(nome);
        d.DataType = tipo;
        d.Precision = 18;
        d.Scale = escala;
        return d;
    };
    ds.FieldDefs() = {campo("VALOR", ftBCD, 2), campo("PERCENTUAL", ftBCD, 4), campo("TOTAL", ftCurrency),
                      campo("MEDIA", ftFloat), campo("PK", ftInteger), campo("NOME", ftString)};
    // back() is NOME, the text field. Its size must be set before CreateDataSet builds the fields
    // from these definitions.
    ds.FieldDefs().back().Size = 10;
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"VALOR")->SetAsString(u"2500.1"_s);
    ds.FieldByName(u"PERCENTUAL")->SetAsString(u"12.5"_s);
    ds.FieldByName(u"TOTAL")->SetAsString(u"-1000"_s);
    ds.FieldByName(u"MEDIA")->SetAsFloat(12.5);
    ds.FieldByName(u"PK")->SetAsInteger(15000);
    ds.FieldByName(u"NOME")->SetAsString(u"1.5"_s);
    ds.Post();
    // Without a pattern of their own, the BCD field with two decimals and the currency field are
    // shown as money. PERCENTUAL has four decimals and is left alone.
    EXPECT_EQ(ds.FieldByName(u"VALOR")->DisplayText(), u"2.500,10"_s);
    EXPECT_EQ(ds.FieldByName(u"TOTAL")->DisplayText(), u"-1.000,00"_s);
    // no format of its own and no money: as it is
    EXPECT_EQ(ds.FieldByName(u"PERCENTUAL")->DisplayText(), ds.FieldByName(u"PERCENTUAL")->AsString());
    EXPECT_EQ(ds.FieldByName(u"PK")->DisplayText(), u"15000"_s);
    EXPECT_EQ(ds.FieldByName(u"NOME")->DisplayText(), u"1.5"_s);
    ds.FieldByName(u"PERCENTUAL")->SetDisplayFormat(u"#0.0000"_s);
    ds.FieldByName(u"MEDIA")->SetDisplayFormat(u"#,##0.00"_s);
    // A pattern set on the field wins over the money default: the thousands dot goes and 2.500,10
    // becomes 2500,10.
    ds.FieldByName(u"VALOR")->SetDisplayFormat(u"#0.00"_s);
    EXPECT_EQ(ds.FieldByName(u"PERCENTUAL")->DisplayText(), u"12,5000"_s);
    EXPECT_EQ(ds.FieldByName(u"MEDIA")->DisplayText(), u"12,50"_s);
    EXPECT_EQ(ds.FieldByName(u"VALOR")->DisplayText(), u"2500,10"_s);
    // the value itself is untouched
    EXPECT_EQ(ds.FieldByName(u"VALOR")->AsCurrency(), *Currency::FromString(u"2500.10"));
}

} // namespace
