#pragma once
// "Gera Arquivo de Remessa CNAB": the remittance file that registers boletos at the bank, built
// from a user layout by the collection writer (collection/LayoutRemessaCNAB). A run is all or
// nothing: the lines are built in memory, written to a temporary file beside the target, the batch
// and its history rows applied in one server transaction, and only then the file put in place.
#include "collection/LayoutRemessaCNAB.h"
#include "platform/core/DateTime.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvInterpretador;
class TCvSharedConnection;
class TDataSource;

// The report interpreter as the writer's formula language.
TAvaliadorRemessaCNAB AvaliadorInterpretador(TCvInterpretador& Interpretador);

class TGeraRemessaCNAB : public QDialog {
    Q_OBJECT
public:
    explicit TGeraRemessaCNAB(QWidget* Owner);
    ~TGeraRemessaCNAB() override;

    // selection
    QFrame* PanelSelecao;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbLookupComboBox* DbLCBCarteira;
    TCvEditDate* EdEmissaoInicial;
    TCvEditDate* EdEmissaoFinal;
    TCvEditDate* EdVencimentoInicial;
    TCvEditDate* EdVencimentoFinal;
    QPushButton* BtnPesquisa;
    // data
    QFrame* PanelDados;
    TCvDbGrid* GridBoletos;
    QPlainTextEdit* MemoErros;
    TCvDbLookupComboBox* DbLCBConfigRemessa;
    QLineEdit* EdDiretorio;
    QLineEdit* EdNomeArquivo;
    TCvEditDate* EdDataProcessamento;
    QLineEdit* EdHoraProcessamento;
    QLineEdit* EdLoteRemessa;
    QPushButton* BtnMarcaDesmarca;
    QPushButton* BtnMarcaTodos;
    QPushButton* BtnDesmarcaTodos;
    QPushButton* BtnBoleto;
    QPushButton* BtnGerar;

    TCvClientDataSet* cdsBoletos() const { return cdsBoletos_.get(); }

    // "&Pesquisa": lists the boletos, proposes layout, name and batch code, marks all.
    bool Pesquisa();
    void MarcaDesmarca();
    void MarcaTodos(bool Marca);
    // "&Gerar": true when the batch was recorded (and the file written when it had lines).
    bool Gera();
    // Back to the selection panel.
    void Volta();
    // The proposed file name of the current account, wallet, layout, date and time.
    void PropoeNomeArquivo();
    // The remittance folder of the chosen account, else the last one used, else the documents.
    void PropoeDiretorio();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    int Chave(TCvDbLookupComboBox* l) const;
    QString ColunaConta(const QString& Nome) const;
    void ContaEscolhida();
    void LayoutEscolhido();
    void CalculaErros(TClientDataSet& ds);
    void MostraErros();
    TContextoRemessaCNAB Contexto() const;
    TLayoutRemessaCNAB LeLayout(int Pk);
    void Executa(const QString& Caminho);

    std::unique_ptr<TCvSharedConnection> conexaoCNAB_, conexaoBoletos_;
    std::unique_ptr<TCvClientDataSet> cdsBoletos_, cdsLayout_, cdsLote_, cdsHistorico_;
    std::unique_ptr<TCvInterpretador> interpretador_;
    TDataSource* fonte_;
    int layout_ = 0, carteira_ = 0;
    TDateTime data_ = DataVazia;
};

void AbreGeraRemessaCNAB(QWidget* Owner);
