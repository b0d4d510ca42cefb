/*
 * Drives the supplier register through its form and checks the outcome in the form's datasets, in
 * the messages collected in Textos and in the rows left in the database. The tests follow
 * ToolBar->Estado, which is 1 on a new record, 2 while altering and 0 after a successful save, so
 * a refused save shows as a state that stays at 2. Some tests start from the issuer of an NFe, the
 * others from an entity seeded before the form opens or handed over by the search.
 */
#include "masterdata/FCadFornecedores.h"
#include "FixtureEntidades.h"
#include "components/CLibCheckBox.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibPageControl.h"
#include "components/CLibToolBarDetalhe.h"

using namespace Qt::StringLiterals;

namespace {

class CadFornecedores : public EntidadesTeste {
protected:
    // The issuer is set before show() because the tests expect a new record already filled from it
    // once the window is up. The extra 20 ms let queued events run. The checks are EXPECT since
    // ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<TCadFornecedores> AbreNFe(const TEmitenteNFe& e) {
        auto f = std::make_unique<TCadFornecedores>(nullptr);
        EXPECT_TRUE(f->Inicializa(0));
        f->DadosNFe = true;
        f->Emitente = e;
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        QTest::qWait(20);
        return f;
    }
    // The document chooses the kind of supplier: the 11 digits used below must give a CPF and the
    // 14 digits a CNPJ. CEP, phone and document are bare digits and the state registration is in
    // lower case, so the tests can see the masks and the upper case being applied.
    TEmitenteNFe Emitente(const QString& documento, int pais) {
        TEmitenteNFe e;
        e.Nome = u"JOSE DA SILVA COMERCIO DE MATERIAIS DE CONSTRUCAO"_s;
        e.CnpjCpf = documento;
        e.InscricaoEstadual = u"isento"_s;
        e.CodigoPais = pais;
        e.Endereco = u"RUA DAS FLORES"_s;
        e.Numero = u"100"_s;
        e.Bairro = u"CENTRO"_s;
        e.Cidade = u"SAO PAULO"_s;
        e.Cep = u"01310100"_s;
        e.CodigoMunicipio = 3550308;
        e.UF = u"SP"_s;
        e.Telefone = u"1133334444"_s;
        return e;
    }
};

TEST_F(CadFornecedores, EmitenteDaNFeComCpfEPaisDesconhecido) {
    auto f = AbreNFe(Emitente(u"12345678909"_s, 9999));
    ASSERT_EQ(f->ToolBar->Estado, 1) << Textos.join(u" | "_s).toStdString();
    struct Esperado {
        const char16_t *campo, *valor;
    };
    // Country code 9999 is not the one the fixture adds (639), and the expected key is then 1. The
    // reduced name is the first 30 characters of the name, which cuts MATERIAIS down to MATE.
    const Esperado esperados[] = {
        {u"PESSOAJURIDICA", u"N"},
        {u"CPF", u"123.456.789-09"},
        {u"FK_PAISES", u"1"},
        {u"FORNECEDOR", u"S"},
        {u"DESPESA", u"N"},
        {u"TRANSPORTADORA", u"N"},
        {u"NOME", u"JOSE DA SILVA COMERCIO DE MATERIAIS DE CONSTRUCAO"},
        {u"NOMEREDUZIDO", u"JOSE DA SILVA COMERCIO DE MATE"},
        {u"INSCRICAOESTADUAL", u"ISENTO"},
    };
    for (const Esperado& e : esperados)
        EXPECT_EQ(Campo(*f, e.campo), QString::fromUtf16(e.valor))
            << QString::fromUtf16(e.campo).toStdString();
    TClientDataSet* e = f->Enderecos.DataSet;
    ASSERT_EQ(e->RecordCount(), 1);
    EXPECT_EQ(e->FieldByName(u"FK_TIPOENDERECOS")->AsInteger(), 2);
    EXPECT_EQ(e->FieldByName(u"CEP")->AsString(), u"01310-100"_s);
    // Conta hands back the number the query selects, so here it gives the key of SP instead of a
    // count and the test needs no fixed state key.
    EXPECT_EQ(e->FieldByName(u"FK_ESTADOS")->AsInteger(),
              Conta(u"select PK from ESTADOS where SIGLAESTADOS = 'SP'"_s));
    TClientDataSet* t = f->Telefones.DataSet;
    ASSERT_EQ(t->RecordCount(), 1);
    EXPECT_EQ(t->FieldByName(u"FK_TIPOTELEFONE")->AsInteger(), 2);
    EXPECT_EQ(t->FieldByName(u"TELEFONE")->AsString(), u"(11) 3333-4444"_s);
    Define(*f, u"CODIGO", 700);
    // Taken before the save so that the queries below can look for exactly this record and its
    // child rows.
    const int pk = f->cds()->PegaPk();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where PK = %1 and CPF = '123.456.789-09'"_s.arg(pk)), 1)
        << Textos.join(u" | "_s).toStdString();
    // the new supplier goes back to the payable at once
    EXPECT_EQ(f->ToolBar->PkRetorno, pk);
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADESENDERECOS where FK_ENTIDADES = %1"_s.arg(pk)), 1);
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADESTELEFONE where FK_ENTIDADES = %1"_s.arg(pk)), 1);
}

TEST_F(CadFornecedores, EmitenteDaNFeComCnpjEPaisPeloCodigoBacen) {
    // The fixture stores code 639 under country key 2, which is the key expected in FK_PAISES
    // below.
    auto f = AbreNFe(Emitente(u"11222333000181"_s, 639));
    ASSERT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(Campo(*f, u"PESSOAJURIDICA"), u"S"_s);
    EXPECT_EQ(Campo(*f, u"CNPJ"), u"11.222.333/0001-81"_s);
    EXPECT_EQ(Campo(*f, u"FK_PAISES"), u"2"_s);
    Fotografa(f.get(), u"FCadFornecedores"_s);
}

TEST_F(CadFornecedores, DespesaLimpaOsOutrosTiposESemTipoNaoGrava) {
    // "FT" ticks supplier and carrier, so the click on Despesa has two roles to clear.
    Entidade(600, 600, u"TRANSPORTES"_s, u"FT"_s, u"11.222.333/0001-81"_s);
    auto f = Abre<TCadFornecedores>(600);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->DbCBDespesa->click();
    EXPECT_EQ(Campo(*f, u"DESPESA"), u"S"_s);
    EXPECT_EQ(Campo(*f, u"FORNECEDOR"), u"N"_s);
    EXPECT_EQ(Campo(*f, u"TRANSPORTADORA"), u"N"_s);
    f->DbCBFornecedor->click();
    EXPECT_EQ(Campo(*f, u"FORNECEDOR"), u"S"_s);
    EXPECT_EQ(Campo(*f, u"DESPESA"), u"N"_s);
    // Despesa already cleared the carrier role and Fornecedor cleared Despesa, so this second
    // click leaves the record with no role at all.
    f->DbCBFornecedor->click();
    EXPECT_EQ(Campo(*f, u"FORNECEDOR"), u"N"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 2);
    EXPECT_TRUE(Textos.contains(u"Deve ser espeficicado como Fornecedor, Transportadora ou Despesa."_s));
    // The dataset holds 'N' at this point, so finding 'S' in the table proves that the refused
    // save wrote nothing.
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where PK = 600 and FORNECEDOR = 'S'"_s), 1);
    f->DbCBTransportadora->click();
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Conta(u"select count(*) from ENTIDADES where PK = 600 and FORNECEDOR = 'N' and TRANSPORTADORA = 'S' "
              "and DESPESA = 'N'"_s),
        1);
}

TEST_F(CadFornecedores, EnderecoDeEntregaNuncaAparece) {
    Entidade(610, 610, u"FORNECEDOR E"_s, u"F"_s, u"11.222.333/0001-81"_s);
    // The type fills all three places of %1, so address type 3 gets key 3 and the text "RUA 3".
    // The register must load types 1 and 2 only.
    for (int tipo : {1, 2, 3})
        Executa(u"insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO) values (%1, "
                u"610, %1, "
                "'RUA %1')"_s.arg(tipo));
    auto f = Abre<TCadFornecedores>(610);
    TClientDataSet* e = f->Enderecos.DataSet;
    ASSERT_EQ(e->RecordCount(), 2);
    for (e->First(); !e->Eof(); e->Next())
        EXPECT_LT(e->FieldByName(u"FK_TIPOENDERECOS")->AsInteger(), 3);
    f->ToolBar->BotaoAltera->Click();
    // The lookups are checked after BotaoAltera. For addresses the filter leaves only type 2 to
    // choose, although an existing type 1 row is still listed.
    EXPECT_EQ(f->DbLCBTipoEndereco->Filtro, u"PK > 1 and PK < 3"_s);
    EXPECT_EQ(f->DbLCBTipoTelefone->Filtro, u"PK > 1"_s);
    // saving keeps the delivery address that this register does not show
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADESENDERECOS where FK_ENTIDADES = 610"_s), 3);
}

TEST_F(CadFornecedores, ContasNoveEDez) {
    // Accounting integration is switched on before the form opens, so that the form finds the
    // setting when it starts.
    Configuracao(u"INTEGRACOMCONTABILIDADE"_s, u"'S'"_s);
    Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, DESCRICAO, SINTETICO) values "
            "(1, 1, '2.1.1.01', 'FORNECEDORES', 'N')"_s);
    Entidade(620, 620, u"FORNECEDOR C"_s, u"F"_s, u"11.222.333/0001-81"_s);
    auto f = Abre<TCadFornecedores>(620);
    EXPECT_EQ(f->LblContaContabil->text(), u"Conta Fornec./Desp./Transp."_s);
    EXPECT_EQ(f->LblContaCreditos->text(), u"Conta Adiantamentos Efetuados"_s);
    f->ToolBar->BotaoAltera->Click();
    f->EdContaContabil->setText(u"2.1.1.01"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Conta(
            u"select count(*) from CONTACONTABILANALITICA where FK_ENTIDADES = 620 and FK_TIPOCONTACONTABIL "
            "= 9 and CONTA = '2.1.1.01' and FK_EMPRESAS = 1"_s),
        1);
    // Counts without a type condition, so it would also catch a row written for the credits
    // account, which was left untouched.
    EXPECT_EQ(Conta(u"select count(*) from CONTACONTABILANALITICA where FK_ENTIDADES = 620"_s), 1);
}

TEST_F(CadFornecedores, ClienteViraFornecedor) {
    Entidade(630, 630, u"CLIENTE F"_s, u"C"_s, u"11.222.333/0001-81"_s);
    auto f = Abre<TCadFornecedores>(0);
    TResultadoPesqEntidade r;
    r.CnpjCpf = u"11.222.333/0001-81"_s;
    r.PkEntidade = 630;
    Pesquisa(*f, r);
    // The answer is queued before the click because the question comes up while BotaoInclue is
    // being handled.
    Respostas = {6};
    f->ToolBar->BotaoInclue->Click();
    EXPECT_TRUE(Textos.contains(u"Entidade já cadastrada, deseja ativá-la também como Fornecedor ?"_s));
    // State 2 instead of 1 shows that the existing customer is being altered. The counts at the
    // end confirm it: record 630 keeps CLIENTE and gains FORNECEDOR, and the CNPJ still has a
    // single row.
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Conta(u"select count(*) from ENTIDADES where PK = 630 and FORNECEDOR = 'S' and CLIENTE = 'S'"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where CNPJ = '11.222.333/0001-81'"_s), 1);
}

} // namespace
