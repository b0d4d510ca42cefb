#pragma once
// What the two settlement registers share (payables and receivables): a header of
// BAIXAPAGARRECEBER with one paid row per instalment, the charges of each row computed by the
// settlement rules (TCalculoEncargos), the header total kept as the sum of the rows, the default
// history and the guards against changing rows that later settlements depend on. The instalment's
// open value, its status and the bank movement are the database's.
#include "components/LibCadastroBase.h"
#include "payables/CalculoEncargos.h"

#include <memory>

class QGroupBox;
class QLineEdit;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditNum;
class TCvGroupBoxDetalhe;
class TCvSharedConnection;
class TCvToolBarDetalhe;
class TField;

class TCadBaixaTitulosBase : public TCadastroBase {
    Q_OBJECT
public:
    // Lado 'P' or 'R'.
    TCadBaixaTitulosBase(QWidget* owner, QChar Lado, const QString& Nome, const QString& Titulo,
                         const QString& ChildName, const QString& Provider);
    ~TCadBaixaTitulosBase() override;

    // header
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDocumento;
    TCvDbEditDate* DbEDDataPagamento;
    TCvDbEditNum* DbENValorPagoBaixa;
    TCvDbLookupComboBox* DbLCBTipoPagamento;
    QLineEdit* ECDescrTipoPagamento;
    TCvDbLookupComboBox* DbLCBContaDebitada;
    QLineEdit* ECAgencia;
    QLineEdit* ECHistorico; // the chosen standard history's name, beside its code
    QLineEdit* ECBanco;
    TCvDbLookupComboBox* DbLCBHistorico;
    TCvDbEditChar* DbECDescricaoHistorico;
    TCvDbEditChar* DbECObservacao;
    TCvDbEditChar* DBECUsuario;
    // paid rows
    TCvGroupBoxDetalhe* GBParcelasPagas;
    TCvToolBarDetalhe* TBarDParcelasPagas;
    TCvDbLookupComboBox* DbLCBTipoDocumento;
    QLineEdit* ECTipoDocumento;
    TCvDbLookupComboBox* DBLCBTitulos;
    TCvDbEditChar* DbECFornecedor;
    TCvDbEditDate* DbEDVencimento;
    TCvDbEditDate* DbEDPrevisao;
    TCvDbEditDate* DbEDPrazoMulta;
    TCvDbEditDate* DbEDPrazoDesconto;
    TCvDbEditDate* DbEDUltimoPagamento;
    TCvDbEditNum* DbENValorParcela;
    TCvDbEditNum* DbENPercentualJuros;
    TCvDbEditNum* DbENValorJuros;
    TCvDbEditNum* DbENPercentualMora;
    TCvDbEditNum* DbENValorMora;
    TCvDbEditNum* DbENPercentualDesconto;
    TCvDbEditNum* DbENValorDesconto;
    TCvDbEditNum* DbENAbatimentos;
    TCvDbEditNum* DbENValorPago;
    TCvDbCheckBox* DBCBBaixaTotal;
    TCvDbEditNum* DbENValorParcelaPago;
    TCvEditNum* ENTotalPagar;
    TCvEditNum* ENSaldoResidual;
    TCvDbGrid* DBGParcelasPagas;
    // the receivables' means of payment (none on payables)
    QGroupBox* GBComplemento = nullptr;

    TCvClientDataSet* cdsParcelasPagasBaixa() const { return cdsParcelas_.get(); }
    TCvClientDataSet* cdsDadosTitulo() const { return cdsDadosTitulo_.get(); }
    QChar Lado() const { return lado_; }

    void PreparaParametros() override;
    void AposAbrir() override;

    // The rules of the form, public for the form's tests.
    void CarregaDadosParcela();
    void RecalculaEncargos();
    void RecalculaParcelasPagas();
    void TotalizaBaixa();
    void HabilitaEncargos(bool Atraso);
    void DefineHistoricoPadrao();
    // Reopens the instalment data for an instalment.
    void AbreDadosTitulo(int PkParcela);
    // Sets the títulos lookup's SQL from the header and row now (DBLCBTitulosBeforeAtivaSelect).
    void DBLCBTitulosBeforeAtivaSelect();
    bool GravandoParcela = false;
    TDateTime DataBaixaPadrao = DataVazia;

protected:
    // The side's extras: the receivables' means of payment follow every total and kind shown.
    virtual void AtualizaMeioPagamento() {}
    virtual void TipoPagamentoExibido();
    // Refusals of "Altera" and "Exclue" before the common ones (true: go on).
    virtual bool PodeAlterar() { return true; }
    virtual bool PodeExcluir() { return true; }
    // The títulos lookup's condition of the side beyond the common ones.
    virtual QString CondicaoTitulosLado() const { return {}; }
    // The history texts and keys of the configuration.
    virtual QString HistoricoPadraoTexto() const = 0;
    virtual QString ChaveHistTituloNaBaixa() const = 0;
    virtual QString ChaveHistoricoBaixa() const = 0;
    virtual QString ChaveAprovacaoTitulos() const = 0;
    // Detail texts of "Altera" (the sides say it differently).
    virtual QString MensagemBaixaPosteriorAltera() const = 0;
    bool HeaderEmEdicao() const;
    bool LinhaEmEdicao() const;
    QString ConfigFinan(const QString& Chave) const;
    TCvSharedConnection* ConexaoPagar() const { return conexaoPagar_.get(); }

private:
    void ConfiguraMotor();
    // The row with the amount of the edit Campo as it is shown (not yet handed to the row).
    TLinhaBaixa LinhaComoExibida(QObject* Campo);
    void AplicaLinha();
    void MostraTotais();
    void CampoLinhaMudou(TField* f);
    void CampoCabecalhoMudou(TField* f);
    void MostraConta();
    bool VerificaBaixaPosteriorLinha(const QString& Mensagem);

    QChar lado_;
    TCalculoEncargos motor_{TVarianteEncargos::Baixa};
    TLinhaBaixa linha_;
    bool aplicando_ = false;
    TDateTime dataAnterior_ = DataVazia;
    int historicoAnterior_ = 0;
    std::unique_ptr<TCvClientDataSet> cdsParcelas_;
    std::unique_ptr<TCvSharedConnection> conexaoPagar_;
    std::unique_ptr<TCvClientDataSet> cdsDadosTitulo_;
    TDataSource* fonteParcelas_;
};
