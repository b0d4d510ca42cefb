#pragma once
// The correction of a generated fixed expense before it is confirmed: document, history, due and
// forecast dates, value, account, bank of charge and payment type, written into the título of the
// confirmation list and its instalment. The value changes only while the título has exactly one
// instalment and no settlement; título, instalment and each apportionment list then add up to it.
// Cancelling returns the list to where it was when the dialog opened.
#include "platform/core/Currency.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TDataSource;

class TAlteraDadosDespesaFixaGerada : public QDialog {
    Q_OBJECT
public:
    // Binds to the list's datasets, takes the save point, puts the título and its instalment in
    // edit state and marks the título confirmed.
    TAlteraDadosDespesaFixaGerada(QWidget* owner, TClientDataSet& Titulos, TClientDataSet& Parcelas,
                                  TClientDataSet& ApropClassFinanceira, TClientDataSet& ApropCentroCusto,
                                  TClientDataSet& ApropAreas);
    ~TAlteraDadosDespesaFixaGerada() override;

    TCvDbEditChar* DBDocumento;
    QLineEdit* EdFornecedor;
    TCvDbEditDate* DbEDDataEmissao;
    TCvDbEditChar* DbECHistorico;
    TCvDbEditDate* DbEDDataVencimento;
    TCvDbEditDate* DbEDDataPrevisao;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbEditNum* DBENValorParcela;
    TCvDbLookupComboBox* DBLCBBancoCobranca;
    TCvDbLookupComboBox* DbLCBTipoPagamentoParcela;
    QPushButton *BtnConfirma, *BtnCancela;

    // The exits of the controls (each does nothing when its value did not change).
    bool SaiVencimento();
    bool SaiPrevisao();
    void SaiDocumento();
    // False (the value given back) when the título may not have its value changed.
    bool SaiValor();
    void SaiContaBancoTipo();
    bool Confirma();
    void Cancela();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool DataValida(TCvDbEditDate* Edit);
    TClientDataSet& titulos_;
    TClientDataSet& parcelas_;
    TClientDataSet* aprop_[3];
    TSavePoint ponto_;
    TDataSource* fonteTitulo_;
    TDataSource* fonteParcela_;
    TDateTime vencimentoEntrada_ = 0;
    TDateTime previsaoEntrada_ = 0;
    QString documentoEntrada_;
    Currency valorEntrada_;
    int chavesEntrada_[3] = {0, 0, 0};
};

// The dialog on the current título of the list; true when confirmed.
bool AbreAlteraDadosDespesaFixaGerada(QWidget* Owner, TClientDataSet& Titulos, TClientDataSet& Parcelas,
                                      TClientDataSet& ApropClassFinanceira, TClientDataSet& ApropCentroCusto,
                                      TClientDataSet& ApropAreas);
