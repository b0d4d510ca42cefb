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

TCadRegiao::TCadRegiao(QWidget* owner)
    : TCadastroBase(owner, QStringLiteral("CadRegiao"), QStringLiteral("Região"),
                    QStringLiteral("DmCadRegiao"), QStringLiteral("dspCadRegiao")) {
    DbENCodRegiao = new TCvDbEditNum(PanelDados);
    DbENCodRegiao->setObjectName(QStringLiteral("DbENCodRegiao"));
    DbENCodRegiao->SetPicture(QStringLiteral("999"));
    DbENCodRegiao->SetDataSource(DataSource());
    DbENCodRegiao->SetDataField(QStringLiteral("CODREGIAO"));
    AdicionaCampo(QStringLiteral("Código"), DbENCodRegiao);
    DbECDescricao = new TCvDbEditChar(PanelDados);
    DbECDescricao->setObjectName(QStringLiteral("DbECDescricao"));
    DbECDescricao->SetMaxLength(50);
    DbECDescricao->SetCharCase(ecUpperCase);
    DbECDescricao->SetDataSource(DataSource());
    DbECDescricao->SetDataField(QStringLiteral("DESCRICAO"));
    DbECDescricao->Corvane()->Obrigatorio = true;
    AdicionaCampo(QStringLiteral("Descrição"), DbECDescricao);
    DbMObservacao = new TCvDbMemo(PanelDados);
    DbMObservacao->setObjectName(QStringLiteral("DbMObservacao"));
    DbMObservacao->SetDataSource(DataSource());
    DbMObservacao->SetDataField(QStringLiteral("OBSERVACAO"));
    AdicionaCampo(QStringLiteral("Observação"), DbMObservacao);

    ToolBar->SetCampoChave(DbENCodRegiao);
    Parametros = {QStringLiteral("FK_GRUPOEMPRESAS"), QStringLiteral("FK_EMPRESAS"),
                  QStringLiteral("TipoSelect"), QStringLiteral("PK")};
    ToolBar->CamposPesquisa = QStringLiteral("CODREGIAO|Código;DESCRICAO|Descrição;");
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(QStringLiteral("REGIÃO"));
    ToolBar->Generator = QStringLiteral("G_REGIAO");
    // the list report comes with the report selection forms
    ToolBar->OnAfterModoConsulta = [this](QObject*) { ToolBar->BotaoImprime->setEnabled(false); };
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (Ambiente)
            Ambiente->SetFieldEmpresa(*cds(), QStringLiteral("FK_EMPRESAS"),
                                      QStringLiteral("FK_GRUPOEMPRESAS"));
    };
    UsaEmpresa = true;
}

int AbreCadRegiao(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadRegiao(Owner), Pk);
}
