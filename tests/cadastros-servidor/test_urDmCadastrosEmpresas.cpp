// The modules of the companies, the static tables and the general registers, through the host
// in-process on a throw-away database: what each provider returns and writes, for a user with the
// company right on the group's two companies only and for a supervisor.
#include "CenarioEmpresas.h"
#include "modulo/ModuloTeste.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/CodigoDataRequest.h"
#include "server/ModulosLumetra.h"
#include "server/urDmCadastrosEmpresas.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace cenario;

namespace {

QList<int> Pks(TClientDataSet& ds, const char16_t* campo = u"PK") {
    QList<int> pks;
    for (ds.First(); !ds.Eof(); ds.Next())
        pks.append(ds.FieldByName(campo)->AsInteger());
    return pks;
}

QString Texto(const QVariant& v) {
    return v.isValid() ? v.toString() : u"<nulo>"_s;
}

class CadastrosEmpresas : public ::testing::Test {
protected:
    TCenarioEmpresas c_;
};

// ---------------------------------------------------------------------------------------------
// Companies

TEST_F(CadastrosEmpresas, CompaniesAreOnlyThoseOfTheSessionsUserEvenByKey) {
    // MARIA is also in another system, with the right on company 3 there.
    c_.Executa(u"insert into SISTEMAS (PK, CODIGO, DESCRICAO) values (5, 5, 'OUTRO')"_s);
    c_.Executa(
        u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (70, 50, 5, 'N')"_s);
    c_.Executa(u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (71, 70, 3)"_s);
    struct Caso {
        bool chefe;
        int pk;
        QVariant usuarioEnviado; // what the client claims the user is
        QList<int> esperado;
        int sistema = 3;
    };
    const Caso casos[] = {
        {false, 0, kPkMaria, {1, 2}},    {false, 1, kPkMaria, {1}},
        {false, 3, kPkMaria, {}},     // outside her right, asked for by its key
        {false, 0, kPkChefe, {1, 2}}, // another user's key changes nothing
        {false, 3, kPkChefe, {}},        {false, 0, QVariant(), {1, 2}},
        {false, 0, kPkMaria, {1, 2}, 5}, // nor does another system's
        {true, 0, kPkMaria, {1, 2, 3}},  {true, 3, 0, {3}},
    };
    for (const Caso& c : casos) {
        auto s = c.chefe ? c_.EntraChefe(u"CadEmpresasDm"_s, u"dspCadEmpresas"_s)
                         : c_.EntraMaria(u"CadEmpresasDm"_s, u"dspCadEmpresas"_s);
        TClientDataSet ds(u"cdsEmpresas"_s);
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"PK", c.pk}, {u"PkSistema", c.sistema}, {u"PKUsuario", c.usuarioEnviado}});
        EXPECT_EQ(Pks(ds), c.esperado)
            << c.chefe << ' ' << c.pk << ' ' << Texto(c.usuarioEnviado).toStdString();
    }
}

// Values bind by position and a marker reads the first entry of its entry's name: entries all
// named as the user's key still leave the user the session's.
TEST_F(CadastrosEmpresas, EntriesNamedAsTheUsersKeyDoNotChooseTheUser) {
    c_.Executa(u"insert into EMPRESAS (PK, CODIGO, NOME) values (51, 51, 'DO CHEFE')"_s);
    auto s = c_.EntraMaria(u"CadEmpresasDm"_s, u"dspCadEmpresas"_s);
    struct Caso {
        const char16_t* nome;
        QList<int> esperado;
    };
    const Caso casos[] = {{u"PKUsuario", {}}, {u"pkusuario", {}}, {u"PkSistema", {}}};
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cdsEmpresas"_s);
        ds.SetProvider(s->prov.get());
        for (int i = 0; i < 4; ++i)
            ds.Params()
                .CreateParam(ftInteger, QString::fromUtf16(c.nome))
                .SetAsInteger(i == 2 ? 3 : kPkChefe);
        ds.Open();
        EXPECT_EQ(Pks(ds), c.esperado) << QString::fromUtf16(c.nome).toStdString();
    }
}

TEST_F(CadastrosEmpresas, ACompanyComesWithItsGroupAndItsInternetEntries) {
    c_.Executa(u"insert into EMPRESAINTERNET (PK, FK_EMPRESAS, FK_TIPOENDERECOINTERNET, ENDERECOINTERNET) "
               "values (1, 1, (select min(PK) from TIPOENDERECOINTERNET), 'matriz@exemplo.com.br')"_s);
    auto s = c_.EntraMaria(u"CadEmpresasDm"_s, u"dspCadEmpresas"_s);
    TClientDataSet ds(u"cdsEmpresas"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", 1}, {u"PkSistema", 3}});
    ASSERT_EQ(Pks(ds), QList<int>{1});
    EXPECT_EQ(ds.FieldByName(u"DESCRICAOGRUPOEMPRESA")->AsString(), u"GRUPO NORTE"_s);
    TClientDataSet internet(u"cdsInternet"_s);
    internet.SetDataSetField(ds.FieldByName(u"QEnderecoInternet"));
    ASSERT_EQ(internet.RecordCount(), 1);
    EXPECT_EQ(internet.FieldByName(u"ENDERECOINTERNET")->AsString(), u"matriz@exemplo.com.br"_s);
    EXPECT_FALSE(internet.FieldByName(u"DESCRICAO")->AsString().isEmpty());

    // A new entry travels with the company's save.
    internet.Append();
    internet.FieldByName(u"PK")->SetAsInteger(2);
    internet.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    internet.FieldByName(u"ENDERECOINTERNET")->SetAsString(u"www.exemplo.com.br"_s);
    internet.Post();
    EXPECT_EQ(s->prov->ApplyUpdates(ds.Delta(), 0).ErrorCount, 0);
    EXPECT_EQ(c_.Conta(u"select count(*) from EMPRESAINTERNET where FK_EMPRESAS = 1"_s), 2);
}

// A company is written only by a user who holds the company right on it: a client that passes
// another company's row off as one it read changes and deletes nothing.
TEST_F(CadastrosEmpresas, ACompanyWithoutTheRightIsNeitherChangedNorDeleted) {
    struct Caso {
        const char* nome;
        bool chefe;
        int empresa; // the row's key as the client sends it
        bool apaga;
        bool aceito;
    };
    const Caso casos[] = {
        {"a sua", false, kMatriz, false, true},
        {"outra", false, kAvulsa, false, false},
        {"outra apagada", false, kAvulsa, true, false},
        {"supervisor", true, kAvulsa, false, true},
    };
    for (const Caso& c : casos) {
        auto s = c.chefe ? c_.EntraChefe(u"CadEmpresasDm"_s, u"dspCadEmpresas"_s)
                         : c_.EntraMaria(u"CadEmpresasDm"_s, u"dspCadEmpresas"_s);
        TClientDataSet lida(u"cdsEmpresas"_s);
        TCenarioEmpresas::Abre(*s->prov, lida, {{u"PK", kMatriz}, {u"PkSistema", 3}});
        ASSERT_EQ(Pks(lida), QList<int>{kMatriz});
        // Her company's row, made to look like the company of the case as the database holds it.
        TClientDataSet ds(u"cdsEmpresas"_s);
        ds.SetData(lida.Data());
        ds.Edit();
        ds.FieldByName(u"PK")->SetAsInteger(c.empresa);
        ds.FieldByName(u"CODIGO")->SetAsInteger(
            c_.Conta(u"select CODIGO from EMPRESAS where PK = %1"_s.arg(c.empresa)));
        ds.FieldByName(u"NOME")->SetAsString(
            c_.Valor(u"select NOME from EMPRESAS where PK = %1"_s.arg(c.empresa)).toString());
        ds.FieldByName(u"NOMEREDUZ")
            ->SetAsString(
                c_.Valor(u"select NOMEREDUZ from EMPRESAS where PK = %1"_s.arg(c.empresa)).toString());
        const QVariant grupo =
            c_.Valor(u"select FK_GRUPOEMPRESAS from EMPRESAS where PK = %1"_s.arg(c.empresa));
        if (grupo.isValid())
            ds.FieldByName(u"FK_GRUPOEMPRESAS")->SetAsInteger(grupo.toInt());
        else
            ds.FieldByName(u"FK_GRUPOEMPRESAS")->Clear();
        ds.Post();
        ds.MergeChangeLog();
        if (c.apaga) {
            ds.Delete();
        } else {
            ds.Edit();
            ds.FieldByName(u"NOMEREDUZ")->SetAsString(u"TOMADA"_s);
            ds.Post();
        }
        try {
            const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
            EXPECT_TRUE(c.aceito) << c.nome;
            EXPECT_EQ(r.ErrorCount, 0) << c.nome;
        } catch (const ERemoteError& e) {
            EXPECT_FALSE(c.aceito) << c.nome;
            EXPECT_EQ(e.Message(), QString::fromUtf16(kMariaSemDireito)) << c.nome;
        }
        EXPECT_EQ(c_.Conta(u"select count(*) from EMPRESAS where PK = %1 and NOMEREDUZ = 'TOMADA'"_s.arg(
                      c.empresa)),
                  c.aceito ? 1 : 0)
            << c.nome;
        EXPECT_EQ(c_.Conta(u"select count(*) from EMPRESAS where PK = %1"_s.arg(c.empresa)), 1) << c.nome;
        c_.Executa(u"update EMPRESAS set NOMEREDUZ = NOME"_s);
    }

    // A new company may be registered: nobody holds a right on it yet.
    auto s = c_.EntraMaria(u"CadEmpresasDm"_s, u"dspCadEmpresas"_s);
    TClientDataSet ds(u"cdsEmpresas"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", kMatriz}, {u"PkSistema", 3}});
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(4);
    ds.FieldByName(u"CODIGO")->SetAsInteger(4);
    ds.FieldByName(u"NOME")->SetAsString(u"NOVA"_s);
    ds.Post();
    EXPECT_EQ(s->prov->ApplyUpdates(ds.Delta(), 0).ErrorCount, 0);
    EXPECT_EQ(c_.Conta(u"select count(*) from EMPRESAS where PK = 4"_s), 1);
}

// ---------------------------------------------------------------------------------------------
// Static tables

TEST_F(CadastrosEmpresas, StaticTablesReturnEveryRowWithTheirColumnsAndWriteNothing) {
    struct Caso {
        const char16_t* provedor;
        const char16_t* tabela;
        QStringList colunas;
    };
    const Caso casos[] = {
        {u"dspTipoEstabelecimento", u"TIPOESTABELECIMENTO", {u"CODIGO"_s, u"PK"_s, u"DESCRICAO"_s}},
        {u"dspStatusCheque", u"STATUSCHEQUE", {u"CODIGO"_s, u"PK"_s, u"DESCRICAO"_s}},
        {u"DspTipoEnderecoInternet", u"TIPOENDERECOINTERNET", {u"PK"_s, u"DESCRICAO"_s, u"CODIGO"_s}},
        {u"dspEstados", u"ESTADOS", {u"PK"_s, u"DESCRICAO"_s, u"SIGLAESTADOS"_s}},
        {u"dsptipoBloqueioEntidade", u"TIPOBLOQUEIOENTIDADES", {u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s}},
        {u"DspSituacaoEntidade", u"SITUACAOENTIDADES", {u"CODIGO"_s, u"PK"_s, u"DESCRICAO"_s}},
        {u"dspTipoConceitoEntidade", u"TIPOCONCEITOENTIDADES", {u"CODIGO"_s, u"PK"_s, u"DESCRICAO"_s}},
        {u"dspTipoContaBancaria", u"TIPOCONTABANCARIA", {u"CODIGO"_s, u"PK"_s, u"DESCRICAO"_s}},
        {u"dspTipoPagamentoRecebimento",
         u"TIPOPAGAMENTORECEBIMENTO",
         {u"CODIGO"_s, u"PK"_s, u"DESCRICAO"_s, u"USANOCAIXA"_s, u"USANOCONTASPAGAR"_s,
          u"USANOCONTASRECEBER"_s, u"USANABAIXAPAGAR"_s, u"USANABAIXARECEBER"_s}},
        {u"dspTipoTelefone", u"TIPOTELEFONE", {u"CODIGOTIPOTELEFONE"_s, u"PK"_s, u"DESCRICAO"_s}},
        {u"dspTipoEndereco", u"TIPOENDERECO", {u"CODIGOTIPOENDERECO"_s, u"PK"_s, u"DESCRICAO"_s}},
        {u"dspEstadoCivil", u"ESTADOCIVIL", {u"CODIGO"_s, u"PK"_s, u"DESCRICAO"_s}},
        {u"dspStatusParcPagarReceber", u"STATUSPARCPAGARRECEBER", {u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s}},
    };
    // A row of each table of its own, so that none is empty.
    int pk = 900;
    for (const Caso& c : casos) {
        const QString tabela = QString::fromUtf16(c.tabela);
        c_.Executa(u"insert into %1 (PK, DESCRICAO) values (%2, 'TESTE')"_s.arg(tabela).arg(++pk));
    }
    auto s = c_.EntraMaria(u"TabelasEstaticasDm"_s, u"dspEstados"_s);
    for (const Caso& c : casos) {
        const QString provedor = QString::fromUtf16(c.provedor);
        auto prov = s->Provedor(provedor);
        TClientDataSet ds(u"cdsEstatica"_s);
        TCenarioEmpresas::Abre(*prov, ds, {});
        QStringList colunas;
        for (int i = 0; i < ds.FieldCount(); ++i)
            colunas << ds.Fields(i)->FieldName().toUpper();
        EXPECT_EQ(colunas, c.colunas) << provedor.toStdString();
        EXPECT_EQ(ds.RecordCount(), c_.Conta(u"select count(*) from "_s + QString::fromUtf16(c.tabela)))
            << provedor.toStdString();

        ASSERT_TRUE(ds.Locate(u"DESCRICAO"_s, u"TESTE"_s)) << provedor.toStdString();
        ds.Delete();
        try {
            prov->ApplyUpdates(ds.Delta(), 0);
            ADD_FAILURE() << "gravou: " << provedor.toStdString();
        } catch (const ERemoteError& e) {
            EXPECT_EQ(e.Message(), u"O provedor %1 é somente para leitura."_s.arg(provedor));
        }
        EXPECT_EQ(c_.Conta(u"select count(*) from %1 where DESCRICAO = 'TESTE'"_s.arg(
                      QString::fromUtf16(c.tabela))),
                  1)
            << provedor.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Company groups

TEST_F(CadastrosEmpresas, GroupLinesLinkAndUnlinkCompaniesWithoutCreatingOrDeletingThem) {
    auto s = c_.EntraChefe(u"DmCadGrupoEmpresas"_s, u"dspCadGrupoEmpresas"_s);
    TClientDataSet ds(u"cdsGrupoEmpresas"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", kGrupoNorte}});
    ASSERT_EQ(Pks(ds), QList<int>{kGrupoNorte});
    TClientDataSet linhas(u"cdsEmpresas"_s);
    linhas.SetDataSetField(ds.FieldByName(u"QEmpresas"));
    ASSERT_EQ(Pks(linhas), (QList<int>{1, 2}));

    // Company 3 joins the group; company 2 leaves it.
    linhas.Append();
    linhas.FieldByName(u"PK")->SetAsInteger(kAvulsa);
    linhas.FieldByName(u"CODIGO")->SetAsInteger(3);
    linhas.FieldByName(u"NOME")->SetAsString(u"AVULSA"_s);
    linhas.FieldByName(u"FK_GRUPOEMPRESAS")->SetAsInteger(kGrupoNorte);
    linhas.Post();
    ASSERT_TRUE(linhas.Locate(u"PK"_s, kFilial));
    linhas.Delete();
    const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 0) << (r.Errors.empty() ? std::string() : r.Errors[0].Message.toStdString());
    s->prov->DataRequest(drFimTransacao);

    struct Esperado {
        int empresa;
        QVariant grupo;
    };
    const Esperado esperados[] = {{kMatriz, kGrupoNorte}, {kFilial, QVariant()}, {kAvulsa, kGrupoNorte}};
    for (const Esperado& e : esperados)
        EXPECT_EQ(Texto(c_.Valor(u"select FK_GRUPOEMPRESAS from EMPRESAS where PK = %1"_s.arg(e.empresa))),
                  Texto(e.grupo))
            << e.empresa;
    EXPECT_EQ(c_.Conta(u"select count(*) from EMPRESAS"_s), 3);
    EXPECT_EQ(c_.Valor(u"select NOME from EMPRESAS where PK = 2"_s).toString(), u"FILIAL"_s);
}

TEST_F(CadastrosEmpresas, AGroupLineChangedToAnotherCompanyMovesTheLinkNotTheKey) {
    auto s = c_.EntraChefe(u"DmCadGrupoEmpresas"_s, u"dspCadGrupoEmpresas"_s);
    TClientDataSet ds(u"cdsGrupoEmpresas"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", kGrupoNorte}});
    TClientDataSet linhas(u"cdsEmpresas"_s);
    linhas.SetDataSetField(ds.FieldByName(u"QEmpresas"));
    ASSERT_TRUE(linhas.Locate(u"PK"_s, kFilial));
    linhas.Edit();
    linhas.FieldByName(u"PK")->SetAsInteger(kAvulsa);
    linhas.Post();
    const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 0) << (r.Errors.empty() ? std::string() : r.Errors[0].Message.toStdString());
    s->prov->DataRequest(drFimTransacao);
    EXPECT_EQ(Texto(c_.Valor(u"select FK_GRUPOEMPRESAS from EMPRESAS where PK = 2"_s)), u"<nulo>"_s);
    EXPECT_EQ(c_.Conta(u"select FK_GRUPOEMPRESAS from EMPRESAS where PK = 3"_s), kGrupoNorte);
    EXPECT_EQ(c_.Conta(u"select count(*) from EMPRESAS where PK in (1, 2, 3)"_s), 3);
}

// A user links to or unlinks from a group only companies on which she holds the company right.
TEST_F(CadastrosEmpresas, GroupLinesOnlyMoveTheUsersCompanies) {
    struct Caso {
        const char* nome;
        int empresa;
        bool apaga; // false: a line added
        bool aceito;
    };
    const Caso casos[] = {
        {"entra outra", kAvulsa, false, false},
        {"sai a sua", kFilial, true, true},
    };
    for (const Caso& c : casos) {
        auto s = c_.EntraMaria(u"DmCadGrupoEmpresas"_s, u"dspCadGrupoEmpresas"_s);
        TClientDataSet ds(u"cdsGrupoEmpresas"_s);
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", kGrupoNorte}});
        TClientDataSet linhas(u"cdsEmpresas"_s);
        linhas.SetDataSetField(ds.FieldByName(u"QEmpresas"));
        if (c.apaga) {
            ASSERT_TRUE(linhas.Locate(u"PK"_s, c.empresa));
            linhas.Delete();
        } else {
            linhas.Append();
            linhas.FieldByName(u"PK")->SetAsInteger(c.empresa);
            linhas.FieldByName(u"FK_GRUPOEMPRESAS")->SetAsInteger(kGrupoNorte);
            linhas.Post();
        }
        try {
            const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
            EXPECT_TRUE(c.aceito) << c.nome;
            EXPECT_EQ(r.ErrorCount, 0) << c.nome;
            s->prov->DataRequest(drFimTransacao);
        } catch (const ERemoteError& e) {
            EXPECT_FALSE(c.aceito) << c.nome;
            EXPECT_EQ(e.Message(), QString::fromUtf16(kMariaSemDireito)) << c.nome;
        }
        const bool noGrupo = c.apaga != c.aceito;
        EXPECT_EQ(c_.Conta(u"select count(*) from EMPRESAS where PK = %1 and FK_GRUPOEMPRESAS = 10"_s.arg(
                      c.empresa)),
                  noGrupo ? 1 : 0)
            << c.nome;
    }
}

// A user reads only the groups she belongs to (one of her companies is in them), and among their
// lines only her companies, by key and by every step of the code; an empty group belongs to
// nobody and stays readable, so that a group just created can be opened again.
TEST_F(CadastrosEmpresas, AGroupIsReadOnlyByItsUsersWithTheirCompanies) {
    // Group 20 (code 5, before the others) holds only company 3; group 40 (code 50, after them)
    // too; group 30 (code 30) is empty. Company 4, outside MARIA's right, is in her group 10.
    c_.Executa(u"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (20, 5, 'GRUPO SUL')"_s);
    c_.Executa(u"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (30, 30, 'GRUPO VAZIO')"_s);
    c_.Executa(u"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (40, 50, 'GRUPO LESTE')"_s);
    c_.Executa(u"update EMPRESAS set FK_GRUPOEMPRESAS = 20 where PK = 3"_s);
    c_.Executa(u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ, FK_GRUPOEMPRESAS) "
               "values (4, 4, 'OUTRA', 'OUTRA', 10)"_s);
    c_.Executa(u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ, FK_GRUPOEMPRESAS) "
               "values (5, 5, 'LESTE', 'LESTE', 40)"_s);
    struct Caso {
        bool chefe;
        int tipoSelect; // 1 first, 2 last, 3 by key, 4 all
        int pk;
        QList<int> grupos;
        QList<int> linhasDoPrimeiro;
    };
    const Caso casos[] = {
        {false, 3, 20, {}, {}},
        {false, 3, 40, {}, {}},
        {false, 3, kGrupoNorte, {kGrupoNorte}, {kMatriz, kFilial}},
        {false, 3, 30, {30}, {}},
        {false, 1, 0, {kGrupoNorte}, {kMatriz, kFilial}},
        {false, 2, 0, {30}, {}},
        {false, 4, 0, {kGrupoNorte, 30}, {kMatriz, kFilial}},
        {true, 1, 0, {20}, {kAvulsa}},
        {true, 2, 0, {40}, {5}},
        {true, 3, kGrupoNorte, {kGrupoNorte}, {kMatriz, kFilial, 4}},
        {true, 4, 0, {20, kGrupoNorte, 30, 40}, {kAvulsa}},
    };
    for (const Caso& c : casos) {
        auto s = c.chefe ? c_.EntraChefe(u"DmCadGrupoEmpresas"_s, u"dspCadGrupoEmpresas"_s)
                         : c_.EntraMaria(u"DmCadGrupoEmpresas"_s, u"dspCadGrupoEmpresas"_s);
        TClientDataSet ds(u"cdsGrupoEmpresas"_s);
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", c.tipoSelect}, {u"PK", c.pk}});
        EXPECT_EQ(Pks(ds), c.grupos) << c.chefe << ' ' << c.tipoSelect << ' ' << c.pk;
        if (c.grupos.isEmpty()) continue;
        ds.First();
        TClientDataSet linhas(u"cdsEmpresas"_s);
        linhas.SetDataSetField(ds.FieldByName(u"QEmpresas"));
        QList<int> pks = Pks(linhas);
        std::sort(pks.begin(), pks.end());
        EXPECT_EQ(pks, c.linhasDoPrimeiro) << c.chefe << ' ' << c.tipoSelect << ' ' << c.pk;
    }
}

// A group MARIA does not read is neither renamed nor deleted by a delta she forges from the
// supervisor's reading; her own group and an empty one are.
TEST_F(CadastrosEmpresas, AGroupOutsideTheUsersIsNeitherChangedNorDeleted) {
    c_.Executa(u"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (20, 20, 'GRUPO SUL')"_s);
    c_.Executa(u"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (30, 30, 'GRUPO VAZIO')"_s);
    c_.Executa(u"update EMPRESAS set FK_GRUPOEMPRESAS = 20 where PK = 3"_s);
    struct Caso {
        const char* nome;
        int grupo;
        bool apaga; // false: renamed
        bool aceito;
    };
    const Caso casos[] = {
        {"renomeia o de outra", 20, false, false},
        {"apaga o de outra", 20, true, false},
        {"renomeia o seu", kGrupoNorte, false, true},
        {"apaga o vazio", 30, true, true},
    };
    for (const Caso& c : casos) {
        auto chefe = c_.EntraChefe(u"DmCadGrupoEmpresas"_s, u"dspCadGrupoEmpresas"_s);
        TClientDataSet ds(u"cdsGrupoEmpresas"_s);
        TCenarioEmpresas::Abre(*chefe->prov, ds, {{u"TipoSelect", 3}, {u"PK", c.grupo}});
        ASSERT_EQ(Pks(ds), QList<int>{c.grupo}) << c.nome;
        if (c.apaga) {
            ds.Delete();
        } else {
            ds.Edit();
            ds.FieldByName(u"DESCRICAO")->SetAsString(u"TROCADO"_s);
            ds.Post();
        }
        auto maria = c_.EntraMaria(u"DmCadGrupoEmpresas"_s, u"dspCadGrupoEmpresas"_s);
        // A refusal comes as the row's error or as the whole delta's.
        QString recusa;
        try {
            const TApplyResult r = maria->prov->ApplyUpdates(ds.Delta(), 0);
            if (r.ErrorCount > 0) recusa = r.Errors.empty() ? u"?"_s : r.Errors[0].Message;
            maria->prov->DataRequest(drFimTransacao);
        } catch (const ERemoteError& e) {
            recusa = e.Message();
        }
        EXPECT_EQ(recusa, c.aceito ? QString() : QString::fromUtf16(kMariaSemDireito)) << c.nome;
        const int linhas = c_.Conta(u"select count(*) from GRUPOEMPRESAS where PK = %1"_s.arg(c.grupo));
        const QString descricao =
            Texto(c_.Valor(u"select DESCRICAO from GRUPOEMPRESAS where PK = %1"_s.arg(c.grupo)));
        if (c.apaga)
            EXPECT_EQ(linhas, c.aceito ? 0 : 1) << c.nome;
        else
            EXPECT_EQ(descricao == u"TROCADO"_s, c.aceito) << c.nome;
    }
}

// ---------------------------------------------------------------------------------------------
// Banks and branches

TEST_F(CadastrosEmpresas, BranchesAreSteppedByTheirCodeAsText) {
    // Bank 1 (341) comes with the test database, and so do branches 10 and 11 without a code.
    const struct {
        int pk;
        const char* codigo;
    } agencias[] = {{21, "9"}, {22, "0010"}, {23, "123"}, {24, "10"}};
    for (const auto& a : agencias)
        c_.Executa(
            u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (%1, 1, '%2', 'AG')"_s
                .arg(a.pk)
                .arg(QLatin1String(a.codigo)));
    struct Caso {
        int tipoSelect;
        int pk;
        QList<int> esperado;
    };
    const Caso casos[] = {
        {1, 0, {22}}, // "0010" first
        {2, 0, {21}}, // "9" last
        {3, 23, {23}}, {4, 0, {10, 11, 21, 22, 23, 24}}, {5, 0, {}},
    };
    auto s = c_.EntraMaria(u"DmCadAgencias"_s, u"dspCadAgencias"_s);
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cdsAgencias"_s);
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", c.tipoSelect}, {u"PK", c.pk}});
        QList<int> pks = Pks(ds);
        std::sort(pks.begin(), pks.end());
        EXPECT_EQ(pks, c.esperado) << c.tipoSelect;
        if (!c.esperado.isEmpty() && c.tipoSelect != 4) {
            EXPECT_EQ(ds.FieldByName(u"CODIGOBANCO")->AsInteger(), 341);
        }
    }
}

TEST_F(CadastrosEmpresas, BanksAreSteppedByTheirNumberAndKeepTheirLogo) {
    // The test server stands its own module in for the banks' one: the real one here.
    RegistraModulo(u"TrDMCadBancos", [] { return std::make_unique<TrDMCadBancos>(); });
    // The test database comes with banks 1 (341), 2 (1) and 3 (237).
    auto s = c_.EntraMaria(u"DmCadBancos"_s, u"dspCadBancos"_s);
    const struct {
        int tipoSelect;
        int pk;
        int esperado;
    } casos[] = {{1, 0, 2}, {2, 0, 1}, {3, 3, 3}};
    for (const auto& c : casos) {
        TClientDataSet ds(u"cdsBancos"_s);
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", c.tipoSelect}, {u"PK", c.pk}});
        EXPECT_EQ(Pks(ds), QList<int>{c.esperado}) << c.tipoSelect;
    }
    TClientDataSet ds(u"cdsBancos"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", 1}});
    ds.Edit();
    ds.FieldByName(u"LOGOBOLETO")->SetAsString(u"GIF89a"_s);
    ds.Post();
    EXPECT_EQ(s->prov->ApplyUpdates(ds.Delta(), 0).ErrorCount, 0);
    EXPECT_EQ(c_.Valor(u"select LOGOBOLETO from BANCOS where PK = 1"_s).toByteArray(), QByteArray("GIF89a"));
    servertest::RegistraModuloTeste();
}

TEST_F(CadastrosEmpresas, DocumentTypesAreSteppedByTheirCodeAsText) {
    c_.Executa(u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (901, '9', 'NOVE')"_s);
    c_.Executa(u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (902, '010', 'DEZ')"_s);
    c_.Executa(u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (903, 'ZZZ', 'ULTIMO')"_s);
    auto s = c_.EntraMaria(u"DmCadTipoDocumento"_s, u"dspCadTipoDocumento"_s);
    // Rows the database came with may sort first: compare with the smallest code it holds.
    const QString primeiro = c_.Valor(u"select min(CODIGO) from TIPODOCUMENTO"_s).toString();
    TClientDataSet ds(u"cdsTipoDocumento"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 1}, {u"PK", 0}});
    EXPECT_EQ(ds.FieldByName(u"CODIGO")->AsString(), primeiro);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 2}, {u"PK", 0}});
    EXPECT_EQ(Pks(ds), QList<int>{903});
}

// ---------------------------------------------------------------------------------------------
// Histories

TEST_F(CadastrosEmpresas, AHistoryShowsEachTemplateInItsOwnColumns) {
    c_.Executa(
        u"insert into RATEIOAREASEMPRESA (PK, FK_EMPRESAS, CODIGO, DESCRICAO) values (5, 1, 7, 'AREAS A')"_s);
    c_.Executa(
        u"insert into RATEIOCENTROCUSTO (PK, FK_EMPRESAS, CODIGO, DESCRICAO) values (6, 1, 8, 'CENTROS C')"_s);
    c_.Executa(u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO) "
               "values (4, 1, '1.01', 'VENDAS')"_s);
    c_.Executa(u"insert into HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO, FK_RATEIOAREASEMPRESA, "
               "FK_RATEIOCENTROCUSTO, FK_CLASSFINANCEIRA) values (1, 1, 10, 'AMBOS', 5, 6, 4)"_s);
    c_.Executa(u"insert into HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO, FK_RATEIOCENTROCUSTO) "
               "values (2, 1, 11, 'SO CENTROS', 6)"_s);
    c_.Executa(
        u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO, FK_RATEIOAREASEMPRESA) "
        "values (3, 10, 12, 'DO GRUPO', 5)"_s);
    c_.Executa(
        u"insert into HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) values (4, 3, 13, 'AVULSA')"_s);
    struct Caso {
        int pk;
        QString codigoAreas, descricaoAreas, codigoCentros, descricaoCentros, classe;
    };
    const QString n = u"<nulo>"_s;
    const Caso casos[] = {
        {1, u"7"_s, u"AREAS A"_s, u"8"_s, u"CENTROS C"_s, u"1.01"_s},
        {2, n, n, u"8"_s, u"CENTROS C"_s, n},
        {3, u"7"_s, u"AREAS A"_s, n, n, n},
    };
    auto s = c_.EntraMaria(u"DmCadHistorico"_s, u"dspCadHistorico"_s);
    TClientDataSet ds(u"cdsHistorico"_s);
    TCenarioEmpresas::Abre(*s->prov, ds,
                           {{u"PK", 0}, {u"FK_EMPRESAS", 1}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}});
    QList<int> pks = Pks(ds);
    std::sort(pks.begin(), pks.end());
    EXPECT_EQ(pks, (QList<int>{1, 2, 3}));
    const auto valor = [&](const char16_t* campo) {
        TField* f = ds.FieldByName(campo);
        return f->IsNull() ? u"<nulo>"_s : f->AsString();
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(ds.Locate(u"PK"_s, c.pk));
        EXPECT_EQ(valor(u"CodigoRateioAreasEmpresa"), c.codigoAreas) << c.pk;
        EXPECT_EQ(valor(u"DescricaoAreasEmpresa"), c.descricaoAreas) << c.pk;
        EXPECT_EQ(valor(u"CodigoCentroCusto"), c.codigoCentros) << c.pk;
        EXPECT_EQ(valor(u"DescricaoCentroCusto"), c.descricaoCentros) << c.pk;
        EXPECT_EQ(valor(u"CODIGOCLASSIFICACAO"), c.classe) << c.pk;
    }
    // Another company's history, asked for by its key, is refused.
    EXPECT_THROW(TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", 4}, {u"FK_EMPRESAS", 3}}), ERemoteError);
}

TEST_F(CadastrosEmpresas, AHistorysAccountsTravelWithIt) {
    c_.Executa(
        u"insert into HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) values (1, 1, 10, 'ALUGUEL')"_s);
    auto s = c_.EntraMaria(u"DmCadHistorico"_s, u"dspCadHistorico"_s);
    TClientDataSet ds(u"cdsHistorico"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", 1}, {u"FK_EMPRESAS", 1}});
    TClientDataSet contas(u"cdsContaContabil"_s);
    contas.SetDataSetField(ds.FieldByName(u"QContaContabil"));
    contas.Append();
    contas.FieldByName(u"PK")->SetAsInteger(70);
    contas.FieldByName(u"FK_HISTORICO")->SetAsInteger(1);
    contas.FieldByName(u"FK_TIPOCONTACONTABIL")->SetAsInteger(1);
    contas.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    contas.FieldByName(u"CONTA")->SetAsString(u"3.1.01"_s);
    contas.Post();
    EXPECT_EQ(s->prov->ApplyUpdates(ds.Delta(), 0).ErrorCount, 0);
    EXPECT_EQ(c_.Valor(u"select CONTA from CONTACONTABILANALITICA where FK_HISTORICO = 1"_s).toString(),
              u"3.1.01"_s);
}

namespace {

// A history's nested accounts are the history's own, of a history's kind: rows that name a bank
// account, a client, another history or another kind are refused, a row without the history's key
// is written under the history,
// and a row read while it hung on the history is not deleted once it belongs to a bank account.
TEST_F(CadastrosEmpresas, AHistorysAccountsWriteOnlyTheHistorysOwn) {
    for (const QString& sql : {
             u"insert into HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) values (1, 1, 10, 'ALUGUEL')"_s,
             u"insert into HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) values (2, 1, 11, 'LUZ')"_s,
             u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (60, 1, '6000', 'S')"_s,
             u"insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, FK_EMPRESAS) values (61, 61, 'CLIENTE', 'S', 1)"_s,
         })
        c_.Executa(sql);
    struct Caso {
        const char* caso;
        int historico; // FK_HISTORICO sent (0: null)
        int tipo;
        const char16_t* outroDono; // another owner's column sent, or null
        int outro;
        const char16_t* recusa; // null: written under history 1
    };
    const Caso casos[] = {
        {"a bank account's account", 0, 4, u"FK_CONTACORRENTE", 60, u"Tipo de conta contábil"},
        {"a client's account", 1, 7, u"FK_ENTIDADES", 61, u"Tipo de conta contábil"},
        {"a bank account's key on a history's kind", 1, 1, u"FK_CONTACORRENTE", 60, u"não pertence a este cadastro"},
        {"a client's key on a history's kind", 1, 1, u"FK_ENTIDADES", 61, u"não pertence a este cadastro"},
        {"a bank account's kind under the history", 1, 4, nullptr, 0, u"Tipo de conta contábil"},
        {"no kind", 1, 0, nullptr, 0, u"Tipo de conta contábil"},
        {"another history's key", 2, 1, nullptr, 0, u""},
        {"no history's key", 0, 1, nullptr, 0, nullptr},
    };
    int pk = 70;
    for (const Caso& k : casos) {
        c_.Executa(u"delete from CONTACONTABILANALITICA"_s);
        auto s = c_.EntraMaria(u"DmCadHistorico"_s, u"dspCadHistorico"_s);
        TClientDataSet ds(u"cdsHistorico"_s);
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", 1}, {u"FK_EMPRESAS", 1}});
        TClientDataSet contas(u"cdsContaContabil"_s);
        contas.SetDataSetField(ds.FieldByName(u"QContaContabil"));
        contas.Append();
        contas.FieldByName(u"PK")->SetAsInteger(++pk);
        if (k.historico) contas.FieldByName(u"FK_HISTORICO")->SetAsInteger(k.historico);
        if (k.tipo) contas.FieldByName(u"FK_TIPOCONTACONTABIL")->SetAsInteger(k.tipo);
        if (k.outroDono) contas.FieldByName(k.outroDono)->SetAsInteger(k.outro);
        contas.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        contas.FieldByName(u"CONTA")->SetAsString(u"1.1.01"_s);
        contas.Post();
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        if (k.recusa) {
            ASSERT_EQ(r.ErrorCount, 1) << k.caso;
            EXPECT_TRUE(r.Errors[0].Message.contains(QString::fromUtf16(k.recusa)))
                << k.caso << ": " << r.Errors[0].Message.toStdString();
            EXPECT_EQ(c_.Conta(u"select count(*) from CONTACONTABILANALITICA"_s), 0) << k.caso;
        } else {
            EXPECT_EQ(r.ErrorCount, 0) << k.caso << ": " << (r.Errors.empty() ? std::string() : r.Errors[0].Message.toStdString());
            EXPECT_EQ(c_.Conta(u"select count(*) from CONTACONTABILANALITICA where PK = %1 and FK_HISTORICO = 1 "
                               "and FK_CONTACORRENTE is null and FK_ENTIDADES is null"_s.arg(pk)),
                      1)
                << k.caso;
        }
    }

    // The bank account's account, read while another station had it on the history, then deleted
    // and changed through the history once it is the bank account's again.
    for (const bool exclui : {true, false}) {
        c_.Executa(u"delete from CONTACONTABILANALITICA"_s);
        c_.Executa(u"insert into CONTACONTABILANALITICA (PK, FK_HISTORICO, FK_TIPOCONTACONTABIL, FK_EMPRESAS, "
                   "CONTA) values (90, 1, 1, 1, '1.1.09')"_s);
        auto s = c_.EntraMaria(u"DmCadHistorico"_s, u"dspCadHistorico"_s);
        TClientDataSet ds(u"cdsHistorico"_s);
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", 1}, {u"FK_EMPRESAS", 1}});
        TClientDataSet contas(u"cdsContaContabil"_s);
        contas.SetDataSetField(ds.FieldByName(u"QContaContabil"));
        ASSERT_EQ(contas.RecordCount(), 1);
        c_.Executa(u"update CONTACONTABILANALITICA set FK_HISTORICO = null, FK_CONTACORRENTE = 60 where PK = 90"_s);
        if (exclui) {
            contas.Delete();
        } else {
            contas.Edit();
            contas.FieldByName(u"CONTA")->SetAsString(u"9.9.99"_s);
            contas.Post();
        }
        EXPECT_EQ(s->prov->ApplyUpdates(ds.Delta(), 0).ErrorCount, 1) << exclui;
        EXPECT_EQ(c_.Conta(u"select count(*) from CONTACONTABILANALITICA where PK = 90 and FK_CONTACORRENTE = 60 "
                           "and CONTA = '1.1.09'"_s),
                  1)
            << exclui;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Payment conditions

TEST_F(CadastrosEmpresas, PaymentConditionsOfTheCompanyOrItsGroup) {
    c_.Executa(u"insert into CONDICAOPAGAMENTO (PK, FK_EMPRESAS, CODIGO, DESCRICAO, PARCELAMENTO) "
               "values (1, 1, 1, 'A VISTA', '0')"_s);
    c_.Executa(u"insert into CONDICAOPAGAMENTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO, PARCELAMENTO) "
               "values (2, 10, 2, '30/60', '30;60')"_s);
    c_.Executa(
        u"insert into CONDICAOPAGAMENTO (PK, FK_EMPRESAS, CODIGO, DESCRICAO) values (3, 3, 1, 'OUTRA')"_s);
    struct Caso {
        int pk;
        QVariant grupo, empresa;
        QList<int> esperado;
    };
    const Caso casos[] = {
        {0, QVariant(), 1, {1}},
        {0, kGrupoNorte, QVariant(), {2}},
        {2, kGrupoNorte, 1, {2}},
        {3, kGrupoNorte, 1, {}},
    };
    auto s = c_.EntraMaria(u"DmCadCondicaoPagamento"_s, u"dspCadCondicaoPagto"_s);
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cdsCondicao"_s);
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"PK", c.pk}, {u"FK_GRUPOEMPRESAS", c.grupo}, {u"FK_EMPRESAS", c.empresa}});
        EXPECT_EQ(Pks(ds), c.esperado) << c.pk;
    }
}

// ---------------------------------------------------------------------------------------------
// Numbering rules

TEST_F(CadastrosEmpresas, NumberingRulesOfTheCompanyTheGroupAndGlobalKinds) {
    // Kinds: 20 global (neither per company nor per group), 21 per company, 22 per group; 7, 49
    // and 76 global too, but never listed.
    const struct {
        int pk;
        const char* empresa;
        const char* grupo;
    } tipos[] = {{7, "N", "N"},  {49, "N", "N"}, {76, "N", "N"},
                 {20, "N", "N"}, {21, "S", "N"}, {22, "N", "S"}};
    for (const auto& t : tipos)
        c_.Executa(u"update or insert into TIPOCADASTRO (PK, CODIGO, DESCRICAO, UTILIZAEMPRESA, "
                   "UTILIZAGRUPOEMPRESA) values (%1, %1, 'TIPO %1', '%2', '%3') matching (PK)"_s.arg(t.pk)
                       .arg(QLatin1String(t.empresa), QLatin1String(t.grupo)));
    struct Regra {
        int pk;
        int tipo;
        int empresa; // 0: none
        int grupo;
        bool listada;
    };
    const Regra regras[] = {
        {101, 7, 1, 0, false},  {102, 49, 0, 0, false}, {103, 76, 0, 0, false}, {104, 76, 1, 0, false},
        {105, 21, 1, 0, true},  {106, 22, 0, 10, true}, {107, 20, 0, 0, true},  {108, 21, 0, 0, false},
        {109, 20, 3, 0, false}, {110, 21, 2, 0, false}, {111, 22, 0, 0, false},
    };
    for (const Regra& r : regras)
        c_.Executa(u"insert into PARAMETRONUMERACAO (PK, FK_TIPOCADASTRO, FK_EMPRESAS, FK_GRUPOEMPRESAS, "
                   u"SEQUENCIAL, "
                   "ULTIMONUMERO) values (%1, %2, %3, %4, 'S', %1)"_s.arg(r.pk)
                       .arg(r.tipo)
                       .arg(r.empresa ? QString::number(r.empresa) : u"null"_s)
                       .arg(r.grupo ? QString::number(r.grupo) : u"null"_s));
    // Kind 21 of company 1 has drawn numbers: its current number is the sequence's.
    c_.Executa(
        u"insert into CV_SEQUENCIA (PK, FK_TIPOCADASTRO, FK_EMPRESAS, SEQUENCIA) values (1, 21, 1, 4321)"_s);

    auto s = c_.EntraMaria(u"DMCadParametrosCodigosCadastros"_s, u"dspParametrosCodigosCadastros"_s);
    TClientDataSet ds(u"cdsParametros"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"FK_EMPRESAS", 1}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}});
    QList<int> pks = Pks(ds);
    std::sort(pks.begin(), pks.end());
    QList<int> esperado;
    for (const Regra& r : regras)
        if (r.listada) esperado << r.pk;
    EXPECT_EQ(pks, esperado);
    const struct {
        int pk;
        int sequencia;
        const char* descricao;
    } linhas[] = {{105, 4321, "TIPO 21"}, {106, 106, "TIPO 22"}, {107, 107, "TIPO 20"}};
    for (const auto& l : linhas) {
        ASSERT_TRUE(ds.Locate(u"PK"_s, l.pk));
        EXPECT_EQ(ds.FieldByName(u"SEQUENCIA")->AsInteger(), l.sequencia) << l.pk;
        EXPECT_EQ(ds.FieldByName(u"DESCRICAO")->AsString(), QLatin1String(l.descricao)) << l.pk;
    }

    // A rule is switched off and its start number set.
    ASSERT_TRUE(ds.Locate(u"PK"_s, 105));
    ds.Edit();
    ds.FieldByName(u"SEQUENCIAL")->SetAsString(u"N"_s);
    ds.FieldByName(u"ULTIMONUMERO")->SetAsInteger(0);
    ds.Post();
    EXPECT_EQ(s->prov->ApplyUpdates(ds.Delta(), 0).ErrorCount, 0);
    EXPECT_EQ(c_.Valor(u"select SEQUENCIAL from PARAMETRONUMERACAO where PK = 105"_s).toString(), u"N"_s);
}

// ---------------------------------------------------------------------------------------------
// Financial configuration

TEST_F(CadastrosEmpresas, TheFinancialConfigurationNeverWritesTheStoresFlags) {
    c_.Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, MENSAGEMBOLETO, UTILIZACLASSFINANCEIRA) "
               "values (1, 1, 'PAGAVEL EM QUALQUER BANCO', 'N')"_s);
    c_.Executa(
        u"insert into CONFIGURACAOLOJA (PK, FK_EMPRESAS, VARIOSENDERECOSENTREGA, ENDERECOREDUZIDOCLIENTE, "
        "CLIENTEDEFAULTJURIDICO, USADADOSPESSOAFISICA) values (1, 1, 'N', 'N', 'S', 'N')"_s);
    auto s = c_.EntraMaria(u"DmConfiguracaoFinanceiro"_s, u"dspConfiguracaoFinanceiro"_s);
    TClientDataSet ds(u"cdsConfigFinan"_s);
    // The client names its entry FK_Empresas; it binds to the query's one marker by position.
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"FK_EMPRESA", 1}});
    ASSERT_EQ(Pks(ds), QList<int>{1});
    EXPECT_EQ(ds.FieldByName(u"CLIENTEDEFAULTJURIDICO")->AsString(), u"S"_s);
    ds.Edit();
    ds.FieldByName(u"UTILIZACLASSFINANCEIRA")->SetAsString(u"S"_s);
    for (const char16_t* campo :
         {u"VARIOSENDERECOSENTREGA", u"ENDERECOREDUZIDOCLIENTE", u"USADADOSPESSOAFISICA"})
        ds.FieldByName(campo)->SetAsString(u"S"_s);
    ds.FieldByName(u"CLIENTEDEFAULTJURIDICO")->SetAsString(u"N"_s);
    ds.Post();
    const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 0) << (r.Errors.empty() ? std::string() : r.Errors[0].Message.toStdString());
    EXPECT_EQ(
        c_.Valor(u"select UTILIZACLASSFINANCEIRA from CONFIGURACAOFINANCEIRO where PK = 1"_s).toString(),
        u"S"_s);
    EXPECT_EQ(
        c_.Valor(u"select VARIOSENDERECOSENTREGA || ENDERECOREDUZIDOCLIENTE || CLIENTEDEFAULTJURIDICO || "
                 "USADADOSPESSOAFISICA from CONFIGURACAOLOJA where PK = 1"_s)
            .toString(),
        u"NNSN"_s);
    // Another company's configuration is not hers to read.
    EXPECT_THROW(TCenarioEmpresas::Abre(*s->prov, ds, {{u"FK_EMPRESA", kAvulsa}}), ERemoteError);
}

// ---------------------------------------------------------------------------------------------
// Service queries

TEST_F(CadastrosEmpresas, ABalanceIsRecalculatedOnlyForAnAccountOfACompanyOfTheUsers) {
    const struct {
        int pk;
        int empresa;
    } contas[] = {{1, 1}, {2, 1}, {3, 3}};
    for (const auto& c : contas)
        c_.Executa(
            u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE) values (%1, %2, '%1')"_s.arg(c.pk)
                .arg(c.empresa));
    struct Caso {
        bool chefe;
        QVariant empresa;
        QVariant conta;
        int esperado; // -1: refused
    };
    const Caso casos[] = {
        {false, 1, 0, 2},                     // every account of her company
        {false, 1, 1, 1},  {false, 3, 0, -1}, // a company she holds no right on
        {false, 3, 3, -1}, {false, 1, 3, -1}, // her company with another company's account
        {false, 0, 3, -1}, {false, QVariant(), 3, -1}, {false, 1, 99, -1}, // no such account
        {true, 3, 3, 1},
    };
    // Entries of one name: each marker still reads the entry of its place.
    {
        auto s = c_.EntraMaria(u"DmProcedures"_s, u"dspRecalculaSaldoCC"_s);
        TClientDataSet ds(u"cdsRecalculo"_s);
        ds.SetProvider(s->prov.get());
        ds.Params().CreateParam(ftInteger, u"X"_s).SetAsInteger(kMatriz);
        ds.Params().CreateParam(ftInteger, u"X"_s).SetAsInteger(2);
        ds.Open();
        EXPECT_EQ(ds.FieldByName(u"IRESULT")->AsInteger(), 1); // account 2 of company 1
    }
    for (const Caso& c : casos) {
        auto s = c.chefe ? c_.EntraChefe(u"DmProcedures"_s, u"dspRecalculaSaldoCC"_s)
                         : c_.EntraMaria(u"DmProcedures"_s, u"dspRecalculaSaldoCC"_s);
        TClientDataSet ds(u"cdsRecalculo"_s);
        const std::string rotulo = (Texto(c.empresa) + u'/' + Texto(c.conta)).toStdString();
        if (c.esperado < 0) {
            try {
                TCenarioEmpresas::Abre(*s->prov, ds, {{u"iFK_Empresas", c.empresa}, {u"iFK_Conta", c.conta}});
                ADD_FAILURE() << "recalculou: " << rotulo;
            } catch (const ERemoteError& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf16(kMariaSemDireito)) << rotulo;
            }
        } else {
            TCenarioEmpresas::Abre(*s->prov, ds, {{u"iFK_Empresas", c.empresa}, {u"iFK_Conta", c.conta}});
            EXPECT_EQ(ds.FieldByName(u"IRESULT")->AsInteger(), c.esperado) << rotulo;
        }
    }
}

TEST_F(CadastrosEmpresas, AlertsAreThoseOfTheSessionsUser) {
    // One open payable instalment overdue in each company.
    for (int empresa : {kMatriz, kFilial, kAvulsa}) {
        c_.Executa(u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO) "
                   "values (%1, %1, 'P', '2020-01-01')"_s.arg(empresa));
        c_.Executa(
            u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DATAVENCIMENTO, "
            "VALORPARCELA) values (%1, %1, 1, '2020-02-01', 10)"_s.arg(empresa));
    }
    const int abertas = c_.Conta(u"select count(*) from PARCPAGARRECEBER P "
                                 "where (select S.FK_STATUS from PROC_STATUSATUALPARCTITULO(P.PK) S) = 1"_s);
    ASSERT_EQ(abertas, 3) << "the instalments must read as open";
    struct Caso {
        bool chefe;
        QVariant usuarioEnviado;
        QList<int> empresas;
    };
    const Caso casos[] = {
        {false, kPkMaria, {1, 2}},
        {false, kPkChefe, {1, 2}}, // the client's key is not the user
        {false, 7, {1, 2}},
        {true, kPkMaria, {1, 2, 3}},
    };
    for (const Caso& c : casos) {
        auto s = c.chefe ? c_.EntraChefe(u"DmProcedures"_s, u"dspAlertasSistema"_s)
                         : c_.EntraMaria(u"DmProcedures"_s, u"dspAlertasSistema"_s);
        TClientDataSet ds(u"cdsAlertasSistema"_s);
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"iPkSistema", 3}, {u"iPkUsuario", c.usuarioEnviado}});
        QList<int> empresas;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            EXPECT_EQ(ds.FieldByName(u"IPKALERTA")->AsInteger(), 5);
            empresas << ds.FieldByName(u"IFK_EMPRESAS")->AsInteger();
        }
        EXPECT_EQ(empresas, c.empresas) << c.chefe << ' ' << Texto(c.usuarioEnviado).toStdString();
    }
}

TEST_F(CadastrosEmpresas, DuplicateTaxNumbersWithinTheCompanyOrGroup) {
    c_.Executa(u"insert into ENTIDADES (PK, FK_EMPRESAS, CODIGO, NOME, CNPJ, CLIENTE) "
               "values (1, 1, 1, 'CLIENTE UM', '11.222.333/0001-81', 'S')"_s);
    c_.Executa(u"insert into ENTIDADES (PK, FK_GRUPOEMPRESAS, CODIGO, NOME, CPF, FORNECEDOR) "
               "values (2, 10, 2, 'FORNECEDOR DOIS', '123.456.789-09', 'S')"_s);
    c_.Executa(u"insert into ENTIDADES (PK, FK_EMPRESAS, CODIGO, NOME, CNPJ) "
               "values (3, 3, 1, 'DA AVULSA', '11.222.333/0001-81')"_s);
    struct Caso {
        const char16_t* cnpj;
        const char16_t* cpf;
        QVariant empresa, grupo;
        QList<int> esperado;
    };
    const Caso casos[] = {
        {u"11.222.333/0001-81", u"", 1, QVariant(), {1}},
        {u"", u"123.456.789-09", QVariant(), kGrupoNorte, {2}},
        {u"11.222.333/0001-81", u"123.456.789-09", 1, kGrupoNorte, {1, 2}},
        {u"' or '1'='1", u"", 1, kGrupoNorte, {}}, // bound as a value
    };
    auto s = c_.EntraMaria(u"DmProcedures"_s, u"dspPesqEntidadeCnpjCpf"_s);
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cdsPesq"_s);
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"CNPJ", QString::fromUtf16(c.cnpj)},
                                {u"CPF", QString::fromUtf16(c.cpf)},
                                {u"FK_EMPRESAS", c.empresa},
                                {u"FK_GRUPOEMPRESAS", c.grupo}});
        QList<int> pks = Pks(ds);
        std::sort(pks.begin(), pks.end());
        EXPECT_EQ(pks, c.esperado) << QString::fromUtf16(c.cnpj).toStdString();
    }
}

TEST_F(CadastrosEmpresas, TheApportionmentFlagsOfTheConfiguration) {
    c_.Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, ALTERARATEIOLANCAMENTO, "
               u"UTILIZARATEIOCENTROCUSTO, "
               "UTILIZARATEIOAREAS, BLOQCLIENTECHEQUEDEV) values (1, 1, 'S', 'N', 'S', 'N')"_s);
    auto s = c_.EntraMaria(u"DmProcedures"_s, u"dspConfiguracaoFinanceiro"_s);
    TClientDataSet ds(u"cdsConfig"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"FK_EMPRESAS", 1}});
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(ds.FieldByName(u"ALTERARATEIOLANCAMENTO")->AsString() +
                  ds.FieldByName(u"UTILIZARATEIOCENTROCUSTO")->AsString() +
                  ds.FieldByName(u"UTILIZARATEIOAREAS")->AsString() +
                  ds.FieldByName(u"BLOQCLIENTECHEQUEDEV")->AsString(),
              u"SNSN"_s);
}

} // namespace
