#pragma once
// Confirmation of the values generated from the fixed-expense templates: the open títulos of a
// due period (by template, entity, fixed or variable value and confirmation state) are marked as
// confirmed one by one or all at once, corrected in the edit dialog, and saved in one server
// transaction.
#include <QDialog>
#include <memory>

class QComboBox;
class QFrame;
class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

class TConfValoresDespesaFixa : public QDialog {
    Q_OBJECT
public:
    explicit TConfValoresDespesaFixa(QWidget* owner);
    ~TConfValoresDespesaFixa() override;

    QFrame* PSelecao;
    TCvDbLookupComboBox *DBLCBDespesa, *DBLCBFornecedor;
    QComboBox *RGValores, *RGDespesas;
    TCvEditDate *EDVencimentoInicial, *EDVencimentoFinal;
    QPushButton *BtnPesquisa, *BtnSair;
    QFrame* PDados;
    TCvDbGrid* DBGTitulos;
    QPushButton *BtnMarca, *BtnMarcaTodos, *BtnDesmarcaTodos, *BtnAltera, *BtnConfirma, *BtnCancela;

    TCvClientDataSet* cdsTitulos() const { return titulos_.get(); }
    TCvClientDataSet* cdsParcelas() const { return detalhes_[0].get(); }
    TCvClientDataSet* cdsApropClassFinanceira() const { return detalhes_[1].get(); }
    TCvClientDataSet* cdsApropCentroCusto() const { return detalhes_[2].get(); }
    TCvClientDataSet* cdsApropAreas() const { return detalhes_[3].get(); }

    bool Pesquisa();
    void AlternaMarca();
    void MarcaTodos(bool Confirma);
    bool Altera();
    bool Confirma();
    void Cancela();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Space and the numeric-pad plus and minus mark the list before the grid takes them.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Marca(bool Confirma);
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> titulos_;
    std::unique_ptr<TCvClientDataSet> detalhes_[4];
    TDataSource* fonte_ = nullptr;
};

void AbreConfValoresDespesaFixa(QWidget* Owner);
