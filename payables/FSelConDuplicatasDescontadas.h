#pragma once
// "Relatório de Duplicatas Descontadas": the filters of the discounted-bills report (its report
// definition's layouts), handed to the report generator as checked constants. Every key is read
// from the row chosen in its lookup, never from the text typed into it.
#include <QDialog>
#include <QStringList>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TClientDataSet;
class TCvDbLookupComboBox;
class TCvEditDate;

class TSelConDuplicatasDescontadas : public QDialog {
    Q_OBJECT
public:
    static constexpr int RelatorioDuplicatasDescontadas = 111;

    explicit TSelConDuplicatasDescontadas(QWidget* Owner);
    ~TSelConDuplicatasDescontadas() override;

    TCvEditDate *EdEmissaoInicial, *EdEmissaoFinal;
    TCvEditDate *EdVencimentoInicial, *EdVencimentoFinal;
    TCvEditDate *EdDescontoInicial, *EdDescontoFinal;
    TCvDbLookupComboBox* DbLCBLote;
    TCvDbLookupComboBox* DbLCBFactory;
    TCvDbLookupComboBox* DbLCBCliente;
    TCvDbLookupComboBox* DbLCBTipoPagamento;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    QLineEdit* EdAgencia;
    QLineEdit* EdBanco;
    QRadioButton* RBTodos;
    QRadioButton* RBEmAberto;
    QRadioButton* RBLiquidados;
    QCheckBox* CBConsolidado;
    TCvDbLookupComboBox* DbLCBLayout;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;

    // The variable lines, in the report's order, and the title.
    QStringList Variaveis() const;
    QString Titulo() const;
    int PkLayout() const;
    // "&Imprime": validates and runs the report; false when the validation stopped it.
    bool Imprime();

private:
    void MostraConta();
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

// Checks the access right, applies the user's component rights, shows the selection modally.
void AbreSelConDuplicatasDescontadas(QWidget* Owner);
