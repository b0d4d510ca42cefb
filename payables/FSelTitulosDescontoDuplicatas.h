#pragma once
// "Selecao de Títulos" of a trade-bill discount batch: the company's open receivable instalments
// within emission and due-date ranges, of a charge type and an account, each with a mark. Confirmed,
// the marked instalments become the batch's bill list (the rows it had are removed).
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvComboBox;
class TCvDbGrid;
class TCvEditDate;
class TCvEditNum;
class TCvSharedConnection;
class TDataSource;

// A bill row's columns copied from a row that lists its instalment (a lookup's or the selection's
// row): document, numbers, due date, value, emission, document type and customer; an instalment
// that can be chosen is open, and the row shows so.
void CopiaDadosDuplicata(TClientDataSet& Detalhe, const TClientDataSet& Origem);
// The defaults of a new bill row: the batch, status 2 ("Duplicata Descontada") and the batch date.
void NovaLinhaDuplicata(TClientDataSet& Detalhe, int PkLote, TDateTime DataLote);

class TSelTitulosDescontoDuplicatas : public QDialog {
    Q_OBJECT
public:
    // Detalhe: the batch's bill list (the nested dataset of the batch being edited).
    TSelTitulosDescontoDuplicatas(QWidget* Owner, TClientDataSet* Detalhe);
    ~TSelTitulosDescontoDuplicatas() override;

    QFrame* PFiltros;
    TCvEditDate* EdEmissaoInicial;
    TCvEditDate* EdEmissaoFinal;
    TCvEditDate* EdVencimentoInicial;
    TCvEditDate* EdVencimentoFinal;
    TCvComboBox* CBTipoCobranca;
    TCvComboBox* CBContaCorrente;
    QLineEdit* EdAgencia;
    QLineEdit* EdBanco;
    QPushButton* BtnPesquisa;
    QFrame* PResultado;
    TCvDbGrid* DBGTitulos;
    TCvEditNum* ENQuantidade;
    TCvEditNum* ENValorMarcado;
    QPushButton *BtnMarca, *BtnMarcaTodos, *BtnDesmarcaTodos, *BtnConfirma, *BtnCancela;

    TCvClientDataSet* cdsTitulos() const { return cdsTitulos_.get(); }
    // "&Pesquisa": the open instalments of the filters, those of the batch marked; false when the
    // filters are refused or the reading failed.
    bool Pesquisa();
    void AlternaMarca();
    void MarcaTodos(bool Marca);
    // "&Confirma": the batch's bills replaced by the marked instalments; the form closes.
    void Confirma();
    int Quantidade() const { return quantidade_; }
    Currency ValorMarcado() const { return valor_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void HabilitaFinais();
    void MostraConta();
    void Totaliza();
    TClientDataSet* detalhe_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsTitulos_;
    TDataSource* dsTitulos_ = nullptr;
    int quantidade_ = 0;
    Currency valor_;
};

void AbreSelTitulosDescontoDuplicatas(QWidget* Owner, TClientDataSet* Detalhe);
