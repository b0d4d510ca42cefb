#pragma once
// The designer of graphic label layouts (standard 2): measures in millimetres, fonts and colours
// per item, bar codes, drawn objects and stored images.
#include "reports/FCadConfigEtiquetasBase.h"

class QLabel;
class QPushButton;

class TCadConfiguracaoEtiquetasGrafica : public TCadConfigEtiquetasBase {
    Q_OBJECT
public:
    explicit TCadConfiguracaoEtiquetasGrafica(QWidget* owner);
    TCvDbEditNum* DbENAltura;
    TCvDbEditNum* DbENLargura;
    TCvDbEditNum* DbENColunas;
    TCvDbEditNum* DbENMargemSuperior;
    TCvDbEditNum* DbENMargemEsquerda;
    TCvDbRadioGroup* DbRGPapel;
    TCvDbEditNum* DbENCarreirasPorPagina;
    TCvDbComboBox* DbCBAlinhamento;
    TCvDbEditChar* DbECNomeFonte;
    QPushButton* BtnFonte;
    TCvDbEditNum* DbENTamanhoFonte;
    TCvDbCheckBox* DbCBNegrito;
    TCvDbCheckBox* DbCBItalico;
    TCvDbCheckBox* DbCBSublinhado;
    QLabel* PnlCorFonte;
    QPushButton* BtnCorFonte;
    QLabel* LExemplo;
    QLabel* LDicaCodigoBarras;
    TCvDbLookupComboBox* DbLCImagem;
    TCvDbEditNum* DbENOrdem;
    QLabel* PnlCor;
    QPushButton* BtnCor;
    QLabel* PnlCorBorda;
    QPushButton* BtnCorBorda;
    QLabel* ImgPreview;

protected:
    void AntesGravar() override;
    void TipoImagemEscolhido(int Tipo) override;

private:
    // The colour panel and the sample of the current item's font.
    void MostraFonte();
    // The colour panels and the picture of the current object; while editing, its kind's enabling.
    void MostraObjeto();
};

int AbreLibCadConfigEtiquetasGrafica(QWidget* Owner, int Pk);
