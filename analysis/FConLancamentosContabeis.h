#pragma once
// "Visualiza Lancamentos Contábeis": the generated entries checked against the company's chart of
// accounts before the export file is written; each entry leads to the record it came from.
#include "analysis/LancamentosContabeis.h"

#include <QDialog>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvSharedConnection;
class TDataSource;

class TConLancamentosContabeis : public QDialog {
    Q_OBJECT
public:
    TConLancamentosContabeis(QWidget* Owner, const TListaLancamentos& Lancamentos, int PkEmpresa);
    ~TConLancamentosContabeis() override;

    TCvDbGrid* GridLancamentos;
    QLineEdit* EdLote;
    QLineEdit* EdMesAno;
    QLineEdit* EdDia;
    QLineEdit* EdDocumento;
    QLineEdit* EdValor;
    QLineEdit* EdContaDebito;
    QLabel* LbDescricaoContaDebito;
    QLineEdit* EdContaCredito;
    QLabel* LbDescricaoContaCredito;
    QPlainTextEdit* MemoHistorico;
    QLineEdit* EdOrigem;
    QPushButton* BtnIr;
    QPushButton* BtnSairGerado;
    QPushButton* BtnSair;

    TClientDataSet* cdsLancamentosContabeis() const { return cds_.get(); }
    // The preview's chart (read from the server when the form opens; tests may set it).
    TPlanoContasDescricao Plano;
    bool Gerado() const { return gerado_; }
    // Whether the entry at that row (0-based, in the list's order) is struck through.
    bool Riscado(int Linha) const;
    // Shows the current entry: descriptions of both accounts, origin and "Ir".
    void MostraLancamento();
    // "Ir": opens the form of the current entry's origin.
    void IrOrigem();
    void LePlanoContas();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MostraDescricaoConta(const QString& Conta, QLabel* Rotulo);
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TClientDataSet> cds_;
    TDataSource* fonte_ = nullptr;
    int empresa_ = 0;
    bool gerado_ = false;
};

// Shows the entries modally; true when the user left through "&Sair Gerado Lancamentos".
bool AbreConLancamentosContabeis(QWidget* Form, const TListaLancamentos& Lancamentos, int PkEmpresa);
