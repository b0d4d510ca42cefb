/*
 * Edits report layouts: a master record with sort rows and areas, each area holding its own fields
 * and accumulators. The lists are nested in the layout's packet, so moving the area cursor changes
 * which fields and accumulators are visible. Toolbar events supply defaults, validate formulas and
 * enable commands. An area's link to its sort row is written in a second pass during the save, and
 * cleared first on deletion. Layouts can also be duplicated on the server or carried as text, and
 * an import ends by pointing the areas at the newly keyed sort rows.
 */
#include "reports/FCadConfigRelatorios.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibPageControl.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesEditChar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibFuncoesSelect.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "reports/CvInterpretador.h"
#include "reports/LibFormulasEditores.h"
#include "reports/FLibReposicionaLinhaColuna2.h"
#include "reports/LibControlesLayout.h"
#include "reports/LibRegrasConfigRelatorios.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

// When set, this replaces the file dialog of the export button. It receives the title, the
// suggested name and the filter and returns the path; an empty path means the user gave up.
std::function<QString(const QString&, const QString&, const QString&)>
    TCadConfigRelatorios::DialogoSalvarArquivo;
// The same replacement for the import button, with the same arguments and the same meaning of an
// empty path.
std::function<QString(const QString&, const QString&, const QString&)>
    TCadConfigRelatorios::DialogoAbrirArquivo;

namespace {
// Written as description|mask. The replaceable dialogs receive it as it stands, while FiltroQt
// converts it for QFileDialog.
const QString kFiltroTexto = u"Documento de Texto (TXT)|*.txt"_s;

// A missing column reads as an empty text, and the trimming lets callers compare flags such as S
// without caring about padding.
QString Texto(TClientDataSet& ds, const char* Campo) {
    TField* f = ds.FindField(QString::fromLatin1(Campo));
    return f ? f->AsString().trimmed() : QString();
}

// A missing column reads as 0, which the callers treat as no key.
int Inteiro(TClientDataSet& ds, const char* Campo) {
    TField* f = ds.FindField(QString::fromLatin1(Campo));
    return f ? f->AsInteger() : 0;
}

// A local copy of a list for a lookup: its rows, none of its columns required (the lookup offers
// a blank row as "nothing").
void CopiaLista(TClientDataSet& Origem, TClientDataSet& Destino) {
    // The copy is rebuilt from scratch. Closing it and clearing the old definitions comes first,
    // and the required marks are dropped before CreateDataSet, because the dataset is created from
    // those definitions.
    Destino.Close();
    Destino.FieldDefs().clear();
    Origem.CopyStructureTo(Destino, true);
    for (TFieldDef& d : Destino.FieldDefs())
        d.Required = false;
    Destino.CreateDataSet();
    // The copy walks the source itself, so the user's current row is remembered and restored.
    // Without this, refreshing a lookup would move the grid to another row.
    const TBookmark marca = Origem.GetBookmark();
    for (Origem.First(); !Origem.Eof(); Origem.Next())
        Origem.CopyRecordTo(Destino);
    if (Origem.BookmarkValid(marca)) Origem.GotoBookmark(marca);
}

bool EmEdicao(TClientDataSet& ds) {
    return ds.Active() && (ds.State() == dsEdit || ds.State() == dsInsert);
}
} // namespace

// Builds in dependency order: datasets, data sources bound to them, pages that use those sources,
// then toolbar settings and events. Moving a step up would leave it working with null pointers.
TCadConfigRelatorios::TCadConfigRelatorios(QWidget* owner)
    : TCadastroBase(owner, u"CadConfigRelatorios"_s, u"Configuração de Relatorios"_s, u"DMLib"_s,
                    u"dspCadConfigRelatorios"_s) {
    // every dataset of the editor works on the framework connection of the logged-in user, so
    // that the second pass over the areas runs in the save's own server transaction
    if (TCvRemoteServer* r = ConexaoFramework()) cds()->SetRemoteServer(r);
    auto novo = [this](const QString& Nome) {
        auto ds = std::make_unique<TCvClientDataSet>(Nome, this);
        return ds;
    };
    // The names matter beyond debugging: ImportaArquivo matches these, in lower case, against the
    // section names of a text file. The four lists get no provider of their own because AposAbrir
    // binds them to nested columns.
    cdsOrdem_ = novo(u"cdsOrdemRelatorio"_s);
    cdsAreas_ = novo(u"cdsAreasRelatorio"_s);
    cdsCampos_ = novo(u"cdsCamposRelatorio"_s);
    cdsAcumuladores_ = novo(u"cdsAcumuladoresRelatorio"_s);
    cdsAreasAuxiliar_ = novo(u"cdsAreasRelatorioAuxiliar"_s);
    // Unlike the four lists, this dataset talks to the server through its own provider. It carries
    // only each area's key and break link during the second pass of the save.
    cdsAreasAuxiliar_->SetRemoteServer(cds()->RemoteServer());
    cdsAreasAuxiliar_->SetProviderName(u"dspAreasRelatorioAuxiliar"_s);
    // Both are plain local datasets without a server. They feed the break and reset lookups, so
    // that browsing a lookup does not move the cursor of the real lists.
    cdsCopiaAreas_ = std::make_unique<TClientDataSet>();
    cdsCopiaOrdem_ = std::make_unique<TClientDataSet>();
    // the grids show the column, the fixed text and the formula together
    cdsOrdem_->AddCalculatedField(u"CAMPOCALCULADO"_s, ftString, 560);
    // The size leaves 60 characters for the column name beside a fixed text and a formula of up to
    // 500 each: 500 + 500 + 60 = 1060. The sort rows have a single formula, hence 560. Raising the
    // editors' limits requires raising these too.
    cdsCampos_->AddCalculatedField(u"CAMPOCALCULADO"_s, ftString, 1060);
    // The parts are simply joined. For a sort row the validators make the user choose between a
    // column and a formula, so the result normally shows just one of them.
    cdsOrdem_->OnCalcFields = [](TClientDataSet& ds) {
        ds.FieldByName(u"CAMPOCALCULADO")->SetAsString(Texto(ds, "NOMECAMPO") + Texto(ds, "CALCULADO"));
    };
    cdsCampos_->OnCalcFields = [](TClientDataSet& ds) {
        ds.FieldByName(u"CAMPOCALCULADO")
            ->SetAsString(Texto(ds, "NOMECAMPO") + Texto(ds, "TEXTOFIXO") + Texto(ds, "CALCULADONUMERICO"));
    };
    auto fonte = [this](TClientDataSet* ds) {
        auto* f = new TDataSource(this);
        f->SetDataSet(ds);
        return f;
    };
    fonteOrdem_ = fonte(cdsOrdem_.get());
    fonteAreas_ = fonte(cdsAreas_.get());
    fonteCampos_ = fonte(cdsCampos_.get());
    fonteAcumuladores_ = fonte(cdsAcumuladores_.get());

    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo = c.Campo<TCvDbEditNum>(     u"DbENCodigo"_s,    u"999999"_s, u"CODIGO"_s,    u"Código"_s, Obrigatorio);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},          u"DESCRICAO"_s, u"Descrição"_s, Obrigatorio);
    // clang-format on
    DbECDescricao->SetMaxLength(50);

    PCConfiguracao = new TCvPageControl(PanelDados);
    PCConfiguracao->setObjectName(u"PCConfiguracao"_s);
    auto* principal = new QWidget(PCConfiguracao);
    principal->setObjectName(u"TSPrincipal"_s);
    auto* areas = new QWidget(PCConfiguracao);
    areas->setObjectName(u"TSAreasRelatorio"_s);
    PCConfiguracao->addTab(principal, u"Principal"_s);
    PCConfiguracao->addTab(areas, u"Areas Relatório"_s);
    campos_->addRow(PCConfiguracao);
    MontaPrincipal(principal);
    MontaAreas(areas);

    // the layout's own buttons
    auto botao = [this](const QString& Nome, const QString& Texto) {
        auto* b = new QPushButton(Texto, ToolBar);
        b->setObjectName(Nome);
        ToolBar->AdicionaBotao(b);
        return b;
    };
    BtnDuplica = botao(u"BtnDuplica"_s, u"Duplica Configuração"_s);
    BtnExporta = botao(u"BtnExporta"_s, u"E&xporta"_s);
    BtnImporta = botao(u"BtnImporta"_s, u"Importa"_s);

    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"LayOutsCustomizados.CODIGO|Código;"
                              u"LayOutsCustomizados.DESCRICAO|Descrição;"
                              u"SelectsRelatorios.Codigo as CodigoTipoRelatorio|Código Tipo Relatório;"
                              u"SelectsRelatorios.Descricao as DescricaoTipoRelatorio|Tipo Relatório;"_s;
    ToolBar->CamposExibirGrid = u"CODIGO;DESCRICAO;CODIGOTIPORELATORIO;DESCRICAOTIPORELATORIO"_s;
    ToolBar->TipoPesquisa = tpIgual;
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s},
                                                {u"DESCRICAO"_s, u"Descrição Relatório"_s},
                                                {u"CODIGOTIPORELATORIO"_s, u"Cod.Tipo.Rel."_s},
                                                {u"DESCRICAOTIPORELATORIO"_s, u"Tipo Relatório"_s}});
    // Needs the five toolbars, so it follows the building of the pages. Normal mode is the
    // starting point; AbreLibCadConfigRelatorios may switch it before the window shows.
    DefineModoManutencao(false);
    // Comes last because the handlers are attached to widgets and datasets that must exist by now.
    LigaEventos();
    resize(900, 700);
}

TCadConfigRelatorios::~TCadConfigRelatorios() {
    // the base closes the layout's dataset after this part is gone
    disconnect(DataSource(), nullptr, this, nullptr);
    // The data sources are children of the window and outlive the datasets, which are members and
    // are destroyed right after this body. Cutting every reference now keeps sources and lookups
    // from pointing at destroyed datasets.
    for (TDataSource* f : {fonteOrdem_, fonteAreas_, fonteCampos_, fonteAcumuladores_})
        f->SetDataSet(nullptr);
    DbLCQuebra->SetCDSExplicito(nullptr);
    DbLCAreaReinicializar->SetCDSExplicito(nullptr);
    // Inner lists are released before the areas whose columns they are bound to; the areas and
    // sort rows then let go of the layout.
    cdsCampos_->SetDataSetField(nullptr);
    cdsAcumuladores_->SetDataSetField(nullptr);
    cdsAreas_->SetDataSetField(nullptr);
    cdsOrdem_->SetDataSetField(nullptr);
}

void TCadConfigRelatorios::MontaPrincipal(QWidget* Pagina) {
    auto* v = new QVBoxLayout(Pagina);
    auto* f = new QFormLayout;
    v->addLayout(f);
    TCamposCadastro c(Pagina, f, DataSource());
    DbLCTipoRelatorio =
        Lookup(Pagina, u"DbLCTipoRelatorio"_s,
               u"Select S.PK, S.CODIGO, S.DESCRICAO From SELECTSRELATORIOS S Where ClausulaLookup"_s,
               u"S.CODIGO;S.DESCRICAO"_s, u"Código;Descrição"_s, DataSource(), u"FK_SELECTSRELATORIOS"_s);
    // The lookup stores the key of the report type, and the read-only edit associated below shows
    // its description. That edit takes no focus, so tabbing goes past it.
    DbLCTipoRelatorio->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCTipoRelatorio->ListNomeTabelas = u"S"_s;
    DbLCTipoRelatorio->Corvane()->Obrigatorio = true;
    auto* descricaoTipo = new QLineEdit(Pagina);
    descricaoTipo->setObjectName(u"EdDescricaoTipoRelatorio"_s);
    descricaoTipo->setReadOnly(true);
    descricaoTipo->setFocusPolicy(Qt::NoFocus);
    DbLCTipoRelatorio->SetEditAssociado(descricaoTipo);
    auto* linhaTipo = new QHBoxLayout;
    linhaTipo->addWidget(DbLCTipoRelatorio);
    linhaTipo->addWidget(descricaoTipo, 1);
    f->addRow(new QLabel(u"Tipo Relatório"_s, Pagina), linhaTipo);
    DbRGLinhasPolegada = RadioGroup(Pagina, u"DbRGLinhasPolegada"_s, DataSource(), u"LINHASPORPOLEGADA"_s,
                                    {u"6"_s, u"8"_s}, {u"6"_s, u"8"_s});
    f->addRow(u"Linhas Polegada"_s, DbRGLinhasPolegada);
    // The column asks about landscape, so portrait stores N and landscape stores S.
    // AtualizaColunas reads the same S.
    DbRGOrientacao = RadioGroup(Pagina, u"DbRGOrientacao"_s, DataSource(), u"PAISAGEM"_s,
                                {u"Retrato"_s, u"Paisagem"_s}, {u"N"_s, u"S"_s});
    f->addRow(u"Orientação"_s, DbRGOrientacao);
    DbRGCompactado = RadioGroup(Pagina, u"DbRGCompactado"_s, DataSource(), u"IMPRIMECOMPACTADO"_s,
                                {u"Sim"_s, u"Não"_s}, {u"S"_s, u"N"_s});
    f->addRow(u"Compactado"_s, DbRGCompactado);
    // Not bound to a column: the number is worked out from orientation and compression by
    // AtualizaColunas, so it must be refreshed whenever one of them changes.
    EdColunas = new QLineEdit(Pagina);
    EdColunas->setObjectName(u"EdColunas"_s);
    EdColunas->setReadOnly(true);
    EdColunas->setFocusPolicy(Qt::NoFocus);
    f->addRow(u"Colunas"_s, EdColunas);

    // The group, toolbar and grid come from one helper, and the editors are then added to the
    // group's own form, bound to the sort rows.
    TListaDetalhe o = CriaListaDetalhe(Pagina, u"Ordem"_s, u"Ordem:"_s, fonteOrdem_,
                                       {{u"ORDEM"_s, u"Ordem"_s},
                                        {u"CAMPOCALCULADO"_s, u"Campo / Calculado"_s},
                                        {u"QUEBRA"_s, u"Quebra"_s}});
    GBOrdem = o.Grupo;
    ToolBarOrdem = o.ToolBar;
    GridOrdem = o.Grid;
    TCamposCadastro co(GBOrdem, o.Campos, fonteOrdem_);
    // clang-format off
    DbENOrdem = co.Campo<TCvDbEditNum>(           u"DbENOrdem"_s,           u"999"_s, u"ORDEM"_s,       u"Ordem"_s, Obrigatorio);
    DbCBCampoOrdem = co.Campo<TCvDbComboBox>(     u"DbCBCampoOrdem"_s,      {},       u"NOMECAMPO"_s,   u"Campo Ordenação"_s);
    DbECOrdemCalculada = co.Campo<TCvDbEditChar>( u"DbECOrdemCalculada"_s,  {},       u"CALCULADO"_s,   u"Ordenação Calculada"_s);
    DbCBQuebra = co.Campo<TCvDbCheckBox>(         u"DbCBQuebra"_s,          {},       u"QUEBRA"_s,      u"Quebra"_s);
    DbCBDescendente = co.Campo<TCvDbCheckBox>(    u"DbCBDescendente"_s,     {},       u"DESCENDENTE"_s, u"Descendente"_s);
    // clang-format on
    DbECOrdemCalculada->SetMaxLength(500);
    v->addWidget(GBOrdem, 1);

    // Each sort row keeps the layout's PK in FK_LAYOUTSCUSTOMIZADOS. Naming the main toolbar as
    // master ties this list to the editing of the layout.
    ToolBarOrdem->DataSet = cdsOrdem_.get();
    ToolBarOrdem->FieldMaster = u"PK"_s;
    ToolBarOrdem->FieldLink = u"FK_LAYOUTSCUSTOMIZADOS"_s;
    ToolBarOrdem->SetToolBarMaster(ToolBar);
}

// Lays out two levels of detail: the areas hang from the layout, while the fields and the
// accumulators hang from the current area. The toolbars' master links below must mirror that
// nesting.
void TCadConfigRelatorios::MontaAreas(QWidget* Pagina) {
    auto* v = new QVBoxLayout(Pagina);
    TListaDetalhe a = CriaListaDetalhe(Pagina, u"Areas"_s, QString(), fonteAreas_,
                                       {{u"CODIGO"_s, u"Código"_s},
                                        {u"DESCRICAOTIPOAREA"_s, u"Tipo Area"_s},
                                        {u"NOMECAMPOQUEBRA"_s, u"Campo Quebra"_s}});
    GBAreas = a.Grupo;
    ToolBarAreas = a.ToolBar;
    GridAreas = a.Grid;
    TCamposCadastro ca(GBAreas, a.Campos, fonteAreas_);
    DbENCodigoArea =
        ca.Campo<TCvDbEditNum>(u"DbENCodigoArea"_s, u"9999"_s, u"CODIGO"_s, u"Código"_s, Obrigatorio);
    DbLCTipoArea =
        Lookup(GBAreas, u"DbLCTipoArea"_s,
               u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOAREARELATORIO T Where ClausulaLookup"_s,
               u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s, fonteAreas_, u"FK_TIPOAREARELATORIO"_s);
    DbLCTipoArea->ListNomeTabelas = u"T"_s;
    DbLCTipoArea->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCTipoArea->Corvane()->Obrigatorio = true;
    a.Campos->addRow(u"Tipo Area"_s, DbLCTipoArea);
    // the break rows of the layout being edited, from its own list
    DbLCQuebra = Lookup(GBAreas, u"DbLCQuebra"_s, QString(), u"ORDEM;NOMECAMPO;QUEBRA"_s,
                        u"Ordem;Campo;Quebra"_s, fonteAreas_, u"FK_ORDEMRELATORIO"_s);
    // This lookup has no SQL; its rows come from the local copy that AtualizaCopiaOrdem attaches.
    // It shows ORDEM but stores the sort row's PK.
    DbLCQuebra->SetKeyFieldDisplay(u"ORDEM"_s);
    DbLCQuebra->KeyFieldAssociado = u"NOMECAMPO"_s;
    a.Campos->addRow(u"Quebra"_s, DbLCQuebra);
    // clang-format off
    DbENAlturaLinha = ca.Campo<TCvDbEditNum>(       u"DbENAlturaLinha"_s,       u"99"_s, u"ALTURALINHA"_s,           u"Linhas Altura"_s, Obrigatorio);
    DbCBInibeCamposVazios = ca.Campo<TCvDbCheckBox>( u"DbCBInibeCamposVazios"_s, {},     u"INIBESECAMPOSVAZIOS"_s,   u"Inibe se campos vazios"_s);
    DbCBIniciaNovaLinha = ca.Campo<TCvDbCheckBox>(  u"DbCBIniciaNovaLinha"_s,   {},     u"INICIAAREAEMNOVALINHA"_s, u"Inicia área em nova linha"_s);
    // clang-format on
    v->addWidget(GBAreas, 1);
    ToolBarAreas->DataSet = cdsAreas_.get();
    ToolBarAreas->FieldMaster = u"PK"_s;
    ToolBarAreas->FieldLink = u"FK_LAYOUTSCUSTOMIZADOS"_s;
    ToolBarAreas->SetToolBarMaster(ToolBar);

    PCArea = new TCvPageControl(Pagina);
    PCArea->setObjectName(u"PCArea"_s);
    v->addWidget(PCArea, 1);
    auto* paginaCampos = new QWidget(PCArea);
    paginaCampos->setObjectName(u"TSCampos"_s);
    auto* paginaAcumuladores = new QWidget(PCArea);
    paginaAcumuladores->setObjectName(u"TSAcumuladores"_s);
    PCArea->addTab(paginaCampos, u"Campos"_s);
    PCArea->addTab(paginaAcumuladores, u"Acumuladores"_s);

    auto* vc = new QVBoxLayout(paginaCampos);
    TListaDetalhe cc = CriaListaDetalhe(paginaCampos, u"Campos"_s, QString(), fonteCampos_,
                                        {{u"LINHA"_s, u"Linha"_s},
                                         {u"COLUNA"_s, u"Coluna"_s},
                                         {u"CAMPOCALCULADO"_s, u"Campo / Texto Fixo / Calculado"_s}});
    GBCampos = cc.Grupo;
    ToolBarCampos = cc.ToolBar;
    GridCampos = cc.Grid;
    BtnReposiciona = new QPushButton(u"Reposiciona"_s, GBCampos);
    BtnReposiciona->setObjectName(u"BtnReposiciona"_s);
    ToolBarCampos->AdicionaBotao(BtnReposiciona);
    auto* abas = new TCvPageControl(GBCampos);
    abas->setObjectName(u"PCCampo"_s);
    cc.Campos->addRow(abas);
    // Returns the layout instead of the page, since the page can be reached from it with
    // parentWidget. The helper that creates the editors uses exactly that to find their parent.
    auto pagina = [abas](const QString& Nome, const QString& Titulo) {
        auto* p = new QWidget(abas);
        p->setObjectName(Nome);
        abas->addTab(p, Titulo);
        return new QFormLayout(p);
    };
    QFormLayout* fp = pagina(u"TSCampoPrincipal"_s, u"Principal"_s);
    QFormLayout* fcampo = pagina(u"TSCampoCampo"_s, u"Campo"_s);
    QFormLayout* ffixo = pagina(u"TSCampoTextoFixo"_s, u"Texto Fixo"_s);
    QFormLayout* fcalc = pagina(u"TSCampoCalculado"_s, u"Calculado"_s);
    QFormLayout* fnum = pagina(u"TSCampoNumericos"_s, u"Numéricos"_s);
    QFormLayout* fdata = pagina(u"TSCampoData"_s, u"Data"_s);
    auto campos = [this](QFormLayout* l) { return TCamposCadastro(l->parentWidget(), l, fonteCampos_); };
    // clang-format off
    DbENLinha = campos(fp).Campo<TCvDbEditNum>(                 u"DbENLinha"_s,              u"999"_s, u"LINHA"_s,             u"Linha"_s, Obrigatorio);
    DbENColuna = campos(fp).Campo<TCvDbEditNum>(                u"DbENColuna"_s,             u"999"_s, u"COLUNA"_s,            u"Coluna"_s, Obrigatorio);
    DbENPosicaoInicial = campos(fp).Campo<TCvDbEditNum>(        u"DbENPosicaoInicial"_s,     u"999"_s, u"POSICAOINICIAL"_s,    u"Posição Inicial"_s);
    DbENPosicaoFinal = campos(fp).Campo<TCvDbEditNum>(          u"DbENPosicaoFinal"_s,       u"999"_s, u"POSICAOFINAL"_s,      u"Posição Final"_s);
    DbCBCampo = campos(fcampo).Campo<TCvDbComboBox>(            u"DbCBCampo"_s,              {},       u"NOMECAMPO"_s,         u"Campo"_s);
    DbECTextoFixo = campos(ffixo).Campo<TCvDbEditChar>(         u"DbECTextoFixo"_s,          {},       u"TEXTOFIXO"_s,         u"Texto Fixo"_s);
    DbECCalculado = campos(fcalc).Campo<TCvDbEditChar>(         u"DbECCalculado"_s,          {},       u"CALCULADONUMERICO"_s, u"Calculado"_s);
    DbENDecimais = campos(fnum).Campo<TCvDbEditNum>(            u"DbENDecimais"_s,           u"99"_s,  u"DECIMAIS"_s,          u"Decimais"_s);
    DbENInteiros = campos(fnum).Campo<TCvDbEditNum>(            u"DbENInteiros"_s,           u"99"_s,  u"INTEIROS"_s,          u"Inteiros"_s);
    DbCBSeparadorMilhar = campos(fnum).Campo<TCvDbCheckBox>(    u"DbCBSeparadorMilhar"_s,    {},       u"SEPARADORMILHAR"_s,   u"Separador Milhar"_s);
    DbCBZerosEsquerda = campos(fnum).Campo<TCvDbCheckBox>(      u"DbCBZerosEsquerda"_s,      {},       u"ZEROSAESQUERDA"_s,    u"Zeros a esquerda"_s);
    DbCBAno4Digitos = campos(fdata).Campo<TCvDbCheckBox>(       u"DbCBAno4Digitos"_s,        {},       u"ANO4DIGITOS"_s,       u"Ano Em 4 Digitos"_s);
    // clang-format on
    DbECTextoFixo->SetMaxLength(500);
    DbECCalculado->SetMaxLength(500);
    // The stored values are 1 for text, 2 for numeric and 3 for date. A new field starts with 2,
    // so Numerico is selected until the user changes it.
    DbRGRetornoCalculado =
        RadioGroup(fcalc->parentWidget(), u"DbRGRetornoCalculado"_s, fonteCampos_, u"FK_TIPOCAMPO"_s,
                   {u"Caracter"_s, u"Numerico"_s, u"Data"_s}, {u"1"_s, u"2"_s, u"3"_s});
    fcalc->addRow(u"Retorno do Calculado"_s, DbRGRetornoCalculado);
    vc->addWidget(GBCampos);
    ToolBarCampos->DataSet = cdsCampos_.get();
    ToolBarCampos->FieldMaster = u"PK"_s;
    ToolBarCampos->FieldLink = u"FK_AREASRELATORIO"_s;
    // The master here is the areas' toolbar and the link is FK_AREASRELATORIO, so a field belongs
    // to an area and only indirectly to the layout.
    ToolBarCampos->SetToolBarMaster(ToolBarAreas);

    auto* va = new QVBoxLayout(paginaAcumuladores);
    TListaDetalhe ac = CriaListaDetalhe(paginaAcumuladores, u"Acumuladores"_s, QString(), fonteAcumuladores_,
                                        {{u"NOME"_s, u"Nome"_s}, {u"EXPRESSAOAACUMULAR"_s, u"Expressão"_s}});
    GBAcumuladores = ac.Grupo;
    ToolBarAcumuladores = ac.ToolBar;
    GridAcumuladores = ac.Grid;
    DbLCTipoAcumulador =
        Lookup(GBAcumuladores, u"DbLCTipoAcumulador"_s,
               u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCAMPORESUMO T Where ClausulaLookup"_s,
               u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s, fonteAcumuladores_, u"FK_TIPOCAMPORESUMO"_s);
    DbLCTipoAcumulador->ListNomeTabelas = u"T"_s;
    DbLCTipoAcumulador->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCTipoAcumulador->Corvane()->Obrigatorio = true;
    ac.Campos->addRow(u"Tipo Acumulador"_s, DbLCTipoAcumulador);
    TCamposCadastro cac(GBAcumuladores, ac.Campos, fonteAcumuladores_);
    // clang-format off
    DbECNomeAcumulador = cac.Campo<TCvDbEditChar>( u"DbECNomeAcumulador"_s, {}, u"NOME"_s,               u"Nome"_s, Obrigatorio);
    DbECExpressao = cac.Campo<TCvDbEditChar>(      u"DbECExpressao"_s,      {}, u"EXPRESSAOAACUMULAR"_s, u"Expressão"_s, Obrigatorio);
    // clang-format on
    DbECNomeAcumulador->SetMaxLength(50);
    // Names and expressions are kept in upper case, the same case in which CarregaNomesTipo reads
    // the aliases that formulas are checked against.
    DbECNomeAcumulador->SetCharCase(ecUpperCase);
    DbECExpressao->SetMaxLength(500);
    DbECExpressao->SetCharCase(ecUpperCase);
    // the areas of the layout, from a local copy refreshed as areas change
    DbLCAreaReinicializar = Lookup(
        GBAcumuladores, u"DbLCAreaReinicializar"_s, QString(), u"CODIGO;NOMECAMPOQUEBRA;DESCRICAOTIPOAREA"_s,
        u"Código;Campo de Quebra;Area Relatorio"_s, fonteAcumuladores_, u"FK_AREAAREINICIALIZAR"_s);
    DbLCAreaReinicializar->KeyFieldAssociado = u"NOMECAMPOQUEBRA"_s;
    // Shows the break column of the chosen area, taken from the local copy of the areas, and
    // cannot be typed in.
    EdCampoQuebraReinicializar = new QLineEdit(GBAcumuladores);
    EdCampoQuebraReinicializar->setObjectName(u"EdCampoQuebraReinicializar"_s);
    EdCampoQuebraReinicializar->setReadOnly(true);
    EdCampoQuebraReinicializar->setFocusPolicy(Qt::NoFocus);
    DbLCAreaReinicializar->SetEditAssociado(EdCampoQuebraReinicializar);
    auto* linhaArea = new QHBoxLayout;
    linhaArea->addWidget(DbLCAreaReinicializar);
    linhaArea->addWidget(EdCampoQuebraReinicializar, 1);
    ac.Campos->addRow(u"Area a Reinicializar"_s, linhaArea);
    va->addWidget(GBAcumuladores);
    ToolBarAcumuladores->DataSet = cdsAcumuladores_.get();
    ToolBarAcumuladores->FieldMaster = u"PK"_s;
    ToolBarAcumuladores->FieldLink = u"FK_AREASRELATORIO"_s;
    // As with the fields, the accumulators follow the current area and not the layout directly.
    ToolBarAcumuladores->SetToolBarMaster(ToolBarAreas);
}

// The mode decides which generators number new rows: the areas use G_CV_AREASRELATORIO under
// maintenance and G_AREASRELATORIO otherwise. The five toolbars must change together, or one
// layout would mix keys from both series. The flag also lifts the protection of system layouts and
// marks new or duplicated ones as system.
void TCadConfigRelatorios::DefineModoManutencao(bool Valor) {
    modoManutencao_ = Valor;
    const QString prefixo = Valor ? u"G_CV_"_s : u"G_"_s;
    ToolBar->Generator = prefixo + u"LAYOUTSCUSTOMIZADOS"_s;
    ToolBarAreas->Generator = prefixo + u"AREASRELATORIO"_s;
    ToolBarCampos->Generator = prefixo + u"CAMPOSRELATORIO"_s;
    ToolBarOrdem->Generator = prefixo + u"ORDEMRELATORIO"_s;
    ToolBarAcumuladores->Generator = prefixo + u"ACUMULADORESRELATORIO"_s;
    // under maintenance the code is typed
    ToolBar->SetTabelaNumeroAutomatica(Valor ? QString() : u"CONFIGURAÇÃO DE RELATÓRIOS"_s);
}

// The column count and the area copy are computed values, so they are refreshed when the window
// appears.
void TCadConfigRelatorios::showEvent(QShowEvent* e) {
    TCadastroBase::showEvent(e);
    AtualizaColunas();
    AtualizaCopiaAreas();
}

void TCadConfigRelatorios::AposAbrir() {
    // the lists are the nested rows of the layout's packet
    LigaDetalhe(*cdsOrdem_, *cds(), u"qOrdemRelatorio");
    LigaDetalhe(*cdsAreas_, *cds(), u"qAreasRelatorio");
    // The fields and accumulators can be bound only once the areas have their own nested column.
    // The second test makes repeated calls harmless: the export and the import call this method
    // again after the window is already set up.
    if (cdsAreas_->DataSetField() && !cdsCampos_->DataSetField()) {
        // The nested columns are looked up in the areas dataset, so it has to be open before
        // FindField is called.
        if (!cdsAreas_->Active()) cdsAreas_->Open();
        if (TField* f = cdsAreas_->FindField(u"qCamposRelatorio")) cdsCampos_->SetDataSetField(f);
        if (TField* f = cdsAreas_->FindField(u"qAcumuladoresRelatorio")) cdsAcumuladores_->SetDataSetField(f);
    }
    // The indexes set the order of the rows on screen and also of each walk with First and Next,
    // including the copies for the lookups and the export. ReposicionaCampos must allow for the
    // LINHA;COLUNA order changing under it.
    cdsOrdem_->SetIndexFieldNames(u"ORDEM"_s);
    cdsAreas_->SetIndexFieldNames(u"CODIGO"_s);
    cdsCampos_->SetIndexFieldNames(u"LINHA;COLUNA"_s);
    AtualizaColunas();
    AtualizaCopiaAreas();
    AtualizaCopiaOrdem();
    AtualizaComandosNavegacao();
}

// With no layout on screen the box is emptied, so the number of the previous one does not remain.
// Otherwise ColunasLayout works it out from the two S/N flags.
void TCadConfigRelatorios::AtualizaColunas() {
    if (!cds()->Active() || cds()->IsEmpty()) {
        EdColunas->clear();
        return;
    }
    const bool paisagem = Texto(*cds(), "PAISAGEM") == u"S"_s;
    const bool compactado = Texto(*cds(), "IMPRIMECOMPACTADO") == u"S"_s;
    EdColunas->setText(QString::number(ColunasLayout(paisagem, compactado)));
}

void TCadConfigRelatorios::AtualizaComandosNavegacao() {
    // Estado 0 means the toolbar is browsing. Duplicating, exporting and importing reload or
    // reposition the layout, which would conflict with an edit in progress.
    const bool navegando = ToolBar->Estado == 0;
    BtnDuplica->setEnabled(navegando);
    BtnExporta->setEnabled(navegando);
    BtnImporta->setEnabled(navegando);
    // The shift changes the layout's fields: only while the layout itself is being edited, so
    // that the save that follows keeps it (a shift while browsing could not be saved).
    BtnReposiciona->setEnabled(!navegando && ToolBarCampos->Estado == 0);
}

QStringList TCadConfigRelatorios::NomesCombo() const {
    return NomesCombosCampos(aliases_, camposMD_);
}

void TCadConfigRelatorios::CarregaNomesTipo(int PkTipo) {
    // Remembered before the queries so that the callers can compare and skip a reload while the
    // type stays the same. A type of 0 just empties both name lists.
    tipoCarregado_ = PkTipo;
    aliases_.clear();
    camposMD_.clear();
    if (PkTipo != 0) {
        auto tipo = CriaConsultaGenerica(
            u"select TEXTOSQL, FK_FINALIDADECAMPOSMD from SELECTSRELATORIOS where PK = :PK"_s,
            {{u"PK"_s, PkTipo}});
        tipo->Open();
        if (!tipo->IsEmpty()) {
            QStringList expressoes;
            // The SELECT text is upper-cased and split into expressions and aliases. Only the
            // aliases are kept, for the combos and the formula checks; the expressions are needed
            // just as the other output of the helper.
            SeparaCamposSelect(tipo->FieldByName(u"TEXTOSQL")->AsString().toUpper(), expressoes, aliases_);
            for (QString& a : aliases_)
                a = a.trimmed();
            const int finalidade = tipo->FieldByName(u"FK_FINALIDADECAMPOSMD")->AsInteger();
            // A report type without a purpose offers only the aliases. With one, the CamposMD
            // columns marked Cria = 'S' are added to the names.
            if (finalidade != 0) {
                auto md =
                    CriaConsultaGenerica(u"Select NomeCampo, FK_TipoCampo From CamposMD Where Cria = 'S' and "
                                         "FK_FinalidadeCamposMD = :FINALIDADE"_s,
                                         {{u"FINALIDADE"_s, finalidade}});
                md->Open();
                for (md->First(); !md->Eof(); md->Next())
                    camposMD_ << md->FieldByName(u"NOMECAMPO")->AsString();
            }
        }
    }
    // Sort rows and fields offer the same names, so both combos are filled from one list and stay
    // equal.
    const QStringList itens = NomesCombo();
    DbCBCampoOrdem->SetItems(itens);
    DbCBCampo->SetItems(itens);
}

// The list holds pairs of key and name; formulas refer to accumulators by name, so the keys are
// left out.
QStringList TCadConfigRelatorios::NomesAcumuladores() const {
    QStringList nomes;
    for (const auto& [pk, nome] : acumuladores_)
        nomes << nome;
    return nomes;
}

void TCadConfigRelatorios::RecarregaAcumuladores() {
    // every accumulator of every area of the layout
    acumuladores_.clear();
    if (!cdsAreas_->Active()) return;
    // The walk moves the areas' cursor, and with it the nested lists. Controls are disabled
    // meanwhile to avoid redrawing for each area, and the bookmark brings the user back to the
    // same one.
    const TBookmark marca = cdsAreas_->GetBookmark();
    cdsAreas_->DisableControls();
    for (cdsAreas_->First(); !cdsAreas_->Eof(); cdsAreas_->Next()) {
        // The accumulators are nested in the areas, so after each step this dataset holds those of
        // the area just reached. Going through each area in turn is what collects the whole
        // layout.
        if (!cdsAcumuladores_->Active()) cdsAcumuladores_->Open();
        for (cdsAcumuladores_->First(); !cdsAcumuladores_->Eof(); cdsAcumuladores_->Next())
            acumuladores_.emplace_back(Inteiro(*cdsAcumuladores_, "PK"), Texto(*cdsAcumuladores_, "NOME"));
    }
    if (cdsAreas_->BookmarkValid(marca)) cdsAreas_->GotoBookmark(marca);
    cdsAreas_->EnableControls();
}

void TCadConfigRelatorios::AtualizaCopiaAreas() {
    if (excluindo_ || !cdsAreas_->Active()) return;
    // The lookup lets go of the copy before CopiaLista closes and rebuilds it, and receives it
    // again afterwards. Nothing is refreshed during a deletion or while the areas are closed.
    DbLCAreaReinicializar->SetCDSExplicito(nullptr);
    CopiaLista(*cdsAreas_, *cdsCopiaAreas_);
    DbLCAreaReinicializar->SetCDSExplicito(cdsCopiaAreas_.get());
}

void TCadConfigRelatorios::AtualizaCopiaOrdem() {
    if (excluindo_ || !cdsOrdem_->Active()) return;
    // The same detach, rebuild and attach sequence as for the areas, here so that the break lookup
    // offers the current sort rows.
    DbLCQuebra->SetCDSExplicito(nullptr);
    CopiaLista(*cdsOrdem_, *cdsCopiaOrdem_);
    DbLCQuebra->SetCDSExplicito(cdsCopiaOrdem_.get());
}

// Returns true when the action must be refused, and shows the given text itself, so the callers
// only have to interrupt their button. Maintenance mode, a closed dataset and an empty one are
// never refused.
bool TCadConfigRelatorios::SistemaBloqueado(const QString& Mensagem) {
    if (modoManutencao_ || !cds()->Active() || cds()->IsEmpty()) return false;
    if (Texto(*cds(), "FLAGSISTEMA") != u"S"_s) return false;
    ::Mensagem(Mensagem, 1, 2);
    return true;
}

// An empty formula is accepted, since whether a formula is mandatory is decided elsewhere. A sort
// formula may use only the aliases of the report's SELECT, while fields and accumulators may also
// name accumulators, so the names in acumuladores_ have to be current before this runs.
bool TCadConfigRelatorios::ValidaFormula(const QString& Formula, bool Ordem) {
    if (Formula.trimmed().isEmpty()) return true;
    const QStringList acumuladores = NomesAcumuladores();
    return ValidaFormulaEditor(Formula, [&](const QString& Nome) {
        return Ordem ? NomeAceitoOrdem(Nome, aliases_) : NomeAceitoExpressao(Nome, aliases_, acumuladores);
    });
}

// Connects the behaviour of the four levels in turn. Most handlers leave early unless the dataset
// is being edited, because the same events also arise while browsing.
void TCadConfigRelatorios::LigaEventos() {
    // --- the layout ---
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField* Campo) {
        AtualizaColunas();
        // the combos show the names of the layout's report type
        if (!Campo && cds()->Active() && !cds()->IsEmpty()) {
            // This notice comes with each move between layouts. Comparing with the loaded type
            // avoids querying the names again when the next layout uses the same report type.
            const int tipo = Inteiro(*cds(), "FK_SELECTSRELATORIOS");
            if (tipo != tipoCarregado_) CarregaNomesTipo(tipo);
        }
        // another layout: its areas for the accumulators' lookup
        if (!Campo && ToolBar->Estado == 0) {
            AtualizaCopiaAreas();
            AtualizaCopiaOrdem();
        }
    });
    DbRGOrientacao->OnChange = [this](QObject*) { AtualizaColunas(); };
    DbRGCompactado->OnChange = [this](QObject*) { AtualizaColunas(); };
    ValidaCodigoUnico(DbENCodigo, u"LayOutsCustomizados"_s, u"Codigo"_s);

    // Refusing at the click stops the edit before it begins, so a system layout never enters the
    // editing state outside maintenance.
    ToolBar->BotaoAltera->OnClick = [this](TCustomButton* b) {
        if (SistemaBloqueado(u"Configuração de Relatório do Sistema não pode ser alterada."_s))
            b->InterrompeProcesso();
    };
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        if (SistemaBloqueado(u"Configuração de Relatório do Sistema não pode ser excluída."_s)) {
            b->InterrompeProcesso();
            return;
        }
        // Marks a deletion asked for through the button. While it is set, BeforeDelete clears the
        // break links and the local copies for the lookups are left alone.
        excluindo_ = true;
    };
    ToolBar->BotaoExclue->OnAfterClick = [this](TCustomButton*) { excluindo_ = false; };
    // the links of the areas to the sort rows go first, once the user has confirmed
    cds()->BeforeDelete = [this](TClientDataSet&) {
        // Deletes that did not start at the button pass through without touching the server.
        if (!excluindo_) return;
        bool erro = false;
        // Runs after the confirmation and before the delete itself. On an error the button's
        // process is interrupted, so the layout is not removed while its areas still point at its
        // sort rows.
        LimpaQuebrasParaExclusao(erro);
        if (erro) {
            ::Mensagem(u"Erro ao Gravar AreasRelatorio."_s, 1, 2);
            ToolBar->BotaoExclue->InterrompeProcesso();
        }
    };
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The defaults are written only if the insert really began; otherwise they would fall on
        // the layout already on screen.
        if (cds()->State() != dsInsert) return;
        cds()->FieldByName(u"LINHASPORPOLEGADA")->SetAsInteger(6);
        cds()->FieldByName(u"PAISAGEM")->SetAsString(u"N"_s);
        cds()->FieldByName(u"IMPRIMECOMPACTADO")->SetAsString(u"S"_s);
        // A layout created under maintenance is marked as a system one, and SistemaBloqueado will
        // then protect it from ordinary users.
        cds()->FieldByName(u"FLAGSISTEMA")->SetAsString(modoManutencao_ ? u"S"_s : u"N"_s);
        AtualizaColunas();
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        // the auxiliary areas open empty for the second pass of the save
        cdsAreasAuxiliar_->Close();
        cdsAreasAuxiliar_->Open();
        // Loaded here without comparing types, so an edit always starts with fresh names for the
        // combos and the formula checks.
        CarregaNomesTipo(cds()->FieldByName(u"FK_SELECTSRELATORIOS")->AsInteger());
        // Gives the formula checks the accumulators of all areas. From here on the list is kept up
        // to date by the accumulators' AfterPost and BeforeDelete, not by reading everything
        // again.
        RecarregaAcumuladores();
        AtualizaComandosNavegacao();
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        AtualizaComandosNavegacao();
        AtualizaCopiaAreas();
    };
    // Picking another report type during an edit changes the names on offer, so the combos are
    // reloaded at once. Sort rows and fields already entered are not altered.
    DbLCTipoRelatorio->OnAfterDisplayEdits = [this](QObject*) {
        if (!EmEdicao(*cds())) return;
        const int tipo = cds()->FieldByName(u"FK_SELECTSRELATORIOS")->AsInteger();
        if (tipo != tipoCarregado_) CarregaNomesTipo(tipo);
    };
    // Hooks the second pass between the writing of the rows and the commit. At that point new sort
    // rows already exist on the server, and interrupting the button still prevents the commit if a
    // link cannot be written.
    if (auto* grava = dynamic_cast<TBtnGrava*>(ToolBar->BotaoGrava))
        grava->BeforeCommit = [this](TCustomButton* b) {
            bool erro = false;
            GravaQuebrasAreas(erro);
            if (erro) b->InterrompeProcesso();
        };
    connect(BtnDuplica, &QPushButton::clicked, this, [this] { Duplica(); });
    connect(BtnExporta, &QPushButton::clicked, this, [this] {
        // The record is read again so that the export reflects the stored layout. If the reload
        // fails, nothing is exported.
        if (!ToolBar->RecarregaRegistroAtual()) return;
        // The name is built from the layout's code: code 12 suggests "Configuração de Relatório
        // 12", passed through LimpaNomeArquivo before it is used as a file name.
        const QString sugerido = LimpaNomeArquivo(u"Configuração de Relatório "_s + Texto(*cds(), "CODIGO"));
        const QString arquivo =
            DialogoSalvarArquivo ? DialogoSalvarArquivo(u"Exportar no arquivo:"_s, sugerido, kFiltroTexto)
                                 : QFileDialog::getSaveFileName(this, u"Exportar no arquivo:"_s,
                                                                sugerido + u".txt"_s, FiltroQt(kFiltroTexto));
        if (arquivo.isEmpty()) return;
        // The extension is added only when none was given: "modelo" becomes "modelo.txt", while
        // "modelo.cfg" is kept.
        ExportaArquivo(QFileInfo(arquivo).suffix().isEmpty() ? arquivo + u".txt"_s : arquivo);
    });
    connect(BtnImporta, &QPushButton::clicked, this, [this] {
        const QString arquivo =
            DialogoAbrirArquivo
                ? DialogoAbrirArquivo(u"Importar do arquivo:"_s, u"Configuração de Relatório"_s, kFiltroTexto)
                : QFileDialog::getOpenFileName(this, u"Importar do arquivo:"_s,
                                               u"Configuração de Relatório.txt"_s, FiltroQt(kFiltroTexto));
        if (arquivo.isEmpty()) return;
        // ImportaArquivo reports its failures by throwing. They are turned into a message here, so
        // that no exception escapes into Qt's event loop.
        try {
            ImportaArquivo(arquivo);
        } catch (const std::exception& e) {
            ::Mensagem(QString::fromUtf8(e.what()), 1, 2);
        }
    });

    // --- sort rows ---
    ToolBarOrdem->BotaoInclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        if (cdsOrdem_->State() != dsInsert) return;
        int maior = 0;
        // the highest ORDEM of the layout, read from the rows kept before the insert
        TClientDataSet& copia = ToolBarOrdem->CopiaDetalhe();
        if (copia.Active())
            for (copia.First(); !copia.Eof(); copia.Next())
                maior = std::max(maior, Inteiro(copia, "ORDEM"));
        // Orders 1, 2 and 5 give 6, and an empty list gives 1. Gaps are not filled.
        cdsOrdem_->FieldByName(u"ORDEM")->SetAsInteger(maior + 1);
        cdsOrdem_->FieldByName(u"QUEBRA")->SetAsString(u"N"_s);
        cdsOrdem_->FieldByName(u"DESCENDENTE")->SetAsString(u"N"_s);
    };
    DbCBCampoOrdem->SetOnValida([this](QObject*, bool& lValido) {
        // A sort row uses either a column or a formula. When a column is chosen and a formula
        // exists, the user is asked: the answer 6 clears the formula, while any other rejects the
        // column and leaves the formula in place.
        if (!EmEdicao(*cdsOrdem_)) return;
        if (DbCBCampoOrdem->GetAsTextSemLiterais().trimmed().isEmpty()) return;
        if (Texto(*cdsOrdem_, "CALCULADO").isEmpty()) return;
        if (::Mensagem(PerguntaExclusaoOrdem(true), 3, 2) == 6)
            cdsOrdem_->FieldByName(u"CALCULADO")->Clear();
        else
            lValido = false;
    });
    DbECOrdemCalculada->SetOnValida([this](QObject*, bool& lValido) {
        if (!EmEdicao(*cdsOrdem_)) return;
        const QString formula = DbECOrdemCalculada->text();
        if (formula.trimmed().isEmpty()) return;
        // The formula is checked before the question about the column, so the user is not asked to
        // give up a column for a formula that would be refused.
        if (!ValidaFormula(formula, true)) {
            lValido = false;
            return;
        }
        if (Texto(*cdsOrdem_, "NOMECAMPO").isEmpty()) return;
        if (::Mensagem(PerguntaExclusaoOrdem(false), 3, 2) == 6)
            cdsOrdem_->FieldByName(u"NOMECAMPO")->Clear();
        else
            lValido = false;
    });
    if (auto* exclue = dynamic_cast<TBtnExclueDetalhe*>(ToolBarOrdem->BotaoExclue))
        exclue->OnAfterConfirma = [this](TCvCustomButtonDetalhe*) {
            const int pk = Inteiro(*cdsOrdem_, "PK");
            if (!cdsAreas_->Active()) return;
            for (cdsAreas_->First(); !cdsAreas_->Eof(); cdsAreas_->Next())
                if (Inteiro(*cdsAreas_, "FK_ORDEMRELATORIO") == pk) {
                    ::Mensagem(u"Ordem já possui área de quebra cadastrada."_s, 1, 2);
                    break;
                }
        };

    // --- areas ---
    ToolBarAreas->BotaoInclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        if (cdsAreas_->State() != dsInsert) return;
        int maior = 0;
        // As with the sort rows, the numbering reads the copy, not the live list: codes 1 to 4
        // give 5, and the first area gets 1.
        TClientDataSet& copia = ToolBarAreas->CopiaDetalhe();
        if (copia.Active())
            for (copia.First(); !copia.Eof(); copia.Next())
                maior = std::max(maior, Inteiro(copia, "CODIGO"));
        cdsAreas_->FieldByName(u"CODIGO")->SetAsInteger(maior + 1);
        cdsAreas_->FieldByName(u"ALTURALINHA")->SetAsInteger(1);
        cdsAreas_->FieldByName(u"INIBESECAMPOSVAZIOS")->SetAsString(u"S"_s);
        cdsAreas_->FieldByName(u"INICIAAREAEMNOVALINHA")->SetAsString(u"S"_s);
    };
    // Only the area types accepted by AreaUsaQuebra can have a break row. For the others the
    // lookup is disabled and, during an edit, an existing link is removed, so a change of type
    // leaves no leftover link. The null test avoids clearing what is already empty.
    auto habilitaQuebra = [this] {
        const bool usa = AreaUsaQuebra(Inteiro(*cdsAreas_, "FK_TIPOAREARELATORIO"));
        DbLCQuebra->setEnabled(usa && EmEdicao(*cdsAreas_));
        if (!usa && EmEdicao(*cdsAreas_) && !cdsAreas_->FieldByName(u"FK_ORDEMRELATORIO")->IsNull())
            cdsAreas_->FieldByName(u"FK_ORDEMRELATORIO")->Clear();
    };
    // The rule runs both when the type shown changes and when the edit begins; with only the
    // first, an area opened for editing would keep the lookup disabled until its type was touched.
    DbLCTipoArea->OnAfterDisplayEdits = [habilitaQuebra](QObject*) { habilitaQuebra(); };
    ToolBarAreas->OnAfterModoEdicao = [habilitaQuebra](QObject*) { habilitaQuebra(); };
    DbLCQuebra->SetOnValida([this](QObject*, bool& lValido) {
        if (!EmEdicao(*cdsAreas_)) return;
        const int tipo = Inteiro(*cdsAreas_, "FK_TIPOAREARELATORIO");
        const int quebra = Inteiro(*cdsAreas_, "FK_ORDEMRELATORIO");
        bool marcada = false;
        // Only the key is stored in the area, so the sort row is searched for to learn whether it
        // is marked as a break. The bookmark returns the sort list to the user's row afterwards.
        if (quebra != 0 && cdsOrdem_->Active()) {
            const TBookmark marca = cdsOrdem_->GetBookmark();
            for (cdsOrdem_->First(); !cdsOrdem_->Eof(); cdsOrdem_->Next())
                if (Inteiro(*cdsOrdem_, "PK") == quebra) marcada = Texto(*cdsOrdem_, "QUEBRA") == u"S"_s;
            if (cdsOrdem_->BookmarkValid(marca)) cdsOrdem_->GotoBookmark(marca);
        }
        bool limpa = false;
        // An empty text means the choice is accepted. Otherwise the text is shown and the value
        // rejected, and limpa tells whether the link must be emptied as well.
        const QString recusa = VerificaQuebraArea(tipo, quebra != 0, marcada, limpa);
        if (recusa.isEmpty()) return;
        ::Mensagem(recusa, 1, 2);
        if (limpa) cdsAreas_->FieldByName(u"FK_ORDEMRELATORIO")->Clear();
        lValido = false;
    });
    // The lookups read local copies, so each post or delete in the real lists must rebuild them;
    // otherwise a new row could not be chosen, and a deleted one still could.
    cdsAreas_->AfterPost = [this](TClientDataSet&) { AtualizaCopiaAreas(); };
    cdsOrdem_->AfterPost = [this](TClientDataSet&) { AtualizaCopiaOrdem(); };
    cdsOrdem_->AfterDelete = [this](TClientDataSet&) { AtualizaCopiaOrdem(); };
    cdsAreas_->AfterDelete = [this](TClientDataSet&) { AtualizaCopiaAreas(); };
    cdsAreas_->AfterScroll = [this](TClientDataSet&) { AtualizaComandosNavegacao(); };

    // --- fields ---
    ToolBarCampos->BotaoInclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        if (cdsCampos_->State() != dsInsert) return;
        cdsCampos_->FieldByName(u"SEPARADORMILHAR")->SetAsString(u"N"_s);
        cdsCampos_->FieldByName(u"ZEROSAESQUERDA")->SetAsString(u"N"_s);
        cdsCampos_->FieldByName(u"ANO4DIGITOS")->SetAsString(u"N"_s);
        // Matches the Numerico choice of the return type group. The S/N flags above start as N so
        // that the check boxes do not begin undefined.
        cdsCampos_->FieldByName(u"FK_TIPOCAMPO")->SetAsInteger(2);
    };
    DbENLinha->SetOnValida([this](QObject*, bool& lValido) {
        // The line typed is taken from the editor and checked against the height of the current
        // area. The refusal text comes from the rule itself, and an empty one accepts the line.
        const QString recusa =
            VerificaLinhaCampo(int(DbENLinha->AsFloat()), Inteiro(*cdsAreas_, "ALTURALINHA"));
        if (recusa.isEmpty()) return;
        ::Mensagem(recusa, 1, 2);
        lValido = false;
    });
    DbECCalculado->SetOnValida([this](QObject*, bool& lValido) {
        if (!ValidaFormula(DbECCalculado->text(), false)) lValido = false;
    });
    ToolBarCampos->OnAfterModoEdicao = [this](QObject*) { AtualizaComandosNavegacao(); };
    ToolBarCampos->OnAfterModoConsulta = [this](QObject*) { AtualizaComandosNavegacao(); };
    connect(BtnReposiciona, &QPushButton::clicked, this, [this] { ReposicionaCampos(); });

    // --- accumulators ---
    DbECExpressao->SetOnValida([this](QObject*, bool& lValido) {
        // Unlike a sort formula, an accumulator's expression may use other accumulators, so it is
        // checked as a field formula.
        if (!ValidaFormula(DbECExpressao->text(), false)) lValido = false;
    });
    cdsAcumuladores_->AfterPost = [this](TClientDataSet& ds) {
        const int pk = Inteiro(ds, "PK");
        const QString nome = Texto(ds, "NOME");
        // The search is by key, not by name, so renaming an accumulator updates its entry instead
        // of leaving the old name valid in formulas. A key not found is a new accumulator and is
        // appended.
        auto it = std::find_if(acumuladores_.begin(), acumuladores_.end(),
                               [pk](const auto& a) { return a.first == pk; });
        if (it == acumuladores_.end())
            acumuladores_.emplace_back(pk, nome);
        else
            it->second = nome;
        AtualizaCopiaAreas();
    };
    // Done before the delete because the key must still be readable; afterwards the dataset would
    // already be on another row.
    cdsAcumuladores_->BeforeDelete = [this](TClientDataSet& ds) {
        const int pk = Inteiro(ds, "PK");
        std::erase_if(acumuladores_, [pk](const auto& a) { return a.first == pk; });
    };
}

// Sends one small row per area with its key and its break link, and reports through lErro so that
// the caller can stop the commit. Exceptions are shown to the user and become the same error flag.
void TCadConfigRelatorios::GravaQuebrasAreas(bool& lErro) {
    // The areas' own statements do not write their break row, which may be a sort row inserted
    // in this same save: a second pass writes it once every row exists.
    lErro = false;
    try {
        if (!cdsAreasAuxiliar_->Active()) cdsAreasAuxiliar_->Open();
        // Drops rows still pending from an earlier attempt, which would otherwise be sent along
        // with the new ones.
        cdsAreasAuxiliar_->CancelUpdates();
        if (!cdsAreas_->Active()) return;
        const TBookmark marca = cdsAreas_->GetBookmark();
        // Each area is sent, with or without a break, since a link the user has just removed must
        // be cleared on the server too. The null is copied as null and not as key 0, which would
        // name a sort row.
        for (cdsAreas_->First(); !cdsAreas_->Eof(); cdsAreas_->Next()) {
            cdsAreasAuxiliar_->Append();
            cdsAreasAuxiliar_->FieldByName(u"PK")->SetAsInteger(Inteiro(*cdsAreas_, "PK"));
            TField* quebra = cdsAreasAuxiliar_->FieldByName(u"FK_ORDEMRELATORIO");
            if (cdsAreas_->FieldByName(u"FK_ORDEMRELATORIO")->IsNull())
                quebra->Clear();
            else
                quebra->SetAsInteger(Inteiro(*cdsAreas_, "FK_ORDEMRELATORIO"));
            cdsAreasAuxiliar_->Post();
        }
        if (cdsAreas_->BookmarkValid(marca)) cdsAreas_->GotoBookmark(marca);
        // With 0 no error is tolerated, and a result other than 0 is the number of rows that
        // failed. The pending rows are then discarded below.
        lErro = cdsAreasAuxiliar_->ApplyUpdates(0) != 0;
    } catch (const std::exception& e) {
        ::Mensagem(QString::fromUtf8(e.what()), 1, 2);
        lErro = true;
    }
    if (lErro) cdsAreasAuxiliar_->CancelUpdates();
}

// Removes the references from the layout's areas to its sort rows before the deletion, reading the
// areas afresh from the server through a separate provider. The editor's own lists are left as
// they are. A failure is reported only through lErro; the caller shows the message.
void TCadConfigRelatorios::LimpaQuebrasParaExclusao(bool& lErro) {
    lErro = false;
    TCvClientDataSet aux(u"cdsAreasRelatorioAuxDelecao"_s);
    aux.SetRemoteServer(cds()->RemoteServer());
    aux.SetProviderName(u"dspAreasRelatorioAuxDelecao"_s);
    try {
        aux.Params().CreateParam(ftInteger, u"FK_LAYOUTSCUSTOMIZADOS"_s).SetAsInteger(Inteiro(*cds(), "PK"));
        aux.Open();
        for (aux.First(); !aux.Eof(); aux.Next()) {
            // Areas without a link are skipped, so only the rows that really change are sent.
            if (aux.FieldByName(u"FK_ORDEMRELATORIO")->IsNull()) continue;
            aux.Edit();
            aux.FieldByName(u"FK_ORDEMRELATORIO")->Clear();
            aux.Post();
        }
        lErro = aux.ApplyUpdates(0) != 0;
    } catch (const std::exception&) {
        lErro = true;
    }
    // The dataset may never have opened if the exception came from Open, so it is tested before
    // its pending changes are cancelled.
    if (lErro && aux.Active()) aux.CancelUpdates();
}

// The copy is made on the server: opening the dataset with the layout's key runs it, and the
// single value returned is the key of the new layout. It is allowed only while browsing and after
// the answer 6. The flag passed makes the copy a system layout under maintenance and a user layout
// otherwise.
void TCadConfigRelatorios::Duplica() {
    if (ToolBar->Estado != 0 || !cds()->Active() || cds()->IsEmpty()) return;
    if (::Mensagem(u"Confirma Duplicação de Configuração?"_s, 3, 2) != 6) return;
    try {
        if (!ToolBar->RecarregaRegistroAtual()) return;
        TCvClientDataSet copia(u"cdsCopiaConfigRelatorios"_s);
        copia.SetRemoteServer(cds()->RemoteServer());
        copia.SetProviderName(u"dspCopiaConfigRelatorios"_s);
        copia.Params().CreateParam(ftInteger, u"IPKCONFIGRELATORIO"_s).SetAsInteger(Inteiro(*cds(), "PK"));
        copia.Params()
            .CreateParam(ftString, u"CFLAGSISTEMA"_s)
            .SetAsString(modoManutencao_ ? u"S"_s : u"N"_s);
        copia.Open();
        // An empty answer is treated as key 0, and then the window stays on the current layout
        // instead of moving to the copy.
        const int nova = copia.IsEmpty() ? 0 : copia.FieldByName(u"IRESULT")->AsInteger();
        copia.Close();
        if (nova != 0) ToolBar->PosicionaRegistro(nova, true);
    } catch (const std::exception& e) {
        ::Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
}

// Produces the text from a freshly read record, with the nested lists bound again by AposAbrir
// because they are walked below. Without a current layout there is nothing meaningful to export,
// so callers must have one selected.
QString TCadConfigRelatorios::ExportaLayout() {
    ToolBar->RecarregaRegistroAtual();
    AposAbrir();
    const bool sistema = Texto(*cds(), "FLAGSISTEMA") == u"S"_s;
    // a user layout travels without its keys and code (new ones on import); a system layout
    // keeps its keys
    auto exclui = [sistema](QStringList Campos) { return sistema ? QStringList() : Campos; };
    auto gerador = [sistema](const QString& Nome) { return sistema ? QString() : Nome; };
    auto ligacao = [sistema](const QString& Campo) { return sistema ? QString() : Campo; };
    // Null for a system layout, whose links keep their original keys. For a user layout the master
    // is passed along with the name of the link column, since the key it had will be replaced on
    // import.
    const TClientDataSet* mestre = sistema ? nullptr : cds();
    QString texto = ExportaDataSetTexto(*cds(), exclui({u"Pk"_s, u"Codigo"_s}),
                                        gerador(u"G_LayoutsCustomizados"_s), true, nullptr, QString());
    // The sections follow dependency order: the layout, its sort rows, then each area at once
    // followed by its own fields and accumulators. Two areas therefore give eight sections.
    texto += ExportaDataSetTexto(*cdsOrdem_, exclui({u"Pk"_s}), gerador(u"G_OrdemRelatorio"_s), false, mestre,
                                 ligacao(u"Fk_LayOutsCustomizados"_s));
    const TBookmark marca = cdsAreas_->GetBookmark();
    // Moving to an area brings its nested fields and accumulators into view, so they have to be
    // exported inside the loop, before the next step. The bookmark restores the current area at
    // the end.
    for (cdsAreas_->First(); !cdsAreas_->Eof(); cdsAreas_->Next()) {
        texto += ExportaDataSetTexto(
            *cdsAreas_, exclui({u"Pk"_s, u"DescricaoTipoArea"_s, u"NomeCampoQuebra"_s}),
            gerador(u"G_AreasRelatorio"_s), true, mestre, ligacao(u"Fk_LayOutsCustomizados"_s));
        const TClientDataSet* area = sistema ? nullptr : cdsAreas_.get();
        texto += ExportaDataSetTexto(*cdsCampos_, exclui({u"Pk"_s}), gerador(u"G_CamposRelatorio"_s), false,
                                     area, ligacao(u"Fk_AreasRelatorio"_s));
        texto +=
            ExportaDataSetTexto(*cdsAcumuladores_, exclui({u"Pk"_s}), gerador(u"G_AcumuladoresRelatorio"_s),
                                false, area, ligacao(u"Fk_AreasRelatorio"_s));
    }
    if (cdsAreas_->BookmarkValid(marca)) cdsAreas_->GotoBookmark(marca);
    return texto;
}

// Wraps the exported text in the configuration file format and writes it. A failure to write is
// shown as a message and returned as false, not thrown.
bool TCadConfigRelatorios::ExportaArquivo(const QString& Arquivo) {
    if (!GravaArquivoTexto(Arquivo, TextoArquivoConfiguracao(ExportaLayout()))) {
        ::Mensagem(Arquivo + u" não pode ser criado."_s, 1, 2);
        return false;
    }
    return true;
}

// Reads the file, lets the text importer fill and save the datasets through callbacks, then moves
// to the new layout and repairs its break links. Any failure is thrown, so the only value returned
// is true.
bool TCadConfigRelatorios::ImportaArquivo(const QString& Arquivo) {
    if (!QFile::exists(Arquivo)) throw Exception(Arquivo + u" não localizado."_s);
    QString texto;
    if (!LeArquivoTexto(Arquivo, texto)) throw Exception(Arquivo + u" não pode ser importado."_s);
    // The layout on screen before the import, to which the window returns if it fails.
    const int anterior = cds()->PegaPk();
    // The small local object below enables the controls again in its destructor, so they come back
    // on success as well as when an exception leaves the method.
    DesabilitaControlesDataSets(this);
    struct Reabilita {
        QObject* o;
        ~Reabilita() { HabilitaControlesDataSets(o); }
    } reabilita{this};
    TDestinoImportacao destino;
    // the sections name the datasets of the editor
    destino.Componente = [this](const QString& Nome, bool& Existe) -> TClientDataSet* {
        // Names are compared trimmed and in lower case, so the file may write them in any case. An
        // unknown name sets Existe to false and returns null, leaving the decision to the
        // importer.
        const QString n = Nome.trimmed().toLower();
        TClientDataSet* ds = nullptr;
        if (n == u"cdscadastro"_s)
            ds = cds();
        else if (n == u"cdsordemrelatorio"_s)
            ds = cdsOrdem_.get();
        else if (n == u"cdsareasrelatorio"_s)
            ds = cdsAreas_.get();
        else if (n == u"cdscamposrelatorio"_s)
            ds = cdsCampos_.get();
        else if (n == u"cdsacumuladoresrelatorio"_s)
            ds = cdsAcumuladores_.get();
        Existe = ds != nullptr;
        return ds;
    };
    // New keys for a user layout come from the generators named in the text.
    destino.LeGenerator = [](const QString& Generator) { return int(::LeGenerator(Generator)); };
    int novo = 0;
    destino.GravaDataSetTransacao = [this, &novo](TClientDataSet& Mestre) {
        // The layout's key is noted while its record is at hand, so that the window can move to it
        // after the import. Other masters passing through here do not change it.
        if (&Mestre == cds()) novo = Inteiro(Mestre, "PK");
        // a user layout travels without its code: it takes the next one, as a duplicate does
        TField* codigo = Mestre.FindField(u"CODIGO"_s);
        // Only the layout itself is numbered, and only when its code is 0, so a system layout
        // keeps the code it brought. With 41 as the highest code the new one gets 42; in an empty
        // table coalesce makes it 1.
        if (&Mestre == cds() && codigo && codigo->AsInteger() == 0) {
            auto proximo = CriaConsultaGenerica(
                u"select coalesce(max(CODIGO), 0) + 1 as PROXIMO from LAYOUTSCUSTOMIZADOS"_s);
            proximo->Open();
            // The record may arrive already in edit or insert. Edit and Post are called only if it
            // was not, so the importer's own editing state is left as it was.
            const bool editando = Mestre.State() == dsEdit || Mestre.State() == dsInsert;
            if (!editando) Mestre.Edit();
            codigo->SetAsInteger(proximo->FieldByName(u"PROXIMO"_s)->AsInteger());
            if (!editando) Mestre.Post();
        }
        // Throwing here sends control to the handler below, which undoes the pending changes.
        // Returning quietly would let the import look successful.
        auto* cv = dynamic_cast<TCvClientDataSet*>(&Mestre);
        if (!cv || !cv->ApplyUpdatesTransacao(std::vector<TCvClientDataSet*>{}))
            throw Exception(u"Configuração não pode ser gravada."_s);
    };
    try {
        ImportaConfiguracaoTexto(texto, destino);
    } catch (...) {
        // Pending changes are discarded before going back to the earlier layout, and the exception
        // is passed on so that the caller can show its reason.
        cds()->CancelUpdates();
        ToolBar->PosicionaRegistro(anterior, true);
        throw;
    }
    // Covers the case in which no key was noted by the callback.
    if (novo == 0) novo = cds()->PegaPk();
    ToolBar->PosicionaRegistro(novo, true);
    AposAbrir();
    // The order matters: the window must be on the new layout and its lists bound before the links
    // can be compared. The reload that follows brings the corrected links to the screen.
    CorrigeQuebrasImportadas();
    ToolBar->RecarregaRegistroAtual();
    return true;
}

void TCadConfigRelatorios::CorrigeQuebrasImportadas() {
    // An imported user layout arrives with new keys for its sort rows while its areas still name
    // the rows of the layout it was exported from: each area is pointed again at the imported
    // row of the same ORDEM (read from the exporting layout's row when this database has it), or
    // left without a break row.
    if (!cdsAreas_->Active() || !cdsOrdem_->Active()) return;
    QList<QPair<int, int>> ordens; // (PK, ORDEM) of the imported rows
    // Collected once beforehand so that each area can be compared without moving the sort list
    // again.
    for (cdsOrdem_->First(); !cdsOrdem_->Eof(); cdsOrdem_->Next())
        ordens << qMakePair(Inteiro(*cdsOrdem_, "PK"), Inteiro(*cdsOrdem_, "ORDEM"));
    bool mudou = false;
    cdsAreasAuxiliar_->Close();
    cdsAreasAuxiliar_->Open();
    for (cdsAreas_->First(); !cdsAreas_->Eof(); cdsAreas_->Next()) {
        const int quebra = Inteiro(*cdsAreas_, "FK_ORDEMRELATORIO");
        if (quebra == 0) continue;
        // A link that already names one of the imported rows is left alone, as happens when the
        // layout kept its keys.
        if (std::any_of(ordens.begin(), ordens.end(), [quebra](const auto& o) { return o.first == quebra; }))
            continue;
        int novo = 0;
        // Suppose an area names row 100 and the imported rows are 210 with ORDEM 1 and 211 with
        // ORDEM 2. If row 100 exists here with ORDEM 2, the area is pointed at 211. If row 100 is
        // not found, or no imported row has its ORDEM, novo stays 0 and the link is cleared.
        auto origem =
            CriaConsultaGenerica(u"select ORDEM from ORDEMRELATORIO where PK = :PK"_s, {{u"PK"_s, quebra}});
        origem->Open();
        if (!origem->IsEmpty()) {
            const int ordem = origem->FieldByName(u"ORDEM")->AsInteger();
            for (const auto& o : ordens)
                if (o.second == ordem) novo = o.first;
        }
        cdsAreasAuxiliar_->Append();
        cdsAreasAuxiliar_->FieldByName(u"PK")->SetAsInteger(Inteiro(*cdsAreas_, "PK"));
        if (novo != 0)
            cdsAreasAuxiliar_->FieldByName(u"FK_ORDEMRELATORIO")->SetAsInteger(novo);
        else
            cdsAreasAuxiliar_->FieldByName(u"FK_ORDEMRELATORIO")->Clear();
        cdsAreasAuxiliar_->Post();
        mudou = true;
    }
    // Nothing is sent when no area needed correcting. If the update is refused, its pending rows
    // are dropped before the dataset is closed.
    if (mudou && !cdsAreasAuxiliar_->ApplyUpdatesTransacao(std::vector<TCvClientDataSet*>{}))
        cdsAreasAuxiliar_->CancelUpdates();
    cdsAreasAuxiliar_->Close();
}

// Shifts the positions of the current area's fields. It requires the layout to be in edit, the
// same condition the button follows, so that the changes are kept by the save that comes after.
void TCadConfigRelatorios::ReposicionaCampos() {
    if (ToolBar->Estado == 0 || !cdsCampos_->Active() || cdsCampos_->IsEmpty()) return;
    // The starting ranges run from 0 to 999 for lines and columns, which is as far as the
    // three-digit editors go, so the dialog opens with every field included. linhas tells whether
    // lines or columns are shifted.
    bool linhas = true;
    int deslocamento = 0, linhaDe = 0, linhaAte = 999, colunaDe = 0, colunaAte = 999;
    if (!AbreLibReposicionaLinhaColuna2(this, linhas, deslocamento, linhaDe, linhaAte, colunaDe, colunaAte))
        return;
    // The key is kept instead of a bookmark because the shift can change the place of the rows in
    // the index.
    const int atual = Inteiro(*cdsCampos_, "PK");
    cdsCampos_->DisableControls();
    // the positions before the shift, each field judged once
    std::vector<int> chaves;
    std::vector<TPosicaoCampo> posicoes;
    // The list is ordered by LINHA and COLUNA, so posting a new position during this walk could
    // move the row ahead and have it shifted twice, or cause others to be skipped. Keys and
    // positions are therefore read first and written afterwards.
    for (cdsCampos_->First(); !cdsCampos_->Eof(); cdsCampos_->Next()) {
        chaves.push_back(Inteiro(*cdsCampos_, "PK"));
        posicoes.push_back({Inteiro(*cdsCampos_, "LINHA"), Inteiro(*cdsCampos_, "COLUNA")});
    }
    // The helper changes posicoes in place; this copy allows the fields that really moved to be
    // told apart.
    const std::vector<TPosicaoCampo> antes = posicoes;
    ::ReposicionaCampos(posicoes, linhas, deslocamento, linhaDe, linhaAte, colunaDe, colunaAte);
    // The two vectors share the same index, so chaves[i] is the key of posicoes[i]. Fields that
    // did not move are not edited, which keeps them out of the pending changes.
    for (size_t i = 0; i < chaves.size(); ++i) {
        if (posicoes[i].Linha == antes[i].Linha && posicoes[i].Coluna == antes[i].Coluna) continue;
        if (!cdsCampos_->Locate(u"PK"_s, chaves[i])) continue;
        cdsCampos_->Edit();
        cdsCampos_->FieldByName(u"LINHA")->SetAsInteger(posicoes[i].Linha);
        cdsCampos_->FieldByName(u"COLUNA")->SetAsInteger(posicoes[i].Coluna);
        cdsCampos_->Post();
    }
    // Returns to the field that was current, wherever the new order has placed it, before the
    // controls are enabled again.
    cdsCampos_->Locate(u"PK"_s, atual);
    cdsCampos_->EnableControls();
}

// Opens the editor on the layout with key Pk and returns what AbreCadastro returns. When Ambiente
// is null the mode stays normal, so system layouts remain protected.
int AbreLibCadConfigRelatorios(QWidget* Owner, int Pk) {
    auto* form = new TCadConfigRelatorios(Owner);
    // maintenance mode is decided once, before the form shows
    form->DefineModoManutencao(Ambiente && Ambiente->NomeUsuario == u"CORVANE"_s);
    return AbreCadastro(form, Pk);
}
