/*
 * Builds and drives the register screen for printed-form layouts of one purpose and one kind,
 * graphic or text. A layout row owns loop areas and images, and a loop area owns fields and
 * filters, all held in nested client datasets. The constructor builds the widgets and points the
 * layout dataset at its server; PreparaParametros fills the query parameters, and AposAbrir, which
 * needs the layout dataset open, hangs the details on it and installs the handlers once. Edits
 * then flow through DataChange handlers that share mudandoFonte_ and the remembered previous
 * values, so that a refused change can be undone. Duplication runs through a server provider,
 * while export and import carry the layout as text.
 */
#include "reports/FCadConfigFormulariosBase.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibPageControl.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibFuncoesImagens.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/FuncoesImpressaoFormulario.h"
#include "reports/LibControlesLayout.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::StringLiterals;

// When set, it replaces the native save dialog; it gets the title, the suggested name without
// extension and the raw filter text. An empty answer cancels the export.
std::function<QString(const QString&, const QString&, const QString&)>
    TCadConfigFormulariosBase::DialogoSalvarArquivo;
// Counterpart for importing: when set it is asked for the file instead of QFileDialog, and an
// empty answer cancels the import.
std::function<QString(const QString&, const QString&, const QString&)>
    TCadConfigFormulariosBase::DialogoAbrirArquivo;
// When set, it answers the key of the company that receives a duplicated layout; 0 means that no
// company was chosen and nothing is copied.
std::function<int()> TCadConfigFormulariosBase::SelecionaEmpresaDestino;

namespace {

// Runs an action each time its widget takes the focus, whatever brought it there.
class TAoEntrar : public QObject {
public:
    // Dono becomes the QObject parent, so the filter is deleted together with the widget it
    // watches and needs no other owner.
    TAoEntrar(std::function<void()> Acao, QObject* Dono) : QObject(Dono), acao_(std::move(Acao)) {}
    // Returning false lets the event go on to the widget; returning true would swallow it, and the
    // edit would never process its own focus change.
    bool eventFilter(QObject*, QEvent* Evento) override {
        if (Evento->type() == QEvent::FocusIn) acao_();
        return false;
    }

private:
    std::function<void()> acao_;
};

// Description and mask are separated by a bar. The dialog hooks get this text as it is, while the
// Qt dialogs get it through FiltroQt.
const QString kFiltroTexto = u"Documento de Texto (TXT)|*.txt"_s;
const QString kMsgSupervisor = u"Apenas Usuários Supervisores podem executar esta operação"_s;

// A missing field and a null one both read as 0, so the callers can treat key 0 as "nothing
// chosen" without a separate null test. Where null and 0 must differ, as for OCORRENCIA in
// ErroCampo, the field itself is asked.
int Inteiro(const TClientDataSet& ds, const char16_t* Campo) {
    const TField* f = ds.FindField(QStringView(Campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The value comes back trimmed, so a text made only of spaces counts as empty in the tests on
// TEXTOFIXO and the names. A missing field gives a null string.
QString Texto(const TClientDataSet& ds, const char16_t* Campo) {
    const TField* f = ds.FindField(QStringView(Campo));
    return f ? f->AsString().trimmed() : QString();
}

// A column that the dataset does not have is skipped without a word, so a misspelt name shows up
// as a value that is never stored, not as an error. A null QVariant clears the field instead of
// writing 0 or an empty text.
void Atribui(TClientDataSet& ds, const char16_t* Campo, const QVariant& Valor) {
    TField* f = ds.FindField(QStringView(Campo));
    if (!f) return;
    if (Valor.isNull())
        f->Clear();
    else
        f->SetValue(Valor);
}

// Guard for the handlers below: DataChange also arrives while records are merely browsed, and
// writing to a field then would be wrong. An inactive dataset counts as not being edited.
bool EmEdicao(const TClientDataSet& ds) {
    return ds.Active() && (ds.State() == dsEdit || ds.State() == dsInsert);
}

// Builds the frame shared by the four detail groups: a toolbar on top, then the grid and an empty
// form layout side by side with equal stretch. The toolbar, grid and form come back through the
// reference parameters. The caller still has to set the toolbar's dataset, generator, link fields
// and master, and to add the edits to Campos.
TCvGroupBoxDetalhe* Detalhe(QWidget* Pai, const QString& Nome, const QString& Titulo, TDataSource* Fonte,
                            const std::vector<TColunaDbGrid>& Colunas, TCvToolBarDetalhe*& ToolBar,
                            TCvDbGrid*& Grid, QFormLayout*& Campos) {
    auto* g = new TCvGroupBoxDetalhe(Pai);
    g->setObjectName(u"GB"_s + Nome);
    g->setTitle(Titulo);
    auto* v = new QVBoxLayout(g);
    ToolBar = new TCvToolBarDetalhe(g);
    CriaBotoesToolBarDetalhe(ToolBar);
    v->addWidget(ToolBar);
    auto* h = new QHBoxLayout;
    Grid = new TCvDbGrid(g);
    Grid->setObjectName(u"Grid"_s + Nome);
    Grid->SetDataSource(Fonte);
    Grid->SetColunas(Colunas);
    h->addWidget(Grid, 1);
    Campos = new QFormLayout;
    h->addLayout(Campos, 1);
    v->addLayout(h);
    ToolBar->Grid = Grid;
    return g;
}

} // namespace

// Takes the zero-based purpose used by the screens, not the database key, which is one higher. For
// example 3 gives "Notas de Saída", whose key in the queries is 4; 12 gives an empty text, and 14
// or -1 a null one.
QString NomeFinalidadeFormulario(int Finalidade) {
    static const char* const nomes[] = {"Pedidos de Entrada",
                                        "Solicitação de Orçamento",
                                        "Requisições",
                                        "Notas de Saída",
                                        "Pedido de Saída",
                                        "Orçamento",
                                        "Cotações",
                                        "Orçamento de Manutenção",
                                        "Comprovante de Devolução",
                                        "Ordem de Produção",
                                        "Ordem de Produção por Fases",
                                        "Pré-Nota",
                                        "",
                                        "Ordem de Pagamento"};
    // The upper bound must follow the table above: its 14 entries take the indexes 0 to 13, and
    // any other value would read past the array.
    return Finalidade >= 0 && Finalidade <= 13 ? QString::fromUtf8(nomes[Finalidade]) : QString();
}

// Finalidade and Grafico are set before the body runs because the column titles, number masks and
// lookup queries built here and in the Monta methods depend on both. Neither is re-read into those
// queries afterwards, so one instance serves one purpose and one kind.
TCadConfigFormulariosBase::TCadConfigFormulariosBase(QWidget* owner, const QString& Nome,
                                                     const QString& Titulo, int pFinalidade, bool pGrafico)
    : TCadastroBase(owner, Nome, Titulo, u"DMCadConfiguracaoFormularios"_s,
                    u"dspCadConfiguracaoFormularios"_s),
      Finalidade(pFinalidade), Grafico(pGrafico) {
    // the layouts live on the business-management server
    conexaoLoja_ = std::make_unique<TCvSharedConnection>();
    // Without a DMClient the screen can still be built; the connection then simply has no parent.
    conexaoLoja_->ParentConnection = DMClient ? DMClient->SCGeralLoja : nullptr;
    conexaoLoja_->ChildName = u"DMCadConfiguracaoFormularios"_s;
    // The dataset gets a plain pointer while conexaoLoja_ keeps the ownership. Duplica sends its
    // copy request through the same connection.
    cds()->SetRemoteServer(conexaoLoja_.get());
    // The lookup in ImportaArquivo answers to this name and to those of the loop, field and image
    // datasets below, in lower case. A rename has to be made in both places.
    cds()->SetName(u"cdsConfiguracaoFormularios"_s);

    auto novo = [this](const QString& n) { return std::make_unique<TCvClientDataSet>(n, this); };
    cdsLoop_ = novo(u"cdsLoopFormularios"_s);
    cdsCampos_ = novo(u"cdsCamposFormularioSelecionados"_s);
    cdsFiltros_ = novo(u"cdsFiltrosLoopFormularios"_s);
    cdsImagens_ = novo(u"cdsImagensFormularios"_s);
    // the name and type of a field's source, whichever kind it is (shown in the list and the page)
    cdsCampos_->AddCalculatedField(u"CalcNomeCampo"_s, ftString, 60, fkInternalCalc);
    cdsCampos_->AddCalculatedField(u"CalcTipoCampo"_s, ftString, 10, fkInternalCalc);
    // A field comes either from an available table or from a user-defined one, and the first pair
    // of columns wins when it is filled. With NOMEEXTERNO empty, NOMEEXTERNOMD "Peso",
    // FK_TIPOCAMPO null and FK_TIPOCAMPOMD 2, the row shows "Peso" and "Numérico". A fixed text
    // has neither, so both calculated columns stay empty.
    cdsCampos_->OnCalcFields = [](TClientDataSet& ds) {
        QString nome = Texto(ds, u"NOMEEXTERNO");
        if (nome.isEmpty()) nome = Texto(ds, u"NOMEEXTERNOMD");
        const int tipo =
            Inteiro(ds, u"FK_TIPOCAMPO") != 0 ? Inteiro(ds, u"FK_TIPOCAMPO") : Inteiro(ds, u"FK_TIPOCAMPOMD");
        ds.FieldByName(u"CalcNomeCampo")->SetAsString(nome);
        ds.FieldByName(u"CalcTipoCampo")
            ->SetAsString(tipo == 1   ? u"Caracter"_s
                          : tipo == 2 ? u"Numérico"_s
                          : tipo == 3 ? u"Data"_s
                                      : QString());
    };
    // The sources are children of the form, which frees them; the datasets they point at are held
    // by the unique_ptr members instead. This is why the destructor silences the sources before it
    // takes the datasets apart.
    auto fonte = [this](TClientDataSet* ds) {
        auto* f = new TDataSource(this);
        f->SetDataSet(ds);
        return f;
    };
    fonteLoop_ = fonte(cdsLoop_.get());
    fonteCampos_ = fonte(cdsCampos_.get());
    fonteFiltros_ = fonte(cdsFiltros_.get());
    fonteImagens_ = fonte(cdsImagens_.get());

    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo = c.Campo<TCvDbEditNum>(     u"DbENCodigo"_s,     u"999999"_s, u"CODIGO"_s,       u"Código"_s, Obrigatorio);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s,  {},          u"DESCRICAO"_s,    u"Descrição"_s, Obrigatorio);
    DbENNumeroVias = c.Campo<TCvDbEditNum>( u"DbENNumeroVias"_s, u"99"_s,     u"NUMERODEVIAS"_s, u"N.Vias"_s);
    // clang-format on
    DbECDescricao->SetMaxLength(40);
    // The kind is written into the query because it cannot change while the screen lives, whereas
    // company and purpose stay as parameters that PreparaParametros fills. The list therefore
    // offers only layouts of the same company, purpose and kind as the next form.
    DbLCBConfigFormulario = Lookup(PanelDados, u"DbLCBConfigFormulario"_s,
                                   u"Select C.PK, C.CODIGO, C.DESCRICAO From CONFIGURACAOFORMULARIOS C Where "
                                   u"C.FK_EMPRESAS = :iFK_Empresas "
                                   u"and C.FK_FINALIDADEFORMULARIO = :iFK_Finalidade and C.GRAFICO = '"_s +
                                       (Grafico ? u"S"_s : u"N"_s) + u"' and ClausulaLookup"_s,
                                   u"C.CODIGO;C.DESCRICAO"_s, u"Código;Descrição"_s, DataSource(),
                                   u"FK_CONFIGURACAOFORMULARIOS"_s);
    DbLCBConfigFormulario->ListNomeTabelas = u"C"_s;
    campos_->addRow(u"Configuração do Formulário seguinte"_s, DbLCBConfigFormulario);

    PCPrincipal = new TCvPageControl(PanelDados);
    PCPrincipal->setObjectName(u"PCPrincipal"_s);
    auto* cabecalho = new QWidget(PCPrincipal);
    cabecalho->setObjectName(u"TSCabecalho"_s);
    auto* loops = new QWidget(PCPrincipal);
    loops->setObjectName(u"TSLoops"_s);
    auto* imagens = new QWidget(PCPrincipal);
    imagens->setObjectName(u"TSImagens"_s);
    PCPrincipal->addTab(cabecalho, u"Formulário"_s);
    PCPrincipal->addTab(loops, u"Loops"_s);
    PCPrincipal->addTab(imagens, u"Imagens"_s);
    campos_->addRow(PCPrincipal);
    // The header page is left without layout or controls here and is only remembered, unlike the
    // loops and images pages, which are filled right below.
    paginaCabecalho_ = cabecalho;
    // MontaLoops also builds the fields page, through MontaCampos, since both the field and the
    // filter toolbars take the loop toolbar as their master.
    MontaLoops(loops);
    MontaImagens(imagens);

    auto botao = [this](const QString& n, const QString& t) {
        auto* b = new QPushButton(t, ToolBar);
        b->setObjectName(n);
        ToolBar->AdicionaBotao(b);
        return b;
    };
    BtnDuplica = botao(u"BtnDuplica"_s, u"Duplica Config."_s);
    BtnExporta = botao(u"BtnExporta"_s, u"E&xporta"_s);
    BtnImporta = botao(u"BtnImporta"_s, u"Importa"_s);

    ToolBar->SetCampoChave(DbENCodigo);
    // the code names the layout within its company, purpose and kind (the database holds it too)
    DbENCodigo->SetOnValida([this](QObject*, bool& lValido) {
        // Outside editing, or with no code typed, there is nothing to compare. The record's own
        // key is left out of the search below, otherwise saving a layout with its code unchanged
        // would report the code as taken by itself.
        if (!EmEdicao(*cds()) || DbENCodigo->text().trimmed().isEmpty()) return;
        const QString condicao =
            u"FK_EMPRESAS = %1 and FK_FINALIDADEFORMULARIO = %2 and coalesce(GRAFICO, 'N') = '%3' and PK <> %4"_s
                .arg(Ambiente ? Ambiente->PkEmpresa : 0)
                .arg(Finalidade + 1)
                .arg(Grafico ? u"S"_s : u"N"_s)
                .arg(cds()->PegaPk());
        // The edit answers a floating-point number; going through qint64 gives plain whole digits
        // for the comparison with CODIGO.
        const QString codigo = QString::number(qint64(DbENCodigo->AsFloat()));
        if (ExisteRegistro(u"CONFIGURACAOFORMULARIOS"_s, u"CODIGO"_s, codigo, condicao, QString(), nullptr,
                           false)) {
            // The message is shown here and lValido only tells the edit that the value is refused.
            // A graphic and a text layout may share a code, since the condition includes the kind,
            // with a null GRAFICO read as 'N'.
            Mensagem(u"Código já existe"_s, 1, 2);
            lValido = false;
        }
    });
    ToolBar->Generator = u"G_CONFIGURACAOFORMULARIOS"_s;
    ToolBar->CamposPesquisa =
        u"CONFIGURACAOFORMULARIOS.CODIGO|Código;CONFIGURACAOFORMULARIOS.DESCRICAO|Descrição;"_s;
    ToolBar->CamposExibirGrid = u"CODIGO;DESCRICAO"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->InclusaoEmLote = true;
    ToolBar->OtimizaSelect = true;
    Grid->SetColunas(
        std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s}, {u"DESCRICAO"_s, u"Descrição"_s}});
    resize(1000, 760);
}

TCadConfigFormulariosBase::~TCadConfigFormulariosBase() {
    // The sources go quiet first because their handlers read several of these datasets, which are
    // about to lose their data.
    SilenciaFontes();
    // Innermost details first: fields and filters hang on nested fields that belong to cdsLoop_,
    // so they let go before cdsLoop_ itself is unlinked from the layout. Images hang directly on
    // the layout and depend on none of the others.
    cdsCampos_->SetDataSetField(nullptr);
    cdsFiltros_->SetDataSetField(nullptr);
    cdsLoop_->SetDataSetField(nullptr);
    cdsImagens_->SetDataSetField(nullptr);
}

// Builds the loop-area group and, below it, the tabs with the fields and filters of the current
// area. The masters form a chain: the main toolbar, then the loop toolbar, then the field and
// filter toolbars. The order of the code follows it, because a detail can only be linked to a
// master toolbar that already exists.
void TCadConfigFormulariosBase::MontaLoops(QWidget* Pagina) {
    auto* v = new QVBoxLayout(Pagina);
    TCvDbGrid* gridLoops = nullptr;
    QFormLayout* f = nullptr;
    GBLoops = Detalhe(Pagina, u"Loops"_s, QString(), fonteLoop_,
                      {{u"TIPOLOOP"_s, u"Tipo Loop"_s},
                       {u"LINHAINICIAL"_s, Grafico ? u"Topo Inicial"_s : u"Linha Inicial"_s}},
                      TBarDLoopFormularios, gridLoops, f);
    TBarDLoopFormularios->setObjectName(u"TBarDLoopFormularios"_s);
    DbLCBTipoLoop = Lookup(GBLoops, u"DbLCBTipoLoop"_s,
                           u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOLOOP T Where ClausulaLookup"_s,
                           u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s, fonteLoop_, u"FK_TIPOLOOP"_s);
    DbLCBTipoLoop->ListNomeTabelas = u"T"_s;
    DbLCBTipoLoop->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBTipoLoop->Corvane()->Obrigatorio = true;
    f->addRow(u"Tipo Loop"_s, DbLCBTipoLoop);
    TCamposCadastro c(GBLoops, f, fonteLoop_);
    // Graphic layouts place things by measures with one decimal digit, text layouts by whole line
    // numbers; the same distinction is made for the images.
    const QString picture = Grafico ? u"999,9"_s : u"999"_s;
    DbENLinhaInicial = c.Campo<TCvDbEditNum>(u"DbENLinhaInicial"_s, picture, u"LINHAINICIAL"_s,
                                             Grafico ? u"Topo Inicial"_s : u"Linha Inicial"_s);
    // This list holds the edits that the handler for the area's type switches on and off. A new
    // coordinate edit has to be added to it or it stays enabled for an area without a loop;
    // DbENAlturaBanda below is not in the list and so is not switched.
    edicoesLinhasLoop_.push_back(DbENLinhaInicial);
    if (Grafico) {
        // clang-format off
        edicoesLinhasLoop_.push_back(c.Campo<TCvDbEditNum>(u"DbENQuantidadeLinhas"_s,     picture, u"QUANTIDADELINHAS"_s,     u"Altura Área"_s));
        edicoesLinhasLoop_.push_back(c.Campo<TCvDbEditNum>(u"DbENDistanciaEntreLinhas"_s, picture, u"DISTANCIAENTRELINHAS"_s, u"Dist. entre Linhas"_s));
        c.Campo<TCvDbEditNum>(u"DbENAlturaBanda"_s,          picture, u"ALTURABANDA"_s,          u"Altura Linha"_s);
        // clang-format on
    } else {
        // The handler for the area's type recognises this edit by its object name, to keep it
        // disabled in a variable loop. Renaming it here alone would end that rule silently.
        edicoesLinhasLoop_.push_back(
            c.Campo<TCvDbEditNum>(u"DbENLinhaFinal"_s, picture, u"LINHAFINAL"_s, u"Linha Final"_s));
    }
    v->addWidget(GBLoops);
    TBarDLoopFormularios->DataSet = cdsLoop_.get();
    TBarDLoopFormularios->Generator = u"G_LOOPFORMULARIOS"_s;
    // FieldLink is the column of the area that holds the layout's key, and FieldMaster is the
    // layout's column it is taken from. The filters and fields repeat the pattern one level down,
    // with the area as master.
    TBarDLoopFormularios->FieldMaster = u"PK"_s;
    TBarDLoopFormularios->FieldLink = u"FK_CONFIGURACAOFORMULARIOS"_s;
    // one area of each kind: the kind chosen is compared with the layout's other areas
    TBarDLoopFormularios->SetCampoChave(DbLCBTipoLoop, u"FK_TIPOLOOP"_s);
    TBarDLoopFormularios->CamposValidacao = u"FK_TIPOLOOP"_s;
    TBarDLoopFormularios->SetToolBarMaster(ToolBar);

    auto* abas = new TCvPageControl(Pagina);
    abas->setObjectName(u"PCLoop"_s);
    auto* campos = new QWidget(abas);
    campos->setObjectName(u"TSCampos"_s);
    auto* filtros = new QWidget(abas);
    filtros->setObjectName(u"TSFiltros"_s);
    abas->addTab(campos, u"Campos"_s);
    abas->addTab(filtros, u"Filtros"_s);
    v->addWidget(abas, 1);
    MontaCampos(campos);

    auto* vf = new QVBoxLayout(filtros);
    TCvDbGrid* gridFiltros = nullptr;
    QFormLayout* ff = nullptr;
    GBFiltros =
        Detalhe(filtros, u"Filtros"_s, u" Filtros "_s, fonteFiltros_,
                {{u"CAMINHO"_s, u"Caminho"_s}, {u"FILTRO"_s, u"Filtro"_s}}, TBarDFiltros, gridFiltros, ff);
    TBarDFiltros->setObjectName(u"TBarDFiltros"_s);
    // The key for the purpose is Finalidade + 1, written straight into the query, so that only
    // tables meant for this kind of document are offered: purpose 0 searches for 1.
    DBLCBTabelasDisponiveis = Lookup(
        GBFiltros, u"DBLCBTabelasDisponiveis"_s,
        u"Select T.Pk, T.Codigo, T.Caminho, T.Fk_FinalidadeFormulario, T.loop From TabelasDisponiveis T "
        u"Where T.Fk_FinalidadeFormulario = "_s +
            QString::number(Finalidade + 1) + u" and ClausulaLookup"_s,
        u"T.CODIGO;T.CAMINHO"_s, u"Código;Caminho"_s, fonteFiltros_, u"FK_TABELASDISPONIVEIS"_s);
    DBLCBTabelasDisponiveis->ListNomeTabelas = u"T"_s;
    DBLCBTabelasDisponiveis->KeyFieldAssociado = u"CAMINHO"_s;
    DBLCBTabelasDisponiveis->Corvane()->Obrigatorio = true;
    ff->addRow(u"Tab.Disp."_s, DBLCBTabelasDisponiveis);
    TCamposCadastro cf(GBFiltros, ff, fonteFiltros_);
    DbECCaminho = cf.Campo<TCvDbEditChar>(u"DbECCaminho"_s, {}, u"CAMINHO"_s, u"Caminho"_s);
    // The path is never typed: the DataChange handler of fonteFiltros_ copies it from the chosen
    // table.
    DbECCaminho->setReadOnly(true);
    DbECFiltro = cf.Campo<TCvDbEditChar>(u"DbECFiltro"_s, {}, u"FILTRO"_s, u"Filtro"_s, Obrigatorio);
    DbECFiltro->SetMaxLength(1000);
    vf->addWidget(GBFiltros);
    TBarDFiltros->DataSet = cdsFiltros_.get();
    TBarDFiltros->Generator = u"G_FILTROSLOOPFORMULARIOS"_s;
    TBarDFiltros->FieldMaster = u"PK"_s;
    TBarDFiltros->FieldLink = u"FK_LOOPFORMULARIOS"_s;
    // one filter per available table: the table chosen is compared with the area's other filters
    TBarDFiltros->SetCampoChave(DBLCBTabelasDisponiveis, u"FK_TABELASDISPONIVEIS"_s);
    TBarDFiltros->CamposValidacao = u"FK_TABELASDISPONIVEIS"_s;
    // The master is the loop toolbar and not the main one, because a filter belongs to an area and
    // can only be stored under an existing one.
    TBarDFiltros->SetToolBarMaster(TBarDLoopFormularios);
}

// Builds the group for the fields of an area. Its inner tabs separate the common settings, the
// source taken from a table and the fixed text. LigaEventos keeps the three consistent, as the
// widgets alone do not stop a record from having two sources.
void TCadConfigFormulariosBase::MontaCampos(QWidget* Pagina) {
    auto* v = new QVBoxLayout(Pagina);
    QFormLayout* f = nullptr;
    GBCampos = Detalhe(Pagina, u"Campos"_s, QString(), fonteCampos_,
                       {{u"LINHA"_s, Grafico ? u"Topo"_s : u"Linha"_s},
                        {u"COLUNA"_s, Grafico ? u"Esquerda"_s : u"Coluna"_s},
                        {u"CalcNomeCampo"_s, u"Campo"_s},
                        {u"TEXTOFIXO"_s, u"Texto Fixo"_s}},
                       TBarDCamposFormularioSelecionados, GridCampos, f);
    TBarDCamposFormularioSelecionados->setObjectName(u"TBarDCamposFormularioSelecionados"_s);
    // The button sits on the field toolbar, but AtualizaComandos enables it by the state of two
    // toolbars: the layout must be in edit mode while no single field is.
    BtnReposiciona = new QPushButton(u"R"_s, GBCampos);
    BtnReposiciona->setObjectName(u"BtnReposiciona"_s);
    TBarDCamposFormularioSelecionados->AdicionaBotao(BtnReposiciona);

    PCCampo = new TCvPageControl(GBCampos);
    PCCampo->setObjectName(u"PCCampo"_s);
    f->addRow(PCCampo);
    auto pagina = [this](const QString& n, const QString& t) {
        auto* p = new QWidget(PCCampo);
        p->setObjectName(n);
        PCCampo->addTab(p, t);
        return p;
    };
    QWidget* principal = pagina(u"TSPrincipal"_s, u"Principal"_s);
    QWidget* campo = pagina(u"TSCampo"_s, u"Campo"_s);
    QWidget* fixo = pagina(u"TSTextoFixo"_s, u"Texto Fixo"_s);
    // the twins fill this page after the base is built (MontaPrincipalCampo)
    new QFormLayout(principal);
    // Kept so that more controls can be added to this page's form layout later; the layout itself
    // is created here because the source selector and the footer box go in first.
    paginaPrincipalCampo_ = principal;

    // the kind of source: a column of an available table, a user-defined field or a fixed text
    auto* tipos = new QWidget(principal);
    auto* ht = new QHBoxLayout(tipos);
    RBCampo = new QRadioButton(u"Campo"_s, tipos);
    RBCampo->setObjectName(u"RBCampo"_s);
    RBCampoMD = new QRadioButton(u"Campo MD"_s, tipos);
    RBCampoMD->setObjectName(u"RBCampoMD"_s);
    RBTextoFixo = new QRadioButton(u"Texto Fixo"_s, tipos);
    RBTextoFixo->setObjectName(u"RBTextoFixo"_s);
    // The ids are what the rest of the code works with: 0 is a table column, 1 a user-defined
    // field and 2 a fixed text. They are not the tab indexes of PCCampo, where ids 0 and 1 share
    // tab 1 and the fixed text has tab 2.
    grupoTipoCampo_ = new QButtonGroup(tipos);
    grupoTipoCampo_->addButton(RBCampo, 0);
    grupoTipoCampo_->addButton(RBCampoMD, 1);
    grupoTipoCampo_->addButton(RBTextoFixo, 2);
    RBCampo->setChecked(true);
    ht->addWidget(RBCampo);
    ht->addWidget(RBCampoMD);
    ht->addWidget(RBTextoFixo);
    static_cast<QFormLayout*>(principal->layout())->addRow(u" Tipo Campo: "_s, tipos);
    TCamposCadastro cp(principal, static_cast<QFormLayout*>(principal->layout()), fonteCampos_);
    DbCBCampoRodape = cp.Campo<TCvDbCheckBox>(u"DbCBCampoRodape"_s, {}, u"CAMPORODAPE"_s,
                                              Grafico ? u"Rodapé"_s : u"Campo Rodapé"_s);

    auto* fc = new QFormLayout(campo);
    // The distinct is needed because the join yields a row per available field, and a table with
    // ten fields would otherwise be listed ten times.
    DbLCBBaseOrigem = Lookup(
        campo, u"DbLCBBaseOrigem"_s,
        u"Select distinct B.PK, B.CODIGO, B.Nome From BaseUsuario B Join CamposFormularioDisponiveis C on "
        u"C.FK_BaseUsuario = B.PK Join TabelasDisponiveis T on T.PK = C.FK_TabelasDisponiveis Where "
        u"T.FK_FinalidadeFormulario = "_s +
            QString::number(Finalidade + 1) + u" and T.FK_TipoLoop = :FK_TipoLoop and ClausulaLookup"_s,
        u"B.CODIGO;B.NOME"_s, u"Código;Tabela"_s, fonteCampos_, u"FK_BASEUSUARIO"_s);
    DbLCBBaseOrigem->ListNomeTabelas = u"B"_s;
    DbLCBBaseOrigem->KeyFieldAssociado = u"NOME"_s;
    fc->addRow(u"Tabela"_s, DbLCBBaseOrigem);
    DbLCBCampo = Lookup(
        campo, u"DbLCBCampo"_s,
        u"Select C.PK, C.FK_BaseUsuario, C.FK_TipoCampo, C.Codigo, C.NomeExterno From "
        u"CamposFormularioDisponiveis C Join TabelasDisponiveis T on T.PK = C.FK_TabelasDisponiveis "
        u"Where T.FK_FinalidadeFormulario = "_s +
            QString::number(Finalidade + 1) + u" and T.FK_TipoLoop = :FK_TipoLoop and ClausulaLookup"_s,
        u"C.CODIGO;C.NOMEEXTERNO"_s, u"Código;Campo"_s, fonteCampos_, u"FK_CAMPOSFORMULARIODISPONIVEIS"_s);
    DbLCBCampo->ListNomeTabelas = u"C"_s;
    DbLCBCampo->KeyFieldAssociado = u"NOMEEXTERNO"_s;
    fc->addRow(u"Campo"_s, DbLCBCampo);
    DbECTipoCampo = new TCvDbEditChar(campo);
    DbECTipoCampo->setObjectName(u"DbECTipoCampo"_s);
    DbECTipoCampo->SetDataSource(fonteCampos_);
    // The type is a calculated column, filled in OnCalcFields from whichever source the field has,
    // so it can only be displayed here.
    DbECTipoCampo->SetDataField(u"CalcTipoCampo"_s);
    DbECTipoCampo->setReadOnly(true);
    fc->addRow(u"Tipo"_s, DbECTipoCampo);
    DBLCBTabelaMD = Lookup(
        campo, u"DBLCBTabelaMD"_s,
        u"Select distinct F.Pk, F.Codigo, F.Descricao From FinalidadeCamposMD F Join TabelasDisponiveis T on "
        u"T.FK_FinalidadeCamposMD = F.PK Where T.FK_FinalidadeFormulario = "_s +
            QString::number(Finalidade + 1) + u" and T.FK_TipoLoop = :FK_TipoLoop and ClausulaLookup"_s,
        u"F.CODIGO;F.DESCRICAO"_s, u"Código;Descrição"_s, fonteCampos_, u"FK_FINALIDADECAMPOSMD"_s);
    DBLCBTabelaMD->ListNomeTabelas = u"F"_s;
    fc->addRow(u"Tabela Modelagem Dinâmica"_s, DBLCBTabelaMD);
    DBLCBCampoMD = Lookup(campo, u"DBLCBCampoMD"_s,
                          u"Select C.PK, C.CODIGO, C.DESCRICAO, C.FK_TIPOCAMPO From CAMPOSMD C Where "
                          u"C.FK_FinalidadeCamposMD = :iFK_FinalidadeCamposMD and ClausulaLookup"_s,
                          u"C.CODIGO;C.DESCRICAO"_s, u"Código;Descrição"_s, fonteCampos_, u"FK_CAMPOSMD"_s);
    DBLCBCampoMD->ListNomeTabelas = u"C"_s;
    fc->addRow(u"Campo Modelagem Dinâmica"_s, DBLCBCampoMD);
    // the tables and fields offered are those of the loop area's type; the user-defined fields
    // those of the chosen user-defined table
    for (TCvDbLookupComboBox* l : {DbLCBBaseOrigem, DbLCBCampo, DBLCBTabelaMD})
        l->OnBeforeAtivaSelect = [this, l](QObject*) {
            if (TParam* p = l->Params().FindParam(u"FK_TipoLoop")) p->SetAsInteger(Inteiro(*cdsLoop_, u"FK_TIPOLOOP"));
        };
    // With no user-defined table chosen the parameter is 0, so fields are listed only after a
    // table has been picked.
    DBLCBCampoMD->OnBeforeAtivaSelect = [this](QObject*) {
        if (TParam* p = DBLCBCampoMD->Params().FindParam(u"iFK_FinalidadeCamposMD"))
            p->SetAsInteger(Inteiro(*cdsCampos_, u"FK_FINALIDADECAMPOSMD"));
    };
    TCamposCadastro cc(campo, fc, fonteCampos_);
    // clang-format off
    DbENPosicaoInicial = cc.Campo<TCvDbEditNum>( u"DbENPosicaoInicial"_s, u"999"_s,  u"POSICAOINICIAL"_s, u"Pos.Inicial"_s);
    DbENPosicaoFinal = cc.Campo<TCvDbEditNum>(   u"DbENPosicaoFinal"_s,   u"999"_s,  u"POSICAOFINAL"_s,   u"Pos.Final"_s);
    DbENOcorrencia = cc.Campo<TCvDbEditNum>(     u"DbENOcorrencia"_s,     u"999"_s,  u"OCORRENCIA"_s,     u"Ocorr."_s);
    // clang-format on
    DBLCBAreaImpressao =
        Lookup(campo, u"DBLCBAreaImpressao"_s,
               u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOLOOP T Where ClausulaLookup"_s,
               u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s, fonteCampos_, u"FK_AREALOOPIMPRIMIR"_s);
    DBLCBAreaImpressao->ListNomeTabelas = u"T"_s;
    fc->addRow(u"Área para Impressão"_s, DBLCBAreaImpressao);

    // the pages of the field's type
    paginasTipo_ = new QStackedWidget(campo);
    paginasTipo_->setObjectName(u"PCTipoCampo"_s);
    fc->addRow(paginasTipo_);
    auto* caracter = new QWidget(paginasTipo_);
    caracter->setObjectName(u"TSCaracter"_s);
    auto* numerico = new QWidget(paginasTipo_);
    numerico->setObjectName(u"TSNumerico"_s);
    auto* data = new QWidget(paginasTipo_);
    data->setObjectName(u"TSData"_s);
    auto* nenhum = new QWidget(paginasTipo_);
    for (QWidget* w : {caracter, numerico, data, nenhum})
        paginasTipo_->addWidget(w);
    auto* fca = new QFormLayout(caracter);
    TCamposCadastro cca(caracter, fca, fonteCampos_);
    DbENTamanho = cca.Campo<TCvDbEditNum>(u"DbENTamanho"_s, u"999"_s, u"TAMANHO"_s, u"Tamanho"_s);
    DbRGQuebraLinha = new TCvDbRadioGroup(caracter);
    DbRGQuebraLinha->setObjectName(u"DbRGQuebraLinha"_s);
    // Captions and stored values are matched by position: the first caption stores 'N' and the
    // second 'S', the value that AreaImpressaoLivre and ErroCampo take as wrapping.
    DbRGQuebraLinha->SetItems({u"Trunca"_s, u"Quebra"_s});
    DbRGQuebraLinha->SetValues({u"N"_s, u"S"_s});
    DbRGQuebraLinha->SetColumns(2);
    DbRGQuebraLinha->SetDataSource(fonteCampos_);
    DbRGQuebraLinha->SetDataField(u"QUEBRALINHA"_s);
    fca->addRow(u" Se Tamanho Excedido: "_s, DbRGQuebraLinha);
    auto* fnu = new QFormLayout(numerico);
    TCamposCadastro cnu(numerico, fnu, fonteCampos_);
    // clang-format off
    DbENInteiros = cnu.Campo<TCvDbEditNum>(          u"DbENInteiros"_s,         u"99"_s, u"INTEIROS"_s,         u"Int."_s);
    DbENDecimais = cnu.Campo<TCvDbEditNum>(          u"DbENDecimais"_s,         u"99"_s, u"DECIMAIS"_s,         u"Dec."_s);
    DbCBSeparadorMilhar = cnu.Campo<TCvDbCheckBox>(  u"DbCBSeparadorMilhar"_s,  {},      u"SEPARADORMILHAR"_s,  u"Separador de milhar"_s);
    DbCBZerosEsquerda = cnu.Campo<TCvDbCheckBox>(    u"DbCBZerosEsquerda"_s,    {},      u"ZEROSAESQUERDA"_s,   u"Zeros à esquerda"_s);
    DbCBSuprimeValorZero = cnu.Campo<TCvDbCheckBox>( u"DbCBSuprimeValorZero"_s, {},      u"SUPRIMEVALORZERO"_s, u"Suprime valor zero"_s);
    // clang-format on
    auto* fda = new QFormLayout(data);
    TCamposCadastro cda(data, fda, fonteCampos_);
    DbCBAno4Digitos =
        cda.Campo<TCvDbCheckBox>(u"DbCBAno4Digitos"_s, {}, u"ANO4DIGITOS"_s, u"Ano 4 digitos"_s);

    auto* ffi = new QFormLayout(fixo);
    TCamposCadastro cfi(fixo, ffi, fonteCampos_);
    DbECTextoFixo = cfi.Campo<TCvDbEditChar>(u"DbECTextoFixo"_s, {}, u"TEXTOFIXO"_s, u"Texto Fixo"_s);
    DbECTextoFixo->SetMaxLength(250);
    LblPosicao = new QLabel(u"Posição: "_s, fixo);
    LblPosicao->setObjectName(u"LblPosicao"_s);
    ffi->addRow(LblPosicao);

    v->addWidget(GBCampos);
    TBarDCamposFormularioSelecionados->DataSet = cdsCampos_.get();
    TBarDCamposFormularioSelecionados->Generator = u"G_CAMPOSFORMULARIOSELECIONADOS"_s;
    TBarDCamposFormularioSelecionados->FieldMaster = u"PK"_s;
    TBarDCamposFormularioSelecionados->FieldLink = u"FK_LOOPFORMULARIOS"_s;
    // Areas, filters and images name columns that may not repeat; fields do not, since the same
    // source may be printed at several positions of one area.
    TBarDCamposFormularioSelecionados->AceitaRepetidos = true;
    TBarDCamposFormularioSelecionados->SetToolBarMaster(TBarDLoopFormularios);
}

void TCadConfigFormulariosBase::MontaImagens(QWidget* Pagina) {
    auto* v = new QVBoxLayout(Pagina);
    TCvDbGrid* grid = nullptr;
    QFormLayout* f = nullptr;
    GBImagens =
        Detalhe(Pagina, u"Imagens"_s, QString(), fonteImagens_,
                {{u"DESCRICAO"_s, u"Imagem"_s}, {u"TOPO"_s, u"Topo"_s}, {u"ESQUERDA"_s, u"Esquerda"_s}},
                TBDImagens, grid, f);
    TBDImagens->setObjectName(u"TBDImagens"_s);
    DBLCBImagem = Lookup(GBImagens, u"DBLCBImagem"_s,
                         u"Select I.PK, I.CODIGO, I.DESCRICAO From IMAGENS I Where ClausulaLookup"_s,
                         u"I.CODIGO;I.DESCRICAO"_s, u"Código;Descrição"_s, fonteImagens_, u"FK_IMAGENS"_s);
    DBLCBImagem->ListNomeTabelas = u"I"_s;
    DBLCBImagem->KeyFieldAssociado = u"DESCRICAO"_s;
    // "+" opens the image register on the chosen image and takes the key it returns
    DBLCBImagem->SetBotaoAdicional(true);
    // The register gets the current image key, or 0 when none is chosen, as its starting record.
    DBLCBImagem->OnClickBtnAdicional = [this](QObject*, int& Pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreLibCadImagens"_s, this, {Inteiro(*cdsImagens_, u"FK_IMAGENS")});
        // An invalid answer becomes key 0 instead of leaving the earlier value in Pk.
        Pk = r.isValid() ? r.toInt() : 0;
    };
    f->addRow(u"Imagem"_s, DBLCBImagem);
    TCamposCadastro c(GBImagens, f, fonteImagens_);
    const QString picture = Grafico ? u"999,9"_s : u"999"_s;
    // clang-format off
    DbENTopoImagem = c.Campo<TCvDbEditNum>(     u"DbENTopoImagem"_s,     picture, u"TOPO"_s,     u"Topo"_s);
    DbENEsquerdaImagem = c.Campo<TCvDbEditNum>( u"DbENEsquerdaImagem"_s, picture, u"ESQUERDA"_s, u"Esquerda"_s);
    DbENAlturaImagem = c.Campo<TCvDbEditNum>(   u"DbENAlturaImagem"_s,   picture, u"ALTURA"_s,   u"Altura"_s);
    DbENLarguraImagem = c.Campo<TCvDbEditNum>(  u"DbENLarguraImagem"_s,  picture, u"LARGURA"_s,  u"Largura"_s);
    // clang-format on
    auto* rolagem = new QScrollArea(GBImagens);
    rolagem->setObjectName(u"ScrollImagem"_s);
    ImgPreview = new QLabel(rolagem);
    ImgPreview->setObjectName(u"ImgPreview"_s);
    // The scroll area takes ownership of the label, and an image larger than the visible part can
    // be scrolled instead of stretching the page.
    rolagem->setWidget(ImgPreview);
    rolagem->setMinimumHeight(120);
    f->addRow(rolagem);
    v->addWidget(GBImagens, 1);
    TBDImagens->DataSet = cdsImagens_.get();
    TBDImagens->Generator = u"G_IMAGENSFORMULARIOS"_s;
    TBDImagens->FieldMaster = u"PK"_s;
    TBDImagens->FieldLink = u"FK_CONFIGURACAOFORMULARIOS"_s;
    // one place per stored image: the image chosen is compared with the layout's others (the kind
    // joins the comparison so that the graphic twin's shapes, which have no image, are told apart
    // and are never taken for an empty row)
    TBDImagens->SetCampoChave(DBLCBImagem, u"FK_IMAGENS"_s);
    TBDImagens->CamposValidacao = u"FK_TIPOIMAGEM;FK_IMAGENS"_s;
    TBDImagens->SetToolBarMaster(ToolBar);
}

// Gives the layout query and the lookup for the next form their company, purpose and kind.
// Parameters are created only when there are none yet, so a later call just refreshes the values.
// It has to run before the dataset is opened, or the query would go out without its restrictions.
void TCadConfigFormulariosBase::PreparaParametros() {
    TParams& p = cds()->Params();
    if (p.Count() == 0) {
        // the server binds by position: one entry per marker of the provider's SELECT
        QString sql;
        cds()->PegaSql(sql);
        // A marker is a colon followed by a letter or underscore, so a text such as 10:30 is not
        // taken for one. A marker that appears twice creates two parameters of the same name, and
        // the loop below fills both because it goes by position and not by a search for the name.
        static const QRegularExpression marcador(u":([A-Za-z_][A-Za-z0-9_]*)"_s);
        for (auto it = marcador.globalMatch(sql); it.hasNext();) {
            const QString nome = it.next().captured(1);
            // The graphic flag travels as 'S' or 'N' and needs a text parameter; the remaining
            // markers are integer keys.
            p.CreateParam(
                nome.compare(u"FormularioGrafico"_s, Qt::CaseInsensitive) == 0 ? ftString : ftInteger, nome);
        }
    }
    // With no Ambiente the company is 0 instead of a leftover value from an earlier call.
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    for (int i = 0; i < p.Count(); ++i) {
        // The names come from the SQL as it was typed there, so they are compared in upper case. A
        // parameter with a name not listed here keeps its value.
        const QString n = p[i].Name().toUpper();
        if (n == u"FK_EMPRESAS"_s)
            p[i].SetAsInteger(empresa);
        else if (n == u"FK_FINALIDADEFORMULARIO"_s)
            p[i].SetAsInteger(Finalidade + 1);
        else if (n == u"FORMULARIOGRAFICO"_s)
            p[i].SetAsString(Grafico ? u"S"_s : u"N"_s);
    }
    // The lookup has its own parameters, spelt with a leading I, and is refreshed together with
    // the main query so that both speak of the same company.
    TParams& l = DbLCBConfigFormulario->Params();
    for (int i = 0; i < l.Count(); ++i) {
        const QString n = l[i].Name().toUpper();
        if (n == u"IFK_EMPRESAS"_s) l[i].SetAsInteger(empresa);
        if (n == u"IFK_FINALIDADE"_s) l[i].SetAsInteger(Finalidade + 1);
    }
}

// Links the details to the nested fields of the open layout dataset, one level after the other,
// and then installs the handlers. It may run more than once, as ExportaLayout does: fields and
// filters are linked only while they have no nested field, and LigaEventos checks its own mark.
void TCadConfigFormulariosBase::AposAbrir() {
    LigaDetalhe(*cdsLoop_, *cds(), u"QLoopFormularios");
    LigaDetalhe(*cdsImagens_, *cds(), u"QImagemFormularios");
    if (cdsLoop_->DataSetField() && !cdsCampos_->DataSetField()) {
        // The inner nested fields are looked up on the area dataset, so it has to be open first.
        // Both lookups are tested for null, and a detail whose field is not found stays unlinked.
        if (!cdsLoop_->Active()) cdsLoop_->Open();
        if (TField* f = cdsLoop_->FindField(u"QCamposFormularioSelecionados")) cdsCampos_->SetDataSetField(f);
        if (TField* f = cdsLoop_->FindField(u"qFiltrosLoopFormularios")) cdsFiltros_->SetDataSetField(f);
    }
    // Body fields ('N' in CAMPORODAPE) come before footer fields ('S'), and within each group they
    // follow the position on paper: line first, then column.
    if (cdsCampos_->Active()) cdsCampos_->SetIndexFieldNames(u"CAMPORODAPE;LINHA;COLUNA"_s);
    LigaEventos();
    AtualizaComandos();
}

// Answers whether the user is a general supervisor and shows the refusal itself, so callers only
// have to stop their button. A missing Ambiente counts as a refusal.
bool TCadConfigFormulariosBase::SupervisorGeral() {
    if (Ambiente && Ambiente->SupervisorGeral) return true;
    Mensagem(kMsgSupervisor, 1, 2);
    return false;
}

// Recomputes the enabling of the commands from the toolbar states, with Estado 0 as browsing.
// Duplicating, exporting and importing need a stored layout at rest, so they are off while it is
// being edited. It has to be called after each change of mode, of field record or of line
// wrapping.
void TCadConfigFormulariosBase::AtualizaComandos() {
    const bool navegando = ToolBar->Estado == 0;
    BtnDuplica->setEnabled(navegando);
    BtnExporta->setEnabled(navegando);
    BtnImporta->setEnabled(navegando);
    // The shift changes the layout's fields: only while the layout itself is being edited, so that
    // the save that follows keeps it (a shift while browsing was lost without a word at close).
    BtnReposiciona->setEnabled(!navegando && TBarDCamposFormularioSelecionados->Estado == 0 &&
                               cdsCampos_->Active());
    // Applied only while a field is being edited; in browsing, the control stays as the toolbar
    // left it.
    if (EmEdicao(*cdsCampos_)) DBLCBAreaImpressao->SetEnabled(AreaImpressaoLivre());
}

// The rule is shared by the enabling of the combo and by the handler that returns the print area
// to the field's own area, so that a disabled combo does not keep a different one.
bool TCadConfigFormulariosBase::AreaImpressaoLivre() const {
    return Texto(*cdsCampos_, u"QUEBRALINHA") == u"S"_s && Inteiro(*cdsLoop_, u"FK_TIPOLOOP") == 1;
}

void TCadConfigFormulariosBase::MostraPaginaTipo(int Tipo) {
    // Types 1 to 3 map to pages 0 to 2, so type 2 shows the numeric page at index 1. Type 0 or an
    // unknown one, such as 7, falls on the blank page 3.
    paginasTipo_->setCurrentIndex(Tipo >= 1 && Tipo <= 3 ? Tipo - 1 : 3);
}

int TCadConfigFormulariosBase::TipoFonteCampo() const {
    // Gives 0, 1 or 2 as assigned in MontaCampos; Qt answers -1 when no button is checked.
    return grupoTipoCampo_->checkedId();
}

// Fills a field record that has just been inserted. Sources and position are cleared first, and
// the settings come last through ReiniciaFonteCampo, so that a new field and one whose source was
// dropped start from the same values.
void TCadConfigFormulariosBase::DefaultsCampo() {
    TClientDataSet& c = *cdsCampos_;
    for (const char16_t* n : {u"FK_CAMPOSFORMULARIODISPONIVEIS", u"FK_CAMPOSMD", u"FK_BASEUSUARIO",
                              u"FK_FINALIDADECAMPOSMD", u"LINHA", u"COLUNA", u"ROTACAO"})
        Atribui(c, n, QVariant());
    Atribui(c, u"COMPACTADO", u"S"_s);
    Atribui(c, u"EXPANDIDO", u"N"_s);
    Atribui(c, u"NEGRITO", u"N"_s);
    // A field prints in its own area unless wrapping later allows another one.
    Atribui(c, u"FK_AREALOOPIMPRIMIR", Inteiro(*cdsLoop_, u"FK_TIPOLOOP"));
    Atribui(c, u"FK_FORMATOIMPRESSAOCAMPO", 1);
    // setChecked does not raise idClicked, so the confirmation questions tied to a click on the
    // source buttons are not asked for a new field.
    RBCampo->setChecked(true);
    MostraPaginaTipo(1);
    ReiniciaFonteCampo();
}

// Puts the settings that depend on the source back to their starting values. FonteCampoReiniciada
// tests for exactly these values; a setting added here has to be added there too, or a change to
// it would be discarded without asking.
void TCadConfigFormulariosBase::ReiniciaFonteCampo() {
    TClientDataSet& c = *cdsCampos_;
    for (const char16_t* n : {u"POSICAOINICIAL", u"POSICAOFINAL", u"TAMANHO", u"INTEIROS", u"DECIMAIS"})
        Atribui(c, n, QVariant());
    Atribui(c, u"OCORRENCIA", 1);
    for (const char16_t* n :
         {u"CAMPORODAPE", u"QUEBRALINHA", u"ZEROSAESQUERDA", u"SUPRIMEVALORZERO", u"ANO4DIGITOS"})
        Atribui(c, n, u"N"_s);
    Atribui(c, u"SEPARADORMILHAR", u"S"_s);
}

// Tells whether the settings still hold what ReiniciaFonteCampo gives them. Null and 0 are alike
// for the sizes, and an occurrence up to 1 counts as untouched. A TAMANHO of 20 alone is enough
// for false, and then switching to a fixed text asks for confirmation first.
bool TCadConfigFormulariosBase::FonteCampoReiniciada() const {
    const TClientDataSet& c = *cdsCampos_;
    for (const char16_t* n : {u"POSICAOINICIAL", u"POSICAOFINAL", u"TAMANHO", u"INTEIROS", u"DECIMAIS"})
        if (Inteiro(c, n) != 0) return false;
    if (Inteiro(c, u"OCORRENCIA") > 1) return false;
    for (const char16_t* n :
         {u"CAMPORODAPE", u"QUEBRALINHA", u"ZEROSAESQUERDA", u"SUPRIMEVALORZERO", u"ANO4DIGITOS"})
        if (Texto(c, n) == u"S"_s) return false;
    // The thousands separator starts as 'S', the opposite of the other flags, so here it is the
    // 'N' that reveals a change.
    return Texto(c, u"SEPARADORMILHAR") != u"N"_s;
}

void TCadConfigFormulariosBase::MostraPreview() {
    MostraImagemObjeto(ImgPreview, *cdsImagens_);
}

// Installs the handlers of toolbars, sources and buttons. Two DataChange handlers serve the field
// source: one reacts to a change of record, where the field argument is null, and the other to a
// change of one column. They are separate connections and each returns early on the other's case.
void TCadConfigFormulariosBase::LigaEventos() {
    static const char* const marca = "lumetraEventosLigados";
    // The mark is a dynamic property on the form. Without it a second AposAbrir would connect the
    // signals again, and a single change of table would raise the confirmation twice.
    if (property(marca).toBool()) return;
    setProperty(marca, true);

    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The click may have ended without a new record, and the defaults must not be written over
        // an existing one.
        if (cds()->State() != dsInsert) return;
        // These are the columns by which the layout query is restricted; a new row without them
        // would not be found again when the list is reloaded.
        Atribui(*cds(), u"FK_EMPRESAS", Ambiente ? Ambiente->PkEmpresa : 0);
        Atribui(*cds(), u"FK_FINALIDADEFORMULARIO", Finalidade + 1);
        Atribui(*cds(), u"NUMERODEVIAS", 1);
        for (const char16_t* n : {u"NFSPRENUMERADA", u"LOOPVARIAVEL", u"EJECTNOFINAL"})
            Atribui(*cds(), n, u"N"_s);
        Atribui(*cds(), u"GRAFICO", Grafico ? u"S"_s : u"N"_s);
        // Runs last, so whatever it sets prevails over the values given above.
        DefaultsLayout();
    };
    // changing or deleting a stored layout is for general supervisors (the server checks too)
    ToolBar->BotaoAltera->OnClick = [this](TCustomButton* b) {
        // The message has already been shown by SupervisorGeral, and interrupting the process
        // keeps the toolbar from entering edit mode. Deleting follows the same pattern.
        if (!SupervisorGeral()) b->InterrompeProcesso();
    };
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        if (!SupervisorGeral()) b->InterrompeProcesso();
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        // Purpose 3, "Notas de Saída", does not let the number of copies be edited. This is
        // repeated on each entry into edit mode, when the toolbar sets up the controls.
        DbENNumeroVias->setEnabled(Finalidade != 3);
        AtualizaComandos();
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) { AtualizaComandos(); };
    TBarDCamposFormularioSelecionados->OnAfterModoEdicao = [this](QObject*) { AtualizaComandos(); };
    TBarDCamposFormularioSelecionados->OnAfterModoConsulta = [this](QObject*) { AtualizaComandos(); };
    // the toolbar enables every control of an edited image: the kind's enabling comes after
    TBDImagens->OnAfterModoEdicao = [this](QObject*) { AtualizaImagem(); };
    TBDImagens->OnAfterModoConsulta = [this](QObject*) { AtualizaImagem(); };
    TBarDCamposFormularioSelecionados->BotaoInclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        if (cdsCampos_->State() == dsInsert) DefaultsCampo();
    };
    cdsLoop_->BeforePost = [this](TClientDataSet& ds) {
        if (!Grafico)
            Atribui(ds, u"QUANTIDADELINHAS",
                    ds.FieldByName(u"LINHAFINAL")->AsFloat() - ds.FieldByName(u"LINHAINICIAL")->AsFloat() +
                        1);
    };
    TBarDLoopFormularios->BotaoGrava->OnClick = [this](TCvCustomButtonDetalhe* b) {
        const QString erro = ErroLoop();
        if (erro.isEmpty()) return;
        // The first argument of the message depends on how the error text begins, so rewording an
        // error of ErroLoop that starts with "Linha Final" also changes how it is shown.
        Mensagem(erro, erro.startsWith(u"Linha Final"_s) ? 2 : 1, 2);
        b->InterrompeProcesso();
    };
    // the column where the cursor's character of a fixed text will print: as the cursor moves
    // and on entering the text, since the field's column may have changed meanwhile
    const auto mostraPosicao = [this] {
        // The cursor counts from 0 and the column is where the text begins, so the sum is the
        // column of the character after the cursor: a text at column 10 with the cursor after 4
        // characters shows 14. A null column counts as 0.
        LblPosicao->setText(u"Posição: "_s +
                            QString::number(DbECTextoFixo->cursorPosition() + Inteiro(*cdsCampos_, u"COLUNA")));
    };
    connect(DbECTextoFixo, &QLineEdit::cursorPositionChanged, this, mostraPosicao);
    // The lambda is copied into the filter, so it outlives this method; the filter itself belongs
    // to the edit.
    DbECTextoFixo->installEventFilter(new TAoEntrar(mostraPosicao, DbECTextoFixo));
    // the field's rules, checked when the field is saved
    TBarDCamposFormularioSelecionados->BotaoGrava->OnClick = [this](TCvCustomButtonDetalhe* b) {
        const QString erro = ErroCampo();
        if (erro.isEmpty()) return;
        Mensagem(erro, 1, 2);
        b->InterrompeProcesso();
    };
    connect(fonteCampos_, &TDataSource::DataChange, this, [this](TField* Campo) {
        // A null field means that the whole record changed, by moving, opening or cancelling, and
        // only then is the screen rebuilt from it.
        if (Campo || !cdsCampos_->Active()) return;
        // These two values are what the user goes back to when refusing a change of table, so they
        // have to be taken before any edit of the record starts.
        baseAnterior_ = cdsCampos_->FieldByName(u"FK_BASEUSUARIO")->Value();
        tabelaMDAnterior_ = cdsCampos_->FieldByName(u"FK_FINALIDADECAMPOSMD")->Value();
        // browsing: the page and kind of the record's source
        if (!Texto(*cdsCampos_, u"TEXTOFIXO").isEmpty()) {
            // The buttons only mirror the record here. As setChecked raises no click signal,
            // browsing does not set off the questions of the idClicked handler.
            RBTextoFixo->setChecked(true);
            PCCampo->setCurrentIndex(2);
        } else {
            (Inteiro(*cdsCampos_, u"FK_CAMPOSMD") != 0 ? RBCampoMD : RBCampo)->setChecked(true);
            // The user-defined key decides which of the two type columns counts, since each kind
            // of source keeps its own.
            const int tipo = Inteiro(*cdsCampos_, u"FK_CAMPOSMD") != 0
                                 ? Inteiro(*cdsCampos_, u"FK_TIPOCAMPOMD")
                                 : Inteiro(*cdsCampos_, u"FK_TIPOCAMPO");
            MostraPaginaTipo(tipo);
        }
        AtualizaComandos();
    });
    connect(fonteImagens_, &TDataSource::DataChange, this, [this](TField* Campo) {
        // The picture is fetched again only when the record or the image key changes; typing a
        // position or size leaves it as it is.
        if (!Campo || Campo->FieldName().compare(u"FK_IMAGENS"_s, Qt::CaseInsensitive) == 0) MostraPreview();
        AtualizaImagem();
    });
    // the available field chosen: its type and name, and the type's page
    connect(fonteCampos_, &TDataSource::DataChange, this, [this](TField* Campo) {
        // mudandoFonte_ marks the writes made by these handlers themselves. Without that test,
        // clearing or restoring a column inside a branch would enter the handler again and could
        // ask the user about a change the program made.
        if (!Campo || !EmEdicao(*cdsCampos_) || mudandoFonte_) return;
        const QString nome = Campo->FieldName().toUpper();
        // a chosen field (system or user-defined) brings its type and name, and the type's page
        const auto campoEscolhido = [&](const QString& sql, const char16_t* campoTipo, const char16_t* campoNome) {
            // Both results stay empty when the key was cleared or its row is not found. The type
            // and name columns are then cleared as well, and TipoEscolhido(0) resets the settings
            // of all three types and shows the blank page.
            int tipo = 0;
            QVariant externo;
            if (!Campo->IsNull()) {
                auto d = CriaConsultaGenerica(sql, {{u"PK"_s, Campo->AsInteger()}});
                d->Open();
                if (!d->IsEmpty()) {
                    // The columns are read by position, so the queries passed in must select the
                    // type first and the name second.
                    tipo = d->Fields(0)->AsInteger();
                    externo = d->Fields(1)->AsString();
                }
            }
            mudandoFonte_ = true;
            Atribui(*cdsCampos_, campoTipo, tipo ? QVariant(tipo) : QVariant());
            Atribui(*cdsCampos_, campoNome, externo);
            mudandoFonte_ = false;
            // Called with the flag down again on purpose of order: for a type other than character
            // it writes 'N' to QUEBRALINHA, and that change has to reach the branch below, which
            // returns the print area to the field's own.
            TipoEscolhido(tipo);
        };
        if (nome == u"FK_CAMPOSFORMULARIODISPONIVEIS"_s) {
            campoEscolhido(u"select FK_TIPOCAMPO, NOMEEXTERNO from CAMPOSFORMULARIODISPONIVEIS where PK = :PK"_s,
                           u"FK_TIPOCAMPO", u"NOMEEXTERNO");
        } else if (nome == u"FK_CAMPOSMD"_s) {
            campoEscolhido(u"select FK_TIPOCAMPO, DESCRICAO from CAMPOSMD where PK = :PK"_s, u"FK_TIPOCAMPOMD",
                           u"NOMEEXTERNOMD");
        } else if (nome == u"FK_FINALIDADECAMPOSMD"_s) {
            // another user-defined table drops the field chosen in the previous one, when the user agrees
            const QVariant anterior = tabelaMDAnterior_;
            // The new table is remembered before the question, so the next change is compared with
            // it; a refusal puts the old one back both in the record and in the memory.
            tabelaMDAnterior_ = Campo->Value();
            // With no field chosen there is nothing to lose, and the table changes without a
            // question.
            if (Inteiro(*cdsCampos_, u"FK_CAMPOSMD") == 0 || anterior == Campo->Value()) return;
            mudandoFonte_ = true;
            // An answer of 6 is the agreement; any other one restores the previous table.
            if (Mensagem(u"Confirma troca de tabela e eliminacao de Campo ?"_s, 3, 2) == 6) {
                Atribui(*cdsCampos_, u"FK_CAMPOSMD", QVariant());
                Atribui(*cdsCampos_, u"FK_TIPOCAMPOMD", QVariant());
                Atribui(*cdsCampos_, u"NOMEEXTERNOMD", QVariant());
                ReiniciaFonteCampo();
                MostraPaginaTipo(1);
            } else {
                Atribui(*cdsCampos_, u"FK_FINALIDADECAMPOSMD", anterior);
                tabelaMDAnterior_ = anterior;
            }
            mudandoFonte_ = false;
        } else if (nome == u"QUEBRALINHA"_s) {
            // only a wrapped field of the "Sem Loop" area prints in another area
            if (!AreaImpressaoLivre())
                Atribui(*cdsCampos_, u"FK_AREALOOPIMPRIMIR", Inteiro(*cdsLoop_, u"FK_TIPOLOOP"));
            // The wrapping flag has just changed, and with it the answer of AreaImpressaoLivre, so
            // the print-area combo is enabled or disabled again.
            AtualizaComandos();
        } else if (nome == u"FK_BASEUSUARIO"_s) {
            // another table drops the field chosen in the previous one, when the user agrees
            const QVariant anterior = baseAnterior_;
            // Follows the same steps as the user-defined branch, with its own memory, because the
            // two tables are chosen independently of each other.
            baseAnterior_ = Campo->Value();
            if (Inteiro(*cdsCampos_, u"FK_CAMPOSFORMULARIODISPONIVEIS") == 0 || anterior == Campo->Value())
                return;
            mudandoFonte_ = true;
            if (Mensagem(u"Confirma troca de tabela e eliminacao de Campo ?"_s, 3, 2) == 6) {
                Atribui(*cdsCampos_, u"FK_CAMPOSFORMULARIODISPONIVEIS", QVariant());
                Atribui(*cdsCampos_, u"FK_TIPOCAMPO", QVariant());
                Atribui(*cdsCampos_, u"NOMEEXTERNO", QVariant());
                ReiniciaFonteCampo();
                MostraPaginaTipo(1);
            } else {
                Atribui(*cdsCampos_, u"FK_BASEUSUARIO", anterior);
                baseAnterior_ = anterior;
            }
            mudandoFonte_ = false;
        }
    });
    // "Sem Loop" takes no coordinates: clearing them is asked when there are any
    connect(fonteLoop_, &TDataSource::DataChange, this, [this](TField* Campo) {
        if (!Campo) {
            // On a change of record only the type is remembered, as the value to return to if
            // clearing the coordinates is refused.
            tipoLoopAnterior_ =
                cdsLoop_->Active() ? cdsLoop_->FieldByName(u"FK_TIPOLOOP")->Value() : QVariant();
            return;
        }
        if (!EmEdicao(*cdsLoop_) || mudandoFonte_ ||
            Campo->FieldName().compare(u"FK_TIPOLOOP"_s, Qt::CaseInsensitive) != 0)
            return;
        const QVariant anterior = tipoLoopAnterior_;
        tipoLoopAnterior_ = Campo->Value();
        // The graphic list leaves out the height of a single line, which is therefore neither
        // counted as a coordinate nor cleared.
        const QStringList coordenadas =
            Grafico ? QStringList{u"LINHAINICIAL"_s, u"QUANTIDADELINHAS"_s, u"DISTANCIAENTRELINHAS"_s}
                    : QStringList{u"LINHAINICIAL"_s, u"LINHAFINAL"_s};
        // the line edits of the area: a loop has lines, "Sem Loop" none (nor, in a variable loop
        // of a text layout, a last line)
        const auto habilita = [this](bool Loop) {
            // A variable loop is a setting of the whole layout and is read from it at each call,
            // since it may have changed while the area stayed the same.
            const bool variavel = !Grafico && Texto(*cds(), u"LOOPVARIAVEL") == u"S"_s;
            for (TCvDbEditNum* e : edicoesLinhasLoop_)
                e->setEnabled(Loop && !(variavel && e->objectName() == u"DbENLinhaFinal"_s));
        };
        // A type that was only cleared says nothing yet about loops, so coordinates and edits stay
        // as they are until another type is chosen.
        if (Campo->IsNull()) return;
        // Types from 2 up are real loops; below that the area prints without one and its
        // coordinates have to go.
        if (Campo->AsInteger() >= 2) {
            habilita(true);
            return;
        }
        bool algum = false;
        for (const QString& c : coordenadas)
            algum = algum || cdsLoop_->FieldByName(c)->AsFloat() != 0;
        if (!algum) {
            habilita(false);
            return;
        }
        const QString pergunta =
            Grafico ? u"Elimina Coordenadas do Loop ?"_s : u"Eliminacao de Linha Inicial e Final de Loop ?"_s;
        mudandoFonte_ = true;
        if (Mensagem(pergunta, 3, 2) == 6) {
            for (const QString& c : coordenadas)
                cdsLoop_->FieldByName(c)->SetAsFloat(0);
            habilita(false);
        } else {
            // A refusal restores only the type: the coordinates were not touched yet, and their
            // edits keep the enabling they had.
            Atribui(*cdsLoop_, u"FK_TIPOLOOP", anterior);
            tipoLoopAnterior_ = anterior;
        }
        mudandoFonte_ = false;
    });
    connect(fonteFiltros_, &TDataSource::DataChange, this, [this](TField* Campo) {
        // the path shown is the chosen table's
        if (!Campo || Campo->FieldName().compare(u"FK_TABELASDISPONIVEIS"_s, Qt::CaseInsensitive) != 0)
            return;
        if (!EmEdicao(*cdsFiltros_)) return;
        auto t = CriaConsultaGenerica(u"select CAMINHO from TABELASDISPONIVEIS where PK = :PK"_s,
                                      {{u"PK"_s, Campo->AsInteger()}});
        t->Open();
        // The path is copied into the filter row, and a cleared or unknown table leaves it null
        // instead of keeping the path of the earlier one.
        Atribui(*cdsFiltros_, u"CAMINHO", t->IsEmpty() ? QVariant() : QVariant(t->Fields(0)->AsString()));
    });
    connect(grupoTipoCampo_, &QButtonGroup::idClicked, this, [this](int Id) {
        // idClicked comes from the user's clicks only. While browsing there is no record to
        // change, so the click has no effect on the data.
        if (!EmEdicao(*cdsCampos_)) return;
        if (Id == 2) {
            // a chosen field or a setting given is lost: asked first (with what the edits hold)
            cdsCampos_->UpdateRecord();
            const bool temCampo = Inteiro(*cdsCampos_, u"FK_CAMPOSFORMULARIODISPONIVEIS") != 0 ||
                                  Inteiro(*cdsCampos_, u"FK_CAMPOSMD") != 0 || !FonteCampoReiniciada();
            if (temCampo && Mensagem(u"Confirma eliminacao de Dados do Campo ?"_s, 3, 2) != 6) {
                (Inteiro(*cdsCampos_, u"FK_CAMPOSMD") != 0 ? RBCampoMD : RBCampo)->setChecked(true);
                return;
            }
            // The order matters, as these writes reach the DataChange handler. Clearing the two
            // field keys first also clears their type and name there, and by the time the tables
            // are cleared no field is left, so the question about changing table is not asked on
            // top of the one just answered.
            for (const char16_t* n : {u"FK_CAMPOSFORMULARIODISPONIVEIS", u"FK_CAMPOSMD", u"FK_BASEUSUARIO",
                                      u"FK_FINALIDADECAMPOSMD"})
                Atribui(*cdsCampos_, n, QVariant());
            ReiniciaFonteCampo();
            MostraPaginaTipo(0);
            // The fixed text has its own tab at index 2, while the type page was set to blank
            // because a fixed text has no type.
            PCCampo->setCurrentIndex(2);
        } else {
            if (!Texto(*cdsCampos_, u"TEXTOFIXO").isEmpty()) {
                if (Mensagem(u"Confirma eliminacao de Texto Fixo ?"_s, 3, 2) != 6) {
                    // The click has already moved the selection, so a refusal has to move it back
                    // to agree with the record, which still holds the text.
                    RBTextoFixo->setChecked(true);
                    return;
                }
                Atribui(*cdsCampos_, u"TEXTOFIXO", QVariant());
            }
            // a field has one source: the other kind's table and field go (the engine would print
            // the field from both)
            static const char16_t* const campoMD[] = {u"FK_CAMPOSMD", u"FK_FINALIDADECAMPOSMD", u"FK_TIPOCAMPOMD",
                                                      u"NOMEEXTERNOMD"};
            static const char16_t* const campo[] = {u"FK_CAMPOSFORMULARIODISPONIVEIS", u"FK_BASEUSUARIO",
                                                    u"FK_TIPOCAMPO", u"NOMEEXTERNO"};
            // The flag is up because the four columns go together: otherwise clearing each key
            // would run the lookup and reset the settings, although those may be kept when
            // changing between the two kinds of field.
            mudandoFonte_ = true;
            for (const char16_t* n : Id == 0 ? campoMD : campo)
                Atribui(*cdsCampos_, n, QVariant());
            mudandoFonte_ = false;
            (Id == 0 ? baseAnterior_ : tabelaMDAnterior_) = QVariant();
            // Both kinds of field share the same tab; only the combos used on it differ.
            PCCampo->setCurrentIndex(1);
        }
    });
    connect(BtnReposiciona, &QPushButton::clicked, this, [this] { ReposicionaCampos(); });
    connect(BtnDuplica, &QPushButton::clicked, this, [this] {
        // the company selection only answers the company chosen (the working company stays)
        const int empresa = SelecionaEmpresaDestino
                                ? SelecionaEmpresaDestino()
                                : ExecutaAbertura(u"SelecionaEmpresa"_s, this, {true}).toInt();
        // A cancelled choice arrives as 0, also when the opening answers an invalid value, which
        // toInt turns into 0.
        if (empresa != 0) Duplica(empresa);
    });
    connect(BtnExporta, &QPushButton::clicked, this, [this] {
        // The record is read again before the name is suggested and the file written, so that both
        // come from the stored layout. If that fails, no dialog is opened.
        if (!ToolBar->RecarregaRegistroAtual()) return;
        const QString sugerido = LimpaNomeArquivo(u"Config. "_s + Texto(*cds(), u"DESCRICAO"));
        const QString arquivo =
            DialogoSalvarArquivo ? DialogoSalvarArquivo(u"Exportar no arquivo:"_s, sugerido, kFiltroTexto)
                                 : QFileDialog::getSaveFileName(this, u"Exportar no arquivo:"_s,
                                                                sugerido + u".txt"_s, FiltroQt(kFiltroTexto));
        if (arquivo.isEmpty()) return;
        // A name typed without an extension gets one, so "layout" is written as "layout.txt".
        ExportaArquivo(QFileInfo(arquivo).suffix().isEmpty() ? arquivo + u".txt"_s : arquivo);
    });
    connect(BtnImporta, &QPushButton::clicked, this, [this] {
        const QString sugerido = u"Configuração "_s + NomeFinalidadeFormulario(Finalidade);
        const QString arquivo =
            DialogoAbrirArquivo ? DialogoAbrirArquivo(u"Importar do arquivo:"_s, sugerido, kFiltroTexto)
                                : QFileDialog::getOpenFileName(this, u"Importar do arquivo:"_s,
                                                               sugerido + u".txt"_s, FiltroQt(kFiltroTexto));
        if (arquivo.isEmpty()) return;
        // ImportaArquivo reports its failures by throwing, and Qt does not support exceptions
        // leaving a slot, so they are turned into a message here.
        try {
            ImportaArquivo(arquivo);
        } catch (const std::exception& e) {
            Mensagem(QString::fromUtf8(e.what()), 1, 2);
        }
    });
}

// Returns the first rule broken by the field being edited, or an empty text when it can be saved;
// the save button shows the text and stops. Nothing is written to the record, so it can be called
// at any moment.
QString TCadConfigFormulariosBase::ErroCampo() const {
    const TClientDataSet& ds = *cdsCampos_;
    if (!EmEdicao(ds)) return {};
    // An occurrence left empty is accepted, but a typed 0 is not. Inteiro alone would not tell
    // them apart, hence the null test.
    if (!ds.FieldByName(u"OCORRENCIA")->IsNull() && Inteiro(ds, u"OCORRENCIA") < 1)
        return u"Valor minimo = 1."_s;
    // Empty positions count as 0: both empty pass, and so does 3 to 8, but a start of 5 with no
    // end is refused because 0 is less than 5.
    if (Inteiro(ds, u"POSICAOFINAL") < Inteiro(ds, u"POSICAOINICIAL"))
        return u"Posicao Inicial maior que Posicao Final."_s;
    // Applies to real loops only, types 2 and up; the same line without wrapping, or in an area
    // without a loop, passes this test.
    if (Inteiro(*cdsLoop_, u"FK_TIPOLOOP") >= 2 && ds.FieldByName(u"LINHA")->AsFloat() >= 999 &&
        Texto(ds, u"QUEBRALINHA") == u"S"_s)
        return u"Linha 999 não podem ser utilizados para campos com quebra de linha."_s;
    // a multi-line box needs its height and length
    if (Grafico && Inteiro(ds, u"FK_FORMATOIMPRESSAOCAMPO") == 8 &&
        (ds.FieldByName(u"ALTURA")->AsFloat() == 0 || ds.FieldByName(u"COMPRIMENTO")->AsFloat() == 0))
        return u"Campo de preenchimento Obrigatório."_s;
    // The rule on the line comes last, so it is reached only when the general ones hold.
    return ErroLinhaCampo();
}

// Keeps the settings of the given type and resets the others: a change from character to numeric
// clears TAMANHO and the wrapping but leaves INTEIROS and DECIMAIS as they are. This way a field
// never stores sizes for a type whose page is hidden. Type 0 resets all three groups.
void TCadConfigFormulariosBase::TipoEscolhido(int Tipo) {
    // the settings of the other types go back to their reset values
    TClientDataSet& c = *cdsCampos_;
    if (Tipo != 1) {
        Atribui(c, u"TAMANHO", QVariant());
        Atribui(c, u"QUEBRALINHA", u"N"_s);
    }
    if (Tipo != 2) {
        Atribui(c, u"INTEIROS", QVariant());
        Atribui(c, u"DECIMAIS", QVariant());
        Atribui(c, u"SEPARADORMILHAR", u"S"_s);
        Atribui(c, u"ZEROSAESQUERDA", u"N"_s);
        Atribui(c, u"SUPRIMEVALORZERO", u"N"_s);
    }
    if (Tipo != 3) Atribui(c, u"ANO4DIGITOS", u"N"_s);
    MostraPaginaTipo(Tipo);
}

// Shifts the positions of the area's fields in one go. They are copied to a vector, moved there by
// the free function of the same name, and written back by position in the walk. It therefore
// depends on both walks visiting the same records in the same order.
void TCadConfigFormulariosBase::ReposicionaCampos() {
    if (ToolBar->Estado == 0 || !cdsCampos_->Active() || cdsCampos_->IsEmpty()) return;
    bool linhas = true;
    // These are the starting values for the question, with ranges from 0 to 999. It receives them
    // all by reference, and a refusal leaves the records untouched.
    double quantidade = 0, linhaDe = 0, linhaAte = 999, colunaDe = 0, colunaAte = 999;
    if (!PerguntaReposicionamento(linhas, quantidade, linhaDe, linhaAte, colunaDe, colunaAte)) return;
    TClientDataSet& c = *cdsCampos_;
    const TBookmark atual = c.GetBookmark();
    // Bound controls stop following the dataset, so the grid does not travel through each record
    // twice; the call is matched by EnableControls at the end.
    c.DisableControls();
    // the walk follows the records as they stand, whatever the index
    const QString indice = c.IndexFieldNames();
    // The usual index sorts by LINHA and COLUNA, the very columns written below. With it in force
    // a posted record could jump ahead or back, and the counter would pair later records with the
    // wrong positions.
    c.SetIndexFieldNames(QString());
    std::vector<std::pair<double, double>> posicoes;
    for (c.First(); !c.Eof(); c.Next())
        posicoes.emplace_back(c.FieldByName(u"LINHA")->AsFloat(), c.FieldByName(u"COLUNA")->AsFloat());
    // The copy from before the shift tells which fields really moved.
    const auto antes = posicoes;
    TReposicionamento r;
    r.Linhas = linhas;
    r.Quantidade = quantidade;
    r.LinhaDe = linhaDe;
    r.LinhaAte = linhaAte;
    r.ColunaDe = colunaDe;
    r.ColunaAte = colunaAte;
    ::ReposicionaCampos(posicoes, r);
    int i = 0;
    for (c.First(); !c.Eof(); c.Next(), ++i) {
        // Fields outside the chosen range are not opened for editing, so they do not become
        // pending changes of the layout.
        if (posicoes[size_t(i)] == antes[size_t(i)]) continue;
        c.Edit();
        c.FieldByName(u"LINHA")->SetAsFloat(posicoes[size_t(i)].first);
        c.FieldByName(u"COLUNA")->SetAsFloat(posicoes[size_t(i)].second);
        c.Post();
    }
    // The index returns before the bookmark is used, and the controls are enabled last, so the
    // screen shows just the final order and the field that was current before.
    c.SetIndexFieldNames(indice);
    if (c.BookmarkValid(atual)) c.GotoBookmark(atual);
    c.EnableControls();
}

// Asks the server for a copy of the current layout in another company. The copy is requested by
// opening a provider with the two keys as parameters, and the single answer read from it is the
// key of the new layout. Errors from the server are shown here and do not reach the button's slot.
void TCadConfigFormulariosBase::Duplica(int EmpresaDestino) {
    if (ToolBar->Estado != 0 || !cds()->Active() || cds()->IsEmpty() || EmpresaDestino == 0) return;
    try {
        if (!ToolBar->RecarregaRegistroAtual()) return;
        TCvClientDataSet copia(u"cdsCopiaConfigFormularios"_s);
        copia.SetRemoteServer(conexaoLoja_.get());
        copia.SetProviderName(u"dspCopiaConfigFormularios"_s);
        copia.Params().CreateParam(ftInteger, u"IPKCONFIGFORMULARIO"_s).SetAsInteger(Inteiro(*cds(), u"PK"));
        copia.Params().CreateParam(ftInteger, u"IPKEMPRESADESTINO"_s).SetAsInteger(EmpresaDestino);
        copia.Open();
        // An empty answer becomes 0, which is taken as no new layout.
        const int nova = copia.IsEmpty() ? 0 : copia.FieldByName(u"iResult")->AsInteger();
        copia.Close();
        // The list holds only the working company's layouts, so the screen moves to the copy only
        // when it was made for that company; otherwise it stays on the original.
        if (nova != 0 && Ambiente && EmpresaDestino == Ambiente->PkEmpresa)
            ToolBar->PosicionaRegistro(nova, true);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
}

// Writes the layout as text in the order master before detail: the layout, its images, then each
// area followed by its fields. The braces list the columns left out, such as keys and codes that
// only have meaning in this database. The area's filters are not part of the text.
QString TCadConfigFormulariosBase::ExportaLayout() {
    ToolBar->RecarregaRegistroAtual();
    // The details are linked again, if needed, after the reload and before they are read.
    AposAbrir();
    QString texto =
        ExportaDataSetTexto(*cds(), {u"Pk"_s, u"Codigo"_s, u"Fk_Empresas"_s, u"FK_ConfiguracaoFormularios"_s},
                            u"G_ConfiguracaoFormularios"_s, true, nullptr, QString());
    // images travel without the register's reference: the other installation has its own
    texto += ExportaDataSetTexto(
        *cdsImagens_, {u"Pk"_s, u"Fk_Imagens"_s, u"Descricao"_s, u"Imagem"_s, u"DescricaoTipoImagem"_s},
        u"G_ImagensFormularios"_s, false, cds(), u"Fk_ConfiguracaoFormularios"_s);
    const TBookmark marca = cdsLoop_->GetBookmark();
    for (cdsLoop_->First(); !cdsLoop_->Eof(); cdsLoop_->Next()) {
        // Moving to an area also moves the nested dataset to that area's fields, so they are
        // written right after the area they belong to and not under another one.
        texto += ExportaDataSetTexto(*cdsLoop_, {u"Pk"_s}, u"G_LoopFormularios"_s, true, cds(),
                                     u"Fk_ConfiguracaoFormularios"_s);
        texto += ExportaDataSetTexto(
            *cdsCampos_,
            {u"Pk"_s, u"Fk_BaseUsuario"_s, u"NomeExterno"_s, u"FK_FinalidadeCamposMD"_s, u"NomeExternoMD"_s},
            u"G_CamposFormularioSelecionados"_s, false, cdsLoop_.get(), u"Fk_LoopFormularios"_s);
    }
    // The walk ends past the last area, so the one the user was on is made current again.
    if (cdsLoop_->BookmarkValid(marca)) cdsLoop_->GotoBookmark(marca);
    return texto;
}

// Writes the exported text to the given path. Failure is reported by message and by the false
// result, unlike ImportaArquivo, which throws.
bool TCadConfigFormulariosBase::ExportaArquivo(const QString& Arquivo) {
    if (!GravaArquivoTexto(Arquivo, TextoArquivoConfiguracao(ExportaLayout()))) {
        Mensagem(Arquivo + u" não pode ser criado."_s, 1, 2);
        return false;
    }
    return true;
}

// Reads a layout file and stores it as a new layout of this screen's company, purpose and kind.
// The parser calls back through the destination object for datasets, new keys and the final save.
// It throws on any failure, after dropping the pending rows, and the caller shows the message.
bool TCadConfigFormulariosBase::ImportaArquivo(const QString& Arquivo) {
    if (!QFile::exists(Arquivo)) throw Exception(Arquivo + u" não localizado."_s);
    QString texto;
    if (!LeArquivoTexto(Arquivo, texto)) throw Exception(Arquivo + u" não pode ser importado."_s);
    DesabilitaControlesDataSets(this);
    // A local object enables the controls again in its destructor, so this happens on the normal
    // return as well as when an exception leaves the method.
    struct Reabilita {
        QObject* o;
        ~Reabilita() { HabilitaControlesDataSets(o); }
    } reabilita{this};
    TDestinoImportacao destino;
    // Maps the names used in the text to this screen's datasets, ignoring case and surrounding
    // blanks. An unknown name answers null with Existe false.
    destino.Componente = [this](const QString& Nome, bool& Existe) -> TClientDataSet* {
        const QString n = Nome.trimmed().toLower();
        TClientDataSet* ds = n == u"cdsconfiguracaoformularios"_s        ? cds()
                             : n == u"cdsloopformularios"_s              ? cdsLoop_.get()
                             : n == u"cdscamposformularioselecionados"_s ? cdsCampos_.get()
                             : n == u"cdsimagensformularios"_s           ? cdsImagens_.get()
                                                                         : nullptr;
        Existe = ds != nullptr;
        return ds;
    };
    destino.LeGenerator = [](const QString& Generator) { return int(::LeGenerator(Generator)); };
    // Filled by the save callback, which captures it by reference; that holds because the import
    // runs entirely inside this method.
    int novo = 0;
    destino.GravaDataSetTransacao = [this, &novo](TClientDataSet& Mestre) {
        novo = Inteiro(Mestre, u"PK");
        // the layout arrives for this company and purpose, with the next free code
        const bool editando = EmEdicao(Mestre);
        // The record may arrive already open for editing; then it is left open, and only an edit
        // started here is posted here.
        if (!editando) Mestre.Edit();
        Atribui(Mestre, u"FK_EMPRESAS", Ambiente ? Ambiente->PkEmpresa : 0);
        Atribui(Mestre, u"FK_FINALIDADEFORMULARIO", Finalidade + 1);
        Atribui(Mestre, u"GRAFICO", Grafico ? u"S"_s : u"N"_s);
        // The exported text leaves the code out, so an imported layout normally gets the next one:
        // with 7 as the highest it becomes 8, and the first of a company gets 1. The maximum
        // covers graphic and text layouts together, although codes only have to differ within one
        // kind.
        if (Inteiro(Mestre, u"CODIGO") == 0) {
            auto proximo = CriaConsultaGenerica(
                u"select coalesce(max(CODIGO), 0) + 1 from CONFIGURACAOFORMULARIOS where FK_EMPRESAS = :E "
                u"and "
                "FK_FINALIDADEFORMULARIO = :F"_s,
                {{u"E"_s, Ambiente ? Ambiente->PkEmpresa : 0}, {u"F"_s, Finalidade + 1}});
            proximo->Open();
            Atribui(Mestre, u"CODIGO", proximo->Fields(0)->AsInteger());
        }
        if (!editando) Mestre.Post();
        // The save in a transaction belongs to the derived dataset class, while the callback
        // receives the base one. A dataset of another class is treated like a failed save, and the
        // exception leads to the cleanup below.
        auto* cv = dynamic_cast<TCvClientDataSet*>(&Mestre);
        if (!cv || !cv->ApplyUpdatesTransacao(std::vector<TCvClientDataSet*>{}))
            throw Exception(u"Configuração não pode ser gravada."_s);
    };
    try {
        ImportaConfiguracaoTexto(texto, destino);
    } catch (...) {
        // The rows read so far exist only as pending changes; cancelling them leaves the screen
        // without a half-imported layout. The exception then goes on to the caller.
        cds()->CancelUpdates();
        throw;
    }
    // Only a completed import moves the screen to the new layout, by the key noted during the
    // save.
    if (novo != 0) ToolBar->PosicionaRegistro(novo, true);
    return true;
}

int AbreCadConfigFormulariosBase(TCadConfigFormulariosBase* Form, int PkConfiguracao) {
    return AbreCadastro(Form, PkConfiguracao);
}
