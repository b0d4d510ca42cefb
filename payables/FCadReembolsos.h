#pragma once
// Reimbursements of customers: amounts a customer owes back (credits) or that reduce what it owes
// (debits), kept one by one until a calculation gathers them into a receivable título. A
// reimbursement that a calculation holds, or that came from a payable título, belongs to that
// document and is neither changed nor deleted here.
#include "components/LibCadastroBase.h"

class QPushButton;
class TCvDbComboBox;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TCvDbMemo;

class TCadReembolsos : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadReembolsos(QWidget* owner);

    TCvDbEditNum* DbENCodigo;
    TCvDbLookupComboBox* DbLCBCliente;
    TCvDbEditDate* DbEDData;
    TCvDbEditNum* DbENValor;
    TCvDbComboBox* DBCBTipoMovimento;
    TCvDbLookupComboBox* DbLCBHistorico;
    TCvDbMemo* DbECHistorico;
    TCvDbEditNum* DbENCodigoApuracao;
    TCvDbEditDate* DbEDDataApuracao;
    QPushButton* SBApuracao;
    QPushButton* BtnTituloPagar;

    void PreparaParametros() override;
    // Why the current reimbursement may not be changed (Exclusao false) or deleted (true); empty
    // when it may.
    QString MotivoRecusa(bool Exclusao) const;
    // "Título a Pagar": the payable título of the current row, then the row read again.
    void AbreTituloPagar();
    // "Título a Pagar" enabled while browsing a row tied to a payable título.
    void HabilitaTituloPagar();
    // The calculation of the current row.
    void AbreApuracao();
    // The chosen customer's name into the grid's column.
    void CopiaNomeCliente();
};

void AbreCadReembolsos(QWidget* Owner, int Pk);
