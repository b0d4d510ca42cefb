#pragma once
// The selections of received cheques: the query "Consultas Controle de Cheques" and the report
// "Relatório Controle de Cheques" share the filters (entry number, bank code, current status,
// customer, issue and deposit dates; the report also the occurrence date and its layout), and
// the query form that lists the cheques with the history of the current one.
#include "platform/core/DateTime.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

// The filters of a received-cheque query, as the provider takes them.
struct TFiltroControleCheques {
    int Entidade = 0; // customer code, 0: all
    int LancamentoInicial = 0, LancamentoFinal = 0;
    int BancoInicial = 0, BancoFinal = 0;
    int StatusInicial = 0, StatusFinal = 0;
    TDateTime EmissaoInicial = DataVazia, EmissaoFinal = DataVazia;
    TDateTime DepositoInicial = DataVazia, DepositoFinal = DataVazia;
};

class TSelControleCheques : public QDialog {
    Q_OBJECT
public:
    // Relatorio: the report selection (occurrence dates, layout, "Imprime"); else the query's.
    TSelControleCheques(QWidget* owner, bool Relatorio);
    ~TSelControleCheques() override;

    TCvDbLookupComboBox* DbLCBLancamentoInicial;
    TCvDbLookupComboBox* DbLCBLancamentoFinal;
    TCvDbLookupComboBox* DbLCBBancoInicial;
    TCvDbLookupComboBox* DbLCBBancoFinal;
    TCvDbLookupComboBox* DbLCBOcorrenciaInicial;
    TCvDbLookupComboBox* DbLCBOcorrenciaFinal;
    TCvDbLookupComboBox* DbLCBCliente;
    TCvEditDate* EDEmissaoInicial;
    TCvEditDate* EDEmissaoFinal;
    TCvEditDate* EDBomParaInicial;
    TCvEditDate* EDBomParaFinal;
    TCvEditDate* EDOcorrenciaInicial = nullptr;
    TCvEditDate* EDOcorrenciaFinal = nullptr;
    TCvDbLookupComboBox* DbLCBLayout = nullptr;
    QPushButton* BtnExecuta;
    QPushButton* BtnCancela;

    bool Relatorio() const { return relatorio_; }
    // Each final date: enabled only with its initial one, which it copies when left empty.
    void AjustaDatas();
    TFiltroControleCheques Filtro() const;
    // The report's parameter lines, in order.
    QStringList Parametros() const;
    int PkLayout() const;
    void CarregaLayouts();
    // "Consulta" or "Imprime" after the validation; false when it stopped.
    bool Executa();

private:
    bool relatorio_;
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

// "Consultas Controle de Cheques" (name SelConControleCheques).
class TSelConControleCheques : public TSelControleCheques {
    Q_OBJECT
public:
    explicit TSelConControleCheques(QWidget* owner) : TSelControleCheques(owner, false) {}
};

// "Relatório Controle de Cheques" (name SelRelControleCheques).
class TSelRelControleCheques : public TSelControleCheques {
    Q_OBJECT
public:
    explicit TSelRelControleCheques(QWidget* owner) : TSelControleCheques(owner, true) {}
};

// Who runs the cheque report; tests record instead.
using TExecutorRelControleCheques =
    std::function<void(QObject* Owner, int PkLayout, const QString& Titulo, const QStringList& Parametros)>;
void DefineExecutorRelControleCheques(TExecutorRelControleCheques Executor);

class TConControleCheques : public QDialog {
    Q_OBJECT
public:
    TConControleCheques(QWidget* owner, const TFiltroControleCheques& Filtro);
    ~TConControleCheques() override;

    TCvDbGrid* GridCheques;
    TCvDbGrid* GridHistorico;
    QPlainTextEdit* MObservacao;
    QLabel* LblTotalCheques;
    QPushButton* BtnCheque;
    QPushButton* BtnCliente;
    QPushButton* BtnFechar;

    TCvClientDataSet* cdsCheques() const { return cdsCheques_.get(); }
    TCvClientDataSet* cdsHistorico() const { return cdsHistorico_.get(); }
    // Opens the cheques under the wait box; false on a server error (shown).
    bool Consulta();
    // The occurrences of the current cheque.
    void CarregaHistorico();

private:
    TFiltroControleCheques filtro_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsCheques_;
    std::unique_ptr<TCvClientDataSet> cdsHistorico_;
    TDataSource* fonteCheques_;
    TDataSource* fonteHistorico_;
    int pkHistorico_ = -1;
};

void AbreSelConControleCheques(QWidget* Owner);
void AbreSelRelControleCheques(QWidget* Owner);
void AbreConControleCheques(QWidget* Owner, const TFiltroControleCheques& Filtro);
