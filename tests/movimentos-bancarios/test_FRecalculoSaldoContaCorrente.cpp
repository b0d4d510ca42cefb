// The recalculation of stored balances through ServerLumetra served in-process: one account, or
// every account of the company when none is chosen.
#include "FixtureMovimentos.h"
#include "banking/FRecalculoSaldoContaCorrente.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class RecalculoSaldo : public MovimentosTeste {};

TEST_F(RecalculoSaldo, UmaContaOuTodas) {
    Movimento(701, 11, "C", "100.00");
    Movimento(702, 12, "D", "40.00");
    // stored balances gone wrong
    Executa(u"delete from SALDOCONTACORRENTE"_s);
    EXPECT_EQ(SaldoSistema(11), u"0.00"_s);
    {
        TRecalculoSaldoContaCorrente f(nullptr);
        f.show();
        EXPECT_EQ(f.EdAgencia->text(), u"Todas as Contas"_s);
        EXPECT_EQ(f.EdBanco->text(), u"Todos os Bancos"_s);
        f.cdsPanel()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(11);
        f.ContaEscolhida();
        EXPECT_EQ(f.EdBanco->text(), u"999 - BANCO UM"_s);
        Fotografa(&f, u"FRecalculoSaldoContaCorrente"_s);
        ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    }
    EXPECT_EQ(SaldoSistema(11), u"100.00"_s);
    EXPECT_EQ(SaldoSistema(12), u"0.00"_s);
    {
        TRecalculoSaldoContaCorrente f(nullptr);
        f.show();
        ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    }
    EXPECT_EQ(SaldoSistema(12), u"-40.00"_s);
    EXPECT_EQ(SaldoSistema(12), SomaMovimentos(12));
}

} // namespace
