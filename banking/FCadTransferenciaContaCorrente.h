#pragma once
// "Transferência entre Contas Corrente": a debit on the origin account and a credit on the
// destination account that points to it, edited and saved together as one record.
#include "components/LibCadastroBase.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <memory>

class QGroupBox;
class TCvClientDataSet;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TDataSource;

// The values of a statement line: 'D' when its account is the origin, 'C' the destination.
struct TPresetsTransferencia {
    QString IDLctoBanco;
    QString DebitoCredito;
    int ContaCorrente = 0;
    TDateTime DataCompensacao = DataVazia;
    Currency Valor;
};

class TCadTransfContaCorrente : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadTransfContaCorrente(QWidget* owner, TPresetsTransferencia Presets = {});
    ~TCadTransfContaCorrente() override;

    TCvDbEditNum* DbENLancamento;
    TCvDbLookupComboBox* DbLCBContaOrigem;
    TCvDbEditChar* DbECDocumento;
    TCvDbEditDate* DbEDDataEmissao;
    TCvDbEditNum* DbENValor;
    TCvDbEditDate* DbEDDataCompensacao;
    TCvDbLookupComboBox* DbLCBHistoricoOrigem;
    TCvDbEditChar* DbECDescricaoHistorico;
    QGroupBox* GBDestino;
    TCvDbLookupComboBox* DbLCBContaDestino;
    TCvDbLookupComboBox* DbLCBHistoricoDestino;
    TCvDbEditChar* DbECDescricaoHistoricoDestino;
    TCvDbEditNum* DbENValorDestino;

    TCvClientDataSet* cdsDestino() const { return destino_.get(); }
    bool ModoExtrato() const { return !presets_.IDLctoBanco.isEmpty(); }

    void PreparaParametros() override;
    void AposAbrir() override;
    // Run when either account or the origin amount changes: the destination amount is typed only
    // between accounts of different currencies, otherwise it is the origin's.
    void AjustaValorDestino();
    // The two accounts are not the same account.
    bool ValidaContas();
    // The movement number is not another movement's of the company ("Código já existe").
    bool ValidaLancamento();
    void SaiHistoricoOrigem();
    void SaiHistoricoDestino();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void LigaDestino();
    void NovaOrigem();
    void NovoDestino();
    void EntraEdicao();
    int MoedaConta(int Conta) const;
    TPresetsTransferencia presets_;
    std::unique_ptr<TCvClientDataSet> destino_;
    TDataSource* fonteDestino_;
    bool mostrado_ = false;
    int historicoOrigem_ = 0, historicoDestino_ = 0;
};

int AbreCadTransferenciaContaCorrente(QWidget* Owner, int Pk, const QString& IDLctoBanco = {},
                                      const QString& DebitoCredito = {}, int ContaCorrente = 0,
                                      TDateTime DataCompensacao = DataVazia, Currency Valor = {});
