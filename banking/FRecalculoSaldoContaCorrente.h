#pragma once
// "Recalculo do Saldo de Conta Corrente": asks the database to rebuild the stored balances of one
// account, or of every account of the company when none is chosen.
#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbLookupComboBox;
class TCvSharedConnection;
class TDataSource;

class TRecalculoSaldoContaCorrente : public QDialog {
    Q_OBJECT
public:
    explicit TRecalculoSaldoContaCorrente(QWidget* owner);
    ~TRecalculoSaldoContaCorrente() override;

    TCvDbLookupComboBox* DbLCBContaCorrente;
    QLineEdit* EdAgencia;
    QLineEdit* EdBanco;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;

    TClientDataSet* cdsPanel() const { return panel_.get(); }
    void ContaEscolhida();
    // "&Confirma": runs the rebuild in one server transaction; true when it was committed (the
    // form then closes).
    bool Confirma();

private:
    bool Recalcula();
    std::unique_ptr<TClientDataSet> panel_;
    TDataSource* fonte_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> recalculo_;
};

void AbreRecalculoSaldoContaCorrente(QWidget* Owner);
