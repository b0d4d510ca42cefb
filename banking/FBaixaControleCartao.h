#pragma once
// "Recebimentos Administradora Cartões": what a card administrator paid. The open repasse
// instalments of the administrator are listed, the paid ones marked with the amount actually
// received, and the confirmation stores one batch: a credit movement in the administrator's bank
// account with one receipt per marked instalment.
#include "platform/core/Currency.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

class TBaixaControleCartao : public QDialog {
    Q_OBJECT
public:
    explicit TBaixaControleCartao(QWidget* Owner);
    ~TBaixaControleCartao() override;

    QFrame* PanelParametros;
    TCvDbLookupComboBox* DbLCBAdmCartao;
    TCvEditDate* EdDataRecebimento;
    TCvEditDate* EdPeriodoInicial;
    TCvEditDate* EdPeriodoFinal;
    QCheckBox* CkCartaoDebito;
    QCheckBox* CkCartaoCredito;
    QPushButton* BtnPesquisa;
    QPushButton* BtnSair;
    QFrame* PanelSelecao;
    TCvDbGrid* GridSelecao;
    QLabel* LblTotalCredito;
    QLabel* LblTotalDebito;
    QLabel* LblTotalGeral;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
    QPushButton* BtnMarcaDesmarca;
    QPushButton* BtnDesmarcaTodos;
    QPushButton* BtnMarcaTodos;
    QPushButton* BtnValorAReceber;

    TCvClientDataSet* cdsSelecaoCartao() const { return cdsSelecao_.get(); }
    TCvClientDataSet* cdsMovtoContaCorrente() const { return cdsMovto_.get(); }
    Currency TotalCredito() const { return totalCredito_; }
    Currency TotalDebito() const { return totalDebito_; }
    Currency TotalGeral() const { return totalGeral_; }

    // "&Pesquisa": checks the upper panel and lists the open instalments, all marked.
    bool Pesquisa();
    // Toggles the current row; marks or unmarks all.
    void MarcaDesmarca();
    void MarcaTodos(bool Marca);
    // "[ Enter ] Valor A Receber": the amount received for the current row.
    void ValorAReceber();
    // Writes the amount received of the current row (what the value dialog gives back).
    void DefineValorAReceber(Currency Valor);
    void AtualizaTotaisCartao();
    // "&Confirma": asks, then stores the batch; true when it was stored.
    bool Confirma();
    // "C&ancela": asks, then goes back to choosing.
    void Cancela();
    void LimpaSelecaoCartao();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    int PkAdministradora() const;
    void CalculaLinha();
    void GeraLoteRecebimento();
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsSelecao_;
    std::unique_ptr<TCvClientDataSet> cdsMovto_;
    std::unique_ptr<TCvClientDataSet> cdsRecebimentos_;
    TDataSource* dsSelecao_;
    Currency totalCredito_, totalDebito_, totalGeral_;
    int contaCorrente_ = 0;
    QString apelido_;
    bool calculando_ = false;
};

void AbreBaixaControleCartao(QWidget* Owner);
