#pragma once
// Payment conditions of the company's group (or of the company): into how many instalments a
// título is split, after how many days each falls due and which share each takes (the plan,
// edited in the plan editor and shown in a grid below the fields).
#include "components/LibCadastroBase.h"

#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;

class TCadCondicaoPagamento : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadCondicaoPagamento(QWidget* owner);
    ~TCadCondicaoPagamento() override;

    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvDbEditNum* DBENNumeroParcelas;
    TCvDbEditNum* DBENDesconto;
    TCvDbLookupComboBox* DbLCBTipoPagamentoParcela;
    QLineEdit* EdDescricaoTipoPagamento;
    QPushButton* BtnDefinirDiasAlternados;
    TCvDbGrid* DBGParcelas;
    TCvDbCheckBox* DBCBIcmsST1aParcela;
    TCvDbCheckBox* DBCBIpi1aParcela;
    QGroupBox* GBUsarEm;
    TCvDbCheckBox* DBCBUsarContasReceber;
    TCvDbCheckBox* DBCBUsarContasPagar;

    // The plan of the current record as rows Parcela, Dias, Percentual (no provider).
    TClientDataSet* cdsParcelas() const { return parcelas_.get(); }
    void AposAbrir() override;
    // Rebuilds the plan rows from PARCELAMENTO.
    void MontaParcelas();
    // The count's edit was left: a changed count resets the plan to equal shares and opens the
    // plan editor.
    void SaiNumeroParcelas();
    // Opens the plan editor on the current count and plan; a confirmed plan is written back.
    void DefineParcelamento();

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    std::unique_ptr<TClientDataSet> parcelas_;
    TDataSource* fonteParcelas_;
    int numeroAoEntrar_ = 0;
};

int AbreCadCondicaoPagamento(QWidget* Owner, int Pk);
