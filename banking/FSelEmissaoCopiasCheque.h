#pragma once
// The copies of issued cheques: a range of cheques of one account, by issue date and number,
// printed as copy pages or listed in the query of copies (where a single cheque can be deleted).
#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbEditDate;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvSharedConnection;
class TDataSource;
class QPlainTextEdit;

class TSelEmissaoCopiasCheque : public QDialog {
    Q_OBJECT
public:
    explicit TSelEmissaoCopiasCheque(QWidget* owner);
    ~TSelEmissaoCopiasCheque() override;

    TCvDbLookupComboBox* DbLCBContaCorrente;
    QLineEdit* EdAgencia;
    QLineEdit* EdBanco;
    TCvDbEditDate* DbEDDataInicial;
    TCvDbEditDate* DbEDDataFinal;
    TCvDbLookupComboBox* DbLCBChequeInicial;
    TCvDbLookupComboBox* DbLCBChequeFinal;
    QPushButton* BtnConsulta;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;

    TClientDataSet* cdsPanel() const { return panel_.get(); }
    TCvClientDataSet* cdsCheques() const { return cheques_.get(); }
    TClientDataSet* cdsPagamentos() const { return pagamentos_.get(); }

    // After an account is chosen: agency and bank shown; a changed account clears both cheques.
    void ContaEscolhida();
    // A changed issue date clears both cheques.
    void DataAlterada();
    // Reopens the cheques of the selection; False when the form is not valid.
    bool AbreCheques();
    void Consulta();
    void Imprime();

private:
    void LimpaCheques();
    void AtualizaListaCheques();
    std::unique_ptr<TClientDataSet> panel_;
    TDataSource* fonte_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cheques_;
    std::unique_ptr<TClientDataSet> pagamentos_;
    int ultimaConta_ = 0;
    double ultimaInicial_ = 0, ultimaFinal_ = 0;
};

class TConCopiaCheques : public QDialog {
    Q_OBJECT
public:
    TConCopiaCheques(QWidget* owner, TCvClientDataSet* Cheques, TClientDataSet* Pagamentos);
    ~TConCopiaCheques() override;

    TCvDbGrid* GrdCheques;
    QTabWidget* PgcCheque;
    QWidget* TbsDescricao;
    QWidget* TbsTitulos;
    QPlainTextEdit* MemDescricao;
    TCvDbGrid* GrdTitulos;
    QPushButton* BtnExclui;
    QPushButton* BtnFechar;

    // The tab and the delete button of the current cheque.
    void AtualizaCheque();
    // "Exclui": a single cheque only, confirmed, with the delete right; True when deleted.
    bool Exclui();

private:
    TCvClientDataSet* cheques_;
    TClientDataSet* pagamentos_;
    TDataSource* fonteCheques_;
    TDataSource* fontePagamentos_;
};

void AbreSelEmissaoCopiaCheque(QWidget* Owner);
void AbreConCopiaCheques(QWidget* Owner, TCvClientDataSet* Cheques, TClientDataSet* Pagamentos);
