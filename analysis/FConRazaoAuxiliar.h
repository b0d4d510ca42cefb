#pragma once
// The financial history of one client or supplier: the subsidiary ledger on screen ("Razão
// Auxiliar") and printed through a layout, and the entity financial statement ("Extrato
// Financeiro"). The selections share one base: the entity lookup by side (required), the period
// and "Consolidado" only inside a group.
#include "analysis/RazaoAuxiliar.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

enum class TModoRazao { Consulta, Relatorio, ExtratoFinanceiro };

// What the selections hand their result forms.
struct TParametrosRazao {
    int PkEntidade = 0;
    QString NomeEntidade;
    TDateTime DataInicial = DataVazia, DataFinal = DataVazia;
    QString Lado = QStringLiteral("R"); // 'P'/'R' for the ledger, 'C'/'F' for the statement
    bool IncluiTitulos = true, IncluiCreditos = true, Consolidado = false;
};

class TSelRazaoAuxiliarBase : public QDialog {
    Q_OBJECT
public:
    TSelRazaoAuxiliarBase(QWidget* Owner, TModoRazao Modo, const QString& Lado);
    ~TSelRazaoAuxiliarBase() override;

    TCvDbLookupComboBox* DbLCBEntidade;
    QLabel* LbEntidade;
    TCvEditDate* EdDataInicial;
    TCvEditDate* EdDataFinal;
    QCheckBox* CBTitulos = nullptr;
    QCheckBox* CBCreditos = nullptr;
    QCheckBox* CBConsolidado;
    TCvDbLookupComboBox* DbLCBLayOutCustomizado = nullptr;
    QPushButton* BtnConsulta = nullptr;
    QPushButton* BtnImprime = nullptr;
    QPushButton* BtnCancela;

    TParametrosRazao Parametros() const;
    int PkLayout() const;
    // "&Consulta" of the ledger and of the statement.
    void Consulta();
    // "&Imprime" of the printed ledger; false when nothing ran.
    bool Imprime();

    // Who shows the results (the forms below; tests capture instead).
    static std::function<void(QWidget*, const TParametrosRazao&)> AbreResultadoRazao;
    static std::function<void(QWidget*, const TParametrosRazao&)> AbreResultadoExtrato;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool EntidadeEscolhida();
    TModoRazao modo_;
    QString lado_;
    bool mostrado_ = false;
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

class TSelConRazaoAuxiliar : public TSelRazaoAuxiliarBase {
public:
    TSelConRazaoAuxiliar(QWidget* Owner, const QString& PagarReceber)
        : TSelRazaoAuxiliarBase(Owner, TModoRazao::Consulta, PagarReceber) {}
};
class TSelRelRazaoAuxiliar : public TSelRazaoAuxiliarBase {
public:
    TSelRelRazaoAuxiliar(QWidget* Owner, const QString& PagarReceber)
        : TSelRazaoAuxiliarBase(Owner, TModoRazao::Relatorio, PagarReceber) {}
};
class TSelConExtratoFinanceiro : public TSelRazaoAuxiliarBase {
public:
    TSelConExtratoFinanceiro(QWidget* Owner, const QString& ClienteFornecedor)
        : TSelRazaoAuxiliarBase(Owner, TModoRazao::ExtratoFinanceiro, ClienteFornecedor) {}
};

// The ledger on screen and the statement share their frame: entity and period on top, the grid,
// the history of the current row and the totals.
class TConRazaoAuxiliar : public QDialog {
    Q_OBJECT
public:
    TConRazaoAuxiliar(QWidget* Owner, const TParametrosRazao& Parametros);
    ~TConRazaoAuxiliar() override;

    QLabel* LbEntidade;
    QLineEdit* EdEntidade;
    QLineEdit* EdPeriodo;
    TCvDbGrid* DBGRazao;
    QLabel* LbHistorico;
    QLineEdit* EdTotalDebito;
    QLineEdit* EdTotalCredito;
    QPushButton* BtnSair;

    TCvClientDataSet* cdsConRazaoAuxiliar() const { return cds_.get(); }
    const TTotaisRazao& Totais() const { return totais_; }
    void Consulta();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TParametrosRazao par_;
    bool consultado_ = false;
    TTotaisRazao totais_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    std::unique_ptr<TDataSource> ds_;
};

class TConExtratoFinanceiro : public QDialog {
    Q_OBJECT
public:
    TConExtratoFinanceiro(QWidget* Owner, const TParametrosRazao& Parametros);
    ~TConExtratoFinanceiro() override;

    QLabel* LbEntidade;
    QLineEdit* EdEntidade;
    QLineEdit* EdPeriodo;
    TCvDbGrid* DBGExtrato;
    QLabel* LbHistorico;
    QLineEdit* EdTotTitulos;
    QLineEdit* EdTotAberto;
    QLineEdit* EdTotPago;
    QLineEdit* EdTotAbatimentos;
    QLineEdit* EdTotJuros;
    QLineEdit* EdTotDescontos;
    QPushButton* BtnSair;

    TCvClientDataSet* cdsConRazaoAuxiliar() const { return cds_.get(); }
    const TTotaisExtratoFinanceiro& Totais() const { return totais_; }
    void Consulta();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TParametrosRazao par_;
    bool consultado_ = false;
    TTotaisExtratoFinanceiro totais_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    std::unique_ptr<TDataSource> ds_;
};

void AbreSelConRazaoAuxiliar(QWidget* Owner, const QString& PagarReceber);
void AbreSelRelRazaoAuxiliar(QWidget* Owner, const QString& PagarReceber);
void AbreSelConExtratoFinanceiro(QWidget* Owner, const QString& ClienteFornecedor);
void AbreConRazaoAuxiliar(QWidget* Owner, const TParametrosRazao& Parametros);
void AbreConExtratoFinanceiro(QWidget* Owner, const TParametrosRazao& Parametros);
