// The main menu's "Envio de Boletos para Banco" and "Envio de Pagamentos" find their forms by
// name, each with its form's name for rights.
#include "banking/LibAberturasBanking.h"
#include "framework/LibAberturas.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(AberturasRemessa, RegisteredWithTheirFormNames) {
    RegistraAberturasBanking();
    EXPECT_TRUE(AberturaRegistrada(u"AbreGeraRemessaCNAB"_s));
    EXPECT_EQ(FormDaAbertura(u"AbreGeraRemessaCNAB"_s), u"GeraRemessaCNAB"_s);
    EXPECT_TRUE(AberturaRegistrada(u"AbreGeraRemessaPagtosCNAB"_s));
    EXPECT_EQ(FormDaAbertura(u"AbreGeraRemessaPagtosCNAB"_s), u"GeraRemessaPagtosCNAB"_s);
}
