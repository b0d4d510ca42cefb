#pragma once
// The single cheque: a cheque that pays nothing registered in the system, saved as an issued
// cheque without settlement, then printed with its copy page offered; the next number follows.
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
class TCvDbMemo;
class TCvSharedConnection;
class TDataSource;

class TEmissaoChequeAvulsos : public QDialog {
    Q_OBJECT
public:
    explicit TEmissaoChequeAvulsos(QWidget* owner);
    ~TEmissaoChequeAvulsos() override;

    TCvDbLookupComboBox* DbLCBContaCorrente;
    QLineEdit* EdAgencia;
    QLineEdit* EdBanco;
    TCvDbLookupComboBox* DbLCBModeloCheque;
    TCvDbEditNum* DbENNumeroCheque;
    TCvDbEditNum* DbENValor;
    TCvDbEditDate* DbEDDataEmissao;
    TCvDbEditChar* DbECFavorecido;
    TCvDbEditChar* DbECLocalidade;
    TCvDbLookupComboBox* DbLCBHistorico;
    TCvDbMemo* DbMDescricao;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;

    // The form's fields (an in-memory row).
    TClientDataSet* cdsPanel() const { return panel_.get(); }
    // Place and date of a new cheque.
    void Inicializa();
    // After an account is chosen: agency and bank shown; model and number from the account when
    // empty or when the account changed.
    void ContaEscolhida();
    // After a history is chosen: the description takes the history's text.
    void HistoricoEscolhido();
    // "Imprime": validates, saves the cheque, prints it, offers the copy and prepares the next one.
    // True when the cheque was saved.
    bool Imprime();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool Valida();
    std::unique_ptr<TClientDataSet> panel_;
    TDataSource* fonte_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsCopia_;
    int ultimaConta_ = 0;
    int ultimoHistorico_ = 0;
    bool inicializado_ = false;
};

void AbreEmissaoChequeAvulso(QWidget* Owner);
