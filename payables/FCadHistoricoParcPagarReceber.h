#pragma once
// The status history of one instalment: every occurrence (settlements, discounts, cancellations
// and the manual ones), the manual ones added or removed under the sequence rules, the jump to
// the settlement or discount batch that wrote an occurrence, and the printed history. One form
// serves both sides ('P' payables, 'R' receivables).
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include <QDialog>
#include <QFrame>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;
struct TOcorrenciaParcela;
struct TDadosRelHistorico;

// The history's toolbar: Grava, Cancela, Inclue, Exclue, navigation and Imprime. There is no
// Altera: an occurrence is never changed, only added or removed.
class TBarHistoricoTitulos : public QFrame {
    Q_OBJECT
public:
    explicit TBarHistoricoTitulos(QWidget* parent);
    QPushButton *BotaoGrava, *BotaoCancela, *BotaoInclue, *BotaoExclue, *BotaoPrimeiro, *BotaoAnterior,
        *BotaoPosterior, *BotaoUltimo, *BotaoImprime;
};

class TCadHistoricoParcPagarReceber : public QDialog {
    Q_OBJECT
public:
    TCadHistoricoParcPagarReceber(QWidget* owner, QChar PagarReceber, int PkParcela);
    ~TCadHistoricoParcPagarReceber() override;

    QComboBox* DBLCBTitulos;
    QLabel *LblEntidade, *LblNome, *LblEmissao, *LblValorTotal, *LblHistorico, *LblVencimento, *LblValorParcela,
        *LblNumeroParcela;
    TBarHistoricoTitulos* ToolBar;
    TCvDbGrid* DBGHistorico;
    QComboBox* DbLCBStatus;
    TCvEditDate* DEDData;
    QPlainTextEdit* DBMObservacao;
    QLineEdit *DBEValorBaixa, *DBENumeroBaixa, *DBEDocumentoBaixa, *DBEContaCorrente;
    QPushButton* BtnIrOrigem;

    TCvClientDataSet* cdsHistoricoTitulo() const { return cdsHistorico_.get(); }
    bool Inserindo() const { return inserindo_; }

    // Opens the history of the instalment (0 closes it).
    bool AbreHistorico(int PkParcela);
    // Starts a new occurrence (already started: nothing more); after a save the next one starts
    // by itself.
    bool Inclue();
    bool Grava();
    void Cancela();
    bool Exclue();
    void IrOrigem();
    bool Imprime();
    // The current status: the description of the last occurrence.
    QString DescricaoStatus() const;
    // The data of the printout, from the open history.
    TDadosRelHistorico DadosRelatorio() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::vector<TOcorrenciaParcela> Ocorrencias() const;
    QString Descricao(int Status) const;
    void PreencheStatus(bool SoManuais);
    void MostraLinha();
    void AtualizaEstado();
    bool Propaga(int Status, TDateTime Data, const QString& Observacao);
    QChar lado_;
    bool comChave_;
    bool inserindo_ = false;
    int pkParcela_ = 0;
    int pkTitulo_ = 0;
    int numeroParcela_ = 0;
    int quantidadeParcelas_ = 0;
    TDateTime emissao_ = DataVazia, vencimento_ = DataVazia;
    QString documento_;
    Currency valorParcela_;
    bool podeIncluir_ = true, podeExcluir_ = true, podeImprimir_ = true;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsHistorico_, cdsParcelasEmAberto_, cdsHistParcEmAberto_;
    TDataSource* dsHistorico_ = nullptr;
};

// Shows the history of the instalment PkParcela (0: the user chooses one); DescricaoStatus then
// receives the current status's description.
void AbreCadHistoricoParcPagarReceber(QWidget* Owner, int PkParcela, QChar PagarReceber, QString& DescricaoStatus);
