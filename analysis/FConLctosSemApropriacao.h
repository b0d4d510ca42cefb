#pragma once
// "Lançamentos sem Apropriação por ...": the títulos and the bank movements (not born from a
// settlement) of the company that carry no appropriation of one dimension, optionally narrowed to
// those appropriated to an entry of the other dimensions in use, and issued in a period. A
// selection form for the filters and a result form from which each posting opens.
#include "analysis/Apropriacoes.h"

#include <QDialog>
#include <functional>
#include <memory>

class QFormLayout;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

struct TFiltroLctosSemAprop {
    TDimensaoAprop Dimensao = TDimensaoAprop::ClassFinanceira;
    int PkClassFinanceira = 0, PkAreas = 0, PkCentroCusto = 0;
    TDateTime Inicial = DataVazia, Final = DataVazia;
};

class TSelConLctosSemApropriacao : public QDialog {
    Q_OBJECT
public:
    TSelConLctosSemApropriacao(QWidget* Owner, TDimensaoAprop Dimensao);
    // Shows the filters of the other dimensions in use, after reading the configuration again;
    // the rows below a hidden one move up.
    void AjustaFiltrosApropriacao();
    TFiltroLctosSemAprop Filtro() const;
    void Consulta();
    // Who opens the result (AbreConLctosSemApropriacao by default); tests record instead.
    static std::function<void(QWidget*, const TFiltroLctosSemAprop&)> AbreResultado;
    // Number of filter rows shown.
    int LinhasVisiveis() const;

    TCvDbLookupComboBox *DbLCBClassFinanceira = nullptr, *DBLCBCentroCustos = nullptr, *DbLCBAreas = nullptr;
    TCvEditDate *EDEmissaoInicial = nullptr, *EDEmissaoFinal = nullptr;
    QPushButton *BtnConsulta = nullptr, *BtnCancela = nullptr;

private:
    TDimensaoAprop dim_;
    QFormLayout* campos_ = nullptr;
};

class TConLctosSemApropriacao : public QDialog {
    Q_OBJECT
public:
    TConLctosSemApropriacao(QWidget* Owner, const TFiltroLctosSemAprop& Filtro);
    ~TConLctosSemApropriacao() override;
    // Opens the dimension's provider with the filters.
    void Abre();
    // Opens the current posting.
    void Ir();
    TClientDataSet& Lancamentos() const;

    TCvDbGrid* Grid = nullptr;
    QPushButton *BtnIr = nullptr, *BtnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TFiltroLctosSemAprop filtro_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    std::unique_ptr<TDataSource> ds_;
    bool mostrado_ = false;
};

void AbreSelConLctosSemApropriacao(QWidget* Owner, int Dimensao);
void AbreConLctosSemApropriacao(QWidget* Owner, const TFiltroLctosSemAprop& Filtro);
void AbreConLctosSemApropriacao(QWidget* Owner, int Dimensao, int PkClassFinanceira, int PkAreas,
                                int PkCentroCusto, TDateTime DataInicial, TDateTime DataFinal);
