#pragma once
// The card administrators of the company's group (or of the company): who pays the card sales,
// after how many days, with which fees per number of instalments, into which bank account.
#include "components/LibCadastroBase.h"

#include <memory>

class QGroupBox;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditChar;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;

class TCadAdmCartaoCredito : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadAdmCartaoCredito(QWidget* owner);
    ~TCadAdmCartaoCredito() override;
    TCvDbEditNum* DbENCodAdmCartao;
    TCvDbEditChar* DbECNome;
    TCvDbEditChar* DbECApelido;
    TCvDbEditChar* DbECCodigoIdentificacao;
    TCvDbEditChar* DbECEndereco;
    TCvDbEditChar* DbECBairro;
    TCvDbEditChar* DbECCidade;
    TCvDbLookupComboBox* DbLCBEstado;
    TCvDbEditChar* DbECCep;
    TCvDbEditChar* DbECTelefone;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbLookupComboBox* DbLCBCredenciadora;
    TCvDbCheckBox* DbCBCartaoCredito;
    TCvDbEditNum* DbENQtdeDiasCredito;
    TCvDbCheckBox* DbCBCartaoDebito;
    TCvDbEditNum* DbENQtdeDiasDebito;
    TCvDbEditNum* DbENPercTaxaDebito;
    TCvGroupBoxDetalhe* GBParcelas;
    TCvToolBarDetalhe* TBarParcelas;
    TCvDbEditNum* DbENNumeroParcelas;
    TCvDbEditNum* DbENPercTaxaCredito;
    TCvDbGrid* GridParcelas;
    QGroupBox* GBContasContabeis;
    TCvEditChar* ECContaContabil;
    TCvEditChar* ECContaDespAdministradora;

    TCvClientDataSet* cdsParcelas() const { return cdsParcelas_.get(); }
    TCvClientDataSet* cdsContaContabil() const { return cdsContaContabil_.get(); }
    void PreparaParametros() override;
    void AposAbrir() override;
    // The card kinds: credit ticked unlocks the fee lines, cleared deletes them and empties the
    // credit days; debit cleared empties its days and fee.
    void AplicaCartaoCredito();
    void AplicaCartaoDebito();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void MostraContas();
    std::unique_ptr<TCvClientDataSet> cdsParcelas_;
    std::unique_ptr<TCvClientDataSet> cdsContaContabil_;
    bool integraContabil_ = false;
    bool encolhido_ = false;
};

int AbreCadAdmCartaoCredito(QWidget* Owner, int Pk);
