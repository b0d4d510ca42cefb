// Rights procedures: login into a system, rights on forms, components, routines, companies and
// report layouts, for supervisors, users with rows of their own, users of groups and users
// without a link to the system.
#include "BancoTeste.h"

#include "platform/core/PasswordHash.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;
using dbteste::Linha;

// Users of the rights below (DEMO, key 1, is the general supervisor of the demonstration data).
const char* const direitos[] = {
    "insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (10, 'OPERADOR', 110, 'N', 'S')",
    "insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (11, 'SEMSISTEMA', 111, 'N', 'S')",
    "insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (12, 'INATIVO', 112, 'N', 'N')",
    "insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (13, 'GRUPISTA', 113, 'N', 'S')",
    "insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (14, 'SUPERSIS', 114, 'N', 'S')",
    "insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (10, 10, 3, 'N')",
    "insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (12, 12, 3, 'N')",
    "insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (14, 14, 3, 'S')",
    "insert into GRUPOS (PK, CODIGO, DESCRICAO) values (1, 1, 'FINANCEIRO')",
    "insert into GRUPOS (PK, CODIGO, DESCRICAO) values (2, 2, 'CONSULTA')",
    "insert into GRUPOSSISTEMA (PK, FK_GRUPOS, FK_SISTEMAS) values (1, 1, 3)",
    "insert into GRUPOSSISTEMA (PK, FK_GRUPOS, FK_SISTEMAS) values (2, 2, 3)",
    "insert into USUARIOSPORGRUPO (PK, FK_USUARIOS, FK_GRUPOS) values (1, 10, 1)",
    "insert into USUARIOSPORGRUPO (PK, FK_USUARIOS, FK_GRUPOS) values (2, 13, 1)",
    "insert into USUARIOSPORGRUPO (PK, FK_USUARIOS, FK_GRUPOS) values (3, 13, 2)",
    // the forms of the test alone, in place of those a new database brings
    "delete from FORMS",
    "insert into FORMS (PK, FK_SISTEMAS, NOMEINTERNO) values (1, 3, 'CadBancos')",
    "insert into FORMS (PK, FK_SISTEMAS, NOMEINTERNO) values (2, 3, 'CadEmpresas')",
    "insert into FORMS (PK, FK_SISTEMAS, NOMEINTERNO) values (3, 3, 'ConTitulos')",
    // OPERADOR's own row on CadBancos; his group grants everything there and less on CadEmpresas.
    "insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, IMPRIME) "
    "values (1, 10, 1, 'S', 'N', 'S', 'N', 'S')",
    "insert into FORMSGRUPO (PK, FK_GRUPOSSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, IMPRIME) "
    "values (1, 1, 1, 'S', 'S', 'S', 'S', 'S')",
    "insert into FORMSGRUPO (PK, FK_GRUPOSSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, IMPRIME) "
    "values (2, 1, 2, 'S', 'N', 'N', 'N', 'N')",
    "insert into FORMSGRUPO (PK, FK_GRUPOSSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, IMPRIME) "
    "values (3, 2, 2, 'S', 'S', 'N', 'N', 'S')",
    "insert into FORMSGRUPO (PK, FK_GRUPOSSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, IMPRIME) "
    "values (4, 2, 1, 'S', 'N', 'N', 'N', 'N')",
    "insert into COMPONENTES (PK, FK_FORMS, NOMEINTERNO) values (1, 1, 'BtnExclui')",
    "insert into COMPONENTES (PK, FK_FORMS, NOMEINTERNO) values (2, 1, 'DbENCodigo')",
    "insert into COMPONENTES (PK, FK_FORMS, NOMEINTERNO) values (3, 1, 'PnlTotais')",
    "insert into COMPONENTES (PK, FK_FORMS, NOMEINTERNO) values (4, 2, 'BtnExclui')",
    "insert into COMPONENTESUSUARIOS (PK, FK_FORMSUSUARIO, FK_COMPONENTES, HABILITADO, VISIVEL) values (1, 1, 1, 'N', 'S')",
    "insert into COMPONENTESGRUPO (PK, FK_FORMSGRUPO, FK_COMPONENTES, HABILITADO, VISIVEL) values (1, 1, 1, 'S', 'S')",
    "insert into COMPONENTESGRUPO (PK, FK_FORMSGRUPO, FK_COMPONENTES, HABILITADO, VISIVEL) values (2, 1, 2, 'N', 'S')",
    "insert into COMPONENTESGRUPO (PK, FK_FORMSGRUPO, FK_COMPONENTES, HABILITADO, VISIVEL) values (3, 4, 2, 'N', 'N')",
    "insert into COMPONENTESGRUPO (PK, FK_FORMSGRUPO, FK_COMPONENTES, HABILITADO, VISIVEL) values (4, 4, 3, 'S', 'N')",
    "insert into ROTINAS (PK, FK_SISTEMAS, NOMEINTERNO) values (1, 3, 'ExportaContabil')",
    "insert into ROTINAS (PK, FK_SISTEMAS, NOMEINTERNO) values (2, 3, 'ReabreMes')",
    "insert into ROTINASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_ROTINAS, PERMITIDO) values (1, 10, 1, 'N')",
    "insert into ROTINASGRUPO (PK, FK_GRUPOSSISTEMA, FK_ROTINAS, PERMITIDO) values (1, 1, 1, 'S')",
    "insert into ROTINASGRUPO (PK, FK_GRUPOSSISTEMA, FK_ROTINAS, PERMITIDO) values (2, 1, 2, 'S')",
    "insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (10, 10, 1)",
    "insert into EMPRESASGRUPO (PK, FK_GRUPOSSISTEMA, FK_EMPRESAS) values (1, 2, 2)",
    "insert into LAYOUTSCUSTOMIZADOS (PK, CODIGO, DESCRICAO, FLAGSISTEMA) values (1, 1, 'Teste', 'N')",
    "insert into LAYOUTSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_LAYOUTSCUSTOMIZADOS, PERMITIDO) values (1, 10, 1, 'N')",
};

class DireitosTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    static void SetUpTestSuite() {
        SuiteComBanco::SetUpTestSuite();
        TCvTransaction tr(*db_);
        for (const char* sql : direitos)
            Executa(tr, QString::fromLatin1(sql));
        tr.Commit();
    }
    static std::vector<Linha> Le(const QString& sql, const QVariantList& params) {
        TCvTransaction tr(*db_, TransactionMode::ReadOnly);
        return Consulta(tr, sql, params);
    }
};

constexpr int Lumetra = 3;

TEST_F(DireitosTest, DireitoSistemaPeloNomeDoUsuario) {
    struct Caso {
        const char* nome;
        const char* direito;
        const char* pk;
        const char* codigo;
        const char* supervisorGeral;
    };
    const Caso casos[] = {
        {"DEMO", "S", "1", "1", "S"},
        {" demo ", "S", "1", "1", "S"},   // trimmed, without regard to case
        {"operador", "S", "10", "110", "N"},
        {"SEMSISTEMA", "N", "11", "111", "N"},  // known, but not of this system
        {"GRUPISTA", "S", "13", "113", "N"},    // through a group of the system
        {"SUPERSIS", "S", "14", "114", "N"},    // supervisor of the system only
    };
    for (const Caso& c : casos) {
        const auto l = Le(u"select cDireitoSistema, iPkUsuario, iCodigoUsuario, cSupervisorGeral "
                                         "from Proc_DireitoSistema(:S, :N)"_s,
                          {Lumetra, QString::fromLatin1(c.nome)});
        ASSERT_EQ(l.size(), 1u) << c.nome;
        EXPECT_EQ(l[0], (Linha{c.direito, c.pk, c.codigo, c.supervisorGeral})) << c.nome;
    }
    // In another system DEMO is still the general supervisor; OPERADOR has no right there.
    EXPECT_EQ(Le(u"select cDireitoSistema from Proc_DireitoSistema(7, 'DEMO')"_s, {})[0][0], "S");
    EXPECT_EQ(Le(u"select cDireitoSistema from Proc_DireitoSistema(7, 'OPERADOR')"_s, {})[0][0], "N");
}

TEST_F(DireitosTest, UsuarioDesconhecidoOuInativoNaoEntra) {
    for (const char* nome : {"NINGUEM", "INATIVO", ""}) {
        try {
            Le(u"select * from Proc_DireitoSistema(:S, :N)"_s, {Lumetra, QString::fromLatin1(nome)});
            ADD_FAILURE() << "entrou: " << nome;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(u"Usuário/Senha não cadastrado"_s)) << e.Message().toStdString();
        }
    }
}

TEST_F(DireitosTest, SenhaDoUsuarioDeDemonstracaoGuardadaComoHash) {
    const auto l = Le(
        u"select S.SENHAHASH from USUARIOS U join SEGREDOSUSUARIOS S on S.PK = U.PK where U.NOME = 'DEMO'"_s,
        {});
    const QByteArray hash = l.at(0).at(0).toLatin1();
    EXPECT_FALSE(hash.contains("DEMO"));
    EXPECT_TRUE(VerifyPassword(hash, u"demo"));
    EXPECT_FALSE(VerifyPassword(hash, u"errada"));
    // Users created without a password have no hash, so no password opens them.
    EXPECT_EQ(Le(u"select count(*) from SEGREDOSUSUARIOS where PK = 10"_s, {})[0][0], "0");
}

TEST_F(DireitosTest, DireitoForm) {
    struct Caso {
        int usuario;
        const char* form;
        Linha direitos;  // acesso, inclui, altera, exclui, imprime
    };
    const Caso casos[] = {
        {1, "CadBancos", {"S", "S", "S", "S", "S"}},
        {1, "FormQueNinguemCadastrou", {"S", "S", "S", "S", "S"}},  // supervisors use every form
        {14, "CadBancos", {"S", "S", "S", "S", "S"}},
        {10, "CadBancos", {"S", "N", "S", "N", "S"}},   // his own row wins over his group's
        {10, "cadbancos", {"S", "N", "S", "N", "S"}},
        {10, "CadEmpresas", {"S", "N", "N", "N", "N"}}, // from his group
        {13, "CadEmpresas", {"S", "S", "N", "N", "S"}}, // any of his groups grants
        {10, "ConTitulos", {"N", "N", "N", "N", "N"}},  // no row at all
        {11, "CadBancos", {"N", "N", "N", "N", "N"}},   // not of this system
        {12, "CadBancos", {"N", "N", "N", "N", "N"}},   // inactive
    };
    for (const Caso& c : casos) {
        const auto l = Le(u"select sAcesso, sInclue, sAltera, sExclue, sImprime from Proc_DireitoForm(:S, :U, :F)"_s,
                          {Lumetra, c.usuario, QString::fromLatin1(c.form)});
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0], c.direitos) << c.usuario << " " << c.form;
    }
}

TEST_F(DireitosTest, FormNaoCadastradoTerminaComAMensagemQueOClienteReconhece) {
    try {
        Le(u"select * from Proc_DireitoForm(:S, :U, :F)"_s, {Lumetra, 10, u"FormFantasma"_s});
        ADD_FAILURE() << "form desconhecido aceito";
    } catch (const EDatabaseError& e) {
        // the user reads the exception's text alone; its name stays in the full text, for the log
        EXPECT_EQ(e.Message(), u"Tela/Form não cadastrado"_s) << e.Message().toStdString();
        EXPECT_TRUE(e.FullMessage().contains(u"E_FORMNAOCADASTRADO"_s)) << e.FullMessage().toStdString();
    }
}

TEST_F(DireitosTest, DireitosDosComponentesDeUmForm) {
    struct Caso {
        int usuario;
        std::vector<Linha> linhas;
    };
    const Caso casos[] = {
        {1, {}},
        {10, {{"BtnExclui", "N", "S"}, {"DbENCodigo", "N", "S"}}},
        // two groups: a component with two different rows comes once per distinct pair
        {13, {{"BtnExclui", "S", "S"}, {"DbENCodigo", "N", "N"}, {"DbENCodigo", "N", "S"}, {"PnlTotais", "S", "N"}}},
        {11, {}},
    };
    for (const Caso& c : casos) {
        auto l = Le(u"select NomeInternoComponente, Habilitado, Visivel "
                                   "from Proc_DireitosComponentesForm(:F, :S, :U)"_s,
                    {u"CadBancos"_s, Lumetra, c.usuario});
        std::sort(l.begin(), l.end());
        EXPECT_EQ(l, c.linhas) << c.usuario;
    }
}

TEST_F(DireitosTest, DireitoComponente) {
    struct Caso {
        int usuario;
        const char* componente;
        const char* habilita;
        const char* visivel;
    };
    const Caso casos[] = {
        {1, "BtnExclui", "S", "S"},
        {10, "BtnExclui", "N", "S"},              // restricted on one of the forms that have it
        {10, "CadBancos.BtnExclui", "N", "S"},
        {10, "CadEmpresas.BtnExclui", "S", "S"},
        {10, "PnlTotais", "S", "S"},              // no row for him
        {13, "DbENCodigo", "N", "N"},
        {13, "PnlTotais", "S", "N"},
        {10, "NaoExiste", "S", "S"},
        {11, "BtnExclui", "N", "N"},              // not of this system
    };
    for (const Caso& c : casos) {
        const auto l = Le(u"select cHabilita, cVisivel from Proc_DireitoComponente(:S, :U, :C)"_s,
                          {Lumetra, c.usuario, QString::fromLatin1(c.componente)});
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0], (Linha{c.habilita, c.visivel})) << c.usuario << " " << c.componente;
    }
}

TEST_F(DireitosTest, DireitoRotinaEmpresaELayout) {
    const QString rotina = u"select cResult from Proc_DireitoRotina(:S, :U, :K)"_s;
    const QString empresa = u"select cResult from Proc_DireitoEmpresa(:S, :U, :K)"_s;
    const QString layout = u"select cResult from Proc_DireitoLayout(:S, :U, :K)"_s;
    const struct {
        const QString& sql;
        int usuario;
        QVariant chave;
        const char* resultado;
    } casos[] = {
        {rotina, 1, u"QualquerUma"_s, "S"},
        {rotina, 10, u"ExportaContabil"_s, "N"},  // his own row refuses, the group's grants
        {rotina, 10, u"reabremes"_s, "S"},
        {rotina, 13, u"ExportaContabil"_s, "S"},
        {rotina, 10, u"NaoCadastrada"_s, "N"},
        {rotina, 11, u"ReabreMes"_s, "N"},
        {empresa, 1, 1, "S"},  // the demonstration company that the run script selects
        {empresa, 1, 2, "S"},
        {empresa, 1, 99, "N"},  // no such company
        {empresa, 10, 1, "S"},
        {empresa, 10, 2, "N"},
        {empresa, 13, 1, "N"},
        {empresa, 13, 2, "S"},  // through his second group
        {empresa, 11, 1, "N"},
        {empresa, 12, 1, "N"},
        {layout, 10, 1, "N"},
        {layout, 13, 1, "S"},
        {layout, 1, 1, "S"},
        {layout, 11, 1, "N"},
    };
    for (const auto& c : casos) {
        const auto l = Le(c.sql, {Lumetra, c.usuario, c.chave});
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0][0], QLatin1String(c.resultado)) << c.sql.toStdString() << " " << c.usuario << " "
                                                       << c.chave.toString().toStdString();
    }
}

TEST_F(DireitosTest, SelecaoDeEmpresasSoListaAsPermitidas) {
    // The company selection's condition: 'S' in the company-right procedure of each company.
    const QString sql = u"select E.CODIGO from EMPRESAS E where 'S' in "
                                       "(select cResult from Proc_DireitoEmpresa(:S, :U, E.PK)) order by E.CODIGO"_s;
    EXPECT_EQ(Le(sql, {Lumetra, 1}), (std::vector<Linha>{{"1"}, {"2"}}));
    EXPECT_EQ(Le(sql, {Lumetra, 10}), (std::vector<Linha>{{"1"}}));
    EXPECT_EQ(Le(sql, {Lumetra, 11}), (std::vector<Linha>{}));
}

}  // namespace
