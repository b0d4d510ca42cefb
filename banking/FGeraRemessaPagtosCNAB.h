#pragma once
// "Gera Arquivo de Remessa Pagamentos CNAB": the file with which the company orders its bank to pay
// open payables, through a payment layout and the collection writer's engine. The rules of the
// list (payment date, discount, increase, inconsistencies, the edit panel's checks) live in
// collection/RemessaPagamentosCNAB. A run stores the payment identifiers only when its file is
// written: lines in memory, a temporary file, the identifiers in one transaction, the file in place.
#include "collection/RemessaPagamentosCNAB.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvConfiguracaoPadraoForm;
class TCvDbLookupComboBox;
class TCvEditChar;
class TCvEditDate;
class TCvInterpretador;
class TCvSharedConnection;
class TDataSource;

class TGeraRemessaPagtosCNAB : public QDialog {
    Q_OBJECT
public:
    explicit TGeraRemessaPagtosCNAB(QWidget* Owner);
    ~TGeraRemessaPagtosCNAB() override;

    // selection
    QFrame* PanelSelecao;
    TCvEditDate* EdPrevisaoInicial;
    TCvEditDate* EdPrevisaoFinal;
    TCvEditDate* EdVencimentoInicial;
    TCvEditDate* EdVencimentoFinal;
    QCheckBox* CkInclueIdentificados;
    QComboBox* CBDataPadrao;
    QPushButton* BtnPesquisa;
    // data
    QFrame* PanelDados;
    TCvDbGrid* GridTitulos;
    QLineEdit* EdInconsistencias;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbLookupComboBox* DbLCBConfigRemessa;
    QLineEdit* EdDiretorio;
    QLineEdit* EdNomeArquivo;
    TCvEditDate* EdDataGravacao;
    QLineEdit* EdHoraGravacao;
    QLineEdit* EdSequencial;
    QLabel* LblQtde;
    QLabel* LblTotal;
    QPushButton* BtnMarcaDesmarca;
    QPushButton* BtnMarcaTodos;
    QPushButton* BtnDesmarcaTodos;
    QPushButton* BtnAlteraDados;
    QPushButton* BtnGerar;
    // edit panel
    QFrame* PanelEdicao;
    QCheckBox* CkCodBarras;
    QLineEdit* EdCodigoPagamento;
    TCvEditDate* EdVencimento;
    TCvEditDate* EdPrevisao;
    TCvEditDate* EdDataPagamento;
    TCvEditDate* EdPrazoDesconto;
    QLineEdit* EdPercDesconto;
    TCvEditChar* EdDesconto;
    TCvEditDate* EdPrazoMulta;
    QLineEdit* EdPercMulta;
    QLineEdit* EdPercJuros;
    TCvEditChar* EdAcrescimo;
    QPushButton* BtnGrava;
    QPushButton* BtnCancela;
    // the form's saved defaults: account, layout and folder
    QPushButton* BtnSalvarConfiguracao;
    QPushButton* BtnRestaurarConfiguracao;

    TCvClientDataSet* cdsTitulos() const { return cdsTitulos_.get(); }
    int Quantidade() const { return quantidade_; }
    Currency Total() const { return total_; }

    bool Pesquisa();
    void MarcaDesmarca();
    void MarcaTodos(bool Marca);
    // "&Gerar": true when the file was written and the identifiers stored.
    bool Gera();
    void Volta();
    void PropoeNomeArquivo();
    // "Altera Dados &Parcela", "&Grava", "C&ancela".
    void AlteraDados();
    bool Grava();
    void Cancela();
    // The edit panel's payment code: decoded, its due date and bank offered in place of the
    // instalment's; false when refused.
    bool ValidaCodigoPagamento();
    // Recomputes the payment date, discount and increase of the current row (asking before
    // replacing a value already there) and its inconsistencies.
    void CalculaLinha(bool Pergunta);
    // "Sal&var Configurações Padrão" (after the confirmation) and "&Restaurar Configurações Padrão".
    void SalvaConfiguracao();
    void RestauraConfiguracao();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    int Chave(TCvDbLookupComboBox* l) const;
    QString ColunaConta(const QString& Nome) const;
    void Inconsistencias(TClientDataSet& ds);
    void AtualizaTotais();
    void CarregaEdicao();
    void RecalculaEdicao(bool Desconto, bool Acrescimo);
    TDadosPagamentoParcela DadosEdicao() const;
    bool ValidaCampoEdicao(TCampoPagamento Campo);
    bool DescarregaEdicao();
    void Executa(const QString& Caminho);
    void RestauraDefaults();

    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsTitulos_, cdsLayout_, cdsBancos_;
    std::unique_ptr<TCvInterpretador> interpretador_;
    TDataSource* fonte_;
    TCvConfiguracaoPadraoForm* configuracao_;
    // the lookups' texts as the saved defaults keep them (not children: the form finds the lookups)
    std::unique_ptr<QLineEdit> textoConta_, textoLayout_;
    int quantidade_ = 0;
    Currency total_;
    Currency pagoAntes_;
    TDateTime dataPagamentoEdicao_ = DataVazia;
    // The values of the discount deadline and the percentages the panel last computed with: only a
    // new one recomputes the charges, so that a discount or an increase the user typed survives the
    // focus passing through them.
    TDateTime prazoDescontoEdicao_ = DataVazia;
    Currency percDescontoEdicao_, percMultaEdicao_, percJurosEdicao_;
    // Whether `atual` differs from the value last seen in `visto` (which then takes it).
    template <class T> static bool Mudou(T& visto, const T& atual) {
        if (visto == atual) return false;
        visto = atual;
        return true;
    }
};

void AbreGeraRemessaPagtosCNAB(QWidget* Owner);
