/*
 * Builds the editor for label layouts of the Grafica family, with font and colour settings per
 * item and colours and a picture per object. The layout, its items and its objects have separate
 * data sources, and the controls are bound to one of the three. MostraFonte and MostraObjeto bring
 * the sample, colour panels and button states in line with the current item and object. Data
 * changes, toolbar mode changes and the choosers lead to them, so both must be able to run at any
 * moment, even with closed or empty datasets.
 */
#include "reports/FCadConfiguracaoEtiquetasGrafica.h"

#include "framework/LibAberturas.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibGroupBox.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/DataSource.h"
#include "reports/LibControlesLayout.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::StringLiterals;

TCadConfiguracaoEtiquetasGrafica::TCadConfiguracaoEtiquetasGrafica(QWidget* owner)
    : TCadConfigEtiquetasBase(owner, TFamiliaEtiquetas::Grafica, u"CadConfiguracaoEtiquetasGrafica"_s,
                              u"Configuração de Etiquetas - Gráfica"_s) {
    TCamposCadastro c(PanelDados, camposLayout_, DataSource());
    // clang-format off
    DbENAltura             = c.Campo<TCvDbEditNum>( u"DbENAlturaEtiqueta"_s,     u"9.999,9"_s, u"ALTURA"_s,             u"Altura"_s,  Obrigatorio);
    DbENLargura            = c.Campo<TCvDbEditNum>( u"DbENLarguraEtiqueta"_s,    u"9.999,9"_s, u"LARGURA"_s,            u"Largura"_s, Obrigatorio);
    DbENColunas            = c.Campo<TCvDbEditNum>( u"DbENColunas"_s,            u"9999"_s,    u"COLUNAS"_s,            u"Colunas"_s, Obrigatorio);
    DbENMargemSuperior     = c.Campo<TCvDbEditNum>( u"DbENMargemSuperior"_s,     u"999,9"_s,   u"MARGEMSUPERIOR"_s,     u"Margem Superior"_s);
    DbENMargemEsquerda     = c.Campo<TCvDbEditNum>( u"DbENMargemEsquerda"_s,     u"999,9"_s,   u"MARGEMESQUERDA"_s,     u"Margem Esquerda"_s);
    DbENCarreirasPorPagina = c.Campo<TCvDbEditNum>( u"DbENCarreirasPorPagina"_s, u"9999"_s,    u"CARREIRASPORPAGINA"_s, u"Carreiras por Página"_s);
    // clang-format on
    for (TCvDbEditNum* e : {DbENAltura, DbENLargura, DbENColunas})
        e->SetAceitaNegativos(false);
    // The field holds a yes/no answer to "Carta": A4 is stored as N and Carta as S.
    DbRGPapel = RadioGroup(PanelDados, u"DbRGPapel"_s, DataSource(), u"PAPELCARTA"_s, {u"A4"_s, u"Carta"_s},
                           {u"N"_s, u"S"_s});
    camposLayout_->addRow(u"Papel"_s, DbRGPapel);

    // This builder is bound to fonteCampos_, so its controls follow the current item and not the
    // layout record.
    TCamposCadastro i(GBCampos, camposItem_, fonteCampos_);
    // clang-format off
    DbCBAlinhamento  = i.Campo<TCvDbComboBox>( u"DbCBAlinhamento"_s,  {},       u"ALINHAMENTO"_s,     u"Alinhamento"_s);
    DbECNomeFonte    = i.Campo<TCvDbEditChar>( u"DbECNomeFonte"_s,    {},       u"NOMEFONTE"_s,       u"Fonte"_s);
    DbENTamanhoFonte = i.Campo<TCvDbEditNum>(  u"DbENTamanhoFonte"_s, u"999"_s, u"TAMANHOFONTE"_s,    u"Tamanho"_s, Obrigatorio);
    DbCBNegrito      = i.Campo<TCvDbCheckBox>( u"DbCBNegrito"_s,      {},       u"FONTENEGRITO"_s,    u"Negrito"_s);
    DbCBItalico      = i.Campo<TCvDbCheckBox>( u"DbCBItalico"_s,      {},       u"FONTEITALICO"_s,    u"Itálico"_s);
    DbCBSublinhado   = i.Campo<TCvDbCheckBox>( u"DbCBSublinhado"_s,   {},       u"FONTESUBLINHADO"_s, u"Sublinhado"_s);
    // clang-format on
    // The field keeps the letter alone.
    DbCBAlinhamento->SetItems({u"E - Esquerda"_s, u"D - Direita"_s, u"C - Centro"_s});
    // The name cannot be typed; it changes through the font chooser, which works on the item's
    // dataset.
    DbECNomeFonte->setReadOnly(true);
    BtnFonte = new QPushButton(u"..."_s, GBCampos);
    BtnFonte->setObjectName(u"BtnFonte"_s);
    camposItem_->addRow(BtnFonte);
    PnlCorFonte = new QLabel(GBCampos);
    PnlCorFonte->setObjectName(u"PnlCorFonte"_s);
    PnlCorFonte->setFixedSize(40, 18);
    BtnCorFonte = new QPushButton(u"..."_s, GBCampos);
    BtnCorFonte->setObjectName(u"BtnCorFonte"_s);
    auto* cor = new QHBoxLayout;
    cor->addWidget(PnlCorFonte);
    cor->addWidget(BtnCorFonte);
    cor->addStretch();
    camposItem_->addRow(u"Cor"_s, cor);
    LExemplo = new QLabel(u"Exemplo"_s, GBCampos);
    LExemplo->setObjectName(u"LExemplo"_s);
    LExemplo->setMinimumHeight(30);
    camposItem_->addRow(LExemplo);
    LDicaCodigoBarras = new QLabel(
        u"Para Código de Barras o campo \"Comprimento\" faz referência a expessura da Barra"_s, GBCampos);
    LDicaCodigoBarras->setObjectName(u"LDicaCodigoBarras"_s);
    LDicaCodigoBarras->setVisible(false);
    camposItem_->addRow(LDicaCodigoBarras);
    connect(BtnFonte, &QPushButton::clicked, this, [this] {
        // The sample is redrawn only when the chooser reports a choice.
        if (EscolheFonteRegistro(*cdsCamposEtiqueta(), QString(), this)) MostraFonte();
    });
    connect(BtnCorFonte, &QPushButton::clicked, this, [this] {
        if (EscolheCorRegistro(*cdsCamposEtiqueta(), u"CORFONTE"_s, this)) MostraFonte();
    });
    // leaving "Tamanho" with another size opens the font dialog
    DbENTamanhoFonte->SetOnValida([this](QObject*, bool&) {
        // ValorAnterior keeps a mere pass through the input from opening the dialog. With 10
        // before, leaving it at 10 only redraws the sample, while 12 opens the chooser, provided
        // the item is being edited or inserted.
        TClientDataSet& d = *cdsCamposEtiqueta();
        if ((d.State() == dsEdit || d.State() == dsInsert) && DbENTamanhoFonte->AsFloat() != DbENTamanhoFonte->ValorAnterior)
            EscolheFonteRegistro(d, QString(), this);
        // Runs whatever the chooser returned, because the size itself may have changed.
        MostraFonte();
    });
    connect(fonteCampos_, &TDataSource::DataChange, this, [this](TField*) { MostraFonte(); });
    // The handler already installed is copied into the lambda before the assignment replaces it,
    // and is called first. Without this chaining its work on each scroll would be lost.
    cdsCamposEtiqueta()->AfterScroll = [this,
                                        anterior = cdsCamposEtiqueta()->AfterScroll](TClientDataSet& d) {
        if (anterior) anterior(d);
        // With no current item the format counts as 1, so the field is not read from a closed or
        // empty dataset. The bar code hint shows for formats that FormatoDeTexto does not accept
        // as text.
        const int formato =
            d.Active() && !d.IsEmpty() ? d.FieldByName(u"FK_FORMATOIMPRESSAOCAMPO")->AsInteger() : 1;
        LDicaCodigoBarras->setVisible(!FormatoDeTexto(formato));
    };

    DbLCImagem = Lookup(GBImagens, u"DbLCImagem"_s,
                        u"Select I.PK, I.CODIGO, I.DESCRICAO From IMAGENS I Where ClausulaLookup"_s,
                        u"I.CODIGO;I.DESCRICAO"_s, u"Código;Descrição"_s, fonteImagens_, u"FK_IMAGENS"_s);
    DbLCImagem->ListNomeTabelas = u"I"_s;
    camposImagem_->addRow(u"Imagem"_s, DbLCImagem);
    // The image register belongs to the printed forms' designers: called by name.
    DbLCImagem->SetBotaoAdicional(true);
    DbLCImagem->setEnabled(true);
    // The key goes both ways: pk enters as the current image and leaves as the key returned by the
    // opened register. If no opening is registered under that name, pk stays as it was.
    DbLCImagem->OnClickBtnAdicional = [this](QObject*, int& pk) {
        if (!AberturaRegistrada(u"AbreLibCadImagens"_s)) return;
        pk = ExecutaAbertura(u"AbreLibCadImagens"_s, this, {pk}).toInt();
    };
    TCamposCadastro o(GBImagens, camposImagem_, fonteImagens_);
    DbENOrdem = o.Campo<TCvDbEditNum>(u"DbENOrdem"_s, u"9.999"_s, u"ORDEM"_s, u"Ordem"_s);
    // Adds a row with a colour panel and its chooser button for one field of the object. Painel
    // and Botao are references to the members, which are filled here; Nome gives the object names,
    // so "CorBorda" yields PnlCorBorda and BtnCorBorda.
    const auto painel = [this](const QString& Nome, const QString& Legenda, QLabel*& Painel, QPushButton*& Botao,
                               const QString& Campo) {
        Painel = new QLabel(GBImagens);
        Painel->setObjectName(u"Pnl"_s + Nome);
        Painel->setFixedSize(40, 18);
        Botao = new QPushButton(u"..."_s, GBImagens);
        Botao->setObjectName(u"Btn"_s + Nome);
        auto* h = new QHBoxLayout;
        h->addWidget(Painel);
        h->addWidget(Botao);
        h->addStretch();
        camposImagem_->addRow(Legenda, h);
        // Campo is captured by value because the parameter is gone by the time the button is
        // clicked.
        connect(Botao, &QPushButton::clicked, this, [this, Campo] {
            if (EscolheCorRegistro(*cdsImagensEtiqueta(), Campo, this)) MostraObjeto();
        });
    };
    painel(u"Cor"_s, u"Cor"_s, PnlCor, BtnCor, u"COR"_s);
    painel(u"CorBorda"_s, u"Cor Borda"_s, PnlCorBorda, BtnCorBorda, u"CORBORDA"_s);
    auto* rolagem = new QScrollArea(GBImagens);
    rolagem->setObjectName(u"ScrollImagem"_s);
    ImgPreview = new QLabel(rolagem);
    ImgPreview->setObjectName(u"ImgPreview"_s);
    rolagem->setWidget(ImgPreview);
    rolagem->setMinimumHeight(100);
    camposImagem_->addRow(rolagem);
    // a whole-record change, or one of the fields the panels, picture and enabling show (the
    // picture may be a read from the server: never again for an edit of a measure)
    connect(fonteImagens_, &TDataSource::DataChange, this, [this](TField* f) {
        // A null field means the record as a whole changed. Any new field that MostraObjeto
        // displays has to be added to this list, or an edit of it will not refresh the form.
        static const QStringList mostrados = {u"FK_IMAGENS"_s, u"IMAGEM"_s, u"COR"_s, u"CORBORDA"_s,
                                              u"FK_TIPOIMAGEM"_s};
        if (!f || mostrados.contains(f->FieldName(), Qt::CaseInsensitive)) MostraObjeto();
    });
    // the toolbar enables every control when an object is edited: the kind's enabling comes after
    for (TNotifyEvent* evento : {&ToolBarImagens->OnAfterModoEdicao, &ToolBarImagens->OnAfterModoConsulta}) {
        // The previous handler is copied before the event is overwritten; capturing the event
        // itself would make the new handler call itself.
        TNotifyEvent anterior = *evento;
        *evento = [this, anterior](QObject* s) {
            if (anterior) anterior(s);
            MostraObjeto();
        };
    }
    for (TNotifyEvent* evento : {&ToolBarCampos->OnAfterModoEdicao, &ToolBarCampos->OnAfterModoConsulta}) {
        // Same chaining for the items: MostraFonte runs last, so the font and colour buttons end
        // up following the dataset's state.
        TNotifyEvent anterior = *evento;
        *evento = [this, anterior](QObject* s) {
            if (anterior) anterior(s);
            MostraFonte();
        };
    }
    MoveDetalhesParaFim();
    // First display, before any event has fired. Both calls must come after the creation of the
    // labels and buttons they use.
    MostraFonte();
    MostraObjeto();
}

// Redraws the sample text and colour panel from the current item and enables the two choosers only
// while it is being edited or inserted. It reads the dataset and never writes to it, so it can run
// from the data change handler without causing another change.
void TCadConfiguracaoEtiquetasGrafica::MostraFonte() {
    TClientDataSet& d = *cdsCamposEtiqueta();
    const bool registro = d.Active() && !d.IsEmpty();
    // Without a record every text reads as empty, so the styles below turn off and the colour
    // falls back to black.
    const auto texto = [&](const char16_t* c) { return registro ? d.FieldByName(c)->AsString().trimmed() : QString(); };
    QFont f = LExemplo->font();
    if (!texto(u"NOMEFONTE").isEmpty()) f.setFamily(texto(u"NOMEFONTE"));
    const int tamanho = registro ? d.FieldByName(u"TAMANHOFONTE")->AsInteger() : 0;
    // The cap applies to the sample alone: an item of size 100 is drawn at 72 points and its
    // record still holds 100. Zero or an absent size leaves the label's size alone, as
    // setPointSize needs a positive number.
    if (tamanho > 0) f.setPointSize(std::min(tamanho, 72));
    f.setBold(texto(u"FONTENEGRITO") == u"S"_s);
    f.setItalic(texto(u"FONTEITALICO") == u"S"_s);
    f.setUnderline(texto(u"FONTESUBLINHADO") == u"S"_s);
    LExemplo->setFont(f);
    QPalette p = LExemplo->palette();
    p.setColor(QPalette::WindowText, texto(u"CORFONTE").isEmpty() ? QColor(Qt::black) : CorDoNome(texto(u"CORFONTE")));
    LExemplo->setPalette(p);
    PintaPainelCor(PnlCorFonte, texto(u"CORFONTE"));
    const bool edita = d.State() == dsEdit || d.State() == dsInsert;
    BtnFonte->setEnabled(edita);
    BtnCorFonte->setEnabled(edita);
}

// Repaints both colour panels and the picture, then settles which inputs are enabled. While an
// object is edited or inserted, TipoImagemEscolhido decides by kind; otherwise only the two colour
// buttons are turned off here.
void TCadConfiguracaoEtiquetasGrafica::MostraObjeto() {
    TClientDataSet& d = *cdsImagensEtiqueta();
    const bool registro = d.Active() && !d.IsEmpty();
    PintaPainelCor(PnlCor, registro ? d.FieldByName(u"COR")->AsString() : QString());
    PintaPainelCor(PnlCorBorda, registro ? d.FieldByName(u"CORBORDA")->AsString() : QString());
    // This may fetch the picture from the server, so callers should run this method only for
    // changes that show.
    MostraImagemObjeto(ImgPreview, d);
    const bool edita = d.State() == dsEdit || d.State() == dsInsert;
    if (edita)
        TipoImagemEscolhido(d.FieldByName(u"FK_TIPOIMAGEM")->AsInteger());
    else
        for (QWidget* b : {static_cast<QWidget*>(BtnCor), static_cast<QWidget*>(BtnCorBorda)}) b->setEnabled(false);
}

// None of the controls built here edits MARGEMINFERIOR, so its value is replaced by the top
// margin: 12,5 above gives 12,5 below.
void TCadConfiguracaoEtiquetasGrafica::AntesGravar() {
    // The margins apply on both sides of the page.
    cds()->FieldByName(u"MARGEMINFERIOR")->SetValue(cds()->FieldByName(u"MARGEMSUPERIOR")->Value());
}

// Enables the object's inputs according to its kind and copies the kind's description into the
// object's record. Image, width and the two colours follow HabilitacaoTipoObjeto, while thickness
// and height have rules of their own: kind 1 has no thickness and kind 3 no height. MostraObjeto
// calls it again after each mode change, as the toolbar enables everything.
void TCadConfiguracaoEtiquetasGrafica::TipoImagemEscolhido(int Tipo) {
    const THabilitacaoObjeto h = HabilitacaoTipoObjeto(Tipo);
    DbLCImagem->setEnabled(h.Imagem);
    DbENEspessura->setEnabled(Tipo != 1);
    DbENLarguraImagem->setEnabled(h.Largura);
    DbENAlturaImagem->setEnabled(Tipo != 3);
    BtnCor->setEnabled(h.Cor);
    BtnCorBorda->setEnabled(h.CorBorda);
    // the kind's description beside it
    TClientDataSet& d = *cdsImagensEtiqueta();
    // The description comes from the row where the lookup's dataset stands, not from a search by
    // Tipo. It is written only in edit or insert and only when different, so showing an object
    // does not modify it. DESCRICAOTIPOIMAGEM is not among the fields that make the data change
    // handler call MostraObjeto, so writing it does not lead back here by that path.
    if (TClientDataSet* tipos = DbLCTipoImagem->DataSetLookup();
        tipos && tipos->Active() && !tipos->IsEmpty() && (d.State() == dsEdit || d.State() == dsInsert))
        if (TField* f = d.FindField(u"DESCRICAOTIPOIMAGEM"))
            if (f->AsString() != tipos->FieldByName(u"DESCRICAO")->AsString())
                f->SetAsString(tipos->FieldByName(u"DESCRICAO")->AsString());
}

int AbreLibCadConfigEtiquetasGrafica(QWidget* Owner, int Pk) {
    return AbreConfigEtiquetas(new TCadConfiguracaoEtiquetasGrafica(Owner), Pk);
}
