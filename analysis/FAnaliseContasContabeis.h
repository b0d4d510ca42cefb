#pragma once
// "Análise das Contas Contábeis": every account code the system links to its records, marked
// when the chart of accounts calls it synthetic or does not have it; each row leads to its record.
#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvSharedConnection;
class TDataSource;

class TAnaliseContasContabeis : public QDialog {
    Q_OBJECT
public:
    explicit TAnaliseContasContabeis(QWidget* Owner);
    ~TAnaliseContasContabeis() override;

    TCvDbGrid* GridContas;
    QLineEdit* EdContaContabil;
    QLineEdit* EdReduzido;
    QLineEdit* EdOrigem;
    QLineEdit* EdDescricaoCorvane;
    QLineEdit* EdDescricaoPlano;
    QLineEdit* EdSintetica;
    QPushButton* BtnIr;
    QPushButton* BtnAtualiza;
    QPushButton* BtnImprime;
    QPushButton* BtnSair;

    TCvClientDataSet* cds() const { return cds_.get(); }
    // Reads the list of the company's linked accounts.
    void Atualiza();
    bool Riscado(int Linha) const;
    void MostraConta();
    // "Ir": the maintenance form of the current row's origin.
    void IrOrigem();

private:
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    TDataSource* fonte_ = nullptr;
};

void AbreAnaliseContasContabeis(QWidget* Owner);
