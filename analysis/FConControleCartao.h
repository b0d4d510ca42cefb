#pragma once
// "Consulta Controle de Cartão": the card sales' repasse instalments with their receipts, the four
// totals, and the card-sale register opened on the sale under the cursor.
#include "analysis/ConsultaControleCartao.h"
#include "platform/core/DateTime.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvSharedConnection;
class TDataSource;

// The filters of the query as the selection form passes them.
struct TFiltroConControleCartao {
    int PkAdm = 0;
    QString Ordenacao = QStringLiteral("Venda");
    QString IncluiQuitados = QStringLiteral("S");
    QString CartaoDebito = QStringLiteral("S");
    QString CartaoCredito = QStringLiteral("S");
    bool EmAberto = true;
    TDateTime EmissaoInicial, EmissaoFinal, RepasseInicial, RepasseFinal;
};

class TConControleCartao : public QDialog {
    Q_OBJECT
public:
    TConControleCartao(QWidget* Owner, const TFiltroConControleCartao& Filtro);
    ~TConControleCartao() override;

    TCvDbGrid* Grade;
    QLineEdit* EdTotalVendas;
    QLineEdit* EdTotalReceber;
    QLineEdit* EdTotalRecebido;
    QLineEdit* EdTotalEmAberto;
    QPushButton* BtnControleCartao;
    QPushButton* BtnSair;

    TCvClientDataSet* cdsConCartao() const { return cdsConCartao_.get(); }
    TClientDataSet* cdsTempCartoes() const { return cdsTempCartoes_.get(); }
    const TTotaisCartao& Totais() const { return totais_; }
    // Reopens the query and rebuilds the rows shown and the totals.
    void MontaConsultaCartao();
    // "Controle Cartão": the card-sale register on the current row's sale.
    void AbreControleCartao();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TFiltroConControleCartao filtro_;
    bool montada_ = false;
    TTotaisCartao totais_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsConCartao_;
    std::unique_ptr<TClientDataSet> cdsTempCartoes_;
    std::unique_ptr<TDataSource> dsTempCartoes_;
};

void AbreConControleCartao(QWidget* Owner, const TFiltroConControleCartao& Filtro);
