#pragma once
// "Conciliação do Extrato Bancário": a bank statement read from an OFX file beside the movements
// of the same account. A line is associated with an existing movement, or what it stands for is
// created (a movement, a transfer, a settlement of títulos, an entity advance, a CNAB return) by the
// form of that process, which stores the line's identifier in its movement. A line counts as
// reconciled exactly when some movement of the account carries its identifier.
#include <QDialog>
#include <QHash>
#include <memory>

class QAction;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

class TConciliacaoExtratoBancario : public QDialog {
    Q_OBJECT
public:
    explicit TConciliacaoExtratoBancario(QWidget* owner);
    ~TConciliacaoExtratoBancario() override;

    // selection
    QFrame* PSelecao;
    QLineEdit* ECArquivo;
    QPushButton* BtnLocalizaArquivo;
    QPushButton* BtnAbrirArquivo;
    // reconciliation
    QFrame* PDados;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvEditDate* EDDataInicial;
    TCvEditDate* EDDataFinal;
    TCvDbGrid* DBGExtrato;
    TCvDbGrid* DBGMovimentos;
    QPushButton *BtnCriaLancamento, *BtnTransferencia, *BtnBaixaTitulos, *BtnAdiantamento, *BtnRetornoBoletos,
        *BtnAssociar, *BtnCancelarAssociacao, *BtnIrLancamento, *BtnNovaSelecao, *BtnSair;
    QMenu* PMExtrato;
    QMenu* PMMovimentos;

    TClientDataSet* cdsExtrato() const { return cdsExtrato_.get(); }
    TCvClientDataSet* cdsMovimentos() const { return cdsMovimentos_.get(); }
    int ContaSelecionada() const;
    // Which of the six guesses found the statement's account (1..6), 0 when none.
    int TentativaConta() const { return tentativaConta_; }
    bool ExtratoCarregado() const;
    bool DestacaExtrato() const { return destacaExtrato_; }
    bool DestacaMovimentos() const { return destacaMovimentos_; }

    // "Abrir Arquivo": the file in ECArquivo read into the statement.
    void AbrirArquivo();
    // The file dialog: the chosen path into ECArquivo.
    void LocalizaArquivo();
    // The selection check; when it passes the movements are read and the reconciled lines marked.
    bool VerificaSelecao();
    // The creating buttons (each refuses a reconciled line and a line without a side).
    void CriaLancamento();
    void Transferencia();
    void BaixaTitulos();
    void Adiantamento();
    void RetornoBoletos();
    void Associar();
    void CancelarAssociacao();
    void IrLancamento();
    void NovaSelecao();
    // Re-reads the movements and goes back to the one that was current (by key).
    void AtualizaMovimentos();
    // A click on a cell of one grid (the highlight flags).
    void CliqueExtrato();
    void CliqueMovimentos();
    // Esc: back to the selection while a statement is loaded, else the form closes.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void HabilitaSelecao(bool Selecao);
    void AtualizaBotoes();
    void EscolheConta(const QString& Numero);
    void Sincroniza(bool DoExtrato);
    // Before a creating form: whether the current line may create anything (after the message).
    bool LinhaPodeCriar();
    // After a creating form closed: the movements re-read, the current line marked by the rule.
    void AposCriar();
    void MarcaLinhaAtual(bool Conciliada);
    QString LinhaTexto(const char16_t* Campo) const;
    // The movements just read, put in their order and held in it until they are read again.
    void FixaOrdemMovimentos();

    std::unique_ptr<TClientDataSet> painel_;
    TDataSource* dsPainel_ = nullptr;
    std::unique_ptr<TClientDataSet> cdsExtrato_;
    TDataSource* dsExtrato_ = nullptr;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsMovimentos_;
    TDataSource* dsMovimentos_ = nullptr;
    int tentativaConta_ = 0;
    bool sincronizando_ = false;
    bool escolhendoConta_ = false;
    bool destacaExtrato_ = false;
    bool destacaMovimentos_ = false;
    int contaAnterior_ = 0;
    QHash<int, int> ordemMovimentos_; // movement key -> its place when the list was read
};

// The reconciliation, modal (after the access right on the form).
void AbreConciliacaoExtratoBancario(QWidget* Owner);
