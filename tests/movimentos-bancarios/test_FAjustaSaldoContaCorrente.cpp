// The balance adjustment through ServerLumetra served in-process: the system balance of the
// account at the date, the difference posted as one movement, equal balances writing nothing.
#include "FixtureMovimentos.h"
#include "banking/FAjustaSaldoContaCorrente.h"
#include "components/CLibDbLookupComboBox.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class AjustaSaldo : public MovimentosTeste {};

// 1.000,00 in the system, 950,00 at the bank: a debit of 50,00; then both balances agree.
TEST_F(AjustaSaldo, DebitoDaDiferenca) {
    Movimento(701, 11, "C", "1000.00", "2026-03-01");
    TAjustaSaldoContaCorrente f(nullptr);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Ajusta Saldo da  Conta Corrente"_s);
    TClientDataSet& p = *f.cdsPanel();
    EXPECT_EQ(p.FieldByName(u"HISTORICO")->AsString(), u"Ajuste de Saldo Bancário"_s);
    p.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 31)));
    p.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(11);
    EXPECT_EQ(Texto(p.FieldByName(u"SALDOSISTEMA")->AsCurrency()), u"1000.00"_s);
    p.FieldByName(u"SALDOBANCO")->SetAsCurrency(Rs("950.00"));
    EXPECT_EQ(f.EdTipo->text(), u"Débito"_s);
    EXPECT_EQ(Texto(p.FieldByName(u"VALORLANCAR")->AsCurrency()), u"50.00"_s);
    // only the date changed: the balance is read again, the bank's stays
    p.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 2, 28)));
    EXPECT_EQ(Texto(p.FieldByName(u"SALDOSISTEMA")->AsCurrency()), u"0.00"_s);
    EXPECT_EQ(Texto(p.FieldByName(u"SALDOBANCO")->AsCurrency()), u"950.00"_s);
    EXPECT_EQ(f.EdTipo->text(), u"Crédito"_s);
    p.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 31)));
    Fotografa(&f, u"FAjustaSaldoContaCorrente"_s);
    ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 11 and DEBITOCREDITO = 'D' "
              "and VALOR = 50 and DATAEMISSAO = '2026-03-31' and DATACOMPENSACAO = '2026-03-31' and "
              "VINCULADO = "
              "'N' and DESCRICAOHISTORICO = 'Ajuste de Saldo Bancário' and LANCAMENTO is not null and "
              "FK_EMPRESAS = 1"_s),
        1);
    EXPECT_EQ(SaldoSistema(11, "2026-03-31"), u"950.00"_s);
    EXPECT_EQ(SaldoSistema(11), SomaMovimentos(11));
    // ready for the next account; the form stays open
    EXPECT_TRUE(p.FieldByName(u"FK_CONTACORRENTE")->IsNull());
    EXPECT_TRUE(f.EdTipo->text().isEmpty());
    EXPECT_TRUE(f.isVisible());
}

// An overdraft at the bank is compared like any value; equal balances write nothing.
TEST_F(AjustaSaldo, SaldoNegativoEIgualdade) {
    Movimento(701, 12, "C", "100.00", "2026-03-01");
    TAjustaSaldoContaCorrente f(nullptr);
    f.show();
    TClientDataSet& p = *f.cdsPanel();
    p.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 31)));
    p.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(12);
    p.FieldByName(u"SALDOBANCO")->SetAsCurrency(Rs("100.00"));
    EXPECT_TRUE(f.EdTipo->text().isEmpty());
    Textos.clear();
    EXPECT_FALSE(f.Confirma());
    EXPECT_TRUE(Textos.contains(u"Não há diferença entre os saldos."_s));
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE"_s), 1);
    p.FieldByName(u"SALDOBANCO")->SetAsCurrency(Rs("-20.00"));
    EXPECT_EQ(f.EdTipo->text(), u"Débito"_s);
    EXPECT_EQ(Texto(p.FieldByName(u"VALORLANCAR")->AsCurrency()), u"120.00"_s);
    ASSERT_TRUE(f.Confirma());
    EXPECT_EQ(SaldoSistema(12, "2026-03-31"), u"-20.00"_s);
}

// Another station posts a movement after the system balance was read: the confirmation reads it
// again, shows the new difference and writes nothing until the clerk confirms what is shown, so
// the account ends at the bank's balance, not off by the other station's movement.
TEST_F(AjustaSaldo, SaldoMudadoPorOutraEstacao) {
    Movimento(701, 11, "C", "1000.00", "2026-03-01");
    TAjustaSaldoContaCorrente f(nullptr);
    f.show();
    TClientDataSet& p = *f.cdsPanel();
    p.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 31)));
    p.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(11);
    p.FieldByName(u"SALDOBANCO")->SetAsCurrency(Rs("950.00"));
    EXPECT_EQ(Texto(p.FieldByName(u"VALORLANCAR")->AsCurrency()), u"50.00"_s);
    Movimento(702, 11, "C", "30.00", "2026-03-15"); // the other station
    Textos.clear();
    QTest::mouseClick(f.BtnConfirma, Qt::LeftButton);
    EXPECT_TRUE(Textos.contains(
        u"O saldo no sistema mudou desde que foi lido (outro lançamento na conta): confira o valor a lançar e confirme de novo."_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 11"_s), 2);
    EXPECT_EQ(Texto(p.FieldByName(u"SALDOSISTEMA")->AsCurrency()), u"1030.00"_s);
    EXPECT_EQ(f.EdTipo->text(), u"Débito"_s);
    EXPECT_EQ(Texto(p.FieldByName(u"VALORLANCAR")->AsCurrency()), u"80.00"_s);
    QTest::mouseClick(f.BtnConfirma, Qt::LeftButton);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 11 and "
                    "DEBITOCREDITO = 'D' and VALOR = 80"_s),
              1);
    EXPECT_EQ(SaldoSistema(11, "2026-03-31"), u"950.00"_s);
}

} // namespace
