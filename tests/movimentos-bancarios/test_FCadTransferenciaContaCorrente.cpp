// Transfers through ServerLumetra served in-process on the company scenario: the two halves saved
// together, the destination amount between one or two currencies, the statement presets, the
// accounts compared by key and the delete of both halves.
#include "FixtureMovimentos.h"
#include "banking/FCadTransferenciaContaCorrente.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"

#include <QApplication>
#include <QDate>
#include <QGroupBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class TransferenciaContaCorrente : public MovimentosTeste {
protected:
    std::unique_ptr<TCadTransfContaCorrente> Abre(int pk = 0, TPresetsTransferencia p = {}) {
        auto f = std::make_unique<TCadTransfContaCorrente>(nullptr, std::move(p));
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
    // A new transfer from `origem` to `destino` of `valor`, not yet saved.
    void Nova(TCadTransfContaCorrente& f, int origem, int destino, const char* valor) {
        f.ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f.ToolBar->Estado, 1);
        f.cds()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(origem);
        f.cdsDestino()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(destino);
        f.cds()->FieldByName(u"VALOR")->SetAsCurrency(Rs(valor));
        f.cds()->FieldByName(u"DOCUMENTO")->SetAsString(u"DOC9"_s);
    }
};

// One currency: the destination takes the origin's amount, dates and document; the credit points
// to the debit; a later change of the origin amount reaches the destination.
TEST_F(TransferenciaContaCorrente, MesmaMoeda) {
    auto f = Abre();
    Nova(*f, 11, 12, "300.00");
    EXPECT_EQ(f->cds()->FieldByName(u"DEBITOCREDITO")->AsString(), u"D"_s);
    EXPECT_EQ(f->cds()->FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"Transferência entre contas"_s);
    EXPECT_EQ(f->cdsDestino()->FieldByName(u"DEBITOCREDITO")->AsString(), u"C"_s);
    EXPECT_EQ(f->cdsDestino()->FieldByName(u"DESCRICAOHISTORICO")->AsString(),
              u"Transferência entre contas"_s);
    f->AjustaValorDestino();
    EXPECT_EQ(Texto(f->cdsDestino()->FieldByName(u"VALOR")->AsCurrency()), u"300.00"_s);
    f->cdsDestino()->FieldByName(u"VALOR")->SetAsCurrency(Rs("1.00"));
    f->cds()->FieldByName(u"VALOR")->SetAsCurrency(Rs("320.00"));
    EXPECT_EQ(Texto(f->cdsDestino()->FieldByName(u"VALOR")->AsCurrency()), u"320.00"_s);
    Fotografa(f.get(), u"FCadTransferenciaContaCorrente"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    const int origem = Conta(u"select PK from MOVTOCONTACORRENTE where DEBITOCREDITO = 'D'"_s);
    EXPECT_EQ(
        Conta(u"select count(*) from MOVTOCONTACORRENTE D join MOVTOCONTACORRENTE O on O.PK = "
              "D.FK_MOVTOCONTACORRENTE where D.DEBITOCREDITO = 'C' and D.FK_CONTACORRENTE = 12 and D.VALOR = "
              "320 "
              "and O.FK_CONTACORRENTE = 11 and O.VALOR = 320 and D.DATAEMISSAO = O.DATAEMISSAO and "
              "D.DATACOMPENSACAO = O.DATACOMPENSACAO and D.DOCUMENTO = 'DOC9' and D.LANCAMENTO is not null "
              "and D.LANCAMENTO <> O.LANCAMENTO and O.PK = %1"_s.arg(origem)),
        1);
    EXPECT_EQ(SaldoSistema(11), u"-320.00"_s);
    EXPECT_EQ(SaldoSistema(12), u"320.00"_s);
    EXPECT_EQ(SaldoSistema(12), SomaMovimentos(12));
    EXPECT_EQ(f->ToolBar->Estado, 0);
}

// Two currencies: a typed destination amount survives changes of the origin; a zero one is
// replaced by the origin's.
TEST_F(TransferenciaContaCorrente, DuasMoedas) {
    auto f = Abre();
    Nova(*f, 11, 13, "500.00");
    f->AjustaValorDestino();
    EXPECT_FALSE(f->DbENValorDestino->SomenteLeitura());
    f->cdsDestino()->FieldByName(u"VALOR")->SetAsCurrency(Rs("100.00"));
    f->cds()->FieldByName(u"VALOR")->SetAsCurrency(Rs("520.00"));
    EXPECT_EQ(Texto(f->cdsDestino()->FieldByName(u"VALOR")->AsCurrency()), u"100.00"_s);
    f->cdsDestino()->FieldByName(u"VALOR")->SetAsCurrency(Currency());
    f->AjustaValorDestino();
    EXPECT_EQ(Texto(f->cdsDestino()->FieldByName(u"VALOR")->AsCurrency()), u"520.00"_s);
    f->cdsDestino()->FieldByName(u"VALOR")->SetAsCurrency(Rs("101.00"));
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 13 and VALOR = 101"_s),
              1);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 11 and VALOR = 520"_s),
              1);
}

// Accounts 11 and 12 share a number at two banks: a transfer between them is accepted; the same
// account twice is refused.
TEST_F(TransferenciaContaCorrente, ContasPelaChave) {
    auto f = Abre();
    Nova(*f, 11, 11, "10.00");
    Textos.clear();
    EXPECT_FALSE(f->ValidaContas());
    EXPECT_TRUE(Textos.contains(u"As Contas Origem e Destino devem ser diferentes"_s));
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    f->cdsDestino()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(12);
    EXPECT_TRUE(f->ValidaContas());
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE"_s), 2);
}

// A statement credit line: the reconciled account is the destination and carries the identifier;
// the origin has none; the opener gets the origin's key.
TEST_F(TransferenciaContaCorrente, LinhaDeCreditoNoDestino) {
    TPresetsTransferencia p;
    p.IDLctoBanco = u"FIT-77"_s;
    p.DebitoCredito = u"C"_s;
    p.ContaCorrente = 12;
    p.DataCompensacao = FromQDate(QDate(2026, 3, 18));
    p.Valor = Rs("42.50");
    auto f = std::make_unique<TCadTransfContaCorrente>(nullptr, p);
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    EXPECT_FALSE(f->DbLCBContaDestino->isEnabled());
    EXPECT_TRUE(f->DbLCBContaOrigem->isEnabled());
    EXPECT_FALSE(f->DbENValor->isEnabled());
    f->cds()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(11);
    f->ToolBar->BotaoGrava->Click();
    const int origem = Conta(u"select PK from MOVTOCONTACORRENTE where DEBITOCREDITO = 'D'"_s);
    ASSERT_NE(origem, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->ToolBar->PkRetorno, origem);
    EXPECT_EQ(
        Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 12 and DEBITOCREDITO = 'C' "
              "and IDLCTOBANCO = 'FIT-77' and VALOR = 42.50 and DATACOMPENSACAO = '2026-03-18' and "
              "FK_MOVTOCONTACORRENTE = %1"_s.arg(origem)),
        1);
    EXPECT_EQ(
        Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = %1 and IDLCTOBANCO is null"_s.arg(origem)),
        1);
}

// Deleting a transfer removes both movements; a movement nobody points to is no transfer.
TEST_F(TransferenciaContaCorrente, ExclusaoLevaAsDuasMetades) {
    Movimento(701, 11, "D", "80.00");
    Movimento(702, 12, "C", "80.00", "2026-03-10", u", FK_MOVTOCONTACORRENTE"_s, u", 701"_s);
    Movimento(703, 11, "D", "9.00");
    Executa(
        u"update MOVTOCONTACORRENTE set DESCRICAOHISTORICO = 'Transferência entre contas' where PK = 703"_s);
    {
        auto g = Abre(703);
        EXPECT_TRUE(g->cds()->IsEmpty());
    }
    auto f = Abre(0);
    EXPECT_EQ(f->cds()->FieldByName(u"PK")->AsInteger(), 701);
    EXPECT_EQ(f->cdsDestino()->RecordCount(), 1);
    Respostas = {6};
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK in (701, 702)"_s), 0)
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 703"_s), 1);
    EXPECT_EQ(SaldoSistema(12), SomaMovimentos(12));
}

} // namespace

namespace {

// "Altera" edits both halves: a new origin history gives both texts and the destination's history;
// "Cancela" drops the changes of both.
TEST_F(TransferenciaContaCorrente, AlteraECancelaAsDuasMetades) {
    Movimento(701, 11, "D", "80.00");
    Movimento(702, 12, "C", "80.00", "2026-03-10", u", FK_MOVTOCONTACORRENTE"_s, u", 701"_s);
    auto f = Abre(701);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    EXPECT_TRUE(f->cdsDestino()->EmEdicao());
    f->cds()->FieldByName(u"FK_HISTORICOS")->SetAsInteger(602);
    f->SaiHistoricoOrigem();
    EXPECT_EQ(f->cds()->FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"DEPOSITO"_s);
    EXPECT_EQ(f->cdsDestino()->FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"DEPOSITO"_s);
    EXPECT_EQ(f->cdsDestino()->FieldByName(u"FK_HISTORICOS")->AsInteger(), 602);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(f->cdsDestino()->FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"MOV 702"_s);
    f->ToolBar->BotaoAltera->Click();
    f->cds()->FieldByName(u"FK_HISTORICOS")->SetAsInteger(602);
    f->SaiHistoricoOrigem();
    f->cds()->FieldByName(u"VALOR")->SetAsCurrency(Rs("90.00"));
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK in (701, 702) and VALOR = 90 and "
                    "DESCRICAOHISTORICO = 'DEPOSITO' and FK_HISTORICOS = 602"_s),
              2);
    EXPECT_EQ(SaldoSistema(12), SomaMovimentos(12));
}

// The movement number typed in the form is checked as the movement form checks it: one used by
// another movement of the company is refused at once and the transfer is not saved; one used
// only in another company is free.
TEST_F(TransferenciaContaCorrente, NumeroDeLancamentoJaUsado) {
    Movimento(701, 11, "D", "80.00");
    const int usado = Conta(u"select LANCAMENTO from MOVTOCONTACORRENTE where PK = 701"_s);
    // a movement of company 3, in its account 14
    Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, DATAEMISSAO,\n"
            "  DATACOMPENSACAO, VINCULADO, DESCRICAOHISTORICO) values (703, 3, 14, 'D', 5, '2026-03-10', '2026-03-10',\n"
            "  'N', 'MOV 703')"_s);
    Executa(u"update MOVTOCONTACORRENTE set LANCAMENTO = 777001 where PK = 703"_s);
    auto f = Abre();
    MostraJanela(*f);
    Nova(*f, 11, 12, "300.00");
    const auto digita = [&](int numero) {
        f->DbENLancamento->setFocus();
        QApplication::processEvents();
        f->DbENLancamento->selectAll();
        QTest::keyClicks(f->DbENLancamento, QString::number(numero));
        QTest::keyClick(f->DbENLancamento, Qt::Key_Tab);
        QApplication::processEvents();
    };
    Textos.clear();
    digita(usado);
    EXPECT_EQ(Textos, QStringList{u"Código já existe"_s});
    // the number stays in the edit, for the user to change
    EXPECT_EQ(f->DbENLancamento->AsInteger(), usado);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_EMPRESAS = 1"_s), 1);

    Textos.clear();
    digita(777001);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_EMPRESAS = 1 and LANCAMENTO = 777001 and "
                    "DEBITOCREDITO = 'D' and VALOR = 300"_s),
              1);
    EXPECT_EQ(SaldoSistema(11), SomaMovimentos(11));
}

} // namespace
