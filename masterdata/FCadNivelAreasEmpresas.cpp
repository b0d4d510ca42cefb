#include "masterdata/FCadNivelAreasEmpresas.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "components/LibLookupsRateio.h"

using namespace Qt::StringLiterals;

TCadNivelAreasEmpresas::TCadNivelAreasEmpresas(QWidget* owner)
    : TCadastroBase(owner, u"CadNivelAreasEmpresas"_s, u"Nível Áreas Empresas"_s, u"DmCadNivelAreas"_s,
                    u"dspCadNivelArea"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo    = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,    u"999999"_s, u"CODIGO"_s,    u"Código"_s,    Obrigatorio);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},          u"DESCRICAO"_s, u"Descrição"_s, Obrigatorio);
    // clang-format on
    DbECDescricao->SetMaxLength(50);

    UsaEmpresa = true;
    ValidaCodigoUnico(DbENCodigo, u"NivelAreas"_s, u"Codigo"_s);

    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s, u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"CODIGO|Código;DESCRICAO|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"NIVEL ÁREAS EMPRESAS"_s);
    ToolBar->Generator = u"G_NIVELAREAS"_s;
    Grid->SetColunas({u"CODIGO"_s, u"DESCRICAO"_s});
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() == dsInsert && Ambiente)
            Ambiente->SetFieldEmpresa(*cds(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
    };
    ImprimePorAbertura(ToolBar, this, u"AbreSelRelatorioNivelAreas"_s);
}

int AbreCadNivelAreasEmpresas(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadNivelAreasEmpresas(Owner), Pk);
}
