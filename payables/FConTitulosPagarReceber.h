#pragma once
// "Consulta de Titulos a Pagar/Receber": the instalments of one side selected by the filters of
// the títulos query selection (or of an alert of the main form), coloured by status, with the
// six totals and the jumps to the título and to the entity.
#include "payables/ConsultaTitulos.h"
#include "platform/core/DateTime.h"

#include <QDialog>
#include <QVariantList>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvSharedConnection;
class TDataSource;

// The values of the query's parameters as the openers pass them.
struct TFiltroConTitulos {
    QString PagarReceber = QStringLiteral("P");
    QString Consolidado = QStringLiteral("N");
    TDateTime DataInicial = DataVazia, DataFinal = DataVazia;
    TDateTime DataLctoInicial = DataVazia, DataLctoFinal = DataVazia;
    TDateTime DataVencimentoInicial = DataVazia, DataVencimentoFinal = DataVazia;
    QString Vencidos = QStringLiteral("S"), AVencer = QStringLiteral("S"),
            IncluiDescontadas = QStringLiteral("N");
    int Entidade = 0, TipoPagamentoRecebimento = 0, ContaCorrente = 0, Bancos = 0, TipoCobranca = 0,
        StatusParcela = 0, CondicaoPagamento = 0, Historico = 0, TipoDocumento = 0;
    bool ApenasTpDocNaoDefinido = false;
};
// The opener's 21 arguments after the owner, in their order.
TFiltroConTitulos FiltroConTitulos(const QVariantList& Argumentos);

class TConTitulosPagarReceber : public QDialog {
    Q_OBJECT
public:
    TConTitulosPagarReceber(QWidget* Owner, const TFiltroConTitulos& Filtro);
    ~TConTitulosPagarReceber() override;

    TCvDbGrid* DBGTitulos;
    QLabel* LbHistorico;
    QLineEdit* EdTotal;
    QLineEdit* EdTotalLiquidado;
    QLineEdit* EdOutros;
    QLineEdit* EdTotalEmAberto;
    QLineEdit* EdTotalEmAtraso;
    QLineEdit* EdTotalAVencer;
    QPushButton* BtnTitulo;
    QPushButton* BtnEntidade;
    QPushButton* BtnSair;

    TCvClientDataSet* cdsTitulos() const { return cdsTitulos_.get(); }
    const TTotaisConsultaTitulos& Totais() const { return totais_; }
    // The station's own day: rows are judged by the database's day that comes with each row
    // (DATAATUAL), this one only for a row that brings none.
    TDateTime Hoje;
    // Fetches the list with the stored filters and sums the totals.
    void Consulta();
    // The colours of a row of the grid (0-based, in the grid's order).
    TCoresLinha CoresDaLinha(int Linha) const;
    void AbreTitulo();
    void AbreEntidade();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CalculaLinha();
    void AtualizaLinha();
    TFiltroConTitulos filtro_;
    bool consultado_ = false;
    TTotaisConsultaTitulos totais_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsTitulos_;
    std::unique_ptr<TDataSource> dsTitulos_;
};

// Checks the access right of the side ("ConTitulosPagar" / "ConTitulosReceber"), then shows the
// query modally and frees it.
void AbreConTitulosPagarReceber(QWidget* Owner, const TFiltroConTitulos& Filtro);
