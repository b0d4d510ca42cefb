// The receipts of a card administrator end to end: the open instalments listed and marked, the
// amounts received, the totals by kind, and the batch stored as one movement with its receipts;
// the value dialog alone.
#include "banking/FBaixaControleCartao.h"
#include "ApoioCartoes.h"
#include "banking/FAlteraValor.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class BaixaCartaoTeste : public CartoesTeste {
protected:
    void SetUp() override {
        CartoesTeste::SetUp();
        // Sale 1: credit, one instalment of 97,50 to receive on 06/04; sale 2: debit, 32,50 on 06/03.
        Executa(
            u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
            "VALORVENDA, TAXAADMINISTRATIVA, NUMEROPARCELAS, DATALANCAMENTO, APROVACAO) values (1, 1, 30, 1, "
            "'C', 100, 2.50, 1, '2026-03-05', 'A1')"_s);
        Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
                "VALORRECEBER, DATAREPASSE) values (11, 1, 1, 100, 97.50, '2026-04-06')"_s);
        Executa(
            u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
            "VALORVENDA, TAXAADMINISTRATIVA, NUMEROPARCELAS, DATALANCAMENTO, APROVACAO) values (2, 1, 30, 2, "
            "'D', 33, 1.50, 1, '2026-03-05', 'A2')"_s);
        Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
                "VALORRECEBER, DATAREPASSE) values (21, 2, 1, 33, 32.50, '2026-03-06')"_s);
    }
    std::unique_ptr<TBaixaControleCartao> Abre() {
        auto f = std::make_unique<TBaixaControleCartao>(nullptr);
        f->show();
        f->DbLCBAdmCartao->AtribuiTexto(u"30"_s);
        f->EdDataRecebimento->SetAsDate(FromQDate(QDate(2026, 4, 7)));
        return f;
    }
    // Moves to the row of instalment Pk.
    static void Vai(TBaixaControleCartao& f, int pk) {
        ASSERT_TRUE(f.cdsSelecaoCartao()->Locate(u"PK"_s, pk));
    }
    QString Abertos() {
        return Linhas(
                   u"select cast(VALOREMABERTO as varchar(20)) from PARCELASCONTROLECARTAO where PK in (11, 21) order by PK"_s)
            .join(u' ');
    }
};

// 32,50 debit + 97,50 credit: the totals by kind, one credit movement of 130,00 on the receipt
// date in the administrator's account, two receipts, nothing left open.
TEST_F(BaixaCartaoTeste, LoteDeDuasParcelas) {
    auto f = Abre();
    EXPECT_FALSE(f->PanelSelecao->isEnabled());
    ASSERT_TRUE(f->Pesquisa()) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(f->PanelSelecao->isEnabled());
    EXPECT_FALSE(f->PanelParametros->isEnabled());
    EXPECT_EQ(f->cdsSelecaoCartao()->RecordCount(), 2);
    Vai(*f, 11);
    EXPECT_EQ(f->cdsSelecaoCartao()->FieldByName(u"CalcMarcado"_s)->AsString(), u"X"_s);
    EXPECT_EQ(f->cdsSelecaoCartao()->FieldByName(u"CalcParcela"_s)->AsString(), u"1/1"_s);
    EXPECT_EQ(f->TotalDebito(), Rs("32.50"));
    EXPECT_EQ(f->TotalCredito(), Rs("97.50"));
    EXPECT_EQ(f->TotalGeral(), Rs("130.00"));
    EXPECT_EQ(f->LblTotalGeral->text(), u"130,00"_s);
    EXPECT_TRUE(f->BtnConfirma->isEnabled());
    Fotografa(f.get(), u"FBaixaControleCartao"_s);

    // nothing marked: nothing to confirm
    f->MarcaTodos(false);
    EXPECT_EQ(f->TotalGeral(), Currency());
    EXPECT_FALSE(f->BtnConfirma->isEnabled());
    f->MarcaTodos(true);

    Respostas = {6};
    ASSERT_TRUE(f->Confirma()) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(Textos.contains(u"Confirma Criação do Lote?"_s));
    EXPECT_TRUE(f->PanelParametros->isEnabled());
    EXPECT_FALSE(f->cdsSelecaoCartao()->Active());
    EXPECT_EQ(Linhas(u"select FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, DEBITOCREDITO, "
                     "cast(DATAEMISSAO as varchar(10)), cast(DATACOMPENSACAO as varchar(10)), "
                     "cast(VALOR as varchar(20)), VINCULADO from MOVTOCONTACORRENTE"_s),
              QStringList{u"1 11 Recebimento REDE C 2026-04-07 2026-04-07 130.00 N"_s});
    EXPECT_EQ(Linhas(u"select FK_PARCELASCONTROLECARTAO, cast(VALORRECEBIDO as varchar(20)) from "
                     u"RECEBIMENTOPARCCONTROLECARTAO "
                     "order by FK_PARCELASCONTROLECARTAO"_s),
              (QStringList{u"11 97.50"_s, u"21 32.50"_s}));
    EXPECT_EQ(Abertos(), u"0.00 0.00"_s);
    ConfereDinheiro();
}

// 30,00 received for the 32,50 debit instalment leaves 2,50 open, listed again next time; an
// amount above the open value is kept; 0 on a marked row gives the open value back; an unmarked
// row receives nothing.
TEST_F(BaixaCartaoTeste, ValorRecebidoMenorFicaEmAberto) {
    auto f = Abre();
    ASSERT_TRUE(f->Pesquisa());
    Vai(*f, 21);
    QuandoModal([](QWidget* w) {
        auto* d = qobject_cast<TAlteraValor*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), u"Valor a Receber"_s);
        EXPECT_EQ(d->EdValor->AsCurrency(), Rs("32.50"));
        d->EdValor->SetAsCurrency(Rs("30.00"));
        d->BtnConfirma->click();
    });
    f->ValorAReceber();
    EXPECT_EQ(f->cdsSelecaoCartao()->FieldByName(u"CalcValorAReceber"_s)->AsCurrency(), Rs("30.00"));
    EXPECT_EQ(f->TotalDebito(), Rs("30.00"));
    f->DefineValorAReceber(Rs("40.00"));
    EXPECT_EQ(f->TotalDebito(), Rs("40.00"));
    f->DefineValorAReceber(Currency());
    EXPECT_EQ(f->TotalDebito(), Rs("32.50"));
    f->MarcaDesmarca();
    EXPECT_EQ(f->cdsSelecaoCartao()->FieldByName(u"CalcValorAReceber"_s)->AsCurrency(), Currency());
    f->DefineValorAReceber(Rs("5.00"));
    EXPECT_EQ(f->cdsSelecaoCartao()->FieldByName(u"CalcValorAReceber"_s)->AsCurrency(), Currency());
    f->MarcaDesmarca();
    f->DefineValorAReceber(Rs("30.00"));
    EXPECT_EQ(f->TotalGeral(), Rs("127.50"));
    Respostas = {6};
    ASSERT_TRUE(f->Confirma());
    EXPECT_EQ(Abertos(), u"0.00 2.50"_s);
    EXPECT_EQ(Linhas(u"select cast(VALOR as varchar(20)) from MOVTOCONTACORRENTE"_s),
              QStringList{u"127.50"_s});
    ConfereDinheiro();

    ASSERT_TRUE(f->Pesquisa());
    ASSERT_EQ(f->cdsSelecaoCartao()->RecordCount(), 1);
    EXPECT_EQ(f->cdsSelecaoCartao()->FieldByName(u"PK"_s)->AsInteger(), 21);
    EXPECT_EQ(f->TotalDebito(), Rs("2.50"));
}

// The batch through the mouse and the grid's keys: "&Pesquisa" clicked, Space unmarks and marks
// the debit row, Enter opens the value dialog where 30,00 is typed, "&Confirma" clicked and
// answered Sim: one movement of 127,50 (97,50 + 30,00), 2,50 left open on the debit instalment.
TEST_F(BaixaCartaoTeste, LotePeloMouseETeclado) {
    auto f = Abre();
    MostraJanela(*f);
    QTest::mouseClick(f->BtnPesquisa, Qt::LeftButton);
    ASSERT_TRUE(f->cdsSelecaoCartao()->Active()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->LblTotalGeral->text(), u"130,00"_s);
    Vai(*f, 21);
    QTest::keyClick(f->GridSelecao, Qt::Key_Space);
    EXPECT_EQ(f->LblTotalDebito->text(), u"0,00"_s);
    EXPECT_EQ(f->LblTotalGeral->text(), u"97,50"_s);
    QTest::keyClick(f->GridSelecao, Qt::Key_Space);
    EXPECT_EQ(f->LblTotalGeral->text(), u"130,00"_s);
    QuandoModal([](QWidget* w) {
        auto* d = qobject_cast<TAlteraValor*>(w);
        ASSERT_NE(d, nullptr);
        d->EdValor->setFocus();
        QTest::keyClick(d->EdValor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->EdValor, u"30,00"_s);
        QTest::mouseClick(d->BtnConfirma, Qt::LeftButton);
    });
    QTest::keyClick(f->GridSelecao, Qt::Key_Return);
    EXPECT_EQ(f->LblTotalDebito->text(), u"30,00"_s);
    EXPECT_EQ(f->LblTotalGeral->text(), u"127,50"_s);
    Respostas = {6};
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    EXPECT_FALSE(f->cdsSelecaoCartao()->Active()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Linhas(u"select cast(VALOR as varchar(20)) from MOVTOCONTACORRENTE"_s),
              QStringList{u"127.50"_s});
    EXPECT_EQ(Abertos(), u"0.00 2.50"_s);
    ConfereDinheiro();
}

// The kinds and the period choose the rows; "C&ancela" asks before it gives the selection up.
TEST_F(BaixaCartaoTeste, FiltrosDaSelecao) {
    auto f = Abre();
    struct Caso {
        bool debito, credito;
        QDate inicial, final_;
        int linhas;
    };
    const Caso casos[] = {
        {true, true, {}, {}, 2},
        {false, true, {}, {}, 1},
        {true, false, {}, {}, 1},
        {false, false, {}, {}, 0},
        {true, true, QDate(2026, 4, 1), {}, 1},
        {true, true, {}, QDate(2026, 3, 31), 1},
    };
    for (const Caso& c : casos) {
        f->CkCartaoDebito->setChecked(c.debito);
        f->CkCartaoCredito->setChecked(c.credito);
        f->EdPeriodoInicial->SetAsDate(c.inicial.isValid() ? FromQDate(c.inicial) : DataVazia);
        f->EdPeriodoFinal->SetAsDate(c.final_.isValid() ? FromQDate(c.final_) : DataVazia);
        ASSERT_TRUE(f->Pesquisa()) << Textos.join(u" | "_s).toStdString();
        EXPECT_EQ(f->cdsSelecaoCartao()->RecordCount(), c.linhas) << c.debito << c.credito;
        Respostas = {7};
        f->Cancela();
        EXPECT_TRUE(f->cdsSelecaoCartao()->Active());
        Respostas = {6};
        f->Cancela();
        EXPECT_FALSE(f->cdsSelecaoCartao()->Active());
    }
    EXPECT_TRUE(Textos.contains(u"Deseja cancelar a operação ?"_s));
}

// An administrator without a bank account cannot be used.
TEST_F(BaixaCartaoTeste, AdministradoraSemConta) {
    Executa(u"update ADMCARTAOCREDITO set FK_CONTACORRENTE = null where PK = 30"_s);
    auto f = Abre();
    EXPECT_FALSE(f->Pesquisa());
    EXPECT_EQ(Textos, QStringList{u"Administradora de Cartão sem Conta Corrente definida."_s});
    EXPECT_FALSE(f->cdsSelecaoCartao()->Active());
}

// The value dialog: the picture of its decimals, the maximum when there is one.
TEST_F(BaixaCartaoTeste, DialogoDeValor) {
    EXPECT_EQ(TAlteraValor::PictureValor(2), u"9.999.999.999.999,99"_s);
    EXPECT_EQ(TAlteraValor::PictureValor(4), u"999.999.999.999,9999"_s);
    TAlteraValor d(nullptr, Rs("10.00"), 2, u"Valor Pago"_s, Rs("1234.50"));
    EXPECT_EQ(d.LblTitulo->text(), u"Valor Pago"_s);
    d.EdValor->SetAsCurrency(Rs("1234.51"));
    d.Confirma();
    EXPECT_EQ(Textos, QStringList{u"Valor Pago não pode ser maior que 1.234,50."_s});
    EXPECT_NE(d.result(), int(QDialog::Accepted));
    d.EdValor->SetAsCurrency(Rs("1234.50"));
    d.Confirma();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(d.Valor(), Rs("1234.50"));
}

} // namespace
