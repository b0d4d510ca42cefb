#pragma once
// The settlement from a bank statement line: the open instalments of one side whose amounts add up
// to the line are marked and settled in one settlement, together with the one bank movement that
// carries the line's identifier (so the line counts as reconciled). All in one server transaction.
#include "payables/LibTitulosBaixar.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvEditNum;
class TCvSharedConnection;
class TDataSource;

// The statement line the settlement is made from.
struct TLinhaBaixaConciliacao {
    QString IDLctoBanco;
    QChar PagarReceber = u'P';
    TDateTime DataCompensacao = DataVazia;
    Currency Valor;
    int ContaCorrente = 0;
};

class TBaixaPagarReceberPorConciliacao : public QDialog {
    Q_OBJECT
public:
    TBaixaPagarReceberPorConciliacao(QWidget* owner, TLinhaBaixaConciliacao Linha);
    ~TBaixaPagarReceberPorConciliacao() override;

    QFrame* PFiltro;
    TCvDbLookupComboBox* DbLCBEntidade;
    TCvEditDate* EDEmissaoInicial;
    TCvEditDate* EDEmissaoFinal;
    TCvEditDate* EDVencimentoInicial;
    TCvEditDate* EDVencimentoFinal;
    TCvEditNum* ENValorMovimentacao;
    QCheckBox* CBSomenteValorIgual;
    TCvDbGrid* DBGTitulos;
    QLabel* LblHistorico;
    QLabel* LblStatus;
    QLabel* LblNumeroDocumentoTitulo;
    QLabel* LblNumeroDocumento;
    QLabel* LblQtdeTitulos;
    TCvEditNum* ENValor;
    QPushButton *BtnMarca, *BtnMarcaTodos, *BtnDesmarcaTodos, *BtnJurosDesconto, *BtnConfirma, *BtnCancela;

    TCvClientDataSet* cdsTitulos() const { return cdsTitulos_.get(); }
    TCvClientDataSet* cdsBaixa() const { return cdsBaixa_.get(); }

    // Opens the list (each row settled in full for its open value by default).
    bool Inicia();
    // Reopens the list with the filter and goes back to the instalment that was current.
    void ReabreTitulos();
    void AlternaMarca();
    void MarcaTodos(bool Marcar);
    // The charges dialog on the current marked row.
    void JurosDesconto();
    void AtualizaTotais();
    // Builds the settlement of the marked rows with its movement and saves it; true when saved.
    bool Confirma();
    int Quantidade() const { return quantidade_; }
    Currency Valor() const { return valor_; }
    // The saved settlement's key; 0 while nothing was saved.
    int PkBaixa() const { return pkGravada_; }
    // "C&ancela", Esc and the window's close.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TFiltroTitulosBaixar Filtro() const;
    void MostraLinha();
    void DescartaBaixa();
    TLinhaBaixaConciliacao linha_;
    std::unique_ptr<TClientDataSet> painel_;
    TDataSource* dsPainel_ = nullptr;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsTitulos_, cdsBaixa_, cdsParcelas_, cdsMovimentos_;
    TDataSource* dsTitulos_ = nullptr;
    int quantidade_ = 0;
    Currency valor_;
    int pkGravada_ = 0;
    bool fechando_ = false;
    int entidadeAnterior_ = 0;
};

// The settlement of the line's instalments, modal. Returns the saved settlement's key; 0 when the
// user cancelled, has no right to the form, or nothing could be saved.
int AbreBaixaPagarReceberPorConciliacao(QWidget* Owner, const QString& IDLctoBanco, QChar PagarReceber,
                                        TDateTime DataCompensacao, Currency Valor, int ContaCorrente);
