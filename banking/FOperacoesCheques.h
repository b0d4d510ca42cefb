#pragma once
// One occurrence of the same kind added to many received cheques at once: the user picks the
// operation and its date, lists the cheques whose current status allows it, marks some and
// confirms; one occurrence per marked cheque is written in one server transaction.
#include <QDialog>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

// The operations in the order of the combo (the ninth, empty item selects none).
enum class TOperacaoCheque {
    Deposito,
    PrimeiraDevolucao,
    PagtoTerceiros,
    Reapresentacao,
    SegundaDevolucao,
    Cobranca,
    Protesto,
    Compensacao,
    Nenhuma
};

// What an operation writes and where its candidates come from.
struct TDefOperacaoCheque {
    const char16_t* Nome;
    int Status;
    const char16_t* Provider;
    bool PainelDeposito; // deposit / re-presentation panel: the account is chosen and written
};
const TDefOperacaoCheque& DefOperacaoCheque(TOperacaoCheque Operacao);

class TOperacoesCheques : public QDialog {
    Q_OBJECT
public:
    explicit TOperacoesCheques(QWidget* owner);
    ~TOperacoesCheques() override;

    QFrame* PanelDados;
    QComboBox* CBTipoOcorrencia;
    TCvEditDate* EDPeriodoInicial;
    TCvEditDate* EDPeriodoFinal;
    TCvEditDate* EDDataOcorrencia;
    QPlainTextEdit* MObservacoes;
    QPushButton* BtnPesquisa;
    QFrame* PanelSelecao;
    QStackedWidget* Paineis;
    TCvDbGrid* GridDepositos;
    TCvDbGrid* GridOutros;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    QLineEdit* ECBancoConta;
    QLineEdit* ECAgenciaConta;
    QPushButton* BtnMarcaDesmarca;
    QPushButton* BtnMarcaTodos;
    QPushButton* BtnDesmarcaTodos;
    QPushButton* BtnDetalhes;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
    QPushButton* BtnSair;
    QLabel* LblSelecionados;
    QLabel* LblValorTotal;

    TOperacaoCheque Operacao() const;
    void SetOperacao(TOperacaoCheque Operacao);
    // The candidates of the current operation (null for the empty item).
    TCvClientDataSet* Candidatos() const;
    TClientDataSet* Historico() const;
    // The chosen deposit account (field FK_CONTACORRENTE).
    TClientDataSet* Opcoes() const { return cdsOpcoes_.get(); }
    // "Pesquisa"; false when the validation stopped it or nothing was found.
    bool Pesquisa();
    void MarcaAtual();
    void MarcaTodos(bool Marca);
    int Selecionados() const;
    // The occurrences of the marked cheques in one transaction; false when it failed (the
    // selection stays).
    bool Confirma();
    // The initial state: data panel open, no candidates, totals zero.
    void Cancela();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    // Space and the keypad's + and - of the marking; true when the key was one of them.
    bool TeclaDeMarcacao(const QKeyEvent* e);
    void showEvent(QShowEvent* e) override;

private:
    void MostraTotais();
    void MostraDetalhe();
    void MostraConta();
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::vector<std::unique_ptr<TCvClientDataSet>> candidatos_;
    std::unique_ptr<TCvClientDataSet> cdsHistorico_;
    std::unique_ptr<TClientDataSet> cdsOpcoes_;
    TDataSource* fonteDepositos_;
    TDataSource* fonteOutros_;
    TDataSource* fonteOpcoes_;
    std::vector<std::pair<QString, QLineEdit*>> detalheDepositos_, detalheOutros_;
};

void AbreOperacoesCheques(QWidget* Owner);
