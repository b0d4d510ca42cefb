#pragma once
// "Relatório de Boletos": the filters of the boleto report (customer, account, carteira, dates and
// statuses), handed as variables to a layout of the boleto report's definition.
#include <QDialog>
#include <QStringList>
#include <memory>

class QCheckBox;
class QPushButton;
class TClientDataSet;
class TCvDbLookupComboBox;
class TCvDbRadioGroup;
class TCvEditDate;
class QButtonGroup;
class QGroupBox;
class QRadioButton;

class TSelRelBoletos : public QDialog {
    Q_OBJECT
public:
    static constexpr int RelatorioBoletos = 201;

    explicit TSelRelBoletos(QWidget* Owner);
    ~TSelRelBoletos() override;

    TCvDbLookupComboBox* DbLCBLayOutCustomizado;
    TCvDbLookupComboBox* DbLCBCliente;
    TCvEditDate* EDDataBase;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbLookupComboBox* DbLCBCarteira;
    TCvEditDate* EDEmissaoInicial;
    TCvEditDate* EDEmissaoFinal;
    TCvEditDate* EDVencimentoInicial;
    TCvEditDate* EDVencimentoFinal;
    QCheckBox* CBVencidos;
    QCheckBox* CBVencer;
    QCheckBox* CBBoletoGerado;
    QCheckBox* CBArquivoGerado;
    QCheckBox* CBEntradaConfirmada;
    QCheckBox* CBEntradaRejeitada;
    QCheckBox* CBCancelado;
    QCheckBox* CBLiquidado;
    QGroupBox* RGStatus;
    QRadioButton* RBEmAberto;
    QRadioButton* RBLiquidado;
    QRadioButton* RBTodas;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;

    // The status preset of the radio group ticks the six boxes.
    void AplicaStatus();
    void ContaEscolhida();
    QStringList Variaveis() const;
    QString Titulo() const;
    int PkLayout() const;
    void CarregaLayouts();
    bool Imprime();

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<TClientDataSet> cdsLayouts_;
    QButtonGroup* status_;
    int contaAnterior_ = 0;
};

void AbreSelRelBoletos(QWidget* Owner);
