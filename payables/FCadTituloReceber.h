#pragma once
// The receivable título: the payable form's header, totals, instalments and apportionments on the
// customer's side, plus its sellers with their commissions, the customer's default condition,
// seller and cost centre, the invoice's ICMS ST and IPI that a condition puts into the first
// instalment, and the guards of títulos that invoices, sales orders, pre-invoices and
// reimbursement calculations generated. Boletos, duplicatas and the calculation are opened by name.
#include "payables/LibCadTituloPagar.h"
#include "payables/RegrasTituloReceber.h"

class TClientDataSet;
class TCvDbCheckBox;
class TCvDbGrid;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;

class TCadTituloReceber : public TCadTituloPagarBase {
    Q_OBJECT
public:
    explicit TCadTituloReceber(QWidget* owner);
    ~TCadTituloReceber() override;

    // the customer combo (the base's entity combo)
    TCvDbLookupComboBox* DbLCBCliente;
    TCvDbEditNum* DBENValorDesconto;
    TCvDbEditNum* DBENValorCredito;
    TCvDbEditNum* DBENValorTotal;
    TCvDbLookupComboBox* DbLCBCondicaoPagamento;
    TCvDbEditNum* DBENQuantidadeParcelas;
    TCvDbLookupComboBox* DBLCBContaCorrenteGeral;
    TCvDbLookupComboBox* DBLCBTipoCobrancaGeral;
    TCvDbLookupComboBox* DBLCMoeda;
    TCvDbEditNum* DBENTotalMercadorias;
    TCvDbEditNum* DBENValorIcmsSubstTrib;
    TCvDbEditNum* DBENValorFcpSt;
    TCvDbEditNum* DBENTotalIpi;
    QLineEdit* DbECOrigem;

    TCvDbEditChar* DbECNumeroDocumento;
    TCvDbEditChar* DBENNossoNumero;
    QPushButton* BtnIrBoleto;

    QWidget* TsVendedores;
    TCvGroupBoxDetalhe* GBVendedores;
    TCvToolBarDetalhe* TBDVendedores;
    TCvDbLookupComboBox* DBLCBVendedor;
    TCvDbEditNum* DBENPercComissaoVendedor;
    TCvDbGrid* DBGVendedores;

    QPushButton* BtnBoleto;
    QPushButton* BtnImprimeDuplicata;
    QPushButton* BtnIrOrigem;

    TCvClientDataSet* cdsVendedores() const { return vendedores_.get(); }
    TCvClientDataSet* cdsAjustaFinanPedidoVenda() const { return ajusta_.get(); }

    void AtualizaConfiguracao() override;
    bool VerificaGravacao() override;
    void RecalculaTotal(bool Reescala) override;
    void DeslocaDataEmissao(TDateTime DataAnterior) override;
    void ReescalaParcelas(std::vector<TParcela>& Linhas, Currency Anterior, Currency Novo) override;

    // "Origem" of the current título.
    static QString Origem(TClientDataSet& Titulo);
    // The commission base of the current título.
    Currency BaseComissaoTitulo() const;
    // The condition was left with another one chosen: count, payment type and instalments from it.
    void SaiCondicao();
    // New instalments by the count and the condition (none: every 30 days), the invoice's ST and
    // IPI in the first one when the condition says so.
    void GeraParcelas();
    // The customer combo was left with another customer than Anterior: its rules, in order.
    void SaiCliente(int Anterior);
    // The customer's linked cost centre takes the whole original value.
    void AplicaCentroCustoCliente();
    // The seller of the row being edited changed: its percentage and commission follow.
    void SaiVendedor();
    // The commission of the current seller row from its percentage.
    void RecalculaComissao();
    // Every seller row takes the current base and its commission on it.
    void AtualizaComissoes();
    // The forecast date of the instalment being edited on a business day.
    void AjustaPrevisao();
    // The locks of the edit mode (after the toolbar enabled the panel).
    void AplicaBloqueios();
    // What the current instalment has been through (settlements, boleto, discount).
    TPassadoParcela PassadoParcela(int PkParcela);
    // Why the current título may not be deleted (empty: it may).
    QString MotivoExclusao();
    // False (message shown) when the título has a sales order and the database cannot adjust it.
    bool AjusteVendaDisponivel();

protected:
    void EntraEdicao() override;
    void VoltaConsulta() override;
    void SaiEntidade(int Anterior) override;
    void SaiValorOriginal(Currency Entrada) override;
    bool AntesDoCommit() override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void HabilitaBotoesParcela() override;
    bool PodeAlterarParcela() override;
    // The condition's flags and plan (empty when none is chosen).
    struct TCondicao {
        int NumeroParcelas = 0;
        QString Parcelamento, IcmsST, Ipi;
        int TipoPagamento = 0;
    };
    TCondicao LeCondicao(int Pk);
    Currency IcmsST() const;
    std::unique_ptr<TCvClientDataSet> vendedores_;
    std::unique_ptr<TCvClientDataSet> ajusta_;
    TDataSource* fonteVendedores_;
    // a count changed without a condition: instalments every 30 days
    void RegeraParcelas() override { GeraParcelas(); }
    int condicaoEntrada_ = 0;
    int vendedorEntrada_ = 0;
    // the instalment's forecast when the focus entered its edit
    TDateTime previsaoEntrada_ = 0;
    // the instalments may be spread again (none settled, with a boleto or discounted)
    bool parcelamentoLivre_ = true;
    int tipoPagamentoEntrada_ = 0, contaEntrada_ = 0, tipoCobrancaEntrada_ = 0;
    Currency percentualEntrada_;
};

// Opens the receivable títulos on Pk (the last one when 0).
int AbreCadTituloReceber(QWidget* Owner, int Pk);
