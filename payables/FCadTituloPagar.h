#pragma once
// The payable título: header, instalments from a payment condition or a count, the three
// apportionments, the observation and the customer who reimburses the expense. A título that came
// from an invoice, a payment order or a settlement keeps what those rely on locked; a simplified
// título is sent to its own form; the settlement and history of an instalment are opened by name.
#include "payables/LibCadTituloPagar.h"

class QCheckBox;
class TClientDataSet;
class TCvDbCheckBox;
class TCvDbGrid;
class TCvGroupBoxDetalhe;
class TCvSharedConnection;
class TCvToolBarDetalhe;

class TCadTituloPagar : public TCadTituloPagarBase {
    Q_OBJECT
public:
    explicit TCadTituloPagar(QWidget* owner);
    ~TCadTituloPagar() override;

    TCvDbEditNum* DBENValorDesconto;
    TCvDbEditNum* DBENValorCredito;
    TCvDbEditNum* DBENValorTotal;
    TCvDbLookupComboBox* DbLCBCondicaoPagamentoGeral;
    TCvDbEditNum* DBENQuantidadeParcelas;
    TCvDbLookupComboBox* DBLCBTipoCobrancaGeral;
    QLineEdit* DbECOrigem;
    TCvDbLookupComboBox* DbLCBCliente;

    TCvDbLookupComboBox* DBLCBBancoCobranca;
    // the payment code of a supplier's boleto (kept hidden by the form's design)
    TCvDbEditChar* DbECCodigoPagamento;
    TCvDbCheckBox* DbCBCodigoDeBarras;
    TCvDbEditChar* DBECIdentificacaoPagto;
    QPushButton* BtnImportaXML;
    QPushButton* BtnIrOrigem;
    QPushButton* BtnIrOrdemPagto;

    void AtualizaConfiguracao() override;
    bool VerificaGravacao() override;

    // "Origem" of the current título.
    static QString Origem(TClientDataSet& Titulo);
    // The condition was left with another one chosen: count, payment type and instalments from it.
    void SaiCondicao();
    // New instalments by the count and the plan (empty: every 30 days) on the total without rebates.
    void GeraParcelas(const QString& Plano);
    // The reimbursing customer changed: its cost centre takes the whole total.
    void SaiCliente();
    // The locks of the edit mode (after the toolbar enabled the panel).
    void AplicaBloqueios();
    // The instalment's payment code: decoded, its due date, value and bank taken or confirmed.
    bool ValidaCodigoPagamento();
    // The bar-code box was switched: a typed code is cleared after confirmation (False: kept).
    bool TrocaTipoCodigoPagamento(bool CodigoDeBarras);
    // "Baixa parcela" on the current instalment.
    void BaixaParcela();
    void HistoricoParcela();
    // An NF-e file becomes a new título in insert mode; False when the import stopped.
    bool ImportaXML(const QString& Arquivo);

protected:
    void EntraEdicao() override;
    void VoltaConsulta() override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    bool PodeExcluir();
    bool DesviaSimplificado(int Acao);
    void HabilitaBotoesParcela() override;
    bool PodeAlterarParcela() override;
    std::unique_ptr<TCvSharedConnection> conexaoReceber_;
    // a count changed without a condition: instalments every 30 days
    void RegeraParcelas() override { GeraParcelas(QString()); }
    int condicaoEntrada_ = 0;
    int bancoEntrada_ = 0, tipoCobrancaEntrada_ = 0, clienteEntrada_ = 0;
    // the instalment's forecast when the focus entered its edit
    TDateTime previsaoEntrada_ = 0;
};

// Opens the payable títulos on Pk (the last one when 0).
int AbreCadTituloPagar(QWidget* Owner, int Pk);
