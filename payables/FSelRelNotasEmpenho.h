#pragma once
// "Seleção para Impressão de Notas de Empenho": the filters of the commitment-note reports of one
// book, handed as variables to a layout of either report definition.
#include <QDialog>
#include <QStringList>
#include <memory>

class QPushButton;
class QRadioButton;
class TCvDbLookupComboBox;
class TCvEditDate;
class TClientDataSet;

class TSelRelNotasEmpenho : public QDialog {
    Q_OBJECT
public:
    // The report definitions whose layouts are offered.
    static constexpr int RelatorioNotasEmpenho = 177;
    static constexpr int RelatorioNotasEmpenhoTitulos = 178;

    // PagarReceber: 'R' the receivable book, anything else the payable book.
    TSelRelNotasEmpenho(QWidget* Owner, const QString& PagarReceber);
    ~TSelRelNotasEmpenho() override;

    TCvEditDate* EdDataInicial;
    TCvEditDate* EdDataFinal;
    TCvDbLookupComboBox* DbLCBNotaEmpenho;
    TCvDbLookupComboBox* DbLCBEntidade;
    QRadioButton* RBEmAberto;
    QRadioButton* RBEncerradas;
    QRadioButton* RBTodas;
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
    QString lado_;
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

void AbreSelRelNotasEmpenho(QWidget* Owner, const QString& PagarReceber);
