#pragma once
// "Ajusta Saldo da  Conta Corrente": the system's balance of an account at a date against the
// balance the bank reports; the difference is posted as one movement without origin.
#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TCvSharedConnection;
class TDataSource;

class TAjustaSaldoContaCorrente : public QDialog {
    Q_OBJECT
public:
    explicit TAjustaSaldoContaCorrente(QWidget* owner);
    ~TAjustaSaldoContaCorrente() override;

    TCvDbLookupComboBox* DbLCBContaCorrente;
    QLineEdit* EdBanco;
    QLineEdit* EdAgencia;
    TCvDbEditDate* DbEDData;
    TCvDbEditNum* DbENSaldoSistema;
    TCvDbEditNum* DbENSaldoBanco;
    QLineEdit* EdTipo;
    TCvDbEditNum* DbENValorLancar;
    TCvDbEditChar* DbECHistorico;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;

    // The form's fields (an in-memory row): FK_CONTACORRENTE, DATA, SALDOSISTEMA, SALDOBANCO,
    // VALORLANCAR, HISTORICO.
    TClientDataSet* cdsPanel() const { return panel_.get(); }
    // The system balance of the account at the date read again, then the difference.
    void LeSaldoSistema();
    // The difference bank − system into "Tipo" and "Valor a Lançar".
    void Recalcula();
    // "&Confirma": validates and writes the adjustment movement; true when it was written.
    bool Confirma();

private:
    std::unique_ptr<TClientDataSet> panel_;
    TDataSource* fonte_;
    std::unique_ptr<TCvSharedConnection> conexaoSaldo_, conexaoMovimento_;
    std::unique_ptr<TCvClientDataSet> saldo_, movimento_;
    bool recalculando_ = false;
};

void AbreAjustaSaldoContaCorrente(QWidget* Owner);
