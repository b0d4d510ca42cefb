// The client and supplier views of the entities through the host: navigation within the owner
// and the view, the satellites each view carries, the label selection, the save of an entity with
// its satellites as one whole, and the role flags of one entity.
#include "CenarioEmpresas.h"
#include "platform/remote/RemoteServer.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace cenario;

namespace {

// Entities of group 10: 100 (code 1) and 102 (code 3) clients, 101 (code 2) supplier only with
// addresses of the four types; 103 (code 0) a client of the company outside the group.
const char* const kEntidades[] = {
    "insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, FORNECEDOR, FK_GRUPOEMPRESAS) "
    "values (100, 1, 'CLIENTE UM', 'S', 'N', 10)",
    "insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, FORNECEDOR, FK_GRUPOEMPRESAS) "
    "values (101, 2, 'FORNECEDOR DOIS', 'N', 'S', 10)",
    "insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, FORNECEDOR, FK_GRUPOEMPRESAS) "
    "values (102, 3, 'CLIENTE TRES', 'S', 'N', 10)",
    "insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, FORNECEDOR, FK_EMPRESAS) "
    "values (103, 0, 'CLIENTE DE FORA', 'S', 'S', 3)",
    "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO) values (301, 101, 1, 'RUA "
    "A')",
    "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO) values (302, 101, 2, 'RUA "
    "B')",
    "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO) values (303, 101, 3, 'RUA "
    "C')",
    "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO) values (304, 101, 4, 'RUA "
    "D')",
};

// GoogleTest builds a new fixture object for each test, so c_ is constructed again and SetUp loads
// kEntidades before each body runs. Keys a test adds must therefore avoid 100 to 103 in ENTIDADES
// and 301 to 304 in ENTIDADESENDERECOS.
class CadEntidades : public ::testing::Test {
protected:
    // Runs the statements in array order, which matters: the four addresses name entity 101, so
    // its row has to be there before them.
    void SetUp() override {
        for (const char* sql : kEntidades)
            c_.Executa(QString::fromLatin1(sql));
    }
    // Collects one integer column from the rows of an open dataset. It walks with First and Next
    // and leaves the dataset at its end, so a caller that needs a current row afterwards must move
    // back. An empty dataset gives an empty list, and repeated values are kept, so a row that came
    // back twice would make the comparison fail.
    static QList<int> Pks(TClientDataSet& ds, const char16_t* campo = u"PK") {
        QList<int> pks;
        for (ds.First(); !ds.Eof(); ds.Next())
            pks.append(ds.FieldByName(campo)->AsInteger());
        // Sorted so that the expected lists can be written in ascending order whatever order the
        // provider returns its rows in.
        std::sort(pks.begin(), pks.end());
        return pks;
    }
    TCenarioEmpresas c_;
};

TEST_F(CadEntidades, NavegacaoNaVisaoEDonoETipoSelect3QualquerPapel) {
    struct Caso {
        const char16_t* modulo;
        const char16_t* provedor;
        int tipoSelect;
        // Only the cases with tipoSelect 3 name an entity here; the others pass 0, which is no
        // entity's key.
        int pk;
        QList<int> esperado;
    };
    // In the client view, 1 gives 100 (the lowest code, 1), 2 gives 102 (the highest, 3) and 4
    // gives both. Entity 103 guards the owner filter: it has both roles and code 0, below the
    // others, so without that filter it would show up in the lists and be the lowest code in both
    // views. With 3 the key decides and the role does not: 101 is read by the client view and 100
    // by the supplier view, yet 103 stays hidden.
    const Caso casos[] = {
        {u"DmCadClientes", u"dspCadClientes", 1, 0, {100}},
        {u"DmCadClientes", u"dspCadClientes", 2, 0, {102}},
        {u"DmCadClientes", u"dspCadClientes", 4, 0, {100, 102}},
        {u"DmCadClientes", u"dspCadClientes", 3, 101, {101}}, // a supplier, read in the client view
        {u"DmCadClientes", u"dspCadClientes", 3, 100, {100}},
        {u"DmCadClientes", u"dspCadClientes", 3, 103, {}}, // another owner's
        {u"DmCadClientes", u"dspCadClientes", 5, 0, {}},
        {u"DmCadFornecedores", u"dspCadFornecedores", 1, 0, {101}},
        {u"DmCadFornecedores", u"dspCadFornecedores", 4, 0, {101}},
        {u"DmCadFornecedores", u"dspCadFornecedores", 3, 100, {100}},
    };
    for (const Caso& k : casos) {
        // Declared before the dataset so that it is destroyed after it: the dataset is opened on
        // this session's provider.
        auto s = c_.EntraMaria(QString::fromUtf16(k.modulo), QString::fromUtf16(k.provedor));
        TClientDataSet ds;
        TCenarioEmpresas::Abre(
            *s->prov, ds, {{u"TipoSelect", k.tipoSelect}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}, {u"PK", k.pk}});
        // All the cases share this one assertion, so the provider, the selection and the key are
        // printed to tell which one failed.
        EXPECT_EQ(Pks(ds), k.esperado)
            << QString::fromUtf16(k.provedor).toStdString() << " " << k.tipoSelect << " " << k.pk;
    }
}

TEST_F(CadEntidades, FornecedorSoVeEnderecosPrincipalECobranca) {
    struct Caso {
        const char16_t* modulo;
        const char16_t* provedor;
        QList<int> tipos;
    };
    // The same entity, 101, is read through both providers, so a difference between the two lists
    // can only come from the view and not from the data.
    const Caso casos[] = {
        {u"DmCadClientes", u"dspCadClientes", {1, 2, 3, 4}},
        {u"DmCadFornecedores", u"dspCadFornecedores", {1, 2}},
    };
    for (const Caso& k : casos) {
        auto s = c_.EntraMaria(QString::fromUtf16(k.modulo), QString::fromUtf16(k.provedor));
        TClientDataSet ds;
        // TipoSelect 3 is what lets the client view read 101, which is a supplier only; the
        // navigation selections of that view would leave it out.
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"TipoSelect", 3}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}, {u"PK", 101}});
        // An assertion that stops the test, because the nested addresses below are those of the
        // current entity and mean nothing without one.
        ASSERT_EQ(ds.RecordCount(), 1);
        TClientDataSet end;
        // The addresses travel inside the entity's own row, so this dataset is bound to the field
        // and never opened on a provider.
        end.SetDataSetField(ds.FieldByName(u"QEnderecos"));
        // Compares address types instead of keys: the client view must show 1 to 4 (rows 301 to
        // 304), the supplier view only 1 and 2 (rows 301 and 302).
        EXPECT_EQ(Pks(end, u"FK_TIPOENDERECOS"), k.tipos) << QString::fromUtf16(k.provedor).toStdString();
    }
}

TEST_F(CadEntidades, EtiquetasPorAniversarioEPessoa) {
    // Entities of company 2, each with an address of type 2: 200 born on 15/03, 201 on 25/03, 202
    // a legal person (no birth date asked), 203 a person without a birth date, 204 born on 15/11
    // whose address has no street. The birthday range is 10/03 to 20/03.
    for (const char* sql : {
             "insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, PESSOAJURIDICA, FK_EMPRESAS) "
             "values (200, 10, 'ANA', 'S', 'N', 2)",
             "insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, PESSOAJURIDICA, FK_EMPRESAS) "
             "values (201, 11, 'BIA', 'S', 'N', 2)",
             "insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, PESSOAJURIDICA, FK_EMPRESAS) "
             "values (202, 12, 'LOJA', 'S', 'S', 2)",
             "insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, PESSOAJURIDICA, FK_EMPRESAS) "
             "values (203, 13, 'CAIO', 'S', 'N', 2)",
             "insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, PESSOAJURIDICA, FK_EMPRESAS) "
             "values (204, 14, 'DEBORA', 'S', 'N', 2)",
             "insert into COMPLEMENTOENTIDADES (PK, FK_ENTIDADES, DATANASCIMENTO) values (400, 200, "
             "'1980-03-15')",
             "insert into COMPLEMENTOENTIDADES (PK, FK_ENTIDADES, DATANASCIMENTO) values (401, 201, "
             "'1980-03-25')",
             "insert into COMPLEMENTOENTIDADES (PK, FK_ENTIDADES, DATANASCIMENTO) values (403, 203, null)",
             "insert into COMPLEMENTOENTIDADES (PK, FK_ENTIDADES, DATANASCIMENTO) values (404, 204, "
             "'1990-11-15')",
             "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO, CEP) "
             "values (500, 200, 2, 'RUA 1', '01000-000')",
             "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO, CEP) "
             "values (501, 201, 2, 'RUA 2', '01000-000')",
             "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO, CEP) "
             "values (502, 202, 2, 'RUA 3', '01000-000')",
             "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO, CEP) "
             "values (503, 203, 2, 'RUA 4', '01000-000')",
             "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO, CEP) "
             "values (504, 204, 2, '', '01000-000')",
         })
        c_.Executa(QString::fromLatin1(sql));
    struct Caso {
        const char16_t* juridica;
        const char16_t* fisica;
        QList<int> esperado;
    };
    // The two flags work separately. 202 has no COMPLEMENTOENTIDADES row at all and still comes
    // with the legal persons; 203 has one with a null date and still comes with the natural
    // persons, so a missing birth date does not exclude anyone. 201 is out in each case, since day
    // 25 is past 20, and so is 204, whose day 15 fits but whose month 11 does not.
    const Caso casos[] = {
        {u"S", u"S", {200, 202, 203}},
        {u"S", u"N", {202}},
        {u"N", u"S", {200, 203}},
        {u"N", u"N", {}},
    };
    auto s = c_.EntraMaria(u"DmCadClientes"_s, u"dspSelEtiquetasEntidades"_s);
    // Dates travel as the client sends them: "dd.mm.yyyy" texts, the empty date as 30.12.1899.
    const QString zero = u"30.12.1899"_s;
    // One session serves the four cases; only the dataset is new each time, so each opening sends
    // its own parameters.
    for (const Caso& k : casos) {
        TClientDataSet ds;
        // Only the two person flags vary. The keys sent as 0 must not narrow the result, because
        // the rows above set none of those columns and are still expected. The ranges of code (0
        // to 999999) and of CEP are wide enough to hold all five entities, which leaves the person
        // flags, the birthday and the address to decide.
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"iFK_Empresas", kFilial},
                                {u"iFK_TipoEndereco", 2},
                                {u"iFK_GrupoCliente", 0},
                                {u"iFK_GrupoFornecedor", 0},
                                {u"iFK_Situacao", 0},
                                {u"iFK_TipoConceito", 0},
                                {u"iFK_TipoBloqueio", 0},
                                {u"iFK_Paises", 0},
                                {u"iFK_Regiao", 0},
                                {u"iFK_Estado", 0},
                                {u"iCodigoMunicipio", 0},
                                {u"sPessoaJuridica", QString::fromUtf16(k.juridica)},
                                {u"sPessoaFisica", QString::fromUtf16(k.fisica)},
                                {u"sCliente", u"S"_s},
                                {u"sFornecedor", u"N"_s},
                                {u"sTransportadora", u"N"_s},
                                {u"iCodigoInicial", 0},
                                {u"iCodigoFinal", 999999},
                                {u"dCadastroInicial", zero},
                                {u"dCadastroFinal", zero},
                                {u"iDiaNascInicial", 10},
                                {u"iDiaNascFinal", 20},
                                {u"iMesNascInicial", 3},
                                {u"iMesNascFinal", 3},
                                {u"sCepInicial", u"00000-000"_s},
                                {u"sCepFinal", u"99999-999"_s}});
        EXPECT_EQ(Pks(ds), k.esperado)
            << QString::fromUtf16(k.juridica).toStdString() << QString::fromUtf16(k.fisica).toStdString();
    }
}

// The birthday window is a range of days and a range of months, each of which may wrap the year:
// persons of company 1 born on 30/12 (260), 02/01 (261), 25/03 (262), 15/07 (263) and 05/12 (264).
TEST_F(CadEntidades, EtiquetasAniversarioDiaEMesSeparados) {
    // The dates sit on or near the edges used below: day 5 and day 25 are bounds themselves, and
    // days 30 and 2 fall on either side of a month's turn.
    const std::pair<int, const char*> nascidos[] = {
        {260, "1970-12-30"}, {261, "1985-01-02"}, {262, "1990-03-25"}, {263, "2000-07-15"}, {264, "1975-12-05"}};
    for (const auto& [pk, data] : nascidos) {
        // The key is also used as the code, which is what lets the code range 260 to 264 in the
        // parameters pick exactly these five persons.
        c_.Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, PESSOAJURIDICA, FK_EMPRESAS) "
                   "values (%1, %1, 'PESSOA %1', 'S', 'N', 1)"_s.arg(pk));
        // The satellite keys are derived from the entity's, so they cannot collide: person 260
        // gets complement 1260 and address 2260.
        c_.Executa(u"insert into COMPLEMENTOENTIDADES (PK, FK_ENTIDADES, DATANASCIMENTO) values (%1, %2, '%3')"_s
                       .arg(pk + 1000)
                       .arg(pk)
                       .arg(QString::fromLatin1(data)));
        // The street is filled in and the address is of type 2, the type asked for below, so the
        // address never decides who is left out here.
        c_.Executa(u"insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO, CEP) "
                   "values (%1, %2, 2, 'RUA %2', '01000-000')"_s.arg(pk + 2000)
                       .arg(pk));
    }
    struct Caso {
        int diaInicial, diaFinal, mesInicial, mesFinal;
        QList<int> esperado;
    };
    // A range whose start is above its end wraps. With days 25 to 5 and months 12 to 1, 30/12 fits
    // (30 is at least 25), 02/01 fits (2 is at most 5) and 05/12 fits on the bound itself, while
    // 25/03 has a fitting day but a month outside. Days 26 to 4 in December keep 260 and drop 264,
    // whose day is 5. Equal bounds, as in 25 to 25, mean that single day and not a full turn.
    const Caso casos[] = {
        {10, 20, 1, 12, {263}},           // the middle of every month, not 10/01 to 20/12
        {1, 31, 1, 12, {260, 261, 262, 263, 264}},
        {25, 5, 12, 1, {260, 261, 264}}, // days wrap (25..31, 1..5), months wrap (12, 1)
        {25, 5, 1, 12, {260, 261, 262, 264}},
        {1, 31, 12, 1, {260, 261, 264}},
        {26, 4, 12, 12, {260}},
        {25, 25, 3, 3, {262}},
        {26, 24, 3, 3, {}},             // every day but the 25th, in March
    };
    auto s = c_.EntraMaria(u"DmCadClientes"_s, u"dspSelEtiquetasEntidades"_s);
    const QString zero = u"30.12.1899"_s;
    for (const Caso& k : casos) {
        TClientDataSet ds;
        // Same parameters as in the test above but for the company, the code range and the fixed
        // person flags; here only the four birthday bounds change from case to case.
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"iFK_Empresas", kMatriz},
                                {u"iFK_TipoEndereco", 2},
                                {u"iFK_GrupoCliente", 0},
                                {u"iFK_GrupoFornecedor", 0},
                                {u"iFK_Situacao", 0},
                                {u"iFK_TipoConceito", 0},
                                {u"iFK_TipoBloqueio", 0},
                                {u"iFK_Paises", 0},
                                {u"iFK_Regiao", 0},
                                {u"iFK_Estado", 0},
                                {u"iCodigoMunicipio", 0},
                                {u"sPessoaJuridica", u"N"_s},
                                {u"sPessoaFisica", u"S"_s},
                                {u"sCliente", u"S"_s},
                                {u"sFornecedor", u"N"_s},
                                {u"sTransportadora", u"N"_s},
                                {u"iCodigoInicial", 260},
                                {u"iCodigoFinal", 264},
                                {u"dCadastroInicial", zero},
                                {u"dCadastroFinal", zero},
                                {u"iDiaNascInicial", k.diaInicial},
                                {u"iDiaNascFinal", k.diaFinal},
                                {u"iMesNascInicial", k.mesInicial},
                                {u"iMesNascFinal", k.mesFinal},
                                {u"sCepInicial", u"00000-000"_s},
                                {u"sCepFinal", u"99999-999"_s}});
        QList<int> pks = Pks(ds);
        std::sort(pks.begin(), pks.end());
        // Prints the bounds as days / months, for example 25-5 / 12-1, since the cases have no
        // names.
        EXPECT_EQ(pks, k.esperado) << k.diaInicial << "-" << k.diaFinal << " / " << k.mesInicial << "-"
                                   << k.mesFinal;
    }
}

TEST_F(CadEntidades, ClienteComSatelitesGravaInteiroOuNada) {
    auto s = c_.EntraMaria(u"DmCadClientes"_s, u"dspCadClientes"_s);
    TClientDataSet ds;
    // No entity has key 0, so the dataset opens without rows but with its fields, the nested ones
    // included. The delta will then hold just what this test appends.
    TCenarioEmpresas::Abre(*s->prov, ds,
                           {{u"TipoSelect", 3}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}, {u"PK", 0}});
    TClientDataSet end, tel;
    end.SetDataSetField(ds.FieldByName(u"QEnderecos"));
    tel.SetDataSetField(ds.FieldByName(u"QTelefones"));
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(150);
    ds.FieldByName(u"CODIGO")->SetAsInteger(50);
    ds.FieldByName(u"NOME")->SetAsString(u"NOVO CLIENTE"_s);
    ds.FieldByName(u"CLIENTE")->SetAsString(u"S"_s);
    ds.FieldByName(u"FK_GRUPOEMPRESAS")->SetAsInteger(kGrupoNorte);
    // The entity is posted before its satellites are appended, because nested rows belong to the
    // parent's current row.
    ds.Post();
    end.Append();
    end.FieldByName(u"PK")->SetAsInteger(350);
    // The satellites name the new entity by the key given to it above, 150; the counts at the end
    // check that this link was stored.
    end.FieldByName(u"FK_ENTIDADES")->SetAsInteger(150);
    end.FieldByName(u"FK_TIPOENDERECOS")->SetAsInteger(1);
    end.FieldByName(u"ENDERECO")->SetAsString(u"RUA NOVA"_s);
    end.Post();
    // The phone's type does not exist: its row fails, and with it the whole save.
    tel.Append();
    tel.FieldByName(u"PK")->SetAsInteger(360);
    tel.FieldByName(u"FK_ENTIDADES")->SetAsInteger(150);
    tel.FieldByName(u"FK_TIPOTELEFONE")->SetAsInteger(9999);
    tel.FieldByName(u"TELEFONE")->SetAsString(u"1133334444"_s);
    tel.Post();
    int erros = 0;
    // raAbort leaves the pending rows in the dataset, and the second half of the test depends on
    // that: it corrects the phone and saves again without entering the entity or the address anew.
    // The counter shows that the handler was really called.
    ds.OnReconcileError = [&](TClientDataSet&, EReconcileError&, TUpdateKind, TReconcileAction& a) {
        ++erros;
        a = raAbort;
    };
    // With 0 as the limit no error is tolerated, so the single bad phone is enough to undo the
    // save.
    EXPECT_GT(ds.ApplyUpdates(0), 0);
    EXPECT_GT(erros, 0);
    // The entity and the address are valid by themselves, so finding neither shows that they were
    // rolled back together with the phone.
    EXPECT_EQ(c_.Conta(u"select count(*) from ENTIDADES where PK = 150"_s), 0);
    EXPECT_EQ(c_.Conta(u"select count(*) from ENTIDADESENDERECOS where PK = 350"_s), 0);
    EXPECT_EQ(c_.Conta(u"select count(*) from ENTIDADESTELEFONE where PK = 360"_s), 0);

    // With a phone type that exists, all three rows are written.
    tel.Edit();
    // Only the phone's type changes; the entity and the address are still pending from the refused
    // save and go again with it.
    tel.FieldByName(u"FK_TIPOTELEFONE")->SetAsInteger(1);
    tel.Post();
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(c_.Conta(u"select count(*) from ENTIDADES where PK = 150 and CLIENTE = 'S'"_s), 1);
    EXPECT_EQ(c_.Conta(u"select count(*) from ENTIDADESENDERECOS where PK = 350 and FK_ENTIDADES = 150"_s),
              1);
    EXPECT_EQ(c_.Conta(u"select count(*) from ENTIDADESTELEFONE where PK = 360 and FK_ENTIDADES = 150"_s), 1);
}

TEST_F(CadEntidades, PapeisSoDeEntidadeDasEmpresasDoUsuario) {
    struct Caso {
        int pk;
        bool grava;
    };
    // 100 belongs to the user's group and 103 to company 3, outside it. 100 is a client only, yet
    // it is saved through the suppliers' module, so the owner decides here and not the role.
    const Caso casos[] = {{100, true}, {103, false}};
    for (const Caso& k : casos) {
        auto s = c_.EntraMaria(u"DmCadFornecedores"_s, u"dspAtributosEntidade"_s);
        TClientDataSet ds;
        ds.OnReconcileError = [](TClientDataSet&, EReconcileError&, TUpdateKind, TReconcileAction& a) {
            a = raCancel;
        };
        // Another company's entity is not even read: the read is refused whole.
        if (!k.grava) {
            // Only the remote error is expected. If the read succeeds, ADD_FAILURE reports it; an
            // exception of another type leaves the test body and fails the test too.
            try {
                TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", k.pk}});
                ADD_FAILURE() << k.pk << " read";
            } catch (const ERemoteError& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf16(kMariaSemDireito)) << k.pk;
            }
        } else {
            TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", k.pk}});
            ASSERT_EQ(ds.RecordCount(), 1);
            ds.Edit();
            ds.FieldByName(u"TRANSPORTADORA")->SetAsString(u"S"_s);
            ds.Post();
            // A limit of -1 sets no maximum of errors, so the returned count, 0, is what tells
            // that the row was accepted.
            EXPECT_EQ(ds.ApplyUpdates(-1), 0) << k.pk;
        }
        // Read straight from the database in both cases: one row for 100, and none for 103, whose
        // flag was never set when it was inserted.
        EXPECT_EQ(
            c_.Conta(u"select count(*) from ENTIDADES where PK = %1 and TRANSPORTADORA = 'S'"_s.arg(k.pk)),
            k.grava ? 1 : 0)
            << k.pk;
    }
}

TEST_F(CadEntidades, DadosDeClienteSoDeEntidadeDasEmpresasDoUsuario) {
    c_.Executa(u"insert into CLIENTES (PK, FK_ENTIDADES, MENSAGEMFISCAL) values (600, 100, 'A')"_s);
    c_.Executa(u"insert into CLIENTES (PK, FK_ENTIDADES, MENSAGEMFISCAL) values (601, 103, 'A')"_s);
    struct Caso {
        // Two different keys: the provider is asked by the entity's, while pk is the key of the
        // CLIENTES row and serves only the final count.
        int entidade, pk;
        bool grava;
    };
    const Caso casos[] = {{100, 600, true}, {103, 601, false}};
    for (const Caso& k : casos) {
        auto s = c_.EntraMaria(u"DmCadFornecedores"_s, u"dspClientes"_s);
        TClientDataSet ds;
        ds.OnReconcileError = [](TClientDataSet&, EReconcileError&, TUpdateKind, TReconcileAction& a) {
            a = raCancel;
        };
        // Another company's entity's client data is not even read: the read is refused whole.
        if (!k.grava) {
            try {
                TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", k.entidade}});
                ADD_FAILURE() << k.entidade << " read";
            } catch (const ERemoteError& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf16(kMariaSemDireito)) << k.entidade;
            }
        } else {
            TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", k.entidade}});
            ASSERT_EQ(ds.RecordCount(), 1);
            ds.Edit();
            // Both rows start with 'A', so counting those with 'B' tells a saved change from the
            // inserted value.
            ds.FieldByName(u"MENSAGEMFISCAL")->SetAsString(u"B"_s);
            ds.Post();
            EXPECT_EQ(ds.ApplyUpdates(-1), 0) << k.entidade;
        }
        EXPECT_EQ(
            c_.Conta(u"select count(*) from CLIENTES where PK = %1 and MENSAGEMFISCAL = 'B'"_s.arg(k.pk)),
            k.grava ? 1 : 0)
            << k.entidade;
    }
}

} // namespace

namespace {

// Each entity register writes only the entity's own accounts of its kinds: a client's (7, 8) on
// the client register, a supplier's (9, 10) on the supplier register; another owner's key is never
// written, and an account of the other register's kind, read with the entity, is not deleted.
TEST_F(CadEntidades, ContasContabeisSoDoCadastroEDaEntidade) {
    // Both rows really exist, so a refusal of the cases that point to them cannot come from a
    // missing foreign key.
    for (const char* sql : {
             "insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (60, 1, '6000', 'S')",
             "insert into HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) values (62, 1, 62, 'ALUGUEL')",
         })
        c_.Executa(QString::fromLatin1(sql));
    struct Caso {
        const char* caso;
        const char16_t* modulo;
        const char16_t* provedor;
        int tipo;
        const char16_t* outroDono; // another owner's column sent, or null
        int outro;
        const char16_t* recusa; // null: written as entity 100's
    };
    // The kind is judged before the foreign key: kind 4 with account 60 gets the message about the
    // kind, and only a kind the register accepts, such as 7 with the same account 60, gets the one
    // about the other owner. The last two cases send an accepted kind without another owner's key
    // and must be written.
    const Caso casos[] = {
        {"a bank account's account on the client register", u"DmCadClientes", u"dspCadClientes", 4,
         u"FK_CONTACORRENTE", 60, u"Tipo de conta contábil"},
        {"a bank account's key on a client's kind", u"DmCadClientes", u"dspCadClientes", 7, u"FK_CONTACORRENTE", 60,
         u"não pertence a este cadastro"},
        {"a supplier's kind on the client register", u"DmCadClientes", u"dspCadClientes", 9, nullptr, 0,
         u"Tipo de conta contábil"},
        {"a history's account on the supplier register", u"DmCadFornecedores", u"dspCadFornecedores", 1,
         u"FK_HISTORICO", 62, u"Tipo de conta contábil"},
        {"a history's key on a supplier's kind", u"DmCadFornecedores", u"dspCadFornecedores", 10, u"FK_HISTORICO", 62,
         u"não pertence a este cadastro"},
        {"a client's account", u"DmCadClientes", u"dspCadClientes", 7, nullptr, 0, nullptr},
        {"a supplier's account", u"DmCadFornecedores", u"dspCadFornecedores", 9, nullptr, 0, nullptr},
    };
    // Raised before each use, so the cases write keys 501 to 507, clear of the 590 used at the
    // end.
    int pk = 500;
    for (const Caso& k : casos) {
        // Emptied before each case, so the count of 0 after a refusal is not disturbed by an
        // account an earlier case wrote.
        c_.Executa(u"delete from CONTACONTABILANALITICA"_s);
        auto s = c_.EntraMaria(QString::fromUtf16(k.modulo), QString::fromUtf16(k.provedor));
        TClientDataSet ds;
        // Entity 100 is a client only, but TipoSelect 3 reads it on the supplier register as well,
        // so one entity serves all the cases.
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}, {u"PK", 100}});
        ASSERT_EQ(ds.RecordCount(), 1) << k.caso;
        TClientDataSet contas;
        contas.SetDataSetField(ds.FieldByName(u"QContaContabil"));
        contas.Append();
        contas.FieldByName(u"PK")->SetAsInteger(++pk);
        contas.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
        contas.FieldByName(u"FK_TIPOCONTACONTABIL")->SetAsInteger(k.tipo);
        // With no other owner the column is left untouched and stays null, which the count of an
        // accepted account checks.
        if (k.outroDono) contas.FieldByName(k.outroDono)->SetAsInteger(k.outro);
        contas.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        contas.FieldByName(u"CONTA")->SetAsString(u"1.1.01"_s);
        contas.Post();
        // The delta goes to the provider directly, not through the dataset's own ApplyUpdates,
        // because the test needs the result with its error messages.
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        if (k.recusa) {
            // Stops here on any other count, since the next line reads the first error and needs
            // it to exist.
            ASSERT_EQ(r.ErrorCount, 1) << k.caso;
            EXPECT_TRUE(r.Errors[0].Message.contains(QString::fromUtf16(k.recusa)))
                << k.caso << ": " << r.Errors[0].Message.toStdString();
            EXPECT_EQ(c_.Conta(u"select count(*) from CONTACONTABILANALITICA"_s), 0) << k.caso;
        } else {
            // The message is read only when there is an error; on success the list is empty and
            // has no first element.
            EXPECT_EQ(r.ErrorCount, 0) << k.caso << ": " << (r.Errors.empty() ? std::string() : r.Errors[0].Message.toStdString());
            EXPECT_EQ(c_.Conta(u"select count(*) from CONTACONTABILANALITICA where PK = %1 and FK_ENTIDADES = 100 "
                               "and FK_CONTACORRENTE is null and FK_HISTORICO is null"_s.arg(pk)),
                      1)
                << k.caso;
        }
    }

    // The entity's supplier account comes with it on the client register, which may not delete it.
    c_.Executa(u"delete from CONTACONTABILANALITICA"_s);
    // Kind 9 is a supplier's, and the row is inserted by SQL because the client register would
    // refuse to write it.
    c_.Executa(u"insert into CONTACONTABILANALITICA (PK, FK_ENTIDADES, FK_TIPOCONTACONTABIL, FK_EMPRESAS, CONTA) "
               "values (590, 100, 9, 1, '2.1.09')"_s);
    auto s = c_.EntraMaria(u"DmCadClientes"_s, u"dspCadClientes"_s);
    TClientDataSet ds;
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}, {u"PK", 100}});
    TClientDataSet contas;
    contas.SetDataSetField(ds.FieldByName(u"QContaContabil"));
    // Proves that the account is read with the entity even though its kind belongs to the other
    // register; without a row there would be nothing to delete.
    ASSERT_EQ(contas.RecordCount(), 1);
    contas.Delete();
    EXPECT_EQ(s->prov->ApplyUpdates(ds.Delta(), 0).ErrorCount, 1);
    // The refused deletion must leave the row in place, so the error count alone is not taken as
    // proof.
    EXPECT_EQ(c_.Conta(u"select count(*) from CONTACONTABILANALITICA where PK = 590"_s), 1);
}

} // namespace
