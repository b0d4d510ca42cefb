#pragma once
// "Seleção para Extrato Conta": one account (or all, optionally of one account type), the period
// and whether linked and future entries show; "Extrato Conta": the movements with the opening
// balance, the credit and debit totals and the running balance, and the jump to the movement.
#include "analysis/ConsultaSaldos.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

// What the statement selection hands its result.
struct TParametrosExtratoConta {
    int PkContaCorrente = 0, PkTipoConta = 0;
    TDateTime DataInicial = DataVazia, DataFinal = DataVazia;
    QString ExibeNaoCompensado = QStringLiteral("S"), ExibeLctosFuturos = QStringLiteral("N");
    QString DescricaoConta, Periodo;
};

class TSelConExtratoConta : public QDialog {
    Q_OBJECT
public:
    explicit TSelConExtratoConta(QWidget* Owner);

    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbLookupComboBox* DbLCBTipoConta;
    QLineEdit* EdAgencia;
    QLineEdit* EdBanco;
    TCvEditDate* EdDataInicial;
    TCvEditDate* EdDataFinal;
    QCheckBox* CBExibeNaoCompensado;
    QCheckBox* CBExibeLctosFuturos;
    QPushButton* BtnConsulta;
    QPushButton* BtnSair;

    TParametrosExtratoConta Parametros() const;
    // "&Consulta": validates and opens the statement.
    void Consulta();
    static std::function<void(QWidget*, const TParametrosExtratoConta&)> AbreResultado;

private:
    void AoMudarConta();
};

class TConExtratoConta : public QDialog {
    Q_OBJECT
public:
    TConExtratoConta(QWidget* Owner, const TParametrosExtratoConta& Parametros);
    ~TConExtratoConta() override;

    QLineEdit* ECNomeConta;
    QLineEdit* ECPeriodo;
    TCvDbGrid* DBGExtrato;
    QLabel* LbHistorico;
    QLineEdit* EdSaldoAnterior;
    QLineEdit* EdTotalEntradas;
    QLineEdit* EdTotalSaidas;
    QLineEdit* EdSaldoAtual;
    QPushButton* BtnLancamento;
    QPushButton* BtnSair;

    TCvClientDataSet* cdsConMovContaCorrente() const { return cds_.get(); }
    const TTotaisExtrato& Totais() const { return totais_; }
    // Reopens the rows (staying on the current movement when it is still listed) and totals them.
    void Carrega();
    // "Lançamento": the movement form on the current row (not on an opening row), then a reload.
    void AbreLancamento();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Consulta();
    TParametrosExtratoConta par_;
    bool carregado_ = false;
    TTotaisExtrato totais_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    std::unique_ptr<TDataSource> ds_;
};

void AbreSelConExtratoConta(QWidget* Owner);
void AbreConExtratoConta(QWidget* Owner, const TParametrosExtratoConta& Parametros);
