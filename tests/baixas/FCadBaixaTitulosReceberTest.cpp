// The settlement of receivables end to end: the means of payment kept with it (cheque with its
// deposit, card sale with its transfers), discounted trade bills, boleto batches, and what every
// saved settlement leaves in the database.
#include "ApoioBaixas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FCadBaixaTitulosReceber.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibEditNum.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Drives the form through its toolbars and data sets in the order a clerk would: Abre, NovaBaixa,
// a Linha for an instalment, then Grava. Linha adds to the settlement that NovaBaixa left in
// insertion, so it cannot come first. The tests read the messages shown from Textos and put the
// answers to questions in Respostas before the click or assignment that asks them.
class BaixaReceber : public BaixasTeste {
protected:
    // With pk 0 the form opens for a new settlement; another pk opens that stored one. Both
    // continued-insertion settings go off because the helpers count on insertion ending with a
    // save: Linha expects dsBrowse and Grava expects Estado 0.
    std::unique_ptr<TCadBaixaTitulosReceber> Abre(int pk = 0) {
        auto f = std::make_unique<TCadBaixaTitulosReceber>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        f->TBarDParcelasPagas->ContinuaInclusao = false;
        // EXPECT and not ASSERT, since a fatal GoogleTest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        return f;
    }
    void NovaBaixa(TCadBaixaTitulosReceber& f, const QDate& data, int tipo, int conta = 1) {
        f.ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f.ToolBar->Estado, 1);
        TClientDataSet& h = *f.cds();
        h.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(data));
        // Account 0 means the field is not set at all. The tests pass it when the settlement must
        // not name an account, which decides whether money reaches one.
        if (conta) h.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta);
        h.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(tipo);
        // The number is raised before use, so the first settlement of a test gets 101 and the next
        // 102. GoogleTest builds a new fixture for each test, so the count starts again there.
        h.FieldByName(u"NUMEROBAIXA")->SetAsInteger(++numero_);
    }
    int numero_ = 100;
    // The form in front, taking the keys, as after a click on it.
    static void Ativa(QWidget& janela) {
        // Key events need an active window to reach the focused field. The wait is limited to one
        // second and its result is dropped, so a window system that does not report activation
        // does not fail the test by itself.
        janela.activateWindow();
        QApplication::setActiveWindow(&janela);
        (void)QTest::qWaitForWindowActive(&janela, 1000);
    }
    // Only the instalment is chosen; the amounts saved are those the form fills in from it, which
    // settles its open amount. A row that must be partial or carry interest has to be typed by the
    // test itself, between the two toolbar clicks.
    void Linha(TCadBaixaTitulosReceber& f, int parcela) {
        f.TBarDParcelasPagas->BotaoInclue->Click();
        ASSERT_EQ(f.cdsParcelasPagasBaixa()->State(), dsInsert);
        f.cdsParcelasPagasBaixa()->FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(parcela);
        f.TBarDParcelasPagas->BotaoGrava->Click();
        // A refused row stays in insertion, so the state tells whether it was saved, and the
        // messages shown are printed to say why it was not.
        EXPECT_EQ(f.cdsParcelasPagasBaixa()->State(), dsBrowse) << Textos.join(u" | "_s).toStdString();
    }
    // Returns the key of the saved settlement for the database checks. Estado must be back to 0;
    // anything else means the form refused the save and the key points to no stored settlement.
    int Grava(TCadBaixaTitulosReceber& f) {
        f.ToolBar->BotaoGrava->Click();
        EXPECT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
        return f.cds()->PegaPk();
    }
    // Needs a settlement of type 2, whose cheque row the form has already opened, and bank 1 in
    // the database (see Banco). The amount is left out because the form takes it from the
    // settlement's rows.
    void Cheque(TCadBaixaTitulosReceber& f) {
        TClientDataSet& c = *f.cdsControleCheque();
        c.FieldByName(u"FK_BANCOS")->SetAsInteger(1);
        c.FieldByName(u"CHEQUE")->SetAsString(u"000123"_s);
    }
    // Administrator 70 accepts both credit and debit. Its credit rate depends on the number of
    // instalments: 3 % for 1, and 3.5 % in the row for 6, which also serves the counts between
    // them, such as 3.
    void Administradora() {
        Executa(u"insert into ADMCARTAOCREDITO (PK, FK_GRUPOEMPRESAS, CODADMCARTAO, NOME, APELIDO, CARTAOCREDITO, "
                "CARTAODEBITO, QTDEDIASCREDITO, QTDEDIASDEBITO, PERCTAXADEBITO) values (70, 10, 1, 'CARTOES SA', "
                "'CARTOES', 'S', 'S', 30, 1, 2)"_s);
        Executa(u"insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) "
                "values (71, 70, 1, 3)"_s);
        Executa(u"insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) "
                "values (72, 70, 6, 3.5)"_s);
    }
    // bank 1 of the delivered bank list
    void Banco() { ASSERT_EQ(Conta(u"select count(*) from BANCOS where PK = 1"_s), 1); }
};

// The header adds up its rows, 300 + 200 = 500, and the account gets one credit for the whole
// settlement rather than one for each instalment. Type 1 must leave neither a cheque nor a card
// record behind.
TEST_F(BaixaReceber, DinheiroDeDuasParcelasSemChequeNemCartao) {
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    Parcela(12, "R", u"200"_s, QDate(2026, 3, 10));
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 10), 1);
    Linha(*f, 11);
    Linha(*f, 12);
    EXPECT_EQ(Texto(*f->cds(), u"VALORPAGOBAIXA"), u"500.00"_s);
    EXPECT_EQ(f->cds()->FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"RECEBIMENTO DE TITULO(S)"_s);
    const int baixa = Grava(*f);
    // Conservacao answers with text; empty text means it found nothing to report about the saved
    // settlement.
    EXPECT_EQ(Conservacao(baixa), QString());
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECHEQUE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)), 0);
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECARTAO where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)), 0);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1 and "
                    "DEBITOCREDITO = 'C' and VALOR = 500"_s.arg(baixa)),
              1);
}

// Changes the means of payment twice with a row already present: type 1 to 2 opens a cheque, and 2
// to 3 must discard it and open a card sale. No account is given, so the saved settlement may not
// move money.
TEST_F(BaixaReceber, ChequeTrocadoPorCartao) {
    Administradora();
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 10), 1, 0);
    Linha(*f, 11);
    f->cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(2);
    // the cheque and its "Entrada" row being typed
    EXPECT_EQ(f->cdsControleCheque()->State(), dsInsert);
    // The cheque has its key while still being typed, before anything is saved.
    EXPECT_NE(f->cdsControleCheque()->FieldByName(u"PK")->AsInteger(), 0);
    EXPECT_EQ(Texto(*f->cdsControleCheque(), u"VALOR"), u"300.00"_s);
    // Status 1 is the "Entrada" row, which opens together with the cheque.
    EXPECT_EQ(f->cdsHistoricoCheque()->FieldByName(u"FK_STATUSCHEQUE")->AsInteger(), 1);
    EXPECT_EQ(f->GBComplemento->title(), u"Complemento: Dados do Cheque"_s);
    f->cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(3);
    // The discarded cheque must leave no row and no insertion pending, or it would be saved along
    // with the card sale.
    EXPECT_TRUE(f->cdsControleCheque()->IsEmpty());
    EXPECT_EQ(f->cdsControleCheque()->State(), dsBrowse);
    EXPECT_EQ(f->cdsControleCartao()->State(), dsInsert);
    EXPECT_EQ(f->GBComplemento->title(), u"Complemento: Dados do Cartão"_s);
    TClientDataSet& k = *f->cdsControleCartao();
    // A new card sale starts with one instalment and 'N', not financed by the administrator.
    EXPECT_EQ(k.FieldByName(u"NUMEROPARCELAS")->AsInteger(), 1);
    EXPECT_EQ(k.FieldByName(u"PARCPELAADMINISTRADORA")->AsString(), u"N"_s);
    // Choosing the administrator fills in the rest: the sale takes the 300,00 of the settlement,
    // the rate for one instalment is 3,00, and credit is proposed although this administrator also
    // takes debit. One transfer row follows from the single instalment.
    k.FieldByName(u"FK_ADMCARTAOCREDITO")->SetAsInteger(70);
    EXPECT_EQ(Texto(k, u"VALORVENDA"), u"300.00"_s);
    EXPECT_EQ(Texto(k, u"TAXAADMINISTRATIVA"), u"3.00"_s);
    EXPECT_EQ(k.FieldByName(u"CARTAODEBITOCREDITO")->AsString(), u"C"_s);
    EXPECT_EQ(f->cdsParcelasControleCartao()->RecordCount(), 1);
    Fotografa(f.get(), u"BaixaTitulosReceber"_s);
    const int baixa = Grava(*f);
    EXPECT_EQ(Conservacao(baixa), QString());
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECHEQUE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)), 0);
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECARTAO where FK_BAIXAPAGARRECEBER = %1 and VALORVENDA = 300"_s.arg(baixa)),
              1);
    // The settlement names no account, so the card sale is recorded without any account movement.
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)), 0);
}

// While the cheque is typed: an emitter name typed and left stays when an emitter is chosen, an
// empty one takes the emitter's name; the note loses its line breaks when left. The account list
// offers active accounts only.
TEST_F(BaixaReceber, EmitenteDigitadoObservacaoNumaLinhaEContasAtivas) {
    // Made inactive before the form opens, so that the account list is read with the change
    // already in place.
    Executa(u"update CONTACORRENTE set ATIVO = 'N' where PK = 2"_s);
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    auto f = Abre();
    f->DbLCBContaDebitada->DropDown();
    QList<int> contas;
    TClientDataSet* l = f->DbLCBContaDebitada->DataSetLookup();
    // Walks the list's own data set, which shows the accounts offered without depending on how the
    // grid displays them.
    for (l->First(); !l->Eof(); l->Next())
        contas << l->FieldByName(u"PK")->AsInteger();
    f->DbLCBContaDebitada->FechaLista(false);
    EXPECT_FALSE(contas.contains(2));
    EXPECT_TRUE(contas.contains(1));
    NovaBaixa(*f, QDate(2026, 3, 10), 1, 0);
    Linha(*f, 11);
    f->cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(2);
    ASSERT_EQ(f->cdsControleCheque()->State(), dsInsert);
    TClientDataSet& c = *f->cdsControleCheque();
    // Emptied first, because choosing an emitter fills in the name only when there is none.
    // Emitter 101 then brings BETA SA.
    c.FieldByName(u"EMITENTE")->Clear();
    c.FieldByName(u"FK_ENTIDADES")->SetAsInteger(101);
    EXPECT_EQ(c.FieldByName(u"EMITENTE")->AsString(), u"BETA SA"_s);
    // The name goes in by keys and is left with Tab, as a clerk does it, so that it passes through
    // the edit field before the emitter is changed.
    f->DBECEmitenteCheque->setFocus();
    f->DBECEmitenteCheque->selectAll();
    QTest::keyClicks(f->DBECEmitenteCheque, u"JOAO DA SILVA"_s);
    QTest::keyClick(f->DBECEmitenteCheque, Qt::Key_Tab);
    EXPECT_EQ(c.FieldByName(u"EMITENTE")->AsString(), u"JOAO DA SILVA"_s);
    // A second emitter is chosen over a name already present: the typed one must stay.
    c.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    EXPECT_EQ(c.FieldByName(u"EMITENTE")->AsString(), u"JOAO DA SILVA"_s);
    f->DBMObservacaoCheque->setFocus();
    QTest::keyClicks(f->DBMObservacaoCheque, u"PRIMEIRA"_s);
    // Ctrl+Return puts a line break between the two words in the memo.
    QTest::keyClick(f->DBMObservacaoCheque, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(f->DBMObservacaoCheque, u"SEGUNDA"_s);
    // Leaving the memo is what removes the break. Nothing takes its place, so the words end up
    // joined; the note is kept in the cheque's history row, not in the cheque itself.
    f->DBECEmitenteCheque->setFocus();
    EXPECT_EQ(f->cdsHistoricoCheque()->FieldByName(u"OBSERVACAO")->AsString(), u"PRIMEIRASEGUNDA"_s);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// A receivable keyed without a currency, settled into an account in reais: its instalment is in
// the list and is found by the document typed, as those of títulos in reais.
TEST_F(BaixaReceber, ParcelaNovaSemMoedaAchadaPeloDocumentoDigitado) {
    // The account must have a currency for the list to compare with. Instalment 11 belongs to
    // título 1, set to the same currency; instalment 21 belongs to título 2, which is left without
    // one.
    Executa(u"update CONTACORRENTE set FK_MOEDAS = 1 where PK = 1"_s);
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    Executa(u"update TITULOPAGARRECEBER set FK_MOEDAS = 1 where PK = 1"_s);
    Parcela(21, "R", u"1500"_s, QDate(2026, 3, 20));
    // Gives the instalment a document with a hyphen and a slash, so the typed search is tried with
    // the punctuation of real documents.
    Executa(u"update PARCPAGARRECEBER set DOCUMENTOPARCELA = 'DUP2001-1/2' where PK = 21"_s);
    auto f = Abre();
    Ativa(*f);
    NovaBaixa(*f, QDate(2026, 3, 10), 1, 1);
    QTest::mouseClick(f->TBarDParcelasPagas->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(f->cdsParcelasPagasBaixa()->State(), dsInsert);
    // the list holds both instalments, the amount with its thousands
    QTest::keyClick(f->DBLCBTitulos->Edit(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(f->DBLCBTitulos->Popup() && f->DBLCBTitulos->Popup()->isVisible());
    QStringList lista;
    TClientDataSet* l = f->DBLCBTitulos->DataSetLookup();
    for (l->First(); !l->Eof(); l->Next())
        lista << l->FieldByName(u"DOCUMENTOPARCELA")->AsString() + u' ' +
                     l->FieldByName(u"VALOREMABERTOPARCELA")->DisplayText();
    // Sorted because the test is about which instalments are offered, not about their order.
    lista.sort();
    EXPECT_EQ(lista, QStringList({u"DUP2001-1/2 1.500,00"_s, u"P11 300,00"_s}));
    // Closes the list without choosing. The row must still be in insertion afterwards, or the
    // typing that follows would have nothing to fill.
    QTest::keyClick(f->windowHandle(), Qt::Key_Escape);
    ASSERT_EQ(f->cdsParcelasPagasBaixa()->State(), dsInsert);
    // typed and left with Tab
    f->DBLCBTitulos->SetFocus();
    // Selects what the combo may already show, so the typed document replaces it instead of being
    // added to it.
    f->DBLCBTitulos->Edit()->selectAll();
    QTest::keyClicks(f->DBLCBTitulos->Edit(), u"DUP2001-1/2"_s);
    QTest::keyClick(f->DBLCBTitulos->Edit(), Qt::Key_Tab);
    EXPECT_FALSE(Textos.contains(u"Valor inválido para o campo."_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->cdsParcelasPagasBaixa()->FieldByName(u"FK_PARCELAPAGARRECEBER")->AsInteger(), 21);
    // Finding the instalment by its document also brings in its amount, as choosing it by key
    // does.
    EXPECT_EQ(Texto(*f->cdsParcelasPagasBaixa(), u"VALORPARCELA"), u"1500.00"_s);
    // a título in another currency stays out
    Executa(u"insert into MOEDAS (PK, CODIGO, DESCRICAO, SIMBOLO) values (2, 2, 'Dolar', 'US$')"_s);
    // The currency changes in the database while the form is open. The list must therefore be read
    // again when it drops down: título 2 is now in currency 2 against the account's 1, and only
    // P11 remains. The data set pointer taken earlier is still the one to read.
    Executa(u"update TITULOPAGARRECEBER set FK_MOEDAS = 2 where PK = 2"_s);
    f->DBLCBTitulos->DropDown();
    lista.clear();
    for (l->First(); !l->Eof(); l->Next())
        lista << l->FieldByName(u"DOCUMENTOPARCELA")->AsString();
    EXPECT_EQ(lista, QStringList{u"P11"_s});
    f->DBLCBTitulos->FechaLista(false);
    Respostas = {6, 6};
    f->ToolBar->BotaoCancela->Click();
}

// The clerk types the new instalment's document in "Parcela Titulo" without opening the list,
// saves the row and the settlement with the keys: the instalment is settled in full.
TEST_F(BaixaReceber, DocumentoDigitadoBaixaParcelaNovaSemMoeda) {
    // Same setting as the test before, but the list is never opened here: the typed text alone has
    // to find the instalment, and the settlement is then taken through to the database.
    Executa(u"update CONTACORRENTE set FK_MOEDAS = 1 where PK = 1"_s);
    Parcela(21, "R", u"1500"_s, QDate(2026, 3, 20));
    // Cleared explicitly, so the case does not depend on what the test data puts there.
    Executa(u"update TITULOPAGARRECEBER set FK_MOEDAS = null where PK = 2"_s);
    Executa(u"update PARCPAGARRECEBER set DOCUMENTOPARCELA = 'DUP2001-1/2' where PK = 21"_s);
    auto f = Abre();
    Ativa(*f);
    NovaBaixa(*f, QDate(2026, 3, 10), 1, 1);
    QTest::mouseClick(f->TBarDParcelasPagas->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(f->cdsParcelasPagasBaixa()->State(), dsInsert);
    f->DBLCBTitulos->SetFocus();
    QTest::keyClicks(f->DBLCBTitulos->Edit(), u"DUP2001-1/2"_s);
    QTest::keyClick(f->DBLCBTitulos->Edit(), Qt::Key_Tab);
    EXPECT_FALSE(Textos.contains(u"Valor inválido para o campo."_s)) << Textos.join(u" | "_s).toStdString();
    // An ASSERT, since saving a row without its instalment would make the later failures say
    // nothing useful.
    ASSERT_EQ(f->cdsParcelasPagasBaixa()->FieldByName(u"FK_PARCELAPAGARRECEBER")->AsInteger(), 21)
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Texto(*f->cdsParcelasPagasBaixa(), u"VALORPARCELA"), u"1500.00"_s);
    QTest::mouseClick(f->TBarDParcelasPagas->BotaoGrava, Qt::LeftButton);
    EXPECT_EQ(f->cdsParcelasPagasBaixa()->State(), dsBrowse) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->cdsParcelasPagasBaixa()->RecordCount(), 1);
    // The shortcut goes to whatever has the focus after the row is saved, or to the form when
    // nothing has it, so it must work wherever the focus was left.
    QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : f.get();
    // Alt+G must reach the main toolbar and save the whole settlement; Estado back at 0 shows it
    // did.
    QTest::keyClick(foco, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // The settlement pays all 1500, so nothing of the instalment may remain open, and the account
    // receives one credit of the same amount.
    EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER where PK = 21 and VALOREMABERTOPARCELA = 0"_s), 1);
    EXPECT_EQ(Conservacao(f->cds()->PegaPk()), QString());
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1 and "
                    "DEBITOCREDITO = 'C' and VALOR = 1500"_s.arg(f->cds()->PegaPk())),
              1);
}

// Escape on the open list closes the list: the row being typed stays, with its toolbar.
TEST_F(BaixaReceber, EscNaListaAbertaSoFechaALista) {
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    auto f = Abre();
    Ativa(*f);
    NovaBaixa(*f, QDate(2026, 3, 10), 1, 1);
    QTest::mouseClick(f->TBarDParcelasPagas->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(f->cdsParcelasPagasBaixa()->State(), dsInsert);
    f->DBLCBTitulos->SetFocus();
    QTest::keyClick(f->DBLCBTitulos->Edit(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(f->DBLCBTitulos->Popup() && f->DBLCBTitulos->Popup()->isVisible());
    // the list took the focus and the row is still being typed
    EXPECT_EQ(QApplication::focusWidget(), f->DBLCBTitulos->Grade());
    EXPECT_EQ(f->cdsParcelasPagasBaixa()->State(), dsInsert);
    // the key as the window system delivers it: to the window, which hands it to the open list
    QTest::keyClick(f->windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    // The popup object still exists after closing; only its visibility changes.
    EXPECT_FALSE(f->DBLCBTitulos->Popup()->isVisible());
    // the form's focus is back in the combo (this window system leaves the closed list active)
    EXPECT_EQ(f->focusWidget(), f->DBLCBTitulos->Edit());
    EXPECT_EQ(f->cdsParcelasPagasBaixa()->State(), dsInsert);
    // Neither toolbar may have taken the Escape as a cancel: the row and the settlement are both
    // still in insertion, and no question was asked.
    EXPECT_EQ(f->TBarDParcelasPagas->Estado, 1);
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    Respostas = {6, 6};
    f->ToolBar->BotaoCancela->Click();
}

// The type is 3 from the start, so the card sale is already there when the row is added. The
// transfers are rebuilt each time the count or the financing changes, which is why they are
// counted after each step.
TEST_F(BaixaReceber, CartaoEmTresParcelasPelaAdministradora) {
    Administradora();
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 10), 3, 0);
    Linha(*f, 11);
    TClientDataSet& k = *f->cdsControleCartao();
    TClientDataSet& p = *f->cdsParcelasControleCartao();
    k.FieldByName(u"FK_ADMCARTAOCREDITO")->SetAsInteger(70);
    // Three instalments take the 3.5 % rate of the row for 6. The sale splits into 300 / 3 =
    // 100,00 each, and 100,00 less 3,50 leaves 96,50 to receive.
    k.FieldByName(u"NUMEROPARCELAS")->SetAsInteger(3);
    // the shared transfer routine: 3 card instalments passed on one a month, each net of 3.5 %;
    // financed by the administrator, the whole sale passed on at once
    ASSERT_EQ(p.RecordCount(), 3);
    EXPECT_EQ(Texto(k, u"TAXAADMINISTRATIVA"), u"3.50"_s);
    for (p.First(); !p.Eof(); p.Next()) {
        EXPECT_EQ(Texto(p, u"VALORPARCELA"), u"100.00"_s);
        EXPECT_EQ(Texto(p, u"VALORRECEBER"), u"96.50"_s);
    }
    k.FieldByName(u"PARCPELAADMINISTRADORA")->SetAsString(u"S"_s);
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(Texto(p, u"VALORPARCELA"), u"300.00"_s);
    // Back to 'N' must bring the three transfers again, since it is these that are saved and
    // counted in the database below.
    k.FieldByName(u"PARCPELAADMINISTRADORA")->SetAsString(u"N"_s);
    EXPECT_EQ(p.RecordCount(), 3);
    const int baixa = Grava(*f);
    EXPECT_EQ(Conservacao(baixa), QString());
    EXPECT_EQ(Conta(u"select count(*) from PARCELASCONTROLECARTAO P join CONTROLECARTAO C on C.PK = "
                    "P.FK_CONTROLECARTAO where C.FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)),
              3);
    // a count of 1 cannot be split
    f->ToolBar->BotaoAltera->Click();
    // Lowering the count on a saved sale must replace its three transfers by one.
    f->cdsControleCartao()->FieldByName(u"NUMEROPARCELAS")->SetAsInteger(1);
    EXPECT_EQ(f->cdsControleCartao()->FieldByName(u"PARCPELAADMINISTRADORA")->AsString(), u"N"_s);
    EXPECT_EQ(f->cdsParcelasControleCartao()->RecordCount(), 1);
    f->ToolBar->BotaoCancela->Click();
}

// A cheque settled into an account is deposited there at once. The money must show up once,
// although both the settlement and the deposit concern the same 300,00.
TEST_F(BaixaReceber, ChequeDepositadoNaContaUmSoMovimento) {
    Banco();
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 10), 2, 1);
    Linha(*f, 11);
    Cheque(*f);
    const int baixa = Grava(*f);
    EXPECT_EQ(Conservacao(baixa), QString());
    // The query returns the cheque's key rather than a count; 0 stands for no cheque found and
    // ends the test.
    const int cheque =
        Conta(u"select PK from CONTROLECHEQUE where FK_BAIXAPAGARRECEBER = %1 and VALOR = 300"_s.arg(baixa));
    ASSERT_NE(cheque, 0);
    // Two history rows are expected: status 1 for the entry and status 8 for the deposit, the
    // latter naming account 1.
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1 and FK_STATUSCHEQUE = 1"_s.arg(cheque)),
              1);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1 and FK_STATUSCHEQUE = 8 and "
                    "FK_CONTACORRENTEDEPOSITO = 1"_s.arg(cheque)),
              1);
    // the deposit is the settlement's own movement, linked to the deposit row
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE M join HISTORICOCHEQUE H on H.PK = M.FK_HISTORICOCHEQUE "
                    "where H.FK_CONTROLECHEQUE = %1 or M.FK_BAIXAPAGARRECEBER = %2"_s.arg(cheque).arg(baixa)),
              1);
    // Counts by amount over the whole table, so a second movement linked to neither the cheque nor
    // the settlement would show up too.
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where VALOR = 300"_s), 1);
}

// Saving a cheque with an account adds its deposit row. When the save is refused that row has to
// go again, or the form would show a deposit that was never made.
TEST_F(BaixaReceber, DepositoDesfeitoQuandoAGravacaoFalha) {
    Banco();
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 10), 2, 1);
    Linha(*f, 11);
    Cheque(*f);
    // another station settles part of the instalment meanwhile: this settlement is refused
    Dados().Baixa(900, 1, "R", QDate(2026, 3, 9));
    // Written straight to the database behind the form's back: 100 of the 300 is paid, so 200
    // remains open while the form still settles 300.
    Dados().Paga(901, 900, 11, u"300"_s, u"100"_s, false);
    f->ToolBar->BotaoGrava->Click();
    // The refused settlement stays in the form, still being typed, not closed as if saved.
    EXPECT_NE(f->ToolBar->Estado, 0);
    bool deposito = false;
    TClientDataSet& h = *f->cdsHistoricoCheque();
    // Looks in the form's own data set, not the database: the deposit row of status 8 must have
    // been taken out of memory as well.
    for (h.First(); !h.Eof(); h.Next())
        if (h.FieldByName(u"FK_STATUSCHEQUE")->AsInteger() == 8) deposito = true;
    EXPECT_FALSE(deposito);
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECHEQUE"_s), 0);
}

// Instalment 11 does not qualify for type 10, so changing the type asks whether its row may be
// removed. Both answers are tried on the same settlement.
TEST_F(BaixaReceber, TrocaParaDuplicatasDescontadasPergunta) {
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 10), 1);
    Linha(*f, 11);
    // Answer 7 refuses: the type goes back to 1 and the row stays.
    Respostas = {7};
    f->cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(10);
    EXPECT_TRUE(Textos.contains(u"Existem parcelas cadastradas que não atendem a este tipo de pagamento,\r"
                                "Confirma a eliminação destas parcelas ?"_s));
    EXPECT_EQ(f->cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger(), 1);
    EXPECT_EQ(f->cdsParcelasPagasBaixa()->RecordCount(), 1);
    // Answer 6 accepts: type 10 holds, the row goes, and the header total falls from 300,00 to
    // 0,00 with it.
    Respostas = {6};
    f->cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(10);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger(), 10);
    EXPECT_EQ(f->cdsParcelasPagasBaixa()->RecordCount(), 0);
    EXPECT_EQ(Texto(*f->cds(), u"VALORPAGOBAIXA"), u"0.00"_s);
    f->ToolBar->BotaoCancela->Click();
}

// The link to a boleto batch is what locks the settlement. The records are written directly to the
// database, and the form only opens settlement 900 to try altering and deleting it.
TEST_F(BaixaReceber, BaixaDeLoteDeBoletosSoConsulta) {
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    Executa(u"insert into LOTEBOLETOS (PK, FK_EMPRESAS, CODIGO) values (5, 1, 1)"_s);
    Dados().Baixa(900, 1, "R", QDate(2026, 3, 10));
    Executa(u"update BAIXAPAGARRECEBER set FK_LOTEBOLETOS = 5 where PK = 900"_s);
    Dados().Paga(901, 900, 11, u"300"_s, u"300"_s, true);
    auto f = Abre(900);
    f->ToolBar->BotaoAltera->Click();
    EXPECT_TRUE(Textos.contains(u"Baixa não pode ser alterada pois refere-se a um Lote de Boletos."_s));
    // The refusal comes before the form enters alteration, so Estado never leaves 0.
    EXPECT_EQ(f->ToolBar->Estado, 0);
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"Baixa não pode ser eliminada pois refere-se a um Lote de Boletos."_s));
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = 900"_s), 1);
}

// Two settlements share instalment 11: the first pays 100 of the 300, the second the remaining
// 200. The first one's row may then be neither altered nor deleted, since the second was
// calculated from what it left open.
TEST_F(BaixaReceber, LinhaComBaixaPosteriorNaoSeAltera) {
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 10), 1);
    f->TBarDParcelasPagas->BotaoInclue->Click();
    f->cdsParcelasPagasBaixa()->FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(11);
    // "Baixa Total" is turned off before the amount, as a full settlement would not be the 100
    // typed next.
    f->cdsParcelasPagasBaixa()->FieldByName(u"BAIXATOTAL")->SetAsString(u"N"_s);
    f->cdsParcelasPagasBaixa()->FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency(100));
    f->TBarDParcelasPagas->BotaoGrava->Click();
    const int primeira = Grava(*f);
    EXPECT_EQ(Conservacao(primeira), QString());
    NovaBaixa(*f, QDate(2026, 3, 11), 1);
    Linha(*f, 11);
    // The open amount is read afresh for the second settlement: 300 - 100 = 200.
    EXPECT_EQ(Texto(*f->cdsParcelasPagasBaixa(), u"VALORPARCELA"), u"200.00"_s);
    EXPECT_EQ(Conservacao(Grava(*f)), QString());
    f->ToolBar->PosicionaRegistro(primeira, true);
    // The settlement itself may be altered; the block applies to the row, when its own toolbar is
    // used.
    f->ToolBar->BotaoAltera->Click();
    // Emptied before each click so that the message found comes from that click. The two texts
    // differ only in their last word, "ela" for altering and "esta" for deleting.
    Textos.clear();
    f->TBarDParcelasPagas->BotaoAltera->Click();
    EXPECT_TRUE(Textos.contains(u"Esta Parcela possui outras baixas posteriores a ela."_s));
    Textos.clear();
    f->TBarDParcelasPagas->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"Esta Parcela possui outras baixas posteriores a esta."_s));
    f->ToolBar->BotaoCancela->Click();
    EXPECT_EQ(Status(11), 11);
}

// A partial payment of a late instalment of 750,00 with 10,00 of interest typed, "Baixa Total"
// unticked and 400,00 paid, in three orders of typing: each field left gives the same row, and the
// paid amount is checked against what the form shows (390,00 of the instalment settled).
TEST_F(BaixaReceber, BaixaParcialComJurosEmQualquerOrdem) {
    Parcela(11, "R", u"750"_s, QDate(2026, 3, 10));
    enum Passo { Juros, Desmarca, Pago };
    // The last order types the paid amount while "Baixa Total" is still ticked, and the interest
    // after it, so an amount already typed must survive both later steps.
    const std::vector<Passo> ordens[] = {{Juros, Desmarca, Pago}, {Desmarca, Juros, Pago}, {Pago, Desmarca, Juros}};
    for (const auto& ordem : ordens) {
        SCOPED_TRACE(::testing::Message() << "ordem " << ordem[0] << ordem[1] << ordem[2]);
        Textos.clear();
        // Each order starts on a new form. The settlement is cancelled at the end of the loop and
        // never saved, so instalment 11 is open at 750,00 again.
        auto f = Abre();
        NovaBaixa(*f, QDate(2026, 3, 20), 1);
        f->TBarDParcelasPagas->BotaoInclue->Click();
        f->cdsParcelasPagasBaixa()->FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(11);
        // Settled on 20/03 and due on 10/03, so the instalment is late and interest can be typed.
        ASSERT_TRUE(f->DbENValorJuros->isEnabled());
        // Selects the old content and leaves with Tab, because the form recalculates when a field
        // is left.
        const auto digita = [](QWidget* campo, const QString& texto) {
            QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(8, campo->height() / 2));
            campo->setFocus();
            QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(campo, texto);
            QTest::keyClick(campo, Qt::Key_Tab);
            QApplication::processEvents();
        };
        for (const Passo p : ordem) {
            if (p == Juros) digita(f->DbENValorJuros, u"10,00"_s);
            if (p == Pago) digita(f->DbENValorPago, u"400,00"_s);
            // Clicks near the left edge, where the box itself is drawn.
            if (p == Desmarca)
                QTest::mouseClick(f->DBCBBaixaTotal, Qt::LeftButton, {}, QPoint(6, f->DBCBBaixaTotal->height() / 2));
            EXPECT_TRUE(Textos.isEmpty()) << p << ": " << Textos.join(u" | "_s).toStdString();
        }
        TClientDataSet& l = *f->cdsParcelasPagasBaixa();
        EXPECT_EQ(l.FieldByName(u"BAIXATOTAL")->AsString(), u"N"_s);
        EXPECT_EQ(Texto(l, u"VALORJUROS"), u"10.00"_s);
        // Interest of 10,00 on 750,00 is 1,333... %, shown as 1,33.
        EXPECT_EQ(f->DbENPercentualJuros->text().trimmed(), u"1,33"_s);
        EXPECT_EQ(Texto(l, u"VALORBAIXA"), u"400.00"_s);
        // The unpaid part must not be turned into a rebate. Of the 400,00 paid, 10,00 is interest
        // and 390,00 settles the instalment, leaving 750,00 - 390,00 = 360,00.
        EXPECT_EQ(Texto(l, u"VALORABATIMENTOS"), u"0.00"_s);
        EXPECT_EQ(Texto(l, u"VALORPARCELAPAGO"), u"390.00"_s);
        EXPECT_EQ(f->ENSaldoResidual->text().trimmed(), u"360,00"_s);
        QTest::mouseClick(f->TBarDParcelasPagas->BotaoGrava, Qt::LeftButton);
        EXPECT_EQ(l.State(), dsBrowse) << Textos.join(u" | "_s).toStdString();
        f->ToolBar->BotaoCancela->Click();
    }
}

// A colleague corrects the number of a cheque that another user received: only the cheque
// changes (the header merely takes the colleague as its user), and the correction is saved.
TEST_F(BaixaReceber, OutroUsuarioCorrigeSoOCheque) {
    Banco();
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 10), 2, 1);
    Linha(*f, 11);
    Cheque(*f);
    const int baixa = Grava(*f);
    // received by CHEFE; MARIA, logged in as herself, corrects it
    Executa(u"update BAIXAPAGARRECEBER set FK_USUARIO = 51 where PK = %1"_s.arg(baixa));
    Ambiente->NomeUsuario = u"MARIA"_s;
    // The user name lives in a shared object that outlasts this test. The guard clears it on
    // leaving, also when an ASSERT returns early.
    const auto semNome = qScopeGuard([] { Ambiente->NomeUsuario.clear(); });
    // The new form is opened first; the assignment then destroys the old one.
    f = Abre(baixa);
    ASSERT_EQ(f->cds()->FieldByName(u"NOMEUSUARIO")->AsString(), u"CHEFE"_s);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // Entering alteration is enough to put the current user in the header, before any field is
    // changed.
    EXPECT_EQ(f->cds()->FieldByName(u"NOMEUSUARIO")->AsString(), u"MARIA"_s);
    f->cdsControleCheque()->FieldByName(u"CHEQUE")->SetAsString(u"000124"_s);
    Textos.clear();
    Grava(*f);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECHEQUE where FK_BAIXAPAGARRECEBER = %1 and CHEQUE = '000124'"_s.arg(baixa)),
              1);
    // The stored user is now 50, MARIA, in place of the 51 written above.
    EXPECT_EQ(Conta(u"select FK_USUARIO from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)), 50);
    EXPECT_EQ(Conservacao(baixa), QString());
}

// A cheque received into account 1 is deposited there at once; the settlement altered to name no
// account gives the cheque back its "Entrada" row alone: no deposit row and no money left in
// account 1. Received again into account 2, it is deposited there.
TEST_F(BaixaReceber, ContaRetiradaDesfazODepositoDoCheque) {
    Banco();
    Parcela(11, "R", u"300"_s, QDate(2026, 3, 10));
    auto f = Abre();
    NovaBaixa(*f, QDate(2026, 3, 10), 2, 1);
    Linha(*f, 11);
    Cheque(*f);
    const int baixa = Grava(*f);
    const int cheque = Conta(u"select PK from CONTROLECHEQUE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa));
    ASSERT_NE(cheque, 0);
    // Lists the cheque's history in key order as status:account, with 0 for no account. "1:0 8:1"
    // is the entry without an account, then the deposit in account 1.
    const auto ocorrencias = [this, cheque] {
        return Valor(u"select list(FK_STATUSCHEQUE || ':' || coalesce(FK_CONTACORRENTEDEPOSITO, 0), ' ') from "
                     "(select FK_STATUSCHEQUE, FK_CONTACORRENTEDEPOSITO from HISTORICOCHEQUE where "
                     "FK_CONTROLECHEQUE = %1 order by PK)"_s.arg(cheque))
            .toString();
    };
    // Reads all movements, not only this settlement's, so money left behind in account 1 would be
    // seen.
    const auto movimentos = [this] {
        return Valor(u"select list(FK_CONTACORRENTE || ':' || VALOR, ' ') from MOVTOCONTACORRENTE"_s).toString();
    };
    ASSERT_EQ(ocorrencias(), u"1:0 8:1"_s);
    ASSERT_EQ(movimentos(), u"1:300.00"_s);

    f->ToolBar->BotaoAltera->Click();
    // Emptied, not set to 0: the settlement then names no account.
    f->cds()->FieldByName(u"FK_CONTACORRENTE")->Clear();
    Grava(*f);
    EXPECT_EQ(ocorrencias(), u"1:0"_s);
    // With no movement left the list is null, which reads as empty text.
    EXPECT_EQ(movimentos(), QString());
    EXPECT_EQ(Conservacao(baixa), QString());

    f->ToolBar->BotaoAltera->Click();
    // The entry row stays the same one throughout; only the deposit is made anew, and the 300.00
    // appears in account 2 alone.
    f->cds()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(2);
    Grava(*f);
    EXPECT_EQ(ocorrencias(), u"1:0 8:2"_s);
    EXPECT_EQ(movimentos(), u"2:300.00"_s);
    EXPECT_EQ(Conservacao(baixa), QString());
}

} // namespace
