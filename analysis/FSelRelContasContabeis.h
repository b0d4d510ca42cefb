#pragma once
// "Relatório de Contas Contábeis": the list of the accounts the system links to its records,
// printed through a layout of its report definition.
#include <QDialog>
#include <memory>

class QPushButton;
class TClientDataSet;
class TCvDbLookupComboBox;

// The report definition whose layouts the selection offers.
inline constexpr int kRelatorioContasContabeis = 130;

class TSelRelContasContabeis : public QDialog {
    Q_OBJECT
public:
    explicit TSelRelContasContabeis(QWidget* Owner);
    ~TSelRelContasContabeis() override;
    TCvDbLookupComboBox* DbLCBLayOutCustomizado;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;
    int PkLayout() const;
    // Reads the layouts of the report that the user may use.
    void CarregaLayouts();
    // "&Imprime": the chosen layout with the company's key.
    bool Imprime();

private:
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

void AbreSelRelContasContabeis(QWidget* Owner);
