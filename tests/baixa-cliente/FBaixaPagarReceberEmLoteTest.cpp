// The batch settlement: which instalments it lists, the marks and their totals, the currency of
// the account, one settlement for the marked rows, and a second confirmation after a failed one.
#include "payables/FBaixaPagarReceberEmLote.h"
#include "ApoioBaixas.h"
#include "components/CLibComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FJurosDescontoCheque.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The text uses a point for the decimals, as in 175.00, while the window shows the same amount as
// 175,00.
Currency Rs(const char* t) {
    return Currency::FromString(QString::fromLatin1(t)).value();
}

// Each test prepares the database first and only then builds the window, because Inicia has to
// find the rows in their final state. The three receivable instalments seeded here add up to
// 175.00, the total that several tests expect.
class BaixaEmLote : public BaixasTeste {
protected:
    void SetUp() override {
        BaixasTeste::SetUp();
        const QDate vcto = QDate::currentDate().addDays(-1);
        // Instalments 11 and 12 stay together when the currency test changes title 2, while 21
        // follows that title. Renumbering them would break that test.
        Parcela(11, "R", u"100"_s, vcto);
        Parcela(12, "R", u"50"_s, vcto);
        Parcela(21, "R", u"25"_s, vcto);
    }
    // A column of money as the database writes it ("70.00").
    QString Dinheiro2(const QString& expressao, const QString& tabela, int pk) {
        // The amount is compared as text, so the two decimals count too. The two-argument arg
        // fills %1 and %2 in one pass, which leaves %3 for the key.
        return Valor(u"select cast(%1 as varchar(30)) from %2 where PK = %3"_s.arg(expressao, tabela).arg(pk))
            .toString();
    }
    QString Aberto(int parcela) {
        return Dinheiro2(u"VALOREMABERTOPARCELA"_s, u"PARCPAGARRECEBER"_s, parcela);
    }
    // Receivables unless told otherwise; the payment test passes P.
    TFiltroTitulosBaixar Filtro(QChar lado = u'R') {
        TFiltroTitulosBaixar f;
        f.PagarReceber = lado;
        return f;
    }
    // The list's instalments, in its order.
    static QList<int> Lista(TClientDataSet& ds) { return apoiotitulos::Coluna(ds); }
    // Moves the dataset's cursor. Marca takes no row and works on the current one, so this call
    // decides which instalment gets marked.
    static bool Localiza(TClientDataSet& ds, int pk) { return ds.Locate(u"PK"_s, pk); }
    // ContaEscolhida is given no account, so the combo must be positioned before it is called.
    static void EscolheConta(TBaixaPagarReceberEmLote& f, int conta) {
        PosicionaCombo(f.DBLCBContaCorrente, conta);
        f.ContaEscolhida();
    }
};

// The occurrence on instalment 12 takes it off the list, leaving 21 and 11. The list comparisons
// are sensitive to order as well as content.
TEST_F(BaixaEmLote, DuplicataDescontadaForaDoLoteENaoAprovadasEmNenhum) {
    Dados().Ocorrencia(95001, 12, 2, QDate::currentDate().addDays(-2));
    {
        // This window lives in its own block, so it is gone before the settings change and a new
        // one reads them.
        TBaixaPagarReceberEmLote f(nullptr, Filtro());
        ASSERT_TRUE(f.Inicia());
        EXPECT_EQ(Lista(*f.cdsTitulos()), (QList<int>{21, 11}));
    }
    // with approval required only approved instalments are offered
    if (Conta(u"select count(*) from CONFIGURACAOFINANCEIRO where FK_EMPRESA = 1"_s) == 0)
        Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA) values (901, 1)"_s);
    // The row must exist by now: an update that matches nothing raises no error, and the approval
    // rule would simply not apply.
    Executa(u"update CONFIGURACAOFINANCEIRO set APROVACAOTITULOSRECEBER = 'S' where FK_EMPRESA = 1"_s);
    Executa(u"update PARCPAGARRECEBER set APROVADO = 'S' where PK = 11"_s);
    TBaixaPagarReceberEmLote f(nullptr, Filtro());
    ASSERT_TRUE(f.Inicia());
    // Instalment 21 drops out for lack of approval, and 12 is still held back by its occurrence.
    EXPECT_EQ(Lista(*f.cdsTitulos()), (QList<int>{11}));
}

TEST_F(BaixaEmLote, TresMarcadasUmaBaixaComTresLinhas) {
    TBaixaPagarReceberEmLote f(nullptr, Filtro());
    ASSERT_TRUE(f.Inicia());
    // The account comes before the marks, since moving to an account of another currency clears
    // them.
    EscolheConta(f, 1);
    f.MarcaTodos(true);
    EXPECT_EQ(f.Quantidade(), 3);
    EXPECT_EQ(f.LblQtdeTitulos->text().trimmed(), u"3"_s);
    // 100.00 + 50.00 + 25.00. Both the computed total and the text on screen are checked, so
    // neither can drift from the other.
    EXPECT_EQ(f.Valor(), Rs("175.00"));
    EXPECT_EQ(f.ENValor->text().trimmed(), u"175,00"_s);
    f.show();
    Fotografa(&f, u"BaixaPagarReceberEmLote"_s);
    ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    const int baixa = f.PkBaixaGravada();
    ASSERT_NE(baixa, 0);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 1);
    EXPECT_EQ(Dinheiro2(u"VALORPAGOBAIXA"_s, u"BAIXAPAGARRECEBER"_s, baixa), u"175.00"_s);
    EXPECT_EQ(
        Valor(u"select DESCRICAOHISTORICO from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)).toString(),
        u"Recebimento de Titulo(s)"_s);
    EXPECT_EQ(Conta(u"select FK_TIPOPAGAMENTORECEBIMENTO from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)),
              1);
    // Without interest or discount the three amounts of a line coincide, for example 50.00 owed,
    // paid and settled for instalment 12.
    EXPECT_EQ(
        Conta(u"select count(*) from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1 and BAIXATOTAL = 'S' "
              "and VALORPARCELAPAGO = VALORPARCELA and VALORBAIXA = VALORPARCELA"_s.arg(baixa)),
        3);
    EXPECT_EQ(Conservacao(baixa), QString());
    for (int p : {11, 12, 21})
        EXPECT_EQ(Aberto(p), u"0.00"_s) << p;
}

// With the list in focus the space bar marks the current instalment and the numeric pad's plus
// and minus mark and unmark them all.
TEST_F(BaixaEmLote, MarcasPeloTecladoComAListaEmFoco) {
    TBaixaPagarReceberEmLote f(nullptr, Filtro());
    ASSERT_TRUE(f.Inicia());
    f.show();
    // A widget holds the keyboard focus only in the active window, so the window is shown and
    // activated and its events processed before the focus is checked.
    QApplication::setActiveWindow(&f);
    f.DBGTitulos->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f.DBGTitulos->hasFocus());
    QTest::keyClick(f.DBGTitulos, Qt::Key_Space);
    EXPECT_EQ(f.Quantidade(), 1);
    // One row is already marked, and going from 1 to 3 shows that marking all leaves it marked
    // instead of toggling it.
    QTest::keyClick(f.DBGTitulos, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(f.Quantidade(), 3);
    EXPECT_EQ(f.Valor(), Rs("175.00"));
    QTest::keyClick(f.DBGTitulos, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(f.Quantidade(), 0);
}

TEST_F(BaixaEmLote, DesmarcarEMarcarDeNovoVoltaAoValorEmAberto) {
    TBaixaPagarReceberEmLote f(nullptr, Filtro());
    ASSERT_TRUE(f.Inicia());
    TClientDataSet& t = *f.cdsTitulos();
    ASSERT_TRUE(Localiza(t, 11));
    f.Marca(true);
    // as the charges dialog leaves a partial payment of 80.00
    t.Edit();
    // These edits stand in for the dialog: 80.00 paid, not a total settlement, 3.00 of discount.
    t.FieldByName(u"VALORTOTAL")->SetAsCurrency(Rs("80.00"));
    t.FieldByName(u"CalcValorPagoParcela")->SetAsCurrency(Rs("80.00"));
    t.FieldByName(u"CalcBaixaTotal")->SetAsString(u"N"_s);
    t.FieldByName(u"CalcValorDesconto")->SetAsCurrency(Rs("3.00"));
    t.Post();
    // Marking again must start from the open amount of 100.00, with total settlement and no
    // discount, and keep nothing of the 80.00 entered before.
    f.Marca(false);
    f.Marca(true);
    EXPECT_EQ(t.FieldByName(u"VALORTOTAL")->AsCurrency(), Rs("100.00"));
    EXPECT_EQ(t.FieldByName(u"CalcValorPagoParcela")->AsCurrency(), Rs("100.00"));
    EXPECT_EQ(t.FieldByName(u"CalcBaixaTotal")->AsString(), u"S"_s);
    EXPECT_EQ(t.FieldByName(u"CalcValorDesconto")->AsCurrency(), Currency());
    EXPECT_EQ(f.Valor(), Rs("100.00"));
}

// The charges dialog on two marked rows: 80.00 paid of 100.00 without total settlement, and
// 55.00 paid for 50.00 with total settlement (5.00 of interest); each line as the dialog left it.
TEST_F(BaixaEmLote, JurosDescontoParcialPassaParaAsLinhas) {
    TBaixaPagarReceberEmLote f(nullptr, Filtro());
    ASSERT_TRUE(f.Inicia());
    EscolheConta(f, 1);
    TClientDataSet& t = *f.cdsTitulos();
    // the charges dialog on the current row, as "&Juros/Desconto/Parcial" opens it (not shown here)
    const auto dialogo = [&](const char* total, const char* pago) {
        // The row takes the window's settlement date and is posted before the dialog is built on
        // it. The dialog shares the window's dataset, so what it confirms lands directly in the
        // marked row.
        t.Edit();
        t.FieldByName(u"CalcDataEmissaoCheque")->SetAsDateTime(f.EDDataBaixa->AsDate());
        t.Post();
        TJurosDescontoCheque d(nullptr, t);
        d.Inicia();
        // The values are entered between Inicia and Confirma, as a person would while the dialog
        // is open.
        t.FieldByName(u"CalcBaixaTotal")->SetAsString(QString::fromLatin1(total));
        t.FieldByName(u"VALORTOTAL")->SetAsCurrency(Rs(pago));
        d.Confirma();
    };
    ASSERT_TRUE(Localiza(t, 11));
    f.Marca(true);
    dialogo("N", "80.00");
    ASSERT_TRUE(Localiza(t, 12));
    f.Marca(true);
    dialogo("S", "55.00");
    // The dialog was run outside the window's own button, so the totals are refreshed by hand:
    // 80.00 + 55.00 = 135.00.
    f.AtualizaTotais();
    EXPECT_EQ(f.Quantidade(), 2);
    EXPECT_EQ(f.Valor(), Rs("135.00"));
    ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    const int b = f.PkBaixaGravada();
    const auto linha = [&](int parcela) {
        // One line as text, in this order: instalment value, amount paid on it, interest, amount
        // settled, total settlement or not.
        return Valor(u"select VALORPARCELA || ' ' || VALORPARCELAPAGO || ' ' || VALORJUROS || ' ' || "
                     u"VALORBAIXA || "
                     "' ' || BAIXATOTAL from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1 and "
                     "FK_PARCELAPAGARRECEBER = %2"_s.arg(b)
                         .arg(parcela))
            .toString();
    };
    EXPECT_EQ(linha(11), u"100.00 80.00 0.00 80.00 N"_s);
    // The 55.00 received splits into 50.00 for the instalment and 5.00 of interest, so the amount
    // paid never exceeds what was owed.
    EXPECT_EQ(linha(12), u"50.00 50.00 5.00 55.00 S"_s);
    EXPECT_EQ(Dinheiro2(u"VALORPAGOBAIXA"_s, u"BAIXAPAGARRECEBER"_s, b), u"135.00"_s);
    EXPECT_EQ(Conservacao(b), QString());
    // 100.00 less the 80.00 paid. Instalment 12 closes at zero, and 21, never marked, keeps its
    // 25.00.
    EXPECT_EQ(Aberto(11), u"20.00"_s);
    EXPECT_EQ(Aberto(12), u"0.00"_s);
    EXPECT_EQ(Aberto(21), u"25.00"_s);
}

TEST_F(BaixaEmLote, ContaDeOutraMoedaDesmarcaEFiltra) {
    Executa(u"insert into MOEDAS (PK, CODIGO, DESCRICAO, SIMBOLO) values (90, 90, 'DOLAR TESTE', 'US$')"_s);
    // Account 2 and title 2 move to the new currency together, which leaves 11 and 12 for account
    // 1 and 21 for account 2.
    Executa(u"update CONTACORRENTE set FK_MOEDAS = 90 where PK = 2"_s);
    Executa(u"update TITULOPAGARRECEBER set FK_MOEDAS = 90 where PK = 2"_s);
    TBaixaPagarReceberEmLote f(nullptr, Filtro());
    ASSERT_TRUE(f.Inicia());
    EscolheConta(f, 1);
    EXPECT_EQ(Lista(*f.cdsTitulos()), (QList<int>{12, 11}));
    f.MarcaTodos(true);
    EXPECT_EQ(f.Quantidade(), 2);
    EscolheConta(f, 2);
    // The marks made under the first currency must not survive, or the total would mix two
    // currencies.
    EXPECT_EQ(f.Quantidade(), 0);
    EXPECT_EQ(Lista(*f.cdsTitulos()), (QList<int>{21}));
    f.MarcaTodos(true);
    EXPECT_EQ(f.Valor(), Rs("25.00"));
    // another account of the same currency keeps the marks
    EscolheConta(f, 2);
    // Account 2 is chosen a second time, so the currency does not change and the single mark
    // stays.
    EXPECT_EQ(f.Quantidade(), 1);
}

TEST_F(BaixaEmLote, SegundaConfirmacaoAposFalhaGravaUmaBaixa) {
    TBaixaPagarReceberEmLote f(nullptr, Filtro());
    ASSERT_TRUE(f.Inicia());
    EscolheConta(f, 1);
    f.MarcaTodos(true);
    // another settlement changed instalment 12 meanwhile: the database refuses the whole batch
    Executa(u"update PARCPAGARRECEBER set VALOREMABERTOPARCELA = 49 where PK = 12"_s);
    EXPECT_FALSE(f.Confirma());
    // Instalments 11 and 21 were still in order, yet nothing is stored for them either: the batch
    // is written whole or not at all.
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
    Executa(u"update PARCPAGARRECEBER set VALOREMABERTOPARCELA = 50 where PK = 12"_s);
    // Nothing is marked again before this second attempt, so the failed one must have left the
    // marks and amounts in place.
    ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA"_s), 3);
    EXPECT_EQ(Conservacao(f.PkBaixaGravada()), QString());
}

TEST_F(BaixaEmLote, NadaMarcadoNadaFazEFecharComMarcasPergunta) {
    TBaixaPagarReceberEmLote f(nullptr, Filtro());
    ASSERT_TRUE(f.Inicia());
    EscolheConta(f, 1);
    // An account alone is not enough: with no marks, Confirma returns false and writes nothing.
    EXPECT_FALSE(f.Confirma());
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
    f.MarcaTodos(true);
    f.show();
    // The scripted answer to the question. With 7 the window stays open and with 6 it closes, so
    // it is shown first to make the difference visible.
    Respostas = {7};
    f.reject();
    EXPECT_TRUE(Textos.contains(u"Deseja cancelar Operação ?"_s));
    EXPECT_TRUE(f.isVisible());
    Respostas = {6};
    f.reject();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(BaixaEmLote, PagarEscreveUmPagamento) {
    Parcela(31, "P", u"40"_s, QDate::currentDate());
    TBaixaPagarReceberEmLote f(nullptr, Filtro(u'P'));
    ASSERT_TRUE(f.Inicia());
    EscolheConta(f, 1);
    // The three receivables from SetUp do not appear, since the filter lists only the payable
    // side.
    EXPECT_EQ(Lista(*f.cdsTitulos()), (QList<int>{31}));
    f.MarcaTodos(true);
    ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    const int baixa = f.PkBaixaGravada();
    EXPECT_EQ(
        Valor(u"select DESCRICAOHISTORICO from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)).toString(),
        u"Pagamento de Titulo(s)"_s);
    EXPECT_EQ(Valor(u"select PAGARRECEBER from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)).toString(),
              u"P"_s);
    EXPECT_EQ(Conservacao(baixa), QString());
}

} // namespace
