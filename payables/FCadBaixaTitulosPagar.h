#pragma once
// The settlement of payables: one payment of one or more instalments of suppliers' títulos, with
// the charges of each on the payment date.
#include "payables/LibCadBaixaTitulos.h"

class TCadBaixaTitulosPagar : public TCadBaixaTitulosBase {
    Q_OBJECT
public:
    explicit TCadBaixaTitulosPagar(QWidget* owner);

protected:
    bool PodeAlterar() override;
    bool PodeExcluir() override;
    QString HistoricoPadraoTexto() const override;
    QString ChaveHistTituloNaBaixa() const override;
    QString ChaveHistoricoBaixa() const override;
    QString ChaveAprovacaoTitulos() const override;
    QString MensagemBaixaPosteriorAltera() const override;

private:
    // A settlement of a título of the simplified entry is changed there: false after opening it.
    bool DesviaLancamentoSimplificado(int Acao);
};

int AbreCadBaixaTitulosPagar(QWidget* Owner, int Pk);
