#pragma once
// The company's bank accounts: agency, kind, CNAB folders and batch numbering, PIX key, the
// collection wallets with their boleto settings, and the accounting accounts.
#include "components/LibCadastroBase.h"

#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvDbRadioGroup;
class TCvEditChar;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;

class TCadContaCorrente : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadContaCorrente(QWidget* owner);
    ~TCadContaCorrente() override;
    TCvDbLookupComboBox* DbLCBAgencia;
    QLineEdit* EdBanco;
    TCvDbEditChar* DbECContaCorrente;
    TCvDbEditChar* DbECDigitoVerificador;
    TCvDbLookupComboBox* DbLCBTipoConta;
    TCvDbEditChar* DbECIdentificacaoEmpresa;
    TCvDbCheckBox* DbCBGeraCodigoLoteRemessa;
    TCvDbEditNum* DbENUltimoCodigoLoteRemessa;
    TCvDbEditChar* DbECDirRemessaCobranca;
    QPushButton* BtnDirRemessa;
    TCvDbEditChar* DbECDirRetornoCobranca;
    QPushButton* BtnDirRetorno;
    TCvDbEditNum* DbENNumeroUltimoCheque;
    TCvDbEditDate* DbEDConciliacaoConcluida;
    TCvDbLookupComboBox* DbLCBBeneficiario;
    TCvDbLookupComboBox* DbLCBMoeda;
    TCvDbLookupComboBox* DbLCBTipoChavePix;
    TCvDbEditChar* DbECChavePix;
    TCvDbCheckBox* DbCBAtivo;
    // wallets
    TCvGroupBoxDetalhe* GBCarteiras;
    TCvToolBarDetalhe* TBarDCarteiras;
    TCvDbEditNum* DbENCodigoCarteira;
    TCvDbCheckBox* DbCBGeraNumeroBoleto;
    TCvDbEditChar* DbECNumeroUltimoBoleto;
    TCvDbEditNum* DbENSequenciaAtualBoleto;
    TCvDbRadioGroup* DbRGFormaEmissaoBoleto;
    TCvDbEditNum* DbENDiasParaProtesto;
    TCvDbRadioGroup* DbRGProtestoDiasUteis;
    TCvDbLookupComboBox* DbLCBInstrucao1;
    TCvDbLookupComboBox* DbLCBInstrucao2;
    TCvDbLookupComboBox* DbLCBInstrucao3;
    TCvDbLookupComboBox* DbLCBInstrucao4;
    TCvDbEditChar* DbECMensagemBoleto;
    TCvDbEditChar* DbECModalidade;
    TCvDbLookupComboBox* DbLCBConfigRemessaCNAB;
    TCvDbEditNum* DbENDiasParaCredito;
    TCvDbCheckBox* DbCBUsaQRCode;
    TCvDbCheckBox* DbCBAtivoCarteira;
    TCvDbGrid* GridCarteiras;
    // accounting
    QGroupBox* GBDadosContabeis;
    TCvEditChar* ECContaContabil;
    TCvEditChar* ECContaDuplDescontadas;
    TCvEditChar* ECContaDespDuplDescontadas;

    TCvClientDataSet* cdsCarteiras() const { return cdsCarteiras_.get(); }
    TCvClientDataSet* cdsContaContabil() const { return cdsContaContabil_.get(); }
    void PreparaParametros() override;
    void AposAbrir() override;
    // The account number is not used by another account of the agency in the company.
    bool ContaValida();
    // PIX key type 1 keeps the key empty and locked.
    void AplicaTipoChavePix();
    // Batch numbering: the last batch is editable only with it, 0 without it.
    void AplicaLoteRemessa();
    // The wallet's boleto numbering: the start is editable only with it, 0 without it.
    void AplicaGeraNumeroBoleto();
    // Why the company's code at the bank cannot be kept ("" when it can): at most the column's 8
    // characters, digits only, and with it the boletos of each wallet of the account composed by
    // the bank's rules.
    QString MotivoIdentificacaoEmpresa(const QString& Identificacao);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void MostraBancoEContas();
    void EscolhePasta(const QString& Campo);
    std::unique_ptr<TCvClientDataSet> cdsCarteiras_;
    std::unique_ptr<TCvClientDataSet> cdsContaContabil_;
    bool integraContabil_ = false;
};

int AbreCadContaCorrente(QWidget* Owner, int Pk);
