#pragma once
// Cancellation of títulos: the open instalments of a selection are marked to be cancelled (or
// unmarked to be reinstated); confirming writes or removes their cancellation occurrences in one
// server transaction. One form serves both sides ('P' payables, 'R' receivables).
#include <QDialog>
#include <QSet>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

class TCancelaTitulos : public QDialog {
    Q_OBJECT
public:
    TCancelaTitulos(QWidget* owner, QChar PagarReceber);
    ~TCancelaTitulos() override;

    QFrame* PSelecao;
    TCvEditDate *EdVctoInicial, *EdVctoFinal, *EdEmissaoInicial, *EdEmissaoFinal;
    QComboBox *DbLCBEntidade, *DBLCBContaCorrente, *DbLCBTipoPagamento;
    QRadioButton *RBTodos, *RBCancelados, *RBNaoCancelados;
    QPushButton *BtnPesquisa, *BtnSair;
    QFrame* PCancelamento;
    TCvDbGrid* DBGTitulos;
    QLabel* LblHistorico;
    QLineEdit* DBEObservacao;
    QPushButton *BtnMarca, *BtnDesmarcaTodos, *BtnMarcaTodos, *BtnConfirma, *BtnCancela;

    TCvClientDataSet* cdsTitulos() const { return cdsTitulos_.get(); }
    TCvClientDataSet* cdsHistorico() const { return cdsHistorico_.get(); }

    bool Pesquisa();
    // Marks or unmarks the current row (an occurrence dated today appended, or removed).
    void MarcaLinha(bool Marca);
    void AlternaMarca();
    void MarcaTodos(bool Marca);
    bool Marcado() const;
    bool Confirma();
    void Cancela();
    void SaiDataInicial(TCvEditDate* Inicial, TCvEditDate* Final);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    // The marking keys (space bar, the pad's plus and minus) while the list is open: true when taken.
    bool TeclaMarca(QKeyEvent* e);
    void MostraLinha();
    void GravaObservacao();
    QChar lado_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsTitulos_, cdsHistorico_;
    TDataSource* dsTitulos_ = nullptr;
    QSet<int> marcados_;
};

void AbreCancelaTitulos(QWidget* Owner, QChar PagarReceber);
