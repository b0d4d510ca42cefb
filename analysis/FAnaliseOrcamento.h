#pragma once
// Budget versus actual, per dimension (areas, cost centres, financial classes): the chart
// selection "Gráfico da Análise Orçamentária por ..." opening the analysis (synthetic and
// analytic views, bar charts and grids), and the report selection "Relatório de Análise
// Orçamentária por ..." running the dimension's report definition. One class of each, driven by the
// dimension's description.
#include "analysis/AnaliseOrcamento.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QChartView;
class QComboBox;
class QFormLayout;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

struct TDimensaoAnaliseOrc {
    const char16_t* Nome;              // "Areas", "CentroCusto", "ClassFinanceira"
    const char16_t* CaptionGrafico;    // of the chart selection
    const char16_t* CaptionRelatorio;  // of the report selection
    const char16_t* NomeFormAnalise;   // "ConAnaliseOrcAreas", ...
    const char16_t* CaptionAnalise;
    const char16_t* LegendaInicial;
    const char16_t* LegendaFinal;
    const char16_t* Tabela;
    const char16_t* ColunaCodigo;
    bool Classe;                       // codes are text (quoted in reports)
    const char16_t* Consulta;          // the lookups' search button (the area tree)
    const char16_t* Provider;
    const char16_t* ParamInicial;      // the codes' parameter names
    const char16_t* ParamFinal;
    const char16_t* TituloGrafico;     // the charts' title words
    int Relatorio;                     // the report definition
    const char16_t* TituloRelatorio;   // the report title's start
};

const TDimensaoAnaliseOrc& DimensaoAnaliseOrc(QStringView Nome);

// What the selection hands the analysis.
struct TParametrosAnaliseOrc {
    QString CodigoInicial, CodigoFinal; // numbers as text for areas and cost centres
    int MesInicial = 0, MesFinal = 0, AnoInicial = 0, AnoFinal = 0;
    QString EmissaoOuVcto = QStringLiteral("E");
};

// The code range, period and basis shared by both selections.
class TSelAnaliseOrc : public QDialog {
    Q_OBJECT
public:
    TSelAnaliseOrc(QWidget* Owner, const TDimensaoAnaliseOrc& Dimensao, const QString& NomeForm,
                   const QString& Caption);
    ~TSelAnaliseOrc() override;

    // The codes of the chosen rows, the period's month and year, the basis letter.
    TParametrosAnaliseOrc Parametros() const;
    const TDimensaoAnaliseOrc& Dimensao() const { return dim_; }

    TCvDbLookupComboBox *DbLCCodigoInicial = nullptr, *DbLCCodigoFinal = nullptr;
    TCvEditDate *EDPeriodoInicial = nullptr, *EDPeriodoFinal = nullptr;
    QRadioButton *RbEmissao = nullptr, *RbVencimento = nullptr;
    QPushButton *BtnOk = nullptr, *BtnCancela = nullptr;

protected:
    QFormLayout* Campos = nullptr;
    const TDimensaoAnaliseOrc& dim_;
};

class TSelGraficoAnaliseOrc : public TSelAnaliseOrc {
    Q_OBJECT
public:
    TSelGraficoAnaliseOrc(QWidget* Owner, const TDimensaoAnaliseOrc& Dimensao);
    bool Grafico();
    // The analysis form, replaced by tests.
    static std::function<void(QWidget*, const TDimensaoAnaliseOrc&, const TParametrosAnaliseOrc&)> AbreAnalise;
};

class TSelConAnaliseOrc : public TSelAnaliseOrc {
    Q_OBJECT
public:
    TSelConAnaliseOrc(QWidget* Owner, const TDimensaoAnaliseOrc& Dimensao);
    ~TSelConAnaliseOrc() override;
    QStringList ParametrosRelatorio() const;
    QString TituloRelatorio() const;
    int PkLayout() const;
    bool Imprime();

    TCvDbLookupComboBox* DbLCLayout = nullptr;

private:
    void CarregaLayouts();
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

class TConAnaliseOrc : public QDialog {
    Q_OBJECT
public:
    TConAnaliseOrc(QWidget* Owner, const TDimensaoAnaliseOrc& Dimensao, const TParametrosAnaliseOrc& Parametros);
    ~TConAnaliseOrc() override;

    void MontaAnalise();
    // The analytic view of the code at that position of the list.
    void MostraCodigo(int Indice);
    void Navega(int Passo);
    bool SalvaGrafico(bool Sintetico, const QString& Arquivo = QString());
    void ImprimeGrafico(bool Sintetico);

    const TAnaliseOrc& Analise() const { return analise_; }
    const std::vector<TMesAnaliseOrc>& Analitica() const { return analitica_; }
    int CodigoAtual() const { return atual_; }
    // The value axis starts at zero (some value is not zero); else it is held still.
    bool EixoNoZero(bool Sintetico) const { return Sintetico ? analise_.TemValor : temValorAnalitico_; }
    QChartView* GraficoSintetico = nullptr;
    QChartView* GraficoAnalitico = nullptr;
    QComboBox* CBCodigos = nullptr;
    QTabWidget* Paginas = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void CarregaGrafico(QChartView* Grafico, const std::vector<TMesAnaliseOrc>& Meses, bool TemValor,
                        const QString& Titulo);
    void PreencheGrade(TClientDataSet& Destino, const std::vector<TMesAnaliseOrc>& Meses);

    const TDimensaoAnaliseOrc& dim_;
    TParametrosAnaliseOrc par_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsAnalise_;
    std::unique_ptr<TClientDataSet> cdsSintetica_, cdsAnalitica_;
    std::unique_ptr<TDataSource> dsSintetica_, dsAnalitica_;
    TCvDbGrid *gradeSintetica_ = nullptr, *gradeAnalitica_ = nullptr;
    std::vector<TLinhaAnaliseOrc> linhas_;
    TAnaliseOrc analise_;
    std::vector<TMesAnaliseOrc> analitica_;
    bool temValorAnalitico_ = false;
    bool carregando_ = false;
    bool mostrado_ = false;
    int atual_ = -1;
};

void AbreSelGraficoAnaliseOrcAreas(QWidget* Owner);
void AbreSelGraficoAnaliseOrcCentroCusto(QWidget* Owner);
void AbreSelGraficoAnaliseOrcClassFinanceira(QWidget* Owner);
void AbreSelConAnaliseOrcAreas(QWidget* Owner);
void AbreSelConAnaliseOrcCentroCusto(QWidget* Owner);
void AbreSelConAnaliseOrcClassFinanceira(QWidget* Owner);
void AbreConAnaliseOrc(QWidget* Owner, const TDimensaoAnaliseOrc& Dimensao, const TParametrosAnaliseOrc& Parametros);
