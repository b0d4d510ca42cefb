#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "masterdata/FCadParametrosCodigosCadastros.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

namespace {

class ParametrosCodigos : public EmpresasTeste {
protected:
    std::unique_ptr<TCadParametrosCodigosCadastros> Abre() {
        auto f = std::make_unique<TCadParametrosCodigosCadastros>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(0));
        f->show();
        return f;
    }
    // A new rule of the kind through the form; whether it was saved.
    bool Inclui(TCadParametrosCodigosCadastros& f, int tipo, int inicio) {
        f.ToolBar->BotaoInclue->Click();
        EXPECT_EQ(f.ToolBar->Estado, 1);
        f.DbLCBTipoCadastro->AtribuiChave(tipo);
        f.cds()->FieldByName(u"ULTIMONUMERO")->SetAsInteger(inicio);
        f.ToolBar->BotaoGrava->Click();
        if (f.ToolBar->Estado == 0) return true;
        Respostas = {6};
        f.ToolBar->BotaoCancela->Click();
        return false;
    }
};

TEST_F(ParametrosCodigos, RegraDeGrupoVistaPelasDuasEmpresasEUmaPorDono) {
    Executa(u"alter sequence G_PARAMETRONUMERACAO restart with 100"_s);
    auto f = Abre();
    // REGIÃO belongs to companies and groups: saved by company 1 of group 10, owned by the group
    ASSERT_TRUE(Inclui(*f, 17, 0)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from PARAMETRONUMERACAO where FK_TIPOCADASTRO = 17 and FK_GRUPOEMPRESAS = 10 "
                    "and FK_EMPRESAS is null and SEQUENCIAL = 'S'"_s),
              1);
    // EMPRESA belongs to no company: a global rule
    ASSERT_TRUE(Inclui(*f, 3, 0));
    EXPECT_EQ(Conta(u"select count(*) from PARAMETRONUMERACAO where FK_TIPOCADASTRO = 3 and FK_GRUPOEMPRESAS is null "
                    "and FK_EMPRESAS is null"_s),
              1);
    // a second rule of the kind for the same owner is refused
    Textos.clear();
    EXPECT_FALSE(Inclui(*f, 17, 5));
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    EXPECT_EQ(Conta(u"select count(*) from PARAMETRONUMERACAO where FK_TIPOCADASTRO = 17"_s), 1);
    Fotografa(f.get(), u"FCadParametrosCodigosCadastros"_s);
    f.reset();
    // the other company of the group sees the rule
    Ambiente->PkEmpresa = cenario::kFilial;
    auto g = Abre();
    EXPECT_TRUE(g->cds()->Locate(u"FK_TIPOCADASTRO"_s, 17));
    EXPECT_EQ(g->cds()->FieldByName(u"DESCRICAO")->AsString(), u"REGIÃO"_s);
}

TEST_F(ParametrosCodigos, DesligarSequencialZeraEBloqueiaOInicio) {
    Executa(u"insert into PARAMETRONUMERACAO (PK, FK_GRUPOEMPRESAS, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO)"
            " values (1, 10, 17, 'S', 50)"_s);
    Executa(u"alter sequence G_PARAMETRONUMERACAO restart with 100"_s);
    auto f = Abre();
    ASSERT_TRUE(f->cds()->Locate(u"PK"_s, 1));
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // the owner is given again on saving
    EXPECT_TRUE(f->cds()->FieldByName(u"FK_GRUPOEMPRESAS")->IsNull());
    EXPECT_TRUE(f->DbENUltimoNumero->isEnabled());
    f->DbCBSequencial->click();
    EXPECT_EQ(f->cds()->FieldByName(u"SEQUENCIAL")->AsString(), u"N"_s);
    EXPECT_EQ(f->cds()->FieldByName(u"ULTIMONUMERO")->AsInteger(), 0);
    EXPECT_FALSE(f->DbENUltimoNumero->isEnabled());
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from PARAMETRONUMERACAO where PK = 1 and SEQUENCIAL = 'N' and ULTIMONUMERO = 0 "
                    "and FK_GRUPOEMPRESAS = 10"_s),
              1);
}

} // namespace
