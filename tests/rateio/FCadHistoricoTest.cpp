/*
 * Drives the history form through its toolbar, edits and dataset against a test database, and
 * checks both what the form shows and what the tables hold. A typical test opens the form on a
 * key, enters insert mode (Estado 1) or edit mode (Estado 2) by a toolbar click, changes fields
 * and saves, which brings Estado back to 0 when it succeeds. The history row belongs to the
 * company group, while its ledger account is a separate row for each company, so several tests
 * switch the current company between two openings. Messages collect in Textos, which is cleared
 * wherever a later check must see only new ones.
 */
#include "masterdata/FCadHistorico.h"
#include "FixtureRateio.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// SetUp gives both companies of group 10 the same options and one set of shared defaults. Keys
// differ from table to table (area 11, area table 21, centre 31, centre table 41, classes 51 and
// 52), so a key written to the wrong field does not pass by coincidence.
class CadHistorico : public RateioTeste {
protected:
    void SetUp() override {
        RateioTeste::SetUp();
        Configura(cenario::kMatriz, {u"UTILIZACLASSFINANCEIRA"_s, u"UTILIZARATEIOCENTROCUSTO"_s,
                                     u"UTILIZARATEIOAREAS"_s, u"INTEGRACOMCONTABILIDADE"_s});
        Configura(cenario::kFilial, {u"UTILIZACLASSFINANCEIRA"_s, u"UTILIZARATEIOCENTROCUSTO"_s,
                                     u"UTILIZARATEIOAREAS"_s, u"INTEGRACOMCONTABILIDADE"_s});
        Nivel(1, 1, u"DIRETORIA"_s);
        Area(11, 1, u"COMERCIAL"_s, 1, 0);
        Executa(
            u"insert into RATEIOAREASEMPRESA (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (21, 10, 1, "
            "'METADE')"_s);
        CentroCusto(31, 101, u"PRODUCAO"_s);
        Executa(u"insert into RATEIOCENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (41, 10, 1, "
                "'FABRICA')"_s);
        // Class 51 fills only the first level of its code and serves as the group title; class 52
        // has all three levels filled and can be used by a history.
        Classe(51, u"01.  .   "_s, u"RECEITAS"_s);
        Classe(52, u"01.01.001"_s, u"VENDAS"_s);
        // each company's chart of accounts
        const char* contas[] = {
            "(61, 1, '1.1.01', '101', 'CAIXA MATRIZ', 'N')", "(62, 1, '1.1', '11', 'CIRCULANTE', 'S')",
            "(63, 2, '1.1.02', '102', 'CAIXA FILIAL', 'N')", "(64, 1, '1.1.03', '103', 'BANCOS', 'N')"};
        for (const char* c : contas)
            Executa(
                u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO, "
                "SINTETICO) values "_s +
                QLatin1String(c));
        // History 81 starts without a ledger account and without default class, area or cost
        // centre. Tests that need one of these set it themselves.
        Executa(
            u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO, UTILIZACONTASPAGAR) "
            "values (81, 10, 1, 'PAGAMENTO', 'S')"_s);
    }
    std::unique_ptr<TCadHistorico> Abre(int pk) {
        auto f = std::make_unique<TCadHistorico>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
    // Reads the account from the table and not from the form, so it proves what was saved. Both
    // keys are needed in the filter, because one history can have a row for each company; the trim
    // lets a blank-padded column compare equal to the plain code.
    QString ContaDe(int historico, int empresa) {
        return Valor(u"select CONTA from CONTACONTABILANALITICA where FK_HISTORICO = %1 and FK_EMPRESAS = %2 "
                     u"and "
                     "FK_TIPOCONTACONTABIL = 1"_s.arg(historico)
                         .arg(empresa))
            .toString()
            .trimmed();
    }
    // Company 2 of the same group selected.
    void SelecionaFilial() {
        // The company is changed before the settings are refreshed, and both steps come before the
        // form is opened for that company.
        Ambiente->PkEmpresa = cenario::kFilial;
        AtualizaConfigFinan();
    }
};

TEST_F(CadHistorico, NovoComTudoMarcadoEGravado) {
    auto f = Abre(0);
    // Key 0 asks for no particular record; the form lands on 81, the one history stored.
    EXPECT_EQ(f->cds()->PegaPk(), 81);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    // The new key is already in the dataset when insert mode begins, before anything is saved.
    EXPECT_EQ(f->cds()->PegaPk(), 500);
    for (const char16_t* c : {u"UTILIZACONTASPAGAR", u"UTILIZACONTASRECEBER", u"UTILIZAMOVTOBANCARIO",
                              u"UTILIZALANCAMENTOCAIXA", u"INTEGRAPROVISAO"})
        EXPECT_EQ(f->cds()->FieldByName(QString::fromUtf16(c))->AsString(), u"S"_s);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"RECEBIMENTO"_s);
    f->cds()->FieldByName(u"FK_CLASSFINANCEIRA")->SetAsInteger(52);
    f->cds()->FieldByName(u"FK_CENTROCUSTO")->SetAsInteger(31);
    f->cds()->FieldByName(u"FK_RATEIOAREASEMPRESA")->SetAsInteger(21);
    // The account is no field of HISTORICO: it is handed to the form here, and the same click on
    // BotaoGrava stores it in its own table.
    f->DefineContaContabil(u"1.1.01"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from HISTORICO where PK = 500 and FK_GRUPOEMPRESAS = 10 and "
                    "FK_CLASSFINANCEIRA = 52 and FK_CENTROCUSTO = 31 and FK_RATEIOAREASEMPRESA = 21 and "
                    "INTEGRAPROVISAO = 'S'"_s),
              1);
    EXPECT_EQ(ContaDe(500, cenario::kMatriz), u"1.1.01"_s);
    // Conta is used here to read a key instead of a count. The account row gets 500 just as the
    // history did, so keys are numbered separately for each table.
    EXPECT_EQ(Conta(u"select PK from CONTACONTABILANALITICA where FK_HISTORICO = 500"_s), 500);
    Fotografa(f.get(), u"FCadHistorico"_s);
}

// The account is found by its reduced code typed in its place, and the account's code is kept.
TEST_F(CadHistorico, ContaPeloCodigoReduzido) {
    auto f = Abre(81);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->DbLCBContaContabil->Edit()->setFocus();
    f->DbLCBContaContabil->Edit()->selectAll();
    // 103 is the reduced code of account 64, whose full code is 1.1.03. The old text is selected
    // first so that the typing replaces it, and Return triggers the search.
    QTest::keyClicks(f->DbLCBContaContabil->Edit(), u"103"_s);
    QTest::keyClick(f->DbLCBContaContabil->Edit(), Qt::Key_Return);
    EXPECT_EQ(f->CalcContaContabil(), u"1.1.03"_s) << Textos.join(u" | "_s).toStdString();
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(ContaDe(81, cenario::kMatriz), u"1.1.03"_s);
}

// A single area and an area table exclude each other, and so do a single cost centre and a centre
// table. The two pairs are independent, which is why both tables are filled before the area is
// set.
TEST_F(CadHistorico, AreaUnicaLimpaETravaATabela) {
    auto f = Abre(81);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->cds()->FieldByName(u"FK_RATEIOAREASEMPRESA")->SetAsInteger(21);
    f->cds()->FieldByName(u"FK_RATEIOCENTROCUSTO")->SetAsInteger(41);
    EXPECT_TRUE(f->DbLCBRateioAreas->EditEnabled());
    // Setting the field is enough to trigger the rule: table 21 is emptied and its combo locked
    // without any edit being visited.
    f->cds()->FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(11);
    EXPECT_TRUE(f->cds()->FieldByName(u"FK_RATEIOAREASEMPRESA")->IsNull());
    EXPECT_FALSE(f->DbLCBRateioAreas->EditEnabled());
    // the cost-centre table is untouched by the area
    EXPECT_EQ(f->cds()->FieldByName(u"FK_RATEIOCENTROCUSTO")->AsInteger(), 41);
    // Clearing the area only has to unlock the combo; the test does not expect the discarded 21 to
    // come back.
    f->cds()->FieldByName(u"FK_AREASEMPRESA")->Clear();
    EXPECT_TRUE(f->DbLCBRateioAreas->EditEnabled());
    // The same rule on the other pair: centre 31 discards centre table 41, which had survived the
    // change of area.
    f->cds()->FieldByName(u"FK_CENTROCUSTO")->SetAsInteger(31);
    EXPECT_TRUE(f->cds()->FieldByName(u"FK_RATEIOCENTROCUSTO")->IsNull());
    EXPECT_FALSE(f->DbLCBRateioCentroCusto->EditEnabled());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// The two refusals happen at different moments. The class is checked by ClasseValida, called
// directly here, while the account is checked during the save.
TEST_F(CadHistorico, TituloDeGrupoEContaSinteticaRecusados) {
    auto f = Abre(81);
    f->ToolBar->BotaoAltera->Click();
    f->cds()->FieldByName(u"FK_CLASSFINANCEIRA")->SetAsInteger(51);
    EXPECT_FALSE(f->ClasseValida());
    EXPECT_TRUE(Textos.contains(u"Lançamento não permitido em título de grupo."_s));
    f->cds()->FieldByName(u"FK_CLASSFINANCEIRA")->SetAsInteger(52);
    EXPECT_TRUE(f->ClasseValida());
    Textos.clear();
    // Account 1.1 is stored with SINTETICO 'S'. DefineContaContabil takes it without complaint, so
    // the save has to stop it: the form stays in edit mode and no account row is written.
    f->DefineContaContabil(u"1.1"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 2);
    EXPECT_TRUE(Textos.contains(u"Não é permitido lançamentos em Contas Contábeis Sintéticas."_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from CONTACONTABILANALITICA where FK_HISTORICO = 81"_s), 0);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// History 81 is shared by companies 1 and 2, but each must read, change and clear only its own
// account row. The inner blocks destroy each form before the company changes, so no form lives
// through a switch.
TEST_F(CadHistorico, CadaEmpresaDoGrupoComSuaConta) {
    {
        auto f = Abre(81);
        f->ToolBar->BotaoAltera->Click();
        f->DefineContaContabil(u"1.1.01"_s);
        f->ToolBar->BotaoGrava->Click();
        ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    }
    SelecionaFilial();
    {
        auto f = Abre(81);
        // the other company's account is not shown here
        EXPECT_EQ(f->CalcContaContabil(), QString());
        f->ToolBar->BotaoAltera->Click();
        // Account 1.1.02 exists only in the chart of company 2, so it also shows that the form now
        // works with that company's accounts.
        f->DefineContaContabil(u"1.1.02"_s);
        f->ToolBar->BotaoGrava->Click();
        ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    }
    EXPECT_EQ(ContaDe(81, cenario::kMatriz), u"1.1.01"_s);
    EXPECT_EQ(ContaDe(81, cenario::kFilial), u"1.1.02"_s);
    Ambiente->PkEmpresa = cenario::kMatriz;
    AtualizaConfigFinan();
    {
        auto f = Abre(81);
        EXPECT_EQ(f->CalcContaContabil(), u"1.1.01"_s);
        // changed, then cleared: the company's row goes, the other company's stays
        f->ToolBar->BotaoAltera->Click();
        f->DefineContaContabil(u"1.1.03"_s);
        f->ToolBar->BotaoGrava->Click();
        ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
        EXPECT_EQ(ContaDe(81, cenario::kMatriz), u"1.1.03"_s);
        f->ToolBar->BotaoAltera->Click();
        // An empty code means no account: the save deletes the row instead of storing a blank one,
        // as the count of 0 below confirms.
        f->DefineContaContabil(QString());
        f->ToolBar->BotaoGrava->Click();
        ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    }
    EXPECT_EQ(
        Conta(u"select count(*) from CONTACONTABILANALITICA where FK_HISTORICO = 81 and FK_EMPRESAS = 1"_s),
        0);
    EXPECT_EQ(ContaDe(81, cenario::kFilial), u"1.1.02"_s);
}

TEST_F(CadHistorico, ContaDaEmpresaDeDuasEstacoesUmaSoLinha) {
    // both stations find no account of the company and each appends one: the second is refused, so
    // clearing the account later leaves no row for the export to go on using
    const auto estacao = [this](const QString& conta) {
        // Stands for one workstation: opens history 81, enters edit mode and sets the account, but
        // leaves the saving to the caller. The returned pointer keeps the form open.
        auto f = Abre(81);
        f->ToolBar->BotaoAltera->Click();
        EXPECT_EQ(f->ToolBar->Estado, 2);
        f->DefineContaContabil(conta);
        return f;
    };
    auto primeira = estacao(u"1.1.01"_s);
    // The second form must be opened before the first one saves; otherwise it would find the
    // account row already there and change it instead of adding another.
    auto segunda = estacao(u"1.1.03"_s);
    primeira->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(primeira->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    Textos.clear();
    segunda->ToolBar->BotaoGrava->Click();
    EXPECT_NE(segunda->ToolBar->Estado, 0);
    EXPECT_TRUE(
        Textos.contains(u"A conta contábil desta empresa acaba de ser gravada em outra estação. Cancele, "
                        u"feche a tela e abra-a de novo para alterá-la."_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Conta(u"select count(*) from CONTACONTABILANALITICA where FK_HISTORICO = 81 and FK_EMPRESAS = 1"_s),
        1);
    // The count alone would not tell which station won, so the account is checked too: 1.1.01 from
    // the first save, not 1.1.03.
    EXPECT_EQ(ContaDe(81, cenario::kMatriz), u"1.1.01"_s);
    Respostas = {6};
    segunda->ToolBar->BotaoCancela->Click();
    segunda.reset();
    // cleared by the first station: nothing of the company is left
    primeira->ToolBar->BotaoAltera->Click();
    primeira->DefineContaContabil(QString());
    primeira->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(primeira->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Conta(u"select count(*) from CONTACONTABILANALITICA where FK_HISTORICO = 81 and FK_EMPRESAS = 1"_s),
        0);
}

TEST_F(CadHistorico, ConfiguracaoDesligada) {
    // The empty list turns off the options that SetUp had turned on. A form is opened after each
    // Configura, so f shows the first configuration and g the second.
    Configura(cenario::kMatriz, {});
    auto f = Abre(81);
    EXPECT_TRUE(f->DbLCBRateioAreas->ReadOnly());
    EXPECT_TRUE(f->DbLCBRateioCentroCusto->ReadOnly());
    EXPECT_TRUE(f->DbLCBClassFinanceira->ReadOnly());
    EXPECT_TRUE(f->GBIntegracaoContabil->isHidden());
    Configura(cenario::kMatriz, {u"INTEGRACOMCONTABILIDADE"_s, u"UTILIZARATEIOAREAS"_s});
    auto g = Abre(81);
    EXPECT_FALSE(g->GBIntegracaoContabil->isHidden());
    EXPECT_FALSE(g->DbLCBRateioAreas->ReadOnly());
    // The cost-centre option was left out of the second list, so its combo stays locked while the
    // area combo opens: each option governs its own combo.
    EXPECT_TRUE(g->DbLCBRateioCentroCusto->ReadOnly());
    // shorter by the group's height
    EXPECT_LT(f->height(), g->height());
}

// Each default shows its description beside the code, typed or brought back by "+".
TEST_F(CadHistorico, DescricoesAoLadoDosCodigos) {
    Executa(u"update HISTORICO set FK_CLASSFINANCEIRA = 52 where PK = 81"_s);
    // Replaces the area form by a function that returns key 11, as if the user had picked that
    // area, so no second window opens during the test.
    RegistraAbertura(u"AbreCadAreas"_s, [](QWidget*, const QVariantList&) { return QVariant(11); });
    auto f = Abre(81);
    const auto descricao = [&f](const char16_t* nome) {
        auto* e = f->findChild<QLineEdit*>(QString::fromUtf16(nome));
        // A missing edit yields a text of its own, so it cannot be mistaken for an edit that is
        // present but empty, as expected for the cost centre below.
        return e ? e->text() : u"(sem edit)"_s;
    };
    EXPECT_EQ(descricao(u"ECDescricaoClassFinanceira"), u"VENDAS"_s);
    EXPECT_EQ(descricao(u"ECDescricaoCentroCusto"), QString());
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->DbLCBCentroCusto->SetFocus();
    // What is typed is the centre's code, 101; what must reach the field after Tab is its key, 31.
    QTest::keyClicks(f->DbLCBCentroCusto->Edit(), u"101"_s);
    QTest::keyClick(f->DbLCBCentroCusto->Edit(), Qt::Key_Tab);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_CENTROCUSTO")->AsInteger(), 31);
    EXPECT_EQ(descricao(u"ECDescricaoCentroCusto"), u"PRODUCAO"_s);
    // the single centre locks the table and its description
    EXPECT_FALSE(f->findChild<QLineEdit*>(u"ECDescricaoRateioCentroCusto"_s)->isEnabled());
    QTest::mouseClick(f->DbLCBAreas->BtnAdicional(), Qt::LeftButton);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_AREASEMPRESA")->AsInteger(), 11);
    EXPECT_EQ(descricao(u"ECDescricaoAreas"), u"COMERCIAL"_s);
    RemoveAbertura(u"AbreCadAreas"_s);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadHistorico, BotoesAbremOsCadastrosNaChaveAtual) {
    QVariantList recebidos;
    RegistraAbertura(u"AbreCadRateioAreasEmpresa"_s, [&recebidos](QWidget*, const QVariantList& a) {
        // value(0) gives an invalid QVariant for an empty argument list, where an index would be
        // out of range.
        recebidos << a.value(0);
        return QVariant(21);
    });
    auto f = Abre(81);
    EXPECT_TRUE(f->DbLCBRateioAreas->BotaoAdicional());
    f->ToolBar->BotaoAltera->Click();
    f->DbLCBRateioAreas->ClickBtnAdicional();
    // Exactly one call is expected, and with 0, because history 81 has no area table yet. The 21
    // returned by the function then lands in the field.
    EXPECT_EQ(recebidos, (QVariantList{0}));
    EXPECT_EQ(f->cds()->FieldByName(u"FK_RATEIOAREASEMPRESA")->AsInteger(), 21);
    // The registered function holds a reference to the local recebidos, so it must not stay
    // registered after the test ends.
    RemoveAbertura(u"AbreCadRateioAreasEmpresa"_s);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

} // namespace
