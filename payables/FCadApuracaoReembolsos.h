#pragma once
// The reimbursement calculation: one customer's reimbursements netted into one receivable título
// (credits less debits), with the título's instalments from a payment condition or a count and
// its apportionments by class, area and cost centre, saved with the header in one transaction.
// The título follows the header: its value, dates, customer and name come from the calculation.
#include "components/LibCadastroBase.h"
#include "platform/core/Currency.h"

#include <memory>

class QPushButton;
class QTabWidget;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;
class TPainelApropriacoes;

class TCadApuracaoReembolsos : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadApuracaoReembolsos(QWidget* owner);
    ~TCadApuracaoReembolsos() override;

    TCvDbEditNum* DbENCodigo;
    TCvDbLookupComboBox* DbLCBCliente;
    TCvDbEditDate* DbEDData;
    TCvDbEditNum* DbENValor;
    QTabWidget* PCApuracao;
    QWidget* TSReembolsos;
    TCvDbGrid* DBGReembolsos;
    QPushButton* BtnSelecaoReembolsos;
    QPushButton* BtnTituloPagar;
    QWidget* TSTituloReceber;
    QTabWidget* PCTitulo;
    QWidget* TSTitulos;
    TCvDbEditChar* DbECDocumento;
    TCvDbLookupComboBox* DbLCBCondicaoPagamento;
    TCvDbEditNum* dbENQtdeParcelas;
    TCvDbEditNum* DbENValorTitulo;
    TCvDbLookupComboBox* DbLCBHistorico;
    TCvDbEditChar* DbECHistorico;
    TCvGroupBoxDetalhe* GBParcelas;
    TCvToolBarDetalhe* TBDParcelas;
    TCvDbEditChar* DbECDocumentoParcela;
    TCvDbEditDate* DbEDDataVencimento;
    TCvDbEditDate* DbEDDataPrevisao;
    TCvDbEditNum* DbENValorParcela;
    TCvDbGrid* DBGParcelas;
    QPushButton* BtnParcelamento;
    std::unique_ptr<TPainelApropriacoes> Apropriacoes;

    TClientDataSet& cdsReembolsos() const;
    TClientDataSet& cdsTitulosReceber() const;
    TClientDataSet& cdsParcelas() const;

    void PreparaParametros() override;
    void AposAbrir() override;

    // Σ credits − Σ debits of the listed reimbursements.
    Currency ValorReembolsos() const;
    // The header's value recomputed; when it changed, the título follows it (not regenerated).
    void AtualizaValor();
    // The título rebuilt after the header or its condition or count changed (Regenera: the
    // instalments are made anew instead of rescaled).
    void AtualizaTituloApuracao(bool Regenera);
    // The título in edit state, created when the calculation has none.
    void EditaTitulo();
    // "Seleção de Reembolsos".
    void SelecionaReembolsos();
    // The customer combo was left: with reimbursements listed, a change asks first (Não restores).
    void SaiCliente();
    // The condition combo and the count were left.
    void SaiCondicao();
    void SaiQuantidade();
    // The history combo and the history text were left.
    void SaiHistorico();
    void SaiTextoHistorico();
    // Why the calculation may not be changed (Exclusao false) or deleted (true); empty when it may.
    QString MotivoRecusa(bool Exclusao) const;
    // The checks of "Grava" (message shown; false stops the save).
    bool VerificaGravacao();

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void EntraEdicao();
    void VoltaConsulta();
    void HabilitaTitulo();
    void HabilitaAbasApropriacao(bool Habilita);
    void AplicaCentroCustoCliente();
    void LimpaTitulo();
    QString DocumentoTitulo() const;
    std::unique_ptr<TCvClientDataSet> reembolsos_, titulo_, parcelas_;
    TDataSource *fonteReembolsos_, *fonteTitulo_, *fonteParcelas_;
    QString clienteTexto_;
    int clienteEntrada_ = 0;
    int condicaoEntrada_ = 0;
    int quantidadeEntrada_ = 0;
    int historicoEntrada_ = 0;
    QString textoHistoricoEntrada_;
};

void AbreCadApuracaoReembolsos(QWidget* Owner, int Pk);
