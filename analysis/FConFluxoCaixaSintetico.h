#pragma once
// "Fluxo Caixa Sintético": the day-by-day cash flow of the current company with its opening
// balance, general summary, per-day analytic lists with drill-down, two printouts and two charts.
#include "analysis/RelatoriosFluxoCaixa.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TCvClientDataSet;
class TCvDbGrid;
class TCvEditNum;
class TCvSharedConnection;
class TDataSource;
class QChartView;

// What the selection hands over (the accounts dataset carries the mark "CalcMarcado").
struct TParametrosFluxoCaixa {
    TClientDataSet* ContasSelecionadas = nullptr;
    QDate DataInicial, DataFinal;
    int DiasAtrasoTitPagar = 0;
    Currency PercAtrasoTitPagar;
    int DiasAtrasoTitReceber = 0;
    Currency PercAtrasoTitReceber;
    std::array<TGrupoCheques, kGruposCheques> Cheques{};
    Currency MediaVendas, MediaCompras;
    int DiasCarenciaVendas = 0, DiasCarenciaCompras = 0;
    bool SabadoUtil = true, DomingoUtil = false;
    bool IncluiPedVenda = true, IncluiPedCompra = true, IncluiCheques = true, IncluiCartoes = true;
    bool IncluiDespesasFixas = true, IncluiContratos = true;
    bool ConsolidaGrupo = false;
};

class TConFluxoCaixaSintetico : public QDialog {
    Q_OBJECT
public:
    TConFluxoCaixaSintetico(QWidget* Owner, const TParametrosFluxoCaixa& Parametros);
    ~TConFluxoCaixaSintetico() override;

    // Everything from the server again: balances, overdue lists, cheques, the days.
    void ProcessaFluxo();
    // The day under the cursor's lists of one side (cached per day).
    void CarregaAnaliticoPagar();
    void CarregaAnaliticoReceber();
    // The two printouts through the print job.
    void ImprimeSintetico();
    void ImprimeAnalitico();
    // Saves a chart (0 "Fluxo de Caixa", 1 "Pagar X Receber") as a bitmap; empty asks the name.
    bool SalvaGrafico(int Grafico, const QString& Arquivo = QString());
    void ImprimeGrafico(int Grafico);

    const std::vector<TDiaFluxo>& Dias() const { return dias_; }
    const TSaldoInicialFluxo& SaldoInicial() const { return saldo_; }
    Currency SaldoAnterior() const { return saldoAnterior_; }
    Currency SaldoAtual() const { return saldoAtual_; }
    TCvClientDataSet* cdsFluxo() const { return cdsFluxo_.get(); }
    TCvClientDataSet* Lista(const QString& Nome) const;
    QTabWidget* Paginas() const { return paginas_; }
    QChartView* Grafico(int Indice) const { return graficos_[Indice]; }
    // The "Gerais" panel's edits by name (ENTotalReceber...).
    Currency ValorPainel(const QString& Nome) const;

    // The top bar's moves: -2 first, -1 prior, 1 next, 2 last; the active analytic tab follows.
    void Navega(int Passo);
    // Tab pages by caption for the tests' screenshots.
    QTabWidget* PaginasAnaliticoPagar = nullptr;
    QTabWidget* PaginasAnaliticoReceber = nullptr;
    QTabWidget* PaginasSintetico = nullptr;
    QTabWidget* PaginasSaldoInicial = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MontaTela();
    void AtualizaPaineis();
    void AtualizaCabecalhoDia();
    void CarregaGraficos();
    void AtualizaTotaisDia();
    void AbreOrigem(TCvClientDataSet* Lista, const QString& Abertura);
    QDate DiaCorrente() const;
    // One day's lists of a side read from the server, whatever the cursor's day.
    void LeAnaliticoPagar(const QDate& dia);
    void LeAnaliticoReceber(const QDate& dia);

    TParametrosFluxoCaixa par_;
    TCalendarioFluxo calendario_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsFluxo_, cdsFeriados_, cdsSaldoDia_, cdsTitulosPagarAtraso_,
        cdsTitulosReceberAtraso_, cdsOutrosCheques_, cdsTituloPagarAnalitico_, cdsDespesasFixas_,
        cdsPedCompraAnalitico_, cdsTituloReceberAnalitico_, cdsPedVendaAnalitico_, cdsChequesAnalitico_,
        cdsCartoesAnalitico_, cdsContratos_, cdsContasAnalitico_, cdsTotOutrosCheques_;
    std::vector<std::unique_ptr<TDataSource>> fontes_;
    std::vector<TCvDbGrid*> grades_;
    std::vector<TDiaFluxo> dias_;
    TSaldoInicialFluxo saldo_;
    Currency saldoAnterior_, saldoAtual_;
    QDate dataAnaliticoPagar_, dataAnaliticoReceber_;
    bool processado_ = false;
    QTabWidget* paginas_ = nullptr;
    QChartView* graficos_[2] = {nullptr, nullptr};
    QLineEdit* ecDataCorrente_ = nullptr;
    QLineEdit* ecPeriodo_ = nullptr;
    std::vector<QLineEdit*> paineis_;
    // the "Total" of each per-day list
    struct TTotalDia {
        TCvClientDataSet* Lista;
        QString Campo;
        QLineEdit* Edit;
    };
    std::vector<TTotalDia> totaisDia_;
};

void AbreConFluxoCaixaSintetico(QWidget* Owner, const TParametrosFluxoCaixa& Parametros);
