// The boleto forms are opened by name: the main menu's items "Boletos", "Lote de Boletos" and
// "Gera Boletos" and the receivable título's boleto button find them, each with its form's name
// for rights.
#include "banking/LibAberturasBanking.h"
#include "framework/LibAberturas.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(AberturasBoletos, RegistradasComOsNomesDosForms) {
    RegistraAberturasBanking();
    struct Caso {
        const char16_t* abertura;
        const char16_t* form;
    };
    const Caso casos[] = {
        {u"AbreCadBoletos", u"CadBoletos"},
        {u"AbreGeraBoletos", u"GeraBoletos"},
        {u"AbreCadLoteBoletos", u"CadLoteBoletos"},
    };
    for (const Caso& c : casos) {
        EXPECT_TRUE(AberturaRegistrada(QString::fromUtf16(c.abertura)))
            << QString::fromUtf16(c.abertura).toStdString();
        EXPECT_EQ(FormDaAbertura(QString::fromUtf16(c.abertura)), QString::fromUtf16(c.form));
    }
}
