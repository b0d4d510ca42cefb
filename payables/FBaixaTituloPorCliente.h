#pragma once
// The receipt of one amount from a customer, spread over the customer's marked open instalments
// in list order (emission date, then document) and saved as one settlement with one row per
// instalment reached: cash with change, a cheque, a card sale or a sale-return credit.
#include "payables/DistribuiRecebimento.h"
#include "payables/LibMeioPagamentoBaixa.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TCvEditNum;
class TCvSharedConnection;
class TDataSource;
class TField;

class TBaixaTitulosPorCliente : public QDialog {
    Q_OBJECT
public:
    TBaixaTitulosPorCliente(QWidget* owner, int PkCliente, const QString& NomeCliente,
                            TClientDataSet& Titulos, Currency TotalSelecionado);
    ~TBaixaTitulosPorCliente() override;

    TCvDbEditDate* DbEDDataBaixa;
    TCvDbLookupComboBox* DbLCBTipoRecebimento;
    TCvDbLookupComboBox* DbLCBContaDebitada;
    TCvEditNum* DbENValorReceber; // "Valor Pago": the open value to settle, before the discount
    TCvEditNum* ENValorDesconto;
    TCvEditNum* ENPercDesconto;
    TCvDbEditChar* DbECDescricaoHistorico;
    QStackedWidget* PCGrupos;
    QGroupBox *GBDinheiro, *GBCheque, *GBCartao, *GBCredito, *GBComplemento;
    TCvEditNum* ENValorRecebidoGrande;
    TCvEditNum* ENTroco;
    TCvDbLookupComboBox* DBLCBBancoCheque;
    // the entity that issued the cheque: the customer unless a third party's cheque is received
    TCvDbLookupComboBox* DBLCBEmitente;
    TCvDbEditChar *DBECNumeroCheque, *DBECAgencia, *DBECConta, *DBECEmitente;
    TCvDbEditDate *DBEDEmissaoCheque, *DBEDBomPara;
    QLineEdit* ECObservacao;
    TCvDbLookupComboBox* DBLCBAdmCartao;
    TCvDbEditNum* DBENParcelas;
    TCvDbCheckBox* DBCBPelaAdministradora;
    QComboBox* DBLCBCredito;
    QPushButton *BtnConfirma, *BtnCancela;

    TCvClientDataSet* cdsBaixaTituloReceber() const { return cdsBaixa_.get(); }
    TCvClientDataSet* cdsParcelasPagas() const { return cdsLinhas_.get(); }
    TCvClientDataSet* cdsControleCheque() const { return cdsCheque_.get(); }
    TCvClientDataSet* cdsHistoricoCheque() const { return cdsHistCheque_.get(); }
    TCvClientDataSet* cdsControleCartao() const { return cdsCartao_.get(); }

    // Opens the empty settlement and inserts its header.
    bool Inicia();
    Currency ValorPago() const;
    Currency ValorDesconto() const;
    // A changed "Valor Pago", discount amount or rate (each refreshes the header amount).
    void ValorPagoAlterado();
    void DescontoAlterado();
    void PercentualAlterado();
    // The kind shown: its group, the account, the means of payment.
    void TipoExibido();
    // The credit chosen: "Valor Pago" becomes its balance, at most the selected total.
    void CreditoEscolhido();
    // "VALOR RECEBIDO" entered while 0: the amount to pay is proposed.
    void PropoeValorRecebido();
    // "VALOR RECEBIDO" left: the change.
    void ValorRecebidoAlterado();
    // The payment date changed: the cheque, its history and the card sale follow it.
    void DataAlterada();
    // "&Confirma": validation, distribution, one transaction; true (and closed) when saved.
    bool Confirma();
    // What was received when saved, 0 otherwise.
    Currency Resultado() const { return salvo_ ? recebido_ : Currency(); }
    // Cancela, Esc and the window's close.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AjustaMeioRecebimento();
    void AtualizaValorPagoBaixa();
    void PreencheCreditos();
    void PreencheCartaoCliente();
    void PreencheChequeCliente();
    QString Valida() const;
    int Tipo() const;
    int pkCliente_;
    QString nomeCliente_;
    TClientDataSet& titulos_;
    Currency totalSelecionado_;
    Currency recebido_;
    bool salvo_ = false;
    bool ajustando_ = false;
    TDateTime dataAnterior_ = DataVazia;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsBaixa_, cdsLinhas_, cdsCheque_, cdsHistCheque_, cdsCartao_,
        cdsParcCartao_;
    TDataSource *fonteBaixa_, *fonteCheque_, *fonteCartao_;
    TMeioPagamentoBaixa meio_;
};

// The receipt for the marked lines of Titulos; what was received (0 when nothing was saved).
Currency AbreBaixaTituloPorCliente(QWidget* Owner, int PkCliente, const QString& NomeCliente,
                                   TClientDataSet& Titulos, Currency TotalSelecionado);
