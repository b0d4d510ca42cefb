#pragma once
// "Configuração de Contas Contábeis Sintéticas para Intergração:": the company's fixed accounts of
// interest, late fees, discounts and rebates, the fallback accounts of clients, suppliers and their
// advances, the finance company's account and the cheque accounts, each an analytic account of
// the company's chart.
#include <QDialog>
#include <QHash>
#include <memory>
#include <vector>

class QPushButton;
class QTabWidget;
class TCvClientDataSet;
class TCvDbLookupComboBox;
class TCvSharedConnection;
class TDataSource;

class TCadContasIntegracaoContabil : public QDialog {
    Q_OBJECT
public:
    explicit TCadContasIntegracaoContabil(QWidget* Owner);
    ~TCadContasIntegracaoContabil() override;

    QTabWidget* Paginas;
    // The nineteen account lookups, in the order of the tabs.
    std::vector<TCvDbLookupComboBox*> Contas;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;

    TCvClientDataSet* cds() const { return cds_.get(); }
    TCvDbLookupComboBox* Conta(const QString& Campo) const;
    // Reads the company's record: puts it into edit, or appends one for the company.
    void Abre();
    // "&Confirma": validates, saves in one server transaction and closes; false when it failed
    // (the record stays in edit with the values typed).
    bool Confirma();
    // An account the chart marks as synthetic is refused.
    bool ValidaConta(const QString& Codigo);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void LePlano();
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvSharedConnection> conexaoPlano_;
    std::unique_ptr<TCvClientDataSet> cds_;
    TDataSource* fonte_ = nullptr;
    QHash<QString, bool> sintetica_;
};

void AbreCadContasIntegracaoContabil(QWidget* Owner);
