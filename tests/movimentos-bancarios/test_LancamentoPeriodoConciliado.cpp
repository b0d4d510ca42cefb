// The bank-movement form typed into as a clerk does: a debit copied from a statement with its minus
// sign stays a debit of the amount, and a hand movement inside a concluded reconciliation cannot be
// deleted (the balance of the closed day stays as the bank showed it).
#include "FixtureMovimentos.h"
#include "banking/FCadLancamentoContaCorrente.h"
#include "components/CLibCustomDbEditNum.h"
#include "platform/core/DateTime.h"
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

// Account 11 concluded to 31/03/2026 with 700,00 at that date: a new debit of 250,00 dated 15/03
// is refused by the form at its clearing date; a linked debit of 80,00 dated 16/03 (no clearing
// date, which the form lets pass) is refused by the database, naming both dates. Nothing is
// written and the concluded month keeps its 700,00; a debit dated 01/04 is taken.
TEST_F(LancamentoPeriodoConciliado, LancamentoNovoNoPeriodoFechadoRecusado) {
    Liga({"USAMOVIMENTOVINCULADO"});
    Movimento(701, 11, "C", "700.00", "2026-03-02");
    Executa(u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '2026-03-31' where PK = 11"_s);
    ASSERT_EQ(SaldoSistema(11, "2026-03-31"), u"700.00"_s);
    struct Caso {
        const char* descricao;
        QDate data;
        const char* vinculado;
        const char16_t* valor;
        QString mensagem; // empty: saved
    };
    const Caso casos[] = {
        {"débito de 250,00 em 15/03", QDate(2026, 3, 15), "N", u"250,00",
         u"Data inferior a conclusão da conciliação da Conta Corrente."_s},
        {"débito vinculado de 80,00 em 16/03", QDate(2026, 3, 16), "S", u"80,00",
         u"Data inferior a conclusão da conciliação da Conta Corrente. A conta 11111 está conciliada até 31/03/2026 "
         "e o lançamento tem data de emissão 16/03/2026"_s},
        {"débito de 250,00 em 01/04", QDate(2026, 4, 1), "N", u"250,00", {}},
    };
    for (const Caso& c : casos) {
        const int antes = Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 11"_s);
        auto f = Abre();
        f->ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f->ToolBar->Estado, 1);
        TClientDataSet& m = *f->cds();
        m.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(11);
        m.FieldByName(u"DEBITOCREDITO")->SetAsString(u"D"_s);
        m.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"PAGAMENTO"_s);
        m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(c.data));
        m.FieldByName(u"VINCULADO")->SetAsString(QString::fromLatin1(c.vinculado));
        if (*c.vinculado == 'S')
            m.FieldByName(u"DATACOMPENSACAO")->Clear();
        else
            m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(c.data));
        f->DbENValor->setFocus();
        QApplication::processEvents();
        f->DbENValor->selectAll();
        QTest::keyClicks(f->DbENValor, QString::fromUtf16(c.valor));
        QTest::keyClick(f->DbENValor, Qt::Key_Tab);
        Textos.clear();
        QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(f->ToolBar->Estado, 0) << c.descricao << ": " << Textos.join(u" | "_s).toStdString();
            EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 11"_s), antes + 1);
        } else {
            EXPECT_NE(f->ToolBar->Estado, 0) << c.descricao;
            EXPECT_TRUE(Textos.join(u" | "_s).contains(c.mensagem))
                << c.descricao << ": " << Textos.join(u" | "_s).toStdString();
            EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 11"_s), antes);
            Respostas = {6};
            f->ToolBar->BotaoCancela->Click();
        }
        EXPECT_EQ(SaldoSistema(11, "2026-03-31"), u"700.00"_s) << c.descricao;
    }
    EXPECT_EQ(SaldoSistema(11, "2026-04-01"), u"450.00"_s);
}

} // namespace
