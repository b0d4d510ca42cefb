#pragma once
// The charges of a settled instalment (interest, late fee per day, discount, abatements) and the
// amounts that follow from them, for every settlement form: the settlement registers, the charges
// dialog and the simplified settlements. No widgets: the forms copy their row in and out.
#include "payables/AritmeticaTitulos.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <optional>
#include <vector>

// Which form's rules apply.
enum class TVarianteEncargos {
    Baixa,   // settlement registers: interest only after the reference date, late fee per day from it
    Dialogo, // charges dialog: interest always, late fee from the due date, paid compared with the residual
    Simplificada // simplified settlement: the register's charges, paid compared with the residual
};

// One paid row. In the charges dialog VALORPARCELA is the open value and VALORBAIXA the amount paid.
struct TLinhaBaixa {
    Currency VALORPARCELA; // residual of the instalment when chosen: the base of every charge
    TTaxa PERCENTUALJUROS = 0;
    Currency VALORJUROS;
    TTaxa PERCENTUALMORA = 0;
    Currency VALORMORA;
    TTaxa PERCENTUALDESCONTO = 0;
    Currency VALORDESCONTO;
    Currency VALORABATIMENTOS;
    Currency VALORBAIXA; // amount paid
    bool BAIXATOTAL = true;
    Currency VALORPARCELAPAGO; // part of the residual settled
    TDateTime DATAVENCIMENTO = DataVazia;
    TDateTime DATAPRAZOMULTA = DataVazia;
    TDateTime DATAPRAZODESCONTO = DataVazia;
    TDateTime ULTIMOPAGAMENTO = DataVazia;
    // Amounts typed over their rate: kept as typed (the rate only shows the quotient) until the
    // rate itself is edited.
    bool JurosDigitado = false;
    bool MoraDigitada = false;
    bool DescontoDigitado = false;
    // The total to pay shown before the last refresh: a paid amount equal to it follows the total.
    Currency TotalPagarExibido;
    // What the clerk typed into the amounts, apart from what a total settlement's adjustment put
    // there: unticking "Bx.Total" gives these back, so that a row does not depend on the order in
    // which its fields were filled in.
    std::optional<Currency> JurosInformado, MoraInformada, DescontoInformado, AbatimentosInformados;
    bool ValorPagoDigitado = false;
};

// The instalment's own rates, proposed when the row has none.
struct TTaxasParcela {
    TTaxa PercentualJuros = 0;
    TTaxa PercentualMulta = 0;
    TTaxa PercentualDesconto = 0;
};

class TCalculoEncargos {
public:
    explicit TCalculoEncargos(TVarianteEncargos Variante = TVarianteEncargos::Baixa) : variante_(Variante) {}

    TDateTime DataBaixa = DataVazia; // payment date of the header
    bool Inserindo = true;           // the settlement is being inserted (not altered)
    bool GravandoParcela = false;    // the row is being saved: only the amounts are refreshed

    TVarianteEncargos Variante() const { return variante_; }

    // The previous payment of the instalment, else its due date.
    TDateTime DataReferencia(const TLinhaBaixa& L) const;
    // One flat percentage of the residual; in the registers only for a payment after the reference
    // date (otherwise the row keeps its interest).
    void CalculaJuros(TLinhaBaixa& L) const;
    // Rate × residual per day of delay, unless paid within the grace date; the registers count the
    // days from the reference date, the dialog from the due date.
    void CalculaMora(TLinhaBaixa& L) const;
    // The discount of the rate when paid on or before the discount date (an empty date has passed).
    void CalculaDesconto(TLinhaBaixa& L) const;
    // A late payment loses its discount, except a total settlement being inserted that pays less
    // than the residual and charges.
    void AnulaDescontoEmAtraso(TLinhaBaixa& L) const;
    // Late: discount withdrawn, the instalment's interest and fine rates proposed, interest and late
    // fee computed. On time: no interest nor late fee, the instalment's discount rate proposed and
    // the discount computed. Then the amounts.
    void RecalculaEncargos(TLinhaBaixa& L, const TTaxasParcela& Parcela) const;

    static Currency ValorTotalAPagar(const TLinhaBaixa& L); // residual + interest + late fee
    static Currency TotalAPagar(const TLinhaBaixa& L);      // ... − discount − abatements
    static Currency SaldoResidual(const TLinhaBaixa& L);    // residual − settled

    // The paid amount and the part of the residual settled, by the form's rules.
    void AtualizaValores(TLinhaBaixa& L) const;
    // A paid amount that is 0 or still equals the total shown follows the new total.
    void AtualizaValorPago(TLinhaBaixa& L) const;
    // Total: the whole residual. Partial: what the payment covers; a discount rate is granted only
    // on the part settled, and the residual is never exceeded.
    void AtualizaValorParcelaPago(TLinhaBaixa& L) const;
    // A total settlement paid at another amount than the total to pay: the difference becomes
    // abatement or interest so that residual + interest + late fee − discount − abatements = paid.
    void AjustaBaixaTotal(TLinhaBaixa& L) const;

    // The names the charges dialog and the simplified settlement give these steps (an engine of
    // the matching variant applies their rules).
    void AtualizaValoresDialogo(TLinhaBaixa& L) const { AtualizaValores(L); }
    void AjustaBaixaTotalDialogo(TLinhaBaixa& L) const { AjustaBaixaTotal(L); }
    void RecalculaEncargosSimpl(TLinhaBaixa& L, const TTaxasParcela& Parcela) const {
        RecalculaEncargos(L, Parcela);
    }
    void AtualizaValoresSimpl(TLinhaBaixa& L) const { AtualizaValores(L); }
    void AjustaBaixaTotalSimpl(TLinhaBaixa& L) const { AjustaBaixaTotal(L); }

    // "Bx.Total" clicked: unticked clears and recomputes the charges; both then adjust and refresh.
    void ClicaBaixaTotal(TLinhaBaixa& L, bool Marcado) const;
    // A paid amount typed.
    void DefineValorPago(TLinhaBaixa& L, Currency Valor) const;
    // Rates typed: the charge is computed from the rate again.
    void DefinePercentualJuros(TLinhaBaixa& L, TTaxa Taxa) const;
    void DefinePercentualMora(TLinhaBaixa& L, TTaxa Taxa) const;
    void DefinePercentualDesconto(TLinhaBaixa& L, TTaxa Taxa) const;
    // Amounts typed: kept as typed, the rate shows amount / residual × 100.
    void DefineValorJuros(TLinhaBaixa& L, Currency Valor) const;
    void DefineValorMora(TLinhaBaixa& L, Currency Valor) const;
    void DefineValorDesconto(TLinhaBaixa& L, Currency Valor) const;
    void DefineAbatimentos(TLinhaBaixa& L, Currency Valor) const;

    // Messages of the validations, empty when valid. A partial payment must cover its interest and
    // late fee (less its abatements) and must not pass the residual plus them.
    QString ValidaValorPago(const TLinhaBaixa& L) const;
    QString ValidaDescontoAbatimento(const TLinhaBaixa& L) const;
    QString ValidaAbatimentoDialogo(const TLinhaBaixa& L) const;

private:
    bool DescontoNoPrazo(const TLinhaBaixa& L) const;
    void ZeraJurosMora(TLinhaBaixa& L) const;
    void ZeraEncargos(TLinhaBaixa& L) const;
    TVarianteEncargos variante_;
};

// Header total of a settlement: the sum of the rows' paid amounts.
Currency TotalizaBaixa(const std::vector<TLinhaBaixa>& Linhas);
