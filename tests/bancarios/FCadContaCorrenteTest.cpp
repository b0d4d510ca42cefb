/*
 * Drives the current-account form through its own widgets, datasets and toolbars, then checks the
 * rows that reach the database. The fixture supplies a bank with two agencies; a test inserts what
 * else it needs and only then opens the form on it. The account toolbar's Estado runs through the
 * tests: 1 while including, 2 while altering, 0 once saved, and unchanged when a save is refused.
 * Wallets have a second dataset and toolbar, and a wallet row is stored there before the account
 * is saved. Messages gather in Textos, which has to be cleared before a step whose messages are
 * counted.
 */
#include "masterdata/FCadContaCorrente.h"
#include "banking/LibAberturasBanking.h"
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Both agencies belong to one bank, so a test can put the same account number under either and
// change nothing but the agency. The keys 901, 905 and 906 are fixed because the tests write them
// into their own SQL and fields.
class ContaCorrenteTeste : public EmpresasTeste {
protected:
    // The base set-up comes first, and the bank goes in before its agencies because they point to
    // it through FK_BANCOS = 901.
    void SetUp() override {
        EmpresasTeste::SetUp();
        Executa(
            u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (901, 756, 'SICOOB', 'SICOOB')"_s);
        Executa(
            u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (905, 901, '0123', 'CENTRO')"_s);
        Executa(
            u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (906, 901, '0456', 'BAIRRO')"_s);
    }
    // Opens and shows the form, on account pk when one is given; the tests that pass none go on to
    // include a new account. The form has no Qt parent, so the returned pointer is its owner and
    // destroys it when the test ends. Rows inserted by SQL must be there before this call.
    std::unique_ptr<TCadContaCorrente> Abre(int pk = 0) {
        auto f = std::make_unique<TCadContaCorrente>(nullptr);
        // Tests that include an account expect Estado back at 0 after a single save, so this is
        // switched off before the form is initialised.
        f->ToolBar->InclusaoEmLote = false;
        // A googletest ASSERT cannot be used in a function that returns a value, so a failed
        // opening is recorded here and the test still runs on.
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
};

// The list of accounts (Alt+R) speaks as the other registers do: bank, agency and number with
// their titles, no raw column names.
TEST_F(ContaCorrenteTeste, GridDasContasComTitulos) {
    // Account type 1 and PIX key type 2 are stored as codes; the form has to turn them into "Conta
    // Corrente" and "E-mail".
    Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_TIPOCONTA, FK_TIPOCHAVEPIX, CHAVEPIX, FK_AGENCIAS, "
            "CONTACORRENTE, DIGITOVERIFICADOR, ATIVO) values (70, 1, 1, 2, 'a@b.com.br', 905, '56789', '4', 'S')"_s);
    auto f = Abre(70);
    f->resize(1366, 768);
    // Keyboard focus needs an active window. The wait gives up after 1000 ms and its result is
    // dropped, which is why the key press further down falls back to the form when no widget has
    // focus.
    f->activateWindow();
    (void)QTest::qWaitForWindowActive(f.get(), 1000);
    // the kinds are shown by their names beside their codes
    auto* tipoConta = f->findChild<QLineEdit*>(u"ECTipoConta"_s);
    auto* tipoChave = f->findChild<QLineEdit*>(u"ECTipoChavePix"_s);
    // findChild returns null when no child has that object name, so the test stops here rather
    // than read through a null pointer.
    ASSERT_TRUE(tipoConta && tipoChave);
    EXPECT_EQ(tipoConta->text(), u"Conta Corrente"_s);
    EXPECT_EQ(tipoChave->text(), u"E-mail"_s);
    // A widget can count as visible and still be covered or scrolled away; its visible region is
    // then empty, so this asks for more than isVisible would.
    EXPECT_FALSE(tipoConta->visibleRegion().isEmpty());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_R,
                    Qt::AltModifier);
    ASSERT_TRUE(f->Grid->isVisible());
    QStringList titulos;
    // Each column comes with its title and a visible flag. Hidden columns are passed over, so a
    // raw key column may exist in the grid as long as it is not shown; the order of the titles
    // counts too.
    for (const auto& [titulo, visivel] : f->Grid->TitulosColunas())
        if (visivel) titulos << titulo;
    EXPECT_EQ(titulos, (QStringList{u"Banco"_s, u"Nome Banco"_s, u"Agência"_s, u"Nome Agência"_s, u"Nº Conta"_s,
                                    u"DV"_s, u"Tipo Conta"_s, u"Qtde Dias Crédito"_s, u"Ativo"_s}));
    // the account's row, in words
    const QAbstractItemModel* m = f->Grid->model();
    // The row is found by its number in column 4, not by its place in the list, and the search
    // ends once linha has content. With no match linha stays empty and the comparison below fails.
    QStringList linha;
    for (int r = 0; r < m->rowCount() && linha.isEmpty(); ++r)
        if (m->index(r, 4).data().toString() == u"56789"_s)
            for (int c = 0; c < 5; ++c)
                linha << m->index(r, c).data().toString();
    EXPECT_EQ(linha, (QStringList{u"756"_s, u"SICOOB"_s, u"0123"_s, u"CENTRO"_s, u"56789"_s}));
}

// Follows one new account from its defaults to the stored rows. The rules that open, lock and
// empty dependent fields are tried on the way, and each field is left in the state that the
// closing queries count.
TEST_F(ContaCorrenteTeste, NovaContaComSeusPadroes) {
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TClientDataSet& ds = *f->cds();
    EXPECT_EQ(ds.FieldByName(u"FK_TIPOCONTA")->AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName(u"FK_TIPOCHAVEPIX")->AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName(u"ATIVO")->AsString(), u"S"_s);
    EXPECT_EQ(ds.FieldByName(u"GERACODIGOLOTEREMESSA")->AsString(), u"N"_s);
    EXPECT_EQ(ds.FieldByName(u"FK_EMPRESAS")->AsInteger(), cenario::kMatriz);
    // With key type 1 and batch numbering at 'N', the two fields that depend on them start locked.
    EXPECT_FALSE(f->DbECChavePix->isEnabled());
    EXPECT_FALSE(f->DbENUltimoCodigoLoteRemessa->isEnabled());
    // another PIX key type opens the key; type 1 again empties it
    ds.FieldByName(u"FK_TIPOCHAVEPIX")->SetAsInteger(2);
    f->AplicaTipoChavePix();
    EXPECT_TRUE(f->DbECChavePix->isEnabled());
    // A key is filled in first, so the null found after the return to type 1 can only come from
    // the rule.
    ds.FieldByName(u"CHAVEPIX")->SetAsString(u"financeiro@empresa.com.br"_s);
    ds.FieldByName(u"FK_TIPOCHAVEPIX")->SetAsInteger(1);
    f->AplicaTipoChavePix();
    EXPECT_TRUE(ds.FieldByName(u"CHAVEPIX")->IsNull());
    // batch numbering opens the last batch, cleared sets it to 0
    f->DbCBGeraCodigoLoteRemessa->click();
    EXPECT_TRUE(f->DbENUltimoCodigoLoteRemessa->isEnabled());
    // 15 is written between the two clicks: the first click ticks the box and opens the field, the
    // second clears the box and must replace 15 with 0.
    ds.FieldByName(u"ULTIMOCODIGOLOTEREMESSA")->SetAsInteger(15);
    f->DbCBGeraCodigoLoteRemessa->click();
    EXPECT_EQ(ds.FieldByName(u"ULTIMOCODIGOLOTEREMESSA")->AsInteger(), 0);
    EXPECT_FALSE(f->DbENUltimoCodigoLoteRemessa->isEnabled());

    // Number 12345 is what the closing query looks the account up by.
    ds.FieldByName(u"FK_AGENCIAS")->SetAsInteger(905);
    ds.FieldByName(u"CONTACORRENTE")->SetAsString(u"12345"_s);
    // a wallet: boleto numbering on, cleared sets the start to 0 and locks it, ticked unlocks at 0
    f->TBarDCarteiras->ContinuaInclusao = false;
    f->TBarDCarteiras->BotaoInclue->Click();
    TClientDataSet& w = *f->cdsCarteiras();
    // The defaults below are those of a row being inserted, so the test stops if the wallet
    // toolbar did not begin one.
    ASSERT_EQ(w.State(), dsInsert);
    EXPECT_EQ(w.FieldByName(u"GERANUMEROBOLETO")->AsString(), u"S"_s);
    EXPECT_EQ(w.FieldByName(u"FORMAEMISSAOBOLETO")->AsString(), u"G"_s);
    EXPECT_EQ(w.FieldByName(u"PROTESTODIASUTEIS")->AsString(), u"N"_s);
    EXPECT_EQ(w.FieldByName(u"DIASPARACREDITO")->AsInteger(), 1);
    EXPECT_EQ(w.FieldByName(u"USAQRCODE")->AsString(), u"N"_s);
    EXPECT_EQ(w.FieldByName(u"ATIVO")->AsString(), u"S"_s);
    w.FieldByName(u"CODIGO")->SetAsInteger(109);
    w.FieldByName(u"NUMEROULTIMOBOLETO")->SetAsString(u"500"_s);
    EXPECT_TRUE(f->DbECNumeroUltimoBoleto->isEnabled());
    // The last number goes from 500 to "0" when the box is cleared. Ticking it again opens the
    // edit but does not bring 500 back, so numbering would start over from 0.
    f->DbCBGeraNumeroBoleto->click();
    EXPECT_EQ(w.FieldByName(u"NUMEROULTIMOBOLETO")->AsString(), u"0"_s);
    EXPECT_FALSE(f->DbECNumeroUltimoBoleto->isEnabled());
    f->DbCBGeraNumeroBoleto->click();
    EXPECT_TRUE(f->DbECNumeroUltimoBoleto->isEnabled());
    EXPECT_EQ(w.FieldByName(u"NUMEROULTIMOBOLETO")->AsString(), u"0"_s);
    // The order matters: the wallet's toolbar closes the row being inserted, then the account's
    // toolbar saves, and the queries below find both in the database.
    f->TBarDCarteiras->BotaoGrava->Click();
    f->ToolBar->BotaoGrava->Click();
    // The gathered messages are printed on failure, so a refused save shows its reason in the
    // test's output.
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // Repeats the defaults read from the dataset above as conditions in SQL, which proves they
    // reached the table and not just the screen.
    EXPECT_EQ(
        Conta(u"select count(*) from CONTACORRENTE where CONTACORRENTE = '12345' and FK_EMPRESAS = 1 and "
              "FK_TIPOCONTA = 1 and FK_TIPOCHAVEPIX = 1 and ATIVO = 'S' and GERACODIGOLOTEREMESSA = 'N'"_s),
        1);
    EXPECT_EQ(
        Conta(u"select count(*) from CARTEIRASCONTACORRENTE where CODIGO = 109 and NUMEROULTIMOBOLETO = '0' "
              "and GERANUMEROBOLETO = 'S'"_s),
        1);
    Fotografa(f.get(), u"FCadContaCorrente"_s);
}

// An account saved again without the PIX key type it lacks: the message, then the clerk is on the
// empty field, shown, ready to fill it.
TEST_F(ContaCorrenteTeste, CampoObrigatorioVazioRecebeOFoco) {
    // FK_TIPOCHAVEPIX is left out and so stays null. Plain SQL gets the incomplete row in without
    // passing the form's check for obligatory fields.
    Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_TIPOCONTA, FK_AGENCIAS, CONTACORRENTE, ATIVO, "
            "GERACODIGOLOTEREMESSA) values (70, 1, 1, 905, '56789', 'S', 'N')"_s);
    auto f = Abre(70);
    // In a window only 420 pixels high a field may lie below the part in view, which gives the
    // visible-region check further down something to prove.
    f->resize(900, 420);
    f->activateWindow();
    (void)QTest::qWaitForWindowActive(f.get(), 1000);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_A,
                    Qt::AltModifier);
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // The focus starts on another field, so finding it on the PIX key type afterwards shows that
    // the refusal moved it there.
    f->DbECContaCorrente->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    // The refused save leaves the account in alteration, with nothing to reopen before the clerk
    // goes on.
    EXPECT_EQ(f->ToolBar->Estado, 2);
    EXPECT_EQ(Textos, QStringList{u"Campo de preenchimento Obrigatório."_s});
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    // The lookup may hand the focus to a widget inside it, so either the lookup itself or a
    // descendant will do.
    EXPECT_TRUE(foco == f->DbLCBTipoChavePix || f->DbLCBTipoChavePix->isAncestorOf(foco))
        << foco->objectName().toStdString();
    // in sight, however far down the form it sits
    EXPECT_FALSE(f->DbLCBTipoChavePix->visibleRegion().isEmpty());
    // typed there, the account saves
    QTest::keyClicks(foco, u"1"_s);
    // Tab leaves the lookup before the save is asked for, and the shortcut then goes to whichever
    // widget has the focus by that time.
    QTest::keyClick(foco, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from CONTACORRENTE where PK = 70 and FK_TIPOCHAVEPIX = 1"_s), 1);
}

// Return on the wallet row's last field goes to the wallet toolbar's "Grava", and Return there
// stores the row: the clerk keeps his hands on the keyboard.
TEST_F(ContaCorrenteTeste, EnterNoUltimoCampoDaCarteiraGravaALinha) {
    // This account is complete, PIX key type included, so an obligatory field of the account
    // cannot be what disturbs the wallet.
    Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_TIPOCONTA, FK_AGENCIAS, CONTACORRENTE, ATIVO, "
            "GERACODIGOLOTEREMESSA, FK_TIPOCHAVEPIX) values (71, 1, 1, 905, '56780', 'S', 'N', 1)"_s);
    auto f = Abre(71);
    f->resize(1000, 700);
    f->activateWindow();
    (void)QTest::qWaitForWindowActive(f.get(), 1000);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // The closing checks need the wallet dataset out of dsInsert after one row, so going on to a
    // further inclusion is switched off.
    f->TBarDCarteiras->ContinuaInclusao = false;
    f->TBarDCarteiras->BotaoInclue->Click();
    ASSERT_EQ(f->cdsCarteiras()->State(), dsInsert);
    f->cdsCarteiras()->FieldByName(u"CODIGO")->SetAsInteger(18);
    // The component may pass the focus to an inner widget, so the test asks QApplication which one
    // really has it and sends Return there.
    f->DbLCBConfigRemessaCNAB->SetFocus();
    QWidget* ultimo = QApplication::focusWidget();
    ASSERT_NE(ultimo, nullptr);
    QTest::keyClick(ultimo, Qt::Key_Return);
    // The focus is read again because Return should have moved it. The check does not stop the
    // test on failure, hence the null test before the second Return is sent.
    QWidget* foco = QApplication::focusWidget();
    EXPECT_EQ(foco, f->TBarDCarteiras->BotaoGrava) << (foco ? foco->objectName().toStdString() : "nada");
    if (foco) QTest::keyClick(foco, Qt::Key_Return);
    // Leaving dsInsert alone could also mean the row was cancelled; the record count of 1 shows it
    // was kept.
    EXPECT_NE(f->cdsCarteiras()->State(), dsInsert) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->cdsCarteiras()->RecordCount(), 1);
}

// Calls ContaValida directly, without saving. A number must be unique within one agency of one
// company, and the message has to appear exactly when the answer is false.
TEST_F(ContaCorrenteTeste, NumeroUnicoPorAgenciaEEmpresa) {
    Executa(
        u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE) values (70, 1, 905, '100')"_s);
    // The doubled quote in SQL stands for a single one, so the stored number is X'1. Looking it up
    // also shows that the check copes with a quote inside the number.
    Executa(
        u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE) values (71, 2, 905, 'X''1')"_s);
    auto f = Abre();
    struct Caso {
        int agencia;
        const char16_t* numero;
        bool aceita;
    };
    // A new account belongs to company 1. The first case differs from the stored '100' in its
    // agency, the second from the stored X'1 in its company, which is 2; the third matches '100'
    // in agency, company and number alike.
    const Caso casos[] = {
        {906, u"100", true},  // the same number under another agency
        {905, u"X'1", true},  // a number of another company
        {905, u"100", false}, // twice under one agency of one company
    };
    for (const Caso& c : casos) {
        // Messages of an earlier case must not count for this one, since the check below asks
        // whether the text is present at all.
        Textos.clear();
        f->ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f->ToolBar->Estado, 1);
        f->cds()->FieldByName(u"FK_AGENCIAS")->SetAsInteger(c.agencia);
        f->cds()->FieldByName(u"CONTACORRENTE")->SetAsString(QString::fromUtf16(c.numero));
        EXPECT_EQ(f->ContaValida(), c.aceita) << c.agencia;
        EXPECT_EQ(Textos.contains(u"Conta já existe, verifique os códigos da Conta e Agência"_s), !c.aceita);
        // Cancelling stores nothing, so the cases stay independent and the next one can begin its
        // own inclusion.
        f->ToolBar->BotaoCancela->Click();
    }
}

// Emptying the account for discounted duplicates must delete one link row and no other. The target
// is 82, type 5 of company 1. Rows 81 and 83 are other types of the same bank account, and 84 is
// type 5 of company 2. A delete by account and type alone would take 84 too, and one by accounting
// code would take 83 and 84.
TEST_F(ContaCorrenteTeste, ContaDuplDescontadasLimpaApagaSoAquelaLinha) {
    // Writes over row 1 if it exists and inserts it otherwise, so the test does not depend on what
    // the base fixture holds. With the integration at 'S' the form is expected to show its
    // accounting group.
    Executa(u"update or insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, INTEGRACOMCONTABILIDADE) values "
            u"(1, 1, 'S') "
            "matching (PK)"_s);
    // Account 70 goes in before the four link rows that refer to it, and the accounting plan
    // before both.
    for (const char* sql : {
             "insert into PLANOCONTASCONTABIL (PK, FK_GRUPOEMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO, "
             "SINTETICO) "
             "values (1, 10, '1.1.02.001', '101', 'BANCO', 'N')",
             "insert into PLANOCONTASCONTABIL (PK, FK_GRUPOEMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO, "
             "SINTETICO) "
             "values (2, 10, '1.1.02', '102', 'BANCOS', 'S')",
             "insert into PLANOCONTASCONTABIL (PK, FK_GRUPOEMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO, "
             "SINTETICO) "
             "values (3, 10, '2.1.05.001', '201', 'DUPLICATAS', 'N')",
             "insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, FK_TIPOCONTA, "
             "FK_TIPOCHAVEPIX, "
             "ATIVO) values (70, 1, 905, '100', 1, 1, 'S')",
             "insert into CONTACONTABILANALITICA (PK, FK_CONTACORRENTE, FK_EMPRESAS, FK_TIPOCONTACONTABIL, "
             "CONTA) "
             "values (81, 70, 1, 4, '1.1.02.001')",
             "insert into CONTACONTABILANALITICA (PK, FK_CONTACORRENTE, FK_EMPRESAS, FK_TIPOCONTACONTABIL, "
             "CONTA) "
             "values (82, 70, 1, 5, '2.1.05.001')",
             "insert into CONTACONTABILANALITICA (PK, FK_CONTACORRENTE, FK_EMPRESAS, FK_TIPOCONTACONTABIL, "
             "CONTA) "
             "values (83, 70, 1, 6, '2.1.05.001')",
             "insert into CONTACONTABILANALITICA (PK, FK_CONTACORRENTE, FK_EMPRESAS, FK_TIPOCONTACONTABIL, "
             "CONTA) "
             "values (84, 70, 2, 5, '2.1.05.001')",
         })
        Executa(QString::fromUtf8(sql));
    auto f = Abre(70);
    ASSERT_TRUE(f->GBDadosContabeis->isVisible());
    EXPECT_EQ(f->ECContaDuplDescontadas->text(), u"2.1.05.001"_s);
    // the reduced code is accepted; a synthetic account is refused for the bank account only
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->ECContaContabil->setText(u"102"_s);
    EXPECT_FALSE(ValidaContaContabil(f->ECContaContabil, true));
    EXPECT_TRUE(Textos.contains(u"Não é permitido lançamentos em Contas Contábeis Sintéticas."_s));
    f->ECContaContabil->setText(u"101"_s);
    EXPECT_TRUE(ValidaContaContabil(f->ECContaContabil, true));
    EXPECT_EQ(f->ECContaContabil->text(), u"1.1.02.001"_s);
    f->ECContaDuplDescontadas->setText(QString());
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from CONTACONTABILANALITICA where PK = 82"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from CONTACONTABILANALITICA where PK in (81, 83, 84)"_s), 3);
}

// The company's code at the bank is checked where it is typed: nothing is cut, text is refused,
// and with a wallet the bank's own rules of the boleto say whether its size fits (Banco do Brasil
// takes a convênio of up to 7 digits).
TEST_F(ContaCorrenteTeste, IdentificacaoEmpresaRecusadaOndeEDigitada) {
    // This test and the BRB one expect the bank's own boleto rules at saving, and both register
    // the banking openers before they open the form.
    RegistraAberturasBanking();
    Executa(u"update or insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (902, 1, "
            "'BANCO DO BRASIL', 'BB') matching (CODIGOBANCO)"_s);
    // The bank may have been there already under its code, so the agency takes the key from a
    // select on CODIGOBANCO instead of assuming 902.
    Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) select 907, PK, '1234', 'CENTRO' "
            "from BANCOS where CODIGOBANCO = 1"_s);
    auto f = Abre();
    f->TBarDCarteiras->ContinuaInclusao = false;
    MostraJanela(*f);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->cds()->FieldByName(u"FK_AGENCIAS")->SetAsInteger(907);
    f->cds()->FieldByName(u"CONTACORRENTE")->SetAsString(u"12345"_s);
    f->cds()->FieldByName(u"DIGITOVERIFICADOR")->SetAsString(u"6"_s);
    // Enters a text as a clerk would: a click near the left edge, Ctrl+A so that the new text
    // replaces the old, the keys one by one, then Tab. The check runs when the field is left, so
    // without the Tab no message could be expected.
    const auto digita = [&f](const QString& texto) {
        TCvDbEditChar* e = f->DbECIdentificacaoEmpresa;
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(8, e->height() / 2));
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    };
    struct Caso {
        const char16_t* texto;
        const char16_t* mensagem; // empty: accepted
    };
    // Without a wallet only the general limits apply. The first text has 12 characters against a
    // limit of 8; the second has 7, so it passes on length and fails for not being digits;
    // 12345678 sits exactly on the limit.
    const Caso semCarteira[] = {
        {u"LUMETRA DEMO", u"A Identificação Empresa tem no máximo 8 dígitos: \"LUMETRA DEMO\" tem 12."},
        {u"LUMETRA", u"A Identificação Empresa deve ter somente dígitos: é o convênio ou código do "
                     u"beneficiário no banco."},
        {u"12345678", u""},
    };
    for (const Caso& c : semCarteira) {
        Textos.clear();
        digita(QString::fromUtf16(c.texto));
        const QString m = QString::fromUtf16(c.mensagem);
        // An empty text in the table stands for an empty list, so an accepted code may raise no
        // message and a refused one must raise just its own.
        EXPECT_EQ(Textos, m.isEmpty() ? QStringList{} : QStringList{m}) << QString::fromUtf16(c.texto).toStdString();
        // A refusal holds the focus in the field although Tab was pressed; an accepted code lets
        // it go. In both cases the typed text must still be there whole.
        EXPECT_EQ(f->DbECIdentificacaoEmpresa->hasFocus(), !m.isEmpty()) << QString::fromUtf16(c.texto).toStdString();
        EXPECT_EQ(f->DbECIdentificacaoEmpresa->text(), QString::fromUtf16(c.texto)) << QString::fromUtf16(c.texto).toStdString();
    }
    // a wallet of the account: the 8 digits no longer fit the bank's free field
    f->TBarDCarteiras->BotaoInclue->Click();
    f->cdsCarteiras()->FieldByName(u"CODIGO")->SetAsInteger(17);
    f->TBarDCarteiras->BotaoGrava->Click();
    // The wallet row sits in its dataset while the account is still being included, so the rules
    // for wallets apply from here on.
    ASSERT_EQ(f->cdsCarteiras()->RecordCount(), 1) << Textos.join(u" | "_s).toStdString();
    Textos.clear();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_G, Qt::AltModifier);
    // The refusal keeps the inclusion open, raises a single message and puts the focus on the
    // code, so it can be corrected without typing the account again.
    EXPECT_EQ(f->ToolBar->Estado, 1);
    ASSERT_EQ(Textos.size(), 1);
    EXPECT_TRUE(Textos[0].startsWith(u"Os boletos da Conta Corrente 12345, carteira 17, não podem ser compostos "
                                     "com a Identificação Empresa \"12345678\""_s))
        << Textos[0].toStdString();
    EXPECT_TRUE(f->DbECIdentificacaoEmpresa->hasFocus());
    Textos.clear();
    // Seven digits fit, so leaving the field raises nothing and the same save now goes through.
    digita(u"1234567"_s);
    EXPECT_EQ(Textos, QStringList{});
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from CONTACORRENTE where CONTACORRENTE = '12345' and IDENTIFICACAOEMPRESA "
                    "= '1234567'"_s),
              1);
}

// BRB's bar code needs the modalidade of the wallet (1 or 2), which the wallet code does not give:
// a wallet without it is refused when the account is saved, with the bank's message; the clerk
// types it into the wallet's "Modalidade" and the account is saved with it.
TEST_F(ContaCorrenteTeste, ModalidadeDaCarteiraDoBRB) {
    RegistraAberturasBanking();
    Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (903, 70, 'BRB', 'BRB')"_s);
    Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (908, 903, '082', 'SUL')"_s);
    auto f = Abre();
    f->TBarDCarteiras->ContinuaInclusao = false;
    MostraJanela(*f);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->cds()->FieldByName(u"FK_AGENCIAS")->SetAsInteger(908);
    // The number is text and its leading zeros count: the closing query looks for '000052', not
    // 52.
    f->cds()->FieldByName(u"CONTACORRENTE")->SetAsString(u"000052"_s);
    f->cds()->FieldByName(u"DIGITOVERIFICADOR")->SetAsString(u"8"_s);
    f->TBarDCarteiras->BotaoInclue->Click();
    f->cdsCarteiras()->FieldByName(u"CODIGO")->SetAsInteger(1);
    f->TBarDCarteiras->BotaoGrava->Click();
    // The wallet's toolbar takes the row without a modalidade; the refusal comes later, when the
    // account is saved.
    ASSERT_EQ(f->cdsCarteiras()->RecordCount(), 1) << Textos.join(u" | "_s).toStdString();
    Textos.clear();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(f->ToolBar->Estado, 1);
    ASSERT_EQ(Textos.size(), 1);
    // Only the end is compared, which leaves free whatever text comes before the bank's sentence.
    EXPECT_TRUE(Textos[0].endsWith(u"Campo Modalidade não informado, impossivel continuar."_s)) << Textos[0].toStdString();
    // the wallet's modalidade, typed where the clerk sets it
    f->TBarDCarteiras->BotaoAltera->Click();
    TCvDbEditChar* e = f->DbECModalidade;
    ASSERT_TRUE(e->isVisible());
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(8, e->height() / 2));
    e->setFocus();
    QTest::keyClicks(e, u"2"_s);
    QTest::keyClick(e, Qt::Key_Tab);
    f->TBarDCarteiras->BotaoGrava->Click();
    // Cleared after the wallet is stored, so that the messages printed on a failure below belong
    // to the account's save alone.
    Textos.clear();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // The join through FK_CONTACORRENTE shows that the wallet hangs on the account just saved,
    // besides holding the typed value.
    EXPECT_EQ(Conta(u"select count(*) from CARTEIRASCONTACORRENTE W join CONTACORRENTE C on C.PK = W.FK_CONTACORRENTE "
                    "where C.CONTACORRENTE = '000052' and W.CODIGO = 1 and W.MODALIDADE = '2'"_s),
              1);
}

} // namespace
