#pragma once
// The four roles of one entity of the company or group switched at once (customer, supplier,
// expense payee, carrier); a customer gets its row of fiscal data when it has none.
#include <QDialog>
#include <memory>

class QPushButton;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbLookupComboBox;
class TCvSharedConnection;
class TDataSource;

class TAtributosEntidades : public QDialog {
    Q_OBJECT
public:
    explicit TAtributosEntidades(QWidget* owner);
    ~TAtributosEntidades() override;

    TCvDbLookupComboBox* DbLCBEntidade;
    TCvDbCheckBox* DbCBCliente;
    TCvDbCheckBox* DbCBFornecedor;
    TCvDbCheckBox* DbCBDespesa;
    TCvDbCheckBox* DbCBTransportadora;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
    TCvClientDataSet* cdsEntidades() const { return entidades_.get(); }
    TCvClientDataSet* cdsClientes() const { return clientes_.get(); }

    // Loads the entity (0: none) and puts it in edit.
    void CarregaEntidade(int Pk);
    // Saves both datasets in one server transaction; True when committed (the form then closes).
    bool Confirma();

private:
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> entidades_;
    std::unique_ptr<TCvClientDataSet> clientes_;
    TDataSource* fonte_;
    int carregada_ = 0;
};

// Checks the form's right; with a key the entity comes loaded and in edit.
void AbreAtributosEntidades(QWidget* Owner, int PkEntidade);
