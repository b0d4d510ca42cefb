// Settlement by customer: the customer's open instalments in emission order, all marked; one
// amount received and spread over the marked ones; every saved settlement read back: header =
// rows = movement, the discounts adding up to the one given, open values down by what each row
// settles. Cash, a sale-return credit, a cheque that follows the payment date, a failed save.
#include "payables/FBaixaTituloPorCliente.h"
#include "ApoioBaixas.h"
#include "components/CLibComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditNum.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAberturas.h"
#include "payables/FSelBaixaTitulosPorCliente.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_fbaixa_titulo_por_cliente {

using namespace Qt::StringLiterals;

namespace {

// Amounts for Rs are written with a point as the decimal separator ("170.00"), while the texts
// typed into and read from the screens in these tests use the comma ("170,00"). The value() call
// takes the parsed amount directly, so a literal must be a well-formed number.
Currency Rs(const char* t) {
    return Currency::FromString(QString::fromLatin1(t)).value();
}

// The data the tests share: customer 100 owes instalments 31, 21 and 11 with 100, 50 and 80 open,
// 230 together, and customer 101 owes 999 on instalment 41. An instalment's key is its título's
// key followed by a 1. The usual path is Selecao, then a receipt built from its list, Inicia, the
// amounts, Confirma, and the saved rows read back with Linha, Aberto and Conservacao.
class BaixaPorCliente : public BaixasTeste {
protected:
    void SetUp() override {
        BaixasTeste::SetUp();
        // three títulos of ACME issued on different days, in the reverse order of their keys'
        // due dates; one of BETA that is never listed
        const QDate vcto = QDate::currentDate().addDays(5);
        // The emission dates run against the keys: título 3 is the oldest and título 1 the newest.
        // A list sorted by key would give 11, 21, 31, so the expected 31, 21, 11 cannot come from
        // key order by accident.
        Dados().Titulo(3, cenario::kMatriz, "R", QDate(2026, 3, 1));
        Dados().Titulo(2, cenario::kMatriz, "R", QDate(2026, 3, 5));
        Dados().Titulo(1, cenario::kMatriz, "R", QDate(2026, 3, 10));
        Dados().Titulo(4, cenario::kMatriz, "R", QDate(2026, 3, 1), 101);
        // Due dates are counted from today, which keeps the instalments from falling overdue as
        // the calendar moves on, whatever day the tests run.
        Parcela(31, "R", u"100"_s, vcto);
        Parcela(21, "R", u"50"_s, vcto.addDays(1));
        Parcela(11, "R", u"80"_s, vcto.addDays(2));
        // The other customer's amount is large on purpose of the totals: if this line leaked into
        // the list, the open total would read 1229 instead of 230.
        Parcela(41, "R", u"999"_s, vcto);
    }
    // A column of money as the database writes it ("70.00").
    QString Dinheiro2(const QString& expressao, const QString& tabela, int pk) {
        // The cast makes the database produce the text, so the comparison covers the two decimals
        // as well: a settled instalment must read "0.00". The two-string arg fills %1 and %2 in
        // one pass and the second arg then fills %3.
        return Valor(u"select cast(%1 as varchar(30)) from %2 where PK = %3"_s.arg(expressao, tabela).arg(pk))
            .toString();
    }
    QString Aberto(int parcela) {
        return Dinheiro2(u"VALOREMABERTOPARCELA"_s, u"PARCPAGARRECEBER"_s, parcela);
    }
    // The selection searched for ACME.
    std::unique_ptr<TSelBaixaTitulosPorCliente> Selecao() {
        // A failed search is reported with EXPECT because ASSERT returns without a value and
        // cannot be used in a function that returns one. The messages gathered in Textos are added
        // to the failure text to show why the search gave up.
        auto s = std::make_unique<TSelBaixaTitulosPorCliente>(nullptr);
        PosicionaCombo(s->DBLCBCliente, 100);
        EXPECT_TRUE(s->Pesquisa()) << Textos.join(u" | "_s).toStdString();
        return s;
    }
    // AlternaMarca toggles the current line, hence the Locate first. The line must be marked when
    // this is called, as it is after a search; calling it twice for the same key would mark it
    // again. ASSERT leaves this helper only, and the test that called it goes on.
    void Desmarca(TSelBaixaTitulosPorCliente& s, int pk) {
        ASSERT_TRUE(s.cdsTitulos()->Locate(u"PK"_s, pk));
        s.AlternaMarca();
    }
    // A receipt in cash into account 1 for the selection's marked lines.
    static void Dinheiro(TBaixaTitulosPorCliente& r, const char* pago, const char* desconto,
                         const char* recebido) {
        // The kind and the account come first, then the amounts in the order paid, discount,
        // received, each followed by the call that recalculates what depends on it. The order
        // matters because the change rests on all three: 170.00 less 10.00 is 160.00 due, and
        // 200.00 received leaves 40.00.
        r.cdsBaixaTituloReceber()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
        r.cdsBaixaTituloReceber()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
        r.DbENValorReceber->SetAsCurrency(Rs(pago));
        r.ValorPagoAlterado();
        r.ENValorDesconto->SetAsCurrency(Rs(desconto));
        r.DescontoAlterado();
        r.ENValorRecebidoGrande->SetAsCurrency(Rs(recebido));
        r.ValorRecebidoAlterado();
    }
    // The highest key is the settlement just saved as long as the test has put no settlement of
    // its own into the table. A test that inserts one with a high key must exclude it, as the one
    // with settlement 9060 does.
    int UnicaBaixa() { return Conta(u"select max(PK) from BAIXAPAGARRECEBER"_s); }
    // One text holds the whole row: instalment value, amount settled, discount, net amount
    // received and the flag for full settlement. In "100.00 100.00 10.00 90.00 S" the amount
    // settled less the discount is the net. A null in one of the columns makes the concatenation
    // null, so the comparison fails instead of passing over it.
    QString Linha(int baixa, int parcela) {
        return Valor(u"select VALORPARCELA || ' ' || VALORPARCELAPAGO || ' ' || VALORDESCONTO || ' ' || "
                     u"VALORBAIXA "
                     "|| ' ' || BAIXATOTAL from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1 and "
                     "FK_PARCELAPAGARRECEBER = %2"_s.arg(baixa)
                         .arg(parcela))
            .toString();
    }
    // The sum over the rows shows that splitting the discount neither lost nor invented a cent,
    // whichever rows it was put on.
    QString SomaDescontos(int baixa) {
        return Valor(
                   u"select cast(sum(VALORDESCONTO) as varchar(30)) from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1"_s
                       .arg(baixa))
            .toString();
    }
};

TEST_F(BaixaPorCliente, ListaEmOrdemDeEmissaoTodaMarcada) {
    auto s = Selecao();
    EXPECT_EQ(apoiotitulos::Coluna(*s->cdsTitulos()), (QList<int>{31, 21, 11}));
    EXPECT_EQ(s->ENTotalAberto->text().trimmed(), u"230,00"_s);
    EXPECT_EQ(s->ENTotalSelecionado->text().trimmed(), u"230,00"_s);
    // Unmarking the 50.00 line takes the selected total from 230.00 to 180.00. The open total must
    // stay at 230,00, because it describes what is listed and not what is chosen.
    Desmarca(*s, 21);
    EXPECT_EQ(s->TotalSelecionado(), Rs("180.00"));
    EXPECT_EQ(s->ENTotalAberto->text().trimmed(), u"230,00"_s);
    s->show();
    Fotografa(s.get(), u"SelBaixaTitulosPorCliente"_s);
    // With no line marked, Receber has to stop at its message. No timer is set here to answer a
    // receipt dialog, so the call must come back by itself.
    s->MarcaTodos(false);
    s->Receber();
    EXPECT_TRUE(Textos.contains(u"Não existem títulos selecionados."_s));
}

// The marks from the keyboard and the mouse, the list in focus after "&Pesquisa": the space bar
// toggles the current line, the numeric pad's minus and plus unmark and mark them all, a double
// click toggles the line clicked; the totals follow each (100 + 50 + 80 listed).
TEST_F(BaixaPorCliente, MarcasPeloTecladoEPeloMouse) {
    TSelBaixaTitulosPorCliente s(nullptr);
    PosicionaCombo(s.DBLCBCliente, 100);
    MostraJanela(s);
    QTest::mouseClick(s.BtnPesquisa, Qt::LeftButton);
    // A widget receives keyboard focus only inside the active window, so the window is activated
    // before setFocus and the events are processed before hasFocus is checked. Without focus on
    // the list, the key tests below would say nothing about real use.
    QApplication::setActiveWindow(&s);
    s.DBGTitulos->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(s.DBGTitulos->hasFocus());
    ASSERT_EQ(s.TotalSelecionado(), Rs("230.00"));
    // The search leaves the list on its first line, instalment 31, so the space bar takes off
    // 100.00: 230.00 becomes 130.00.
    QTest::keyClick(s.DBGTitulos, Qt::Key_Space);
    EXPECT_EQ(s.TotalSelecionado(), Rs("130.00"));
    EXPECT_EQ(s.ENTotalSelecionado->text().trimmed(), u"130,00"_s);
    // KeypadModifier is what tells the numeric pad's minus from the one on the main keyboard; the
    // same goes for the plus below. The minus must clear the two lines still marked, and the plus
    // must also bring back the one the space bar had unmarked.
    QTest::keyClick(s.DBGTitulos, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(s.TotalSelecionado(), Currency());
    QTest::keyClick(s.DBGTitulos, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(s.TotalSelecionado(), Rs("230.00"));
    // Row 1 is the second line, instalment 21 worth 50.00. visualRect answers in viewport
    // coordinates, so the mouse events are sent to the viewport and not to the grid itself.
    const QRect linha = s.DBGTitulos->visualRect(s.DBGTitulos->model()->index(1, 1));
    QTest::mouseClick(s.DBGTitulos->viewport(), Qt::LeftButton, {}, linha.center());
    // The plain click before it must leave the marks alone and the double click must toggle
    // exactly once: 230.00 less 50.00 is 180.00. Two toggles would cancel out and show 230.00
    // again.
    QTest::mouseDClick(s.DBGTitulos->viewport(), Qt::LeftButton, {}, linha.center());
    EXPECT_EQ(s.TotalSelecionado(), Rs("180.00"));
    EXPECT_EQ(s.ENTotalAberto->text().trimmed(), u"230,00"_s);
}

// "+" beside the customer opens the customer register on the chosen one; a customer registered
// there is chosen and its títulos are found; a register closed on no record keeps the choice.
TEST_F(BaixaPorCliente, MaisDoClienteAbreOCadastro) {
    QVariantList recebidos;
    int resposta = 0;
    // This stands in for the customer register: it notes the key it is opened on and answers with
    // the key chosen, 0 meaning none. The new customer is inserted while the register is open, so
    // the selection has to read its customers again to be able to show the name.
    RegistraAbertura(u"AbreCadClientes"_s, [this, &recebidos, &resposta](QWidget*, const QVariantList& a) {
        recebidos << a.value(0);
        if (resposta == 105)
            Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE) values (105, 105, "
                    "'NOVO CLIENTE', 1, 'S')"_s);
        return QVariant(resposta);
    });
    TSelBaixaTitulosPorCliente s(nullptr);
    MostraJanela(s);
    auto* mais = s.findChild<QToolButton*>(u"BtnAdicionalDBLCBCliente"_s);
    ASSERT_NE(mais, nullptr);
    ASSERT_TRUE(mais->isEnabled());
    resposta = 105;
    QTest::mouseClick(mais, Qt::LeftButton);
    EXPECT_EQ(ChaveCombo(s.DBLCBCliente), 105);
    EXPECT_EQ(s.DBLCBCliente->currentText(), u"NOVO CLIENTE"_s);
    // The second visit closes without a choice. The register must have been opened on 105, the
    // customer now chosen, where the first visit passed 0 for an empty combo; the answer 0 must
    // not clear that choice.
    resposta = 0;
    QTest::mouseClick(mais, Qt::LeftButton);
    EXPECT_EQ(recebidos, (QVariantList{0, 105}));
    EXPECT_EQ(ChaveCombo(s.DBLCBCliente), 105);
    Dados().Titulo(5, cenario::kMatriz, "R", QDate(2026, 3, 1), 105);
    Parcela(51, "R", u"70"_s, QDate::currentDate().addDays(5));
    QTest::mouseClick(s.BtnPesquisa, Qt::LeftButton);
    EXPECT_EQ(apoiotitulos::Coluna(*s.cdsTitulos()), (QList<int>{51}));
    // The registered function holds references to this test's local variables, so it is taken out
    // of the register before they go out of scope.
    RemoveAbertura(u"AbreCadClientes"_s);
}

TEST_F(BaixaPorCliente, SemTitulosEmAberto) {
    // Only this customer's instalments are set to zero; instalment 41 of customer 101 stays open
    // with 999. The "none open" message therefore also shows that the search is limited to the
    // customer chosen.
    Executa(u"update PARCPAGARRECEBER set VALOREMABERTOPARCELA = 0 where PK in (11, 21, 31)"_s);
    TSelBaixaTitulosPorCliente s(nullptr);
    PosicionaCombo(s.DBLCBCliente, 100);
    EXPECT_FALSE(s.Pesquisa());
    EXPECT_TRUE(Textos.contains(u"Não existem Titulos em Aberto."_s));
    EXPECT_FALSE(s.PTitulos->isEnabled());
}

// 100, 50 and 80 in list order, 170.00 paid with 10.00 discount: the first row takes the whole
// discount, the third is partial for 20.00 of its 80.00.
TEST_F(BaixaPorCliente, CemCinquentaOitenta) {
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    // The 170.00 is used up in list order: 100.00 for instalment 31, 50.00 for 21, and the 20.00
    // left over for 11. The customer hands over 200.00 against 160.00 due after the discount.
    Dinheiro(r, "170.00", "10.00", "200.00");
    EXPECT_EQ(r.ENTroco->text().trimmed(), u"40,00"_s);
    EXPECT_EQ(r.cdsBaixaTituloReceber()->FieldByName(u"VALORPAGOBAIXA")->AsCurrency(), Rs("160.00"));
    r.show();
    Fotografa(&r, u"BaixaTitulosPorCliente"_s);
    ASSERT_TRUE(r.Confirma()) << Textos.join(u" | "_s).toStdString();
    // Resultado gives the amount settled before the discount, 170.00, while the header saved in
    // the database holds the 160.00 that came in.
    EXPECT_EQ(r.Resultado(), Rs("170.00"));
    const int b = UnicaBaixa();
    // The last amounts of the three rows, 90.00, 50.00 and 20.00, add up to the header's 160.00.
    // Only the third row is marked N, since 60.00 of its instalment remains open.
    EXPECT_EQ(Linha(b, 31), u"100.00 100.00 10.00 90.00 S"_s);
    EXPECT_EQ(Linha(b, 21), u"50.00 50.00 0.00 50.00 S"_s);
    EXPECT_EQ(Linha(b, 11), u"80.00 20.00 0.00 20.00 N"_s);
    EXPECT_EQ(Dinheiro2(u"VALORPAGOBAIXA"_s, u"BAIXAPAGARRECEBER"_s, b), u"160.00"_s);
    EXPECT_EQ(SomaDescontos(b), u"10.00"_s);
    // Conservacao answers with a text that is empty when the saved settlement balances, so the
    // comparison with an empty QString is the pass and a failure prints what it found.
    EXPECT_EQ(Conservacao(b), QString());
    EXPECT_EQ(Aberto(31), u"0.00"_s);
    EXPECT_EQ(Aberto(21), u"0.00"_s);
    EXPECT_EQ(Aberto(11), u"60.00"_s);
    EXPECT_EQ(Aberto(41), u"999.00"_s);
}

// The receipt typed as a clerk types it: the kind by its code, "Valor Pago" 170,00, the focus
// passing through the discount amount, 5 % typed as the rate (8,50 by hand), a second visit of
// the discount and of "Valor Pago" without typing, the cash received proposed on entering it and
// 200,00 typed, Confirma clicked. 100,00 settled with the 8,50 discount, 50,00 settled, 20,00 of
// the 80,00; 161,50 received, 38,50 of change.
TEST_F(BaixaPorCliente, ReciboDigitadoComTaxaDeDesconto) {
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    MostraJanela(r);
    // The key goes to whichever widget has the focus at that moment, so the test follows the
    // form's real tab order. Processing the events afterwards lets the work done on leaving and
    // entering a field finish before the next step.
    const auto tab = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    };
    // Selecting the text first makes the typed amount replace what the field already shows instead
    // of being inserted into it. The closing Tab leaves the field, which is when the form takes
    // the value over.
    const auto digita = [](QWidget* e, const QString& texto) {
        e->setFocus();
        QApplication::processEvents();
        if (auto* l = qobject_cast<QLineEdit*>(e)) l->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    };
    const auto cabecalho = [&r] {
        return r.cdsBaixaTituloReceber()->FieldByName(u"VALORPAGOBAIXA")->AsCurrency();
    };
    r.DbLCBTipoRecebimento->SetFocus();
    QTest::keyClicks(r.DbLCBTipoRecebimento->Edit(), u"1"_s);
    QTest::keyClick(r.DbLCBTipoRecebimento->Edit(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(r.PCGrupos->currentWidget(), r.GBDinheiro);
    r.cdsBaixaTituloReceber()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
    digita(r.DbENValorReceber, u"170,00"_s);
    ASSERT_TRUE(r.ENValorDesconto->hasFocus());
    // The discount amount is left without typing, at zero. That pass must not fix a zero discount
    // that would then override the rate typed next.
    tab();
    // 5 % of 170.00 is 8.50, which leaves 161.50 for the header.
    digita(r.ENPercDesconto, u"5"_s);
    EXPECT_EQ(r.ValorDesconto(), Rs("8.50"));
    EXPECT_EQ(cabecalho(), Rs("161.50"));
    // Both discount fields and then the amount paid are visited again with nothing typed. Leaving
    // a field unchanged must not recalculate: the 8.50 must not be cleared, nor the header reduced
    // a second time.
    r.ENValorDesconto->setFocus();
    QApplication::processEvents();
    tab();
    tab();
    r.DbENValorReceber->setFocus();
    QApplication::processEvents();
    tab();
    EXPECT_EQ(r.ValorDesconto(), Rs("8.50"));
    EXPECT_EQ(r.ENPercDesconto->AsCurrency(), Rs("5.00"));
    EXPECT_EQ(cabecalho(), Rs("161.50"));
    // Entering the field for the cash received proposes the amount due after the discount, 161.50.
    // Typing 200 over it gives 38.50 of change.
    r.ENValorRecebidoGrande->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(r.ENValorRecebidoGrande->AsCurrency(), Rs("161.50"));
    digita(r.ENValorRecebidoGrande, u"200"_s);
    EXPECT_EQ(r.ENTroco->AsCurrency(), Rs("38.50"));
    QTest::mouseClick(r.BtnConfirma, Qt::LeftButton);
    // A click returns no result, so the amount in Resultado is what tells that the save went
    // through; it is the 170.00 settled, not the 161.50 received.
    ASSERT_EQ(r.Resultado(), Rs("170.00")) << Textos.join(u" | "_s).toStdString();
    const int b = UnicaBaixa();
    EXPECT_EQ(Linha(b, 31), u"100.00 100.00 8.50 91.50 S"_s);
    EXPECT_EQ(Linha(b, 21), u"50.00 50.00 0.00 50.00 S"_s);
    EXPECT_EQ(Linha(b, 11), u"80.00 20.00 0.00 20.00 N"_s);
    EXPECT_EQ(Dinheiro2(u"VALORPAGOBAIXA"_s, u"BAIXAPAGARRECEBER"_s, b), u"161.50"_s);
    EXPECT_EQ(Conservacao(b), QString());
    EXPECT_EQ(Aberto(11), u"60.00"_s);
}

// "Inclui Liquidados" lists a settled instalment first, marked with the others: the receipt of
// the open total settles the open ones and writes nothing for the settled one.
TEST_F(BaixaPorCliente, IncluiLiquidadosRecebeSoOQueEstaAberto) {
    // The título is issued before the others, so its settled instalment heads the list, the place
    // where a discount given to the first line would land. Settlement 9060 with its row 9061 is
    // the earlier payment of the full 40.
    Dados().Titulo(6, cenario::kMatriz, "R", QDate(2026, 2, 1));
    Parcela(61, "R", u"40"_s, QDate::currentDate().addDays(5));
    Dados().Baixa(9060, cenario::kMatriz, "R", QDate(2026, 3, 2));
    Dados().Paga(9061, 9060, 61, u"40"_s, u"40"_s, true);
    TSelBaixaTitulosPorCliente s(nullptr);
    MostraJanela(s);
    PosicionaCombo(s.DBLCBCliente, 100);
    s.CBLiquidados->setFocus();
    QTest::keyClick(s.CBLiquidados, Qt::Key_Space);
    ASSERT_TRUE(s.CBLiquidados->isChecked());
    QTest::mouseClick(s.BtnPesquisa, Qt::LeftButton);
    ASSERT_EQ(apoiotitulos::Coluna(*s.cdsTitulos()), (QList<int>{61, 31, 21, 11}));
    // All four lines are marked, yet the total is still 100 + 50 + 80: the settled line has
    // nothing open to add.
    ASSERT_EQ(s.TotalSelecionado(), Rs("230.00"));
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s.cdsTitulos(), s.TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    Dinheiro(r, "230.00", "10.00", "220.00");
    ASSERT_TRUE(r.Confirma()) << Textos.join(u" | "_s).toStdString();
    // Settlement 9060 was inserted by this test and its key could be the highest in the table, so
    // it is left out when looking for the new one.
    const int b = Conta(u"select max(PK) from BAIXAPAGARRECEBER where PK <> 9060"_s);
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1"_s.arg(b)), 3);
    // The one row found for instalment 61 is the earlier payment; the new receipt must not add a
    // second row, not even one of zero.
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA where FK_PARCELAPAGARRECEBER = 61"_s), 1);
    // the discount went to the first open line, not to the settled one
    EXPECT_EQ(Linha(b, 31), u"100.00 100.00 10.00 90.00 S"_s);
    EXPECT_EQ(Dinheiro2(u"VALORPAGOBAIXA"_s, u"BAIXAPAGARRECEBER"_s, b), u"220.00"_s);
    EXPECT_EQ(Conservacao(b), QString());
    for (int parcela : {31, 21, 11})
        EXPECT_EQ(Aberto(parcela), u"0.00"_s) << parcela;
}

TEST_F(BaixaPorCliente, ValorPagoIgualAoMarcadoLiquidaTudoEDesmarcadaFicaIntacta) {
    auto s = Selecao();
    Desmarca(*s, 21);
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    // Unmarking 21 leaves 100 + 80 = 180.00 to receive. The payment has to pass over the unmarked
    // line between the two marked ones, which keeps its 50.00 open and gets no row.
    Dinheiro(r, "180.00", "0.00", "180.00");
    ASSERT_TRUE(r.Confirma()) << Textos.join(u" | "_s).toStdString();
    const int b = UnicaBaixa();
    EXPECT_EQ(Conservacao(b), QString());
    EXPECT_EQ(Aberto(31), u"0.00"_s);
    EXPECT_EQ(Aberto(11), u"0.00"_s);
    EXPECT_EQ(Aberto(21), u"50.00"_s);
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA where FK_PARCELAPAGARRECEBER = 21"_s), 0);
}

TEST_F(BaixaPorCliente, RecusasDeValores) {
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    // Each refusal sits just past a limit: 231.00 against 230.00 marked, a discount of 101.00 on
    // 100.00, and 89.99 received where 100.00 less 10.00 makes 90.00 due. The same receipt serves
    // all three, each call replacing the earlier amounts. The messages differ, so one left in
    // Textos by an earlier step cannot satisfy a later check.
    Dinheiro(r, "231.00", "0.00", "231.00");
    EXPECT_FALSE(r.Confirma());
    EXPECT_TRUE(Textos.contains(u"Valor a receber não pode ser maior que o valor pendente."_s));
    Dinheiro(r, "100.00", "101.00", "100.00");
    EXPECT_FALSE(r.Confirma());
    EXPECT_TRUE(Textos.contains(u"Valor do desconto não pode ser maior que o valor a receber"_s));
    Dinheiro(r, "100.00", "10.00", "89.99");
    EXPECT_FALSE(r.Confirma());
    EXPECT_TRUE(Textos.contains(u"O valor recebido não pode ser inferior ao valor a pagar."_s));
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
}

// A credit of 60.00 against 100.00 marked: "Valor Pago" becomes the credit, not editable; with a
// 10.00 discount the row settles 70.00 of its open value for 60.00 of credit.
TEST_F(BaixaPorCliente, CreditoDeDevolucao) {
    Executa(
        u"insert into DEVOLUCAOVENDA (PK, CODIGO, DATA, FK_EMPRESAS, FK_ENTIDADES, VALOR, SALDO, CANCELADO)\n"
        "values (1, 7, '2026-03-02', 1, 100, 60, 60, 'N')"_s);
    auto s = Selecao();
    Desmarca(*s, 21);
    Desmarca(*s, 11);
    ASSERT_EQ(s->TotalSelecionado(), Rs("100.00"));
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    r.cdsBaixaTituloReceber()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(11);
    EXPECT_FALSE(r.DbENValorReceber->isEnabled());
    // Until a credit is chosen the amount paid is zero, not the 100.00 marked, because the credit
    // alone decides how much can be settled.
    EXPECT_EQ(r.ValorPago(), Currency());
    PosicionaCombo(r.DBLCBCredito, 1);
    r.CreditoEscolhido();
    EXPECT_EQ(r.ValorPago(), Rs("60.00"));
    r.ENValorDesconto->SetAsCurrency(Rs("10.00"));
    r.DescontoAlterado();
    ASSERT_TRUE(r.Confirma()) << Textos.join(u" | "_s).toStdString();
    const int b = UnicaBaixa();
    // The discount works the other way round than in cash. There it is taken out of the amount
    // paid; here the 60.00 of credit is used in full and the discount comes on top: 60.00 + 10.00
    // = 70.00 settled, 30.00 still open, and the credit's balance falls to 0.00.
    EXPECT_EQ(Linha(b, 31), u"100.00 70.00 10.00 60.00 N"_s);
    EXPECT_EQ(Dinheiro2(u"VALORPAGOBAIXA"_s, u"BAIXAPAGARRECEBER"_s, b), u"60.00"_s);
    EXPECT_EQ(Conservacao(b), QString());
    EXPECT_EQ(Aberto(31), u"30.00"_s);
    EXPECT_EQ(Dinheiro2(u"SALDO"_s, u"DEVOLUCAOVENDA"_s, 1), u"0.00"_s);
    EXPECT_EQ(
        Conta(u"select FK_DEVOLUCAOVENDA from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1"_s.arg(b)),
        1);
}

TEST_F(BaixaPorCliente, ChequeSegueADataDePagamento) {
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    TClientDataSet& b = *r.cdsBaixaTituloReceber();
    // Choosing kind 2 by itself creates the cheque and its first history record, with the customer
    // as emitter. Both must exist before the fields below can be filled in.
    b.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(2);
    TClientDataSet& c = *r.cdsControleCheque();
    ASSERT_FALSE(c.IsEmpty());
    ASSERT_FALSE(r.cdsHistoricoCheque()->IsEmpty());
    EXPECT_EQ(c.FieldByName(u"EMITENTE")->AsString(), u"ACME LTDA"_s);
    c.FieldByName(u"FK_BANCOS")->SetAsInteger(1);
    c.FieldByName(u"CHEQUE")->SetAsString(u"000123"_s);
    c.FieldByName(u"AGENCIA")->SetAsString(u"0001"_s);
    c.FieldByName(u"CONTA")->SetAsString(u"9999"_s);
    const QDate ontem = QDate::currentDate().addDays(-1);
    // The payment date is changed after the cheque exists, so its dates have to be carried over by
    // the change itself and not just copied when the record was created.
    b.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(ontem));
    EXPECT_EQ(ToQDate(c.FieldByName(u"DATAEMISSAO")->AsDateTime()), ontem);
    EXPECT_EQ(ToQDate(c.FieldByName(u"DATAPARADEPOSITO")->AsDateTime()), ontem);
    ASSERT_TRUE(r.Confirma()) << Textos.join(u" | "_s).toStdString();
    const int baixa = UnicaBaixa();
    EXPECT_EQ(Conservacao(baixa), QString());
    const int cheque = Conta(u"select PK from CONTROLECHEQUE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa));
    ASSERT_NE(cheque, 0);
    const QString d = apoiotitulos::Data(ontem);
    // No amount was entered in this test: the 230 is the marked total that the receipt starts
    // with, carried through to the cheque. The second arg fills both places of %2.
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECHEQUE where PK = %1 and DATAEMISSAO = '%2' and "
                    "DATAPARADEPOSITO = '%2' and VALOR = 230"_s.arg(cheque)
                        .arg(d)),
              1);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1"_s.arg(cheque)), 1);
    EXPECT_EQ(
        Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1 and DATAOCORRENCIA = '%2' "
              "and FK_STATUSCHEQUE = 1"_s.arg(cheque)
                  .arg(d)),
        1);
}

// A third party's cheque: the emitter chosen in its lookup (typed code and Tab) names the cheque
// and is the entity saved with it; the customer stays the default of a cheque of its own.
TEST_F(BaixaPorCliente, ChequeDeTerceiroLigadoAoEmitente) {
    // This entity has only the expense role, so a lookup that offered every entity would show it.
    // Entity 101 serves as the one that must be offered.
    Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, DESPESA) values (106, 106, "
            "'SO DESPESA', 1, 'S')"_s);
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    MostraJanela(r);
    TClientDataSet& b = *r.cdsBaixaTituloReceber();
    b.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(2);
    QApplication::processEvents();
    TClientDataSet& c = *r.cdsControleCheque();
    ASSERT_FALSE(c.IsEmpty());
    EXPECT_EQ(c.FieldByName(u"FK_ENTIDADES")->AsInteger(), 100);
    EXPECT_EQ(c.FieldByName(u"EMITENTE")->AsString(), u"ACME LTDA"_s);
    ASSERT_TRUE(r.DBLCBEmitente->isVisibleTo(&r));
    // an expense entity issues no cheque: not offered
    r.DBLCBEmitente->DropDown();
    // The keys are read from the lookup's own dataset after the list is dropped down, and the list
    // is closed again before the typing, which must start from the edit.
    QList<int> oferecidos;
    TClientDataSet* ds = r.DBLCBEmitente->DataSetLookup();
    for (ds->First(); !ds->Eof(); ds->Next())
        oferecidos << ds->FieldByName(u"PK")->AsInteger();
    r.DBLCBEmitente->FechaLista(false);
    EXPECT_TRUE(oferecidos.contains(101));
    EXPECT_FALSE(oferecidos.contains(106));
    r.DBLCBEmitente->SetFocus();
    QApplication::processEvents();
    r.DBLCBEmitente->Edit()->selectAll();
    QTest::keyClicks(r.DBLCBEmitente->Edit(), u"101"_s);
    QTest::keyClick(r.DBLCBEmitente->Edit(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(c.FieldByName(u"FK_ENTIDADES")->AsInteger(), 101);
    EXPECT_EQ(c.FieldByName(u"EMITENTE")->AsString(), u"BETA SA"_s);
    c.FieldByName(u"FK_BANCOS")->SetAsInteger(1);
    c.FieldByName(u"CHEQUE")->SetAsString(u"000777"_s);
    c.FieldByName(u"AGENCIA")->SetAsString(u"0002"_s);
    c.FieldByName(u"CONTA")->SetAsString(u"8888"_s);
    ASSERT_TRUE(r.Confirma()) << Textos.join(u" | "_s).toStdString();
    const int baixa = UnicaBaixa();
    // The cheque carries the third party's key and name together, so neither is left behind from
    // the customer it was first filled with.
    EXPECT_EQ(
        Valor(u"select FK_ENTIDADES || ' ' || EMITENTE from CONTROLECHEQUE where FK_BAIXAPAGARRECEBER = %1"_s
                  .arg(baixa))
            .toString(),
        u"101 BETA SA"_s);
    // the paid rows stay the customer's
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1 and "
                    "FK_ENTIDADES <> 100"_s.arg(baixa)),
              0);
}

// A credit-card sale carries what is paid after the discount, is not in the cash register, and
// its date follows the payment date.
TEST_F(BaixaPorCliente, CartaoDeCredito) {
    // The administrator takes both debit and credit cards and has a rate for a sale in one
    // instalment, which is what the credit sale below draws on.
    Executa(
        u"insert into ADMCARTAOCREDITO (PK, FK_GRUPOEMPRESAS, CODADMCARTAO, NOME, APELIDO, CARTAOCREDITO, "
        "CARTAODEBITO, QTDEDIASCREDITO, QTDEDIASDEBITO, PERCTAXADEBITO) values (70, 10, 1, 'CARTOES SA', "
        "'CARTOES', 'S', 'S', 30, 1, 2)"_s);
    Executa(
        u"insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) "
        "values (71, 70, 1, 3)"_s);
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    TClientDataSet& b = *r.cdsBaixaTituloReceber();
    b.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(3);
    EXPECT_FALSE(r.DbLCBContaDebitada->EditEnabled());
    TClientDataSet& k = *r.cdsControleCartao();
    ASSERT_FALSE(k.IsEmpty());
    k.FieldByName(u"FK_ADMCARTAOCREDITO")->SetAsInteger(70);
    // This time the discount is given as a rate: 10 % of 150.00 is 15.00, so 135.00 remains to be
    // charged to the card.
    r.DbENValorReceber->SetAsCurrency(Rs("150.00"));
    r.ValorPagoAlterado();
    r.ENPercDesconto->SetAsCurrency(Rs("10.00"));
    r.PercentualAlterado();
    EXPECT_EQ(r.ValorDesconto(), Rs("15.00"));
    const QDate ontem = QDate::currentDate().addDays(-1);
    b.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(ontem));
    EXPECT_EQ(ToQDate(k.FieldByName(u"DATALANCAMENTO")->AsDateTime()), ontem);
    ASSERT_TRUE(r.Confirma()) << Textos.join(u" | "_s).toStdString();
    const int baixa = UnicaBaixa();
    EXPECT_EQ(Conservacao(baixa), QString());
    EXPECT_EQ(Dinheiro2(u"VALORPAGOBAIXA"_s, u"BAIXAPAGARRECEBER"_s, baixa), u"135.00"_s);
    EXPECT_EQ(SomaDescontos(baixa), u"15.00"_s);
    // The sale is recorded at 135, the amount after the customer's discount; the administrator's
    // own rate of 3 is not taken off it.
    EXPECT_EQ(
        Conta(u"select count(*) from CONTROLECARTAO where FK_BAIXAPAGARRECEBER = %1 and VALORVENDA = 135 and "
              "EMCAIXA = 'N' and CARTAODEBITOCREDITO = 'C' and DATALANCAMENTO = '%2'"_s.arg(baixa)
                  .arg(apoiotitulos::Data(ontem))),
        1);
    // The 150.00 covers 100.00 and 50.00 exactly, so the third instalment receives nothing and
    // keeps its 80.00 open.
    EXPECT_EQ(Aberto(31), u"0.00"_s);
    EXPECT_EQ(Aberto(21), u"0.00"_s);
    EXPECT_EQ(Aberto(11), u"80.00"_s);
}

// Choosing the kind by its code puts the focus on what its group needs first; the administrators
// offered take the kind's card; the credits are listed in columns.
TEST_F(BaixaPorCliente, TipoLevaOFocoEAdministradorasDoCartao) {
    // One administrator takes only credit cards and the other only debit cards, so each kind must
    // offer exactly one of them and a missing filter shows at once.
    Executa(u"insert into ADMCARTAOCREDITO (PK, FK_GRUPOEMPRESAS, CODADMCARTAO, NOME, APELIDO, CARTAOCREDITO, "
            "CARTAODEBITO) values (70, 10, 1, 'SO CREDITO SA', 'CREDITO', 'S', 'N')"_s);
    Executa(u"insert into ADMCARTAOCREDITO (PK, FK_GRUPOEMPRESAS, CODADMCARTAO, NOME, APELIDO, CARTAOCREDITO, "
            "CARTAODEBITO) values (72, 10, 2, 'SO DEBITO SA', 'DEBITO', 'N', 'S')"_s);
    // The balance of 1234.5 is chosen to test the display: it needs both a thousands separator and
    // a padded second decimal to appear as "1.234,50". It is also more than the 230.00 marked.
    Executa(
        u"insert into DEVOLUCAOVENDA (PK, CODIGO, DATA, FK_EMPRESAS, FK_ENTIDADES, VALOR, SALDO, CANCELADO)\n"
        "values (1, 7, '2026-03-02', 1, 100, 1500, 1234.5, 'N')"_s);
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    MostraJanela(r);
    const auto escolhe = [&r](const QString& codigo) {
        r.DbLCBTipoRecebimento->SetFocus();
        r.DbLCBTipoRecebimento->Edit()->selectAll();
        QTest::keyClicks(r.DbLCBTipoRecebimento->Edit(), codigo);
        QTest::keyClick(r.DbLCBTipoRecebimento->Edit(), Qt::Key_Tab);
        QApplication::processEvents();
    };
    const auto oferecidas = [&r] {
        r.DBLCBAdmCartao->DropDown();
        QList<int> l;
        TClientDataSet* ds = r.DBLCBAdmCartao->DataSetLookup();
        for (ds->First(); !ds->Eof(); ds->Next())
            l << ds->FieldByName(u"PK")->AsInteger();
        r.DBLCBAdmCartao->FechaLista(false);
        return l;
    };
    // A lookup is made of several widgets and the focus may sit on its inner edit, so a focused
    // child counts as well as the lookup itself.
    const auto focado = [](QWidget* w) {
        QWidget* f = QApplication::focusWidget();
        return f && (f == w || w->isAncestorOf(f));
    };
    escolhe(u"2"_s);
    EXPECT_TRUE(focado(r.DBLCBBancoCheque));
    escolhe(u"3"_s);
    EXPECT_TRUE(focado(r.DBLCBAdmCartao));
    escolhe(u"11"_s);
    EXPECT_TRUE(focado(r.DBLCBCredito));
    escolhe(u"4"_s);
    EXPECT_TRUE(focado(r.DBLCBAdmCartao));
    // the lists last: a closed list leaves the test platform without an active window
    EXPECT_EQ(oferecidas(), QList<int>{72});
    escolhe(u"3"_s);
    EXPECT_EQ(oferecidas(), QList<int>{70});
    escolhe(u"11"_s);
    QAbstractItemModel* m = r.DBLCBCredito->model();
    QStringList titulos, credito;
    for (int c = 0; c < m->columnCount(); ++c) {
        titulos << m->headerData(c, Qt::Horizontal).toString();
        // The single credit is expected in row 1 of the model, not in row 0, and each column is
        // read beside its heading.
        credito << m->data(m->index(1, c)).toString();
    }
    EXPECT_EQ(titulos, (QStringList{u"Código"_s, u"Data"_s, u"Saldo"_s, u"Cliente"_s}));
    EXPECT_EQ(credito, (QStringList{u"7"_s, u"02/03/2026"_s, u"1.234,50"_s, u"ACME LTDA"_s}));
    // the credit is chosen in the list by its line
    PosicionaCombo(r.DBLCBCredito, 1);
    EXPECT_EQ(r.DBLCBCredito->currentText(), u"7"_s);
    // The amount paid is limited to what is marked: the credit has 1234.50 but only 230.00 is
    // open. With a credit smaller than the marked total, the credit is the limit instead.
    EXPECT_EQ(r.ValorPago(), Rs("230.00"));
}

TEST_F(BaixaPorCliente, FalhaNaGravacaoNaoDevolveValorESegundaGravaUmaBaixa) {
    auto s = Selecao();
    TBaixaTitulosPorCliente r(nullptr, 100, u"ACME LTDA"_s, *s->cdsTitulos(), s->TotalSelecionado());
    ASSERT_TRUE(r.Inicia());
    // The amounts are entered while the receipt still holds 50.00 open for instalment 21. The
    // update that follows makes the database disagree with it, so Confirma must refuse the save as
    // a whole instead of settling the other two.
    Dinheiro(r, "230.00", "0.00", "230.00");
    // another settlement changed instalment 21 meanwhile
    Executa(u"update PARCPAGARRECEBER set VALOREMABERTOPARCELA = 49 where PK = 21"_s);
    EXPECT_FALSE(r.Confirma());
    // A refused save must leave Resultado at zero, since the selection adds up what its receipts
    // return.
    EXPECT_EQ(r.Resultado(), Currency());
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
    Executa(u"update PARCPAGARRECEBER set VALOREMABERTOPARCELA = 50 where PK = 21"_s);
    // The same receipt is confirmed again without being filled in anew. One header and three rows
    // show that the first attempt left nothing waiting to be written twice.
    ASSERT_TRUE(r.Confirma()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA"_s), 3);
    EXPECT_EQ(Conservacao(UnicaBaixa()), QString());
    EXPECT_EQ(r.Resultado(), Rs("230.00"));
}

// "&Receber" opens the receipt (answered here by a timer on the modal dialog); afterwards the
// list is read again with every line marked, and the amount received is counted once.
TEST_F(BaixaPorCliente, ListaRemarcadaAposRecebimento) {
    auto s = Selecao();
    Desmarca(*s, 21);
    Desmarca(*s, 11);
    bool confirmou = false;
    // Receber does not return while the modal receipt is open, so the answer is queued beforehand
    // and runs inside the dialog's own event loop. The receipt is not reachable from here and is
    // looked for among the visible top-level windows.
    QTimer::singleShot(0, [&] {
        TBaixaTitulosPorCliente* r = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<TBaixaTitulosPorCliente*>(w); x && x->isVisible()) r = x;
        if (!r) return;
        Dinheiro(*r, "100.00", "0.00", "100.00");
        confirmou = r->Confirma();
        // If the save is refused the dialog must still be closed, otherwise Receber would wait for
        // ever and the test would hang instead of failing.
        if (!confirmou) r->reject();
    });
    s->Receber();
    EXPECT_TRUE(confirmou) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(s->TotalRecebido(), Rs("100.00"));
    // Instalment 31 is settled and gone from the list. The two lines unmarked before the receipt
    // come back marked, so the selected total is 50.00 + 80.00 = 130.00.
    EXPECT_EQ(apoiotitulos::Coluna(*s->cdsTitulos()), (QList<int>{21, 11}));
    EXPECT_EQ(s->TotalSelecionado(), Rs("130.00"));
    EXPECT_EQ(Aberto(31), u"0.00"_s);
}

} // namespace

} // namespace teste_fbaixa_titulo_por_cliente
