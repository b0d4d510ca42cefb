#pragma once
// The base of the two printed-form layout designers (text and graphic): one layout of a purpose
// for the selected company, its loop areas with their fields and row filters, and its images, as
// one master-detail tree served by the business-management server. The twins differ in units
// (lines and columns, millimetres), in the attributes of a field and in their header.
#include "components/LibCadastroBase.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvDbRadioGroup;
class TCvGroupBoxDetalhe;
class TCvPageControl;
class TCvSharedConnection;
class TCvToolBarDetalhe;
class TDataSource;

// The caption of a purpose code (0-13; 12 has none).
QString NomeFinalidadeFormulario(int Finalidade);

class TCadConfigFormulariosBase : public TCadastroBase {
    Q_OBJECT
public:
    TCadConfigFormulariosBase(QWidget* owner, const QString& Nome, const QString& Titulo, int Finalidade,
                              bool Grafico);
    ~TCadConfigFormulariosBase() override;

    const int Finalidade;
    const bool Grafico;

    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvDbEditNum* DbENNumeroVias;
    TCvDbLookupComboBox* DbLCBConfigFormulario;
    TCvPageControl* PCPrincipal;

    TCvGroupBoxDetalhe* GBLoops;
    TCvToolBarDetalhe* TBarDLoopFormularios;
    TCvDbLookupComboBox* DbLCBTipoLoop;
    TCvDbEditNum* DbENLinhaInicial;

    TCvGroupBoxDetalhe* GBCampos;
    TCvToolBarDetalhe* TBarDCamposFormularioSelecionados;
    TCvDbGrid* GridCampos;
    QPushButton* BtnReposiciona;
    TCvPageControl* PCCampo;
    TCvDbEditNum* DbENLinha;
    TCvDbEditNum* DbENColuna;
    TCvDbCheckBox* DbCBCampoRodape;
    QRadioButton* RBCampo;
    QRadioButton* RBCampoMD;
    QRadioButton* RBTextoFixo;
    TCvDbLookupComboBox* DbLCBBaseOrigem;
    TCvDbLookupComboBox* DbLCBCampo;
    TCvDbEditChar* DbECTipoCampo;
    TCvDbLookupComboBox* DBLCBTabelaMD;
    TCvDbLookupComboBox* DBLCBCampoMD;
    TCvDbEditNum* DbENPosicaoInicial;
    TCvDbEditNum* DbENPosicaoFinal;
    TCvDbEditNum* DbENOcorrencia;
    TCvDbLookupComboBox* DBLCBAreaImpressao;
    TCvDbEditNum* DbENTamanho;
    TCvDbRadioGroup* DbRGQuebraLinha;
    TCvDbEditNum* DbENInteiros;
    TCvDbEditNum* DbENDecimais;
    TCvDbCheckBox* DbCBSeparadorMilhar;
    TCvDbCheckBox* DbCBZerosEsquerda;
    TCvDbCheckBox* DbCBSuprimeValorZero;
    TCvDbCheckBox* DbCBAno4Digitos;
    TCvDbEditChar* DbECTextoFixo;
    QLabel* LblPosicao;

    TCvGroupBoxDetalhe* GBFiltros;
    TCvToolBarDetalhe* TBarDFiltros;
    TCvDbLookupComboBox* DBLCBTabelasDisponiveis;
    TCvDbEditChar* DbECCaminho;
    TCvDbEditChar* DbECFiltro;

    TCvGroupBoxDetalhe* GBImagens;
    TCvToolBarDetalhe* TBDImagens;
    TCvDbLookupComboBox* DBLCBImagem;
    TCvDbEditNum* DbENTopoImagem;
    TCvDbEditNum* DbENEsquerdaImagem;
    TCvDbEditNum* DbENAlturaImagem;
    TCvDbEditNum* DbENLarguraImagem;
    QLabel* ImgPreview;

    QPushButton* BtnDuplica;
    QPushButton* BtnExporta;
    QPushButton* BtnImporta;

    TCvClientDataSet* cdsLoopFormularios() const { return cdsLoop_.get(); }
    TCvClientDataSet* cdsCamposFormularioSelecionados() const { return cdsCampos_.get(); }
    TCvClientDataSet* cdsFiltrosLoopFormularios() const { return cdsFiltros_.get(); }
    TCvClientDataSet* cdsImagensFormularios() const { return cdsImagens_.get(); }

    void PreparaParametros() override;
    void AposAbrir() override;

    // "R": asks the shift and moves the fields of the current area (the twins ask in their units).
    void ReposicionaCampos();
    // "Duplica Config.": copies the current layout to the company chosen (0 cancels).
    void Duplica(int EmpresaDestino);
    // The export text of the current layout (filters and image references left out).
    QString ExportaLayout();
    bool ExportaArquivo(const QString& Arquivo);
    bool ImportaArquivo(const QString& Arquivo);
    // The message that refuses the field being edited; empty when it may be saved.
    QString ErroCampo() const;
    // The kind of source of the current field (0 field, 1 user-defined field, 2 fixed text).
    int TipoFonteCampo() const;

    // Dialogs the tests answer: the file (empty when cancelled) and the company (0 cancels).
    static std::function<QString(const QString&Titulo, const QString&Sugerido, const QString&Filtro)>
        DialogoSalvarArquivo, DialogoAbrirArquivo;
    static std::function<int()> SelecionaEmpresaDestino;

protected:
    // The twins' own parts: header controls, field page, defaults and the shift dialog.
    virtual void MontaCabecalho(QWidget* Pagina) = 0;
    virtual void MontaPrincipalCampo(QWidget* Pagina) = 0;
    virtual void DefaultsLayout() = 0;
    virtual void DefaultsCampo();
    virtual bool PerguntaReposicionamento(bool& Linhas, double& Quantidade, double& LinhaDe, double& LinhaAte,
                                          double& ColunaDe, double& ColunaAte) = 0;
    virtual void AtualizaImagem() {}
    // The twins' own rules of a loop area and of a field being saved (the message, or empty).
    virtual QString ErroLoop() const { return {}; }
    virtual QString ErroLinhaCampo() const { return {}; }
    // Resets the source settings of the field (sizes, formats, flags).
    virtual void ReiniciaFonteCampo();
    // Whether the field's source settings hold their reset values (an empty number and 0 alike).
    virtual bool FonteCampoReiniciada() const;

    // The pages the twins fill in their constructors.
    QWidget* paginaCabecalho_ = nullptr;
    QWidget* paginaPrincipalCampo_ = nullptr;
    TDataSource* fonteLoop_;
    TDataSource* fonteCampos_;
    TDataSource* fonteFiltros_;
    TDataSource* fonteImagens_;
    QButtonGroup* grupoTipoCampo_;
    QStackedWidget* paginasTipo_;

    void MostraPaginaTipo(int Tipo);
    // The type of the chosen source (1 character, 2 numeric, 3 date, other none): its page shows
    // and the settings of the other types are reset.
    void TipoEscolhido(int Tipo);
    void AtualizaComandos();
    // "Área para Impressão" is chosen only for a wrapped field ("Quebra") of the "Sem Loop" area.
    bool AreaImpressaoLivre() const;
    void MostraPreview();

private:
    void MontaLoops(QWidget* Pagina);
    void MontaCampos(QWidget* Pagina);
    void MontaImagens(QWidget* Pagina);
    void LigaEventos();
    bool SupervisorGeral();

    std::unique_ptr<TCvSharedConnection> conexaoLoja_;
    bool mudandoFonte_ = false;
    QVariant baseAnterior_, tabelaMDAnterior_, tipoLoopAnterior_;
    // the line edits of a loop area, off for "Sem Loop"
    std::vector<TCvDbEditNum*> edicoesLinhasLoop_;
    std::unique_ptr<TCvClientDataSet> cdsLoop_, cdsCampos_, cdsFiltros_, cdsImagens_;
};

// The opener of a designer: Inicializa with the key (the last layout when 0), modal when it
// started; the key of the layout current at close, 0 when it did not start.
int AbreCadConfigFormulariosBase(TCadConfigFormulariosBase* Form, int PkConfiguracao);
