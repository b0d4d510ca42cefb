#include "masterdata/FCadParametrosCodigosCadastros.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

#include <QAbstractButton>

using namespace Qt::StringLiterals;

TCadParametrosCodigosCadastros::TCadParametrosCodigosCadastros(QWidget* owner)
    : TCadastroBase(owner, u"CadParametrosCodigosCadastros"_s, u"Parametrização de Códigos dos Cadastros"_s,
                    u"DMCadParametrosCodigosCadastros"_s, u"dspParametrosCodigosCadastros"_s) {
    DbLCBTipoCadastro = new TCvDbLookupComboBox(PanelDados);
    DbLCBTipoCadastro->setObjectName(u"DbLCBTipoCadastro"_s);
    DbLCBTipoCadastro->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    DbLCBTipoCadastro->SetSQL(
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCADASTRO T Where T.PK <> 49 and ClausulaLookup"_s);
    DbLCBTipoCadastro->ListNomeTabelas = u"T"_s;
    DbLCBTipoCadastro->SetKeyField(u"PK"_s);
    DbLCBTipoCadastro->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBTipoCadastro->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBTipoCadastro->ListField = u"T.CODIGO;T.DESCRICAO"_s;
    DbLCBTipoCadastro->ListFieldDisplay = u"Código;Descrição"_s;
    DbLCBTipoCadastro->ListFieldLength = u"50;200"_s;
    DbLCBTipoCadastro->SetDataSource(DataSource());
    DbLCBTipoCadastro->SetDataField(u"FK_TIPOCADASTRO"_s);
    DbLCBTipoCadastro->Corvane()->Obrigatorio = true;
    DbLCBTipoCadastro->SetOnValida([this](QObject*, bool& lValido) { lValido = TipoValido() && lValido; });
    // the kind's description goes into the rule
    DbLCBTipoCadastro->OnAfterDisplayEdits = [this](QObject*) {
        if (!cds()->EmEdicao()) return;
        TClientDataSet* l = DbLCBTipoCadastro->DataSetLookup();
        if (!l || !l->Active() || l->IsEmpty()) return;
        if (l->FieldByName(u"PK")->AsInteger() != cds()->FieldByName(u"FK_TIPOCADASTRO")->AsInteger()) return;
        TField* d = cds()->FieldByName(u"DESCRICAO");
        const bool leitura = d->ReadOnly();
        d->SetReadOnly(false);
        d->SetAsString(l->FieldByName(u"DESCRICAO")->AsString());
        d->SetReadOnly(leitura);
    };
    AdicionaCampo(u"Tipo Cadastro"_s, DbLCBTipoCadastro);
    TCamposCadastro c = Campos();
    // clang-format off
    DbCBSequencial   = c.Campo<TCvDbCheckBox>( u"DbCBSequencial"_s,   {},              u"SEQUENCIAL"_s,   u"Código Sequencial Automático"_s);
    DbENUltimoNumero = c.Campo<TCvDbEditNum>(  u"DbENUltimoNumero"_s, u"999.999.999"_s, u"ULTIMONUMERO"_s, u"Ínicio Sequência"_s);
    DbECSequencia    = c.Campo<TCvDbEditChar>( u"DbECSequencia"_s,    {},              u"SEQUENCIA"_s,    u"Sequência Atual"_s);
    // clang-format on
    DbECSequencia->setReadOnly(true);
    DbECSequencia->setFocusPolicy(Qt::NoFocus);
    connect(DbCBSequencial, &QAbstractButton::clicked, this, [this] { AplicaSequencial(); });

    Grid->SetColunas({u"DESCRICAO"_s, u"SEQUENCIAL"_s, u"ULTIMONUMERO"_s, u"SEQUENCIA"_s});
    Grid->show();
    ToolBar->SetCampoChave(DbLCBTipoCadastro);
    ToolBar->OtimizaSelect = false;
    ToolBar->Generator = u"G_PARAMETRONUMERACAO"_s;
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() != dsInsert) return;
        cds()->FieldByName(u"SEQUENCIAL")->SetAsString(u"S"_s);
        AplicaSequencial();
    };
    ToolBar->BotaoAltera->OnAfterClick = [this](TCustomButton*) {
        // the owner is given again on saving
        if (cds()->State() != dsEdit) return;
        cds()->FieldByName(u"FK_EMPRESAS")->Clear();
        cds()->FieldByName(u"FK_GRUPOEMPRESAS")->Clear();
        AplicaSequencial();
    };
    static_cast<TBtnGrava*>(ToolBar->BotaoGrava)->OnBeforePost = [this](TCustomButton* b) {
        // the combo is checked again here: the form's checks pass over a combo's panel
        if (!TipoValido()) {
            b->InterrompeProcesso();
            return;
        }
        DefineDono();
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        ToolBar->BotaoImprime->setEnabled(false);
        if (cds()->Active() && cds()->IndexFieldNames() != QLatin1String("DESCRICAO"))
            cds()->SetIndexFieldNames(u"DESCRICAO"_s);
    };
    resize(620, 480);
}

void TCadParametrosCodigosCadastros::PreparaParametros() {
    TParams& p = cds()->Params();
    if (p.IsEmpty()) {
        p.CreateParam(ftInteger, u"FK_EMPRESAS"_s);
        p.CreateParam(ftInteger, u"FK_GRUPOEMPRESAS"_s);
    }
    // the rules of the company, of its group, and the global ones
    p.ParamByName(u"FK_EMPRESAS").SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    p.ParamByName(u"FK_GRUPOEMPRESAS").SetAsInteger(Ambiente ? Ambiente->PkGrupoEmpresas : 0);
    cds()->IgnoraTipoSelect = true;
}

bool TCadParametrosCodigosCadastros::Inicializa(int) {
    PreparaParametros();
    if (!ToolBar->Inicializa(maTodos, 0, false)) return false;
    if (cds()->Active()) cds()->SetIndexFieldNames(u"DESCRICAO"_s);
    return true;
}

void TCadParametrosCodigosCadastros::AplicaSequencial() {
    if (!cds()->EmEdicao()) return;
    const bool sequencial = cds()->FieldByName(u"SEQUENCIAL")->AsString() == QLatin1String("S");
    DbENUltimoNumero->setEnabled(sequencial);
    if (!sequencial) cds()->FieldByName(u"ULTIMONUMERO")->SetAsInteger(0);
}

bool TCadParametrosCodigosCadastros::TipoValido() {
    if (!cds()->EmEdicao()) return true;
    // the kind's code, which is its key
    const QString codigo = QString::number(cds()->FieldByName(u"FK_TIPOCADASTRO")->AsInteger());
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    const int grupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    const QString condicao = u"PK <> %1 and (FK_Empresas = %2 or FK_GrupoEmpresas = %3 or (FK_Empresas is null "
                             "and FK_GrupoEmpresas is null))"_s.arg(cds()->PegaPk())
                                 .arg(empresa)
                                 .arg(grupo);
    if (ExisteRegistro(u"ParametroNumeracao"_s, u"FK_TipoCadastro"_s, codigo, condicao, QString(), nullptr, false)) {
        MensagemComponente(u"Código já existe"_s, 1, 2);
        return false;
    }
    return true;
}

void TCadParametrosCodigosCadastros::DefineDono() {
    if (!cds()->EmEdicao()) return;
    TField* empresa = cds()->FieldByName(u"FK_EMPRESAS");
    TField* grupo = cds()->FieldByName(u"FK_GRUPOEMPRESAS");
    empresa->Clear();
    grupo->Clear();
    QStringList flags;
    ExisteRegistro(u"TipoCadastro"_s, u"PK"_s, QString::number(cds()->FieldByName(u"FK_TIPOCADASTRO")->AsInteger()),
                   QString(), u"UTILIZAEMPRESA;UTILIZAGRUPOEMPRESA"_s, &flags, false);
    const bool porEmpresa = flags.value(0) == QLatin1String("S");
    const bool porGrupo = flags.value(1) == QLatin1String("S");
    if (!porEmpresa && !porGrupo) return; // a global rule
    const int pkGrupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    if (porGrupo && pkGrupo != 0)
        grupo->SetAsInteger(pkGrupo);
    else
        empresa->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
}

void AbreCadParametrosCodigosCadastros(QWidget* Owner) {
    std::unique_ptr<TCadParametrosCodigosCadastros> form(new TCadParametrosCodigosCadastros(Owner));
    if (!form->ToolBar->LeDireitos()) return;
    if (!form->Inicializa(0)) return;
    ShowFormModal(form.get());
}
