#pragma once
// The boleto register: one bank collection document of the company with the receivable
// instalments it covers and its status history. A new boleto is born "Boleto Gerado"; the wallet
// numbers it on save when it numbers its boletos (the number drawn inside the save's transaction,
// so a failed save gives it back); the user may add "Cancelado" and "Alterado" rows by hand.
#include "components/LibCadastroBase.h"

#include "collection/RegrasCadastroBoletos.h"

#include <memory>
#include <vector>

class QLineEdit;
class QPushButton;
class TCvClientDataSet;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvDbMemo;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;
class TField;
class TAcessoDadosBoletos;

class TCadBoletos : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadBoletos(QWidget* owner);
    ~TCadBoletos() override;

    TCvDbEditChar* DbECNossoNumero;
    TCvDbEditChar* DbECDigitoVerificador;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    QLineEdit* ECBancoAgencia;
    TCvDbLookupComboBox* DbLCBCarteira;
    TCvDbEditChar* DbECNumeroDocumento;
    TCvDbEditChar* DbECCliente;
    TCvDbEditDate* DbEDEmissao;
    TCvDbEditDate* DbEDVencimento;
    TCvDbEditNum* DbENValor;
    TCvDbEditNum* DbENValorAbatimento;
    TCvDbEditNum* DbENPercDesconto;
    TCvDbEditNum* DbENValorDesconto;
    TCvDbEditDate* DbEDLimiteDesconto;
    TCvDbEditNum* DbENPercMulta;
    TCvDbEditDate* DbEDDataMulta;
    TCvDbEditNum* DbENPercMora;
    TCvDbEditDate* DbEDDataMora;
    TCvDbLookupComboBox* DbLCBInstrucao[4];
    TCvDbMemo* DbMInstrucoesAdicionais;
    QLineEdit* ECValorLiquido;
    QPushButton* BtnCopiarLinhaDigitavel;

    TCvGroupBoxDetalhe* GBParcelas;
    TCvToolBarDetalhe* TBarParcelas;
    TCvDbLookupComboBox* DbLCBTipoDocumento;
    TCvDbLookupComboBox* DbLCBParcela;
    TCvDbGrid* GridParcelas;

    TCvGroupBoxDetalhe* GBHistorico;
    TCvToolBarDetalhe* TBarHistorico;
    TCvDbLookupComboBox* DbLCBStatus;
    TCvDbEditDate* DbEDDataHistorico;
    TCvDbEditChar* DbECObservacao;
    TCvDbGrid* GridHistorico;

    TCvClientDataSet* cdsParcelas() const { return cdsParcelas_.get(); }
    TCvClientDataSet* cdsHistorico() const { return cdsHistorico_.get(); }

    void PreparaParametros() override;
    void AposAbrir() override;

    // VALOR := the sum of the instalment totals, then the discount.
    void RecalculaValor();
    // VALORDESCONTO := (VALOR - VALORABATIMENTO) x PERCDESCONTO / 100 while editing a boleto
    // with a discount rate.
    void RecalculaDesconto();
    // The three dates derived from the due date and the configured day offsets.
    void AplicaDiasVencimento();
    // "Boleto já cadastrado." when another boleto of the company and wallet has the number.
    bool CarteiraSuportada();
    bool CarteiraValida();
    // The check of the manual history row being saved (its message shown).
    bool ValidaHistorico();
    void CopiaHistorico();
    // The status derived from the history by the database: code and description.
    std::pair<int, QString> StatusAtual() const;
    // Puts the typeable line of the current boleto on the clipboard (or tells why not).
    void CopiaLinhaDigitavel();

private:
    friend class TAcessoDadosBoletos;
    // The nosso número of a save, drawn in the save's transaction; or, for a boleto that has one,
    // its check digit brought in line with the dates the boleto prints with.
    void NumeraNaTransacao();
    void AcertaDigitoNossoNumero(TDateTime Emissao, TDateTime Vencimento);
    void ContaEscolhida();
    void SaiConta();
    void SaiCarteira();
    void ParcelaEscolhida(TField& Campo);
    void MostraBancoAgencia();
    void MostraValorLiquido();
    void AjustaControles();
    int CarteiraAtual() const;

    std::unique_ptr<TCvClientDataSet> cdsParcelas_, cdsHistorico_, cdsProxNumBoleto_;
    std::unique_ptr<TAcessoDadosBoletos> acesso_;
    std::vector<THistoricoExistente> copiaHistorico_;
    int carteiraInicioEdicao_ = 0;
    int contaAnterior_ = 0;
    bool numerar_ = false;
    bool numerou_ = false;
    // the save of the boleto's own data checks its stored digit against the dates (once per save)
    bool acertaDigito_ = false;
    QString numeroAnterior_, digitoAnterior_;
    TDateTime emissaoAnterior_ = 0, vencimentoAnterior_ = 0;
    Currency percDescontoAnterior_;
};

int AbreCadBoletos(QWidget* Owner, int Pk);
