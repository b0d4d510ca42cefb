/*
 * Clears the registry of openings, runs the master-data registration once and asks the registry
 * about nine names, comparing the form stored with each, so a dropped or renamed entry shows up
 * under its own name.
 */
#include "framework/LibAberturas.h"
#include "masterdata/LibAberturasMasterData.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The menu and the "+" buttons of other registers find these forms by name, each checking the right
// on its own form.
TEST(AberturasRateio, RegistradasComOFormDoDireito) {
    // The registry outlives a single test, so entries left by another one could satisfy the checks
    // below; clearing again at the end keeps these from leaking onward.
    LimpaAberturas();
    RegistraAberturasMasterData();
    struct Caso {
        const char16_t* abertura;
        const char16_t* form;
    };
    const Caso casos[] = {
        {u"AbreCadNivelAreasEmpresas", u"CadNivelAreasEmpresas"},
        {u"AbreCadAreas", u"CadAreas"},
        {u"AbreSelAreaEmpresa", u""},
        {u"AbreCadRateioAreasEmpresa", u"CadRateioAreasEmpresa"},
        {u"AbreCadRateioCentroCusto", u"CadRateioCentroCusto"},
        {u"AbreCadCentroCusto", u"CadCentroCusto"},
        {u"AbreCadClassFinanceira", u"CadClassFinanceira"},
        {u"AbreNiveisClassFinanceira", u""},
        {u"AbreCadHistorico", u"CadHistorico"},
    };
    for (const Caso& c : casos) {
        const QString nome = QString::fromUtf16(c.abertura);
        EXPECT_TRUE(AberturaRegistrada(nome)) << nome.toStdString();
        EXPECT_EQ(FormDaAbertura(nome), QString::fromUtf16(c.form)) << nome.toStdString();
    }
    LimpaAberturas();
}

} // namespace
