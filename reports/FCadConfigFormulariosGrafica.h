#pragma once
// The graphic printed-form designer ("Configuração de Formulários Gráfica"): layouts drawn on a
// page built at run time, positions in millimetres, fonts, colours, print formats and shapes.
#include "reports/FCadConfigFormulariosBase.h"

class QComboBox;
class QWidget;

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
    TCvDbEditChar* DbECCorFonte;
    TCvDbEditNum* DbENTamanhoFonte;
    QPushButton* BtnFonte;
    TCvDbLookupComboBox* DbLCBTipoImagem;
    TCvDbEditNum* DbENEspessura;
    QPushButton* BtnCor;
    QPushButton* BtnCorBorda;

    // The measures and colours a kind of image enables (see the Part's table of kinds).
    void HabilitaTipoImagem(int Tipo);
    // A change of the print format of the current field (8: a multi-line box).
    void FormatoAlterado(int Formato);

    // The font and colour dialogs (tests answer them); False when cancelled.

protected:
    void MontaCabecalho(QWidget* Pagina) override;
    void MontaPrincipalCampo(QWidget* Pagina) override;
    void DefaultsLayout() override;
    void DefaultsCampo() override;
    void ReiniciaFonteCampo() override;
    void AtualizaImagem() override;
    bool PerguntaReposicionamento(bool& Linhas, double& Quantidade, double& LinhaDe, double& LinhaAte,
                                  double& ColunaDe, double& ColunaAte) override;
};

// Opens the graphic designer of purpose Finalidade (0-13) on PkConfiguracao (the last when 0).
int AbreCadConfigFormulariosGrafica(QWidget* Owner, int Finalidade, int PkConfiguracao);
