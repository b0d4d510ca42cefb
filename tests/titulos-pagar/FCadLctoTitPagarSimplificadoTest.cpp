// The simplified payable entry: one instalment made again behind the scenes, the remembered date
// and account, the header keys that follow into the instalment and the action of its callers.
#include "payables/FCadLctoTitPagarSimplificado.h"
#include "FixtureTitulosPagar.h"
#include "payables/ParcelasTitulo.h"

#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives the simplified payable form against the test database, through dataset writes, direct
// calls or real keys and mouse, and then reads the tables back. A new entry goes from Abre through
// a click on BotaoInclue to Preenche, while a stored one is opened with Acao set before the window
// is shown, so that the showing starts the edit or the deletion. ToolBar->Estado tells the
// outcome: 0 at rest, 1 inserting, 2 editing. Textos gathers what the user was told and Respostas
// holds the answers given to questions, so tests clear or fill them just before the step they
// check.
class LctoSimplificado : public TitulosPagarTeste {
protected:
    // Gives the form shown with no action pending; with the default pk of 0 the callers start the
    // insertion themselves. The check is an EXPECT because gtest's ASSERT macros return void and
    // cannot be used in a function that returns a value.
    std::unique_ptr<TCadLctoTitPagarSimplificado> Abre(int pk = 0) {
        auto f = std::make_unique<TCadLctoTitPagarSimplificado>(nullptr);
        EXPECT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        return f;
    }
    // The dataset must already be inserting or editing. Values written straight to the fields
    // involve no edit being left, hence the explicit RegeneraParcela at the end. Header fields
    // that the instalment should carry, such as the account, are set by the tests before this
    // call.
    void Preenche(TCadLctoTitPagarSimplificado& f, const QString& doc, const char* valor) {
        TClientDataSet& t = *f.cds();
        t.FieldByName(u"DOCUMENTO"_s)->SetAsString(doc);
        t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(100);
        t.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"DESPESA"_s);
        t.FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(Rs(valor));
        f.RegeneraParcela();
    }
    // An entry of 100,00 and its instalment, as the entry saves them (account 1).
    void EntradaSimplificada(int pk) {
        // The keys are derived from pk: entry 770 gets instalment 7701, with document T770-1/1.
        // Tests that add a settlement must pick keys that fit around this, as 7710 and 7711 do.
        Dados().Titulo(pk, 1, "P", QDate(2026, 11, 1), 100, u", LCTOSIMPLIFICADO, FK_CONTACORRENTE"_s, u", 'S', 1"_s);
        Executa(u"update TITULOPAGARRECEBER set VALORORIGINAL = 100, VALORTOTAL = 100, QUANTIDADEPARCELAS = 1 "
                  "where PK = %1"_s.arg(pk));
        Dados().Parcela(pk * 10 + 1, pk, 1, QDate(2026, 11, 1), u"100"_s, {}, u", FK_CONTACORRENTE"_s, u", 1"_s);
        // The document is written afterwards in the form the entry gives it, title document plus
        // 1/1, because the refusal message quotes it and the tests compare that text.
        Executa(u"update PARCPAGARRECEBER set DOCUMENTOPARCELA = 'T%1-1/1' where PK = %2"_s.arg(pk).arg(pk * 10 + 1));
    }

    // The entry opened for "Altera" with a new amount typed and saved: what the clerk was told.
    QStringList CorrigeValor(int pk, const QString& valor) {
        // Made here rather than with Abre because Acao must be in place before the window is
        // shown: no button is clicked, and the form is nonetheless expected in edit (Estado 2)
        // once the events have run.
        auto f = std::make_unique<TCadLctoTitPagarSimplificado>(nullptr);
        f->Acao = 2;
        EXPECT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        QApplication::processEvents();
        EXPECT_EQ(f->ToolBar->Estado, 2);
        f->DBENValorOriginal->setFocus();
        QApplication::processEvents();
        // Selected only after the focus events have been handled, so that the keys replace the old
        // amount instead of being added to it.
        f->DBENValorOriginal->selectAll();
        QTest::keyClicks(f->DBENValorOriginal, valor);
        // Leaving the edit is what hands the typed amount to the entry; without the Tab the save
        // would be tried with the focus still in the edit.
        QTest::keyClick(f->DBENValorOriginal, Qt::Key_Tab);
        QApplication::processEvents();
        // Cleared after the Tab, so the texts returned are those of the save alone.
        Textos.clear();
        QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
        // refused: the entry stays in edit with what was typed, for the clerk to put right
        EXPECT_NE(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
        // Copied before the cancel, whose own question would otherwise end up among the messages
        // returned. The 6 answers that question with Sim.
        const QStringList ditos = Textos;
        Respostas = {6};
        f->ToolBar->BotaoCancela->Click();
        return ditos;
    }
};

// Follows one new entry through three amounts (250,00, 300,00, 100,00), a refused save, a good one
// and the start of the next entry. The order matters: the date and account chosen at the top are
// what the batch insertion is expected to bring back after the save, and to forget after Cancela.
TEST_F(LctoSimplificado, UmaParcelaRefeitaAPartirDoTitulo) {
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TClientDataSet& t = *f->cds();
    EXPECT_EQ(t.FieldByName(u"LCTOSIMPLIFICADO"_s)->AsString(), u"S"_s);
    EXPECT_EQ(t.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s)->AsInteger(), 1);
    EXPECT_EQ(t.FieldByName(u"DATAEMISSAO"_s)->AsDateTime(), Date());
    // A fixed date and account 2 differ from what a fresh insertion offers (today, no account), so
    // finding them again after the save proves they were remembered.
    t.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(EncodeDate(2026, 5, 10));
    t.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(2);
    Preenche(*f, u"NF10"_s, "250.00");
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.FieldByName(u"DOCUMENTOPARCELA"_s)->AsString(), u"NF10-1/1"_s);
    EXPECT_EQ(Texto(p.FieldByName(u"VALORTOTAL"_s)->AsCurrency()), u"250.00"_s);
    EXPECT_EQ(p.FieldByName(u"FK_CONTACORRENTE"_s)->AsInteger(), 2);
    t.FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(Rs("300.00"));
    // Making the instalment again must replace the one there: the count stays 1 and the amount
    // goes from 250,00 to 300,00, where an appended row would give 2.
    f->RegeneraParcela();
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(Texto(p.FieldByName(u"VALORPARCELA"_s)->AsCurrency()), u"300.00"_s);
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"300.00"_s);

    // class rows of 99,99 on 100,00
    t.FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(Rs("100.00"));
    f->RegeneraParcela();
    // Class 301 without a template gives a single row with the whole 100,00. It has to come after
    // the last RegeneraParcela, so that the row starts from the final total and the one cent taken
    // off next is the only difference.
    f->Apropriacoes->AplicaRateio(f->Apropriacoes->Classes, 301, 0);
    TClientDataSet& c = *f->Apropriacoes->Classes.cds;
    c.Edit();
    c.FieldByName(u"VALOR"_s)->SetAsCurrency(Rs("99.99"));
    c.Post();
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(
        Textos,
        QStringList{u"Total de Apropriações em Classificações Financeiras diferente do valor do Título"_s});
    // The refusal also brings the tab of the offending list to the front, so the user lands on the
    // rows to correct.
    EXPECT_EQ(f->PCTitulo->currentWidget(), f->Apropriacoes->Classes.Aba);
    c.Edit();
    c.FieldByName(u"VALOR"_s)->SetAsCurrency(Rs("100.00"));
    c.Post();
    Fotografa(f.get(), u"CadLctoTitPagarSimplificado"_s);
    f->ToolBar->BotaoGrava->Click();
    // batch insertion: the next título starts with the date and account of the one saved
    ASSERT_EQ(f->ToolBar->Estado, 1) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(t.FieldByName(u"DATAEMISSAO"_s)->AsDateTime(), EncodeDate(2026, 5, 10));
    EXPECT_EQ(t.FieldByName(u"FK_CONTACORRENTE"_s)->AsInteger(), 2);
    EXPECT_EQ(Valor(u"select LCTOSIMPLIFICADO from TITULOPAGARRECEBER where DOCUMENTO = 'NF10'"_s).toString(),
              u"S"_s);
    // Summed over all instalments of the document: 100,00 shows that neither the 250,00 nor the
    // 300,00 made earlier was left in the table.
    EXPECT_EQ(Soma(u"select sum(P.VALORTOTAL) from PARCPAGARRECEBER P join TITULOPAGARRECEBER T on T.PK = "
                   "P.FK_TITULOPAGARRECEBER where T.DOCUMENTO = 'NF10'"_s),
              Rs("100.00"));
    // after Cancela: today and no account
    f->ToolBar->BotaoCancela->Click();
    f->ToolBar->BotaoInclue->Click();
    EXPECT_EQ(t.FieldByName(u"DATAEMISSAO"_s)->AsDateTime(), Date());
    EXPECT_TRUE(t.FieldByName(u"FK_CONTACORRENTE"_s)->IsNull());
}

// The second argument of TrocaCampoParcela is the account the header had before the change. The
// instalment holds 1, the same as that old value, so it takes the header's new account 2.
TEST_F(LctoSimplificado, ContaDoCabecalhoSegueNaParcelaQueATinha) {
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    TClientDataSet& t = *f->cds();
    t.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(1);
    Preenche(*f, u"NF11"_s, "50.00");
    t.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(2);
    // Called by hand, after the header field has been changed, since the new value is read from
    // the entry and only the old one is passed.
    f->TrocaCampoParcela(u"FK_CONTACORRENTE"_s, 1);
    EXPECT_EQ(f->cdsParcTitulosPagarReceber()->FieldByName(u"FK_CONTACORRENTE"_s)->AsInteger(), 2);
    // an instalment that had another account keeps it
    f->TrocaCampoParcela(u"FK_CONTACORRENTE"_s, 1);
    EXPECT_EQ(f->cdsParcTitulosPagarReceber()->FieldByName(u"FK_CONTACORRENTE"_s)->AsInteger(), 2);
    EXPECT_EQ(f->UltimaContaCorrente, 2);
}

TEST_F(LctoSimplificado, MudancaDaEmissaoMoveAParcela) {
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    TClientDataSet& t = *f->cds();
    t.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(EncodeDate(2027, 3, 1));
    Preenche(*f, u"NF12"_s, "50.00");
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    // Taken as a value before the move, because p keeps pointing at the same live dataset and
    // would show the new date afterwards.
    const TDateTime vencimento = p.FieldByName(u"DATAVENCIMENTO"_s)->AsDateTime();
    t.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(EncodeDate(2027, 3, 5));
    // Receives the old issue date and finds the new one in the entry, so the field must be changed
    // first. From 1 to 5 March is 4 days, and the due date moves by the same 4.
    f->DeslocaDataEmissao(EncodeDate(2027, 3, 1));
    EXPECT_EQ(p.FieldByName(u"DATAVENCIMENTO"_s)->AsDateTime(), vencimento + 4);
    // 2027-03-05 is a Friday: a business day, its own forecast
    EXPECT_EQ(p.FieldByName(u"DATAPREVISAO"_s)->AsDateTime(), EncodeDate(2027, 3, 5));
}

// A paid entry, as the payable settlement form sends it here ("Altera" as action 2, "Exclue" as
// action 3): the wrong amount typed over is saved, the payment following the new
// amount to the cent (paid row, settlement total, bank movement), the instalment still settled;
// then the entry is deleted with its payment.
TEST_F(LctoSimplificado, EntradaPagaCorrigidaEExcluidaPeloFormulario) {
    Dados().Titulo(760, 1, "P", QDate(2026, 11, 1), 100, u", LCTOSIMPLIFICADO, FK_CONTACORRENTE"_s,
                   u", 'S', 1"_s);
    Executa(u"update TITULOPAGARRECEBER set VALORORIGINAL = 100, VALORTOTAL = 100, QUANTIDADEPARCELAS = 1 "
            "where PK = 760"_s);
    Dados().Parcela(7601, 760, 1, QDate(2026, 11, 1), u"100"_s, {}, u", FK_CONTACORRENTE, NUMERODOCUMENTO"_s,
                    u", 1, 'T760-1/1'"_s);
    Executa(u"update PARCPAGARRECEBER set DOCUMENTOPARCELA = 'T760-1/1' where PK = 7601"_s);
    Dados().Baixa(7610, 1, "P", QDate(2026, 11, 3));
    Dados().Paga(7611, 7610, 7601, u"100"_s, u"100"_s, true);
    Executa(u"update BAIXAPAGARRECEBER set SUPRIMEINSERTMVTOBANCO = 'N', FK_CONTACORRENTE = 1, "
            "FK_TIPOPAGAMENTORECEBIMENTO = 1 where PK = 7610"_s);
    // Joins five results in one text, so a single comparison covers paid row, settlement, bank
    // movement and status. In SQL a null makes the whole concatenation null: with no bank movement
    // the sum is null, the text comes back empty and the comparison fails. Each call queries the
    // database again, so it serves before and after the correction.
    const auto pagamento = [this] {
        return Valor(u"select L.VALORPARCELAPAGO || ' ' || L.VALORBAIXA || ' ' || B.VALORPAGOBAIXA || ' ' || "
                     "(select sum(M.VALOR) from MOVTOCONTACORRENTE M where M.FK_BAIXAPAGARRECEBER = B.PK) || "
                     "' ' || "
                     "(select FK_STATUS from PROC_STATUSATUALPARCTITULO(L.FK_PARCELAPAGARRECEBER)) "
                     "from PARCELASPAGASBAIXA L join BAIXAPAGARRECEBER B on B.PK = L.FK_BAIXAPAGARRECEBER "
                     "where L.PK = 7611"_s)
            .toString();
    };
    ASSERT_EQ(pagamento(), u"100.00 100.00 100.00 100.00 11"_s);
    {
        // The inner block destroys this form before the deletion opens its own, so the second one
        // starts from the saved data.
        auto f = std::make_unique<TCadLctoTitPagarSimplificado>(nullptr);
        f->Acao = 2;
        ASSERT_TRUE(f->Inicializa(760));
        MostraJanela(*f);
        QApplication::processEvents();
        ASSERT_EQ(f->ToolBar->Estado, 2);
        f->DBENValorOriginal->setFocus();
        QApplication::processEvents();
        f->DBENValorOriginal->selectAll();
        QTest::keyClicks(f->DBENValorOriginal, u"120,00"_s);
        QTest::keyClick(f->DBENValorOriginal, Qt::Key_Tab);
        QApplication::processEvents();
        // Its key must still be 7601, because the paid row 7611 refers to the instalment by that
        // key; a new row in its place would leave the payment without its instalment.
        TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
        ASSERT_EQ(p.RecordCount(), 1);
        // the same instalment, rewritten
        EXPECT_EQ(p.FieldByName(u"PK"_s)->AsInteger(), 7601);
        EXPECT_EQ(Texto(p.FieldByName(u"VALORTOTAL"_s)->AsCurrency()), u"120.00"_s);
        Textos.clear();
        QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
        ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    }
    // Only the four amounts move from 100.00 to 120.00; the status at the end must be the same as
    // before.
    EXPECT_EQ(pagamento(), u"120.00 120.00 120.00 120.00 11"_s);
    // The open value stays 0.00 because the payment grew with the instalment: 120,00 due less
    // 120,00 paid.
    EXPECT_EQ(Valor(u"select DOCUMENTOPARCELA || ' ' || VALORTOTAL || ' ' || VALOREMABERTOPARCELA "
                    "from PARCPAGARRECEBER where PK = 7601"_s)
                  .toString(),
              u"T760-1/1 120.00 0.00"_s);
    EXPECT_EQ(
        Valor(u"select DOCUMENTO || ' ' || VALORTOTAL from TITULOPAGARRECEBER where PK = 760"_s).toString(),
        u"T760 120.00"_s);

    auto f = std::make_unique<TCadLctoTitPagarSimplificado>(nullptr);
    f->Acao = 3;
    ASSERT_TRUE(f->Inicializa(760));
    // Cleared before the window is shown, since the deletion runs from the showing itself; what
    // remains in Textos explains a failure.
    Textos.clear();
    MostraJanela(*f);
    QApplication::processEvents();
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where PK = 760"_s), 0)
        << Textos.join(u" | "_s).toStdString();
    // The settlement held this one payment, so it must go with the entry, and its bank movement
    // too.
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = 7610"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 7610"_s), 0);
}

// 50,00 paid of 100,00, the amount typed as 40,00: refused with what was paid, nothing changes
// (instalment, open value, paid row, settlement).
TEST_F(LctoSimplificado, ParcialmentePagaNaoCorrigidaAbaixoDoPago) {
    EntradaSimplificada(770);
    Dados().Baixa(7710, 1, "P", QDate(2026, 11, 3));
    // The amounts are the instalment's 100 and the 50 paid of it, which leaves the open value at
    // 50.00 in the text compared below.
    Dados().Paga(7711, 7710, 7701, u"100"_s, u"50"_s, false);
    // Inner joins from the instalment to its entry, paid row and settlement; one payment gives one
    // row, and a lost link would give no row and an empty text.
    const auto estado = [this] {
        return Valor(u"select P.VALORTOTAL || ' ' || P.VALOREMABERTOPARCELA || ' ' || L.VALORPARCELAPAGO || ' ' || "
                     "B.VALORPAGOBAIXA || ' ' || T.VALORTOTAL from PARCPAGARRECEBER P "
                     "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER "
                     "join PARCELASPAGASBAIXA L on L.FK_PARCELAPAGARRECEBER = P.PK "
                     "join BAIXAPAGARRECEBER B on B.PK = L.FK_BAIXAPAGARRECEBER where P.PK = 7701"_s)
            .toString();
    };
    ASSERT_EQ(estado(), u"100.00 50.00 50.00 50.00 100.00"_s);
    const QStringList textos = CorrigeValor(770, u"40,00"_s);
    EXPECT_TRUE(textos.join(u" | "_s).contains(
        u"Valor da parcela T770-1/1 (40,00) não pode ser menor que o já pago (50,00)."_s))
        << textos.join(u" | "_s).toStdString();
    EXPECT_EQ(estado(), u"100.00 50.00 50.00 50.00 100.00"_s);
}

// Paid in full by issued cheque 123456 of account 1234 (100,00, its debit on the account): the
// correction to 120,00 and the deletion are refused in words naming the cheque; cheque, movement,
// payment and entry stay as they were.
TEST_F(LctoSimplificado, PagaComChequeNaoCorrigidaNemExcluidaSemOCheque) {
    EntradaSimplificada(780);
    Dados().Baixa(7810, 1, "P", QDate(2026, 11, 3));
    Dados().Paga(7811, 7810, 7801, u"100"_s, u"100"_s, true);
    Executa(u"update BAIXAPAGARRECEBER set FK_CONTACORRENTE = 1, FK_TIPOPAGAMENTORECEBIMENTO = 2 where PK = 7810"_s);
    // The test inserts no bank movement for the cheque: the one that estado finds through
    // FK_COPIACHEQUE = 7800 is made by the database in answer to this insert.
    Executa(u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_BAIXAPAGARRECEBER, NUMEROCHEQUE, VALOR, "
            "DATAEMISSAO, FAVORECIDO) values (7800, 1, 1, 7810, 123456, 100, '2026-11-03', 'ACME LTDA')"_s);
    const auto estado = [this] {
        return Valor(u"select C.VALOR || ' ' || M.VALOR || ' ' || L.VALORBAIXA || ' ' || B.VALORPAGOBAIXA || ' ' || "
                     "P.VALORTOTAL from COPIACHEQUE C join MOVTOCONTACORRENTE M on M.FK_COPIACHEQUE = C.PK "
                     "join BAIXAPAGARRECEBER B on B.PK = C.FK_BAIXAPAGARRECEBER "
                     "join PARCELASPAGASBAIXA L on L.FK_BAIXAPAGARRECEBER = B.PK "
                     "join PARCPAGARRECEBER P on P.PK = L.FK_PARCELAPAGARRECEBER where C.PK = 7800"_s)
            .toString();
    };
    ASSERT_EQ(estado(), u"100.00 100.00 100.00 100.00 100.00"_s);
    // The opening words shared by both refusals; the correction and the deletion differ only in
    // how the sentence ends.
    const QString cheque = u"O lançamento foi pago com o cheque nº 123456 da conta 1234, de 100,00, já impresso"_s;
    // 120,00 is above the 100,00 already paid, so the rule against going below the amount paid
    // cannot be what refuses it; only the cheque can.
    const QStringList textos = CorrigeValor(780, u"120,00"_s);
    EXPECT_TRUE(textos.join(u" | "_s).contains(cheque + u": o pagamento não pode ser corrigido sem o cheque."_s))
        << textos.join(u" | "_s).toStdString();
    EXPECT_EQ(estado(), u"100.00 100.00 100.00 100.00 100.00"_s);

    auto f = std::make_unique<TCadLctoTitPagarSimplificado>(nullptr);
    f->Acao = 3;
    ASSERT_TRUE(f->Inicializa(780));
    Textos.clear();
    MostraJanela(*f);
    QApplication::processEvents();
    EXPECT_TRUE(Textos.join(u" | "_s).contains(cheque + u": o pagamento não pode ser excluído sem o cheque."_s))
        << Textos.join(u" | "_s).toStdString();
    // The user must get the sentence above and not a database error, which would carry the name of
    // the table.
    EXPECT_FALSE(Textos.join(u" | "_s).contains(u"COPIACHEQUE"_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where PK = 780"_s), 1);
    EXPECT_EQ(estado(), u"100.00 100.00 100.00 100.00 100.00"_s);
}

// The entry typed as the clerk types it: the document and the value left with Tab make the one
// instalment; a value of zero typed over it is refused and the entry keeps 250,00 with its
// instalment; 300,00 then makes the instalment again; the mouse saves it.
TEST_F(LctoSimplificado, DigitadoPeloTeclado) {
    auto f = Abre();
    // Focus events reach the edits only in the active window, and this test depends on them each
    // time an edit is entered or left.
    QApplication::setActiveWindow(f.get());
    QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TClientDataSet& t = *f->cds();
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    // The fields not under test are set directly and before the typing, so the instalment made on
    // leaving the amount already finds them filled.
    t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(100);
    t.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"DESPESA"_s);
    t.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(1);
    const auto digita = [](QLineEdit* e, const QString& texto) {
        e->setFocus();
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    };
    // Typed in lower case on purpose: the edit turns it into NF20, and the instalment's document
    // must follow as NF20-1/1.
    digita(f->DbECNumeroTitulo, u"nf20"_s);
    digita(f->DBENValorOriginal, u"250,00"_s);
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.FieldByName(u"DOCUMENTOPARCELA"_s)->AsString(), u"NF20-1/1"_s);
    EXPECT_EQ(Texto(p.FieldByName(u"VALORTOTAL"_s)->AsCurrency()), u"250.00"_s);
    Textos.clear();
    digita(f->DBENValorOriginal, u"0"_s);
    // a required value: zero is no value
    EXPECT_EQ(Textos, QStringList{u"Campo de preenchimento Obrigatório."_s});
    // After the refusal both the entry and its instalment must still hold 250,00, so a rejected
    // amount does not reach either of them.
    EXPECT_EQ(Texto(f->Campo(u"VALORORIGINAL")), u"250.00"_s);
    EXPECT_EQ(Texto(p.FieldByName(u"VALORTOTAL"_s)->AsCurrency()), u"250.00"_s);
    digita(f->DBENValorOriginal, u"300,00"_s);
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(Texto(p.FieldByName(u"VALORTOTAL"_s)->AsCurrency()), u"300.00"_s);
    f->Apropriacoes->AplicaRateio(f->Apropriacoes->Classes, 301, 0);
    Textos.clear();
    QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
    // Saving an insertion starts the next one at once, hence Estado 1 here, where saving a changed
    // entry gives 0.
    ASSERT_EQ(f->ToolBar->Estado, 1) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    EXPECT_EQ(Soma(u"select sum(P.VALORTOTAL) from PARCPAGARRECEBER P join TITULOPAGARRECEBER T on T.PK = "
                   "P.FK_TITULOPAGARRECEBER where T.DOCUMENTO = 'NF20'"_s),
              Rs("300.00"));
    EXPECT_EQ(Soma(u"select VALORTOTAL from TITULOPAGARRECEBER where DOCUMENTO = 'NF20'"_s), Rs("300.00"));
    // The insertion begun by that save is still open; it is cancelled, with Sim ready for a
    // question, so the form is not destroyed in the middle of it.
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// Calls ExecutaAcao directly, without showing the window, so that the two calls stand for a first
// and a later activation and nothing else triggers the action.
TEST_F(LctoSimplificado, AcaoSoNaPrimeiraAtivacao) {
    Dados().Titulo(751, 1, "P", QDate(2026, 11, 1), 100, u", LCTOSIMPLIFICADO"_s, u", 'S'"_s);
    auto f = std::make_unique<TCadLctoTitPagarSimplificado>(nullptr);
    f->Acao = 2;
    ASSERT_TRUE(f->Inicializa(751));
    f->ExecutaAcao();
    EXPECT_EQ(f->ToolBar->Estado, 2);
    // Back to rest with Acao still 2; if the action were not spent, the next call would put the
    // entry in edit again, under a user who had just cancelled.
    f->ToolBar->BotaoCancela->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0);
    // coming back from a child form: nothing happens again
    f->ExecutaAcao();
    EXPECT_EQ(f->ToolBar->Estado, 0);
}

} // namespace
