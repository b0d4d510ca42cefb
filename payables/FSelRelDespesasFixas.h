#pragma once
// The list report of the fixed-expense templates: a range of templates and of suppliers, the
// optional validity ranges and the layout of report definition 48.
#include <QDialog>
#include <memory>

class QCheckBox;
class QPushButton;
class TClientDataSet;
class TCvDbLookupComboBox;
class TCvEditDate;

class TSelRelDespesasFixas : public QDialog {
    Q_OBJECT
public:
    explicit TSelRelDespesasFixas(QWidget* owner);
    ~TSelRelDespesasFixas() override;

    TCvDbLookupComboBox *DBLCBDespesaInicial, *DBLCBDespesaFinal;
    TCvDbLookupComboBox *DBLCBFornecedorInicial, *DBLCBFornecedorFinal;
    TCvDbLookupComboBox* DbLCBLayOutCustomizado;
    TCvEditDate *EDInicioVigenciaInicial, *EDInicioVigenciaFinal;
    TCvEditDate *EDFimVigenciaInicial, *EDFimVigenciaFinal;
    QCheckBox *CBDespesasGeradas, *CBDespesasNaoGeradas;
    QPushButton *BtnImprime, *BtnConsulta, *BtnCancela;

    static constexpr int kRelatorio = 48;
    // Validates and runs the report; false when the validation stopped it.
    bool Imprime();

private:
    std::unique_ptr<TClientDataSet> layouts_;
};

void AbreSelRelDespesasFixas(QWidget* Owner);
