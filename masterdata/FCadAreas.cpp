/*
 * Builds the form that registers the areas of a company or group as a hierarchy, with a tree
 * beside the record. All areas are loaded at once, which lets MontaArvore build the whole tree and
 * VinculoValido follow the parents in memory. Selecting in the tree moves the dataset, and the
 * tree is rebuilt after saving and deleting. The level chosen for an area decides whether it needs
 * a parent: a change to it passes through NivelEscolhido to AplicaNivel, which sets up the parent
 * lookup.
 */
#include "masterdata/FCadAreas.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "masterdata/ArvoreAreas.h"
#include "components/LibLookupsRateio.h"
#include "masterdata/LibSelArvore.h"
#include "platform/dataset/Field.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

TCadAreas::TCadAreas(QWidget* owner)
    : TCadastroBase(owner, u"CadAreas"_s, u"Áreas"_s, u"dmCadAreasEmpresa"_s, u"dspCadAreasEmpresa"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo    = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,    u"999999"_s, u"CODIGO"_s,    u"Código"_s);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},          u"DESCRICAO"_s, u"Descrição"_s, Obrigatorio);
    // clang-format on
    DbECDescricao->SetMaxLength(50);
    DbLCBNivel = NovoLookupRateio(
        PanelDados, DataSource(), u"FK_NIVELAREAS"_s,
        {.Nome = u"DbLCBNivel"_s,
         .Sql =
             u"Select N.PK, N.CODIGO, N.DESCRICAO From NIVELAREAS N Where (N.FK_EMPRESAS = :FK_EMPRESAS or "
             "N.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s,
         .Alias = u"N"_s,
         .CampoExibido = u"CODIGO"_s,
         .ListField = u"N.CODIGO;N.DESCRICAO"_s,
         .Abertura = u"AbreCadNivelAreasEmpresas"_s,
         .Consulta = {},
         .MinimoParaSelect = 0,
         .Picture = {}});
    DbLCBNivel->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Nível"_s, DbLCBNivel);
    // the parent: an area of the level with the highest code below the chosen level's code (the
    // level filter is left out when a stored parent is shown)
    DbLCBVinculo = NovoLookupRateio(
        PanelDados, DataSource(), u"FK_AREASEMPRESA"_s,
        {.Nome = u"DBLCBVinculo"_s,
         .Sql =
             u"Select A.PK, A.CODIGO, A.DESCRICAO From AREAS A Where (A.FK_EMPRESAS = :FK_EMPRESAS or "
             "A.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) <<and A.FK_NIVELAREAS = (Select N1.PK From NIVELAREAS "
             "N1 "
             "Where (N1.FK_EMPRESAS = :N1_Empresas or N1.FK_GRUPOEMPRESAS = :N1_GrupoEmpresas) and N1.CODIGO "
             "= "
             "(Select Max(N2.CODIGO) From NIVELAREAS N2 Where (N2.FK_EMPRESAS = :N2_Empresas or "
             "N2.FK_GRUPOEMPRESAS = :N2_GrupoEmpresas) and N2.CODIGO < :CodigoNivel))>> and ClausulaLookup"_s,
         .Alias = u"A"_s,
         .CampoExibido = u"CODIGO"_s,
         .ListField = u"A.CODIGO;A.DESCRICAO"_s,
         .Abertura = {},
         .Consulta = u"AbreSelAreaEmpresa"_s,
         .MinimoParaSelect = 0,
         .Picture = {}});
    // The parameters are set before each select because the level can change between two openings
    // of the list. Each of the three nested queries has its own company pair, and all must be
    // filled alike. With levels 1, 2 and 5, an area of level 5 is offered parents of level 2, the
    // highest code below its own, so gaps between codes do no harm.
    DbLCBVinculo->OnBeforeAtivaSelect = [this](QObject*) {
        TParams& p = DbLCBVinculo->Params();
        if (Ambiente) {
            Ambiente->SetParamEmpresa(p, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
            Ambiente->SetParamEmpresa(p, u"N1_Empresas"_s, u"N1_GrupoEmpresas"_s);
            Ambiente->SetParamEmpresa(p, u"N2_Empresas"_s, u"N2_GrupoEmpresas"_s);
        }
        // The parameter belongs to the optional part of the query, so it may be absent and is
        // looked up with a test.
        if (TParam* n = p.FindParam(u"CodigoNivel"))
            n->SetAsInteger(cds()->FieldByName(u"CODIGONIVELAREAS")->AsInteger());
    };
    DbLCBVinculo->SetOnValida([this](QObject*, bool& lValido) { lValido = VinculoValido() && lValido; });
    AdicionaCampo(u"Vínculo"_s, DbLCBVinculo);
    // clang-format off
    DbCBAtivo       = c.Campo<TCvDbCheckBox>( u"DbCBAtivo"_s,       {}, u"ATIVO"_s,       u"Ativo"_s);
    DbECResponsavel = c.Campo<TCvDbEditChar>( u"DbECResponsavel"_s, {}, u"RESPONSAVEL"_s, u"Responsável"_s);
    DbMDescritivo   = c.Campo<TCvDbMemo>(     u"DbMDescritivo"_s,   {}, u"DESCRITIVO"_s,  u"Descritivo"_s);
    // clang-format on
    DbECResponsavel->SetMaxLength(50);

    // the tree beside the record
    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(u"TreeView"_s);
    TreeView->setHeaderHidden(true);
    auto* lado = new QWidget(this);
    auto* h = new QHBoxLayout(lado);
    h->setContentsMargins(0, 0, 0, 0);
    // replaceWidget hands back the layout item that held the panel, and the caller must delete it.
    // Only the item is deleted; the panel itself lives on and is placed beside the tree two lines
    // below.
    delete layout()->replaceWidget(PanelDados, lado);
    h->addWidget(TreeView, 2);
    h->addWidget(PanelDados, 3);
    connect(TreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // There is no item when the tree is emptied. The dataset is moved only with the toolbar in
        // state 0, so that a selection cannot pull the user off a record in work.
        if (!item || ToolBar->Estado != 0 || !cds()->Active()) return;
        cds()->Locate(u"PK"_s, item->data(0, Qt::UserRole).toInt());
    });

    UsaEmpresa = true;
    ValidaCodigoUnico(DbENCodigo, u"Areas"_s, u"Codigo"_s);
    ToolBar->SetCampoChave(DbENCodigo);
    // all the areas at once
    ToolBar->OtimizaSelect = false;
    Parametros = {u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s};
    // The order by code also settles the order in which MontaArvore reads the areas, and which
    // record Last reaches in Inicializa.
    cds()->SetIndexFieldNames(u"CODIGO"_s);
    ToolBar->CamposPesquisa = u"CODIGO|Código;DESCRICAO|Descrição;CODIGONIVELAREAS|Código Nível;"
                              "DESCRICAONIVELAREAS|Descrição Nível;ATIVO|Ativo;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"ÁREAS EMPRESAS"_s);
    ToolBar->Generator = u"G_AREAS"_s;
    Grid->SetColunas(
        {u"CODIGO"_s, u"DESCRICAO"_s, u"CODIGONIVELAREAS"_s, u"DESCRICAONIVELAREAS"_s, u"ATIVO"_s});
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The click may end without an insert; the company and the active mark must then not be
        // written to the record shown.
        if (cds()->State() != dsInsert) return;
        if (Ambiente) Ambiente->SetFieldEmpresa(*cds(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
        cds()->FieldByName(u"ATIVO")->SetAsString(u"S"_s);
    };
    // the tree follows every stored change
    ToolBar->BotaoGrava->OnAfterClick = [this](TCustomButton*) { MontaArvore(); };
    ToolBar->BotaoExclue->OnAfterClick = [this](TCustomButton*) { MontaArvore(); };
    // The tree gives its room to the grid and comes back with the single-record view.
    ToolBar->BotaoGrid->OnAfterClick = [this](TCustomButton*) { TreeView->hide(); };
    ToolBar->BotaoEdit->OnAfterClick = [this](TCustomButton*) { TreeView->show(); };
    ToolBar->OnAfterModoEdicao = [this](QObject*) { AplicaModo(true); };
    ToolBar->OnAfterModoConsulta = [this](QObject*) { AplicaModo(false); };
    ImprimePorAbertura(ToolBar, this, u"AbreSelRelatorioAreas"_s);
    resize(820, 480);
}

bool TCadAreas::Inicializa(int Pk) {
    // The order matters: parameters before the opening, field events after it, and the tree last,
    // because it reads the rows and marks the current record. If the opening fails, nothing that
    // needs the fields is run.
    PreparaParametros();
    if (!ToolBar->Inicializa(maTodos, Pk, false)) return false;
    AposAbrir();
    // With no key, or one that is not among the loaded areas, the form starts on the last record,
    // which is the one with the highest code.
    if (Pk == 0 || !cds()->Locate(u"PK"_s, Pk)) cds()->Last();
    MontaArvore();
    return true;
}

void TCadAreas::AposAbrir() {
    // The event is hung on the field and not on the lookup, so a level set by code is followed as
    // well. The field exists only once the dataset is open.
    if (TField* nivel = cds()->FindField(u"FK_NIVELAREAS"))
        nivel->OnChange = [this](TField&) { NivelEscolhido(); };
}

void TCadAreas::MontaArvore() {
    TCvClientDataSet& ds = *cds();
    std::vector<TAreaArvore> areas;
    if (ds.Active()) {
        // The key is kept because the walk below leaves the dataset at its end. Controls are
        // disabled meanwhile, so they do not flicker through each record.
        const int atual = ds.PegaPk();
        ds.DisableControls();
        for (ds.First(); !ds.Eof(); ds.Next())
            areas.push_back(
                {ds.FieldByName(u"PK")->AsInteger(), ds.FieldByName(u"FK_AREASEMPRESA")->AsInteger(),
                 !ds.FieldByName(u"FK_NIVELAREAS")->IsNull(), ds.FieldByName(u"DESCRICAO")->AsString()});
        // the record shown stays the one the user was on
        if (atual == 0 || !ds.Locate(u"PK"_s, atual)) ds.First();
        // Controls are enabled only after the return to the record, so that they never show an
        // intermediate one. If the record is gone, as after a deletion, the first one is shown.
        ds.EnableControls();
    }
    // With a closed dataset the list is empty and the tree is simply cleared.
    PreencheArvoreAreas(TreeView, MontaArvoreAreas(areas));
    // Marking the current record would otherwise raise currentItemChanged and send the dataset
    // looking for the record it is already on.
    const QSignalBlocker bloqueio(TreeView);
    SelecionaNoArvore(TreeView, ds.Active() ? ds.PegaPk() : 0);
}

void TCadAreas::NivelEscolhido() {
    // The code and description of the level are copied into the record because the parent lookup
    // and AplicaNivel work from the code, not from the key. Outside insert and edit nothing is
    // written, and only the controls are adjusted.
    if (cds()->State() == dsInsert || cds()->State() == dsEdit) {
        TField* nivel = cds()->FieldByName(u"FK_NIVELAREAS");
        QStringList valores;
        if (!nivel->IsNull() && ExisteRegistro(u"NivelAreas"_s, u"PK"_s, QString::number(nivel->AsInteger()),
                                               QString(), u"CODIGO;DESCRICAO"_s, &valores, false)) {
            // The values come in the order in which the fields were asked for, code first and
            // description second. A missing level or an unknown key empties both, so no text of
            // the previous level remains.
            cds()->FieldByName(u"CODIGONIVELAREAS")->SetAsString(valores.value(0));
            cds()->FieldByName(u"DESCRICAONIVELAREAS")->SetAsString(valores.value(1));
        } else {
            cds()->FieldByName(u"CODIGONIVELAREAS")->Clear();
            cds()->FieldByName(u"DESCRICAONIVELAREAS")->Clear();
        }
    }
    AplicaNivel();
}

void TCadAreas::AplicaNivel() {
    // The comparison is on trimmed text: "1 " counts as the first level, "10" does not.
    const bool primeiro = cds()->FieldByName(u"CODIGONIVELAREAS")->AsString().trimmed() == u"1"_s;
    // Both settings move together: a parent that is required but disabled could not be filled in,
    // and the record could not be saved.
    DbLCBVinculo->SetEnabled(!primeiro);
    DbLCBVinculo->Corvane()->Obrigatorio = !primeiro;
    // a level-1 area has no parent
    if (primeiro && (cds()->State() == dsInsert || cds()->State() == dsEdit))
        cds()->FieldByName(u"FK_AREASEMPRESA")->Clear();
}

void TCadAreas::AplicaModo(bool Editando) {
    // Selecting in the tree moves the dataset, so the tree is locked while a record is in edit.
    // The grid gives up keyboard focus for the same time.
    TreeView->setEnabled(!Editando);
    Grid->setFocusPolicy(Editando ? Qt::NoFocus : Qt::StrongFocus);
    if (Editando) {
        // the parent only for a level whose code text compares above "1"
        DbLCBVinculo->SetEnabled(cds()->FieldByName(u"CODIGONIVELAREAS")->AsString() > u"1"_s);
        DbLCBVinculo->Corvane()->Obrigatorio =
            cds()->FieldByName(u"CODIGONIVELAREAS")->AsString().trimmed() != u"1"_s;
    }
}

bool TCadAreas::VinculoValido() {
    TField* pai = cds()->FieldByName(u"FK_AREASEMPRESA");
    // An area without a parent cannot form a loop. Whether it may go without one is settled by the
    // required mark on the lookup, not here.
    if (pai->IsNull() || pai->AsInteger() == 0) return true;
    // the parents as stored, read without moving off the record (which may be in edition)
    TCvClientDataSet& ds = *cds();
    // ValueAt addresses a row and a column by number, so the positions of both fields are found
    // once, before the loop.
    const int iPk = ds.FieldByName(u"PK")->Index(), iPai = ds.FieldByName(u"FK_AREASEMPRESA")->Index();
    std::vector<TAreaArvore> areas;
    for (int i = 0; i < ds.RecordCount(); ++i)
        areas.push_back({ds.ValueAt(i, iPk).toInt(), ds.ValueAt(i, iPai).toInt(), true, {}});
    const int atual = ds.PegaPk();
    // If area 3 lies below 2 and 2 below 1, area 1 can take neither 1 nor 3 as its parent: the
    // chain of parents would close on itself and no longer reach a root.
    const int novoPai = pai->AsInteger();
    if (!PaiAreaAceitavel(areas, atual, novoPai)) {
        MensagemComponente(u"Uma Área não pode ser vinculada a ela mesma nem a uma Área abaixo dela."_s, 1,
                           2);
        return false;
    }
    return true;
}

int AbreCadAreas(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadAreas(Owner), Pk);
}
