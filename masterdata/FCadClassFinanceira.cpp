/*
 * Builds the form for financial classifications, whose codes are made of levels under a mask set
 * by the company. A code can be typed or picked from a list of levels, and both ways end in the
 * same control and column. On validation the segments are checked, a changed code is sent to a
 * provider that may answer with another one, and the resulting code is tested for duplicates among
 * the owner's rows. The picker is usable only in edit mode, through its button or the keyboard.
 */
#include "masterdata/FCadClassFinanceira.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "masterdata/CodigoClassFinanceira.h"
#include "masterdata/FNiveisClassFinanceira.h"
#include "components/LibLookupsRateio.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

TCadClassFinanceira::TCadClassFinanceira(QWidget* owner)
    : TCadastroBase(owner, u"CadClassFinanceira"_s, u"Classificação Financeira"_s,
                    u"DmCadClassifFinanceira"_s, u"dspCadClassifFinanceira"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbECCodigo         = c.Campo<TCvDbEditChar>( u"DbECCodigo"_s,         {}, u"CODIGOCLASSIFICACAO"_s,   u"Código"_s);
    DbECDescricao      = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s,      {}, u"DESCRICAO"_s,             u"Descrição"_s,   Obrigatorio);
    DbCBReceitaDespesa = c.Campo<TCvDbComboBox>( u"DbCBReceitaDespesa"_s, {}, u"RECEITADESPESA"_s,        u"Tipo"_s,        Obrigatorio);
    DbCBAtivo          = c.Campo<TCvDbCheckBox>( u"DbCBAtivo"_s,          {}, u"ATIVO"_s,                 u"Ativo"_s);
    DbCBCustoIndireto  = c.Campo<TCvDbCheckBox>( u"DbCBCustoIndireto"_s,  {}, u"CUSTOINDIRETOPRODUCAO"_s, u"Custo Indireto para Produção"_s);
    // clang-format on
    DbECDescricao->SetMaxLength(50);
    DbCBReceitaDespesa->SetItems({u"D - Despesa"_s, u"R - Receita"_s});
    // the mask of the company's codes ("99.99.999" usually)
    const QString mascara = ConfigFinanTexto(u"MascaraClassFinanceira"_s);
    // A blank setting leaves the control without a mask from here.
    if (!mascara.trimmed().isEmpty()) DbECCodigo->SetPicture(mascara);

    // the level picker beside the code
    BtnListaNiveis = new QToolButton(PanelDados);
    BtnListaNiveis->setObjectName(u"BtnListaNiveis"_s);
    BtnListaNiveis->setText(u"..."_s);
    BtnListaNiveis->setToolTip(u"Níveis de Classificação Financeira - [Alt + Seta p/ Baixo]"_s);
    BtnListaNiveis->setEnabled(false);
    // The comma expression looks up the row and then tests it; linha stays -1 when the field is
    // not in the form layout, and the move is skipped.
    if (int linha = -1; (campos_->getWidgetPosition(DbECCodigo, &linha, nullptr), linha >= 0)) {
        auto* h = new QWidget(PanelDados);
        auto* hl = new QHBoxLayout(h);
        hl->setContentsMargins(0, 0, 0, 0);
        // The field must leave its cell before the container can take it, since a form layout
        // refuses a widget for an occupied cell. The row and its caption stay in place.
        campos_->removeWidget(DbECCodigo);
        DbECCodigo->setParent(h);
        hl->addWidget(DbECCodigo, 1);
        hl->addWidget(BtnListaNiveis);
        campos_->setWidget(linha, QFormLayout::FieldRole, h);
    }
    connect(BtnListaNiveis, &QToolButton::clicked, this, [this] { ListaNiveis(); });
    DbECCodigo->installEventFilter(this);

    // A separate dataset for the code query, on the same server as the register, so that asking
    // for a code does not disturb the open records.
    cdsProxCodigo_ = std::make_unique<TCvClientDataSet>(u"cdsProxCodClassFinanceiro"_s, this);
    cdsProxCodigo_->SetRemoteServer(cds()->RemoteServer());
    cdsProxCodigo_->SetProviderName(u"dspProxCodClassFinanceiro"_s);
    // CodigoValido is called first so that it runs whatever lValido already holds.
    DbECCodigo->SetOnValida([this](QObject*, bool& lValido) { lValido = CodigoValido() && lValido; });

    UsaEmpresa = true;
    ToolBar->SetCampoChave(DbECCodigo);
    // the provider takes the key (0: all) and the owner; no TipoSelect
    Parametros = {u"PK"_s, u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s};
    // Keeps the rows in code order, which places an upper level next to the codes that begin with
    // it.
    cds()->SetIndexFieldNames(u"CODIGOCLASSIFICACAO"_s);
    ToolBar->CamposPesquisa =
        u"CODIGOCLASSIFICACAO|Código;DESCRICAO|Descrição;RECEITADESPESA|Receita/Despesa;ATIVO|Ativo;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->Generator = u"G_CLASSFINANCEIRA"_s;
    Grid->SetColunas({u"CODIGOCLASSIFICACAO"_s, u"DESCRICAO"_s, u"RECEITADESPESA"_s, u"ATIVO"_s});
    // The defaults are written only if the click really led to an insert.
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() != dsInsert) return;
        if (Ambiente) Ambiente->SetFieldEmpresa(*cds(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
        cds()->FieldByName(u"ATIVO")->SetAsString(u"S"_s);
        cds()->FieldByName(u"CUSTOINDIRETOPRODUCAO")->SetAsString(u"S"_s);
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) { BtnListaNiveis->setEnabled(true); };
    ToolBar->OnAfterModoConsulta = [this](QObject*) { BtnListaNiveis->setEnabled(false); };
    ImprimePorAbertura(ToolBar, this, u"AbreSelRelatorioClassFinanceira"_s);
}

// Defined here, where TCvClientDataSet is a complete type, as the unique_ptr needs in order to
// delete it.
TCadClassFinanceira::~TCadClassFinanceira() = default;

// Checks and may also rewrite the code: the provider's answer replaces the typed text in the
// control and in the record. The local text is updated too, so the duplicate test sees the final
// code. If "01.02" is typed and the answer is "01.02.003", it is "01.02.003" that gets searched.
bool TCadClassFinanceira::CodigoValido() {
    QString texto = DbECCodigo->text();
    if (!SegmentosClassFinanceiraValidos(texto)) {
        MensagemComponente(u"Codigo inválido para a Classificação Financeira."_s, 1, 2);
        return false;
    }
    // a typed upper level becomes the next free code below it
    if (texto != DbECCodigo->TextoAnterior) {
        TParams& p = cdsProxCodigo_->Params();
        // The parameters are created on the first call and reused by later ones.
        if (p.IsEmpty()) {
            p.CreateParam(ftInteger, u"FK_Empresas"_s);
            p.CreateParam(ftInteger, u"FK_GrupoEmpresas"_s);
            p.CreateParam(ftString, u"cCodigoNivel"_s);
        }
        if (Ambiente) Ambiente->SetParamEmpresa(p, u"FK_Empresas"_s, u"FK_GrupoEmpresas"_s);
        p.FindParam(u"cCodigoNivel")->SetAsString(texto);
        // Closing first makes the open run again with the new parameter values.
        cdsProxCodigo_->Close();
        cdsProxCodigo_->Open();
        TField* r = cdsProxCodigo_->FindField(u"CRESULT");
        // With no row or a null result, the typed code stands.
        if (r && !cdsProxCodigo_->IsEmpty() && !r->IsNull()) {
            texto = r->AsString();
            DbECCodigo->SetText(texto);
            if (cds()->State() == dsInsert || cds()->State() == dsEdit)
                cds()->FieldByName(u"CODIGOCLASSIFICACAO")->SetAsString(texto);
        }
        cdsProxCodigo_->Close();
    }
    const int grupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    // Leaves out the record itself and covers both kinds of owner. Record 7, company 3 and group 2
    // give "PK <> 7 and (FK_Empresas = 3 or  FK_GrupoEmpresas = 2)".
    const QString condicao =
        u"PK <> %1 and (FK_Empresas = %2 or  FK_GrupoEmpresas = %3)"_s.arg(cds()->PegaPk())
            .arg(empresa)
            .arg(grupo);
    if (ExisteRegistro(u"ClassFinanceira"_s, u"CodigoClassificacao"_s, texto.trimmed(), condicao, QString(),
                       nullptr, false)) {
        MensagemComponente(u"Código já existe"_s, 1, 2);
        return false;
    }
    return true;
}

void TCadClassFinanceira::ListaNiveis() {
    // The keyboard shortcut arrives here without passing through the button, so the enabled state
    // is what keeps the picker closed outside edit mode.
    if (!BtnListaNiveis->isEnabled()) return;
    const QString codigo = AbreNiveisClassFinanceira(this, DbECCodigo->text());
    AplicaNivelEscolhido(codigo);
}

// An empty code means no level was chosen: the current code stays, but the focus still returns to
// the field. The column is written only during insert or edit.
void TCadClassFinanceira::AplicaNivelEscolhido(const QString& Codigo) {
    if (!Codigo.isEmpty()) {
        DbECCodigo->SetText(Codigo);
        if (cds()->State() == dsInsert || cds()->State() == dsEdit)
            cds()->FieldByName(u"CODIGOCLASSIFICACAO")->SetAsString(Codigo);
    }
    DbECCodigo->setFocus();
    // The cursor goes to the first position still to be filled, so typing continues the chosen
    // level; a result of 6 puts it before the seventh character. With no blank left, the whole
    // code is selected and the next key replaces it.
    const int branco = PrimeiroBrancoCodigo(DbECCodigo->text());
    if (branco >= 0)
        DbECCodigo->setCursorPosition(branco);
    else
        DbECCodigo->selectAll();
}

// Alt or Ctrl with the down arrow opens the picker. Returning true consumes the key, so the edit
// does not handle it as well; other events go on to the base class.
bool TCadClassFinanceira::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == DbECCodigo && Evento->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(Evento);
        if (e->key() == Qt::Key_Down && (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            ListaNiveis();
            return true;
        }
    }
    return TCadastroBase::eventFilter(Objeto, Evento);
}

int AbreCadClassFinanceira(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadClassFinanceira(Owner), Pk);
}
