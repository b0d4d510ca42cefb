#pragma once
// The report selections of reimbursements ("Relatório de Reembolsos") and of their calculations
// ("Relatório de Apuração de Reembolsos"): a range of codes, a customer, a period and a layout,
// handed to the report generator as checked constants (keys and codes of chosen rows, dates
// built by the program); the reimbursements also pick calculated, not calculated or all.
#include <QDialog>
#include <QStringList>
#include <memory>

class QPushButton;
class QRadioButton;
class TClientDataSet;
class TCvDbLookupComboBox;
class TCvEditDate;

class TSelRelReembolsosBase : public QDialog {
    Q_OBJECT
public:
    ~TSelRelReembolsosBase() override;

    TCvDbLookupComboBox* DbLCBCodigoInicial;
    TCvDbLookupComboBox* DbLCBCodigoFinal;
    TCvDbLookupComboBox* DbLCBEntidade;
    TCvEditDate* EdDataInicial;
    TCvEditDate* EdDataFinal;
    TCvDbLookupComboBox* DbLCBLayout;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;

    int Relatorio() const { return relatorio_; }
    int PkLayout() const;
    // The variable lines in the report's order, and the title.
    virtual QStringList Variaveis() const;
    virtual QString Titulo() const = 0;
    // "&Imprime": validates and runs the report; false when nothing ran.
    bool Imprime();

protected:
    // Tabela: the register whose codes the range offers; Periodo: the caption of the date range.
    TSelRelReembolsosBase(QWidget* Owner, const QString& Nome, const QString& Caption, int Relatorio,
                          const QString& Tabela, const QString& Periodo);
    // Where a subclass adds its own boxes (above the layout).
    class QVBoxLayout* Corpo;
    QString PeriodoTexto() const;

private:
    int relatorio_;
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

class TSelRelReembolsos : public TSelRelReembolsosBase {
    Q_OBJECT
public:
    static constexpr int RelatorioReembolsos = 155;
    explicit TSelRelReembolsos(QWidget* Owner);

    QRadioButton* RBNaoApurados;
    QRadioButton* RBApurados;
    QRadioButton* RBTodos;

    QStringList Variaveis() const override;
    QString Titulo() const override;
};

void AbreSelRelReembolsos(QWidget* Owner);
