#pragma once
// The quick entry of a payable paid in one go: document, supplier, issue date, amount, history and
// account, with its apportionments; the single instalment "Doc-1/1" is regenerated behind the
// scenes. Its títulos are ordinary payables marked as simplified, and only those are listed here.
#include "payables/LibCadTituloPagar.h"

class TCadLctoTitPagarSimplificado : public TCadTituloPagarBase {
    Q_OBJECT
public:
    explicit TCadLctoTitPagarSimplificado(QWidget* owner);
    ~TCadLctoTitPagarSimplificado() override;

    TCvDbLookupComboBox* DBLCBContaCorrenteGeral;

    // 2 clicks "Altera", 3 "Exclue" when the form is first activated; 0 only shows.
    int Acao = 0;
    // Remembered for the next insertion.
    TDateTime UltimaDataEmissao = DataVazia;
    int UltimaContaCorrente = 0;

    // The single instalment made again from the título's current fields.
    void RegeneraParcela();
    // A header key (account, collection bank, payment kind) moved from Anterior: the instalment
    // follows when it still had the previous value.
    void TrocaCampoParcela(const QString& Campo, int Anterior);
    // Acts on Acao (once).
    void ExecutaAcao();

protected:
    void EntraEdicao() override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;

private:
    int entrada_[3] = {0, 0, 0};
    bool acaoExecutada_ = false;
};

int AbreCadLctoTitPagarSimplificado(QWidget* Owner, int Pk, int Acao);
