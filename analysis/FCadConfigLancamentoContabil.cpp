/*
 * Builds the maintenance form for accounting export layouts as a three-level tree: the layout
 * record, its areas, and the ordered fields of the current area. The two lower levels are datasets
 * nested in the level above, so AposAbrir has to link them from the outside in, and the destructor
 * unlinks them in the opposite order. Each detail toolbar hangs from the toolbar of the level
 * above, which makes the chain ToolBar, TBDAreas, TBDCampos. The list loaded by
 * CarregaCamposDisponiveis serves both the combo box and the formula check, so it must be filled
 * before a formula is validated. Export and import work on the same three datasets and are
 * switched off while a layout is being edited.
 */
#include "analysis/FCadConfigLancamentoContabil.h"

#include "analysis/LancamentosContabeis.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "components/LibEditoresConfiguracao.h"
#include "framework/LibRegrasBancarias.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "reports/CvInterpretador.h"
#include "reports/LibFormulasEditores.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Reads a field as text by its UTF-16 name; it only shortens the concatenation in OnCalcFields.
QString Texto(TClientDataSet& ds, const char16_t* campo) {
    return ds.FieldByName(QString::fromUtf16(campo))->AsString();
}
} // namespace

TCadConfigLancamentoContabil::TCadConfigLancamentoContabil(QWidget* owner)
    : TCadastroBase(owner, u"CadConfigLancamentoContabil"_s,
                    u"Configuração Exportação de Lançamento Contábeis"_s, u"DMExportacaoContabil"_s,
                    u"dspConfigLctoContabil"_s) {
    // ImportaArquivo uses this same name as the key of the layout's dataset, so the two must
    // change together.
    cds()->SetName(u"cdsConfigLctoContabil"_s);
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo         = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,         u"999999"_s, u"CODIGO"_s,         u"Código"_s);
    DbECDescricao      = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s,      {},          u"DESCRICAO"_s,      u"Descrição"_s, Obrigatorio);
    DbECNomeArquivo    = c.Campo<TCvDbEditChar>( u"DbECNomeArquivo"_s,    {},          u"NOMEARQUIVO"_s,    u"Nome Arquivo"_s);
    DbECCaminhoArquivo = c.Campo<TCvDbEditChar>( u"DbECCaminhoArquivo"_s, {},          u"CAMINHOARQUIVO"_s, u"Caminho Arquivo"_s);
    DbCBSolicitaLote   = c.Campo<TCvDbCheckBox>( u"DbCBSolicitaLote"_s,   {},          u"SOLICITALOTE"_s,   u"Solicita Lote"_s);
    // clang-format on
    DbECDescricao->SetMaxLength(50);
    DbECNomeArquivo->SetMaxLength(50);
    DbECCaminhoArquivo->SetMaxLength(100);
    // The file name is itself a formula, held to the same rule as a calculated field. The check
    // runs only in edit mode, so browsing saved layouts raises no message, and lValido is only
    // ever lowered, which keeps an earlier refusal standing.
    DbECNomeArquivo->SetOnValida([this](QObject*, bool& lValido) {
        if (cds()->EmEdicao() && !ValidaFormula(DbECNomeArquivo->text())) lValido = false;
    });

    // --- areas: one of each kind ---
    cdsAreas_ = std::make_unique<TCvClientDataSet>(u"cdsAreaLctoContabil"_s, this);
    // Areas are shown by the key of their type, not in the order they were typed.
    cdsAreas_->SetIndexFieldNames(u"FK_TIPOAREALANCAMENTOCONTABIL"_s);
    auto* fonteAreas = new TDataSource(this);
    fonteAreas->SetDataSet(cdsAreas_.get());
    const TGrupoDetalhe areas = AbreGrupoDetalhe(PanelDados, u"GBAreas"_s, u"Áreas"_s, u"TBDAreas"_s);
    TBDAreas = areas.ToolBar;
    DbLCBTipoArea = CriaLookupBancario(
        areas.Grupo,
        {u"DbLCBTipoArea"_s,
         u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOAREALANCAMENTOCONTABIL T "
         u"Where ClausulaLookup"_s,
         u"T"_s, u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s},
        fonteAreas, u"FK_TIPOAREALANCAMENTOCONTABIL"_s);
    DbLCBTipoArea->Corvane()->Obrigatorio = true;
    areas.Campos->addRow(u"Tipo Área"_s, DbLCBTipoArea);
    GridAreas = FechaGrupoDetalhe(areas, campos_, u"GridAreas"_s, fonteAreas, cdsAreas_.get());
    GridAreas->SetColunas(std::vector<TColunaDbGrid>{{u"FK_TIPOAREALANCAMENTOCONTABIL"_s, u"Tipo Área"_s}});
    // Ties a new area to its layout: the PK of the master goes into FK_CONFIGLANCAMENTOCONTABIL,
    // and the area's own key comes from the generator named below.
    TBDAreas->FieldMaster = u"PK"_s;
    TBDAreas->FieldLink = u"FK_CONFIGLANCAMENTOCONTABIL"_s;
    TBDAreas->Generator = u"G_AreaLancamentoContabil"_s;
    // Works with SetCampoChave below: the area type is the key that is compared, so a second area
    // of the same type is refused within a layout.
    TBDAreas->AceitaRepetidos = false;
    TBDAreas->SetToolBarMaster(ToolBar);
    TBDAreas->SetCampoChave(DbLCBTipoArea, u"FK_TIPOAREALANCAMENTOCONTABIL"_s);

    // --- fields of the current area ---
    cdsCampos_ = std::make_unique<TCvClientDataSet>(u"cdsCamposLctoContabil"_s, this);
    cdsCampos_->SetIndexFieldNames(u"ORDEM"_s);
    // The size covers the three joined parts: 500 for the fixed text, 500 for the formula, and 50
    // left for the field name.
    cdsCampos_->AddCalculatedField(u"CalcCampoTextoCalc"_s, ftString, 1050);
    // Joins the three sources without a separator. As UmaOrigem keeps only one of them filled, the
    // grid shows just that one: an empty CAMPO, "ABC" in TEXTOFIXO and an empty CALCULADO give
    // "ABC".
    cdsCampos_->OnCalcFields = [](TClientDataSet& ds) {
        ds.FieldByName(u"CalcCampoTextoCalc")
            ->SetAsString(Texto(ds, u"CAMPO") + Texto(ds, u"TEXTOFIXO") + Texto(ds, u"CALCULADO"));
    };
    auto* fonteCampos = new TDataSource(this);
    fonteCampos->SetDataSet(cdsCampos_.get());
    const TGrupoDetalhe campos = AbreGrupoDetalhe(PanelDados, u"GBCampos"_s, u"Campos"_s, u"TBDCampos"_s);
    TBDCampos = campos.ToolBar;
    TCamposCadastro f(campos.Grupo, campos.Campos, fonteCampos);
    // clang-format off
    DbENOrdem     = f.Campo<TCvDbEditNum>(  u"DbENOrdem"_s,     u"999"_s, u"ORDEM"_s,     u"Ordem"_s, Obrigatorio);
    DbCBCampo     = f.Campo<TCvDbComboBox>( u"DbCBCampo"_s,     {},       u"CAMPO"_s,     u"Campo"_s);
    DbECTextoFixo = f.Campo<TCvDbEditChar>( u"DbECTextoFixo"_s, {},       u"TEXTOFIXO"_s, u"Texto Fixo"_s);
    DbECCalculado = f.Campo<TCvDbEditChar>( u"DbECCalculado"_s, {},       u"CALCULADO"_s, u"Calculado"_s);
    // clang-format on
    DbECTextoFixo->SetMaxLength(500);
    DbECCalculado->SetMaxLength(500);
    GridCampos = FechaGrupoDetalhe(campos, campos_, u"GridCampos"_s, fonteCampos, cdsCampos_.get());
    GridCampos->SetColunas(std::vector<TColunaDbGrid>{
        {u"ORDEM"_s, u"Ordem"_s}, {u"CalcCampoTextoCalc"_s, u"Campo / Texto Fixo / Calculado"_s}});
    // Same link as for the areas, one level down: the master here is the current area, not the
    // layout.
    TBDCampos->FieldMaster = u"PK"_s;
    TBDCampos->FieldLink = u"FK_AREALANCAMENTOCONTABIL"_s;
    TBDCampos->Generator = u"G_CampoLancamentoContabil"_s;
    TBDCampos->FieldCodigoItem = u"ORDEM"_s;
    // A repeated order has to be accepted on saving, because typing an order already in use is how
    // a field is inserted between others; RenumeraOrdemCampos then separates the two.
    TBDCampos->AceitaRepetidos = true;
    TBDCampos->SetToolBarMaster(TBDAreas);

    // The formula is checked before UmaOrigem runs, so a refused formula does not wipe a field
    // name or fixed text that was valid.
    DbECCalculado->SetOnValida([this](QObject*, bool& lValido) {
        if (cdsCampos_->EmEdicao() && !ValidaFormula(DbECCalculado->text())) lValido = false;
        if (lValido) UmaOrigem(DbECCalculado);
    });
    // These two have nothing to validate; the event is used only to learn that the control was
    // left, so that the other sources can be cleared.
    DbCBCampo->SetOnValida([this](QObject*, bool&) { UmaOrigem(DbCBCampo); });
    DbECTextoFixo->SetOnValida([this](QObject*, bool&) { UmaOrigem(DbECTextoFixo); });
    // From here on origem_ knows the form, the dataset and the three rival controls; eventFilter
    // and UmaOrigem only forward to it.
    origem_.Liga(this, cdsCampos_.get(), DbCBCampo, DbECTextoFixo, DbECCalculado);
    // Runs after the save, when the record already has its key; that key tells the renumbering
    // which field must keep its place.
    TBDCampos->BotaoGrava->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        RenumeraOrdemCampos(cdsCampos_->PegaPk());
    };

    // The callback that supplies the title calls AposAbrir first, so the areas and fields are
    // linked to the current layout before the description is read. The buttons come back as a
    // pair, in the order export, import.
    std::tie(BtnExporta, BtnImporta) = CriaBotoesExportaImporta(
        this, u"Exporta"_s, {},
        [this] {
            AposAbrir();
            return u"Config.Lançamentos Contábeis - "_s + cds()->FieldByName(u"DESCRICAO")->AsString();
        },
        u"Config. Lançamentos Contábeis"_s, [this](const QString& a) { ExportaArquivo(a); },
        [this](const QString& a) { ImportaArquivo(a); });

    ValidaCodigoUnico(DbENCodigo, u"CONFIGLANCAMENTOCONTABIL"_s, u"CODIGO"_s);
    ConfiguraToolBarConfiguracao(this, DbENCodigo, u"CONFIGURACAÇÃO EXPORTAÇÃO PRODUTOS"_s,
                                 u"G_ConfigLancamentoContabil"_s);
    // The state is tested because a click on the include button need not end in an insert; without
    // the test the field could be written on a record that is not being added.
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() == dsInsert) cds()->FieldByName(u"SOLICITALOTE")->SetAsString(u"N"_s);
    };
    // Export and import read or replace the same datasets the user is editing, so both stay
    // disabled until the toolbar returns to query mode. The field list is reloaded here so that
    // the formula check uses the current names.
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        BtnExporta->setEnabled(false);
        BtnImporta->setEnabled(false);
        CarregaCamposDisponiveis();
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        BtnExporta->setEnabled(true);
        BtnImporta->setEnabled(true);
    };
    ToolBar->BotaoImprime->setEnabled(false);
    // First load, so that the combo box and the identifier check have their names even before any
    // edit begins.
    CarregaCamposDisponiveis();
    resize(720, 860);
}

// Detaches the innermost dataset first. The fields are nested in the areas and the areas in the
// base class's dataset, which outlives these members, so no link may remain when they are
// destroyed.
TCadConfigLancamentoContabil::~TCadConfigLancamentoContabil() {
    cdsCampos_->SetDataSetField(nullptr);
    cdsAreas_->SetDataSetField(nullptr);
}

// The fields live inside a column of the areas dataset, so they can be linked only once the areas
// are active; with no active areas the second link is skipped.
void TCadConfigLancamentoContabil::AposAbrir() {
    LigaDetalhe(*cdsAreas_, *cds(), u"QAreaLctoContabil");
    if (cdsAreas_->Active()) LigaDetalhe(*cdsCampos_, *cdsAreas_, u"QCamposLctoContabil");
}

void TCadConfigLancamentoContabil::CarregaCamposDisponiveis() {
    campos_lista_ = CamposLancamentoContabil();
    campos_lista_.sort(Qt::CaseInsensitive);
    DbCBCampo->SetItems(campos_lista_);
}

// Surrounding blanks and letter case are ignored, so " valor " matches an entry "VALOR". With an
// empty list every name is refused.
bool TCadConfigLancamentoContabil::ValidaIdentificadorFormula(const QString& Nome) const {
    return campos_lista_.contains(Nome.trimmed(), Qt::CaseInsensitive);
}

// The shared editor check parses the formula and asks back, through the callback, whether a name
// is known; the knowledge of entry fields stays in this class.
bool TCadConfigLancamentoContabil::ValidaFormula(const QString& Formula) {
    return ValidaFormulaEditor(Formula,
                               [this](const QString& Nome) { return ValidaIdentificadorFormula(Nome); });
}

// Only observes: the event goes on to the base class, and its answer is returned unchanged, so no
// key or focus change is swallowed here.
bool TCadConfigLancamentoContabil::eventFilter(QObject* Alvo, QEvent* Evento) {
    origem_.Observa(Alvo, Evento);
    return TCadastroBase::eventFilter(Alvo, Evento);
}

void TCadConfigLancamentoContabil::UmaOrigem(QObject* Controle) {
    origem_.Preenchido(Controle);
}

// With orders 1, 2, 3 and a new field saved as 2, the new one stays 2 and the old 2 and 3 become 3
// and 4.
void TCadConfigLancamentoContabil::RenumeraOrdemCampos(int PkSalvo) {
    RenumeraCamposDataSet(*cdsCampos_, PkSalvo);
}

// Passes each level with its generator and, for the two details, the foreign key to the level
// above, so that the parent links can be expressed in the exported text.
QString TCadConfigLancamentoContabil::ExportaLayoutLancamento() {
    return ExportaLayoutAreas(
        *cds(), u"G_ConfigLancamentoContabil"_s,
        {cdsAreas_.get(), u"G_AreaLancamentoContabil"_s, u"FK_ConfigLancamentoContabil"_s},
        {cdsCampos_.get(), u"G_CampoLancamentoContabil"_s, u"FK_AreaLancamentoContabil"_s}, true);
}

bool TCadConfigLancamentoContabil::ExportaArquivo(const QString& Arquivo) {
    return GravaArquivoConfiguracao(Arquivo, ExportaLayoutLancamento());
}

// Each dataset is paired with its name in the text, from the outer level to the inner one. The
// names equal those given in the constructor, and the details are linked both before and after the
// import.
void TCadConfigLancamentoContabil::ImportaArquivo(const QString& Arquivo) {
    ImportaConfiguracaoCadastro(this, Arquivo,
                                {{u"cdsConfigLctoContabil"_s, cds()},
                                 {u"cdsAreaLctoContabil"_s, cdsAreas_.get()},
                                 {u"cdsCamposLctoContabil"_s, cdsCampos_.get()}},
                                u"G_ConfigLancamentoContabil"_s, TLigaDetalhesImportacao::AntesEDepois,
                                GridCampos);
}

// The form is owned by the unique_ptr although it has a Qt parent; deleting it also removes it
// from that parent. A key left in PkRetorno takes precedence over the record on screen, and an
// empty dataset yields 0.
int AbreCadConfigLancamentoContabil(QWidget* Owner, int Pk) {
    std::unique_ptr<TCadConfigLancamentoContabil> form(new TCadConfigLancamentoContabil(Owner));
    if (!form->Inicializa(Pk)) return 0;
    ShowFormModal(form.get());
    if (form->ToolBar->PkRetorno != 0) return form->ToolBar->PkRetorno;
    return form->cds()->Active() && !form->cds()->IsEmpty() ? form->cds()->PegaPk() : 0;
}
