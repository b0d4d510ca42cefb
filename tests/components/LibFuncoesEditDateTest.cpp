/*
 * Fixes the text rules of date editing, where a picture may show only part of a date. The parts
 * that are not shown come from a default period or from today, and the helpers complete, correct
 * and format the text around them. Shown and stored forms may differ in the width of the year, and
 * are converted both ways. Where today's date matters, the expected text is built from the current
 * date; where the century matters, the current year is fixed for the check.
 */
#include "components/LibFuncoesEditDate.h"
#include "platform/core/JanelaAnoDoisDigitos.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pads to two digits with a zero, so 7 gives "07"; a longer number is not cut.
QString Dois(int v) {
    return u"%1"_s.arg(v, 2, 10, QLatin1Char('0'));
}

TEST(LibFuncoesEditDate, PicturesEMascaras) {
    struct Case {
        TTipoPictureDate tipo;
        bool a4;
        const char* picture;
        const char* vazio;
    };
    // The four-digit flag matters only to a picture that shows a year: day and month stay "99/99"
    // even with it on.
    const Case cases[] = {
        {dtDDMMAA, false, "99/99/99", "  /  /  "},
        {dtDDMMAA, true, "99/99/9999", "  /  /    "},
        {dtMMAA, false, "99/99", "  /  "},
        {dtMMAA, true, "99/9999", "  /    "},
        {dtDDMM, true, "99/99", "  /  "},
        {dtDD, true, "99", "  "},
        {dtMM, false, "99", "  "},
        {dtAA, false, "99", "  "},
        {dtAA, true, "9999", "    "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureDate(c.tipo, c.a4), QString::fromLatin1(c.picture));
        EXPECT_EQ(TextoVazioDate(c.tipo, c.a4), QString::fromLatin1(c.vazio));
    }
}

TEST(LibFuncoesEditDate, PartesDefault) {
    const TPartesData periodo{15, 6, 2023};
    struct Case {
        TTipoPictureDate tipo;
        int dia, mes, ano;
    };
    // A part the picture shows comes back as 0, to be filled by typing, and the others keep the
    // period's value. Month and year, for example, keep only day 15.
    const Case cases[] = {
        {dtDDMMAA, 0, 0, 0}, {dtMMAA, 15, 0, 0},  {dtDDMM, 0, 0, 2023},
        {dtDD, 0, 6, 2023},  {dtMM, 15, 0, 2023}, {dtAA, 15, 6, 0},
    };
    for (const Case& c : cases) {
        const TPartesData p = PartesDefaultDate(c.tipo, periodo);
        EXPECT_EQ(p.Dia, c.dia);
        EXPECT_EQ(p.Mes, c.mes);
        EXPECT_EQ(p.Ano, c.ano);
    }
}

TEST(LibFuncoesEditDate, CompletaEFormata) {
    const QDate hoje = QDate::currentDate();
    struct Case {
        TTipoPictureDate tipo;
        bool a4;
        QString texto;
        QString completo;
    };
    // A missing day becomes 01, while a missing month or year is today's, the year with four
    // digits even when the flag is off. A shown year that is still blank is not filled in: the
    // text comes back unchanged.
    const Case cases[] = {
        {dtDDMMAA, false, u"05/03/24"_s, u"05/03/24"_s},
        {dtDDMMAA, true, u"05/03/2024"_s, u"05/03/2024"_s},
        {dtDDMMAA, false, u"05/03/  "_s, u"05/03/  "_s},
        {dtMMAA, false, u"03/24"_s, u"01/03/24"_s},
        {dtDD, false, u"10"_s,
         u"10/"_s + Dois(hoje.month()) + QLatin1Char('/') + QString::number(hoje.year())},
        {dtDDMM, false, u"10/04"_s, u"10/04/"_s + QString::number(hoje.year())},
        {dtAA, true, u"2025"_s,
         u"01/"_s + Dois(hoje.month()) + u"/2025"_s},
    };
    for (const Case& c : cases) {
        TPartesData p;
        EXPECT_EQ(CompletaTextoData(c.tipo, c.a4, c.texto, p), c.completo) << c.texto.toStdString();
    }
    TPartesData p;
    // Year 00 comes back as 2000, but 24 further down stays 24, so p.Ano cannot be taken for a
    // full year without a check.
    CompletaTextoData(dtDDMMAA, false, u"05/03/00"_s, p);
    EXPECT_EQ(p.Ano, 2000);
    CompletaTextoData(dtDDMMAA, false, u"05/03/24"_s, p);
    EXPECT_EQ(p.Dia, 5);
    EXPECT_EQ(p.Mes, 3);
    EXPECT_EQ(p.Ano, 24);

    EXPECT_EQ(FormataTextoData(dtDDMMAA, {5, 3, 24}, false), u"05/03/24"_s);
    EXPECT_EQ(FormataTextoData(dtDDMMAA, {5, 3, 2024}, true), u"05/03/2024"_s);
    // Parts outside the picture are dropped, here the day, and a two-digit year keeps the last two
    // digits of 2024.
    EXPECT_EQ(FormataTextoData(dtMMAA, {1, 3, 2024}, false), u"03/24"_s);
    EXPECT_EQ(FormataTextoData(dtDDMM, {9, 12, 2024}, false), u"09/12"_s);
    EXPECT_EQ(FormataTextoData(dtAA, {1, 1, 2024}, true), u"2024"_s);
    EXPECT_EQ(FormataTextoData(dtMM, {1, 7, 2024}, true), u"07"_s);
}

TEST(LibFuncoesEditDate, PartesDoTexto) {
    // Starts from other values to prove that all three parts are overwritten. The blank after the
    // 5 is ignored, so the day is 5.
    TPartesData p{9, 9, 1999};
    PartesDataDoTexto(dtDDMMAA, false, u"5 /03/24"_s, p);
    EXPECT_EQ(p.Dia, 5);
    EXPECT_EQ(p.Mes, 3);
    EXPECT_EQ(p.Ano, 24);
    p = {0, 0, 0};
    // A blank month falls back to the current one, unlike the blank year.
    PartesDataDoTexto(dtDDMMAA, false, u"15/  /  "_s, p);
    EXPECT_EQ(p.Dia, 15);
    EXPECT_EQ(p.Mes, QDate::currentDate().month());
    EXPECT_EQ(p.Ano, 2000); // a two-digit blank year reads as 0, which is 2000
}

TEST(LibFuncoesEditDate, CorrigeTexto) {
    // The same entry is passed twice, with and without its slashes. Both end in two blanks because
    // the picture has room for four year digits and only 24 was typed.
    EXPECT_EQ(CorrigeTextoData(u"05/03/24  "_s, u"050324  "_s, dtDDMMAA, {}, true),
              u"05/03/2024"_s);
    // in 2026 the window of two-digit years runs from 1956 to 2055
    FixaAnoAtualJanela(2026);
    // 69 has to be 1969, since 2069 lies past the window's end; 55 falls on its last year, 2055.
    EXPECT_EQ(CorrigeTextoData(u"05/03/69  "_s, u"050369  "_s, dtDDMMAA, {}, true),
              u"05/03/1969"_s);
    EXPECT_EQ(CorrigeTextoData(u"05/03/55  "_s, u"050355  "_s, dtDDMMAA, {}, true),
              u"05/03/2055"_s);
    FixaAnoAtualJanela(0);
    // A single digit followed by a blank is padded on the left, so month "3 " becomes "03".
    EXPECT_EQ(CorrigeTextoData(u"05/3 "_s, u"053 "_s, dtDDMM, {}, false),
              u"05/03"_s);
    EXPECT_EQ(CorrigeTextoData(u"7 "_s, u"7 "_s, dtDD, {}, false),
              u"07"_s);
    // A blank date stays blank; no part of it is taken from today.
    EXPECT_EQ(CorrigeTextoData(u"  /  /  "_s, u"      "_s, dtDDMMAA, {}, false),
              u"  /  /  "_s);
}

TEST(LibFuncoesEditDate, Gravacao) {
    struct Case {
        TTipoPictureDate tipo;
        TTipoPictureGravacao gravacao;
        bool a4;
        // Supplies what the picture does not show. For 29/02 the year 2024 matters, as the day
        // exists only in a leap year.
        TPartesData partes;
        const char* mostrado;
        const char* gravado;
    };
    const Case cases[] = {
        {dtDDMMAA, fgDDMMAA, false, {}, "05/03/24", "05/03/2024"},
        {dtDDMMAA, fgDDMMAA, true, {}, "05/03/1970", "05/03/1970"},
        {dtMMAA, fgMMAAAA, false, {1, 0, 0}, "03/24", "03/2024"},
        {dtMMAA, fgMMAA, false, {1, 0, 0}, "04/25", "04/25"},
        {dtDDMM, fgDDMM, false, {0, 0, 2024}, "29/02", "29/02"},
        {dtDD, fgDD, false, {0, 5, 2024}, "17", "17"},
        {dtMM, fgMM, false, {1, 0, 2024}, "11", "11"},
        {dtAA, fgAAAA, true, {1, 1, 0}, "2031", "2031"},
    };
    // Each case is converted in both directions, so what was stored must bring back the text that
    // was shown: 05/03/24 is stored with 2024 and shown again with 24.
    for (const Case& c : cases) {
        EXPECT_EQ(TextoParaGravacao(c.tipo, c.gravacao, QString::fromLatin1(c.mostrado), c.partes),
                  QString::fromLatin1(c.gravado))
            << c.mostrado;
        EXPECT_EQ(TextoDaGravacao(c.tipo, c.gravacao, c.a4, QString::fromLatin1(c.gravado), c.partes),
                  QString::fromLatin1(c.mostrado))
            << c.gravado;
    }
    // An empty date is stored as blanks, and its year still widens from two places to four.
    EXPECT_EQ(TextoParaGravacao(dtDDMMAA, fgDDMMAA, u"  /  /  "_s, {}),
              u"  /  /    "_s);
}

TEST(LibFuncoesEditDate, FormatoDeData) {
    const TDateTime d = EncodeDate(2024, 3, 5);
    // Here mm is the month, not minutes, and yy keeps the last two digits of the year.
    EXPECT_EQ(FormataDataTexto(u"dd/mm/yyyy"_s, d), u"05/03/2024"_s);
    EXPECT_EQ(FormataDataTexto(u"mm/yy"_s, d), u"03/24"_s);
}

} // namespace
