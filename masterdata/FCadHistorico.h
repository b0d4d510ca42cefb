#pragma once
// Standard histories of the company's group (or of the company): the coded text of títulos,
// settlements and movements, with the defaults an entry takes from it (class, area or area table,
// cost centre or cost-centre table) and, per company, its accounting account.
#include "components/LibCadastroBase.h"

#include <memory>

class QGroupBox;
class QLabel;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TDataSource;

class TCadHistorico : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadHistorico(QWidget* owner);
    ~TCadHistorico() override;
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvDbLookupComboBox* DbLCBClassFinanceira;
    TCvDbLookupComboBox* DbLCBAreas;
    TCvDbLookupComboBox* DbLCBRateioAreas;
    TCvDbLookupComboBox* DbLCBCentroCusto;
    TCvDbLookupComboBox* DbLCBRateioCentroCusto;
    QGroupBox* GBUtilizarEm;
    TCvDbCheckBox* DbCBContasPagar;
    TCvDbCheckBox* DbCBContasReceber;
    TCvDbCheckBox* DbCBMovtoBancario;
    TCvDbCheckBox* DbCBLancamentoCaixa;
    TCvDbCheckBox* DbCBIntegraProvisao;
    QGroupBox* GBIntegracaoContabil;
    QLabel* LblContaContabil;
    TCvDbLookupComboBox* DbLCBContaContabil;
    TCvClientDataSet* cdsContaContabil() const { return cdsContaContabil_.get(); }

    void AposAbrir() override;
    // What the company's configuration lets the user edit and see.
    void AplicaConfiguracao();
    // A single area excludes an area table, a single cost centre a cost-centre table.
    void AplicaExclusivos();
    // The history's account for the selected company (empty when none).
    QString CalcContaContabil() const;
    void DefineContaContabil(const QString& Conta);
    // Writes the account into the company's row of kind 1 (inserted, changed or deleted).
    void GravaContaContabil();
    bool ClasseValida();
    bool ContaValida();

private:
    void MostraContaContabil();
    std::unique_ptr<TCvClientDataSet> cdsContaContabil_;
    TDataSource* fonteConta_;
};

int AbreCadHistorico(QWidget* Owner, int Pk);
