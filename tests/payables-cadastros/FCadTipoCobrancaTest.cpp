/*
 * Runs the TCadTipoCobranca form through its toolbar against a database, then checks the outcome
 * in the tables by SQL and in the form's own state. Rows are inserted by SQL before the form
 * opens, since the form shows what it loaded. Field values go in through the dataset, a click on
 * BotaoGrava tries the save, and messages are looked up in Textos, while Respostas is filled just
 * before a click that asks something. The cases cover a repeated code, automatic numbering, the
 * print button, and saves or deletions stopped before the commit.
 */
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FCadTipoCobranca.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

namespace {

class TipoCobranca : public EmpresasTeste {
protected:
    // The form has no Qt parent, so the returned pointer owns it and destroys it at the end of the
    // test or block. A failed Inicializa is reported with EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    std::unique_ptr<TCadTipoCobranca> Abre(int pk = 0) {
        auto f = std::make_unique<TCadTipoCobranca>(nullptr);
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
    void TearDown() override {
        // The print test registers an opener that captures one of its local variables by
        // reference, so the registration must not outlive the test.
        LimpaAberturas();
        EmpresasTeste::TearDown();
    }
};

TEST_F(TipoCobranca, CodigoRepetidoRecusadoNaInclusaoEAceitoNaPropriaLinha) {
    Executa(u"insert into TIPOCOBRANCA (PK, CODIGO, DESCRICAO) values (901, 10, 'CARTEIRA')"_s);
    Executa(u"insert into TIPOCOBRANCA (PK, CODIGO, DESCRICAO) values (902, 20, 'BANCO')"_s);
    auto f = Abre();
    // the last code first, the lowest through the toolbar (the module's TipoSelect)
    EXPECT_EQ(f->cds()->PegaPk(), 902);
    f->ToolBar->Primeiro();
    EXPECT_EQ(f->cds()->PegaPk(), 901);

    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->cds()->FieldByName(u"CODIGO")->SetAsInteger(20);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"CHEQUE"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    // The refused save wrote nothing: the two seeded rows are still the whole table.
    EXPECT_EQ(Conta(u"select count(*) from TIPOCOBRANCA"_s), 2);
    // The refusal leaves the inclusion open, so correcting the code is enough; the description
    // CHEQUE typed earlier is saved with code 30.
    f->cds()->FieldByName(u"CODIGO")->SetAsInteger(30);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(Conta(u"select count(*) from TIPOCOBRANCA where CODIGO = 30 and DESCRICAO = 'CHEQUE'"_s), 1);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();

    f->ToolBar->PosicionaRegistro(902, true);
    ASSERT_EQ(f->cds()->PegaPk(), 902);
    f->ToolBar->BotaoAltera->Click();
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"BANCARIA"_s);
    // The refusal above put this same message in the list; without emptying it, the check after
    // the save could not tell an old message from a new one.
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_FALSE(Textos.contains(u"Código já existe"_s));
    EXPECT_EQ(Conta(u"select count(*) from TIPOCOBRANCA where PK = 902 and CODIGO = 20 and DESCRICAO = 'BANCARIA'"_s), 1);
    // the database refuses what two stations would save at once
    EXPECT_ANY_THROW(Executa(u"insert into TIPOCOBRANCA (PK, CODIGO, DESCRICAO) values (9, 20, 'OUTRO')"_s));
}

TEST_F(TipoCobranca, CodigoNumeradoPelaRegraGlobal) {
    // The rule must exist before the form opens. Its last number is 40, so the next record should
    // receive 41.
    Executa(u"insert into PARAMETRONUMERACAO (PK, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO) values (1, "
            "(select PK from TIPOCADASTRO where DESCRICAO = 'TIPO DE COBRANÇA'), 'S', 40)"_s);
    auto f = Abre();
    f->ToolBar->InclusaoEmLote = false;
    EXPECT_TRUE(f->ToolBar->NumeracaoAutomatica());
    f->ToolBar->BotaoInclue->Click();
    // With automatic numbering the code is not typed: its edit is disabled and the test fills in
    // just the description.
    EXPECT_FALSE(f->DbENCodigo->isEnabled());
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"DEPOSITO"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    // The query selects the code itself, not a count, so the value compared is the number given to
    // the new row: 40 + 1 = 41.
    EXPECT_EQ(Conta(u"select CODIGO from TIPOCOBRANCA where DESCRICAO = 'DEPOSITO'"_s), 41);
}

TEST_F(TipoCobranca, ImprimeSoComASelecaoDoRelatorio) {
    Executa(u"insert into TIPOCOBRANCA (PK, CODIGO, DESCRICAO) values (901, 10, 'CARTEIRA')"_s);
    {
        // The block destroys this first form before the opener is registered; the second form is
        // created afterwards and finds the button enabled.
        auto f = Abre();
        EXPECT_FALSE(f->ToolBar->BotaoImprime->isEnabled());
    }
    QWidget* dono = nullptr;
    RegistraAbertura(u"AbreSelRelatorioTipoCobranca"_s, [&dono](QWidget* o, const QVariantList&) {
        dono = o;
        return QVariant();
    });
    auto f = Abre();
    EXPECT_TRUE(f->ToolBar->BotaoImprime->isEnabled());
    f->ToolBar->BotaoImprime->Click();
    EXPECT_EQ(dono, f.get());
    Fotografa(f.get(), u"TipoCobranca"_s);
}

} // namespace

namespace {

// A step before the commit fails after the rows were applied: the server rolls back, and the
// changes typed are still there to be sent again; a second "Grava" saves them (before, it sent
// nothing and reported the save as done). A deletion undone leaves the row, which can then be
// deleted.
TEST_F(TipoCobranca, GravacaoDesfeitaAntesDoCommitPodeSerRefeita) {
    Executa(u"insert into TIPOCOBRANCA (PK, CODIGO, DESCRICAO) values (901, 10, 'CARTEIRA')"_s);
    auto f = Abre();
    auto* grava = static_cast<TBtnGrava*>(f->ToolBar->BotaoGrava);
    int falhas = 1;
    // The counter is tested and then lowered: at 1 the first click is interrupted and leaves 0,
    // and the second click finds 0 and goes through. Setting it back to 1 arms one more failure.
    grava->BeforeCommit = [&falhas](TCustomButton* b) {
        if (falhas-- > 0) b->InterrompeProcesso();
    };
    f->ToolBar->InclusaoEmLote = false;
    f->ToolBar->BotaoInclue->Click();
    f->cds()->FieldByName(u"CODIGO")->SetAsInteger(30);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"CHEQUE"_s);
    grava->Click();
    EXPECT_EQ(Conta(u"select count(*) from TIPOCOBRANCA where CODIGO = 30"_s), 0);
    EXPECT_NE(f->ToolBar->Estado, 0); // still editing what was typed
    EXPECT_EQ(f->cds()->FieldByName(u"DESCRICAO")->AsString(), u"CHEQUE"_s);
    grava->Click();
    EXPECT_EQ(Conta(u"select count(*) from TIPOCOBRANCA where CODIGO = 30 and DESCRICAO = 'CHEQUE'"_s), 1);
    EXPECT_EQ(f->ToolBar->Estado, 0);

    // a change of an existing row
    f->ToolBar->PosicionaRegistro(901, true);
    f->ToolBar->BotaoAltera->Click();
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"BANCARIA"_s);
    falhas = 1;
    grava->Click();
    // The old description is still in the table, so the update was undone there; the next click
    // must send BANCARIA again without it being retyped.
    EXPECT_EQ(Conta(u"select count(*) from TIPOCOBRANCA where PK = 901 and DESCRICAO = 'CARTEIRA'"_s), 1);
    grava->Click();
    EXPECT_EQ(Conta(u"select count(*) from TIPOCOBRANCA where PK = 901 and DESCRICAO = 'BANCARIA'"_s), 1);

    // a deletion rolled back leaves the row in the database, and can be done again
    auto* exclue = static_cast<TBtnExclue*>(f->ToolBar->BotaoExclue);
    int falhasExclusao = 1;
    // Same scheme as for the save: the first deletion is interrupted, the second runs to the end.
    exclue->BeforeCommit = [&falhasExclusao](TCustomButton* b) {
        if (falhasExclusao-- > 0) b->InterrompeProcesso();
    };
    f->ToolBar->PosicionaRegistro(901, true);
    Respostas = {6};
    exclue->Click();
    EXPECT_EQ(Conta(u"select count(*) from TIPOCOBRANCA where PK = 901"_s), 1);
    // The form is placed on 901 again after the rollback; the assertion below stops the test if
    // the row cannot be found, before a deletion could hit another one.
    f->ToolBar->PosicionaRegistro(901, true);
    ASSERT_EQ(f->cds()->PegaPk(), 901);
    Respostas = {6};
    exclue->Click();
    EXPECT_EQ(Conta(u"select count(*) from TIPOCOBRANCA where PK = 901"_s), 0);
}

} // namespace
