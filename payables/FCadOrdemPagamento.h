#pragma once
// Payment orders: the numbered authorisation to pay one payable título, with who issued it and
// when, how the título is to be paid (payment type, charge type, company account, written into
// the título and its unpaid instalments in the order's own transaction) and, for a deposit, the
// supplier's bank account. A título has one order at most.
#include "components/LibCadastroBase.h"

#include <memory>

class QPushButton;
class QTabWidget;
class TCvClientDataSet;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TCvDbMemo;
class TDataSource;

class TCadOrdemPagamento : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadOrdemPagamento(QWidget* owner);
    ~TCadOrdemPagamento() override;

    TCvDbEditNum* DBENCodigo;
    TCvDbEditChar* DbECUsuario;
    TCvDbEditDate* DbEDData;
    TCvDbLookupComboBox* DbLCBFornecedor;
    TCvDbLookupComboBox* DbLCBTipoDocumento;
    TCvDbLookupComboBox* DBLCBTitulo;
    TCvDbEditDate* DbEDDataEmissao;
    TCvDbEditNum* DbENValorTotal;
    TCvDbEditNum* DbENQtdeParcelas;
    TCvDbEditDate* DbEDDataLancamento;
    TCvDbEditChar* DbECHistorico;
    TCvDbLookupComboBox* DbLCBCondicaoPagamento;
    TCvDbLookupComboBox* DBLCBTipoCobranca;
    TCvDbLookupComboBox* DbLCBTipoPagamento;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbLookupComboBox* DbLCBBanco;
    TCvDbEditChar* DbECAgencia;
    TCvDbEditChar* DbECNumeroConta;
    TCvDbEditChar* DBECFavorecido;
    QTabWidget* PCObservacoes;
    TCvDbMemo* DbMObservacaoTitulo;
    TCvDbMemo* DbMDivergencias;

    TCvClientDataSet* cdsTituloPagar() const { return titulo_.get(); }
    TCvClientDataSet* cdsParcelas() const { return parcelas_.get(); }

    // The keys the opener passes for a new order from a título.
    int PkFornecedor = 0, PkTipoDocumento = 0, PkTitulo = 0;

    void PreparaParametros() override;
    void AposAbrir() override;
    // The first showing: document types off without the configuration; a new order pre-filled
    // from the título when the list is empty and a supplier was given.
    void PreparaExibicao();
    // Entering insert or edit mode: company, user, date and time of this edit.
    void EntraEdicao();
    // Bank, agency, account and favoured name only for a deposit (nulled otherwise).
    void AplicaTipoPagamento();
    // The título of the order loaded (reopened when the order names another).
    void CarregaTitulo();
    // The supplier or the document type changed: the título is chosen again.
    void LimpaTitulo();
    // Writes the payment type, charge type and account into the título's unpaid instalments and
    // applies the título in the order's transaction; false when the apply failed.
    bool GravaTitulo();
    // "Imprime": the emission of the current order.
    void Imprime();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool Editando() const;
    void EditaTitulo();
    std::unique_ptr<TCvClientDataSet> titulo_;
    std::unique_ptr<TCvClientDataSet> parcelas_;
    TDataSource* fonteTitulo_;
    bool exibido_ = false;
};

void AbreCadOrdemPagamento(QWidget* Owner, int Pk, int PkFornecedor, int PkTipoDocumento, int PkTitulo);
