#pragma once
// The frame of the three label layout designers (text, graphic, label printers): the layout, the
// list of printed items with the item editor, the list of drawn objects, export and import of a
// layout as a text file, and the shift of items by lines or columns. Each designer states its
// family; what differs between them is chosen by it.
#include "components/LibCadastroBase.h"
#include "reports/LibRegrasConfigEtiquetas.h"

#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TCvDbCheckBox;
class TCvDbComboBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvDbRadioGroup;
class TCvRadioGroup;
class TCvToolBarDetalhe;
class TCvGroupBoxDetalhe;
class TCvInterpretador;
class TClientDataSet;

class TCadConfigEtiquetasBase : public TCadastroBase {
    Q_OBJECT
public:
    TCadConfigEtiquetasBase(QWidget* owner, TFamiliaEtiquetas Familia, const QString& Nome,
                            const QString& Titulo);
    ~TCadConfigEtiquetasBase() override;

    const TFamiliaEtiquetas Familia;

    // Layout.
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvDbLookupComboBox* DbLCTipoEtiqueta;
    TCvDbRadioGroup* DbRGPadrao = nullptr; // label printers
    QPushButton* BtnExporta;
    QPushButton* BtnImporta;

    // Items.
    TCvGroupBoxDetalhe* GBCampos;
    TCvToolBarDetalhe* ToolBarCampos;
    TCvDbGrid* GridCampos;
    TCvDbEditNum* DbENLinha;
    TCvDbEditNum* DbENColuna;
    TCvRadioGroup* RGTipoCampo;
    QTabWidget* PCOrigem;
    QWidget* TSCampo;
    QWidget* TSTextoFixo;
    QWidget* TSExpressao;
    TCvDbComboBox* DbCBCampo;
    QLabel* LTipoInterno;
    TCvDbEditChar* DbECTextoFixo;
    TCvDbEditChar* DbECExpressao;
    TCvDbEditNum* DbENPosicaoInicial;
    TCvDbEditNum* DbENPosicaoFinal;
    TCvDbRadioGroup* DbRGTipoDado;
    QTabWidget* PCOpcoes;
    QWidget* TSNumerico;
    QWidget* TSData;
    TCvDbEditNum* DbENInteiros;
    TCvDbEditNum* DbENDecimais;
    TCvDbCheckBox* DbCBSeparadorMilhar;
    TCvDbCheckBox* DbCBZerosEsquerda;
    TCvDbCheckBox* DbCBAno4Digitos;
    TCvDbLookupComboBox* DbLCFormato = nullptr; // graphic and label printers
    TCvDbRadioGroup* DbRGRotacao = nullptr;
    TCvDbEditNum* DbENAlturaCampo = nullptr;
    TCvDbEditNum* DbENComprimento = nullptr;
    QPushButton* BtnReposiciona;

    // Objects (graphic and label printers).
    TCvGroupBoxDetalhe* GBImagens = nullptr;
    TCvToolBarDetalhe* ToolBarImagens = nullptr;
    TCvDbGrid* GridImagens = nullptr;
    TCvDbLookupComboBox* DbLCTipoImagem = nullptr;
    TCvDbEditNum* DbENTopo = nullptr;
    TCvDbEditNum* DbENEsquerda = nullptr;
    TCvDbEditNum* DbENAlturaImagem = nullptr;
    TCvDbEditNum* DbENLarguraImagem = nullptr;
    TCvDbEditNum* DbENEspessura = nullptr;

    TCvClientDataSet* cdsCamposEtiqueta() const { return cdsCampos_.get(); }
    TCvClientDataSet* cdsImagensEtiqueta() const { return cdsImagens_.get(); }

    // The names an item may use: the label type's aliases and its user-defined fields.
    const QStringList& Aliases() const { return aliases_; }
    // Reads the label type's SELECT (and its user-defined fields) into the names above.
    void CarregaNomesTipo(int PkTipo);
    // "Tipo Interno" of a column of the label type ("Caracter", "Numérico", "Data"); empty when the
    // query lacks it.
    QString TipoInterno(const QString& Coluna);
    // The expression check of the item editor.
    bool ValidaExpressao(const QString& Expressao);
    // Switches the item's source; false (and the old source kept) when the user refuses to lose
    // what the visible one holds.
    bool MudaOrigem(TOrigemCampo Nova);
    TOrigemCampo OrigemVisivel() const { return origem_; }
    // Defaults of a new print format.
    void AplicaFormato(int Anterior, int Novo);
    // The shift of items ("R").
    void ReposicionaCampos();
    QString ExportaTexto();
    bool ExportaArquivo(const QString& Arquivo);
    void ImportaArquivo(const QString& Arquivo);
    // The first item kept in the layout that lies below or right of the label as it stands now
    // (text and graphic families): its message, empty when all fit.
    QString ErroItensGuardados();

    void PreparaParametros() override;
    void AposAbrir() override;

    // File dialogs (tests answer them): the chosen file, empty when cancelled.
    static std::function<QString(const QString&Titulo, const QString&Sugerido, const QString&Filtro)>
        DialogoSalvarArquivo, DialogoAbrirArquivo;

protected:
    // Room for a family's own layout fields and item fields.
    QFormLayout* camposLayout_;
    QFormLayout* camposItem_;
    QFormLayout* camposImagem_ = nullptr;
    TDataSource* fonteCampos_;
    TDataSource* fonteImagens_ = nullptr;
    TCampoEtiqueta CampoAtual() const;
    // Applied after a new layout's defaults and a new item's defaults.
    virtual void NovaConfiguracao() {}
    virtual void NovoCampo() {}
    virtual void TipoImagemEscolhido(int) {}
    // The item and object lists below the family's own layout fields.
    void MoveDetalhesParaFim();
    // Before the layout is saved.
    virtual void AntesGravar() {}

private:
    void MontaCampos(QWidget* Pai);
    void MontaImagens(QWidget* Pai);
    void LigaEventos();
    void MostraOrigem(TOrigemCampo Origem);
    void MostraTipoDado();
    void Checa(TCvDbEditNum* Edit, const QString& Campo, bool Item);

    std::unique_ptr<TCvClientDataSet> cdsCampos_;
    std::unique_ptr<TCvClientDataSet> cdsImagens_;
    std::unique_ptr<TCvClientDataSet> cdsTesteSql_;
    TCvInterpretador* interpretador_;
    QStringList itens_;
    QStringList aliases_;
    QString sqlTipo_;
    int tipoCarregado_ = -1;
    TOrigemCampo origem_ = TOrigemCampo::Campo;
    int formatoAnterior_ = 1;
};

// The opener's contract of the three designers: the key current at close, 0 when it did not start.
int AbreConfigEtiquetas(TCadConfigEtiquetasBase* Form, int Pk);
