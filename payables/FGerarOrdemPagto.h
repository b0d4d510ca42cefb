#pragma once
// The títulos of the company within an emission period, of one supplier or all, showing which
// already have a payment order (highlighted, with the order's code); its filter form
// TSelTitulosOrdemPagto. The list's "Gera" button has no provider behind it and stays hidden.
#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

class TGerarOrdemPagto : public QDialog {
    Q_OBJECT
public:
    TGerarOrdemPagto(QWidget* owner, int PkFornecedor, const QString& Gerados, double EmissaoInicial,
                     double EmissaoFinal);
    ~TGerarOrdemPagto() override;
    TCvDbGrid* DBGTitulos;
    QLabel* LblHistorico;
    QPushButton *BtnGera, *BtnExcluiBaixa, *BtnSair;
    TCvClientDataSet* cdsSelecaoTitulos() const { return cds_.get(); }
    // Reads the list (behind the wait form); false with the message shown on an error.
    bool Verifica();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int fornecedor_;
    QString gerados_;
    double inicial_, final_;
    bool lido_ = false;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    TDataSource* fonte_;
};

class TSelTitulosOrdemPagto : public QDialog {
    Q_OBJECT
public:
    explicit TSelTitulosOrdemPagto(QWidget* owner);
    TCvDbLookupComboBox* DBLCBFornecedor;
    TCvEditDate *EDEmissaoInicial, *EDEmissaoFinal;
    QCheckBox* CBIncluiGerados;
    QPushButton *BtnPesquisa, *BtnCancela;
    void Pesquisa();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

void AbreSelTitulosOrdemPagto(QWidget* Owner);
void AbreGerarOrdemPagto(QWidget* Owner, int PkFornecedor, const QString& Gerados, double EmissaoInicial,
                         double EmissaoFinal);
