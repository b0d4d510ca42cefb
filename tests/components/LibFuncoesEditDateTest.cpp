#include "components/LibFuncoesEditDate.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

QString Dois(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

TEST(LibFuncoesEditDate, PicturesEMascaras) {
    struct Case {
        TTipoPictureDate tipo;
        bool a4;
        const char* picture;
        const char* vazio;
    };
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
    const Case cases[] = {
        {dtDDMMAA, false, QStringLiteral("05/03/24"), QStringLiteral("05/03/24")},
        {dtDDMMAA, true, QStringLiteral("05/03/2024"), QStringLiteral("05/03/2024")},
        {dtDDMMAA, false, QStringLiteral("05/03/  "), QStringLiteral("05/03/  ")},
        {dtMMAA, false, QStringLiteral("03/24"), QStringLiteral("01/03/24")},
        {dtDD, false, QStringLiteral("10"),
         QStringLiteral("10/") + Dois(hoje.month()) + QLatin1Char('/') + QString::number(hoje.year())},
        {dtDDMM, false, QStringLiteral("10/04"), QStringLiteral("10/04/") + QString::number(hoje.year())},
        {dtAA, true, QStringLiteral("2025"),
         QStringLiteral("01/") + Dois(hoje.month()) + QStringLiteral("/2025")},
    };
    for (const Case& c : cases) {
        TPartesData p;
        EXPECT_EQ(CompletaTextoData(c.tipo, c.a4, c.texto, p), c.completo) << c.texto.toStdString();
    }
    TPartesData p;
    CompletaTextoData(dtDDMMAA, false, QStringLiteral("05/03/00"), p);
    EXPECT_EQ(p.Ano, 2000);
    CompletaTextoData(dtDDMMAA, false, QStringLiteral("05/03/24"), p);
    EXPECT_EQ(p.Dia, 5);
    EXPECT_EQ(p.Mes, 3);
    EXPECT_EQ(p.Ano, 24);

    EXPECT_EQ(FormataTextoData(dtDDMMAA, {5, 3, 24}, false), QStringLiteral("05/03/24"));
    EXPECT_EQ(FormataTextoData(dtDDMMAA, {5, 3, 2024}, true), QStringLiteral("05/03/2024"));
    EXPECT_EQ(FormataTextoData(dtMMAA, {1, 3, 2024}, false), QStringLiteral("03/24"));
    EXPECT_EQ(FormataTextoData(dtDDMM, {9, 12, 2024}, false), QStringLiteral("09/12"));
    EXPECT_EQ(FormataTextoData(dtAA, {1, 1, 2024}, true), QStringLiteral("2024"));
    EXPECT_EQ(FormataTextoData(dtMM, {1, 7, 2024}, true), QStringLiteral("07"));
}

TEST(LibFuncoesEditDate, PartesDoTexto) {
    TPartesData p{9, 9, 1999};
    PartesDataDoTexto(dtDDMMAA, false, QStringLiteral("5 /03/24"), p);
    EXPECT_EQ(p.Dia, 5);
    EXPECT_EQ(p.Mes, 3);
    EXPECT_EQ(p.Ano, 24);
    p = {0, 0, 0};
    PartesDataDoTexto(dtDDMMAA, false, QStringLiteral("15/  /  "), p);
    EXPECT_EQ(p.Dia, 15);
    EXPECT_EQ(p.Mes, QDate::currentDate().month());
    EXPECT_EQ(p.Ano, 2000); // a two-digit blank year reads as 0, which is 2000
}

TEST(LibFuncoesEditDate, CorrigeTexto) {
    EXPECT_EQ(CorrigeTextoData(QStringLiteral("05/03/24  "), QStringLiteral("050324  "), dtDDMMAA, {}, true),
              QStringLiteral("05/03/2024"));
    EXPECT_EQ(CorrigeTextoData(QStringLiteral("05/03/69  "), QStringLiteral("050369  "), dtDDMMAA, {}, true),
              QStringLiteral("05/03/2069"));
    EXPECT_EQ(CorrigeTextoData(QStringLiteral("05/3 "), QStringLiteral("053 "), dtDDMM, {}, false),
              QStringLiteral("05/03"));
    EXPECT_EQ(CorrigeTextoData(QStringLiteral("7 "), QStringLiteral("7 "), dtDD, {}, false),
              QStringLiteral("07"));
    EXPECT_EQ(CorrigeTextoData(QStringLiteral("  /  /  "), QStringLiteral("      "), dtDDMMAA, {}, false),
              QStringLiteral("  /  /  "));
}

TEST(LibFuncoesEditDate, Gravacao) {
    struct Case {
        TTipoPictureDate tipo;
        TTipoPictureGravacao gravacao;
        bool a4;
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
    for (const Case& c : cases) {
        EXPECT_EQ(TextoParaGravacao(c.tipo, c.gravacao, QString::fromLatin1(c.mostrado), c.partes),
                  QString::fromLatin1(c.gravado))
            << c.mostrado;
        EXPECT_EQ(TextoDaGravacao(c.tipo, c.gravacao, c.a4, QString::fromLatin1(c.gravado), c.partes),
                  QString::fromLatin1(c.mostrado))
            << c.gravado;
    }
    EXPECT_EQ(TextoParaGravacao(dtDDMMAA, fgDDMMAA, QStringLiteral("  /  /  "), {}),
              QStringLiteral("  /  /    "));
}

TEST(LibFuncoesEditDate, FormatoDeData) {
    const TDateTime d = EncodeDate(2024, 3, 5);
    EXPECT_EQ(FormataDataTexto(QStringLiteral("dd/mm/yyyy"), d), QStringLiteral("05/03/2024"));
    EXPECT_EQ(FormataDataTexto(QStringLiteral("mm/yy"), d), QStringLiteral("03/24"));
}

} // namespace
