#include "masterdata/FCadRegiao.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "components/LibFuncoesEditChar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"

using namespace Qt::StringLiterals;

TCadRegiao::TCadRegiao(QWidget* owner)
    : TCadastroBase(owner, u"CadRegiao"_s, u"Região"_s,
                    u"DmCadRegiao"_s, u"dspCadRegiao"_s) {
    DbENCodRegiao = new TCvDbEditNum(PanelDados);
    DbENCodRegiao->setObjectName(u"DbENCodRegiao"_s);
    DbENCodRegiao->SetPicture(u"999"_s);
    DbENCodRegiao->SetDataSource(DataSource());
    DbENCodRegiao->SetDataField(u"CODREGIAO"_s);
    AdicionaCampo(u"Código"_s, DbENCodRegiao);
    DbECDescricao = new TCvDbEditChar(PanelDados);
    DbECDescricao->setObjectName(u"DbECDescricao"_s);
    DbECDescricao->SetMaxLength(50);
    DbECDescricao->SetCharCase(ecUpperCase);
    DbECDescricao->SetDataSource(DataSource());
    DbECDescricao->SetDataField(u"DESCRICAO"_s);
    DbECDescricao->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Descrição"_s, DbECDescricao);
    DbMObservacao = new TCvDbMemo(PanelDados);
    DbMObservacao->setObjectName(u"DbMObservacao"_s);
    DbMObservacao->SetDataSource(DataSource());
    DbMObservacao->SetDataField(u"OBSERVACAO"_s);
    AdicionaCampo(u"Observação"_s, DbMObservacao);

    ToolBar->SetCampoChave(DbENCodRegiao);
    Parametros = {u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s,
                  u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"CODREGIAO|Código;DESCRICAO|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"REGIÃO"_s);
    ToolBar->Generator = u"G_REGIAO"_s;
    // the list report comes with the report selection forms
    ToolBar->OnAfterModoConsulta = [this](QObject*) { ToolBar->BotaoImprime->setEnabled(false); };
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (Ambiente)
            Ambiente->SetFieldEmpresa(*cds(), u"FK_EMPRESAS"_s,
                                      u"FK_GRUPOEMPRESAS"_s);
    };
    UsaEmpresa = true;
}

int AbreCadRegiao(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadRegiao(Owner), Pk);
}
