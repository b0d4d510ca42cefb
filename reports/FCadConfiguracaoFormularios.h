#pragma once
// The text printed-form designer ("Configuração de Formularios"): layouts printed on the line and
// column grid of a text printer.
#include "reports/FCadConfigFormulariosBase.h"

class QGroupBox;

class TCadConfiguracaoFormularios : public TCadConfigFormulariosBase {
    Q_OBJECT
public:
    TCadConfiguracaoFormularios(QWidget* owner, int Finalidade);

    TCvDbEditNum* DbENTamanhoFormulario;
    TCvDbRadioGroup* DbRGLinhasPorPolegada;
    TCvDbEditNum* DbENLinhaFolha;
    TCvDbEditNum* DbENColunaFolha;
    QGroupBox* GBNotaSaida;
    TCvDbCheckBox* DbCBLoopVariavel;
    TCvDbCheckBox* DbCBEjectNoFinal;
    TCvDbCheckBox* DbCBCompactado;
    TCvDbCheckBox* DbCBExpandido;
    TCvDbCheckBox* DbCBNegrito;
    QPushButton* BtnCompacta;

    // "C": asks the direction and compacts or decompacts the fields of the current area.
    void CompactaCampos();
    // The first line rule that an area or field kept in the layout breaks as the layout stands
    // now (form length, "Loop Variável"); empty when all fit.
    QString ErroLinhasGuardadas();

protected:
    void MontaCabecalho(QWidget* Pagina) override;
    void MontaPrincipalCampo(QWidget* Pagina) override;
    void DefaultsLayout() override;
    QString ErroLoop() const override;
    QString ErroLinhaCampo() const override;
    bool PerguntaReposicionamento(bool& Linhas, double& Quantidade, double& LinhaDe, double& LinhaAte,
                                  double& ColunaDe, double& ColunaAte) override;
};

// Opens the text designer of purpose Finalidade (0-13) on PkConfiguracao (the last layout when 0).
int AbreCadConfigFormularios(QWidget* Owner, int Finalidade, int PkConfiguracao);
