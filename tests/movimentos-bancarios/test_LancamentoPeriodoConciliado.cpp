// The bank-movement form typed into as a clerk does: a debit copied from a statement with its minus
// sign stays a debit of the amount, and a hand movement inside a concluded reconciliation cannot be
// deleted (the balance of the closed day stays as the bank showed it).
#include "FixtureMovimentos.h"
#include "banking/FCadLancamentoContaCorrente.h"
#include "components/CLibCustomDbEditNum.h"
#include "tests/support/AplicacaoTeste.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class LancamentoPeriodoConciliado : public MovimentosTeste {
protected:
    std::unique_ptr<TCadMovContaCorrente> Abre(int pk = 0) {
        auto f = std::make_unique<TCadMovContaCorrente>(nullptr, TPresetsExtrato{});
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        return f;
    }
};

// "-25000" typed into the value of a debit: the minus sign is not taken, the movement is a debit of
// 25.000,00 and the account falls by it.
TEST_F(LancamentoPeriodoConciliado, DebitoCopiadoComSinalContinuaDebito) {
    struct Caso {
        const char16_t* digitado;
        const char* valor;
    };
    const Caso casos[] = {{u"-25000", "25000.00"}, {u"25000-", "0.00"}, {u"1234,5", "1234.50"}};
    for (const Caso& c : casos) {
        auto f = Abre();
        f->ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f->ToolBar->Estado, 1);
        f->DbENValor->setFocus();
        QApplication::processEvents();
        f->DbENValor->selectAll();
        QTest::keyClicks(f->DbENValor, QString::fromUtf16(c.digitado));
        QTest::keyClick(f->DbENValor, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(Texto(f->cds()->FieldByName(u"VALOR")->AsCurrency()), QString::fromLatin1(c.valor))
            << QString::fromUtf16(c.digitado).toStdString();
        Respostas = {6};
        f->ToolBar->BotaoCancela->Click();
    }
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    f->cds()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(11);
    f->cds()->FieldByName(u"DEBITOCREDITO")->SetAsString(u"D"_s);
    f->cds()->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"PAGAMENTO"_s);
    f->DbENValor->setFocus();
    QApplication::processEvents();
    f->DbENValor->selectAll();
    QTest::keyClicks(f->DbENValor, u"-25000"_s);
    QTest::keyClick(f->DbENValor, Qt::Key_Tab);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(SaldoSistema(11), u"-25000.00"_s);
    EXPECT_EQ(SaldoSistema(11), SomaMovimentos(11));
}

// A hand debit of 100,00 on 10/03 with the reconciliation concluded to 31/03: "Exclui" + "Sim" is
// refused with the reason and the balance of 31/03 stays -100,00; once the concluded date is moved
// back, it goes.
TEST_F(LancamentoPeriodoConciliado, LancamentoManualNoPeriodoFechadoNaoEExcluido) {
    Movimento(701, 11, "D", "100.00");
    Executa(u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '2026-03-31' where PK = 11"_s);
    ASSERT_EQ(SaldoSistema(11, "2026-03-31"), u"-100.00"_s);
    auto f = Abre(701);
    Textos.clear();
    Respostas = {6};
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.join(u" | "_s).contains(
        u"está no período de conciliação concluída da Conta Corrente (até 31/03/2026)"_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 701"_s), 1);
    EXPECT_EQ(SaldoSistema(11, "2026-03-31"), u"-100.00"_s);

    Executa(u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '2026-02-28' where PK = 11"_s);
    Textos.clear();
    Respostas = {6};
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 701"_s), 0)
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(SaldoSistema(11, "2026-03-31"), u"0.00"_s);
}

} // namespace
