#pragma once
// "Relatório de Lotes de Boletos": the filters of the boleto-batch reports (batch, account,
// carteira, kind and processing dates), handed to a layout of the batch reports' group.
#include <QDialog>
#include <QStringList>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TClientDataSet;
class TCvDbLookupComboBox;
class TCvEditDate;

class TSelRelLoteBoletos : public QDialog {
    Q_OBJECT
public:
    // The report group whose layouts are offered.
    static constexpr int GrupoRelatorioLoteBoletos = 33;

    explicit TSelRelLoteBoletos(QWidget* Owner);
    ~TSelRelLoteBoletos() override;

    TCvDbLookupComboBox* DBLCBLote;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbLookupComboBox* DbLCBCarteira;
    QGroupBox* RGTipoLote;
    QRadioButton* RBTodos;
    QRadioButton* RBEnvio;
    QRadioButton* RBRetorno;
    TCvEditDate* EDInicial;
    TCvEditDate* EDFinal;
    TCvDbLookupComboBox* DbLCBLayOutCustomizado;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;

    void ContaEscolhida();
    QStringList Variaveis() const;
    int PkLayout() const;
    void CarregaLayouts();
    // Validates the layout (required) and runs the report.
    bool Imprime();

private:
    std::unique_ptr<TClientDataSet> cdsLayouts_;
    int contaAnterior_ = 0;
};

void AbreSelRelLoteBoletos(QWidget* Owner, int Lote);
