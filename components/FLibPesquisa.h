#pragma once
// The search window behind the toolbar's search button: the user picks a searchable field, a
// comparison mode, a value and whether case is ignored (or, in the advanced mode, several such
// filters combined with and/or); the window adds that condition to the form's own SELECT and
// lists the matching records. The key of the record confirmed goes back to the button.
#include "components/LibComandoPesquisa.h"
#include "components/LibModoAbertura.h"

#include <QDialog>
#include <QPoint>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class TClientDataSet;
class TCvClientDataSet;
class TDataSource;
class TCvAcessoDados;
class TCvDbGrid;
struct TColunaDbGrid;

class TLibPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TLibPesquisa(QWidget* owner);
    ~TLibPesquisa() override;

    // Inputs, set by the search button before every showing.
    QString SqlPesquisa;
    TClientDataSet* DataSetOrigem = nullptr;
    TTipoPesquisa TipoPesquisa = tpIgual;
    QString CamposPesquisa;
    bool FiltroAtivo = false;
    TCvAcessoDados* Acesso = nullptr;
    // Output: the key confirmed (0 when none).
    int PkSelecionado = 0;

    QListWidget* ListBoxCampos;
    QButtonGroup* RGModoPesquisa;
    QCheckBox* CBIgnoraMaisc;
    QCheckBox* CBAvancada;
    QLineEdit* ECPesquisa;
    QWidget* PAvancada;
    QComboBox* CBFiltros;
    QLineEdit* ECFiltros;
    QLabel* LbFiltroAtivado;
    QPushButton *BtnPesquisa, *BtnConfirma, *BtnCancela;
    TCvDbGrid* GridResultado;
    TClientDataSet& cdsPesquisa() { return *cdsPesquisa_; }
    const std::vector<TFiltroPesquisa>& Filtros() const { return filtros_; }
    const std::vector<TCampoPesquisa>& Campos() const { return campos_; }

    // Builds the lists and the first filter (the first showing does it).
    void Prepara();
    void MontaListaCampos();
    bool MontaComando();
    void PesquisaClick();
    void ConfirmaPesquisa();
    void NovoFiltro();
    void GravaFiltroAtual();
    void MostraFiltro(int N);
    void ExcluiFiltro(int N);
    int FiltroAtual() const { return filtroAtual_; }
    // The select items of the user-defined fields (subselect " as " name, joined by ",").
    const QString& ExpressoesMD() const { return expressoesMD_; }
    // Orders the result by the next grid column (Ctrl+O).
    void ProximaColunaOrdem();
    int ColunaOrdem() const { return colunaOrdem_; }
    QMenu* pmConfiguracao;

    // The user chose a searchable field: the result is ordered by its column and the value
    // edit takes the focus.
    void CampoEscolhido(int Linha);
    // The value edit takes the focus with its text selected (not while a filter is being shown).
    void VaiParaValor();
    // Selects the placeholder under the caret of the filter expression and shows its filter.
    void SelecionaFiltroNoCursor();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void AbreEstrutura();
    void AdicionaCamposMD();
    void MontaColunasGrid();
    void MontaMenuColunas();
    // One column per searchable field, titled with its caption.
    std::vector<TColunaDbGrid> ColunasPadrao() const;
    void ReabreMenu();
    void OrdenaPorColuna();
    class TCvToolBar* ToolBarDono() const;
    QString expressoesMD_;
    int colunaOrdem_ = 0;
    void RenumeraFiltros();
    std::unique_ptr<TCvClientDataSet> cdsPesquisa_;
    TDataSource* dsPesquisa_;
    std::vector<TCampoPesquisa> campos_;
    std::vector<TFiltroPesquisa> filtros_;
    int filtroAtual_ = 1;
    bool listaMontada_ = false;
    bool sincronizando_ = false;
    QPoint pontoMenu_;
};
