/*
 * Builds the window that configures graphic printed forms, adding to the base designer the page
 * set-up, the field's measures and font, and the image shapes. The constructor creates the
 * controls first, then connects signals that keep colour panels, samples, button states and
 * required marks in step with three datasets: the layout, its selected fields and its images.
 * Colours and samples are not data-bound, so MostraFontes and AtualizaImagem repaint them from the
 * current record. Format 8, the multi-line box, changes which field measures are required. The
 * default font is written by one method and recognised by another, so both must use the same
 * values.
 */
#include "reports/FCadConfigFormulariosGrafica.h"
#include "reports/LibControlesLayout.h"

#include <QLabel>

#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibPageControl.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "reports/FLibReposicionaLinhaColuna.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used both to write the default font and to test whether a field still has it, so changing the
// value also changes what FonteCampoReiniciada accepts.
const QString kFontePadrao = u"Arial"_s;
const QString kCorPadrao = u"clBlack"_s;

// Active is tested first, so a closed dataset simply counts as not being edited. Both an edit and
// an insert count as editing.
bool EmEdicao(const TClientDataSet& ds) {
    return ds.Active() && (ds.State() == dsEdit || ds.State() == dsInsert);
}

// A closed dataset, a missing column and a null all come back as 0, so a caller cannot tell them
// from a stored 0. That suits the keys and formats read here, where 0 means none.
int Inteiro(const TClientDataSet& ds, const char16_t* Campo) {
    const TField* f = ds.Active() ? ds.FindField(QStringView(Campo)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// A column the dataset lacks is skipped without an error, and a null QVariant clears the column
// instead of storing a value. FormatoAlterado relies on the latter to empty TAMANHO.
void Atribui(TClientDataSet& ds, const QString& Campo, const QVariant& Valor) {
    TField* f = ds.FindField(Campo);
    if (!f) return;
    if (Valor.isNull())
        f->Clear();
    else
        f->SetValue(Valor);
}

// Itens and Valores are paired by position: the first caption stores the first value, and so on,
// so both lists need the same length and order. The column count equals the number of items, which
// puts the four choices of ROTACAO on a single row.
TCvDbRadioGroup* Radio(QWidget* Pai, const QString& Nome, TDataSource* Fonte, const QString& Campo,
                       const QStringList& Itens, const QStringList& Valores) {
    auto* r = new TCvDbRadioGroup(Pai);
    r->setObjectName(Nome);
    r->SetItems(Itens);
    r->SetValues(Valores);
    r->SetColumns(int(Itens.size()));
    r->SetDataSource(Fonte);
    r->SetDataField(Campo);
    return r;
}

// A font group of a layout or a field: name with its "..." dialog, colour panel with its "..."
// dialog, size, styles and the sample, all stored as texts of the record (the colour by its name).
TGrupoFonteLayout GrupoFonte(QWidget* Pai, QFormLayout* f, TDataSource* Fonte, const QString& Sufixo,
                             const QString& Prefixo) {
    // Sufixo completes the column names and Prefixo the object names. With FOLHA and Folha, the
    // name editor is DbECNomeFonteFolha and is bound to NOMEFONTEFOLHA; with both empty the plain
    // names of the selected field are used.
    TGrupoFonteLayout g;
    g.Sufixo = Sufixo;
    TCamposCadastro c(Pai, f, Fonte);
    // clang-format off
    g.Nome = c.Campo<TCvDbEditChar>(      u"DbECNomeFonte"_s + Prefixo,    {},       u"NOMEFONTE"_s + Sufixo,       u"Fonte"_s);
    // clang-format on
    g.Nome->setReadOnly(true);
    // The name editor above is read-only, so within this group the font name changes through this
    // button's dialog. The click is connected later, by the constructor.
    g.BtnFonte = new QPushButton(u"..."_s, Pai);
    g.BtnFonte->setObjectName(u"BtnFonte"_s + Prefixo);
    f->addRow(QString(), g.BtnFonte);
    // A plain label with no link to the data source: it shows the record's colour only after
    // MostraFontes has painted it.
    g.PnlCor = new QLabel(Pai);
    g.PnlCor->setObjectName(u"PnlCorFonte"_s + Prefixo);
    g.PnlCor->setFixedSize(40, 18);
    g.BtnCor = new QPushButton(u"..."_s, Pai);
    g.BtnCor->setObjectName(u"BtnCorFonte"_s + Prefixo);
    auto* cor = new QHBoxLayout;
    cor->addWidget(g.PnlCor);
    cor->addWidget(g.BtnCor);
    cor->addStretch();
    f->addRow(u"Cor"_s, cor);
    // clang-format off
    g.Tamanho = c.Campo<TCvDbEditNum>(    u"DbENTamanhoFonte"_s + Prefixo, u"99"_s,  u"TAMANHOFONTE"_s + Sufixo,    u"Tamanho"_s);
    g.Negrito = c.Campo<TCvDbCheckBox>(   u"DbCBNegrito"_s + Prefixo,      {},       u"FONTENEGRITO"_s + Sufixo,    u"Negrito"_s);
    g.Italico = c.Campo<TCvDbCheckBox>(   u"DbCBItalico"_s + Prefixo,      {},       u"FONTEITALICO"_s + Sufixo,    u"Itálico"_s);
    g.Sublinhado = c.Campo<TCvDbCheckBox>(u"DbCBSublinhado"_s + Prefixo,   {},       u"FONTESUBLINHADO"_s + Sufixo, u"Sublinhado"_s);
    // clang-format on
    g.Exemplo = new QLabel(u"Exemplo"_s, Pai);
    g.Exemplo->setObjectName(u"LExemplo"_s + Prefixo);
    g.Exemplo->setMinimumHeight(30);
    f->addRow(g.Exemplo);
    return g;
}

// Creates a colour panel and its button on one row, returning the panel and handing the button
// back through Botao. Nome completes both object names: CorBorda gives PnlCorBorda and
// BtnCorBorda. Neither is data-bound, so the caller must connect the button and have the panel
// painted.
QLabel* PainelCor(QWidget* Pai, QFormLayout* f, const QString& Nome, const QString& Legenda, QPushButton*& Botao) {
    auto* painel = new QLabel(Pai);
    painel->setObjectName(u"Pnl"_s + Nome);
    painel->setFixedSize(40, 18);
    Botao = new QPushButton(u"..."_s, Pai);
    Botao->setObjectName(u"Btn"_s + Nome);
    auto* h = new QHBoxLayout;
    h->addWidget(painel);
    h->addWidget(Botao);
    h->addStretch();
    f->addRow(Legenda, h);
    return painel;
}

} // namespace

TCadConfigFormulariosGrafica::TCadConfigFormulariosGrafica(QWidget* owner, int pFinalidade)
    : TCadConfigFormulariosBase(owner, u"CadConfigFormulariosGrafica"_s,
                                u"Configuração de "_s + NomeFinalidadeFormulario(pFinalidade) + u" Gráfica"_s,
                                pFinalidade, true) {
    // Both pages must be built before the connections below, because they fill the font groups
    // whose buttons are connected there. Being called here, in the derived constructor, they also
    // run with this class's own members available.
    MontaCabecalho(paginaCabecalho_);
    MontaPrincipalCampo(paginaPrincipalCampo_);

    // the image page: kind of shape, thickness and colours
    auto* f = qobject_cast<QFormLayout*>(DBLCBImagem->parentWidget()->findChild<QFormLayout*>());
    QFormLayout* fi = nullptr;
    // The image page was laid out by the base, so the form layout that really holds the image
    // lookup is searched for. New rows must go into that layout to line up with the existing ones;
    // the first layout found under the parent is only the fallback.
    for (QFormLayout* l : GBImagens->findChildren<QFormLayout*>())
        if (l->indexOf(DBLCBImagem) >= 0) fi = l;
    if (!fi) fi = f;
    DbLCBTipoImagem = new TCvDbLookupComboBox(GBImagens);
    DbLCBTipoImagem->setObjectName(u"DbLCBTipoImagem"_s);
    // Ambiente may be null, and then the lookup is built without a server instead of dereferencing
    // a null pointer.
    DbLCBTipoImagem->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    DbLCBTipoImagem->SetProviderName(NomeProviderGenerico);
    DbLCBTipoImagem->SetSQL(u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOIMAGEM T Where ClausulaLookup"_s);
    DbLCBTipoImagem->SetKeyField(u"PK"_s);
    DbLCBTipoImagem->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBTipoImagem->ListField = u"T.CODIGO;T.DESCRICAO"_s;
    DbLCBTipoImagem->ListFieldDisplay = u"Código;Descrição"_s;
    DbLCBTipoImagem->ListNomeTabelas = u"T"_s;
    DbLCBTipoImagem->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBTipoImagem->Corvane()->Obrigatorio = true;
    DbLCBTipoImagem->SetDataSource(fonteImagens_);
    DbLCBTipoImagem->SetDataField(u"FK_TIPOIMAGEM"_s);
    // Row 0 places the kind above the rows already on the page, since the kind decides which of
    // the other controls can be used.
    fi->insertRow(0, u"Tipo Imagem"_s, DbLCBTipoImagem);
    TCamposCadastro ci(GBImagens, fi, fonteImagens_);
    DbENEspessura = ci.Campo<TCvDbEditNum>(u"DbENEspessura"_s, u"99"_s, u"ESPESSURALINHA"_s, u"Espessura"_s);
    PnlCor = PainelCor(GBImagens, fi, u"Cor"_s, u"Cor"_s, BtnCor);
    PnlCorBorda = PainelCor(GBImagens, fi, u"CorBorda"_s, u"Cor Borda"_s, BtnCorBorda);
    // The repaint is needed because the colour panel does not follow the record by itself. It is
    // skipped when the dialog helper returns false.
    connect(BtnCor, &QPushButton::clicked, this, [this] {
        if (EscolheCorRegistro(*cdsImagensFormularios(), u"COR"_s, this)) AtualizaImagem();
    });
    connect(BtnCorBorda, &QPushButton::clicked, this, [this] {
        if (EscolheCorRegistro(*cdsImagensFormularios(), u"CORBORDA"_s, this)) AtualizaImagem();
    });
    TBDImagens->BotaoInclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        // The click may end without a new row, for instance if the insert was stopped. The state
        // test keeps the default colours from being written over an existing image.
        if (cdsImagensFormularios()->State() != dsInsert) return;
        Atribui(*cdsImagensFormularios(), u"COR"_s, kCorPadrao);
        Atribui(*cdsImagensFormularios(), u"CORBORDA"_s, kCorPadrao);
    };
    // FormatoAlterado writes to the record, so it runs only when the format column itself changed.
    // A notice without a field just refreshes which measures are required, so showing a record
    // never alters its TAMANHO or QUEBRALINHA.
    connect(fonteCampos_, &TDataSource::DataChange, this, [this](TField* Campo) {
        if (Campo && Campo->FieldName().compare(u"FK_FORMATOIMPRESSAOCAMPO"_s, Qt::CaseInsensitive) == 0)
            FormatoAlterado(Campo->AsInteger());
        // another field, or the same one back from a cancelled change: the measures it requires
        if (!Campo) ExigeMedidas(Inteiro(*cdsCamposFormularioSelecionados(), u"FK_FORMATOIMPRESSAOCAMPO"));
    });
    // the font groups: their dialogs, and the panels and samples that follow the record
    const auto liga = [this](TGrupoFonteLayout& g, TClientDataSet* Registro) {
        // The group is captured by reference and used at each click, so it has to be one that
        // lives as long as the window. The three passed below are members; a local
        // TGrupoFonteLayout here would leave a dangling reference.
        connect(g.BtnFonte, &QPushButton::clicked, this, [this, &g, Registro] {
            if (EscolheFonteRegistro(*Registro, g.Sufixo, this)) MostraFontes();
        });
        connect(g.BtnCor, &QPushButton::clicked, this, [this, &g, Registro] {
            if (EscolheCorRegistro(*Registro, u"CORFONTE"_s + g.Sufixo, this)) MostraFontes();
        });
    };
    // The sheet and PCAT fonts are columns of the layout record, while the third group belongs to
    // the current row of the selected fields. Pairing a group with the wrong dataset would make
    // its dialogs work on another record.
    liga(FonteFolha, cds());
    liga(FontePCat, cds());
    liga(FonteCampo, cdsCamposFormularioSelecionados());
    // The changed field is ignored and the three groups are repainted each time. State changes are
    // needed too, as they switch the dialog buttons on and off without any value changing.
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField*) { MostraFontes(); });
    connect(DataSource(), &TDataSource::StateChange, this, [this] { MostraFontes(); });
    connect(fonteCampos_, &TDataSource::DataChange, this, [this](TField*) { MostraFontes(); });
    connect(fonteCampos_, &TDataSource::StateChange, this, [this] { MostraFontes(); });
    connect(fonteImagens_, &TDataSource::StateChange, this, [this] { AtualizaImagem(); });
    // Only a change of the kind itself leads to the description being fetched. A cleared kind is
    // passed as 0, which makes the description empty.
    connect(fonteImagens_, &TDataSource::DataChange, this, [this](TField* Campo) {
        if (Campo && Campo->FieldName().compare(u"FK_TIPOIMAGEM"_s, Qt::CaseInsensitive) == 0)
            TipoImagemEscolhido(Campo->IsNull() ? 0 : Campo->AsInteger());
    });
    // The signals above report later changes only, so the starting look of the panels, samples and
    // buttons is set by hand.
    MostraFontes();
    AtualizaImagem();
}

void TCadConfigFormulariosGrafica::MostraFontes() {
    const auto mostra = [](TGrupoFonteLayout& g, TClientDataSet& Registro) {
        MostraExemploFonte(g.Exemplo, g.PnlCor, Registro, g.Sufixo);
        // The dialogs are handed the dataset itself, so their buttons work only while that dataset
        // is in edit or insert. The layout and the selected fields can differ here: one group may
        // be enabled while the others are not.
        const bool edita = EmEdicao(Registro);
        g.BtnFonte->setEnabled(edita);
        g.BtnCor->setEnabled(edita);
    };
    mostra(FonteFolha, *cds());
    mostra(FontePCat, *cds());
    mostra(FonteCampo, *cdsCamposFormularioSelecionados());
}

void TCadConfigFormulariosGrafica::MontaCabecalho(QWidget* Pagina) {
    auto* v = new QVBoxLayout(Pagina);
    auto* abas = new TCvPageControl(Pagina);
    abas->setObjectName(u"PCCabecalho"_s);
    v->addWidget(abas);
    auto* geral = new QWidget(abas);
    geral->setObjectName(u"TSGeral"_s);
    TSNotaFiscal = new QWidget(abas);
    TSNotaFiscal->setObjectName(u"TSNotaFiscal"_s);
    abas->addTab(geral, u"Folha"_s);
    abas->addTab(TSNotaFiscal, u"Informações Nota Fiscal"_s);
    // The invoice page is built for every purpose and merely hidden unless the purpose is 3. Its
    // widgets must exist in any case, because the constructor connects FontePCat and MostraFontes
    // paints it without testing the purpose.
    abas->setTabVisible(1, Finalidade == 3);

    auto* f = new QFormLayout(geral);
    // The column asks about portrait, so portrait stores S and landscape stores N.
    DbRGRetrato = Radio(geral, u"DbRGRetrato"_s, DataSource(), u"RETRATO"_s, {u"Retrato"_s, u"Paisagem"_s},
                        {u"S"_s, u"N"_s});
    f->addRow(u"Orientação:"_s, DbRGRetrato);
    TCamposCadastro c(geral, f, DataSource());
    // clang-format off
    DbENMargemSuperior = c.Campo<TCvDbEditNum>( u"DbENMargemSuperior"_s, u"999,9"_s, u"MARGEMSUPERIOR"_s, u"Margens Superior"_s);
    DbENMargemEsquerda = c.Campo<TCvDbEditNum>( u"DbENMargemEsquerda"_s, u"999,9"_s, u"MARGEMESQUERDA"_s, u"Esquerda"_s);
    DbENTopoFolha = c.Campo<TCvDbEditNum>(      u"DbENTopoFolha"_s,      u"999,9"_s, u"LINHAFOLHA"_s,     u"Folha NN/TT Topo"_s);
    DbENEsquerdaFolha = c.Campo<TCvDbEditNum>(  u"DbENEsquerdaFolha"_s,  u"999,9"_s, u"COLUNAFOLHA"_s,    u"Esquerda"_s);
    // clang-format on
    FonteFolha = GrupoFonte(geral, f, DataSource(), u"FOLHA"_s, u"Folha"_s);

    auto* fn = new QFormLayout(TSNotaFiscal);
    TCamposCadastro cn(TSNotaFiscal, fn, DataSource());
    cn.Campo<TCvDbEditNum>(u"DbENTopoPortCat"_s, u"999,9"_s, u"LINHAPORTCAT"_s,
                           u"Descr.Port.CAT 32/96, art.32 Topo"_s);
    cn.Campo<TCvDbEditNum>(u"DbENEsquerdaPortCat"_s, u"999,9"_s, u"COLUNAPORTCAT"_s, u"Esquerda"_s);
    FontePCat = GrupoFonte(TSNotaFiscal, fn, DataSource(), u"PCAT"_s, u"PCat"_s);
}

void TCadConfigFormulariosGrafica::MontaPrincipalCampo(QWidget* Pagina) {
    // The page must arrive with a QFormLayout already installed by the base. The cast is
    // unchecked, so giving the page another kind of layout would break every row added below.
    auto* f = static_cast<QFormLayout*>(Pagina->layout());
    TCamposCadastro c(Pagina, f, fonteCampos_);
    // clang-format off
    DbENLinha = c.Campo<TCvDbEditNum>(       u"DbENLinha"_s,       u"999,9"_s, u"LINHA"_s,       u"Topo"_s, Obrigatorio);
    DbENColuna = c.Campo<TCvDbEditNum>(      u"DbENColuna"_s,      u"999,9"_s, u"COLUNA"_s,      u"Esquerda"_s, Obrigatorio);
    DbENAltura = c.Campo<TCvDbEditNum>(      u"DbENAltura"_s,      u"999,9"_s, u"ALTURA"_s,      u"Altura"_s);
    DbENComprimento = c.Campo<TCvDbEditNum>( u"DbENComprimento"_s, u"999,9"_s, u"COMPRIMENTO"_s, u"Comprim."_s);
    // clang-format on
    DbRGAlinhamento = Radio(Pagina, u"DbRGAlinhamento"_s, fonteCampos_, u"ALINHAMENTO"_s,
                            {u"E - Esquerda"_s, u"D - Direita"_s, u"C - Centro"_s}, {u"E"_s, u"D"_s, u"C"_s});
    f->addRow(u"Alinhamento"_s, DbRGAlinhamento);
    // The empty suffix binds the group to NOMEFONTE, CORFONTE and the other plain columns of the
    // selected field.
    FonteCampo = GrupoFonte(Pagina, f, fonteCampos_, QString(), QString());
    // These members are second names for widgets the group already created, not extra controls.
    DbECNomeFonte = FonteCampo.Nome;
    DbENTamanhoFonte = FonteCampo.Tamanho;
    BtnFonte = FonteCampo.BtnFonte;
    DBLCBFormatoImpressaoCampo = new TCvDbLookupComboBox(Pagina);
    DBLCBFormatoImpressaoCampo->setObjectName(u"DBLCBFormatoImpressaoCampo"_s);
    DBLCBFormatoImpressaoCampo->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    DBLCBFormatoImpressaoCampo->SetProviderName(NomeProviderGenerico);
    DBLCBFormatoImpressaoCampo->SetSQL(
        u"Select F.PK, F.CODIGO, F.DESCRICAO From FormatoImpressaoCampo F Where ClausulaLookup"_s);
    DBLCBFormatoImpressaoCampo->SetKeyField(u"PK"_s);
    DBLCBFormatoImpressaoCampo->SetKeyFieldDisplay(u"CODIGO"_s);
    DBLCBFormatoImpressaoCampo->ListField = u"F.CODIGO;F.DESCRICAO"_s;
    DBLCBFormatoImpressaoCampo->ListFieldDisplay = u"Código;Descrição"_s;
    DBLCBFormatoImpressaoCampo->ListNomeTabelas = u"F"_s;
    DBLCBFormatoImpressaoCampo->SetDataSource(fonteCampos_);
    DBLCBFormatoImpressaoCampo->SetDataField(u"FK_FORMATOIMPRESSAOCAMPO"_s);
    f->addRow(u"Formato de Impressão do Campo"_s, DBLCBFormatoImpressaoCampo);
    DbRGRotacao = Radio(Pagina, u"DbRGRotacao"_s, fonteCampos_, u"ROTACAO"_s,
                        {u"0"_s, u"90"_s, u"180"_s, u"270"_s}, {u"0"_s, u"90"_s, u"180"_s, u"270"_s});
    f->addRow(u"Rotação (em Graus)"_s, DbRGRotacao);
    auto* nota = new QLabel(
        u"Para Código de Barras o campo \"Comprimento\" faz referência a expessura da Barra"_s, Pagina);
    nota->setObjectName(u"LblNotaCodigoBarras"_s);
    nota->setWordWrap(true);
    f->addRow(nota);
}

// Fills a new layout's record, including the PCAT font even for purposes whose invoice page is
// hidden. Columns the dataset lacks are skipped by Atribui.
void TCadConfigFormulariosGrafica::DefaultsLayout() {
    TClientDataSet& c = *cds();
    for (const QString& s : {u"FOLHA"_s, u"PCAT"_s}) {
        Atribui(c, u"NOMEFONTE"_s + s, kFontePadrao);
        Atribui(c, u"CORFONTE"_s + s, kCorPadrao);
        Atribui(c, u"TAMANHOFONTE"_s + s, 9);
        // Style columns are joined from style and suffix: FONTENEGRITO with FOLHA gives
        // FONTENEGRITOFOLHA. Two suffixes and three styles write six columns, all N.
        for (const QString& e : {u"FONTENEGRITO"_s, u"FONTEITALICO"_s, u"FONTESUBLINHADO"_s})
            Atribui(c, e + s, u"N"_s);
    }
    Atribui(c, u"RETRATO"_s, u"S"_s);
    Atribui(c, u"MARGEMSUPERIOR"_s, 14);
    Atribui(c, u"MARGEMESQUERDA"_s, 0);
}

// Adds nothing to the base. The default font of a field is written by ReiniciaFonteCampo.
void TCadConfigFormulariosGrafica::DefaultsCampo() {
    TCadConfigFormulariosBase::DefaultsCampo();
}

// The base resets its own source settings first, then the font columns are set to their defaults.
// FonteCampoReiniciada tests these same values, so a default changed here must be changed there as
// well, or a field just reset would no longer be recognised as reset.
void TCadConfigFormulariosGrafica::ReiniciaFonteCampo() {
    TCadConfigFormulariosBase::ReiniciaFonteCampo();
    TClientDataSet& c = *cdsCamposFormularioSelecionados();
    Atribui(c, u"NOMEFONTE"_s, kFontePadrao);
    Atribui(c, u"CORFONTE"_s, kCorPadrao);
    Atribui(c, u"TAMANHOFONTE"_s, 9);
    for (const QString& e : {u"FONTENEGRITO"_s, u"FONTEITALICO"_s, u"FONTESUBLINHADO"_s})
        Atribui(c, e, u"N"_s);
}

bool TCadConfigFormulariosGrafica::FonteCampoReiniciada() const {
    if (!TCadConfigFormulariosBase::FonteCampoReiniciada()) return false;
    // the field's font is part of its source settings here
    const TClientDataSet& c = *cdsCamposFormularioSelecionados();
    // A closed dataset or a missing column gives an empty text, which differs from the default
    // font name, so the answer is then false.
    const auto texto = [&c](const QString& n) {
        const TField* f = c.Active() ? c.FindField(n) : nullptr;
        return f ? f->AsString().trimmed() : QString();
    };
    if (texto(u"NOMEFONTE"_s) != kFontePadrao || texto(u"CORFONTE"_s) != kCorPadrao) return false;
    // Size 9 is the value ReiniciaFonteCampo writes. A null size reads as 0 and therefore counts
    // as changed, whereas a null style below still counts as off because only S is refused.
    if (Inteiro(c, u"TAMANHOFONTE") != 9) return false;
    for (const QString& e : {u"FONTENEGRITO"_s, u"FONTEITALICO"_s, u"FONTESUBLINHADO"_s})
        if (texto(e) == u"S"_s) return false;
    return true;
}

// Changes only the required marks of the two editors and writes nothing to the record, so it can
// be called while merely browsing.
void TCadConfigFormulariosGrafica::ExigeMedidas(int Formato) {
    DbENAltura->Corvane()->Obrigatorio = Formato == 8;
    DbENComprimento->Corvane()->Obrigatorio = Formato == 8;
}

void TCadConfigFormulariosGrafica::FormatoAlterado(int Formato) {
    TClientDataSet& c = *cdsCamposFormularioSelecionados();
    // a multi-line box needs its height and length and takes no size nor wrap of its own
    const bool caixa = Formato == 8;
    ExigeMedidas(Formato);
    // Outside an edit only the required marks change. Choosing 8 empties TAMANHO and sets
    // QUEBRALINHA to N; moving from 8 to another format lifts the requirement but does not bring
    // the earlier values back.
    if (caixa && EmEdicao(c)) {
        Atribui(c, u"TAMANHO"_s, QVariant());
        Atribui(c, u"QUEBRALINHA"_s, u"N"_s);
    }
}

void TCadConfigFormulariosGrafica::HabilitaTipoImagem(int Tipo) {
    const bool edita = EmEdicao(*cdsImagensFormularios());
    const THabilitacaoObjeto h = HabilitacaoTipoObjeto(Tipo);
    // Position applies to any kind of shape, so it depends on the edit state alone. The remaining
    // controls need both the edit state and the permission that HabilitacaoTipoObjeto gives for
    // the kind.
    DbENTopoImagem->setEnabled(edita);
    DbENEsquerdaImagem->setEnabled(edita);
    DbENAlturaImagem->setEnabled(edita && h.Altura);
    DbENLarguraImagem->setEnabled(edita && h.Largura);
    DBLCBImagem->setEnabled(edita && h.Imagem);
    DbENEspessura->setEnabled(edita && h.Espessura);
    BtnCor->setEnabled(edita && h.Cor);
    BtnCorBorda->setEnabled(edita && h.CorBorda);
}

void TCadConfigFormulariosGrafica::AtualizaImagem() {
    TClientDataSet& d = *cdsImagensFormularios();
    // Without a current image the panels are painted from an empty text, so the colours of the
    // previous image do not stay on screen.
    const bool registro = d.Active() && !d.IsEmpty();
    PintaPainelCor(PnlCor, registro ? d.FieldByName(u"COR")->AsString() : QString());
    PintaPainelCor(PnlCorBorda, registro ? d.FieldByName(u"CORBORDA")->AsString() : QString());
    // An insert is accepted as well as an existing row, so a new image already has its kind read.
    // A missing or null kind becomes 0.
    const TField* tipo = registro || EmEdicao(d) ? d.FindField(u"FK_TIPOIMAGEM") : nullptr;
    HabilitaTipoImagem(tipo && !tipo->IsNull() ? tipo->AsInteger() : 0);
}

void TCadConfigFormulariosGrafica::TipoImagemEscolhido(int Tipo) {
    // the kind's description is kept with the image
    TClientDataSet& d = *cdsImagensFormularios();
    TField* descricao = d.FindField(u"DESCRICAOTIPOIMAGEM");
    // Leaves before any query when the column is absent or the image is not being edited, since
    // the description could not be written then.
    if (!descricao || !EmEdicao(d)) return;
    QString texto;
    if (Tipo != 0) {
        // The query runs on each change of kind. If no row has that key, the text stays empty and
        // replaces the old description.
        auto t = CriaConsultaGenerica(u"select DESCRICAO from TIPOIMAGEM where PK = :PK"_s, {{u"PK"_s, Tipo}});
        t->Open();
        if (!t->IsEmpty()) texto = t->Fields(0)->AsString();
    }
    // Writing only a different text avoids marking the record as changed, and raising another
    // field notice, for nothing.
    if (descricao->AsString() != texto) descricao->SetAsString(texto);
}

// Supplies the base with this designer's own dialog. The arguments are references, so the dialog's
// answers reach the caller through them, as doubles because positions here take decimals.
bool TCadConfigFormulariosGrafica::PerguntaReposicionamento(bool& Linhas, double& Quantidade, double& LinhaDe,
                                                            double& LinhaAte, double& ColunaDe,
                                                            double& ColunaAte) {
    return AbreLibReposicionaLinhaColuna(this, Linhas, Quantidade, LinhaDe, LinhaAte, ColunaDe, ColunaAte);
}

// Creates the window and hands it to the base opener, whose result is returned unchanged. The
// window is not deleted here.
int AbreCadConfigFormulariosGrafica(QWidget* Owner, int Finalidade, int PkConfiguracao) {
    auto* form = new TCadConfigFormulariosGrafica(Owner, Finalidade);
    return AbreCadConfigFormulariosBase(form, PkConfiguracao);
}
