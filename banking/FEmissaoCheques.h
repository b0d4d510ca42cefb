#pragma once
// The cheque issue for payables: open payable instalments are marked in a selection, grouped into
// cheques of one of the company's accounts, paid by one settlement per cheque and printed; all is
// saved in one server transaction once the user confirms that the cheques came out right.
#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbEditChar;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvRadioGroup;
class TCvSharedConnection;
class TDataSource;

class TEmissaoCheques : public QDialog {
    Q_OBJECT
public:
    explicit TEmissaoCheques(QWidget* owner);
    ~TEmissaoCheques() override;

    TCvDbLookupComboBox* DbLCBContaCorrente;
    QLineEdit* EdAgencia;
    QLineEdit* EdBanco;
    TCvDbLookupComboBox* DbLCBModeloCheque;
    TCvDbEditNum* DbENNumeroCheque;
    TCvDbEditDate* DbEDDataEmissao;
    TCvDbEditChar* DbECLocalidade;
    TCvDbEditDate* DbEDVencInicial;
    TCvDbEditDate* DbEDVencFinal;
    TCvDbLookupComboBox* DbLCBBancoCobranca;
    TCvDbLookupComboBox* DbLCBFornecedor;
    TCvDbLookupComboBox* DbLCBTipoPagamento;
    QCheckBox* ChkSomenteConta;
    QCheckBox* ChkMantemVencimento;
    QCheckBox* ChkEmiteCopia;
    TCvRadioGroup* RgAgrupamento;
    TCvRadioGroup* RgFavorecido;
    QPushButton* BtnSelecionaTitulos;
    QPushButton* BtnEmiteCheques;
    QPushButton* BtnCancela;

    TClientDataSet* cdsPanel() const { return panel_.get(); }
    TCvClientDataSet* cdsTitulos() const { return titulos_.get(); }
    TCvClientDataSet* cdsCopia() const { return copia_.get(); }
    TCvClientDataSet* cdsBaixa() const { return baixa_.get(); }
    TClientDataSet* cdsPagamentos() const { return pagamentos_.get(); }

    // The selection of instalments and the payee's name asked for "Especificar" (tests stand in).
    static std::function<bool(QWidget*, TClientDataSet&)> SelecionaTitulos;
    static std::function<bool(QWidget*, int, QString&)> PedeFavorecido;

    void Inicializa();
    void ContaEscolhida();
    // The final due date is enabled only with an initial one; an earlier final date is refused.
    void VencimentoAlterado();
    bool ValidaVencimentoFinal();
    void MantemVencimentoAlterado();
    void AgrupamentoAlterado();
    // Reopens the candidates and opens the selection; its confirmation runs the emission.
    void SelecionaTitulosClick();
    // Builds, prints and (confirmed) saves the cheques; True when saved.
    bool EmiteCheques();
    // Each candidate's CalcDataEmissaoCheque: its due date when it is kept, else the issue date.
    void DefineDatasEmissao();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool AbreTitulos();
    void DescartaEmissao();
    std::unique_ptr<TClientDataSet> panel_;
    TDataSource* fonte_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> titulos_;
    std::unique_ptr<TCvClientDataSet> baixa_;
    std::unique_ptr<TCvClientDataSet> parcelasPagas_;
    std::unique_ptr<TCvClientDataSet> copia_;
    std::unique_ptr<TCvClientDataSet> conta_;
    std::unique_ptr<TClientDataSet> pagamentos_;
    std::unique_ptr<TClientDataSet> impressao_;
    int ultimaConta_ = 0;
    bool inicializado_ = false;
};

// The selection of the instalments to pay.
class TSelecaoTitulos : public QDialog {
    Q_OBJECT
public:
    TSelecaoTitulos(QWidget* owner, TClientDataSet* Titulos);
    ~TSelecaoTitulos() override;

    TCvDbGrid* GrdTitulos;
    QLabel* LblQtdeTitulos;
    QLabel* LblValor;
    QPushButton* BtnMarca;
    QPushButton* BtnMarcaTodos;
    QPushButton* BtnDesmarcaTodos;
    QPushButton* BtnJurosDesconto;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;

    // Marks or unmarks the current instalment.
    void MarcaAtual(bool Marca);
    void AlternaAtual();
    void MarcaTodos(bool Marca);
    // The charges of the current instalment when it is marked.
    void JurosDesconto();
    void AtualizaTotais();
    int Quantidade() const { return quantidade_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TClientDataSet* titulos_;
    TDataSource* fonte_;
    int quantidade_ = 0;
};

void AbreEmissaoCheques(QWidget* Owner);
bool AbreSelecaoTitulos(QWidget* Owner, TClientDataSet& Titulos);
// "Nome do Favorecido para Emissão Cheque": True with the typed name on OK.
bool AbreNomeFavorecidoCheque(QWidget* Owner, int NumeroCheque, QString& Favorecido);
