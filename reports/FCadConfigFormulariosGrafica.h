#pragma once
// The graphic printed-form designer ("Configuração de Formulários Gráfica"): layouts drawn on a
// page built at run time, positions in millimetres, fonts, colours, print formats and shapes.
#include "reports/FCadConfigFormulariosBase.h"

class QComboBox;
class QLabel;
class QWidget;

// A font group: name and its "..." dialog, colour panel and its "..." dialog, size, styles and the
// sample; its fields are NOMEFONTE, CORFONTE, TAMANHOFONTE, FONTENEGRITO, FONTEITALICO and
// FONTESUBLINHADO, each + Sufixo.
struct TGrupoFonteLayout {
    QString Sufixo;
    TCvDbEditChar* Nome = nullptr;
    QPushButton* BtnFonte = nullptr;
    QLabel* PnlCor = nullptr;
    QPushButton* BtnCor = nullptr;
    TCvDbEditNum* Tamanho = nullptr;
    TCvDbCheckBox* Negrito = nullptr;
    TCvDbCheckBox* Italico = nullptr;
    TCvDbCheckBox* Sublinhado = nullptr;
    QLabel* Exemplo = nullptr;
};

class TCadConfigFormulariosGrafica : public TCadConfigFormulariosBase {
    Q_OBJECT
public:
    TCadConfigFormulariosGrafica(QWidget* owner, int Finalidade);

    TCvDbRadioGroup* DbRGRetrato;
    TCvDbEditNum* DbENMargemSuperior;
    TCvDbEditNum* DbENMargemEsquerda;
    TCvDbEditNum* DbENTopoFolha;
    TCvDbEditNum* DbENEsquerdaFolha;
    QWidget* TSNotaFiscal;
    TCvDbEditNum* DbENAltura;
    TCvDbEditNum* DbENComprimento;
    TCvDbRadioGroup* DbRGAlinhamento;
    TCvDbLookupComboBox* DBLCBFormatoImpressaoCampo;
    TCvDbRadioGroup* DbRGRotacao;
    TCvDbEditChar* DbECNomeFonte;
    TCvDbEditNum* DbENTamanhoFonte;
    QPushButton* BtnFonte;
    TCvDbLookupComboBox* DbLCBTipoImagem;
    TCvDbEditNum* DbENEspessura;
    QPushButton* BtnCor;
    QPushButton* BtnCorBorda;
    QLabel* PnlCor;
    QLabel* PnlCorBorda;
    // the sheet number's, the legal sentence's and the field's fonts
    TGrupoFonteLayout FonteFolha, FontePCat, FonteCampo;

    // The measures and colours a kind of image enables (see the Part's table of kinds).
    void HabilitaTipoImagem(int Tipo);
    // A change of the print format of the current field (8: a multi-line box).
    void FormatoAlterado(int Formato);
    // Height and length are required of a multi-line box (format 8) only.
    void ExigeMedidas(int Formato);

    // The colour panels and samples of the three font groups, their buttons enabled while editing.
    void MostraFontes();

protected:
    void MontaCabecalho(QWidget* Pagina) override;
    void MontaPrincipalCampo(QWidget* Pagina) override;
    void DefaultsLayout() override;
    void DefaultsCampo() override;
    void ReiniciaFonteCampo() override;
    bool FonteCampoReiniciada() const override;
    void AtualizaImagem() override;
    void TipoImagemEscolhido(int Tipo);
    bool PerguntaReposicionamento(bool& Linhas, double& Quantidade, double& LinhaDe, double& LinhaAte,
                                  double& ColunaDe, double& ColunaAte) override;
};

// Opens the graphic designer of purpose Finalidade (0-13) on PkConfiguracao (the last when 0).
int AbreCadConfigFormulariosGrafica(QWidget* Owner, int Finalidade, int PkConfiguracao);
