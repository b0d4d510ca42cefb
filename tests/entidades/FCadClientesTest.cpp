/*
 * Exercises the customer registration form by pressing its own buttons and fields, then checks
 * both the form and the rows left in the database. A typical test creates rows and settings, opens
 * the form with Abre, prepares a search result with Pesquisa and clicks BotaoInclue, which
 * consumes that result. The order matters, because settings, search result and answers have to be
 * in place before the click that uses them. The toolbar's Estado shows the outcome: 0 at rest, 1
 * including, 2 altering. Textos, Focos and Respostas, shared through the fixture, hold the
 * messages shown, the button focused on them and the answers to give.
 */
#include "masterdata/FCadClientes.h"
#include "FixtureEntidades.h"
#include "components/CLibCheckBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditCnpjCpf.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibPageControl.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBarDetalhe.h"
#include "masterdata/LibAberturasMasterData.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Punctuated because the form and the table are compared with it as text; several queries below
// repeat the same number by hand, so both must change together. The check digits are valid: the
// first weighted sum is 102, 102 mod 11 is 3 and 11 - 3 gives 8; the second sum is 120, 120 mod 11
// is 10 and 11 - 10 gives 1.
constexpr char16_t kCnpj[] = u"11.222.333/0001-81";

// Adds to the common fixture the few helpers that only the customer form needs; database access,
// questions and focus tracking come from the base class.
class CadClientes : public EntidadesTeste {
protected:
    // Sets the document and leaves the rest of the search result at its defaults. A CNPJ here
    // starts a legal person and a CPF a natural one, so the argument also chooses the kind of
    // person a test gets.
    TResultadoPesqEntidade ComDocumento(const QString& documento) {
        TResultadoPesqEntidade r;
        r.CnpjCpf = documento;
        return r;
    }
    // Clicks the person kind as the user does.
    static void ClicaPessoa(TCadClientes& f, const QString& texto) {
        // Matches the whole caption and clicks the real button, so the form's own reaction runs,
        // including the question it may ask. A caption that matches nothing clicks nothing and
        // reports nothing; the checks after the call have to notice it.
        for (auto* b : f.RGPessoa->findChildren<QAbstractButton*>())
            if (b->text() == texto) b->click();
    }
    // Counts the satellite rows by their link to the entity, so it suits only tables that have a
    // FK_ENTIDADES column. The table name goes in as text, since SQL does not accept a table name
    // as a bound value.
    int Linhas(const QString& tabela, int entidade) {
        return Conta(u"select count(*) from %1 where FK_ENTIDADES = %2"_s.arg(tabela).arg(entidade));
    }
};

// Follows one inclusion from start to end: defaults and searched data, rows in four satellite
// tables, a refused save, a good save, and then an alteration that removes an accounting account.
TEST_F(CadClientes, IncluiPreenchidoPelaPesquisaEGravaSatelitesNumaTransacao) {
    // Both settings are written before the form opens, because the tabs checked right after Abre
    // depend on them: TSDadosContabeis must be present and TSAdicional visible.
    Configuracao(u"INTEGRACOMCONTABILIDADE"_s, u"'S'"_s);
    ConfiguracaoLoja(u"USADADOSPESSOAFISICA"_s, u"'S'"_s);
    Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, DESCRICAO, SINTETICO) values "
            "(1, 1, '1.1.2.01', 'CLIENTES', 'N')"_s);
    Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, DESCRICAO, SINTETICO) values "
            "(2, 1, '1.1.2', 'ATIVO CIRCULANTE', 'S')"_s);
    Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, DESCRICAO, SINTETICO) values "
            "(3, 1, '2.1.5.01', 'ADIANTAMENTOS', 'N')"_s);
    // The current account included further down points to this bank by its PK, 900.
    Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (900, 900, 'BANCO TESTE')"_s);
    auto f = Abre<TCadClientes>(0);
    EXPECT_GE(f->PCEntidade->indexOf(f->TSDadosContabeis), 0);
    EXPECT_TRUE(f->PCEntidade->isTabVisible(f->PCEntidade->indexOf(f->TSAdicional)));
    TResultadoPesqEntidade r = ComDocumento(QString::fromUtf16(kCnpj));
    r.RazaoSocial = u"COMERCIO NORTE LTDA"_s;
    r.NomeFantasia = u"NORTE"_s;
    r.Endereco = u"RUA DA ASSEMBLEIA"_s;
    r.Numero = u"10"_s;
    r.Bairro = u"CENTRO"_s;
    r.Cidade = u"RIO DE JANEIRO"_s;
    r.CodigoMunicipio = 3304557;
    r.UF = u"RJ"_s;
    r.Cep = u"20040-020"_s;
    Pesquisa(*f, r);
    // Including runs the prepared search first, and its result fills the new row and the main
    // address without anything being typed.
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    struct Esperado {
        const char16_t *campo, *valor;
    };
    // Mixes the fixed defaults of a new customer with values carried from the search: RazaoSocial
    // arrives in NOME, NomeFantasia in NOMEREDUZIDO and the document in CNPJ. PESSOAJURIDICA is
    // 'S' because that document is a CNPJ.
    const Esperado defaults[] = {
        {u"CLIENTE", u"S"},
        {u"FK_PAISES", u"1"},
        {u"FK_SITUACAO", u"1"},
        {u"FK_TIPOCONCEITO", u"2"},
        {u"FK_TIPOBLOQUEIO", u"1"},
        {u"PESSOAJURIDICA", u"S"},
        {u"CNPJ", kCnpj},
        {u"NOME", u"COMERCIO NORTE LTDA"},
        {u"NOMEREDUZIDO", u"NORTE"},
        {u"FK_GRUPOEMPRESAS", u"10"},
    };
    // The field name is added to the failure text, since every row of the table fails on the same
    // source line.
    for (const Esperado& e : defaults)
        EXPECT_EQ(Campo(*f, e.campo), QString::fromUtf16(e.valor))
            << QString::fromUtf16(e.campo).toStdString();
    EXPECT_EQ(f->cds()->FieldByName(u"DATACADASTRO")->AsDateTime(), Date());
    // one address of the main type of a legal person, its state by the abbreviation
    TClientDataSet* e = f->Enderecos.DataSet;
    // Stops the test when there is no address row, as the checks below read fields of the current
    // row.
    ASSERT_EQ(e->RecordCount(), 1);
    EXPECT_EQ(e->FieldByName(u"FK_TIPOENDERECOS")->AsInteger(), 2);
    EXPECT_EQ(e->FieldByName(u"CODIGOMUNICIPIO")->AsInteger(), 3304557);
    // The expected state is looked up by its abbreviation, so the test does not depend on the PK
    // that RJ has in the base.
    EXPECT_EQ(e->FieldByName(u"FK_ESTADOS")->AsInteger(),
              Conta(u"select PK from ESTADOS where SIGLAESTADOS = 'RJ'"_s));

    Define(*f, u"CODIGO", 501);
    // The key already exists while the entity is only being included, which lets the satellite
    // rows below point to it before anything is saved.
    const int pk = f->cds()->PegaPk();
    TClientDataSet* t = f->Telefones.DataSet;
    // The satellite rows go straight into the data sets, without their own toolbars. Post only
    // ends the edit of the row in memory; the rows are checked in the tables after the main
    // BotaoGrava.
    t->Append();
    t->FieldByName(u"PK")->SetAsInteger(9001);
    t->FieldByName(u"FK_ENTIDADES")->SetAsInteger(pk);
    t->FieldByName(u"FK_TIPOTELEFONE")->SetAsInteger(2);
    t->FieldByName(u"TELEFONE")->SetAsString(u"(21)99999-0000"_s);
    t->Post();
    TClientDataSet* c = f->Contatos.DataSet;
    c->Append();
    // Read right after Append and before any value is set, so this is the default the form gives
    // to a new contact; the bank account and internet rows are checked in the same way.
    EXPECT_EQ(c->FieldByName(u"PADRAO")->AsString(), u"N"_s);
    c->FieldByName(u"PK")->SetAsInteger(9002);
    c->FieldByName(u"FK_ENTIDADES")->SetAsInteger(pk);
    c->FieldByName(u"CODIGO")->SetAsInteger(1);
    // The apostrophe makes the save fail if a name is ever pasted into the SQL text instead of
    // being passed as a value.
    c->FieldByName(u"NOME")->SetAsString(u"JOAO D'AVILA"_s);
    c->Post();
    TClientDataSet* b = f->ContasCorrente.DataSet;
    b->Append();
    EXPECT_EQ(b->FieldByName(u"ATIVO")->AsString(), u"S"_s);
    b->FieldByName(u"PK")->SetAsInteger(9003);
    b->FieldByName(u"FK_ENTIDADES")->SetAsInteger(pk);
    b->FieldByName(u"FK_BANCOS")->SetAsInteger(900);
    b->FieldByName(u"AGENCIA")->SetAsString(u"1234"_s);
    b->FieldByName(u"NUMEROCONTA")->SetAsString(u"55555-5"_s);
    b->Post();
    TClientDataSet* i = f->Internet.DataSet;
    i->Append();
    EXPECT_EQ(i->FieldByName(u"EMISSAONFE")->AsString(), u"N"_s);
    EXPECT_EQ(i->FieldByName(u"FINANCEIRO")->AsString(), u"N"_s);
    i->FieldByName(u"PK")->SetAsInteger(9004);
    i->FieldByName(u"FK_ENTIDADES")->SetAsInteger(pk);
    i->FieldByName(u"FK_TIPOENDERECOINTERNET")->SetAsInteger(1);
    i->FieldByName(u"ENDERECOINTERNET")->SetAsString(u"vendas@norte.com.br"_s);
    i->Post();

    // a synthetic account is refused
    f->EdContaContabil->setText(u"1.1.2"_s);
    // The refusal must leave the inclusion open with its satellite rows intact: the next save
    // follows without filling them again and still has to write one row in each table.
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Não é permitido lançamentos em Contas Contábeis Sintéticas."_s));
    f->EdContaContabil->setText(u"1.1.2.01"_s);
    f->EdContaCreditos->setText(u"2.1.5.01"_s);
    f->ToolBar->BotaoGrava->Click();
    // The messages and the focused control are printed on failure because a blocked save usually
    // shows its reason there: which validation spoke and where it left the cursor.
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString()
                                     << " foco: " << Foco().toStdString();
    Fotografa(f.get(), u"FCadClientes"_s);

    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where CNPJ = '11.222.333/0001-81' and CLIENTE = 'S' and "
                    "CODIGO = 501 and FK_GRUPOEMPRESAS = 10 and NOMEREDUZIDO = 'NORTE'"_s),
              1);
    EXPECT_EQ(Linhas(u"ENTIDADESENDERECOS"_s, pk), 1);
    EXPECT_EQ(Linhas(u"ENTIDADESTELEFONE"_s, pk), 1);
    EXPECT_EQ(Linhas(u"ENTIDADESCONTATO"_s, pk), 1);
    EXPECT_EQ(Linhas(u"ENTIDADESCONTACORRENTE"_s, pk), 1);
    EXPECT_EQ(Linhas(u"ENTIDADESINTERNET"_s, pk), 1);
    // a legal person keeps no natural-person data
    EXPECT_EQ(Linhas(u"COMPLEMENTOENTIDADES"_s, pk), 0);
    // The two accounts share one table and differ by type: EdContaContabil is kept as type 7 and
    // EdContaCreditos as type 8, both for company 1. Swapping the types would still leave two
    // rows, so each value is read by its own type.
    EXPECT_EQ(
        Valor(
            u"select CONTA from CONTACONTABILANALITICA where FK_ENTIDADES = %1 and FK_TIPOCONTACONTABIL = 7 "
            "and FK_EMPRESAS = 1"_s.arg(pk))
            .toString(),
        u"1.1.2.01"_s);
    EXPECT_EQ(
        Valor(
            u"select CONTA from CONTACONTABILANALITICA where FK_ENTIDADES = %1 and FK_TIPOCONTACONTABIL = 8 "
            "and FK_EMPRESAS = 1"_s.arg(pk))
            .toString(),
        u"2.1.5.01"_s);

    // emptied, the account row goes; changed, it is edited in place
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // The account must come back from the table when the alteration starts; otherwise clearing the
    // field next would change nothing and prove nothing.
    EXPECT_EQ(f->EdContaContabil->text(), u"1.1.2.01"_s);
    f->EdContaContabil->setText(QString());
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // Two rows existed, types 7 and 8. Clearing the first account removes only its row, so the
    // count goes from 2 to 1 and the credits account stays.
    EXPECT_EQ(Linhas(u"CONTACONTABILANALITICA"_s, pk), 1);
}

// When the search finds an entity that is only a supplier, the form offers to make it a customer
// too. Accepting alters the existing row instead of including another with the same CNPJ.
TEST_F(CadClientes, FornecedorComOCnpjViraClienteSemSegundaLinha) {
    Entidade(200, 200, u"FORNECEDOR X"_s, u"F"_s, QString::fromUtf16(kCnpj));
    auto f = Abre<TCadClientes>(0);
    TResultadoPesqEntidade r = ComDocumento(QString::fromUtf16(kCnpj));
    // Carrying the PK tells the form that the entity already exists. Without it, as in the
    // repeated CNPJ test below, the same document starts a new inclusion.
    r.PkEntidade = 200;
    Pesquisa(*f, r);
    // The answer has to be set before the click, because the question opens and closes inside it.
    // Here 6 is Sim and 7, used in other tests, is Não.
    Respostas = {6};
    f->ToolBar->BotaoInclue->Click();
    EXPECT_TRUE(Textos.contains(u"Entidade já cadastrada, deseja ativá-la também como Cliente ?"_s));
    // State 2 and not 1, though the button pressed was the one for including: the form moved to
    // entity 200 and opened it for alteration.
    ASSERT_EQ(f->ToolBar->Estado, 2);
    EXPECT_EQ(f->cds()->PegaPk(), 200);
    EXPECT_EQ(Campo(*f, u"CLIENTE"), u"S"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where CNPJ = '11.222.333/0001-81'"_s), 1);
    EXPECT_EQ(
        Conta(u"select count(*) from ENTIDADES where PK = 200 and CLIENTE = 'S' and FORNECEDOR = 'S'"_s), 1);
}

// An entity that is already a customer is shown rather than included again, and altering it
// depends on the answer.
TEST_F(CadClientes, EntidadeJaClientePerguntaSeAltera) {
    Entidade(210, 210, u"CLIENTE Y"_s, u"C"_s, QString::fromUtf16(kCnpj));
    Entidade(211, 211, u"CLIENTE Z"_s, u"C"_s);
    // Opened on 211 on purpose, so that finding the form on 210 afterwards proves the search moved
    // it.
    auto f = Abre<TCadClientes>(211);
    TResultadoPesqEntidade r = ComDocumento(QString::fromUtf16(kCnpj));
    r.PkEntidade = 210;
    r.JaCadastrado = true;
    Pesquisa(*f, r);
    // Não refuses only the alteration. The form still goes to the customer found, at rest, which
    // is why the state is 0 while the PK has changed.
    Respostas = {7};
    f->ToolBar->BotaoInclue->Click();
    EXPECT_TRUE(Textos.contains(u"Alterar dados do Cliente ?"_s));
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(f->cds()->PegaPk(), 210);
    // a cancelled search cancels the inclusion
    Pesquisa(*f, {}, false);
    f->ToolBar->BotaoInclue->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(f->cds()->PegaPk(), 210);
}

// Two customers may share a CNPJ, but only after the user confirms it. Não keeps the inclusion
// open, and the next save asks again.
TEST_F(CadClientes, CnpjRepetidoEntreClientesAceitoDepoisDoSim) {
    Entidade(300, 300, u"CLIENTE A"_s, u"C"_s, QString::fromUtf16(kCnpj));
    auto f = Abre<TCadClientes>(300);
    Pesquisa(*f, ComDocumento(QString::fromUtf16(kCnpj)));
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    Define(*f, u"CODIGO", 301);
    Define(*f, u"NOME", u"CLIENTE B"_s);
    Define(*f, u"NOMEREDUZIDO", u"B"_s);
    // Compared whole, line breaks included. The middle line is built from the code and name of the
    // customer who has the CNPJ, here 300 and CLIENTE A.
    const QString pergunta =
        u"Já existe um Cliente/Fornecedor/Transportadora com este CNPJ. \n300 - CLIENTE A\n"
        "Confirma este CNPJ ?"_s;
    Respostas = {7};
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(Textos.count(pergunta), 1) << Textos.join(u" | "_s).toStdString();
    // a duplicate is accepted only deliberately: Space or Enter on the question answers Não
    EXPECT_EQ(Focos.value(Textos.indexOf(pergunta)), u"Não"_s);
    Respostas = {6};
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // Textos was not cleared between the saves, so the second question brings the count from 1 to
    // 2. A refused CNPJ is not remembered as confirmed.
    EXPECT_EQ(Textos.count(pergunta), 2);
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where CNPJ = '11.222.333/0001-81'"_s), 2);
}

// Calls the validation directly to show that a Sim is remembered: the number of messages stays at
// 1 on the second call. The second half shows that only customers count as holders of a repeated
// CNPJ.
TEST_F(CadClientes, CnpjConfirmadoNaoEPerguntadoDeNovo) {
    Entidade(305, 305, u"CLIENTE A"_s, u"C"_s, QString::fromUtf16(kCnpj));
    auto f = Abre<TCadClientes>(305);
    Pesquisa(*f, ComDocumento(QString::fromUtf16(kCnpj)));
    f->ToolBar->BotaoInclue->Click();
    Respostas = {6};
    EXPECT_TRUE(f->CnpjValido());
    EXPECT_EQ(Textos.size(), 1);
    EXPECT_TRUE(f->CnpjValido());
    EXPECT_EQ(Textos.size(), 1);
    // a supplier's CNPJ is not a customer's duplicate
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    Entidade(306, 306, u"FORNECEDOR"_s, u"F"_s, u"45.723.174/0001-10"_s);
    Pesquisa(*f, ComDocumento(u"45.723.174/0001-10"_s));
    f->ToolBar->BotaoInclue->Click();
    // Cleared so that the check for no messages judges this call alone and not the question
    // confirmed earlier.
    Textos.clear();
    EXPECT_TRUE(f->CnpjValido());
    EXPECT_TRUE(Textos.isEmpty());
}

// Both customers already share the CNPJ, so a check made on every save would ask here. Altering
// another field must save in silence.
TEST_F(CadClientes, AlteracaoSemMudarOCnpjNaoPergunta) {
    Entidade(350, 350, u"CLIENTE A"_s, u"C"_s, QString::fromUtf16(kCnpj));
    Entidade(351, 351, u"CLIENTE B"_s, u"C"_s, QString::fromUtf16(kCnpj));
    auto f = Abre<TCadClientes>(351);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    Define(*f, u"NOMEREDUZIDO", u"B NOVO"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where PK = 351 and NOMEREDUZIDO = 'B NOVO'"_s), 1);
}

// A CPF follows a stricter rule than a CNPJ: a repetition is refused outright with no question,
// and an entity that is only a supplier is enough to cause it.
TEST_F(CadClientes, CpfRepetidoEntreTodasAsEntidadesRecusado) {
    // a supplier's CPF counts
    Entidade(310, 310, u"PESSOA A"_s, u"F"_s, {}, u"123.456.789-09"_s);
    auto f = Abre<TCadClientes>(0);
    Pesquisa(*f, ComDocumento(u"123.456.789-09"_s));
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(Campo(*f, u"PESSOAJURIDICA"), u"N"_s);
    EXPECT_EQ(Campo(*f, u"CPF"), u"123.456.789-09"_s);
    Define(*f, u"CODIGO", 311);
    Define(*f, u"NOME", u"PESSOA B"_s);
    Define(*f, u"NOMEREDUZIDO", u"B"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Já existe um Clientes com este CPF. 310 - PESSOA A"_s))
        << Textos.join(u" | "_s).toStdString();
    // Only the document is corrected. The same inclusion, still open after the refusal, must then
    // save without restarting.
    Define(*f, u"CPF", u"529.982.247-25"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // The key is found by the code typed above, as the row is the only one here with code 311.
    const int pk = Conta(u"select PK from ENTIDADES where CODIGO = 311"_s);
    // the natural person's additional row goes with it
    EXPECT_EQ(Linhas(u"COMPLEMENTOENTIDADES"_s, pk), 1);
    EXPECT_EQ(
        Conta(
            u"select count(*) from COMPLEMENTOENTIDADES where FK_ENTIDADES = %1 and RESIDENCIAPROPRIA = 'S'"_s
                .arg(pk)),
        1);
}

// The code is already held by a supplier, so the refusal does not depend on the entity being a
// customer. Changing 77 to 78 is enough for the same inclusion to save.
TEST_F(CadClientes, CodigoRepetidoNoGrupoRecusado) {
    Entidade(320, 77, u"OUTRO"_s, u"F"_s);
    auto f = Abre<TCadClientes>(0);
    // An empty document still lets the inclusion begin; the name and codes are then filled by
    // hand.
    Pesquisa(*f, ComDocumento(QString()));
    f->ToolBar->BotaoInclue->Click();
    Define(*f, u"CODIGO", 77);
    Define(*f, u"NOME", u"NOME D'OESTE"_s);
    Define(*f, u"NOMEREDUZIDO", u"OESTE"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    Define(*f, u"CODIGO", 78);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // an apostrophe in the name reaches the existence tests as a value
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where NOME = 'NOME D''OESTE'"_s), 1);
}

// Turning a natural person into a legal one discards the personal documents, so the form asks
// first. Não must undo the click completely, and Sim must clear RG and CPF.
TEST_F(CadClientes, TrocaDePessoaComRgPerguntaAntes) {
    Entidade(330, 330, u"PESSOA B"_s, u"C"_s, {}, u"529.982.247-25"_s);
    // The RG is written by a separate update, before the form opens and loads the row.
    Executa(u"update ENTIDADES set RG = '12345' where PK = 330"_s);
    auto f = Abre<TCadClientes>(330);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    Respostas = {7};
    ClicaPessoa(*f, u"Jurídica"_s);
    // The expected text comes from the same function the entity code provides, so a change of
    // wording does not break this test.
    EXPECT_TRUE(Textos.contains(entidades::PerguntaTrocaPessoa(true)));
    EXPECT_EQ(Campo(*f, u"PESSOAJURIDICA"), u"N"_s);
    EXPECT_EQ(Campo(*f, u"RG"), u"12345"_s);
    // The group boxes follow the field and not the button clicked: after Não the natural person's
    // box is still the enabled one.
    EXPECT_FALSE(f->GBJuridica->isEnabled());
    EXPECT_TRUE(f->GBFisica->isEnabled());
    Respostas = {6};
    ClicaPessoa(*f, u"Jurídica"_s);
    EXPECT_EQ(Campo(*f, u"PESSOAJURIDICA"), u"S"_s);
    EXPECT_TRUE(f->cds()->FieldByName(u"RG")->IsNull());
    EXPECT_TRUE(f->cds()->FieldByName(u"CPF")->IsNull());
    EXPECT_TRUE(f->GBJuridica->isEnabled());
    // With a legal person the type with PK 1 leaves both the address and the telephone lists, so
    // the user cannot choose it for them.
    EXPECT_EQ(f->DbLCBTipoEndereco->Filtro, u"PK <> 1"_s);
    EXPECT_EQ(f->DbLCBTipoTelefone->Filtro, u"PK <> 1"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // Checks the table as well, because the fields cleared on the form must be stored as null and
    // not keep the old RG.
    EXPECT_EQ(
        Conta(u"select count(*) from ENTIDADES where PK = 330 and PESSOAJURIDICA = 'S' and RG is null"_s), 1);
}

// A foreign country turns off the city, municipality code and state controls and lets an
// incomplete CEP pass. The same four digits are refused once the country is Brazil.
TEST_F(CadClientes, ClienteEstrangeiroSemMunicipioEComCepParcial) {
    auto f = Abre<TCadClientes>(0);
    Pesquisa(*f, ComDocumento(QString::fromUtf16(kCnpj)));
    f->ToolBar->BotaoInclue->Click();
    // The country is set on the entity before the address is opened, since the address controls
    // take their enabled state from it.
    Define(*f, u"FK_PAISES", 2);
    f->Enderecos.ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->Enderecos.ToolBar->Estado, 1);
    EXPECT_FALSE(f->DbECCidade->isEnabled());
    EXPECT_FALSE(f->DbENCodigoMunicipio->isEnabled());
    EXPECT_FALSE(f->DbLCBEstado->isEnabled());
    Digita(f->DbECCep, u"1234"_s);
    EXPECT_FALSE(Textos.contains(u"CEP incompleto para País = BRASIL"_s));
    // the same CEP in Brazil is refused
    Define(*f, u"FK_PAISES", 1);
    Digita(f->DbECCep, u"1234"_s);
    EXPECT_TRUE(Textos.contains(u"CEP incompleto para País = BRASIL"_s));
}

// Saving an address opens the next type by itself. With ENDERECOREDUZIDOCLIENTE at 'N' the chain
// runs through types 2, 3 and 4; at 'S' it ends after type 2.
TEST_F(CadClientes, CadeiaDeEnderecosComESemEnderecoReduzido) {
    struct Caso {
        const char16_t* reduzido;
        std::vector<int> tipos;
    };
    const Caso casos[] = {{u"'N'", {2, 3, 4}}, {u"'S'", {2}}};
    for (const Caso& caso : casos) {
        // Both rounds use the same database, so the settings of the previous case are deleted
        // before the new ones are written and the form is opened again.
        Executa(u"delete from CONFIGURACAOFINANCEIRO"_s);
        Executa(u"delete from CONFIGURACAOLOJA"_s);
        Configuracao(u"INTEGRACOMCONTABILIDADE"_s, u"'N'"_s);
        ConfiguracaoLoja(u"ENDERECOREDUZIDOCLIENTE"_s, QString::fromUtf16(caso.reduzido));
        auto f = Abre<TCadClientes>(0);
        Pesquisa(*f, ComDocumento(QString::fromUtf16(kCnpj)));
        f->ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f->ToolBar->Estado, 1);
        f->Enderecos.ToolBar->BotaoInclue->Click();
        std::vector<int> tipos;
        // The limit of 5 stops the test from looping forever if the chain never ends. Normally the
        // toolbar leaves state 1 first: for 'N', three saves collect 2, 3, 4 and the fourth test
        // of the condition fails.
        for (int n = 0; n < 5 && f->Enderecos.ToolBar->Estado == 1; ++n) {
            TClientDataSet* e = f->Enderecos.DataSet;
            tipos.push_back(e->FieldByName(u"FK_TIPOENDERECOS")->AsInteger());
            e->FieldByName(u"ENDERECO")->SetAsString(u"RUA %1"_s.arg(n));
            e->FieldByName(u"CEP")->SetAsString(u"20040-020"_s);
            f->Enderecos.ToolBar->BotaoGrava->Click();
        }
        EXPECT_EQ(tipos, caso.tipos) << QString::fromUtf16(caso.reduzido).toStdString() << " "
                                     << Textos.join(u" | "_s).toStdString();
        EXPECT_EQ(f->Enderecos.DataSet->RecordCount(), int(caso.tipos.size()));
        Respostas = {6};
        f->ToolBar->BotaoCancela->Click();
    }
}

// The main address typed and saved, the chain opens the delivery address by itself; the clerk who
// saves the customer without touching it (a click on Gravar, or Alt+G) is not asked to save an
// empty address, and none is written.
TEST_F(CadClientes, EnderecoDaCadeiaIntocadoNaoPerguntaNaGravacao) {
    struct Caso {
        const char16_t* forma;
        int codigo;
        const char16_t* cnpj;
    };
    // Each case has its own code and CNPJ because the first customer is still in the base during
    // the second round; repeating either would bring up the duplicate checks.
    const Caso casos[] = {{u"clique", 812, kCnpj}, {u"Alt+G", 813, u"11.444.777/0001-61"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QString::fromUtf16(caso.forma).toStdString());
        Executa(u"delete from CONFIGURACAOFINANCEIRO"_s);
        Executa(u"delete from CONFIGURACAOLOJA"_s);
        Configuracao(u"INTEGRACOMCONTABILIDADE"_s, u"'N'"_s);
        ConfiguracaoLoja(u"ENDERECOREDUZIDOCLIENTE"_s, u"'N'"_s);
        auto f = Abre<TCadClientes>(0);
        Pesquisa(*f, ComDocumento(QString::fromUtf16(caso.cnpj)));
        // The shortcut goes to the focused control, as a real key would, and to the form itself
        // when nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_I,
                        Qt::AltModifier);
        ASSERT_EQ(f->ToolBar->Estado, 1);
        Digita(f->DbECNome, u"ALFA DISTRIBUIDORA LTDA"_s);
        Digita(f->DbENCodigo, QString::number(caso.codigo));
        QTest::mouseClick(f->Enderecos.ToolBar->BotaoInclue, Qt::LeftButton);
        ASSERT_EQ(f->Enderecos.ToolBar->Estado, 1);
        TClientDataSet* e = f->Enderecos.DataSet;
        EXPECT_EQ(e->FieldByName(u"FK_TIPOENDERECOS")->AsInteger(), 2);
        // the CEP brings the street; the number is typed
        Digita(f->DbECCep, u"20040020"_s);
        Digita(f->DbECNumero, u"10"_s);
        // Only the CEP and the number were typed, so the street can only have come from the CEP
        // lookup.
        EXPECT_EQ(e->FieldByName(u"ENDERECO")->AsString(), u"RUA DA ASSEMBLEIA"_s);
        QTest::mouseClick(f->Enderecos.ToolBar->BotaoGrava, Qt::LeftButton);
        // the next of the chain, open and untouched
        ASSERT_EQ(f->Enderecos.ToolBar->Estado, 1) << Textos.join(u" | "_s).toStdString();
        EXPECT_EQ(e->FieldByName(u"FK_TIPOENDERECOS")->AsInteger(), 3);
        // Forgets the messages of the steps above, so that the loop below looks only at what the
        // save shows.
        Textos.clear();
        if (caso.codigo == 812) {
            QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
        } else {
            // the first Alt+G settles the open row, the second saves
            for (int vez = 0; vez < 2 && f->ToolBar->Estado == 1; ++vez)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_G,
                                Qt::AltModifier);
        }
        for (const QString& t : Textos)
            EXPECT_FALSE(t.contains(u"não foram salvas"_s)) << t.toStdString();
        EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
        const int pk = Conta(u"select PK from ENTIDADES where CODIGO = %1"_s.arg(caso.codigo));
        ASSERT_NE(pk, 0);
        // One row and not two: the delivery address opened by the chain was dropped, and the next
        // check confirms that the remaining one is the main address.
        EXPECT_EQ(Linhas(u"ENTIDADESENDERECOS"_s, pk), 1);
        EXPECT_EQ(Conta(u"select count(*) from ENTIDADESENDERECOS where FK_ENTIDADES = %1 and FK_TIPOENDERECOS = 2 "
                        "and ENDERECO = 'RUA DA ASSEMBLEIA' and NUMERO = '10'"_s.arg(pk)),
                  1);
    }
}

// A delivery address the clerk began to type is not dropped: the question stands.
TEST_F(CadClientes, EnderecoDaCadeiaComAlgoDigitadoAindaPergunta) {
    Executa(u"delete from CONFIGURACAOFINANCEIRO"_s);
    Executa(u"delete from CONFIGURACAOLOJA"_s);
    Configuracao(u"INTEGRACOMCONTABILIDADE"_s, u"'N'"_s);
    ConfiguracaoLoja(u"ENDERECOREDUZIDOCLIENTE"_s, u"'N'"_s);
    auto f = Abre<TCadClientes>(0);
    Pesquisa(*f, ComDocumento(QString::fromUtf16(kCnpj)));
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->Enderecos.ToolBar->BotaoInclue->Click();
    TClientDataSet* e = f->Enderecos.DataSet;
    e->FieldByName(u"ENDERECO")->SetAsString(u"RUA DIREITA"_s);
    e->FieldByName(u"CEP")->SetAsString(u"20040-020"_s);
    f->Enderecos.ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->Enderecos.ToolBar->Estado, 1);
    // This single field makes the difference from the untouched address of the previous test: the
    // row now holds something the user would lose.
    e->FieldByName(u"ENDERECO")->SetAsString(u"RUA DO PORTO"_s);
    Textos.clear();
    // Asks for the pending check directly, without saving the customer, so the first message
    // collected has to be the one about addresses. If none appeared, value(0) gives an empty
    // string and the comparison fails without reading past the list.
    f->Enderecos.ToolBar->VerificaAlteracaoPendente(true);
    EXPECT_EQ(Textos.value(0), u"As informações de Endereços não foram salvas. Deseja salvá-las ?"_s);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// Leaving the CEP empty on a second address copies the main one into it. The copy brings street,
// city and CEP but must not overwrite the type, which stays 3.
TEST_F(CadClientes, CepVazioNoEnderecoSecundarioRepeteOPrincipal) {
    auto f = Abre<TCadClientes>(0);
    TResultadoPesqEntidade r = ComDocumento(QString::fromUtf16(kCnpj));
    r.RazaoSocial = u"COMERCIO NORTE LTDA"_s;
    r.Endereco = u"RUA DA ASSEMBLEIA"_s;
    r.Numero = u"10"_s;
    r.Bairro = u"CENTRO"_s;
    r.Cidade = u"RIO DE JANEIRO"_s;
    r.UF = u"RJ"_s;
    r.Cep = u"20040-020"_s;
    Pesquisa(*f, r);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->Enderecos.DataSet->RecordCount(), 1);
    f->Enderecos.ToolBar->BotaoInclue->Click();
    TClientDataSet* e = f->Enderecos.DataSet;
    e->FieldByName(u"FK_TIPOENDERECOS")->SetAsInteger(3);
    // Called directly, standing for the user leaving the CEP field with nothing typed in it.
    f->SaiCep();
    EXPECT_EQ(e->FieldByName(u"FK_TIPOENDERECOS")->AsInteger(), 3);
    EXPECT_EQ(e->FieldByName(u"ENDERECO")->AsString(), u"RUA DA ASSEMBLEIA"_s);
    EXPECT_EQ(e->FieldByName(u"CEP")->AsString(), u"20040-020"_s);
    EXPECT_EQ(e->FieldByName(u"CIDADE")->AsString(), u"RIO DE JANEIRO"_s);
    // The row still being included counts too: the main address plus this one make 2, so the copy
    // filled the open row and did not append another.
    EXPECT_EQ(e->RecordCount(), 2);
}

// The rent makes sense only for a home that is not owned. Ticking the box again locks the field
// and also sets the value to zero, so the 850 typed meanwhile does not survive.
TEST_F(CadClientes, ResidenciaPropriaZeraOAluguel) {
    ConfiguracaoLoja(u"USADADOSPESSOAFISICA"_s, u"'S'"_s);
    Configuracao(u"INTEGRACOMCONTABILIDADE"_s, u"'N'"_s);
    auto f = Abre<TCadClientes>(0);
    Pesquisa(*f, ComDocumento(u"529.982.247-25"_s));
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    // the additional row is started (posted with the entity)
    TClientDataSet* c = f->cdsComplementoCliente();
    // Still in insertion, so the row can take values below; a posted row would have to be put in
    // edit first.
    ASSERT_EQ(c->State(), dsInsert);
    EXPECT_EQ(c->FieldByName(u"RESIDENCIAPROPRIA")->AsString(), u"S"_s);
    EXPECT_TRUE(f->TSAdicional->isEnabled());
    f->DbCBResidenciaPropria->click(); // unticked: the rent may be typed
    EXPECT_FALSE(f->DbENValorAluguel->isReadOnly());
    c->FieldByName(u"VALORALUGUEL")->SetAsFloat(850);
    f->DbCBResidenciaPropria->click();
    EXPECT_TRUE(f->DbENValorAluguel->isReadOnly());
    EXPECT_EQ(c->FieldByName(u"VALORALUGUEL")->AsFloat(), 0.0);
}

// Two conditions govern the additional tab, the kind of person and the user's right, and both must
// allow it. Switching the person back to natural must not return a tab the right has taken away.
TEST_F(CadClientes, AbaAdicionalDesabilitadaPeloDireitoNaoVoltaComAPessoa) {
    ConfiguracaoLoja(u"USADADOSPESSOAFISICA"_s, u"'S'"_s);
    Configuracao(u"INTEGRACOMCONTABILIDADE"_s, u"'N'"_s);
    // MARIA (link 60 to the system) keeps the register, and the tab "Adicional P.Física" is taken
    // away from her by a component right on the row the new database brought
    Executa(u"delete from FORMSUSUARIO where FK_USUARIOSPORSISTEMA = 60 and FK_FORMS in (select PK from FORMS "
            "where FK_SISTEMAS = 3 and NOMEINTERNO = 'CadClientes')"_s);
    // The form's right must exist before the component's, which refers to it by key 900.
    // Everything is allowed on the form itself, so only the tab is restricted.
    Executa(u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, "
            "IMPRIME) select 900, 60, PK, 'S', 'S', 'S', 'S', 'S' from FORMS where FK_SISTEMAS = 3 and "
            "NOMEINTERNO = 'CadClientes'"_s);
    // HABILITADO 'N' with VISIVEL 'S' disables the tab but leaves it on view, which is why the
    // test expects it visible and not enabled.
    Executa(u"insert into COMPONENTESUSUARIOS (PK, FK_FORMSUSUARIO, FK_COMPONENTES, HABILITADO, VISIVEL) "
            "select 901, 900, C.PK, 'N', 'S' from COMPONENTES C join FORMS F on F.PK = C.FK_FORMS "
            "where F.FK_SISTEMAS = 3 and F.NOMEINTERNO = 'CadClientes' and C.NOMEINTERNO = 'TSAdicional'"_s);
    // An insert from a select writes nothing, without an error, when the component is not
    // registered. Stopping here keeps that case from looking like a fault of the form.
    ASSERT_EQ(Conta(u"select count(*) from COMPONENTESUSUARIOS where PK = 901"_s), 1);
    auto f = Abre<TCadClientes>(0);
    const int aba = f->PCEntidade->indexOf(f->TSAdicional);
    ASSERT_TRUE(f->PCEntidade->isTabVisible(aba));
    Pesquisa(*f, ComDocumento(u"529.982.247-25"_s));
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(Campo(*f, u"PESSOAJURIDICA"), u"N"_s);
    EXPECT_FALSE(f->PCEntidade->isTabEnabled(aba));
    // a natural person again after a legal one: the person type enables the tab, the right does not
    ClicaPessoa(*f, u"Jurídica"_s);
    ClicaPessoa(*f, u"Física"_s);
    EXPECT_EQ(Campo(*f, u"PESSOAJURIDICA"), u"N"_s);
    EXPECT_FALSE(f->PCEntidade->isTabEnabled(aba));
    EXPECT_FALSE(f->TSAdicional->isEnabled());
    EXPECT_TRUE(f->GBFisica->isEnabled());
    f->ToolBar->BotaoCancela->Click();

    // without the restriction the same steps leave the tab usable
    Executa(u"delete from COMPONENTESUSUARIOS where PK = 901"_s);
    // A second form is opened after the restriction is deleted. The tab index taken from the first
    // one is reused, which relies on both having their pages in the same order.
    auto g = Abre<TCadClientes>(0);
    Pesquisa(*g, ComDocumento(u"529.982.247-25"_s));
    g->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(g->ToolBar->Estado, 1);
    ClicaPessoa(*g, u"Jurídica"_s);
    EXPECT_FALSE(g->PCEntidade->isTabEnabled(aba));
    ClicaPessoa(*g, u"Física"_s);
    EXPECT_TRUE(g->PCEntidade->isTabEnabled(aba));
    EXPECT_TRUE(g->TSAdicional->isEnabled());
    g->ToolBar->BotaoCancela->Click();
}

// The document list opens a PDF in the viewer but refuses a file that is a program, telling the
// user why.
TEST_F(CadClientes, DocumentoQueEProgramaNaoEAberto) {
    Entidade(340, 340, u"CLIENTE DOC"_s, u"C"_s, QString::fromUtf16(kCnpj));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"contrato.pdf"_s);
    const QString script = dir.filePath(u"instala.sh"_s);
    for (const QString& a : {pdf, script}) {
        QFile f(a);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    Executa(
        u"insert into DOCUMENTOSENTIDADE (PK, FK_ENTIDADES, DESCRICAO, ARQUIVO) values (1, 340, 'A', '%1')"_s
            .arg(pdf));
    Executa(
        u"insert into DOCUMENTOSENTIDADE (PK, FK_ENTIDADES, DESCRICAO, ARQUIVO) values (2, 340, 'B', '%1')"_s
            .arg(script));
    auto f = Abre<TCadClientes>(340);
    QStringList abertos;
    // Replaces the viewer with a list, so the test starts no outside program and can tell exactly
    // which paths would have been opened.
    f->AbreNoVisualizador = [&](const QString& a) { abertos << a; };
    TClientDataSet* d = f->Documentos.DataSet;
    ASSERT_EQ(d->RecordCount(), 2);
    // AbreDocumento works on the current row, so moving through the data set tries both files. The
    // script must appear only as a message and never in the list.
    for (d->First(); !d->Eof(); d->Next())
        f->AbreDocumento();
    EXPECT_EQ(abertos, QStringList{pdf});
    EXPECT_TRUE(Textos.contains(u"Arquivo executável não pode ser aberto por aqui."_s));
}

// Shows the tab that holds a control.
static void MostraAba(TCadClientes& f, QWidget* controle) {
    // Climbs from the control through its parents; indexOf gives -1 for a widget that is not a
    // page, so only the page holding the control is selected. Needed before typing, because a
    // control on a hidden tab cannot receive the focus that the tests check.
    for (QWidget* p = controle; p; p = p->parentWidget())
        if (f.PCEntidade->indexOf(p) >= 0) f.PCEntidade->setCurrentWidget(p);
}

// The delivery place's document asks, as the entity's CNPJ, when another customer has it: Não
// keeps the focus, Sim accepts it, and an accepted document is not asked again.
TEST_F(CadClientes, DocumentoDaEntregaPerguntaComoOCnpj) {
    Entidade(350, 350, u"CLIENTE A"_s, u"C"_s, QString::fromUtf16(kCnpj));
    Entidade(351, 351, u"CLIENTE B"_s, u"C"_s, u"45.723.174/0001-10"_s);
    auto f = Abre<TCadClientes>(351);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    MostraAba(*f, f->DbECNPJLocalEntrega);
    f->Enderecos.ToolBar->BotaoInclue->Click();
    // The type is chosen by typing its number in the combo box. Type 4 is what enables the
    // delivery document, as the two checks below require.
    Digita(f->DbLCBTipoEndereco->Edit(), u"4"_s);
    ASSERT_EQ(f->Enderecos.DataSet->FieldByName(u"FK_TIPOENDERECOS")->AsInteger(), 4);
    ASSERT_TRUE(f->DbECNPJLocalEntrega->isEnabled());
    const QString pergunta =
        u"Já existe um Cliente/Fornecedor/Transportadora com este CNPJ. \n350 - CLIENTE A\n"
        "Confirma este CNPJ ?"_s;
    Textos.clear();
    Respostas = {7};
    // Typed without punctuation, yet it must be recognised as the CNPJ stored for customer 350
    // with its dots, slash and hyphen.
    Digita(f->DbECNPJLocalEntrega, u"11222333000181"_s);
    EXPECT_EQ(Textos, QStringList{pergunta});
    EXPECT_EQ(Focos.value(0), u"Não"_s);
    EXPECT_EQ(Foco(), u"DbECNPJLocalEntrega"_s);
    Respostas = {6};
    // Tab leaves the field without changing it. After the earlier Não the document is still
    // unconfirmed, so the question comes a second time, and this time Sim lets the focus move on.
    QTest::keyClick(f->DbECNPJLocalEntrega, Qt::Key_Tab);
    EXPECT_EQ(Textos.count(pergunta), 2);
    EXPECT_NE(Foco(), u"DbECNPJLocalEntrega"_s);
    // accepted once: leaving it again asks nothing
    f->DbECNPJLocalEntrega->setFocus();
    QTest::keyClick(f->DbECNPJLocalEntrega, Qt::Key_Tab);
    EXPECT_EQ(Textos.count(pergunta), 2);
    // a document nobody has passes without a question
    Textos.clear();
    Digita(f->DbECNPJLocalEntrega, u"11444777000161"_s);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    Respostas = {6, 6, 6};
    // The address being included is cancelled first and the customer after it, from the inner row
    // to the outer one.
    f->Enderecos.ToolBar->BotaoCancela->Click();
    f->ToolBar->BotaoCancela->Click();
}

// The picture beside a document shows the icon of the file just typed, and none for a file that
// does not exist.
TEST_F(CadClientes, IconeSegueOArquivoEscolhido) {
    Entidade(360, 360, u"CLIENTE DOC"_s, u"C"_s, QString::fromUtf16(kCnpj));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"contrato.pdf"_s);
    {
        QFile a(pdf);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("x");
    }
    auto f = Abre<TCadClientes>(360);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    MostraAba(*f, f->DbECArquivo);
    f->Documentos.ToolBar->BotaoInclue->Click();
    EXPECT_TRUE(f->ImgIcone->pixmap().isNull());
    Digita(f->DbECArquivo, pdf);
    EXPECT_EQ(f->Documentos.DataSet->FieldByName(u"ARQUIVO")->AsString(), pdf);
    EXPECT_FALSE(f->ImgIcone->pixmap().isNull());
    // The path is inside the temporary folder but was never created, so the icon of the previous
    // file must disappear instead of remaining beside the wrong name.
    Digita(f->DbECArquivo, dir.filePath(u"nao_existe.pdf"_s));
    EXPECT_TRUE(f->ImgIcone->pixmap().isNull());
    Respostas = {6, 6, 6};
    f->Documentos.ToolBar->BotaoCancela->Click();
    f->ToolBar->BotaoCancela->Click();
}

// The accounting accounts take the reduced code typed in place of the account's code; a
// synthetic account is still refused.
TEST_F(CadClientes, ContaContabilPeloCodigoReduzido) {
    Configuracao(u"INTEGRACOMCONTABILIDADE"_s, u"'S'"_s);
    Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO, SINTETICO) "
            "values (1, 1, '1.1.2.01', '1201', 'CLIENTES', 'N')"_s);
    Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO, SINTETICO) "
            "values (2, 1, '1.1.2', '12', 'ATIVO CIRCULANTE', 'S')"_s);
    Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO, SINTETICO) "
            "values (3, 1, '2.1.5.01', '2501', 'ADIANTAMENTOS', 'N')"_s);
    Entidade(370, 370, u"CLIENTE CONTA"_s, u"C"_s, QString::fromUtf16(kCnpj));
    auto f = Abre<TCadClientes>(370);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    MostraAba(*f, f->EdContaContabil);
    Digita(f->EdContaContabil, u"1201"_s);
    EXPECT_EQ(f->EdContaContabil->text(), u"1.1.2.01"_s);
    Digita(f->EdContaCreditos, u"2501"_s);
    EXPECT_EQ(f->EdContaCreditos->text(), u"2.1.5.01"_s);
    Textos.clear();
    // The translation comes before the refusal: 12 becomes 1.1.2 in the field, and only then is
    // the account found to be synthetic. The focus stays there so that it can be corrected.
    Digita(f->EdContaCreditos, u"12"_s);
    EXPECT_EQ(f->EdContaCreditos->text(), u"1.1.2"_s);
    EXPECT_TRUE(Textos.contains(u"Não é permitido lançamentos em Contas Contábeis Sintéticas."_s));
    EXPECT_EQ(Foco(), u"EdContaCreditos"_s);
    // The full code must go on being accepted as typed, beside the reduced one.
    Digita(f->EdContaCreditos, u"2.1.5.01"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // The account stored is the full code, not the 1201 that was typed; trimmed lets the
    // comparison ignore blanks around the value.
    EXPECT_EQ(Valor(u"select CONTA from CONTACONTABILANALITICA where FK_ENTIDADES = 370 and "
                    "FK_TIPOCONTACONTABIL = 7 and FK_EMPRESAS = 1"_s)
                  .toString()
                  .trimmed(),
              u"1.1.2.01"_s);
}

// Each opening must be registered under the form whose right governs it. The registry is cleared
// before, so earlier registrations cannot satisfy the checks, and again after, so these do not
// reach other tests.
TEST_F(CadClientes, AberturasRegistradasComODireitoDoForm) {
    LimpaAberturas();
    RegistraAberturasMasterData();
    // Pairs the name of an opening with its form. The two supplier openings lead to the same form
    // and therefore depend on the same right.
    const std::pair<const char*, const char*> aberturas[] = {
        {"AbreCadClientes", "CadClientes"},
        {"AbreCadFornecedores", "CadFornecedores"},
        {"AbreCadFornecedoresDadosNFe", "CadFornecedores"},
        {"AbreAtributosEntidades", "AtributosEntidades"},
    };
    for (const auto& [abertura, form] : aberturas) {
        EXPECT_TRUE(AberturaRegistrada(QString::fromLatin1(abertura))) << abertura;
        EXPECT_EQ(FormDaAbertura(QString::fromLatin1(abertura)), QString::fromLatin1(form)) << abertura;
    }
    EXPECT_TRUE(AberturaRegistrada(u"AbrePesqEntidadeCnpjCpf"_s));
    LimpaAberturas();
}

// The lists show the titles the user reads on the form, not the columns of the tables.
TEST_F(CadClientes, GradesComTitulosDoFormulario) {
    Entidade(400, 400, u"CLIENTE T"_s, u"C"_s, QString::fromUtf16(kCnpj));
    auto f = Abre<TCadClientes>(400);
    // Reads the titles from the grid's model, in column order, as the header would display them.
    const auto titulos = [](TCvDbGrid* g) {
        QStringList r;
        for (int c = 0; c < g->Modelo()->columnCount(); ++c)
            r << g->Modelo()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return r;
    };
    // The lists are compared whole, so a column added, removed or moved breaks the test just as a
    // changed title does.
    EXPECT_EQ(titulos(f->Grid),
              (QStringList{u"Código"_s, u"Nome"_s, u"Nome Fantasia"_s, u"C.N.P.J."_s, u"Inscrição Estadual"_s,
                           u"C.P.F."_s, u"Data Cadastro"_s, u"Pessoa Juridica"_s, u"Conceito"_s, u"Situação"_s,
                           u"Tipo Bloqueio"_s}));
    EXPECT_EQ(titulos(f->Enderecos.Grid), (QStringList{u"Tipo"_s, u"Endereço"_s, u"Número"_s, u"Bairro"_s,
                                                       u"Cidade"_s, u"CEP"_s}));
}

} // namespace
