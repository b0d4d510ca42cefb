#pragma once
// The batch settlement: any number of open instalments of one side marked and settled in one
// settlement record (cash, one account, one date) with one line per instalment, each line at its
// open value or as the charges dialog left it.
#include "payables/LibTitulosBaixar.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TCvClientDataSet;
class TCvComboBox;
class TCvDbGrid;
class TCvEditDate;
class TCvEditNum;
class TCvSharedConnection;
class TDataSource;

class TBaixaPagarReceberEmLote : public QDialog {
    Q_OBJECT
public:
    TBaixaPagarReceberEmLote(QWidget* owner, const TFiltroTitulosBaixar& Filtro);
    ~TBaixaPagarReceberEmLote() override;

    TCvDbGrid* DBGTitulos;
    QLabel* LblHistorico;
    QLabel* LblStatus;
    QLabel* LblNumeroDocumento;
    QLabel* LblQtdeTitulos;
    TCvEditNum* ENValor;
    QFrame* PDados;
    TCvComboBox* DBLCBContaCorrente;
    TCvEditDate* EDDataBaixa;
    QLineEdit* ECDocumento;
    QPushButton *BtnMarca, *BtnMarcaTodos, *BtnDesmarcaTodos, *BtnJurosDesconto, *BtnConfirma, *BtnCancela;

    TCvClientDataSet* cdsTitulos() const { return cdsTitulos_.get(); }
    TCvClientDataSet* cdsBaixa() const { return cdsBaixa_.get(); }
    TCvClientDataSet* cdsParcelasPagasBaixa() const { return cdsLinhas_.get(); }

    // Opens the list at the open values and applies the first account's currency.
    bool Inicia();
    void Marca(bool Marcar);
    void AlternaMarca();
    void MarcaTodos(bool Marcar);
    // The charges dialog on the current marked row.
    void JurosDesconto();
    // The account chosen: its currency filters the list (all unmarked when it changed).
    void ContaEscolhida();
    // Builds the settlement of the marked rows and applies it; true when saved (the form closes).
    bool Confirma();
    // "Qtde Titulos" and "Valor" of the marked rows.
    void AtualizaTotais();
    int Quantidade() const { return quantidade_; }
    Currency Valor() const { return valor_; }
    // The key of the last settlement saved (0 when none).
    int PkBaixaGravada() const { return pkGravada_; }
    // Cancela, Esc and the window's close.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    // The list's keys (space bar, the pad's plus and minus, Enter on the list): true when taken.
    bool TeclaLote(QKeyEvent* e);
    void MostraLinha();
    bool PodeFechar();
    TFiltroTitulosBaixar filtro_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsTitulos_, cdsBaixa_, cdsLinhas_;
    TDataSource* dsTitulos_ = nullptr;
    int moeda_ = -1;
    int quantidade_ = 0;
    Currency valor_;
    int pkGravada_ = 0;
    bool fechando_ = false;
};

// The batch settlement of the filter's instalments, modal.
void AbreBaixaPagarReceberEmLote(QWidget* Owner, const TFiltroTitulosBaixar& Filtro);
