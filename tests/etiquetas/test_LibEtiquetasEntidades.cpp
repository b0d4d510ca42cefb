// The parameters of the entity label selection.
#include "reports/LibEtiquetasEntidades.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks how the label criteria become provider parameters and how two birthdays written as
// day/month are put in order. The first test turns a filled TCriteriosEtiquetasEntidades into name
// and value pairs and looks them up by name, so their order in the list does not matter. A name
// that is not found gives an invalid QVariant, which reads as 0 or empty text and so fails these
// expectations, none of which is 0 or blank.
QVariant Valor(const QList<QPair<QString, QVariant>>& p, const QString& nome) {
    for (const auto& [n, v] : p)
        if (n == nome) return v;
    return {};
}

TEST(EtiquetasEntidades, ParametrosDoProvedor) {
    TCriteriosEtiquetasEntidades c;
    c.FkTipoEndereco = 2;
    c.CodigoInicial = 10;
    c.CodigoFinal = 20;
    c.CadastroFinal = 46005; // 14/12/2025
    c.NascimentoInicial = u"15/03"_s;
    c.NascimentoFinal = u"10/04"_s;
    c.Fornecedor = false;
    const auto p = ParametrosEtiquetasEntidades(c, 1, 10);
    EXPECT_EQ(p.size(), 27);
    EXPECT_EQ(Valor(p, u"iFK_Empresas"_s).toInt(), 1);
    EXPECT_EQ(Valor(p, u"iFK_GrupoEmpresas"_s).toInt(), 10);
    EXPECT_EQ(Valor(p, u"iFK_TipoEndereco"_s).toInt(), 2);
    // CadastroInicial is not set above, so it goes out as day 0 of the date count; day 46005 of
    // the same count is 14.12.2025.
    EXPECT_EQ(Valor(p, u"dCadastroInicial"_s).toString(), u"30.12.1899"_s);
    EXPECT_EQ(Valor(p, u"dCadastroFinal"_s).toString(), u"14.12.2025"_s);
    EXPECT_EQ(Valor(p, u"iDiaNascInicial"_s).toInt(), 15);
    EXPECT_EQ(Valor(p, u"iMesNascInicial"_s).toInt(), 3);
    EXPECT_EQ(Valor(p, u"iDiaNascFinal"_s).toInt(), 10);
    EXPECT_EQ(Valor(p, u"iMesNascFinal"_s).toInt(), 4);
    EXPECT_EQ(Valor(p, u"sFornecedor"_s).toString(), u"N"_s);
    EXPECT_EQ(Valor(p, u"sTransportadora"_s).toString(), u"N"_s);
    EXPECT_EQ(Valor(p, u"sCepInicial"_s).toString(), u"00000-000"_s);
    EXPECT_EQ(Valor(p, u"sCepFinal"_s).toString(), u"99999-999"_s);
}

TEST(EtiquetasEntidades, OrdemDoAniversario) {
    struct Caso {
        const char16_t* inicial;
        const char16_t* final;
        bool ordem;
    };
    // The month weighs more than the day: 15/03 to 10/04 is in order although 15 is above 10.
    // Equal dates pass.
    const Caso casos[] = {{u"01/01", u"31/12", true},  {u"15/03", u"10/04", true},
                          {u"10/05", u"09/05", false}, {u"10/05", u"10/05", true},
                          {u"28/02", u"29/02", true},  {u"01/12", u"30/11", false}};
    for (const Caso& k : casos)
        EXPECT_EQ(NascimentoEmOrdem(QString::fromUtf16(k.inicial), QString::fromUtf16(k.final)), k.ordem)
            << QString::fromUtf16(k.inicial).toStdString() << "-"
            << QString::fromUtf16(k.final).toStdString();
}

} // namespace
