#pragma once
// "Seleção para Fluxo Caixa": the period, the sources of future money, the daily sales and
// purchase estimates from the invoice history, and what enters the opening balance (accounts,
// weighted overdue títulos and troubled cheques); generates the flow and stays open.
#include "analysis/FluxoCaixa.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QPushButton;
class QTabWidget;
class TCvClientDataSet;
class TCvConfiguracaoPadraoForm;
class TCvDbGrid;
class TCvEditDate;
class TCvEditNum;
class TCvSharedConnection;
class TDataSource;
struct TParametrosFluxoCaixa;

class TSelConFluxoCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TSelConFluxoCaixa(QWidget* Owner);
    ~TSelConFluxoCaixa() override;

    // Weekend days that count as business days (set by the opener).
    bool SabadoUtil = true;
    bool DomingoUtil = false;

    int ContaDiasUteis(const QDate& Inicial, const QDate& Final);
    bool EhFeriadoCadastrado(const QDate& Data);
    Currency TotalVendasPeriodo();
    Currency TotalComprasPeriodo();
    bool UsaFinanceiroPeloPedido();
    // The values as the result form takes them.
    TParametrosFluxoCaixa Parametros() const;
    void GeraFluxo();
    void SalvaConfiguracao();
    void RestauraConfiguracao();
    // Recomputes one side's estimate (true: sales): business days from the history date, or
    // from the typed count when SoValor.
    void CalculaEstimativa(bool Vendas, bool SoValor);
    TCvClientDataSet* cdsSelecaoContas() const { return cdsSelecaoContas_.get(); }
    // The result form, replaced by tests.
    static std::function<void(QWidget*, const TParametrosFluxoCaixa&)> AbreResultado;

    QTabWidget* Paginas = nullptr;
    TCvEditDate *EDEmissaoInicial = nullptr, *EDEmissaoFinal = nullptr;
    QCheckBox *cbPedidosCompra = nullptr, *cbPedidosVenda = nullptr, *cbCartoes = nullptr, *cbCheques = nullptr,
              *CBDespesasFixas = nullptr, *CBContratos = nullptr, *CBEstimativaVenda = nullptr,
              *CBEstimativaCompra = nullptr;
    TCvEditDate *EDDataInicialMediaVendas = nullptr, *EDDataInicialMediaCompras = nullptr;
    TCvEditNum *ENDiasUteisVendas = nullptr, *ENMediaVendas = nullptr, *ENDiasCarenciaVendas = nullptr;
    TCvEditNum *ENDiasUteisCompras = nullptr, *ENMediaCompras = nullptr, *ENDiasCarenciaCompras = nullptr;
    TCvDbGrid* DBGContas = nullptr;
    QPushButton *BtnMarca = nullptr, *BtnDesmarcaTodos = nullptr, *BtnMarcaTodos = nullptr;
    // The eight cheque groups in their order, then the overdue títulos.
    TCvEditNum* EnDiasCheques[kGruposCheques] = {};
    TCvEditNum* EnPercCheques[kGruposCheques] = {};
    TCvEditNum *EnDiasAtrasoTitPagar = nullptr, *EnPercAtrasoTitPagar = nullptr;
    TCvEditNum *EnDiasAtrasoTitReceber = nullptr, *EnPercAtrasoTitReceber = nullptr;
    QPushButton *BBOk = nullptr, *BtnSalvar = nullptr, *BtnRestaurar = nullptr, *BtnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MarcaAtual();
    void MarcaTodos(bool Marca);
    void LigaEstimativa(bool Vendas, bool Liga);
    void CarregaFeriados();

    std::unique_ptr<TCvSharedConnection> conexao_, conexaoConsulta_;
    std::unique_ptr<TCvClientDataSet> cdsSelecaoContas_, cdsTotalNotasSaidas_, cdsTotalNotasEntradas_,
        cdsFeriados_, cdsConfigLoja_;
    std::unique_ptr<TDataSource> dsContas_;
    TCvConfiguracaoPadraoForm* configuracao_ = nullptr;
    TCalendarioFluxo calendario_;
    bool mostrado_ = false;
};

void AbreSelConFluxoCaixa(QWidget* Owner);
