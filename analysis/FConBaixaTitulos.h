#pragma once
// "Consulta de Títulos Baixados": one row per instalment paid in a settlement of the side, with
// the account of the settlement, the four totals of "Resumo Geral" and the jumps to the
// settlement and to the título.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvSharedConnection;
class TDataSource;

// The opener's values ("S"/"N" flags, 0 for an empty key).
struct TFiltroConBaixaTitulos {
    QString PagarReceber = QStringLiteral("P");
    QString Consolidado = QStringLiteral("N");
    int TipoPagamento = 0, ContaCorrente = 0, Entidade = 0, TipoCobranca = 0, BancoCobranca = 0,
        CondicaoPagamento = 0, TipoDocumento = 0;
    QString ApenasTpDocNaoDefinido = QStringLiteral("N");
    TDateTime VencimentoInicial = DataVazia, VencimentoFinal = DataVazia;
    TDateTime PagamentoInicial = DataVazia, PagamentoFinal = DataVazia;
};

struct TTotaisBaixaTitulos {
    Currency ParcelaPago, Juros, Descontos, Pago;
};
// The four aggregates over the rows: paid instalment values, interest with arrears, discounts
// with rebates, the settlements' totals.
TTotaisBaixaTitulos TotalizaBaixaTitulos(TClientDataSet& Linhas);
// "conta - Ag: código nome - banco".
QString ContaCorrenteBaixa(const QString& Conta, const QString& CodigoAgencia, const QString& NomeAgencia,
                           const QString& Banco);

class TConBaixaTitulos : public QDialog {
    Q_OBJECT
public:
    TConBaixaTitulos(QWidget* Owner, const TFiltroConBaixaTitulos& Filtro);
    ~TConBaixaTitulos() override;

    TCvDbGrid* DBGBaixas;
    QLineEdit* EdHistorico;
    QLineEdit* EdValorMora;
    QLineEdit* EdValorJuros;
    QLineEdit* EdValorDesconto;
    QLineEdit* EdValorAbatimentos;
    QLineEdit* EdContaCorrente;
    QLineEdit* EdTotalParcelaPago;
    QLineEdit* EdTotalJuros;
    QLineEdit* EdTotalDescontos;
    QLineEdit* EdTotalPago;
    QPushButton* BtnBaixa;
    QPushButton* BtnTitulo;
    QPushButton* BtnSair;

    TCvClientDataSet* cdsBaixaTitulos() const { return cds_.get(); }
    const TTotaisBaixaTitulos& Totais() const { return totais_; }
    void Consulta();
    void AbreBaixa();
    void AbreTitulo();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void AtualizaLinha();
    TFiltroConBaixaTitulos filtro_;
    bool consultado_ = false;
    TTotaisBaixaTitulos totais_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    std::unique_ptr<TDataSource> ds_;
};

void AbreConBaixaTitulos(QWidget* Owner, const TFiltroConBaixaTitulos& Filtro);
