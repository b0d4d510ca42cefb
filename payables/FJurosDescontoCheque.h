#pragma once
// The charges of one instalment about to be settled from a list (a batch settlement, a bank
// statement line, the títulos of a cheque or card operation): paid amount, interest, late fee,
// discount and abatements, edited in the caller's own record by the charges dialog's rules.
#include "payables/CalculoEncargos.h"

#include <QDialog>

class QPushButton;
class TClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvEditNum;
class TDataSource;
class TField;

class TJurosDescontoCheque : public QDialog {
    Q_OBJECT
public:
    TJurosDescontoCheque(QWidget* owner, TClientDataSet& Titulos);
    ~TJurosDescontoCheque() override;

    TDataSource* DSTitulos;
    TCvDbEditChar* DBECNomeFornecedor;
    TCvDbEditChar* DBECDocumento;
    TCvDbEditNum* DBENValor;
    TCvDbEditDate* DBEDDataVencimento;
    TCvDbEditDate* DBEDEmissao;
    TCvDbEditNum* DbENValorPago;
    TCvDbEditDate* DBEDPrazoMora;
    TCvDbEditNum* DbENPercentualMora;
    TCvDbEditNum* DbENValorMora;
    TCvDbEditNum* DbENPercentualJuros;
    TCvDbEditNum* DbENValorJuros;
    TCvDbEditDate* DBEDPrazoDesconto;
    TCvDbEditNum* DbENPercentualDesconto;
    TCvDbEditNum* DbENValorDesconto;
    TCvDbEditNum* DBENAbatimentos;
    TCvDbCheckBox* DBCBBaixaTotal;
    TCvDbEditNum* DBENValorPagoParcela;
    TCvEditNum* ENSaldoResidual;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;

    // Puts the caller's record in edit mode.
    void Inicia();
    // "&Confirma": the last adjustment, post, close with OK.
    void Confirma();

protected:
    void reject() override;

private:
    TLinhaBaixa Le() const;
    void Grava(const TLinhaBaixa& L);
    void CampoMudou(TField* f);
    void MostraSaldo();
    TClientDataSet& titulos_;
    TCalculoEncargos motor_{TVarianteEncargos::Dialogo};
    TLinhaBaixa linha_;
    bool aplicando_ = false;
};

// Edits the current record of Titulos; true when confirmed (posted), false when cancelled.
bool AbreJurosDescontoCheque(QWidget* Owner, TClientDataSet& Titulos);
