/*
 * Builds the label layout form for two printer standards, adding a standard chooser, one panel of
 * measures per standard and the item and image editors to the base form. Both panels edit the same
 * record, partly through the same columns, so switching the standard swaps the visible editors and
 * converts no stored measure. MostraPadrao reads the standard from the current record; it runs at
 * the end of construction, when the chooser changes and after the toolbar reports its show. The
 * scroll handler of the items and TipoImagemEscolhido then open the editors that fit the current
 * item format or image type.
 */
#include "reports/FLibCadConfigEtiquetasCodBarras.h"

#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibGroupBox.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "platform/dataset/Field.h"
#include "reports/LibControlesLayout.h"
#include <QLabel>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A panel of one standard's measures with its notes.
QGroupBox* Painel(QWidget* Pai, const QString& Nome, const QString& Titulo, TDataSource* Fonte,
                  const std::vector<std::tuple<QString, QString, QString, QString>>& Campos,
                  const QStringList& Notas, QList<TCvDbEditNum*>& Edits) {
    // Each entry of Campos holds object name, input picture, column and caption, for example
    // DbENColunasEltron, 99, COLUNAS and Colunas. New editors are appended to Edits, so one list
    // can gather the editors of several panels.
    auto* g = new QGroupBox(Titulo, Pai);
    g->setObjectName(Nome);
    auto* f = new QFormLayout(g);
    TCamposCadastro c(g, f, Fonte);
    for (const auto& [nome, picture, campo, legenda] : Campos) {
        TCvDbEditNum* e = c.Campo<TCvDbEditNum>(nome, picture, campo, legenda);
        // Neither measures nor temperatures take a minus sign, in both standards.
        e->SetAceitaNegativos(false);
        Edits << e;
    }
    for (const QString& n : Notas)
        f->addRow(new QLabel(n, g));
    return g;
}

} // namespace

TLibCadConfigEtiquetasCodBarras::TLibCadConfigEtiquetasCodBarras(QWidget* owner)
    : TCadConfigEtiquetasBase(owner, TFamiliaEtiquetas::CodBarras, u"LibCadConfigEtiquetasCodBarras"_s,
                              u"Configuração de Etiquetas de Código de Barras"_s) {
    // Captions and stored values pair by position: ELP - Eltron stores 3 and PPLA - Datamax stores
    // 4 in FK_PADRAOETIQUETA, the column that MostraPadrao reads back.
    DbRGPadrao = RadioGroup(PanelDados, u"DbRGPadrao"_s, DataSource(), u"FK_PADRAOETIQUETA"_s,
                            {u"ELP - Eltron"_s, u"PPLA - Datamax"_s}, {u"3"_s, u"4"_s});
    DbRGPadrao->Corvane()->Obrigatorio = true;
    camposLayout_->addRow(u"Padrãop da Impressora: "_s, DbRGPadrao);
    QList<TCvDbEditNum*> edits;
    PanelEltron =
        Painel(PanelDados, u"PanelEltron"_s, u"Medidas em dots (8 dots = 1 mm)"_s, DataSource(),
               {{u"DbENMargemEsquerdaEltron"_s, u"999"_s, u"MARGEMESQUERDA"_s, u"Margem Esquerda"_s},
                {u"DbENColunasEltron"_s, u"99"_s, u"COLUNAS"_s, u"Colunas"_s},
                {u"DbENTemperaturaEltron"_s, u"99"_s, u"TEMPERATURA"_s, u"Escuridão (**)"_s},
                {u"DbENAlturaEltron"_s, u"9999"_s, u"ALTURA"_s, u"Altura"_s},
                {u"DbENEspacoEltron"_s, u"999"_s, u"ESPACOENTRECARREIRAS"_s, u"Linhas entre Etiquetas"_s},
                {u"DbENLarguraEltron"_s, u"9999"_s, u"LARGURA"_s, u"Largura"_s}},
               {u"(**) Escuridão controlada através da temperatura."_s,
                u"EVITE temperaturas elevadas sem necessidade."_s,
                u"Consulte o manual de seu equipamento para confirmar estes valores:"_s,
                u"Eltron - Padrão Temperatura = 7 - Valores entre 0 e 15"_s},
               edits);
    // Left margin, temperature, columns and width share their columns with the Eltron panel, so
    // the object names must differ while the stored number is the same. Its meaning follows the
    // standard: a width of 80 is 10 mm at 8 dots per mm, but 8 mm in tenths of a millimetre.
    PanelDatamax =
        Painel(PanelDados, u"PanelDatamax"_s, u"Medidas em milímetros (10 = 1mm)"_s, DataSource(),
               {{u"DbENMargemEsquerdaDatamax"_s, u"999"_s, u"MARGEMESQUERDA"_s, u"Margem Esquerda"_s},
                {u"DbENTemperaturaDatamax"_s, u"99"_s, u"TEMPERATURA"_s, u"Escuridão (**)"_s},
                {u"DbENColunasDatamax"_s, u"99"_s, u"COLUNAS"_s, u"Colunas"_s},
                {u"DbENLarguraDatamax"_s, u"9999"_s, u"LARGURA"_s, u"Largura"_s},
                {u"DbENAvancoDatamax"_s, u"9999"_s, u"MARGEMINFERIOR"_s, u"Avanço"_s}},
               {u"(**) Escuridão controlada através da temperatura"_s,
                u"Consulte o manual de seu equipamento para confirmar estes valores:"_s,
                u"DataMax - Padrão = 10 - Valores entre 0 e 20 - Máximo Recomendável = 16"_s,
                u"EVITE temperaturas elevadas sem necessidade."_s},
               edits);
    camposLayout_->addRow(PanelEltron);
    camposLayout_->addRow(PanelDatamax);
    // The name prefix matches DbENTemperaturaEltron and DbENTemperaturaDatamax, so one validation
    // serves both panels. The editor pointer is captured by value because the handler runs long
    // after this loop has ended.
    for (TCvDbEditNum* e : edits)
        if (e->objectName().startsWith(u"DbENTemperatura"_s))
            e->SetOnValida([this, e](QObject*, bool& lValido) {
                // The check applies while the record is being edited or inserted; in other states
                // the handler leaves before any message.
                if (cds()->State() != dsEdit && cds()->State() != dsInsert) return;
                TValoresChecagem v;
                v.Valor = double(e->AsFloat());
                // The answer is the message to show, and an empty one accepts the value.
                const QString m = ChecaCampoEtiqueta(Familia, u"TEMPERATURA"_s, v);
                if (m.isEmpty()) return;
                ::Mensagem(m, 1, 2);
                lValido = false;
            });
    DbRGPadrao->OnChange = [this](QObject*) { MostraPadrao(); };

    // These editors bind to the source of the label's items, not to the layout record that the
    // panels above edit.
    TCamposCadastro i(GBCampos, camposItem_, fonteCampos_);
    // clang-format off
    DbENFonte             = i.Campo<TCvDbEditNum>(  u"DbENFonte"_s,             u"999"_s, u"FONTE"_s,             u"Fonte"_s);
    DbENSubTipoFonte      = i.Campo<TCvDbEditNum>(  u"DbENSubTipoFonte"_s,      u"999"_s, u"SUBTIPOFONTE"_s,      u"Sub Tipo"_s);
    DbCBReverso           = i.Campo<TCvDbCheckBox>( u"DbCBReverso"_s,           {},       u"REVERSO"_s,           u"Reverso"_s);
    DbENLarguraBarraLarga = i.Campo<TCvDbEditNum>(  u"DbENLarguraBarraLarga"_s, u"99"_s,  u"LARGURABARRALARGA"_s, u"Larga"_s);
    DbENLarguraBarraFina  = i.Campo<TCvDbEditNum>(  u"DbENLarguraBarraFina"_s,  u"99"_s,  u"LARGURABARRAFINA"_s,  u"Fina"_s);
    DbCBCodBarrasVisivel  = i.Campo<TCvDbCheckBox>( u"DbCBCodBarrasVisivel"_s,  {},       u"CODBARRASVISIVEL"_s,  u"Imprime Número do Código de Barras"_s);
    // clang-format on
    cdsCamposEtiqueta()->AfterScroll = [this,
                                        anterior = cdsCamposEtiqueta()->AfterScroll](TClientDataSet& d) {
        // The handler installed before this one was captured when the lambda was built and is run
        // first, so replacing AfterScroll does not lose its work.
        if (anterior) anterior(d);
        // A closed or empty item dataset has no format to read, so format 1 stands in and the
        // editors still get a defined state.
        const int formato =
            d.Active() && !d.IsEmpty() ? d.FieldByName(u"FK_FORMATOIMPRESSAOCAMPO")->AsInteger() : 1;
        // Font, subtype and reverse go with text formats; height, length, bar widths and the
        // printed number go with the others. The two groups get opposite conditions, so one is
        // open whenever the other is closed.
        const bool texto = FormatoDeTexto(formato);
        for (QWidget* w : {static_cast<QWidget*>(DbENFonte), static_cast<QWidget*>(DbENSubTipoFonte),
                           static_cast<QWidget*>(DbCBReverso)})
            w->setEnabled(texto);
        for (QWidget* w :
             {static_cast<QWidget*>(DbENAlturaCampo), static_cast<QWidget*>(DbENComprimento),
              static_cast<QWidget*>(DbENLarguraBarraLarga), static_cast<QWidget*>(DbENLarguraBarraFina),
              static_cast<QWidget*>(DbCBCodBarrasVisivel)})
            w->setEnabled(!texto);
    };
    TCamposCadastro o(GBImagens, camposImagem_, fonteImagens_);
    DbECNomeArquivo =
        o.Campo<TCvDbEditChar>(u"DbECNomeArquivo"_s, {}, u"NOMEARQUIVO"_s, u"Nome Arquivo Imagem"_s);
    DbECNomeArquivo->SetMaxLength(300);
    // The right panel depends on the current record, which can differ from the one seen during
    // construction, so the choice is made again here.
    ToolBar->OnAfterShow = [this](QObject*) { MostraPadrao(); };
    MoveDetalhesParaFim();
    MostraPadrao();
}

void TLibCadConfigEtiquetasCodBarras::MostraPadrao() {
    // The checks on the dataset come first so that the field is read with a record present. With
    // no record, or with 4 stored, Datamax's panel shows and the images box is hidden; with 3
    // stored, Eltron's panel and the images box show together.
    const bool eltron = cds()->Active() && !cds()->IsEmpty() &&
                        cds()->FieldByName(u"FK_PADRAOETIQUETA")->AsInteger() == PadraoEltron;
    PanelEltron->setVisible(eltron);
    PanelDatamax->setVisible(!eltron);
    GBImagens->setVisible(eltron);
}

// Opens the editors that the image type uses and zeroes measures it leaves out. For example, type
// 3 opens width and thickness, closes file name and height, and writes 0 to ALTURA; type 6 opens
// height, width and thickness and zeroes nothing.
void TLibCadConfigEtiquetasCodBarras::TipoImagemEscolhido(int Tipo) {
    TClientDataSet& d = *cdsImagensEtiqueta();
    DbECNomeArquivo->setEnabled(Tipo == 1);
    DbENAlturaImagem->setEnabled(Tipo == 4 || Tipo == 5 || Tipo == 6);
    DbENLarguraImagem->setEnabled(Tipo == 3 || Tipo == 6);
    DbENEspessura->setEnabled(Tipo != 1);
    // The zero is written to the record itself, because closing an editor does not remove the
    // measure entered under the type chosen before.
    if (Tipo == 1) d.FieldByName(u"ESPESSURALINHA")->SetAsInteger(0);
    if (Tipo == 3) d.FieldByName(u"ALTURA")->SetAsInteger(0);
    if (Tipo == 4 || Tipo == 5) d.FieldByName(u"LARGURA")->SetAsInteger(0);
}

int AbreLibCadConfigEtiquetaCodBarras(QWidget* Owner, int Pk) {
    // The shared opener receives the new form together with the key, and its result is returned
    // unchanged.
    return AbreConfigEtiquetas(new TLibCadConfigEtiquetasCodBarras(Owner), Pk);
}
