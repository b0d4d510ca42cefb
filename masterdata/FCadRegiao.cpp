#include "masterdata/FCadRegiao.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "components/LibFuncoesEditChar.h"
#include "framework/LibAberturas.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"

using namespace Qt::StringLiterals;

TCadRegiao::TCadRegiao(QWidget* owner)
    : TCadastroBase(owner, u"CadRegiao"_s, u"Região"_s,
                    u"DmCadRegiao"_s, u"dspCadRegiao"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodRegiao = c.Campo<TCvDbEditNum>(  u"DbENCodRegiao"_s, u"999"_s, u"CODREGIAO"_s,  u"Código"_s);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},       u"DESCRICAO"_s,  u"Descrição"_s,   Obrigatorio);
    DbMObservacao = c.Campo<TCvDbMemo>(     u"DbMObservacao"_s, {},       u"OBSERVACAO"_s, u"Observação"_s);
    // clang-format on
    DbECDescricao->SetMaxLength(50);
    DbECDescricao->SetCharCase(ecUpperCase);

    UsaEmpresa = true;
    // a code names one region of the company or group
    ValidaCodigoUnico(DbENCodRegiao, u"Regiao"_s, u"CodRegiao"_s);

    ToolBar->SetCampoChave(DbENCodRegiao);
    Parametros = {u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s,
                  u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"CODREGIAO|Código;DESCRICAO|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"REGIÃO"_s);
    ToolBar->Generator = u"G_REGIAO"_s;
    // printing is the list report's selection
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) { ExecutaAbertura(u"AbreSelRelatorioRegiao"_s, this); };
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (Ambiente)
            Ambiente->SetFieldEmpresa(*cds(), u"FK_EMPRESAS"_s,
                                      u"FK_GRUPOEMPRESAS"_s);
        ExigeCodigo();
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) { ExigeCodigo(); };
}

// A region is known by its code within the company or group, and the database keeps one region
// per code there, an empty one included: the code is required unless the company's automatic
// numbering gives it on saving.
void TCadRegiao::ExigeCodigo() {
    DbENCodRegiao->Corvane()->Obrigatorio = !ToolBar->NumeracaoAutomatica();
}

int AbreCadRegiao(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadRegiao(Owner), Pk);
}
