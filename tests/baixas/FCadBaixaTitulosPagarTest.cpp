// The settlement of payables end to end: the charges of a row by the payment date, totals, the
// messages of the form, and what every saved settlement leaves in the database.
#include "ApoioBaixas.h"
#include "components/CLibCheckBox.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "db/CriaBancoDados.h"
#include "payables/FCadBaixaTitulosPagar.h"
#include "server/LibDireitosForms.h"
#include "tests/support/SenhaTeste.h"

using namespace Qt::StringLiterals;

namespace {

class BaixaPagar : public BaixasTeste {
protected:
    std::unique_ptr<TCadBaixaTitulosPagar> Abre(int pk = 0) {
        auto f = std::make_unique<TCadBaixaTitulosPagar>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        f->TBarDParcelasPagas->ContinuaInclusao = false;
        EXPECT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        return f;
    }
    // A new settlement dated `data` on account `conta`.
    void NovaBaixa(TCadBaixaTitulosPagar& f, const QDate& data, int conta = 1, int numero = 0) {
        f.ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f.ToolBar->Estado, 1);
        TClientDataSet& h = *f.cds();
        h.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(data));
        if (conta) h.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta);
        h.FieldByName(u"NUMEROBAIXA")->SetAsInteger(numero ? numero : ++numero_);
    }
    // A row for the instalment, left in edit mode.
    void NovaLinha(TCadBaixaTitulosPagar& f, int parcela) {
        f.TBarDParcelasPagas->BotaoInclue->Click();
        ASSERT_EQ(f.cdsParcelasPagasBaixa()->State(), dsInsert);
        f.cdsParcelasPagasBaixa()->FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(parcela);
    }
    void GravaLinha(TCadBaixaTitulosPagar& f) {
        f.TBarDParcelasPagas->BotaoGrava->Click();
        EXPECT_EQ(f.cdsParcelasPagasBaixa()->State(), dsBrowse) << Textos.join(u" | "_s).toStdString();
    }
    int Grava(TCadBaixaTitulosPagar& f) {
        f.ToolBar->BotaoGrava->Click();
        EXPECT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
        return f.cds()->PegaPk();
    }
    TClientDataSet& L(TCadBaixaTitulosPagar& f) { return *f.cdsParcelasPagasBaixa(); }
    int numero_ = 100;
};

// Residual 1,000.00 due 10/03, grace 15/03, interest 2 %, late fee 0.33 % a day, discount 5 % until
// 10/03 (or no discount date): each payment date, the charges a hand computation gives.
TEST_F(BaixaPagar, EncargosPelaDataDePagamento) {
    struct Case {
        const char* nome;
        QDate pagamento;
        bool prazoDesconto;
        const char* juros;
        const char* mora;
        const char* desconto;
        const char* pago;
    };
    const Case cases[] = {
        {"no vencimento com desconto", QDate(2026, 3, 10), true, "0.00", "0.00", "50.00", "950.00"},
        {"antes do vencimento sem data de desconto", QDate(2026, 3, 8), false, "0.00", "0.00", "0.00", "1000.00"},
        {"dentro da carência", QDate(2026, 3, 14), true, "20.00", "0.00", "0.00", "1020.00"},
        // 10 days from the due date × 3.30
        {"após a carência", QDate(2026, 3, 20), true, "20.00", "33.00", "0.00", "1053.00"},
    };
    int pk = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        Parcela(pk, "P", u"1000"_s, QDate(2026, 3, 10), QDate(2026, 3, 15),
                c.prazoDesconto ? QDate(2026, 3, 10) : QDate(), u"2"_s, u"0.33"_s, u"5"_s);
        auto f = Abre();
        NovaBaixa(*f, c.pagamento);
        NovaLinha(*f, pk);
        EXPECT_EQ(Texto(L(*f), u"VALORPARCELA"), u"1000.00"_s);
        EXPECT_EQ(Texto(L(*f), u"VALORJUROS"), QString::fromLatin1(c.juros));
        EXPECT_EQ(Texto(L(*f), u"VALORMORA"), QString::fromLatin1(c.mora));
        EXPECT_EQ(Texto(L(*f), u"VALORDESCONTO"), QString::fromLatin1(c.desconto));
        EXPECT_EQ(Texto(L(*f), u"VALORBAIXA"), QString::fromLatin1(c.pago));
        EXPECT_EQ(Texto(L(*f), u"VALORPARCELAPAGO"), u"1000.00"_s);
        GravaLinha(*f);
        EXPECT_EQ(Texto(*f->cds(), u"VALORPAGOBAIXA"), QString::fromLatin1(c.pago));
        const int baixa = Grava(*f);
        EXPECT_EQ(Conservacao(baixa), QString());
        EXPECT_EQ(Status(pk), 11);
        pk += 10;
    }
}

// A row confirmed from the keyboard: Enter from field to field, and Enter on the row's last field
// saves the row through its own save button, with no question; the focus waits on the toolbar for
// the next row.
TEST_F(BaixaPagar, LinhaConfirmadaPeloTeclado) {
    Parcela(11, "P", u"1000"_s, QDate(2026, 3, 10));
    auto f = Abre();
    f->resize(1366, 768);
    NovaBaixa(*f, QDate(2026, 3, 10));
    NovaLinha(*f, 11);
    f->DbENValorPago->setFocus(Qt::TabFocusReason);
    Textos.clear();
    QStringList campos;
    for (int i = 0; i < 8 && L(*f).State() != dsBrowse; ++i) {
        campos << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_EQ(L(*f).State(), dsBrowse) << campos.join(u", "_s).toStdString();
    EXPECT_EQ(campos.value(campos.size() - 1), u"DBCBBaixaTotal"_s) << campos.join(u", "_s).toStdString();
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(f->TBarDParcelasPagas->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(Texto(*f->cds(), u"VALORPAGOBAIXA"), u"1000.00"_s);
    Grava(*f);
}

TEST_F(BaixaPagar, BaixaTotalComDiferencaEParcial) {
    struct Case {
        const char* nome;
        bool total;
        const char* pago;
        const char* juros;
        const char* abatimentos;
        const char* parcelaPago;
        int status;
    };
    const Case cases[] = {
        {"pagou menos com Bx.Total", true, "990", "0.00", "10.00", "1000.00", 11},
        {"pagou mais com Bx.Total", true, "1010", "10.00", "0.00", "1000.00", 11},
        {"parcial", false, "500", "0.00", "0.00", "500.00", 10},
    };
    int pk = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        Parcela(pk, "P", u"1000"_s, QDate(2026, 3, 10));
        auto f = Abre();
        NovaBaixa(*f, QDate(2026, 3, 10));
        NovaLinha(*f, pk);
        if (!c.total) L(*f).FieldByName(u"BAIXATOTAL")->SetAsString(u"N"_s);
        L(*f).FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency::FromDouble(std::stold(c.pago)));
        EXPECT_EQ(Texto(L(*f), u"VALORJUROS"), QString::fromLatin1(c.juros));
        EXPECT_EQ(L(*f).FieldByName(u"PERCENTUALJUROS")->AsCurrency(), Currency());
        EXPECT_EQ(Texto(L(*f), u"VALORABATIMENTOS"), QString::fromLatin1(c.abatimentos));
        EXPECT_EQ(Texto(L(*f), u"VALORPARCELAPAGO"), QString::fromLatin1(c.parcelaPago));
        GravaLinha(*f);
        const int baixa = Grava(*f);
        EXPECT_EQ(Conservacao(baixa), QString());
        EXPECT_EQ(Status(pk), c.status);
        pk += 10;
    }
    // the partial row left 500.00 open
    EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER where PK = 31 and VALOREMABERTOPARCELA = 500"_s), 1);
}

TEST_F(BaixaPagar, SegundoPagamentoContaDoUltimo) {
    // 400.00 of 1,000.00 paid on 20/03: 600.00 open, charges of the next payment from the 20th
    Parcela(11, "P", u"1000"_s, QDate(2026, 3, 10), {}, {}, u"2"_s, u"0.33"_s);
    Dados().Baixa(900, 1, "P", QDate(2026, 3, 20));
    Dados().Paga(901, 900, 11, u"1000"_s, u"400"_s, false);
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 25));
    NovaLinha(*f, 11);
    EXPECT_EQ(Texto(L(*f), u"VALORPARCELA"), u"600.00"_s);
    EXPECT_EQ(FromQDate(QDate(2026, 3, 20)), L(*f).FieldByName(u"ULTIMOPAGAMENTO")->AsDateTime());
    // interest 2 % of 600; 5 days × 0.33 % × 600 = 9.90
    EXPECT_EQ(Texto(L(*f), u"VALORJUROS"), u"12.00"_s);
    EXPECT_EQ(Texto(L(*f), u"VALORMORA"), u"9.90"_s);
    EXPECT_EQ(Texto(L(*f), u"VALORBAIXA"), u"621.90"_s);
    GravaLinha(*f);
    const int baixa = Grava(*f);
    EXPECT_EQ(Conservacao(baixa), QString());
    EXPECT_EQ(Status(11), 11);
}

TEST_F(BaixaPagar, TresLinhasRecalculadasPelaNovaData) {
    Parcela(11, "P", u"1000"_s, QDate(2026, 3, 10), {}, {}, u"2"_s, u"0.33"_s);
    Parcela(12, "P", u"500"_s, QDate(2026, 3, 12), {}, {}, u"1"_s, u"0.10"_s);
    Parcela(13, "P", u"200"_s, QDate(2026, 4, 30), {}, QDate(2026, 4, 30), u"0"_s, u"0"_s, u"10"_s);
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 10));
    for (int p : {11, 12, 13}) {
        NovaLinha(*f, p);
        GravaLinha(*f);
    }
    // on 10/03: nothing late, 13 with its 10 % discount
    EXPECT_EQ(Texto(*f->cds(), u"VALORPAGOBAIXA"), u"1680.00"_s);
    f->cds()->FieldByName(u"DATABAIXA")->SetAsDateTime(Dia(2026, 3, 20));
    // 11: 20.00 + 10 × 3.30; 12: 5.00 + 8 × 0.50; 13: still 20.00 of discount
    L(*f).First();
    EXPECT_EQ(Texto(L(*f), u"VALORBAIXA"), u"1053.00"_s);
    L(*f).Next();
    EXPECT_EQ(Texto(L(*f), u"VALORBAIXA"), u"509.00"_s);
    L(*f).Next();
    EXPECT_EQ(Texto(L(*f), u"VALORBAIXA"), u"180.00"_s);
    EXPECT_EQ(Texto(*f->cds(), u"VALORPAGOBAIXA"), u"1742.00"_s);
    Fotografa(f.get(), u"BaixaTitulosPagar"_s);
    const int baixa = Grava(*f);
    EXPECT_EQ(Conservacao(baixa), QString());
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1 and VALOR = 1742 "
                    "and DEBITOCREDITO = 'D'"_s.arg(baixa)),
              1);
}

// Residual 1,000.00 due 10/03 with 5 % of discount until then and 2 % of interest, a new settlement
// dated 10/03 (950.00), then dated 14/03 while the row is edited: the amount that followed the
// on-time total loses the discount (1,000.00 + 20.00); an amount typed below the total keeps it.
TEST_F(BaixaPagar, DataMudadaParaDepoisDoVencimentoTiraODescontoNaoDigitado) {
    struct Case {
        const char* nome;
        int digitado; // 0: the amount follows the total
        const char* desconto;
        const char* pago;
    };
    const Case cases[] = {
        {"seguiu o total", 0, "0.00", "1020.00"},
        {"digitado abaixo do total", 990, "50.00", "990.00"},
    };
    int pk = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        Parcela(pk, "P", u"1000"_s, QDate(2026, 3, 10), {}, QDate(2026, 3, 10), u"2"_s, u"0"_s, u"5"_s);
        auto f = Abre();
        NovaBaixa(*f, QDate(2026, 3, 10));
        NovaLinha(*f, pk);
        ASSERT_EQ(Texto(L(*f), u"VALORDESCONTO"), u"50.00"_s);
        if (c.digitado) L(*f).FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency(c.digitado));
        f->cds()->FieldByName(u"DATABAIXA")->SetAsDateTime(Dia(2026, 3, 14));
        EXPECT_EQ(Texto(L(*f), u"VALORDESCONTO"), QString::fromLatin1(c.desconto));
        EXPECT_EQ(Texto(L(*f), u"VALORBAIXA"), QString::fromLatin1(c.pago));
        GravaLinha(*f);
        const int baixa = Grava(*f);
        EXPECT_EQ(Conservacao(baixa), QString());
        EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1 and "
                        "VALORBAIXA = %2 and VALORDESCONTO = %3"_s.arg(baixa).arg(
                            QString::fromLatin1(c.pago), QString::fromLatin1(c.desconto))),
                  1);
        pk += 10;
    }
}

// Settlements are kept in the order of their numbers, not of their keys: the toolbar's first and
// last buttons reach the lowest and the highest number.
TEST_F(BaixaPagar, PrimeiraEUltimaPeloNumero) {
    for (const auto& [pk, numero] : {std::pair{901, 20}, std::pair{902, 10}, std::pair{903, 15}})
        Executa(u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, NUMEROBAIXA, DATABAIXA, "
                "VALORPAGOBAIXA, SUPRIMEINSERTMVTOBANCO) values (%1, 1, 'P', %2, '2026-03-10', 0, 'S')"_s
                    .arg(pk)
                    .arg(numero));
    auto f = Abre();
    QTest::mouseClick(f->ToolBar->BotaoUltimo, Qt::LeftButton);
    EXPECT_EQ(f->cds()->FieldByName(u"NUMEROBAIXA"_s)->AsInteger(), 20) << Textos.join(u" | "_s).toStdString();
    QTest::mouseClick(f->ToolBar->BotaoPrimeiro, Qt::LeftButton);
    EXPECT_EQ(f->cds()->FieldByName(u"NUMEROBAIXA"_s)->AsInteger(), 10) << Textos.join(u" | "_s).toStdString();
}

TEST_F(BaixaPagar, ValoresIniciaisEHistoricoPadrao) {
    Executa(u"update CONFIGURACAOFINANCEIRO set HISTTITULONABAIXAPAGAR = 'N', FK_HISTORICOBAIXAPAGAR = null"_s);
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 10), 0);
    TClientDataSet& h = *f->cds();
    EXPECT_EQ(h.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger(), 1);
    EXPECT_EQ(h.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->AsString(), u"N"_s);
    EXPECT_EQ(h.FieldByName(u"PAGARRECEBER")->AsString(), u"P"_s);
    EXPECT_EQ(h.FieldByName(u"FK_USUARIO")->AsInteger(), cenario::kPkMaria);
    EXPECT_EQ(h.FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"PAGAMENTO DE TITULO(S)"_s);
    EXPECT_EQ(f->DataBaixaPadrao, Date());
}

// A standard history chosen for the settlement: the field shows its code and, beside it, its name.
TEST_F(BaixaPagar, HistoricoComSeuNome) {
    Executa(u"insert into HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) values (9402, %1, 2, "
            "'PAGAMENTO A FORNECEDOR')"_s.arg(cenario::kMatriz));
    auto f = Abre();
    f->resize(1366, 768);
    NovaBaixa(*f, QDate(2026, 3, 10), 0);
    f->DbLCBHistorico->AtribuiChave(9402);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_HISTORICOS")->AsInteger(), 9402);
    EXPECT_EQ(f->DbLCBHistorico->GetAsTextSemLiterais().trimmed(), u"2"_s);
    EXPECT_EQ(f->ECHistorico->text(), u"PAGAMENTO A FORNECEDOR"_s);
    EXPECT_FALSE(f->ECHistorico->visibleRegion().isEmpty());
}

TEST_F(BaixaPagar, MensagensDoFormulario) {
    Parcela(11, "P", u"1000"_s, QDate(2026, 3, 10));
    auto f = Abre();
    // a settlement without rows
    NovaBaixa(*f, QDate(2026, 3, 10), 1, 7);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Não existem parcelas pagas para esta baixa."_s));
    EXPECT_NE(f->ToolBar->Estado, 0);
    NovaLinha(*f, 11);
    L(*f).FieldByName(u"BAIXATOTAL")->SetAsString(u"N"_s);
    L(*f).FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency(1200));
    Textos.clear();
    f->TBarDParcelasPagas->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"O Valor Pago não pode ser maior que o Valor a Pagar."_s));
    L(*f).FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency(100));
    // abatements past what the row can settle of the residual
    L(*f).FieldByName(u"VALORABATIMENTOS")->SetAsCurrency(Currency(1200));
    Textos.clear();
    f->TBarDParcelasPagas->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"O valor do abatimento não pode ser maior que o valor pago"_s));
    L(*f).FieldByName(u"VALORABATIMENTOS")->SetAsCurrency(Currency());
    L(*f).FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency(400));
    GravaLinha(*f);
    const int baixa = Grava(*f);
    EXPECT_EQ(Conservacao(baixa), QString());

    // the number of another settlement of the company
    NovaBaixa(*f, QDate(2026, 3, 11), 1, 7);
    Textos.clear();
    bool valido = true;
    f->DbENCodigo->Corvane()->OnValida(f->DbENCodigo, valido);
    EXPECT_FALSE(valido);
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    f->ToolBar->BotaoCancela->Click();

    // a later settlement of the instalment locks the first one
    NovaBaixa(*f, QDate(2026, 3, 12), 1, 8);
    NovaLinha(*f, 11);
    GravaLinha(*f);
    Grava(*f);
    EXPECT_EQ(Status(11), 11);
    f->ToolBar->PosicionaRegistro(baixa, true);
    L(*f).First();
    EXPECT_EQ(L(*f).FieldByName(u"QTDEPARCPOSTERIORES")->AsInteger(), 1);
    Textos.clear();
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"A parcela:P11 possue uma ou mais baixas posteriores."_s));
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)), 1);
    f->ToolBar->BotaoAltera->Click();
    Textos.clear();
    f->TBarDParcelasPagas->BotaoAltera->Click();
    EXPECT_TRUE(Textos.contains(u"Esta Parcela possui outras baixas posteriores a esta."_s));
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(BaixaPagar, ExclusaoDevolveOValorEmAbertoETiraOMovimento) {
    Parcela(11, "P", u"1000"_s, QDate(2026, 3, 10));
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 10));
    NovaLinha(*f, 11);
    GravaLinha(*f);
    const int baixa = Grava(*f);
    EXPECT_EQ(Conservacao(baixa), QString());
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)), 1);
    Respostas = {6};
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)), 0);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)), 0);
    EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER where PK = 11 and VALOREMABERTOPARCELA = 1000"_s), 1);
    EXPECT_NE(Status(11), 11);
}

// A clerk who is no supervisor and holds every right on this form and on no other pays an
// instalment as he would (mouse on the toolbars, Enter through the row): the server asks for the
// right of a form that saves through the settlements' provider, and this one does. A clerk who
// holds every right on the regions' form only is refused with the rights message when he begins a
// settlement, and nothing of it is written.
// As the clerk works: Return on the row's last field stores it and opens the next row; that row,
// never typed in, is given up by the one Alt+G that saves the settlement.
TEST_F(BaixaPagar, UmAltGGravaDepoisDaLinhaConfirmadaPeloEnter) {
    Parcela(11, "P", u"1000"_s, QDate(2026, 3, 10));
    auto f = Abre();
    f->resize(1366, 768);
    f->TBarDParcelasPagas->ContinuaInclusao = true;
    NovaBaixa(*f, QDate(2026, 3, 10), 1, 301);
    NovaLinha(*f, 11);
    f->DbENValorPago->setFocus(Qt::TabFocusReason);
    Textos.clear();
    for (int i = 0; i < 8 && L(*f).RecordCount() == 0; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(L(*f).RecordCount(), 1) << Textos.join(u" | "_s).toStdString();
    // the next row waits, empty
    ASSERT_EQ(f->TBarDParcelasPagas->Estado, 1);
    ASSERT_EQ(L(*f).State(), dsInsert);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(f->TBarDParcelasPagas->Estado, 0);
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER B join PARCELASPAGASBAIXA L on L.FK_BAIXAPAGARRECEBER = "
                    "B.PK where B.NUMEROBAIXA = 301 and B.VALORPAGOBAIXA = 1000"_s),
              1);
    EXPECT_EQ(Status(11), 11);
}

// A row the clerk typed in is never given up silently: Alt+G asks whether to save it first, and the
// settlement waits for the clerk to see the row stored.
TEST_F(BaixaPagar, AltGComLinhaDigitadaPerguntaAntes) {
    Parcela(11, "P", u"1000"_s, QDate(2026, 3, 10));
    auto f = Abre();
    f->resize(1366, 768);
    NovaBaixa(*f, QDate(2026, 3, 10), 1, 302);
    NovaLinha(*f, 11);
    f->DbENValorPago->setFocus(Qt::TabFocusReason);
    Textos.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    ASSERT_EQ(Textos.size(), 1);
    EXPECT_TRUE(Textos[0].endsWith(u"não foram salvas. Deseja salvá-las ?"_s)) << Textos[0].toStdString();
    EXPECT_EQ(L(*f).RecordCount(), 1);
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER where NUMEROBAIXA = 302"_s), 0);
}

TEST_F(BaixaPagar, SoODireitoNesteFormBastaParaGravar) {
    struct Caso {
        const char* usuario;
        int pk;
        const char* form;
        bool grava;
    };
    const Caso casos[] = {{"CAIXA", 60, "CADBAIXATITULOSPAGAR", true}, {"VENDAS", 61, "CADREGIAO", false}};
    int parcela = 11;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        const QString usuario = QLatin1String(c.usuario), pk = QString::number(c.pk);
        Executa(u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (%1, '%2', %1, 'N', 'S')"_s
                    .arg(pk, usuario));
        Executa(u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (9%1, %1, 3, 'N')"_s.arg(pk));
        Executa(u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (9%1, 9%1, 1)"_s.arg(pk));
        Executa(u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, IMPRIME)\n"
                "select 9%1, 9%1, F.PK, 'S', 'S', 'S', 'S', 'S' from FORMS F\n"
                "where F.FK_SISTEMAS = 3 and upper(F.NOMEINTERNO) = '%2'"_s.arg(pk, QLatin1String(c.form)));
        senhateste::Define(cenario_->Servidor().Anexo(), usuario, u"Senha1"_s);
        Conecta(usuario, u"Senha1"_s, c.pk);

        Parcela(parcela, "P", u"1000"_s, QDate(2026, 3, 10));
        auto f = Abre();
        f->resize(1366, 768);
        Textos.clear();
        QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
        const QString baixas = u"select count(*) from BAIXAPAGARRECEBER where NUMEROBAIXA = %1"_s.arg(pk);
        if (!c.grava) {
            // the server gives no key for a settlement to a clerk who may write none
            EXPECT_NE(f->ToolBar->Estado, 1);
            EXPECT_TRUE(Textos.join(u" | "_s).contains(QString::fromUtf16(kUsuarioSemDireito)))
                << Textos.join(u" | "_s).toStdString();
            EXPECT_EQ(Conta(baixas), 0);
            EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER where PK = %1 and VALOREMABERTOPARCELA = 1000"_s.arg(
                          parcela)),
                      1);
            parcela += 10;
            continue;
        }
        ASSERT_EQ(f->ToolBar->Estado, 1);
        f->cds()->FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(QDate(2026, 3, 10)));
        f->cds()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
        f->cds()->FieldByName(u"NUMEROBAIXA")->SetAsInteger(c.pk);
        QTest::mouseClick(f->TBarDParcelasPagas->BotaoInclue, Qt::LeftButton);
        ASSERT_EQ(L(*f).State(), dsInsert);
        L(*f).FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(parcela);
        f->DbENValorPago->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 8 && L(*f).State() != dsBrowse; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(L(*f).State(), dsBrowse);
        Textos.clear();
        QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
        EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
        EXPECT_EQ(Conta(baixas), 1);
        EXPECT_EQ(Conservacao(f->cds()->PegaPk()), QString());
        EXPECT_EQ(Status(parcela), 11);
        parcela += 10;
    }
}

TEST_F(BaixaPagar, LancamentoSimplificadoDesviaParaSuaTela) {
    Parcela(11, "P", u"1000"_s, QDate(2026, 3, 10));
    Executa(u"update TITULOPAGARRECEBER set LCTOSIMPLIFICADO = 'S' where PK = 1"_s);
    Dados().Baixa(900, 1, "P", QDate(2026, 3, 20));
    Dados().Paga(901, 900, 11, u"1000"_s, u"1000"_s, true);
    QVariantList recebidos;
    RegistraAbertura(u"AbreCadLctoTitPagarSimplificado"_s, [&](QWidget*, const QVariantList& a) {
        recebidos = a;
        return QVariant();
    });
    auto f = Abre(900);
    f->ToolBar->BotaoAltera->Click();
    EXPECT_TRUE(Textos.contains(u"Desviando para a Tela de Lançamento de Titulo Simplificado."_s));
    EXPECT_EQ(recebidos, (QVariantList{1, 2}));
    EXPECT_EQ(f->ToolBar->Estado, 0);
    LimpaAberturas();
}

} // namespace
