// Settlement by customer typed into as a clerk does: a receipt of 0,00 settles nothing and is
// refused; one fully discounted writes its settlement but no bank movement of 0,00; a discount
// rate above 100 % is refused when the field is left; a minus sign is not taken.
#include "payables/FBaixaTituloPorCliente.h"
#include "ApoioBaixas.h"
#include "components/CLibEditNum.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FSelBaixaTitulosPorCliente.h"
#include "payables/ListasCicloParcelas.h"
#include "components/CLibComboBox.h"
#include "components/CLibDbLookupComboBox.h"
#include "platform/dataset/Field.h"
#include "tests/support/AplicacaoTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class ReciboSemValor : public BaixasTeste {
protected:
    void SetUp() override {
        BaixasTeste::SetUp();
        Parcela(31, "R", u"100"_s, QDate::currentDate().addDays(5));
    }
    std::unique_ptr<TSelBaixaTitulosPorCliente> Selecao() {
        auto s = std::make_unique<TSelBaixaTitulosPorCliente>(nullptr);
        PosicionaCombo(s->DBLCBCliente, 100);
        EXPECT_TRUE(s->Pesquisa()) << Textos.join(u" | "_s).toStdString();
        return s;
    }
    // Cash into account 1.
    static void EmDinheiro(TBaixaTitulosPorCliente& r) {
        r.cdsBaixaTituloReceber()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
        r.cdsBaixaTituloReceber()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
    }
    // Types into an edit as keys, after selecting what it holds, and leaves it with Tab.
    static void Digita(TCvEditNum* e, const QString& texto) {
        e->setFocus();
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

TEST_F(ReciboSemValor, ValorPagoZeroERecusado) {
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    MostraJanela(r);
    EmDinheiro(r);
    Digita(r.DbENValorReceber, u"0"_s);
    // the customer handed over 10,00 in cash for nothing
    r.ENValorRecebidoGrande->SetAsCurrency(Currency(10));
    Textos.clear();
    QTest::mouseClick(r.BtnConfirma, Qt::LeftButton);
    EXPECT_TRUE(Textos.contains(u"Valor Pago deve ser maior que zero."_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER is not null"_s), 0);
    r.reject();
}

// "-50" keeps no sign; 250 % of discount is refused on leaving the rate and leaves no discount.
TEST_F(ReciboSemValor, SemSinalEDescontoAte100) {
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    MostraJanela(r);
    EmDinheiro(r);
    Digita(r.DbENValorReceber, u"-50"_s);
    EXPECT_EQ(r.DbENValorReceber->AsCurrency(), Currency(50));
    Textos.clear();
    Digita(r.ENPercDesconto, u"250"_s);
    EXPECT_TRUE(Textos.contains(u"Desconto não pode ser maior que 100%"_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(r.ENValorDesconto->AsCurrency(), Currency());
    r.reject();
}

// The global discount typed as an amount, then as a rate, with the focus passing through the
// other field and back without typing: what was typed stays, and the header follows it.
TEST_F(ReciboSemValor, DescontoDigitadoSobreviveAoFocoDePassagem) {
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    MostraJanela(r);
    EmDinheiro(r);
    const auto passa = [](TCvEditNum* e) {
        e->setFocus();
        QApplication::processEvents();
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    };
    const auto cabecalho = [&] { return r.cdsBaixaTituloReceber()->FieldByName(u"VALORPAGOBAIXA")->AsCurrency(); };
    Digita(r.DbENValorReceber, u"80"_s);
    // an amount typed: the rate goes to 0, the header is 80,00 - 12,34
    Digita(r.ENValorDesconto, u"12,34"_s);
    for (int vez = 0; vez < 2; ++vez) {
        passa(r.ENPercDesconto);
        passa(r.ENValorDesconto);
        EXPECT_EQ(r.ENValorDesconto->AsCurrency(), Currency::FromRaw(123400)) << vez;
        EXPECT_EQ(r.ENPercDesconto->AsCurrency(), Currency()) << vez;
        EXPECT_EQ(cabecalho(), Currency::FromRaw(676600)) << vez;
    }
    // a rate typed: 2,5 % of 80,00 is 2,00
    Digita(r.ENPercDesconto, u"2,5"_s);
    for (int vez = 0; vez < 2; ++vez) {
        passa(r.ENValorDesconto);
        passa(r.ENPercDesconto);
        EXPECT_EQ(r.ENValorDesconto->AsCurrency(), Currency(2)) << vez;
        EXPECT_EQ(r.ENPercDesconto->AsCurrency(), Currency::FromRaw(25000)) << vez;
        EXPECT_EQ(cabecalho(), Currency(78)) << vez;
    }
    r.reject();
}

// A post-dated cheque: its good-for date, set apart from the payment date, stays when the focus
// passes through "Valor Pago" without a change; a changed amount still reaches the cheque.
TEST_F(ReciboSemValor, ChequePreDatadoSobreviveAoFocoDePassagemNoValor) {
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    MostraJanela(r);
    r.cdsBaixaTituloReceber()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(2);
    TClientDataSet& c = *r.cdsControleCheque();
    ASSERT_FALSE(c.IsEmpty());
    const QDate bomPara = QDate::currentDate().addDays(30);
    if (c.State() == dsBrowse) c.Edit();
    c.FieldByName(u"DATAPARADEPOSITO")->SetAsDateTime(FromQDate(bomPara));
    c.Post();
    for (int vez = 0; vez < 2; ++vez) {
        r.DbENValorReceber->setFocus();
        QApplication::processEvents();
        QTest::keyClick(r.DbENValorReceber, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(ToQDate(c.FieldByName(u"DATAPARADEPOSITO")->AsDateTime()), bomPara) << vez;
    }
    Digita(r.DbENValorReceber, u"60"_s);
    EXPECT_EQ(c.FieldByName(u"VALOR")->AsCurrency(), Currency(60));
    r.reject();
}

// 50,00 settled, all of it discounted: the instalment's 50,00 is settled, no money moved, so no
// bank movement is written (a 0,00 movement would sit in the statement and the reconciliation).
TEST_F(ReciboSemValor, TodoDescontadoNaoEscreveMovimentoZero) {
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    EmDinheiro(r);
    r.DbENValorReceber->SetAsCurrency(Currency(50));
    r.ValorPagoAlterado();
    r.ENValorDesconto->SetAsCurrency(Currency(50));
    r.DescontoAlterado();
    r.ENValorRecebidoGrande->SetAsCurrency(Currency(10));
    r.ValorRecebidoAlterado();
    ASSERT_TRUE(r.Confirma()) << Textos.join(u" | "_s).toStdString();
    const int b = Conta(u"select max(PK) from BAIXAPAGARRECEBER"_s);
    EXPECT_EQ(Valor(u"select cast(VALORPAGOBAIXA as varchar(20)) from BAIXAPAGARRECEBER where PK = %1"_s.arg(b))
                  .toString(),
              u"0.00"_s);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(b)), 0);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where VALOR = 0"_s), 0);
    EXPECT_EQ(Conservacao(b), QString());
}

} // namespace
