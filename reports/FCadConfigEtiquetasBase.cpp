/*
 * Provides the shared editor for label layouts of three families: text printers, bar-code label
 * printers and graphic forms. The constructor builds the layout's controls, the list of fields
 * and, outside the text family, the list of images, and then wires the events that refer to those
 * controls. AposAbrir links the detail datasets to the layout. Choosing a label type loads the
 * names a field or expression may use, and origem_, formatoAnterior_ and tipoCarregado_ remember
 * what was last shown, so that handlers can tell a change from a repeat. Saving first checks the
 * stored fields against the label size, and import writes a new layout or returns to the record
 * that was current.
 */
#include "reports/FCadConfigEtiquetasBase.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibGroupBox.h"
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
#include "framework/LibFuncoesSelect.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "reports/CvInterpretador.h"
#include "reports/FLibReposicionaLinhaColuna2.h"
#include "reports/LibControlesLayout.h"
#include <QLabel>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// When set, this function stands in for the file dialog of the export. It receives the title, the
// suggested name and the filter and returns the path, empty for a cancelled choice. Being static,
// one assignment serves all forms built on this class.
std::function<QString(const QString&, const QString&, const QString&)>
    TCadConfigEtiquetasBase::DialogoSalvarArquivo;
// The same replacement for the import dialog, with the same arguments and the same meaning for an
// empty path.
std::function<QString(const QString&, const QString&, const QString&)>
    TCadConfigEtiquetasBase::DialogoAbrirArquivo;

namespace {

const QString kFiltroTexto = u"Documento de Texto (TXT)|*.txt"_s;

// Many handlers below start with this test, because controls also report changes while the user
// merely browses, when nothing may be written.
bool EmEdicao(const TClientDataSet& ds) {
    return ds.State() == dsEdit || ds.State() == dsInsert;
}

// A column the dataset lacks, or a closed dataset, gives an empty string instead of an error. This
// lets the same code run for families whose datasets have different columns.
QString Texto(const TClientDataSet& ds, const char16_t* Campo) {
    const TField* f = ds.FindField(QStringView(Campo));
    return f && ds.Active() ? f->AsString().trimmed() : QString();
}

// Zero stands for null, for a missing column and for a closed dataset alike. Callers read a zero
// key as "nothing chosen", for example when a field is added before the label type is set.
int Inteiro(const TClientDataSet& ds, const char16_t* Campo) {
    const TField* f = ds.FindField(QStringView(Campo));
    return f && ds.Active() && !f->IsNull() ? f->AsInteger() : 0;
}

double Real(const TClientDataSet& ds, const char16_t* Campo) {
    const TField* f = ds.FindField(QStringView(Campo));
    return f && ds.Active() && !f->IsNull() ? f->AsFloat() : 0;
}

// The dataset must already be in edit or insert state. An empty value sets the field to null
// rather than to an empty text, and names the dataset does not have are skipped, so a list of
// defaults may hold columns that are absent here.
void Grava(TClientDataSet& ds, const QList<QPair<QString, QString>>& Valores) {
    for (const auto& [campo, valor] : Valores)
        if (TField* f = ds.FindField(campo)) {
            if (valor.isEmpty())
                f->Clear();
            else
                f->SetAsString(valor);
        }
}

// The picture of a measure by family: whole numbers on text and label printers, one decimal on
// the graphic family.
QString Picture(TFamiliaEtiquetas f, const QString& Inteiro, const QString& Decimal) {
    return f == TFamiliaEtiquetas::Grafica ? Decimal : Inteiro;
}

} // namespace

// The order of the steps matters: MontaCampos and MontaImagens create the controls that
// LigaEventos connects, and both need their datasets and data sources to exist first.
TCadConfigEtiquetasBase::TCadConfigEtiquetasBase(QWidget* owner, TFamiliaEtiquetas pFamilia,
                                                 const QString& Nome, const QString& Titulo)
    : TCadastroBase(owner, Nome, Titulo, u"DMLib"_s, u"dspCadConfigEtiquetas"_s), Familia(pFamilia) {
    cds()->SetName(u"cdsConfiguracaoEtiquetas"_s);
    cds()->SetRemoteServer(ConexaoFramework());
    interpretador_ = new TCvInterpretador(this);
    // This dataset runs the SELECT of the label type to learn the types of its columns. The text
    // of the command is only known later, so TipoInterno sets it and opens the dataset on first
    // need.
    cdsTesteSql_ = std::make_unique<TCvClientDataSet>(u"cdsTesteSql"_s, this);
    cdsTesteSql_->SetRemoteServer(ConexaoFramework());
    cdsTesteSql_->SetProviderName(NomeProviderGenerico);

    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo    = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,    u"999999"_s, u"CODIGO"_s,    u"Código"_s);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},          u"DESCRICAO"_s, u"Descrição"_s, Obrigatorio);
    // clang-format on
    DbECDescricao->SetMaxLength(40);
    DbLCTipoEtiqueta =
        Lookup(PanelDados, u"DbLCTipoEtiqueta"_s,
               u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOETIQUETA T Where ClausulaLookup"_s,
               u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s, DataSource(), u"FK_TIPOETIQUETA"_s);
    DbLCTipoEtiqueta->ListNomeTabelas = u"T"_s;
    DbLCTipoEtiqueta->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Tipo da Etiqueta"_s, DbLCTipoEtiqueta);
    // Keeps the layout that receives the group boxes, because MoveDetalhesParaFim has to take them
    // out of this same one.
    camposLayout_ = campos_;

    auto* botoes = new QHBoxLayout;
    BtnExporta = new QPushButton(u"E&xporta"_s, PanelDados);
    BtnExporta->setObjectName(u"BtnExporta"_s);
    BtnImporta = new QPushButton(u"Importa"_s, PanelDados);
    BtnImporta->setObjectName(u"BtnImporta"_s);
    botoes->addWidget(BtnExporta);
    botoes->addWidget(BtnImporta);
    botoes->addStretch();
    campos_->addRow(botoes);

    cdsCampos_ = std::make_unique<TCvClientDataSet>(u"cdsCamposEtiqueta"_s, this);
    fonteCampos_ = new TDataSource(this);
    fonteCampos_->SetDataSet(cdsCampos_.get());
    MontaCampos(PanelDados);
    // Text printers have no images, so their dataset and controls are not created. The tests on
    // cdsImagens_, DbENEspessura, DbLCTipoImagem and ToolBarImagens further down rest on this.
    if (Familia != TFamiliaEtiquetas::Texto) {
        cdsImagens_ = std::make_unique<TCvClientDataSet>(u"cdsImagensEtiqueta"_s, this);
        fonteImagens_ = new TDataSource(this);
        fonteImagens_->SetDataSet(cdsImagens_.get());
        MontaImagens(PanelDados);
    }
    LigaEventos();

    ToolBar->SetCampoChave(DbENCodigo);
    // Besides the key, the query is limited by the family's standard; PreparaParametros fills that
    // second value.
    Parametros = {u"PK"_s, u"iFK_PadraoEtiqueta"_s};
    ToolBar->CamposPesquisa = u"CODIGO|Código;DESCRICAO|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    // One numbering for all label layouts: the label printers' own name does not fit the
    // register kinds' 40 characters.
    ToolBar->SetTabelaNumeroAutomatica(u"CONFIGURAÇÃO DE ETIQUETAS"_s);
    ToolBar->Generator = u"G_ConfiguracaoEtiquetas"_s;
    resize(900, 720);
}

TCadConfigEtiquetasBase::~TCadConfigEtiquetasBase() {
    SilenciaFontes();
    // The details are detached from the master's nested fields while the form is still whole. The
    // image dataset is tested because the text family has none.
    cdsCampos_->SetDataSetField(nullptr);
    if (cdsImagens_) cdsImagens_->SetDataSetField(nullptr);
    // A page of the origin or of the kind of data is owned by its tab widget once shown there;
    // one the user never reached has no parent and goes with the form.
    for (QWidget* pagina : {TSCampo, TSTextoFixo, TSExpressao, TSNumerico, TSData})
        if (!pagina->parent()) delete pagina;
}

void TCadConfigEtiquetasBase::MontaCampos(QWidget* Pai) {
    // Label printers speak of top and left, the other families of line and column. Only the
    // captions differ: the data is kept in LINHA and COLUNA in both cases.
    const bool barras = Familia == TFamiliaEtiquetas::CodBarras;
    std::vector<TColunaDbGrid> colunas = {{u"LINHA"_s, barras ? u"Topo"_s : u"Linha"_s},
                                          {u"COLUNA"_s, barras ? u"Esquerda"_s : u"Coluna"_s}};
    if (barras) {
        colunas.push_back({u"FONTE"_s, u"Fonte"_s});
        colunas.push_back({u"SUBTIPOFONTE"_s, u"Sub Tipo"_s});
        colunas.push_back({u"REVERSO"_s, u"Reverso"_s});
    }
    colunas.push_back({u"CAMPO"_s, u"Campo"_s});
    colunas.push_back({u"TEXTOFIXO"_s, u"Texto Fixo"_s});
    colunas.push_back({u"EXPRESSAO"_s, u"Expressão"_s});
    TListaDetalhe l = CriaListaDetalhe(Pai, u"Campos"_s, u"Campos"_s, fonteCampos_, colunas);
    GBCampos = l.Grupo;
    ToolBarCampos = l.ToolBar;
    GridCampos = l.Grid;
    camposItem_ = l.Campos;
    TCamposCadastro c(GBCampos, camposItem_, fonteCampos_);
    // The position accepts whole numbers up to 9999 for bar-code printers, whole numbers up to 999
    // for text printers, and one decimal for graphic forms.
    const QString pos = Picture(Familia, barras ? u"9999"_s : u"999"_s, u"9.999,9"_s);
    // clang-format off
    DbENLinha  = c.Campo<TCvDbEditNum>( u"DbENLinha"_s,  pos, u"LINHA"_s,  barras ? u"Topo"_s : u"Linha"_s);
    DbENColuna = c.Campo<TCvDbEditNum>( u"DbENColuna"_s, pos, u"COLUNA"_s, barras ? u"Esquerda"_s : u"Coluna"_s);
    // clang-format on
    RGTipoCampo = new TCvRadioGroup(GBCampos);
    RGTipoCampo->setObjectName(u"RGTipoCampo"_s);
    RGTipoCampo->setTitle(u"Tipo Campo"_s);
    // This group is not bound to a column; the origin is derived from which column of the row is
    // filled. Its item index is cast to and from TOrigemCampo, so the order of the captions must
    // stay equal to the order of that enumeration.
    RGTipoCampo->SetItems({u"Campo"_s, u"Texto Fixo"_s, u"Expressão"_s});
    RGTipoCampo->SetColumns(3);
    RGTipoCampo->SetItemIndex(0);
    camposItem_->addRow(RGTipoCampo);
    PCOrigem = new QTabWidget(GBCampos);
    PCOrigem->setObjectName(u"PCOrigem"_s);
    // The page is created without a parent because MostraOrigem adds only the page of the current
    // origin. Once added it belongs to the tab widget; until then the destructor of the form
    // answers for it.
    TSCampo = new QWidget;
    TSCampo->setObjectName(u"TSCampo"_s);
    auto* fc = new QFormLayout(TSCampo);
    TCamposCadastro cc(TSCampo, fc, fonteCampos_);
    DbCBCampo = cc.Campo<TCvDbComboBox>(u"DbCBCampo"_s, {}, u"CAMPO"_s, u"Campo"_s);
    LTipoInterno = new QLabel(TSCampo);
    LTipoInterno->setObjectName(u"LTipoInterno"_s);
    fc->addRow(u"Tipo Interno"_s, LTipoInterno);
    TSTextoFixo = new QWidget;
    TSTextoFixo->setObjectName(u"TSTextoFixo"_s);
    auto* ft = new QFormLayout(TSTextoFixo);
    DbECTextoFixo = TCamposCadastro(TSTextoFixo, ft, fonteCampos_)
                        .Campo<TCvDbEditChar>(u"DbECTextoFixo"_s, {}, u"TEXTOFIXO"_s, u"Texto Fixo"_s);
    DbECTextoFixo->SetMaxLength(500);
    TSExpressao = new QWidget;
    TSExpressao->setObjectName(u"TSExpressao"_s);
    auto* fe = new QFormLayout(TSExpressao);
    DbECExpressao =
        TCamposCadastro(TSExpressao, fe, fonteCampos_)
            .Campo<TCvDbEditChar>(u"DbECExpressao"_s, {}, u"EXPRESSAO"_s, u"Expressão a Interpretar"_s);
    DbECExpressao->SetMaxLength(500);
    camposItem_->addRow(PCOrigem);
    // clang-format off
    DbENPosicaoInicial = c.Campo<TCvDbEditNum>( u"DbENPosicaoInicial"_s, u"999"_s, u"POSICAOINICIAL"_s, u"Pos.Inicio"_s);
    DbENPosicaoFinal   = c.Campo<TCvDbEditNum>( u"DbENPosicaoFinal"_s,   u"999"_s, u"POSICAOFINAL"_s,   u"Pos.Fim"_s);
    // clang-format on
    DbRGTipoDado = RadioGroup(GBCampos, u"DbRGTipoDado"_s, fonteCampos_, u"FK_TIPOCAMPO"_s,
                              {u"Caracter"_s, u"Numerico"_s, u"Data"_s}, {u"1"_s, u"2"_s, u"3"_s});
    // The stored values are 1 for text, 2 for numbers and 3 for dates. MostraTipoDado and the
    // change handler compare with these numbers, so they must change together.
    DbRGTipoDado->setTitle(u"Tipo Dado:"_s);
    DbRGTipoDado->Corvane()->Obrigatorio = true;
    camposItem_->addRow(DbRGTipoDado);
    PCOpcoes = new QTabWidget(GBCampos);
    PCOpcoes->setObjectName(u"PCOpcoes"_s);
    TSNumerico = new QWidget;
    TSNumerico->setObjectName(u"TSNumerico"_s);
    auto* fn = new QFormLayout(TSNumerico);
    TCamposCadastro cn(TSNumerico, fn, fonteCampos_);
    // clang-format off
    DbENInteiros        = cn.Campo<TCvDbEditNum>(  u"DbENInteiros"_s,        u"99"_s, u"INTEIROS"_s,        u"Inteiros"_s);
    DbENDecimais        = cn.Campo<TCvDbEditNum>(  u"DbENDecimais"_s,        u"99"_s, u"DECIMAIS"_s,        u"Decimais"_s);
    DbCBSeparadorMilhar = cn.Campo<TCvDbCheckBox>( u"DbCBSeparadorMilhar"_s, {},      u"SEPARADORMILHAR"_s, u"Sep.de Milhar"_s);
    DbCBZerosEsquerda   = cn.Campo<TCvDbCheckBox>( u"DbCBZerosEsquerda"_s,   {},      u"ZEROSAESQUERDA"_s,  u"Zeros Esquerda"_s);
    // clang-format on
    TSData = new QWidget;
    TSData->setObjectName(u"TSData"_s);
    auto* fd = new QFormLayout(TSData);
    DbCBAno4Digitos =
        TCamposCadastro(TSData, fd, fonteCampos_)
            .Campo<TCvDbCheckBox>(u"DbCBAno4Digitos"_s, {}, u"ANO4DIGITOS"_s, u"Ano 4 digitos"_s);
    camposItem_->addRow(PCOpcoes);
    // Print format, rotation and size exist only outside the text family. The format lookup is
    // therefore tested before LigaEventos connects it.
    if (Familia != TFamiliaEtiquetas::Texto) {
        DbLCFormato = Lookup(
            GBCampos, u"DbLCFormatoImpressaoCampo"_s,
            u"Select F.PK, F.CODIGO, F.DESCRICAO From FORMATOIMPRESSAOCAMPO F Where ClausulaLookup"_s,
            u"F.CODIGO;F.DESCRICAO"_s, u"Código;Descrição"_s, fonteCampos_, u"FK_FORMATOIMPRESSAOCAMPO"_s);
        DbLCFormato->ListNomeTabelas = u"F"_s;
        DbLCFormato->Corvane()->Obrigatorio = true;
        camposItem_->addRow(u"Formato de Impressão do Campo"_s, DbLCFormato);
        DbRGRotacao =
            RadioGroup(GBCampos, u"DbRGRotacao"_s, fonteCampos_, u"ROTACAO"_s,
                       {u"0"_s, u"90"_s, u"180"_s, u"270"_s}, {u"0"_s, u"90"_s, u"180"_s, u"270"_s});
        DbRGRotacao->setTitle(u"Rotação (em Graus)"_s);
        camposItem_->addRow(DbRGRotacao);
        // clang-format off
        DbENAlturaCampo = c.Campo<TCvDbEditNum>( u"DbENAltura"_s,      barras ? u"9999"_s : u"9.999,9"_s,   u"ALTURA"_s,      u"Altura"_s);
        DbENComprimento = c.Campo<TCvDbEditNum>( u"DbENComprimento"_s, barras ? u"9999"_s : u"9.999,999"_s, u"COMPRIMENTO"_s, barras ? u"Comprim."_s : u"Comprimento"_s);
        // clang-format on
    }
    // The button starts disabled and follows the toolbars: it is on only while the layout is
    // edited and no single field is.
    BtnReposiciona = new QPushButton(u"R"_s, GBCampos);
    BtnReposiciona->setObjectName(u"BtnReposiciona"_s);
    BtnReposiciona->setEnabled(false);
    camposItem_->addRow(BtnReposiciona);
    campos_->addRow(GBCampos);

    ToolBarCampos->DataSet = cdsCampos_.get();
    ToolBarCampos->FieldMaster = u"PK"_s;
    ToolBarCampos->FieldLink = u"FK_CONFIGURACAOETIQUETAS"_s;
    ToolBarCampos->Generator = u"G_CamposEtiqueta"_s;
    ToolBarCampos->SetToolBarMaster(ToolBar);
    ToolBarCampos->SetCampoChave(DbENLinha);
    // Several fields may share a line and differ in column, so a repeated value in the key control
    // is not refused.
    ToolBarCampos->AceitaRepetidos = true;
    // Gives the tab widget its first page, since the scroll handler that normally chooses the page
    // is not connected yet.
    MostraOrigem(TOrigemCampo::Campo);
}

void TCadConfigEtiquetasBase::MontaImagens(QWidget* Pai) {
    TListaDetalhe l = CriaListaDetalhe(Pai, u"Imagens"_s, u"Imagens"_s, fonteImagens_,
                                       {{u"FK_TIPOIMAGEM"_s, u"Tipo"_s},
                                        {u"DESCRICAOTIPOIMAGEM"_s, u"Descrição"_s},
                                        {u"TOPO"_s, u"Topo"_s},
                                        {u"ESQUERDA"_s, u"Esquerda"_s},
                                        {u"ALTURA"_s, u"Altura"_s},
                                        {u"LARGURA"_s, u"Largura"_s}});
    GBImagens = l.Grupo;
    ToolBarImagens = l.ToolBar;
    GridImagens = l.Grid;
    camposImagem_ = l.Campos;
    const bool barras = Familia == TFamiliaEtiquetas::CodBarras;
    // Bar-code printers are offered only the five listed kinds of image; graphic forms choose
    // among all rows of TIPOIMAGEM.
    const QString sql =
        barras ? u"Select I.PK, I.CODIGO, I.DESCRICAO From TIPOIMAGEM I Where ClausulaLookup and "
                 u"I.PK in (1, 3, 4, 5, 6)"_s
               : u"Select I.PK, I.CODIGO, I.DESCRICAO From TIPOIMAGEM I Where ClausulaLookup"_s;
    DbLCTipoImagem = Lookup(GBImagens, u"DbLCTipoImagem"_s, sql, u"I.CODIGO;I.DESCRICAO"_s,
                            u"Código;Descrição"_s, fonteImagens_, u"FK_TIPOIMAGEM"_s);
    DbLCTipoImagem->ListNomeTabelas = u"I"_s;
    DbLCTipoImagem->Corvane()->Obrigatorio = true;
    camposImagem_->addRow(u"Tipo Imagem"_s, DbLCTipoImagem);
    TCamposCadastro c(GBImagens, camposImagem_, fonteImagens_);
    // Image measures follow the rule of the field positions: whole units for bar-code printers,
    // one decimal for graphic forms.
    const QString m = barras ? u"9999"_s : u"9.999,9"_s;
    // clang-format off
    DbENTopo          = c.Campo<TCvDbEditNum>( u"DbENTopo"_s,          m, u"TOPO"_s,           u"Topo"_s);
    DbENEsquerda      = c.Campo<TCvDbEditNum>( u"DbENEsquerda"_s,      m, u"ESQUERDA"_s,       u"Esquerda"_s);
    DbENAlturaImagem  = c.Campo<TCvDbEditNum>( u"DbENAlturaImagem"_s,  m, u"ALTURA"_s,         u"Altura"_s);
    DbENLarguraImagem = c.Campo<TCvDbEditNum>( u"DbENLarguraImagem"_s, m, u"LARGURA"_s,        u"Largura"_s);
    DbENEspessura     = c.Campo<TCvDbEditNum>( u"DbENEspessura"_s,     m, u"ESPESSURALINHA"_s, u"Espessura"_s);
    // clang-format on
    campos_->addRow(GBImagens);
    ToolBarImagens->DataSet = cdsImagens_.get();
    ToolBarImagens->FieldMaster = u"PK"_s;
    ToolBarImagens->FieldLink = u"FK_CONFIGURACAOETIQUETAS"_s;
    ToolBarImagens->Generator = u"G_ImagensEtiquetas"_s;
    ToolBarImagens->SetToolBarMaster(ToolBar);
    // The kind tells a new object from an empty row left behind.
    ToolBarImagens->SetCampoChave(DbLCTipoImagem, u"FK_TIPOIMAGEM"_s);
    // A layout draws as many objects of one kind as it needs (a frame is four lines): the repeat
    // that matters is that of a stored image, which the graphic form accepts and the label
    // printer never has (its pictures are files).
    ToolBarImagens->AceitaRepetidos = true;
}

// Connects one control to the shared rules of ChecaCampoEtiqueta. Item tells which dataset must be
// in edit for the check to run: the fields when true, the layout itself when false. The control
// and the names are captured by value, because the handler outlives this call.
void TCadConfigEtiquetasBase::Checa(TCvDbEditNum* Edit, const QString& Campo, bool Item) {
    Edit->SetOnValida([this, Edit, Campo, Item](QObject*, bool& lValido) {
        TClientDataSet& ds = Item ? *cdsCampos_ : *cds();
        if (!EmEdicao(ds)) return;
        TValoresChecagem v;
        v.Altura = Real(*cds(), u"ALTURA");
        v.Largura = Real(*cds(), u"LARGURA");
        v.LinhasPorPagina = Inteiro(*cds(), u"LINHASPORPAGINA");
        // The value under test comes from the control, since the dataset may still hold the
        // earlier one.
        v.Valor = double(Edit->AsFloat());
        v.PosicaoInicial = Inteiro(*cdsCampos_, u"POSICAOINICIAL");
        // When the end position itself is being checked, the typed number replaces the stored one.
        // With a start of 5 and a stored end of 10, typing 3 is checked as 5 to 3 and not as 5 to
        // 10.
        v.PosicaoFinal = Campo == u"POSICAOFINAL"_s ? int(v.Valor) : Inteiro(*cdsCampos_, u"POSICAOFINAL");
        if (cdsImagens_) {
            v.LarguraObjeto = Real(*cdsImagens_, u"LARGURA");
            v.AlturaObjeto = Real(*cdsImagens_, u"ALTURA");
            v.TipoObjeto = Inteiro(*cdsImagens_, u"FK_TIPOIMAGEM");
        }
        // An empty answer means the value is accepted; any other text is the message to show, and
        // the value is refused.
        const QString m = ChecaCampoEtiqueta(Familia, Campo, v);
        if (m.isEmpty()) return;
        ::Mensagem(m, 1, 2);
        lValido = false;
    });
}

void TCadConfigEtiquetasBase::LigaEventos() {
    Checa(DbENLinha, u"LINHA"_s, true);
    Checa(DbENColuna, u"COLUNA"_s, true);
    Checa(DbENPosicaoFinal, u"POSICAOFINAL"_s, true);
    // The thickness needs a handler of its own because it belongs to the images dataset, while
    // Checa chooses between the fields and the layout.
    if (DbENEspessura) {
        DbENEspessura->SetOnValida([this](QObject*, bool& lValido) {
            if (!EmEdicao(*cdsImagens_)) return;
            TValoresChecagem v;
            v.Valor = double(DbENEspessura->AsFloat());
            v.LarguraObjeto = Real(*cdsImagens_, u"LARGURA");
            v.AlturaObjeto = Real(*cdsImagens_, u"ALTURA");
            v.TipoObjeto = Inteiro(*cdsImagens_, u"FK_TIPOIMAGEM");
            const QString m = ChecaCampoEtiqueta(Familia, u"ESPESSURALINHA"_s, v);
            if (m.isEmpty()) return;
            ::Mensagem(m, 1, 2);
            lValido = false;
        });
    }
    DbECExpressao->SetOnValida([this](QObject*, bool& lValido) {
        if (!EmEdicao(*cdsCampos_)) return;
        const QString e = DbECExpressao->text().trimmed();
        // An empty expression passes without a check. Otherwise the names it uses are compared
        // with the columns loaded for the current label type.
        if (e.isEmpty() || ValidaExpressao(e)) return;
        ::Mensagem(QString::fromUtf8(MsgExpressaoInvalida), 1, 2);
        lValido = false;
    });
    connect(RGTipoCampo, &TCvRadioGroup::Click, this, [this] {
        // Outside an edit the click is undone. The group is not bound to data, so without this it
        // would show an origin that the current row does not have.
        if (!EmEdicao(*cdsCampos_)) {
            RGTipoCampo->SetItemIndex(int(origem_));
            return;
        }
        MudaOrigem(TOrigemCampo(RGTipoCampo->ItemIndex()));
    });
    DbRGTipoDado->OnChange = [this](QObject*) {
        // Options that belong to another kind of data return to their defaults, so no hidden value
        // stays behind. Going from number to date resets the digits to 0, the thousands separator
        // to S and the left zeros to N, but keeps ANO4DIGITOS.
        if (EmEdicao(*cdsCampos_)) {
            const int tipo = Inteiro(*cdsCampos_, u"FK_TIPOCAMPO");
            if (tipo != 2)
                Grava(*cdsCampos_, {{u"INTEIROS"_s, u"0"_s},
                                    {u"DECIMAIS"_s, u"0"_s},
                                    {u"SEPARADORMILHAR"_s, u"S"_s},
                                    {u"ZEROSAESQUERDA"_s, u"N"_s}});
            if (tipo != 3) Grava(*cdsCampos_, {{u"ANO4DIGITOS"_s, u"N"_s}});
        }
        // The page is chosen outside an edit as well, because moving through the rows also changes
        // the kind of data shown.
        MostraTipoDado();
    };
    DbCBCampo->SetOnValida([this](QObject*, bool&) {
        const QString t = TipoInterno(DbCBCampo->Text().trimmed());
        if (!t.isEmpty()) LTipoInterno->setText(t);
    });
    DbLCTipoEtiqueta->OnAfterDisplayEdits = [this](QObject*) {
        if (!EmEdicao(*cds())) return;
        const int tipo = Inteiro(*cds(), u"FK_TIPOETIQUETA");
        // Loading the names costs queries and closes the test dataset, so it is done only when the
        // type differs from the one already loaded.
        if (tipo != tipoCarregado_) CarregaNomesTipo(tipo);
    };
    if (DbLCFormato) {
        DbLCFormato->SetOnValida([this](QObject*, bool&) {
            if (!EmEdicao(*cdsCampos_)) return;
            const int novo = Inteiro(*cdsCampos_, u"FK_FORMATOIMPRESSAOCAMPO");
            // The defaults depend on both the format being left and the one chosen, so the
            // remembered format is updated only after they were applied.
            AplicaFormato(formatoAnterior_, novo);
            formatoAnterior_ = novo;
        });
    }
    // The choice is passed on only while an image is edited, so that merely displaying a stored
    // row does not count as choosing its kind.
    if (DbLCTipoImagem)
        DbLCTipoImagem->OnAfterDisplayEdits = [this](QObject*) {
            if (EmEdicao(*cdsImagens_)) TipoImagemEscolhido(Inteiro(*cdsImagens_, u"FK_TIPOIMAGEM"));
        };

    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The click may end without an insert, so the state is tested before defaults are written.
        // NovaConfiguracao runs after the defaults and can therefore replace them.
        if (cds()->State() != dsInsert) return;
        Grava(*cds(), PadroesNovaConfiguracao(Familia));
        NovaConfiguracao();
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        tipoCarregado_ = -1;
        // The names are loaded at the start of every edit even if the type is unchanged, so a
        // label type altered since the last edit is read afresh.
        CarregaNomesTipo(Inteiro(*cds(), u"FK_TIPOETIQUETA"));
        BtnExporta->setEnabled(false);
        BtnImporta->setEnabled(false);
        // A state of 0 on the fields toolbar means that no field is being edited. The shift walks
        // and posts the rows by itself and must not run over an open one.
        BtnReposiciona->setEnabled(ToolBarCampos->Estado == 0);
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        // The column types are learned again on the next edit.
        cdsTesteSql_->Close();
        BtnExporta->setEnabled(true);
        BtnImporta->setEnabled(true);
        // The shift changes the items: only while the layout is edited, so that its save keeps
        // it (a shift while browsing was lost without a word at close).
        BtnReposiciona->setEnabled(false);
    };
    if (auto* grava = dynamic_cast<TBtnGrava*>(ToolBar->BotaoGrava))
        grava->OnBeforePost = [this](TCustomButton* b) {
            if (!EmEdicao(*cds())) return;
            // The check runs before the layout is posted. On an error the save is interrupted, and
            // neither the GRAFICA mark nor AntesGravar is reached.
            const QString erro = ErroItensGuardados();
            if (!erro.isEmpty()) {
                ::Mensagem(erro, 1, 2);
                b->InterrompeProcesso();
                return;
            }
            // The entity label form opens the graphic designer for layouts marked graphic.
            cds()
                ->FieldByName(u"GRAFICA")
                ->SetAsString(Inteiro(*cds(), u"FK_PADRAOETIQUETA") == 2 ? u"S"_s : u"N"_s);
            AntesGravar();
        };
    ToolBarCampos->BotaoInclue->OnClick = [this](TCvCustomButtonDetalhe* b) {
        // The label type supplies the columns a field can name, so a field cannot be added without
        // one. The focus goes to the lookup that is still empty.
        if (Inteiro(*cds(), u"FK_TIPOETIQUETA") == 0) {
            ::Mensagem(u"Tipo da Etiqueta não definido."_s, 1, 2);
            DbLCTipoEtiqueta->setFocus();
            b->InterrompeProcesso();
        }
    };
    ToolBarCampos->BotaoInclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        if (cdsCampos_->State() != dsInsert) return;
        Grava(*cdsCampos_, PadroesNovoCampo(Familia));
        NovoCampo();
        // The format that came with the defaults becomes the starting point, so that the first
        // change by the user is compared with it and not with the format of the row shown before.
        formatoAnterior_ = Inteiro(*cdsCampos_, u"FK_FORMATOIMPRESSAOCAMPO");
        MostraOrigem(TOrigemCampo::Campo);
        MostraTipoDado();
    };
    ToolBarCampos->OnAfterModoEdicao = [this](QObject*) { BtnReposiciona->setEnabled(false); };
    ToolBarCampos->OnAfterModoConsulta = [this](QObject*) {
        BtnReposiciona->setEnabled(ToolBar->Estado != 0);
    };
    if (ToolBarImagens)
        ToolBarImagens->BotaoInclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
            if (cdsImagens_->State() != dsInsert) return;
            // Only graphic forms receive starting colours, black for both the object and its
            // border.
            if (Familia == TFamiliaEtiquetas::Grafica)
                Grava(*cdsImagens_, {{u"COR"_s, u"clBlack"_s}, {u"CORBORDA"_s, u"clBlack"_s}});
        };
    // Each move to another row works out its origin from the filled columns, with the origin shown
    // so far as an additional input, and then brings the two tab widgets and the remembered format
    // into step with the row.
    cdsCampos_->AfterScroll = [this](TClientDataSet&) {
        MostraOrigem(OrigemDoCampo(CampoAtual(), origem_));
        MostraTipoDado();
        formatoAnterior_ = Inteiro(*cdsCampos_, u"FK_FORMATOIMPRESSAOCAMPO");
    };
    connect(BtnReposiciona, &QPushButton::clicked, this, [this] { ReposicionaCampos(); });
    connect(BtnExporta, &QPushButton::clicked, this, [this] {
        // The record is reloaded first, so the file is made from what is stored. If the reload
        // fails, no file is asked for.
        if (!ToolBar->RecarregaRegistroAtual()) return;
        const QString sugerido = NomeArquivoExportacao(Texto(*cds(), u"DESCRICAO"));
        const QString arquivo =
            DialogoSalvarArquivo ? DialogoSalvarArquivo(u"Exportar no arquivo:"_s, sugerido, kFiltroTexto)
                                 : QFileDialog::getSaveFileName(this, u"Exportar no arquivo:"_s,
                                                                sugerido + u".txt"_s, FiltroQt(kFiltroTexto));
        if (arquivo.isEmpty()) return;
        // The extension is added only when the chosen name has none: "layout" becomes
        // "layout.txt", while "layout.dat" stays as it is.
        ExportaArquivo(QFileInfo(arquivo).suffix().isEmpty() ? arquivo + u".txt"_s : arquivo);
    });
    connect(BtnImporta, &QPushButton::clicked, this, [this] {
        const QString sugerido =
            Familia == TFamiliaEtiquetas::CodBarras ? QString() : u"Configuração de Etiquetas"_s;
        const QString arquivo = DialogoAbrirArquivo
                                    ? DialogoAbrirArquivo(u"Importar do arquivo:"_s, sugerido, kFiltroTexto)
                                    : QFileDialog::getOpenFileName(this, u"Importar do arquivo:"_s, sugerido,
                                                                   FiltroQt(kFiltroTexto));
        if (arquivo.isEmpty()) return;
        // ImportaArquivo reports failure by exceptions. They are turned into a message here, since
        // an exception must not pass through Qt's signal and event handling.
        try {
            ImportaArquivo(arquivo);
        } catch (const std::exception& e) {
            ::Mensagem(QString::fromUtf8(e.what()), 1, 2);
        }
    });
}

// The base class fills its parameters first; this adds the family's standard, so that each editor
// opens only layouts of its own family. The name is compared without regard to case.
void TCadConfigEtiquetasBase::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    for (TParam& p : cds()->Params())
        if (p.Name().compare(u"iFK_PadraoEtiqueta"_s, Qt::CaseInsensitive) == 0)
            p.SetAsInteger(PadraoFamilia(Familia));
}

void TCadConfigEtiquetasBase::AposAbrir() {
    LigaDetalhe(*cdsCampos_, *cds(), u"qCamposEtiquetas");
    if (cdsImagens_) LigaDetalhe(*cdsImagens_, *cds(), u"QImagensEtiquetas");
    // The order is set once the details are linked and open. Fields sort by line and then column;
    // ReposicionaCampos suspends this index for its updates and sets the same one again.
    if (cdsCampos_->Active()) cdsCampos_->SetIndexFieldNames(u"LINHA;COLUNA"_s);
    if (cdsImagens_ && cdsImagens_->Active())
        cdsImagens_->SetIndexFieldNames(Familia == TFamiliaEtiquetas::CodBarras ? u"TOPO;ESQUERDA"_s
                                                                                : u"ORDEM"_s);
}

// Moves the fields and images groups below rows that were added after them. takeRow, unlike
// removeRow, leaves the widget alive, so the same group box can be added again; the images group
// is null for text printers and is skipped.
void TCadConfigEtiquetasBase::MoveDetalhesParaFim() {
    for (QWidget* w : {static_cast<QWidget*>(GBCampos), static_cast<QWidget*>(GBImagens)}) {
        if (!w) continue;
        // the taken items are ours; the group box is placed again in a new one
        const QFormLayout::TakeRowResult tirada = camposLayout_->takeRow(w);
        delete tirada.labelItem;
        delete tirada.fieldItem;
        camposLayout_->addRow(w);
    }
}

QString TCadConfigEtiquetasBase::ErroItensGuardados() {
    // An item is checked against the label's height and width when it is entered; a label made
    // smaller afterwards is checked here against every item it keeps. The cursor stays on the
    // item at fault.
    TClientDataSet& c = *cdsCampos_;
    // Bar-code layouts are not checked here. A closed or empty list has nothing to check, and a
    // field still being edited would be disturbed by the walk through the rows.
    if (Familia == TFamiliaEtiquetas::CodBarras || !c.Active() || c.IsEmpty() || EmEdicao(c)) return {};
    const TBookmark marca = c.GetBookmark();
    c.DisableControls();
    QString erro;
    for (c.First(); !c.Eof() && erro.isEmpty(); c.Next()) {
        TValoresChecagem v;
        v.Altura = Real(*cds(), u"ALTURA");
        v.Largura = Real(*cds(), u"LARGURA");
        for (const QString& campo : {u"LINHA"_s, u"COLUNA"_s}) {
            v.Valor = Real(c, campo == u"LINHA"_s ? u"LINHA" : u"COLUNA");
            erro = ChecaCampoEtiqueta(Familia, campo, v);
            if (!erro.isEmpty()) break;
        }
        // Leaving by break skips the Next of the loop, so the cursor stays on the row at fault.
        if (!erro.isEmpty()) break;
    }
    // Only a walk without errors returns to the user's row. After an error the cursor is left
    // where the message applies.
    if (erro.isEmpty() && c.BookmarkValid(marca)) c.GotoBookmark(marca);
    c.EnableControls();
    return erro;
}

// Takes a copy of the current row for functions that decide on plain values and do not touch the
// dataset. Columns absent in a family arrive as empty text or 0.
TCampoEtiqueta TCadConfigEtiquetasBase::CampoAtual() const {
    TCampoEtiqueta c;
    const TClientDataSet& d = *cdsCampos_;
    c.Campo = Texto(d, u"CAMPO");
    c.TextoFixo = Texto(d, u"TEXTOFIXO");
    c.Expressao = Texto(d, u"EXPRESSAO");
    c.PosicaoInicial = Inteiro(d, u"POSICAOINICIAL");
    c.PosicaoFinal = Inteiro(d, u"POSICAOFINAL");
    c.Inteiros = Inteiro(d, u"INTEIROS");
    c.Decimais = Inteiro(d, u"DECIMAIS");
    c.Fonte = Inteiro(d, u"FONTE");
    c.Altura = Real(d, u"ALTURA");
    c.LarguraBarraLarga = Inteiro(d, u"LARGURABARRALARGA");
    c.LarguraBarraFina = Inteiro(d, u"LARGURABARRAFINA");
    return c;
}

// Rebuilds what depends on the label type: its SELECT, the column names and the list of the combo
// box. The old names are cleared first, so type 0 or a type that is not found leaves an empty
// list.
void TCadConfigEtiquetasBase::CarregaNomesTipo(int PkTipo) {
    tipoCarregado_ = PkTipo;
    itens_.clear();
    aliases_.clear();
    sqlTipo_.clear();
    // TipoInterno reopens this dataset only when it is closed, so closing it here makes it use the
    // SELECT of the new type.
    cdsTesteSql_->Close();
    if (PkTipo != 0) {
        auto tipo =
            CriaConsultaGenerica(u"select TEXTOSQL, FK_FINALIDADECAMPOSMD from TIPOETIQUETA where PK = :PK"_s,
                                 {{u"PK"_s, PkTipo}});
        tipo->Open();
        if (!tipo->IsEmpty()) {
            // The SELECT is kept in capitals and the aliases are put in capitals too, so the names
            // offered in the list have one form.
            sqlTipo_ = tipo->FieldByName(u"TEXTOSQL")->AsString().toUpper();
            if (!sqlTipo_.trimmed().isEmpty()) SeparaCamposSelect(sqlTipo_, itens_, aliases_);
            for (QString& a : aliases_)
                a = a.trimmed().toUpper();
            const int finalidade = tipo->FieldByName(u"FK_FINALIDADECAMPOSMD")->AsInteger();
            // A type may also draw on configurable fields. Their names carry the prefix MD_, so a
            // field named "Peso" is listed as MD_PESO.
            if (finalidade != 0) {
                auto md =
                    CriaConsultaGenerica(u"Select NomeCampo, FK_TipoCampo From CamposMD Where Cria = 'S' and "
                                         "FK_FinalidadeCamposMD = :FINALIDADE"_s,
                                         {{u"FINALIDADE"_s, finalidade}});
                md->Open();
                for (md->First(); !md->Eof(); md->Next())
                    aliases_ << u"MD_"_s + md->FieldByName(u"NOMECAMPO")->AsString().trimmed().toUpper();
            }
        }
    }
    // A copy is sorted for the list, while aliases_ keeps the order in which the names were
    // gathered from the SELECT.
    QStringList ordenados = aliases_;
    ordenados.sort();
    DbCBCampo->SetItems(ordenados);
}

// Answers with a caption for the type of a column, or with an empty text when no SELECT is loaded
// or it does not return that column, as happens with the MD_ names unless the SELECT has them too.
QString TCadConfigEtiquetasBase::TipoInterno(const QString& Coluna) {
    if (Coluna.isEmpty() || sqlTipo_.trimmed().isEmpty()) return QString();
    // The SELECT runs on the first question and stays open for the next ones, until the type
    // changes or the form returns to browsing.
    if (!cdsTesteSql_->Active()) {
        cdsTesteSql_->SetCommandText(SqlTesteColunas(sqlTipo_));
        cdsTesteSql_->Open();
    }
    const TField* f = cdsTesteSql_->FindField(Coluna);
    if (!f) return QString();
    // Only a plain date counts as Data. A date with time or a time alone is shown as Caracter, and
    // whatever is not listed falls to Numérico.
    switch (f->DataType()) {
    case ftString:
    case ftMemo:
    case ftBlob:
    case ftDateTime:
    case ftTime:
        return u"Caracter"_s;
    case ftDate:
        return u"Data"_s;
    default:
        return u"Numérico"_s;
    }
}

bool TCadConfigEtiquetasBase::ValidaExpressao(const QString& Expressao) {
    return interpretador_->ValidaExpressao(
        Expressao, [this](const QString& n) { return NomeAceitoEtiqueta(n, aliases_); });
}

// Returns false when the user keeps the old origin. The columns of the old origin are cleared
// before the new page is shown, because the origin of a row is later read back from the columns
// that are filled.
bool TCadConfigEtiquetasBase::MudaOrigem(TOrigemCampo Nova) {
    if (Nova == origem_) return true;
    const QString pergunta = PerguntaLimpaOrigem(origem_, CampoAtual());
    // No question is asked when PerguntaLimpaOrigem has none. Any answer other than 6 puts the
    // radio group back on the old origin, as the click had already moved it.
    if (!pergunta.isEmpty() && ::Mensagem(pergunta, 3, 2) != 6) {
        RGTipoCampo->SetItemIndex(int(origem_));
        return false;
    }
    switch (origem_) {
    case TOrigemCampo::TextoFixo:
        cdsCampos_->FieldByName(u"TEXTOFIXO")->Clear();
        break;
    case TOrigemCampo::Campo:
    case TOrigemCampo::Expressao:
        cdsCampos_->FieldByName(origem_ == TOrigemCampo::Campo ? u"CAMPO"_s : u"EXPRESSAO"_s)->Clear();
        // Cut positions and number or date options apply to a column or an expression, so they go
        // back to their defaults together with it. Leaving a fixed text clears only the text.
        Grava(*cdsCampos_, {{u"POSICAOINICIAL"_s, u"0"_s},
                            {u"POSICAOFINAL"_s, u"0"_s},
                            {u"INTEIROS"_s, u"0"_s},
                            {u"DECIMAIS"_s, u"0"_s},
                            {u"SEPARADORMILHAR"_s, u"S"_s},
                            {u"ZEROSAESQUERDA"_s, u"N"_s},
                            {u"ANO4DIGITOS"_s, u"N"_s}});
        break;
    }
    MostraOrigem(Nova);
    return true;
}

void TCadConfigEtiquetasBase::MostraOrigem(TOrigemCampo Origem) {
    origem_ = Origem;
    RGTipoCampo->SetItemIndex(int(Origem));
    // removeTab takes the page out without deleting it, so the same widget can be added again on a
    // later change.
    while (PCOrigem->count() > 0)
        PCOrigem->removeTab(0);
    switch (Origem) {
    case TOrigemCampo::Campo:
        PCOrigem->addTab(TSCampo, u"Campo"_s);
        break;
    case TOrigemCampo::TextoFixo:
        PCOrigem->addTab(TSTextoFixo, u"Texto Fixo"_s);
        break;
    case TOrigemCampo::Expressao:
        PCOrigem->addTab(TSExpressao, u"Expressão a Interpretar"_s);
        break;
    }
}

void TCadConfigEtiquetasBase::MostraTipoDado() {
    while (PCOpcoes->count() > 0)
        PCOpcoes->removeTab(0);
    const int tipo = Inteiro(*cdsCampos_, u"FK_TIPOCAMPO");
    if (tipo == 2) PCOpcoes->addTab(TSNumerico, u"Numerico"_s);
    if (tipo == 3) PCOpcoes->addTab(TSData, u"Data"_s);
    // Text, or a row without a kind, has no options, so the empty tab widget is hidden altogether.
    PCOpcoes->setVisible(PCOpcoes->count() > 0);
}

void TCadConfigEtiquetasBase::AplicaFormato(int Anterior, int Novo) {
    // The defaults of a format also depend on the layout's standard, so it is read from the master
    // and not from the field.
    const bool eltron = Inteiro(*cds(), u"FK_PADRAOETIQUETA") == PadraoEltron;
    Grava(*cdsCampos_, PadroesFormato(Familia, eltron, Anterior, Novo, CampoAtual()));
}

void TCadConfigEtiquetasBase::ReposicionaCampos() {
    // The shift changes rows that are stored with the layout, so it runs only while the layout is
    // being edited and has fields.
    if (ToolBar->Estado == 0 || !cdsCampos_->Active() || cdsCampos_->IsEmpty()) return;
    bool linhas = true;
    // The starting range of 0 to 999 takes in every three-digit line and column; graphic forms
    // raise the upper limit to 999.9 because their measures have a decimal.
    double desloc = 0, linhaDe = 0, linhaAte = 999, colunaDe = 0, colunaAte = 999;
    if (Familia == TFamiliaEtiquetas::Grafica) {
        // The decimal dialog belongs to the printed-form designers.
        linhaAte = colunaAte = 999.9;
        const QVariant r = ExecutaAbertura(u"AbreLibReposicionaLinhaColuna"_s, this,
                                           {linhas, desloc, linhaDe, linhaAte, colunaDe, colunaAte});
        const QVariantList v = r.toList();
        // The dialog returns a list whose first entry tells whether to go on, followed by the six
        // values in the order they were sent. A shorter list is treated as a refusal.
        if (v.size() < 7 || !v[0].toBool()) return;
        linhas = v[1].toBool();
        desloc = v[2].toDouble();
        linhaDe = v[3].toDouble();
        linhaAte = v[4].toDouble();
        colunaDe = v[5].toDouble();
        colunaAte = v[6].toDouble();
    } else {
        // This dialog works with whole numbers passed by reference, so local integers carry them
        // in and out; a refusal leaves before they are copied.
        int d = 0, ld = 0, la = 999, cd = 0, ca = 999;
        if (!AbreLibReposicionaLinhaColuna2(this, linhas, d, ld, la, cd, ca)) return;
        desloc = d;
        linhaDe = ld;
        linhaAte = la;
        colunaDe = cd;
        colunaAte = ca;
    }
    TClientDataSet& c = *cdsCampos_;
    const TBookmark marca = c.GetBookmark();
    c.DisableControls();
    // The positions are gathered and shifted in memory before any row is changed, so each new
    // value is computed from the original positions.
    std::vector<TPosicaoItem> itens;
    for (c.First(); !c.Eof(); c.Next())
        itens.push_back({Real(c, u"LINHA"), Real(c, u"COLUNA")});
    ReposicionaItens(itens, linhas, desloc, linhaDe, linhaAte, colunaDe, colunaAte);
    size_t k = 0;
    // The new positions follow the rows in the order they were read, whatever the index does.
    std::vector<TBookmark> marcas;
    for (c.First(); !c.Eof(); c.Next())
        marcas.push_back(c.GetBookmark());
    c.SetIndexFieldNames(QString());
    for (const TBookmark& b : marcas) {
        c.GotoBookmark(b);
        const TPosicaoItem& p = itens[k++];
        // Rows outside the chosen range keep their position and are not posted.
        if (p.Linha != Real(c, u"LINHA") || p.Coluna != Real(c, u"COLUNA")) {
            c.Edit();
            c.FieldByName(u"LINHA")->SetAsFloat(p.Linha);
            c.FieldByName(u"COLUNA")->SetAsFloat(p.Coluna);
            c.Post();
        }
    }
    // Restores the order set by AposAbrir, now with the new positions, and only then returns to
    // the row the user was on.
    c.SetIndexFieldNames(u"LINHA;COLUNA"_s);
    if (c.BookmarkValid(marca)) c.GotoBookmark(marca);
    c.EnableControls();
}

QString TCadConfigEtiquetasBase::ExportaTexto() {
    return ExportaConfiguracaoEtiqueta(Familia, *cds(), *cdsCampos_, cdsImagens_.get());
}

// A failure while building the text and a failure while writing it end alike: a message naming the
// file and a false result. No standard exception leaves this method.
bool TCadConfigEtiquetasBase::ExportaArquivo(const QString& Arquivo) {
    bool ok = false;
    try {
        ok = GravaArquivoTexto(Arquivo, TextoArquivoConfiguracao(ExportaTexto()));
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) ::Mensagem(Arquivo + u" não pode ser criado."_s, 1, 2);
    return ok;
}

// Unlike the export, this method reports problems by throwing, so a caller has to catch. The file
// is read completely before any dataset is touched.
void TCadConfigEtiquetasBase::ImportaArquivo(const QString& Arquivo) {
    if (!QFile::exists(Arquivo)) throw Exception(Arquivo + u" não localizado."_s);
    QString texto;
    bool lido = false;
    try {
        lido = LeArquivoTexto(Arquivo, texto);
    } catch (const std::exception&) {
        lido = false;
    }
    if (!lido) throw Exception(Arquivo + u" não pode ser importado."_s);
    const int anterior = cds()->PegaPk();
    cds()->DisableControls();
    cdsCampos_->DisableControls();
    // The controls are enabled again by the destructor, so this happens on a normal return as well
    // as when an exception leaves the method.
    struct Reabilita {
        TClientDataSet* a;
        TClientDataSet* b;
        ~Reabilita() {
            a->EnableControls();
            b->EnableControls();
        }
    } reabilita{cds(), cdsCampos_.get()};
    TDestinoImportacao destino;
    // The sections name the designer's datasets.
    destino.Componente = [this](const QString& Nome, bool& Existe) -> TClientDataSet* {
        const QString n = Nome.trimmed().toLower();
        TClientDataSet* ds = nullptr;
        // The names in the file are compared in lower case and without outer blanks. A section for
        // images finds a null dataset in the text family and is reported as not existing, like an
        // unknown name.
        if (n == u"cdsconfiguracaoetiquetas"_s)
            ds = cds();
        else if (n == u"cdscamposetiqueta"_s)
            ds = cdsCampos_.get();
        else if (n == u"cdsimagensetiqueta"_s)
            ds = cdsImagens_.get();
        Existe = ds != nullptr;
        return ds;
    };
    destino.LeGenerator = [](const QString& Generator) { return int(::LeGenerator(Generator)); };
    int novo = 0;
    destino.GravaDataSetTransacao = [this, &novo](TClientDataSet& Mestre) {
        // Keeps the key of the imported layout so that the form can move to it afterwards. It
        // stays 0 if the layout does not pass through this callback.
        if (&Mestre == cds()) novo = Inteiro(Mestre, u"PK");
        // The layout travels without its code: it takes the next one.
        if (&Mestre == cds()) DefineCodigoImportado(Mestre, u"CONFIGURACAOETIQUETAS"_s);
        auto* cv = dynamic_cast<TCvClientDataSet*>(&Mestre);
        // A refused write is turned into an exception, which ends the import and leads to the
        // cancel below.
        if (!cv || !cv->ApplyUpdatesTransacao(std::vector<TCvClientDataSet*>{}))
            throw Exception(u"Configuração não pode ser gravada."_s);
    };
    try {
        ImportaConfiguracaoTexto(texto, destino);
    } catch (...) {
        // Pending rows are discarded and the form goes back to the record it showed before, so a
        // failed import leaves no half-loaded layout on the screen. The exception then goes on to
        // the caller.
        cds()->CancelUpdates();
        ToolBar->PosicionaRegistro(anterior, true);
        throw;
    }
    // Without a key from the callback, the current record is taken as the imported one. The
    // details are linked again after the move, because the master was opened anew on another
    // record.
    if (novo == 0) novo = cds()->PegaPk();
    ToolBar->PosicionaRegistro(novo, true);
    AposAbrir();
    ToolBar->RecarregaRegistroAtual();
}

// The caller creates the form of the wanted family; from there on the opening is the same for all
// of them.
int AbreConfigEtiquetas(TCadConfigEtiquetasBase* Form, int Pk) {
    return AbreCadastro(Form, Pk);
}
