#pragma once
// "Seleção para impressão de Saldos de Créditos de ": the credit balances of one side's entities at
// a date, through a layout of the balance report definition. Every key sent is read from the row
// chosen in its lookup, never from the text typed into it; the date is built by the program.
#include <QDialog>
#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class TClientDataSet;
class TCvDbLookupComboBox;
class TCvEditDate;

class TSelRelSaldoCreditosEntidades : public QDialog {
    Q_OBJECT
public:
    static constexpr int RelatorioSaldoCreditos = 126;

    // ClienteFornecedor: 'C' the customers' balances, anything else the suppliers'.
    TSelRelSaldoCreditosEntidades(QWidget* Owner, const QString& ClienteFornecedor);
    ~TSelRelSaldoCreditosEntidades() override;

    TCvDbLookupComboBox* DbLCBEntidade;
    TCvDbLookupComboBox* DbLCBGrupoEntidade;
    TCvDbLookupComboBox* DbLCBTipoBloqueio;
    TCvDbLookupComboBox* DbLCBTipoConceito;
    TCvEditDate* EDData;
    TCvDbLookupComboBox* DbLCBLayout;
    QLabel* LbEntidade;
    QLabel* LbGrupo;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;

    // The report's lines, in its order, and its title.
    QStringList Parametros() const;
    QString Titulo() const;
    int PkLayout() const;
    // "&Imprime": validates and runs the report; false when nothing ran.
    bool Imprime();

private:
    QString lado_;
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

void AbreSelRelSaldoCreditosEntidades(QWidget* Owner, const QString& ClienteFornecedor);
