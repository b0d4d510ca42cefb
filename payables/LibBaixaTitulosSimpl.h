#pragma once
// What the simplified settlements share (payables and receivables): one settlement header with
// exactly one paid row, for the instalment the caller names, saved through the settlement
// registers' providers in one transaction; the charges follow the simplified rules of
// TCalculoEncargos. The dialog is guarded by the register's rights: a user who may not insert
// (or, reopening, alter) settlements in the register cannot settle here either.
#include "payables/CalculoEncargos.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QFormLayout;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TCvEditNum;
class TCvSharedConnection;
class TDataSource;
class TField;

class TBaixaTitulosSimplBase : public QDialog {
    Q_OBJECT
public:
    // `Modulo` and `Provedor`: the settlement register of the side, named by the side's own unit
    // (a form's rights reach the modules its own files open).
    TBaixaTitulosSimplBase(QWidget* owner, QChar Lado, const QString& Modulo, const QString& Provedor, int PkBaixa,
                           int PkParcela);
    ~TBaixaTitulosSimplBase() override;

    TCvDbEditChar* DbECDocumento;
    TCvDbEditDate* DbEDDataPagamento;
    TCvDbEditChar* DbECTitulo;
    TCvDbEditChar* DbECCodigoTipoDocumento;
    TCvDbEditChar* DbECNomeEntidade;
    QLineEdit* ECDataEmissao;
    TCvDbEditDate* DbEDVencimento;
    TCvDbEditDate* DbEDPrevisao;
    TCvDbEditDate* DbEDPrazoMulta;
    TCvDbEditDate* DbEDPrazoDesconto;
    TCvDbEditNum* DbENValorParcela;
    TCvDbEditNum* DbENPercentualMora;
    TCvDbEditNum* DbENValorMora;
    TCvDbEditNum* DbENPercentualJuros;
    TCvDbEditNum* DbENValorJuros;
    TCvDbEditNum* DbENPercentualDesconto;
    TCvDbEditNum* DbENValorDesconto;
    TCvDbEditNum* DbENAbatimentos;
    TCvDbEditNum* DbENValorPago;
    TCvDbCheckBox* DBCBBaixaTotal;
    TCvEditNum* ENTotalPagar;
    TCvDbEditNum* DbENValorParcelaPago;
    TCvEditNum* ENSaldoResidual;
    TCvDbEditDate* DbEDUltimoPagamento;
    TCvDbLookupComboBox* DbLCBTipoPagamento;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    QLineEdit* ECAgencia;
    QLineEdit* ECBanco;
    TCvDbLookupComboBox* DbLCBHistorico;
    TCvDbEditChar* DbECDescricaoHistorico;
    TCvDbEditChar* DbECObservacao;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;

    TCvClientDataSet* cdsBaixa() const { return cdsBaixa_.get(); }
    TCvClientDataSet* cdsParcelasPagas() const { return cdsLinhas_.get(); }
    TCvClientDataSet* cdsDadosTitulo() const { return cdsDadosTitulo_.get(); }
    bool Confirmado = false;
    // Opens the instalment and the settlement, checks the rights and that a reopened settlement
    // can be changed here; false (with its message shown) when the dialog must not be shown.
    bool Inicia();
    // VALORPARCELAPAGO of the saved row, 0 when nothing was saved.
    Currency Resultado() const;
    // "&Confirma": validation, post and save; the dialog closes when saved.
    bool Confirma();
    void RecalculaEncargosSimpl();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    // The side's extras (the receivables' means of payment).
    virtual void AposIniciar() {}
    virtual void TipoPagamentoExibido();
    virtual void AtualizaMeioPagamento() {}
    virtual void AntesDeGravar() {}
    virtual QString FiltroTipos() const;
    virtual QString SqlContas(int Moeda) const;
    QString ConfigFinan(const QString& Chave) const;
    bool EmEdicao() const;
    QFormLayout* Layout() const { return layout_; }
    QChar lado_;
    int pkBaixa_;
    int pkParcela_;

private:
    void CarregaDadosParcelaSimpl(bool Nova);
    // The row with the amount of the edit Campo as it is shown (not yet handed to the row).
    TLinhaBaixa LinhaComoExibida(QObject* Campo);
    void AplicaLinha();
    void CampoLinhaMudou(TField* f);
    void CampoCabecalhoMudou(TField* f);
    void MostraConta();
    void MostraTotais();
    QString NomeForm() const;
    TCalculoEncargos motor_{TVarianteEncargos::Simplificada};
    TLinhaBaixa linha_;
    bool aplicando_ = false;
    TDateTime dataAnterior_ = DataVazia;
    int historicoAnterior_ = 0;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvSharedConnection> conexaoPagar_;
    std::unique_ptr<TCvClientDataSet> cdsBaixa_;
    std::unique_ptr<TCvClientDataSet> cdsLinhas_;
    std::unique_ptr<TCvClientDataSet> cdsDadosTitulo_;
    TDataSource* fonteBaixa_;
    TDataSource* fonteLinhas_;
    QFormLayout* layout_;
};
