#pragma once
// The report-layout editor ("Configuração de Relatorios"): a layout over one report type, its
// sort rows, its areas with their printed fields and accumulators; duplicate, export and import.
// Layouts delivered with the system can only be changed under the maintenance login.
#include "components/LibCadastroBase.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbComboBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvDbRadioGroup;
class TCvGroupBoxDetalhe;
class TCvPageControl;
class TCvToolBarDetalhe;
class TClientDataSet;
class TDataSource;

class TCadConfigRelatorios : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadConfigRelatorios(QWidget* owner);
    ~TCadConfigRelatorios() override;

    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvPageControl* PCConfiguracao;
    TCvDbLookupComboBox* DbLCTipoRelatorio;
    TCvDbRadioGroup* DbRGLinhasPolegada;
    TCvDbRadioGroup* DbRGOrientacao;
    TCvDbRadioGroup* DbRGCompactado;
    QLineEdit* EdColunas;

    TCvGroupBoxDetalhe* GBOrdem;
    TCvToolBarDetalhe* ToolBarOrdem;
    TCvDbGrid* GridOrdem;
    TCvDbEditNum* DbENOrdem;
    TCvDbComboBox* DbCBCampoOrdem;
    TCvDbEditChar* DbECOrdemCalculada;
    TCvDbCheckBox* DbCBQuebra;
    TCvDbCheckBox* DbCBDescendente;

    TCvGroupBoxDetalhe* GBAreas;
    TCvToolBarDetalhe* ToolBarAreas;
    TCvDbGrid* GridAreas;
    TCvDbEditNum* DbENCodigoArea;
    TCvDbLookupComboBox* DbLCTipoArea;
    TCvDbLookupComboBox* DbLCQuebra;
    TCvDbEditNum* DbENAlturaLinha;
    TCvDbCheckBox* DbCBInibeCamposVazios;
    TCvDbCheckBox* DbCBIniciaNovaLinha;

    TCvPageControl* PCArea;
    TCvGroupBoxDetalhe* GBCampos;
    TCvToolBarDetalhe* ToolBarCampos;
    TCvDbGrid* GridCampos;
    QPushButton* BtnReposiciona;
    TCvDbEditNum* DbENLinha;
    TCvDbEditNum* DbENColuna;
    TCvDbEditNum* DbENPosicaoInicial;
    TCvDbEditNum* DbENPosicaoFinal;
    TCvDbComboBox* DbCBCampo;
    TCvDbEditChar* DbECTextoFixo;
    TCvDbEditChar* DbECCalculado;
    TCvDbRadioGroup* DbRGRetornoCalculado;
    TCvDbEditNum* DbENDecimais;
    TCvDbEditNum* DbENInteiros;
    TCvDbCheckBox* DbCBSeparadorMilhar;
    TCvDbCheckBox* DbCBZerosEsquerda;
    TCvDbCheckBox* DbCBAno4Digitos;

    TCvGroupBoxDetalhe* GBAcumuladores;
    TCvToolBarDetalhe* ToolBarAcumuladores;
    TCvDbGrid* GridAcumuladores;
    TCvDbLookupComboBox* DbLCTipoAcumulador;
    TCvDbEditChar* DbECNomeAcumulador;
    TCvDbEditChar* DbECExpressao;
    TCvDbLookupComboBox* DbLCAreaReinicializar;
    QLineEdit* EdCampoQuebraReinicializar;

    QPushButton* BtnDuplica;
    QPushButton* BtnExporta;
    QPushButton* BtnImporta;

    TCvClientDataSet* cdsOrdem() const { return cdsOrdem_.get(); }
    TCvClientDataSet* cdsAreas() const { return cdsAreas_.get(); }
    TCvClientDataSet* cdsCampos() const { return cdsCampos_.get(); }
    TCvClientDataSet* cdsAcumuladores() const { return cdsAcumuladores_.get(); }

    // Under the maintenance login: keys from the G_CV_ generators, the code typed, system layouts.
    bool ModoManutencao() const { return modoManutencao_; }
    void DefineModoManutencao(bool Valor);
    // The names of the current report type: what formulas may name, and what the combos offer.
    const QStringList& Aliases() const { return aliases_; }
    QStringList NomesCombo() const;
    // Reads the report type's SELECT (and its user-defined fields) into the names above.
    void CarregaNomesTipo(int PkTipo);
    QStringList NomesAcumuladores() const;

    // The export text of the current layout (user layouts with new keys on import, system layouts
    // with their keys).
    QString ExportaLayout();
    // Writes the export to Arquivo; False (with the message) when it cannot be written.
    bool ExportaArquivo(const QString& Arquivo);
    // Imports an export file as a new layout; False (with the message) when it was not imported.
    bool ImportaArquivo(const QString& Arquivo);
    void Duplica();
    void ReposicionaCampos();

    void AposAbrir() override;

    // File dialogs (tests answer them): the chosen file, empty when cancelled.
    static std::function<QString(const QString&Titulo, const QString&Sugerido, const QString&Filtro)>
        DialogoSalvarArquivo, DialogoAbrirArquivo;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void MontaPrincipal(QWidget* Pagina);
    void MontaAreas(QWidget* Pagina);
    void LigaEventos();
    void AtualizaColunas();
    void AtualizaCopiaAreas();
    void AtualizaCopiaOrdem();
    void RecarregaAcumuladores();
    void AtualizaComandosNavegacao();
    bool SistemaBloqueado(const QString& Mensagem);
    void GravaQuebrasAreas(bool& lErro);
    void LimpaQuebrasParaExclusao(bool& lErro);
    void CorrigeQuebrasImportadas();
    bool ValidaFormula(const QString& Formula, bool Ordem);

    bool modoManutencao_ = false;
    bool excluindo_ = false;
    QStringList aliases_;
    QStringList camposMD_;
    int tipoCarregado_ = -1;
    std::vector<std::pair<int, QString>> acumuladores_;
    std::unique_ptr<TCvClientDataSet> cdsOrdem_, cdsAreas_, cdsCampos_, cdsAcumuladores_;
    std::unique_ptr<TCvClientDataSet> cdsAreasAuxiliar_;
    std::unique_ptr<TClientDataSet> cdsCopiaAreas_, cdsCopiaOrdem_;
    TDataSource *fonteOrdem_, *fonteAreas_, *fonteCampos_, *fonteAcumuladores_;
};

// Opens the editor on the layout Pk (the last one when 0); the key of the layout current at close,
// 0 when the editor could not open.
int AbreLibCadConfigRelatorios(QWidget* Owner, int Pk);
