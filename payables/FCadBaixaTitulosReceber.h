#pragma once
// The settlement of receivables: as the payables' settlement, and the means of payment received
// with it (a cheque, deposited into the settlement's account at once, or a card sale with the
// administrator's transfers), saved in the same transaction.
#include "payables/LibCadBaixaTitulos.h"
#include "payables/LibMeioPagamentoBaixa.h"

#include <optional>

class QStackedWidget;

class TCadBaixaTitulosReceber : public TCadBaixaTitulosBase {
    Q_OBJECT
public:
    explicit TCadBaixaTitulosReceber(QWidget* owner);
    ~TCadBaixaTitulosReceber() override;

    QGroupBox* GBCheque;
    TCvDbLookupComboBox* DBLCBEmitenteCheque;
    TCvDbEditChar* DBECEmitenteCheque;
    TCvDbLookupComboBox* DBLCBBancoCheque;
    TCvDbEditChar* DBECAgenciaCheque;
    TCvDbEditChar* DBECContaCheque;
    TCvDbEditChar* DBECNumeroCheque;
    TCvDbEditDate* DBEDEmissaoCheque;
    TCvDbEditDate* DBEDBomPara;
    QWidget* DBMObservacaoCheque;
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
    void AposAbrir() override;
    void ExibeComplemento();

protected:
    void AtualizaMeioPagamento() override;
    void TipoPagamentoExibido() override;
    bool PodeAlterar() override;
    bool PodeExcluir() override;
    QString CondicaoTitulosLado() const override;
    QString HistoricoPadraoTexto() const override;
    QString ChaveHistTituloNaBaixa() const override;
    QString ChaveHistoricoBaixa() const override;
    QString ChaveAprovacaoTitulos() const override;
    QString MensagemBaixaPosteriorAltera() const override;

private:
    int EntidadeLinha() const;
    QString NomeClienteLinha() const;
    std::unique_ptr<TCvClientDataSet> cdsCheque_, cdsHistCheque_, cdsCartao_, cdsParcCartao_;
    TMeioPagamentoBaixa meio_;
    int tipoAnterior_ = 0;
    // the account of the settlement as stored, when "Altera" was clicked (0 for a new one)
    int contaGravada_ = 0;
    bool trocandoTipo_ = false;
    // the emitter's name as the user left its edit (none while never left)
    std::optional<QString> emitenteDeixado_;
};

int AbreCadBaixaTitulosReceber(QWidget* Owner, int Pk);

// The administrator's days and rate for a card type and count, read from the server; and the
// wiring of the means of payment to the program's generators, calendar and company.
TTermosAdministradora LeTermosAdministradora(int Administradora, QChar Tipo, int Parcelas);
void PreparaMeioPagamento(TMeioPagamentoBaixa& Meio);
