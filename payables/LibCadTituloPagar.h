#pragma once
// What the payable título form and the simplified payable entry share: the título of
// dspCadTitulosPagar with its nested instalments and the apportionment panel, the header fields,
// the document's automatic number (F3) and duplicate check, the total rule and its effect on
// instalments and apportionments, the issue-date shift, and the checks and the single server
// transaction of a save (the realignment of the settlements' apportionments runs inside it when an
// existing título changes).
#include "components/LibCadastroBase.h"
#include "payables/FuncoesParcelas.h"

#include <memory>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TCvClientDataSet;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TCvDbCheckBox;
class TCvDbGrid;
class TCvDbMemo;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;
class TPainelApropriacoes;

// The side of the títulos a form keeps: payables of suppliers ('P') or receivables of customers ('R').
enum class TLadoTitulo { Pagar, Receber };

class TCadTituloPagarBase : public TCadastroBase {
    Q_OBJECT
public:
    // Simplificado: the form of the simplified entry (only its títulos, 'S').
    // `Modulo` and `Provedor`: the títulos register of the side, named by the side's own form (a
    // form's rights reach the modules its own files open).
    TCadTituloPagarBase(QWidget* owner, const QString& Nome, const QString& Titulo, const QString& Modulo,
                        const QString& Provedor, bool Simplificado, TLadoTitulo Lado = TLadoTitulo::Pagar);
    ~TCadTituloPagarBase() override;

    QTabWidget* PCTitulo;
    QWidget* TSTitulo;
    QWidget* TSObservacao;
    QFormLayout* LayoutTitulo;
    TCvDbEditChar* DbECNumeroTitulo;
    // the título's entity: the supplier, or on the receivable side the customer ("DbLCBCliente")
    TCvDbLookupComboBox* DbLCBFornecedor;
    TCvDbEditDate* DbEDDataEmissao;
    TCvDbEditDate* DBEDLancamento;
    TCvDbLookupComboBox* DbLCBTipoDocumento;
    TCvDbEditNum* DBENValorOriginal;
    TCvDbLookupComboBox* DbLCBHistorico;
    TCvDbEditChar* DbECHistorico;
    TCvDbLookupComboBox* DBLCBBancoCobrancaGeral = nullptr; // payables only
    TCvDbLookupComboBox* DbLCBTipoPagamento;
    TCvDbLookupComboBox* DbLCBNotaEmpenho;
    TCvDbMemo* MMObservacao;
    std::unique_ptr<TPainelApropriacoes> Apropriacoes;
    // the instalment group (built by CriaGrupoParcelas in the forms that show it)
    TCvGroupBoxDetalhe* GBParcelas = nullptr;
    TCvToolBarDetalhe* TBDParcelas = nullptr;
    TCvDbEditNum* DbECNumeroParcela = nullptr;
    TCvDbEditChar* DbECDocumentoParcela = nullptr;
    TCvDbEditDate* DbEDDataVencimento = nullptr;
    TCvDbEditDate* DbEDDataPrevisao = nullptr;
    TCvDbEditDate* DbEDDataPrazoDesconto = nullptr;
    TCvDbEditDate* DbEDDataPrazoMulta = nullptr;
    TCvDbEditNum* DbENValorParcela = nullptr;
    TCvDbEditNum* DbENValorAbatimento = nullptr;
    TCvDbEditNum* DbENValorTotalParcela = nullptr;
    TCvDbCheckBox* DBCBAprovado = nullptr;
    TCvDbLookupComboBox* DbLCBContaCorrente = nullptr;
    TCvDbLookupComboBox* DBLCBTipoCobranca = nullptr;
    TCvDbGrid* DBGParcelas = nullptr;
    QPushButton* BtnHistoricoTitulo = nullptr;
    QPushButton* BtnBaixa = nullptr;
    QPushButton* BtnParcelamento = nullptr;

    TLadoTitulo Lado() const { return lado_; }
    // 'P' or 'R'.
    QString PagarReceber() const;

    TCvClientDataSet* cdsParcTitulosPagarReceber() const { return parcelas_.get(); }
    TDataSource* FonteParcelas() const { return fonteParcelas_; }
    TCvClientDataSet* cdsAcertaApropBaixas() const { return acerta_.get(); }
    TCvClientDataSet* cdsParcelasEmAberto() const { return emAberto_.get(); }

    void AposAbrir() override;
    // The configuration read after the opening (tabs shown, locks).
    virtual void AtualizaConfiguracao();

    bool Editando() const;
    // F3 of the document edit: the next automatic payable number, then the supplier.
    void NumeroAutomatico();
    // "Título já lançado." when the company has this document of this supplier and document type
    // in another título (only with a supplier and a non-blank document; a receivable needs no
    // customer: its document is unique within the company and document type).
    bool VerificaDuplicado();
    // The header amounts changed: VALORTOTAL by the total rule; with Reescala the instalments are
    // rescaled to it, without it VALORORIGINAL is first taken from the instalments.
    virtual void RecalculaTotal(bool Reescala);
    // The issue date moved from DataAnterior: instalments and apportionment dates follow it.
    virtual void DeslocaDataEmissao(TDateTime DataAnterior);
    // The instalments rescaled from the total Anterior to Novo (both with the rebates).
    virtual void ReescalaParcelas(std::vector<TParcela>& Linhas, Currency Anterior, Currency Novo);
    // The document changed from Anterior: the instalment documents follow it.
    void RenomeiaDocumento(const QString& Anterior);
    // The history combo was left with the history now chosen (Mudou: another one than before).
    void SaiHistorico(bool Mudou);
    // The supplier combo was left with another supplier than Anterior: a chosen commitment note
    // goes only after confirmation (Não restores the supplier; False then).
    bool SaiFornecedor(int Anterior);
    // The instalment's value or rebate changed: its total and open value follow.
    void SaiValorParcela();
    // The current status of each instalment, read again from the server.
    void AtualizaStatusParcelas();
    // The checks of "Grava" before the toolbar posts; False stops the save (message shown).
    virtual bool VerificaGravacao();

    // The título has an instalment with settlement rows (checked in the database).
    bool PossuiBaixas();
    // The instalment date of that edit against the emission and due dates (message shown).
    bool ValidaDataParcela(TCvDbEditDate* Edit);
    // The instalment of that key has settlement rows.
    static bool ParcelaPossuiBaixas(int PkParcela);

    Currency Campo(const char16_t* Nome) const;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    // The título entered insert or edit mode (after the toolbar).
    virtual void EntraEdicao();
    virtual void VoltaConsulta();
    // Builds the instalment group on the título tab: its toolbar (change only: instalments come
    // from the condition or the count), the history, settlement and "&Parcelamento" buttons, the
    // instalment's number, document, dates, amounts, approval, account and charge type, the grid,
    // and the checks of dates and rebate. A form adds its own controls to ParcelaEsquerda,
    // ParcelaDireita and BarraParcelas.
    void CriaGrupoParcelas();
    QFormLayout* ParcelaEsquerda = nullptr;
    QFormLayout* ParcelaDireita = nullptr;
    QHBoxLayout* BarraParcelas = nullptr;
    // The buttons of the instalment group follow the modes.
    virtual void HabilitaBotoesParcela() {}
    // "Altera" on the current instalment; False (message shown) refuses it.
    virtual bool PodeAlterarParcela() { return true; }
    // The entity combo was left with another entity than Anterior.
    virtual void SaiEntidade(int Anterior) { SaiFornecedor(Anterior); }
    // VALORORIGINAL was left changed from Entrada.
    virtual void SaiValorOriginal(Currency Entrada);
    // Inside the save's transaction, before its commit; False stops and rolls back the save.
    virtual bool AntesDoCommit();
    // A header amount's edit was validated: the total must stay above zero.
    bool ValidaValorTitulo(TCvDbEditNum* Edit);
public:
    // The instalments of the forms whose título has a payment condition and a count (the payable
    // and the receivable título):
    // A header key moved from Anterior: the instalments that had it follow.
    void TrocaCampoParcelas(const QString& Campo, int Anterior);
    // New instalments by the count, by the form's rule.
    virtual void RegeraParcelas() {}
    // The count was left with another value and no condition: RegeraParcelas; AbreEditor then opens
    // the instalments' editor.
    void SaiQuantidade(bool AbreEditor);
    // A key pressed in the count edit Quantidade is noted (Enter or the down arrow open the editor
    // when the count is left); true for that event.
    bool TeclaQuantidade(QObject* Objeto, QEvent* Evento, QObject* Quantidade);
    // The count edit was left: SaiQuantidade, with the editor when its last key asked for it.
    void SaiQuantidadeDigitada();
    // The discount (Desconto) or the credit of the header was left: a changed one recomputes the total.
    void SaiDescontoCredito(bool Desconto);

protected:
    // Before a save: the instalment being edited is posted; with no instalment the título tab
    // comes back, Condicao takes the focus and "Parcelas não definidas" is shown (false).
    bool VerificaParcelas(TCvDbLookupComboBox* Condicao);
    int quantidadeEntrada_ = 0;
    TCvDbLookupComboBox* NovoLookup(QWidget* Pai, const QString& Nome, const QString& Campo,
                                    const QString& Sql, const QString& Alias, const QString& Exibido,
                                    const QString& Lista, const QString& Abertura, int Minimo = 0);
    bool simplificado_;
    Currency valorOriginalEntrada_;
    int notaEmpenhoEntrada_ = 0;
    TDateTime dataEntrada_ = DataVazia;
    QString documentoEntrada_;
    int historicoEntrada_ = 0;
    int fornecedorEntrada_ = 0;
    QString textoHistoricoEntrada_;
    Currency valoresEntrada_[3];
    Currency valorParcelaEntrada_, abatimentoEntrada_;

private:
    bool abreEditor_ = false;
    TLadoTitulo lado_;
    std::unique_ptr<TCvClientDataSet> parcelas_;
    std::unique_ptr<TCvClientDataSet> acerta_;
    std::unique_ptr<TCvClientDataSet> emAberto_;
    TDataSource* fonteParcelas_;
};

// The commitment note's balance, with what this título already took of it when it is its note,
// must cover VALORORIGINAL ("Saldo Insuficiente para este título" otherwise; empty when it does).
QString VerificaSaldoNotaEmpenho(Currency Saldo, bool MesmaNota, Currency ValorEntrada,
                                 Currency ValorOriginal);

// Shows the message of an error caught by a form of títulos.
void MostraErroTitulo(const std::exception& e);

// A lookup whose list is not of the company or its group: its search sets only the company key it
// names (none for lists of the whole system).
void AjustaParametrosEmpresa(TCvDbLookupComboBox* Lookup);
