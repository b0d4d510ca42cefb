#pragma once
// Generation of a month's payable títulos from the fixed-expense templates: the month and the
// optional ranges of templates and entities go to the database's generation procedure in one
// server transaction; the user is told how many títulos came out (or the error) before the form
// closes. A month already generated generates nothing more.
#include <QDialog>
#include <memory>

class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbLookupComboBox;
class TCvEditChar;
class TCvSharedConnection;

class TGeracaoDespesas : public QDialog {
    Q_OBJECT
public:
    explicit TGeracaoDespesas(QWidget* owner);
    ~TGeracaoDespesas() override;

    TCvEditChar* EDMes;
    TCvDbLookupComboBox *DBLCBDespesasInicial, *DBLCBDespesasFinal;
    TCvDbLookupComboBox *DBLCBFornecedorInicial, *DBLCBFornecedorFinal;
    QPushButton *BtnConfirma, *BtnCancela;

    // Validates, generates and tells the outcome; the number of títulos generated, -1 when the
    // validation stopped it or the generation failed (rolled back). The form closes afterwards
    // unless the validation stopped it.
    int Confirma();
    TCvClientDataSet* cdsGeracaoDespesas() const { return cds_.get(); }

private:
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
};

void AbreGeracaoDespesas(QWidget* Owner);
