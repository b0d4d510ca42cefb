// The received-cheque forms are reached by name: the menu items, the speed button, the alert of
// cheques to deposit and the other forms' buttons call these openers.
#include "banking/LibAberturasBanking.h"
#include "framework/LibAberturas.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(AberturasBanking, ChequesRecebidos) {
    RegistraAberturasBanking();
    struct Caso {
        const char16_t* abertura;
        const char16_t* form;
    };
    const Caso casos[] = {
        {u"AbreCadControleCheque", u"CadControleCheque"},
        {u"AbreCadHistoricoCheque", u"CadHistoricoCheque"},
        {u"AbreOperacoesCheques", u"OperacoesCheques"},
        {u"AbreSelConControleCheques", u"SelConControleCheques"},
        {u"AbreSelRelControleCheques", u"SelRelControleCheques"},
        {u"AbreConControleCheques", u""},
    };
    for (const Caso& c : casos) {
        EXPECT_TRUE(AberturaRegistrada(QString::fromUtf16(c.abertura)))
            << QString::fromUtf16(c.abertura).toStdString();
        EXPECT_EQ(FormDaAbertura(QString::fromUtf16(c.abertura)), QString::fromUtf16(c.form));
    }
}
