#pragma once
// Instalment maintenance: the terms of one open instalment of a saved título (dates, discount,
// interest and fine terms, payment kind, account, charge type or collection bank, document
// number, rebate, observation), saved without opening the título. One form serves both sides
// ('P' payables, 'R' receivables).
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include <QDialog>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCvClientDataSet;
class TCvEditDate;
class TCvEditNum;
class TCvSharedConnection;

class TManParcPagarReceber : public QDialog {
    Q_OBJECT
public:
    TManParcPagarReceber(QWidget* owner, QChar PagarReceber, int PkParcela);
    ~TManParcPagarReceber() override;

    QComboBox *DbLCBTipoDocumento, *DBLCBParcelaTitulo;
    QLabel *LblNome, *LblEmissao, *LblValorTitulo, *LblNumeroParcela, *LblHistorico, *LblLancamento, *LblOrigem;
    QFrame* PParcela;
    TCvEditDate *DbEDDataVencimento, *DbEDDataPrevisao, *DbEDDataPrazoDesconto, *DbEDDataPrazoMulta;
    TCvEditNum *DbENPercDesconto, *DbENValorMora, *DbENPercentualMulta, *DBENValorParcela, *DBENValorAbatimento,
        *DbENValorTotal;
    QComboBox *DbLCBTipoPagamentoParcela, *DBLCBTipoCobranca, *DbLCBContaCorrente, *DBLCBBancoCobranca;
    QLineEdit *DBECNumeroDocumento, *DBECStatus;
    // agency code "-" name " / " bank code "-" name of the chosen account
    QLineEdit* ECContaCorrente;
    QPlainTextEdit* DBMMObservacao;
    QLabel *LblTipoCobranca, *LblBancoCobranca, *LblNumeroDocumento;
    QPushButton *BtnConfirma, *BtnCancela, *BtnHistorico;

    TCvClientDataSet* cdsManParcPagarReceber() const { return cds_.get(); }

    // Fetches the instalment; false (and the dataset closed) when nothing comes back.
    bool CarregaParcela(int Pk);
    // The date rule; the message shown when it fails.
    bool ValidaData(TCvEditDate* Edit);
    void SaiVencimento();
    void SaiPrevisao();
    bool SaiAbatimento();
    void Historico();
    bool Confirma();
    void Cancela();
    // What the opener answers.
    double Resultado() const;
    // The text of the calculated origin of the instalment's título.
    QString Origem() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ListaParcelas();
    void MostraParcela();
    void GravaCampos();
    void Reinicia();
    void MostraAgenciaBanco();
    // The header's first control that takes the focus.
    QWidget* PrimeiroControle() const;
    QChar lado_;
    bool usaTipo_ = false;
    int pkInicial_;
    bool confirmado_ = false;
    Currency valorCarregado_, valorConfirmado_;
    TDateTime vencimentoAoEntrar_ = DataVazia;
    // the forecast as loaded or last set by the form: leaving the edit acts only on a change
    TDateTime previsaoAoEntrar_ = DataVazia;
    TDateTime emissao_ = DataVazia;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
};

// The instalment's total after a confirmed change or as loaded (opened with a key); 0 without a
// key or without the right.
double AbreManParcPagarReceber(QWidget* Owner, QChar PagarReceber, int PkParcela);
