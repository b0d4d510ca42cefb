#pragma once
// Entity credits of one side: the money customers left with the company ('C') or the company left
// with suppliers ('F'). Only advances (operation 1) and their refunds (3) are entered, changed or
// deleted here; the other operations belong to the form of their origin. A customer credit
// received by cheque or card keeps the cheque (with its history) or the card sale (with its
// repasse instalments) beside it, saved in the same transaction. The balance of each credit row
// is the database's; this form never writes it.
#include "components/LibCadastroBase.h"
#include "payables/LibMeioPagamentoBaixa.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvDbMemo;
class TField;

// The bank-statement line or bank movement a new credit is created for: its identifier (empty for
// an ordinary opening), account, clearing date, value and history text.
struct TLinhaBancoCredito {
    QString IDLctoBanco;
    int ContaCorrente = 0;
    TDateTime DataCompensacao = DataVazia;
    Currency Valor;
    QString Historico;
};

class TCadCreditosEntidades : public TCadastroBase {
    Q_OBJECT
public:
    // ClienteFornecedor: 'C' the customers' credits, anything else the suppliers'.
    TCadCreditosEntidades(QWidget* owner, const QString& ClienteFornecedor, TLinhaBancoCredito Linha = {});
    ~TCadCreditosEntidades() override;

    TCvDbEditNum* DbENCodigo;
    TCvDbEditDate* DbEDData;
    TCvDbLookupComboBox* DbLCBEntidade;
    TCvDbEditNum* DbENValor;
    TCvDbLookupComboBox* DbLCBTipoOperacao;
    TCvDbLookupComboBox* DbLCBTipoPagamento;
    TCvDbLookupComboBox* DBLCBContaCorrente;
    QLineEdit* ECAgencia;
    QLineEdit* ECBanco;
    TCvDbMemo* DbMDescricao;
    QLineEdit* ECOrigem;
    QPushButton* BtnOrigem;
    QGroupBox* GBComplemento;
    QGroupBox* GBCheque;
    TCvDbLookupComboBox* DBLCBBancoCheque;
    TCvDbEditChar* DBECAgenciaCheque;
    TCvDbEditChar* DBECContaCheque;
    TCvDbEditChar* DBECNumeroCheque;
    TCvDbEditDate* DBEDEmissaoCheque;
    TCvDbEditDate* DBEDBomPara;
    TCvDbEditChar* DBECEmitenteCheque;
    TCvDbLookupComboBox* DBLCBEmitenteCheque;
    TCvDbMemo* DBMObservacaoCheque;
    QGroupBox* GBCartao;
    TCvDbLookupComboBox* DBLCBAdmCartao;
    TCvDbEditNum* DBENQtdParcCartao;
    TCvDbCheckBox* DBCBParcPelaAdministradora;
    TCvDbEditChar* DBECAprovacao;
    TCvDbEditNum* DBENTaxaAdministrativa;
    TCvDbGrid* DBGParcelasCartao;

    TCvClientDataSet* cdsControleCheque() const { return cdsCheque_.get(); }
    TCvClientDataSet* cdsHistoricoCheque() const { return cdsHistCheque_.get(); }
    TCvClientDataSet* cdsControleCartao() const { return cdsCartao_.get(); }
    TCvClientDataSet* cdsParcelasControleCartao() const { return cdsParcCartao_.get(); }
    TMeioPagamentoBaixa& Meio() { return meio_; }

    const QString& ClienteFornecedor() const { return lado_; }
    // A credit is being created for a bank line.
    bool ModoLinhaBanco() const { return !linha_.IDLctoBanco.isEmpty(); }

    void PreparaParametros() override;
    void AposAbrir() override;

    // Operations 1 (advance) and 3 (its refund) are the ones kept here.
    static bool OperacaoDestaTela(int Operacao) { return Operacao == 1 || Operacao == 3; }
    // The chosen operation may be entered here; the refusal's message is shown when not.
    bool TipoOperacaoValido();
    // The required keys (entity, operation, payment type, the account while it is asked for) are
    // filled; "Campo de preenchimento Obrigatório." is shown for the first that is not.
    bool ChavesObrigatoriasPreenchidas();
    // The complement panel of the payment type, and the cheque or card complement it asks for.
    void ExibeComplemento();
    // The cheque or card complement follows the credit's date, value and entity.
    void AtualizaComplemento();
    // The origin label of the current credit.
    QString TextoOrigem() const;
    // "Origem": what the credit came from.
    void IrOrigem();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void CampoMudou(TField* f);
    void CampoCartaoMudou(TField* f);
    void TipoOperacaoExibido();
    void TipoPagamentoExibido();
    void AjustaEdicao();
    void MostraConta();
    void MostraOrigem();
    QString NomeEntidade() const;
    bool Editando() const;
    bool OperacaoAtualEditavel();

    QString lado_;
    TLinhaBancoCredito linha_;
    std::unique_ptr<TCvClientDataSet> cdsCheque_, cdsHistCheque_, cdsCartao_, cdsParcCartao_;
    TMeioPagamentoBaixa meio_;
    bool mostrado_ = false;
    bool ajustando_ = false;
};

// Returns the key current when the form closes (0 when it did not open). With IDLctoBanco the
// form creates the credit of that bank line and closes after saving it. DebitoCredito is not used.
int AbreCadCreditosEntidades(QWidget* Owner, const QString& ClienteFornecedor, int Pk,
                             const QString& IDLctoBanco = {}, int ContaCorrente = 0,
                             TDateTime DataCompensacao = DataVazia, Currency Valor = {},
                             const QString& DebitoCredito = {}, const QString& Historico = {});
