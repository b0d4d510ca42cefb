#pragma once
// The simplified settlement of one receivable instalment, opened from the receivable título: the
// cheque or card received goes with it; a discounted trade bill is settled by kind 10 only.
#include "payables/LibBaixaTitulosSimpl.h"
#include "payables/LibMeioPagamentoBaixa.h"

#include <optional>

class QGroupBox;

class TBaixaTitulosReceberSimpl : public TBaixaTitulosSimplBase {
    Q_OBJECT
public:
    TBaixaTitulosReceberSimpl(QWidget* owner, int PkBaixa, int PkParcela);
    ~TBaixaTitulosReceberSimpl() override;

    QGroupBox* GBComplemento;
    TCvDbLookupComboBox* DBLCBBancoCheque;
    TCvDbEditChar* DBECNumeroCheque;
    TCvDbEditDate* DBEDEmissaoCheque;
    TCvDbEditDate* DBEDBomPara;
    TCvDbLookupComboBox* DBLCBEmitenteCheque;
    TCvDbEditChar* DBECEmitenteCheque;
    TCvDbLookupComboBox* DBLCBAdmCartao;
    TCvDbEditNum* DBENQtdParcCartao;
    TCvDbCheckBox* DBCBParcPelaAdministradora;

    TCvClientDataSet* cdsControleCheque() const { return cdsCheque_.get(); }
    TCvClientDataSet* cdsHistoricoCheque() const { return cdsHistCheque_.get(); }
    TCvClientDataSet* cdsControleCartao() const { return cdsCartao_.get(); }
    TCvClientDataSet* cdsParcelasControleCartao() const { return cdsParcCartao_.get(); }
    bool DuplicataDescontada() const { return descontada_; }

protected:
    void AposIniciar() override;
    void TipoPagamentoExibido() override;
    void AtualizaMeioPagamento() override;
    void AntesDeGravar() override;
    QString FiltroTipos() const override;
    QString SqlContas(int Moeda) const override;

private:
    std::unique_ptr<TCvClientDataSet> cdsCheque_, cdsHistCheque_, cdsCartao_, cdsParcCartao_;
    TMeioPagamentoBaixa meio_;
    bool descontada_ = false;
    // the emitter's name as the user left its edit (none while never left)
    std::optional<QString> emitenteDeixado_;
    bool iniciado_ = false;
};

Currency AbreBaixaTitReceberSimpl(QWidget* Owner, int PkBaixa, int PkParcela);
