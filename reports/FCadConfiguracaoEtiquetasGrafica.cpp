#include "reports/FCadConfiguracaoEtiquetasGrafica.h"

#include "client/LibAberturas.h"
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
#include "reports/LibControlesLayout.h"
#include <QLabel>

#include <QFontDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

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
    DbRGPapel = RadioGroup(PanelDados, u"DbRGPapel"_s, DataSource(), u"PAPELCARTA"_s, {u"A4"_s, u"Carta"_s},
                           {u"N"_s, u"S"_s});
    camposLayout_->addRow(u"Papel"_s, DbRGPapel);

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
    DbECNomeFonte->setReadOnly(true);
    BtnFonte = new QPushButton(u"..."_s, GBCampos);
    BtnFonte->setObjectName(u"BtnFonte"_s);
    camposItem_->addRow(BtnFonte);
    LDicaCodigoBarras = new QLabel(
        u"Para Código de Barras o campo \"Comprimento\" faz referência a expessura da Barra"_s, GBCampos);
    LDicaCodigoBarras->setObjectName(u"LDicaCodigoBarras"_s);
    LDicaCodigoBarras->setVisible(false);
    camposItem_->addRow(LDicaCodigoBarras);
    connect(BtnFonte, &QPushButton::clicked, this, [this] {
        TClientDataSet& d = *cdsCamposEtiqueta();
        if (d.State() != dsEdit && d.State() != dsInsert) return;
        QFont f(d.FieldByName(u"NOMEFONTE")->AsString());
        f.setPointSize(qMax(1, d.FieldByName(u"TAMANHOFONTE")->AsInteger()));
        f.setBold(d.FieldByName(u"FONTENEGRITO")->AsString() == u"S"_s);
        f.setItalic(d.FieldByName(u"FONTEITALICO")->AsString() == u"S"_s);
        f.setUnderline(d.FieldByName(u"FONTESUBLINHADO")->AsString() == u"S"_s);
        bool ok = false;
        const QFont n = QFontDialog::getFont(&ok, f, this);
        if (!ok) return;
        d.FieldByName(u"NOMEFONTE")->SetAsString(n.family());
        d.FieldByName(u"TAMANHOFONTE")->SetAsInteger(n.pointSize());
        d.FieldByName(u"FONTENEGRITO")->SetAsString(n.bold() ? u"S"_s : u"N"_s);
        d.FieldByName(u"FONTEITALICO")->SetAsString(n.italic() ? u"S"_s : u"N"_s);
        d.FieldByName(u"FONTESUBLINHADO")->SetAsString(n.underline() ? u"S"_s : u"N"_s);
    });
    cdsCamposEtiqueta()->AfterScroll = [this,
                                        anterior = cdsCamposEtiqueta()->AfterScroll](TClientDataSet& d) {
        if (anterior) anterior(d);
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
    DbLCImagem->OnClickBtnAdicional = [this](QObject*, int& pk) {
        if (!AberturaRegistrada(u"AbreLibCadImagens"_s)) return;
        pk = ExecutaAbertura(u"AbreLibCadImagens"_s, this, {pk}).toInt();
    };
    TCamposCadastro o(GBImagens, camposImagem_, fonteImagens_);
    DbENOrdem = o.Campo<TCvDbEditNum>(u"DbENOrdem"_s, u"9.999"_s, u"ORDEM"_s, u"Ordem"_s);
    MoveDetalhesParaFim();
}

void TCadConfiguracaoEtiquetasGrafica::AntesGravar() {
    // The margins apply on both sides of the page.
    cds()->FieldByName(u"MARGEMINFERIOR")->SetValue(cds()->FieldByName(u"MARGEMSUPERIOR")->Value());
}

void TCadConfiguracaoEtiquetasGrafica::TipoImagemEscolhido(int Tipo) {
    const bool imagem = Tipo == 1;
    DbLCImagem->setEnabled(imagem);
    DbENEspessura->setEnabled(!imagem);
    DbENLarguraImagem->setEnabled(Tipo == 1 || Tipo == 2 || Tipo == 3 || Tipo == 6 || Tipo == 8);
    DbENAlturaImagem->setEnabled(Tipo != 3);
}

int AbreLibCadConfigEtiquetasGrafica(QWidget* Owner, int Pk) {
    return AbreConfigEtiquetas(new TCadConfiguracaoEtiquetasGrafica(Owner), Pk);
}
