#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "masterdata/FCadGrupoEmpresas.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

namespace {

class CadGrupoEmpresas : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        // company 4 in another group, company 5 free; MARIA may use both
        Executa(u"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (20, 20, 'GRUPO SUL')"_s);
        Executa(u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ, FK_GRUPOEMPRESAS) values (4, 4, 'SULINA', 'SULINA', 20)"_s);
        Executa(u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ) values (5, 5, 'LIVRE', 'LIVRE')"_s);
        Executa(u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (63, 60, 4)"_s);
        Executa(u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (64, 60, 5)"_s);
    }
    std::unique_ptr<TCadGrupoEmpresas> Abre(int pk) {
        auto f = std::make_unique<TCadGrupoEmpresas>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
    static QList<int> Oferecidas(TCadGrupoEmpresas& f) {
        QList<int> r;
        TClientDataSet* o = f.EmpresasOferecidas();
        for (o->First(); !o->Eof(); o->Next())
            r << o->FieldByName(u"PK")->AsInteger();
        std::sort(r.begin(), r.end());
        return r;
    }
};

TEST_F(CadGrupoEmpresas, OfereceSemGrupoOuDesteGrupoComDireito) {
    auto f = Abre(cenario::kGrupoNorte);
    ASSERT_EQ(f->cds()->PegaPk(), cenario::kGrupoNorte);
    EXPECT_EQ(f->cdsEmpresas()->RecordCount(), 2);
    // 1 and 2 of this group, 5 without group; 3 without the right, 4 of another group
    EXPECT_EQ(Oferecidas(*f), (QList<int>{1, 2, 5}));
    f->ToolBar->Ultimo();
    ASSERT_EQ(f->cds()->PegaPk(), 20);
    f->ToolBar->BotaoAltera->Click();
    EXPECT_EQ(Oferecidas(*f), (QList<int>{4, 5}));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    Fotografa(f.get(), u"FCadGrupoEmpresas"_s);
}

TEST_F(CadGrupoEmpresas, IncluirERetirarEmpresaDoGrupo) {
    auto f = Abre(cenario::kGrupoNorte);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // company 5 joins the group
    f->TBarDEmpresas->ModoEdicao();
    TClientDataSet& l = *f->cdsEmpresas();
    l.Append();
    l.FieldByName(u"PK")->SetAsInteger(5);
    l.FieldByName(u"CODIGO")->SetAsInteger(5);
    l.FieldByName(u"NOME")->SetAsString(u"LIVRE"_s);
    l.FieldByName(u"FK_GRUPOEMPRESAS")->SetAsInteger(cenario::kGrupoNorte);
    l.Post();
    // company 2 leaves it
    ASSERT_TRUE(l.Locate(u"PK"_s, cenario::kFilial));
    l.Delete();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select FK_GRUPOEMPRESAS from EMPRESAS where PK = 5"_s), cenario::kGrupoNorte);
    EXPECT_EQ(Conta(u"select count(*) from EMPRESAS where PK = 2 and FK_GRUPOEMPRESAS is null"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from EMPRESAS"_s), 5);
}

} // namespace
