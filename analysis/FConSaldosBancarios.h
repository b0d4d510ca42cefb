#pragma once
// "Saldo dos Bancos": the company's active accounts, all marked, and the date of the balance;
// "Saldo Bancos": each marked account's booked, linked and available balance at that date, the
// totals and the printout "Saldo de Contas Correntes".
#include "analysis/ConsultaSaldos.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

class TSelConSaldoBancos : public QDialog {
    Q_OBJECT
public:
    explicit TSelConSaldoBancos(QWidget* Owner);
    ~TSelConSaldoBancos() override;

    TCvEditDate* EDEmissaoInicial;
    TCvDbGrid* DBGContas;
    QPushButton* BtnMarca;
    QPushButton* BtnMarcaTodos;
    QPushButton* BtnDesmarcaTodos;
    QPushButton* BtnConsulta;
    QPushButton* BtnSair;

    TCvClientDataSet* cdsSelecaoContas() const { return cdsSelecaoContas_.get(); }
    void MarcaAtual();
    void MarcaTodos(bool Marca);
    // "&Consulta": the result over the marked accounts at the date (required).
    void Consulta();

    // Who shows the result (AbreConSaldoBancos; tests capture instead).
    static std::function<void(QWidget*, TClientDataSet*, TDateTime)> AbreResultado;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool aberto_ = false;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsSelecaoContas_;
    std::unique_ptr<TDataSource> dsContas_;
};

class TConSaldoBancos : public QDialog {
    Q_OBJECT
public:
    TConSaldoBancos(QWidget* Owner, TClientDataSet* Contas, TDateTime Data);
    ~TConSaldoBancos() override;

    TCvEditDate* EDData;
    TCvDbGrid* DBGSaldos;
    QLineEdit* EdSaldoTotal;
    QLineEdit* EdTotalVincDebito;
    QLineEdit* EdTotalVincCredito;
    QLineEdit* EdTotalDisponivel;
    QPushButton* BtnImprimir;
    QPushButton* BtnSair;

    TClientDataSet* cdsSelecaoContas() const { return cdsResultado_.get(); }
    const std::vector<TSaldoConta>& Contas() const { return contas_; }
    const TTotaisSaldos& Totais() const { return totais_; }
    // Asks each marked account's balance and fills the result and the totals.
    void MontaSaldos();
    // "&Imprimir": the printout of the accounts listed.
    void Imprime();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TClientDataSet* contasSelecao_;
    TDateTime data_;
    bool montado_ = false;
    std::vector<TSaldoConta> contas_;
    TTotaisSaldos totais_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsSaldoDia_;
    std::unique_ptr<TClientDataSet> cdsResultado_;
    std::unique_ptr<TDataSource> dsResultado_;
};

void AbreSelConSaldoBancos(QWidget* Owner);
void AbreConSaldoBancos(QWidget* Owner, TClientDataSet* Contas, TDateTime Data);
