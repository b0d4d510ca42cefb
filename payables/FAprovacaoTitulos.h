#pragma once
// Approval of títulos: the open, not yet approved instalments due in a period are marked as
// approved and may be given the account that pays them; confirming writes the approval (and the
// account) in one server transaction. One form serves both sides ('P' payables, 'R' receivables).
#include <QDialog>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

class TAprovacaoTitulos : public QDialog {
    Q_OBJECT
public:
    TAprovacaoTitulos(QWidget* owner, QChar PagarReceber);
    ~TAprovacaoTitulos() override;

    QFrame* PSelecao;
    TCvEditDate *EdVctoInicial, *EdVctoFinal;
    QComboBox *DbLCBCliente, *DBLCBContaCorrente;
    QPushButton *BtnPesquisa, *BtnSair;
    QFrame* PAprovacao;
    TCvDbGrid* DBGTitulos;
    QLabel* LblHistorico;
    QPushButton *BtnMarca, *BtnDesmarcaTodos, *BtnMarcaTodos, *BtnConfirma, *BtnCancela;

    TCvClientDataSet* cdsTitulos() const { return cdsTitulos_.get(); }

    bool Pesquisa();
    void AlternaMarca();
    void MarcaTodos(bool Aprova);
    bool Confirma();
    void Cancela();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void Marca(bool Aprova);
    // The list's marking keys (space, numeric-pad plus and minus); true when the key marked.
    bool TeclaMarca(QKeyEvent* e);
    QChar lado_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsTitulos_;
    TDataSource* dsTitulos_ = nullptr;
};

void AbreAprovacaoTitulos(QWidget* Owner, QChar PagarReceber);
