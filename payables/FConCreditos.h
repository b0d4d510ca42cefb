#pragma once
// The credits query of one entity: "Seleção para Consulta de Créditos de ..." asks for the entity
// and the period, "Consulta de Créditos de ..." lists the credit operations with their signed
// values and balances, the origin of the current one and the jumps to the records behind it.
#include "payables/ConsultaTitulos.h"
#include "platform/core/DateTime.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

class TSelConCreditos : public QDialog {
    Q_OBJECT
public:
    TSelConCreditos(QWidget* Owner, const QString& ClienteFornecedor);
    TCvDbLookupComboBox* DbLCBEntidade;
    QLabel* LbEntidade;
    TCvEditDate* EdDataInicial;
    TCvEditDate* EdDataFinal;
    QPushButton* BtnConsulta;
    QPushButton* BtnCancela;
    // "&Consulta": false when validation stopped it.
    bool Consulta();

private:
    QString lado_;
};

class TConCreditos : public QDialog {
    Q_OBJECT
public:
    TConCreditos(QWidget* Owner, int PkEntidade, const QString& NomeEntidade, TDateTime DataInicial,
                 TDateTime DataFinal, const QString& ClienteFornecedor);
    ~TConCreditos() override;

    QLineEdit* EdEntidade;
    QLineEdit* EdPeriodo;
    QLabel* LbEntidade;
    TCvDbGrid* DBGCreditos;
    QLabel* LbCodigoCredito;
    QStackedWidget* POrigem;  // settlement, título, coupon, sales return, none
    QStackedWidget* PVinculo; // bank movement, cheque, card, none
    QPushButton *BtnIrCredito, *BtnIrBaixa, *BtnIrTitulo, *BtnIrLctContaCorrente, *BtnIrControleCheque,
        *BtnIrControleCartao, *BtnSair;

    TCvClientDataSet* cdsCreditos() const { return cds_.get(); }
    void Consulta();
    // The font colour of a cell (grid row, model column); invalid for the default.
    QColor CorCelula(int Linha, int Coluna) const;
    void AtualizaLinha();
    void IrPara(QPushButton* Botao);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The form an "Ir" button opens and the column that holds the key it opens with.
    struct TDestinoCredito {
        QString Abertura;
        const char16_t* Campo = nullptr;
    };
    TDestinoCredito Destino(const QPushButton* Botao) const;
    int entidade_;
    TDateTime inicial_, final_;
    QString lado_;
    bool consultado_ = false;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    std::unique_ptr<TDataSource> ds_;
};

// The final date of the period may not be earlier than the initial one (the empty date is no
// bound); the message the user reads, or empty.
QString ValidaPeriodoCreditos(TDateTime Inicial, TDateTime Final);

void AbreSelConCreditos(QWidget* Owner, const QString& ClienteFornecedor);
void AbreConCreditos(QWidget* Owner, int PkEntidade, const QString& NomeEntidade, TDateTime DataInicial,
                     TDateTime DataFinal, const QString& ClienteFornecedor);
