/*
 * Turns a payment date, an amount paid and a row's rates into charges, then works out how much of
 * the residual the payment settles. The engine holds just the date, two mode flags and the form's
 * variant; the rest lives in the TLinhaBaixa that the methods change in place. Edits and
 * recalculations finish in AtualizaValores, which settles the amount paid first and derives the
 * settled part from it. The Digitado flags stop a rate from overwriting an amount, while the
 * Informado values are what unticking the total settlement restores. DataBaixa must be set
 * beforehand, because delay, grace and discount deadlines are measured against it.
 */
#include "payables/CalculoEncargos.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Drops the time of day, so a payment at 18:00 on the due date still counts as that day and not as
// late.
int64_t Dia(TDateTime d) {
    return int64_t(std::floor(d));
}
} // namespace

// CalculaMora counts from this date in the registers, so days before an earlier payment are not
// charged again.
TDateTime TCalculoEncargos::DataReferencia(const TLinhaBaixa& L) const {
    return L.ULTIMOPAGAMENTO != DataVazia ? L.ULTIMOPAGAMENTO : L.DATAVENCIMENTO;
}

void TCalculoEncargos::CalculaJuros(TLinhaBaixa& L) const {
    // Returning here leaves VALORJUROS as it stands instead of clearing it; the dialog skips this
    // test and computes interest whatever the date.
    if (variante_ != TVarianteEncargos::Dialogo && Dia(DataReferencia(L)) >= Dia(DataBaixa)) return;
    if (L.JurosDigitado) return;
    L.VALORJUROS = L.PERCENTUALJUROS != 0 ? ValorDaTaxa(L.VALORPARCELA, L.PERCENTUALJUROS) : Currency();
}

void TCalculoEncargos::CalculaMora(TLinhaBaixa& L) const {
    if (L.MoraDigitada) return;
    // Cleared before the grace and rate tests, so that either early return leaves no fee from an
    // earlier date or rate.
    L.VALORMORA = Currency();
    // The grace day itself is still free. Once it has passed, the delay counts from the start: due
    // on the 10th, grace to the 15th, paid on the 16th gives 6 days, not 1.
    if (L.DATAPRAZOMULTA != DataVazia && Dia(DataBaixa) <= Dia(L.DATAPRAZOMULTA)) return;
    if (L.PERCENTUALMORA == 0) return;
    // Raw amounts have four decimals and rates two, so dividing by 1'000'000 gives cents: 10 days
    // at 0.33 % (33) on 100.00 (raw 1'000'000) is 330 cents, or 3.30. The 128-bit product leaves
    // room for long delays on large amounts.
    const TDateTime desde = variante_ == TVarianteEncargos::Dialogo ? L.DATAVENCIMENTO : DataReferencia(L);
    // A payment dated before the reference date has no delay (and no negative fee).
    const int64_t dias = std::max<int64_t>(Dia(DataBaixa) - Dia(desde), 0);
    // Rounded once: days × (rate × residual / 100).
    L.VALORMORA = DeCentavos(
        DivideArredondando(__int128(dias) * L.PERCENTUALMORA * L.VALORPARCELA.Raw(), __int128(1'000'000)));
}

bool TCalculoEncargos::DescontoNoPrazo(const TLinhaBaixa& L) const {
    return L.DATAPRAZODESCONTO != DataVazia && Dia(DataBaixa) <= Dia(L.DATAPRAZODESCONTO);
}

void TCalculoEncargos::CalculaDesconto(TLinhaBaixa& L) const {
    // A zero rate leaves VALORDESCONTO untouched, so a caller that sets the rate to zero has to
    // clear the amount itself.
    if (L.PERCENTUALDESCONTO == 0 || L.DescontoDigitado) return;
    L.VALORDESCONTO = DescontoNoPrazo(L) ? ValorDaTaxa(L.VALORPARCELA, L.PERCENTUALDESCONTO) : Currency();
}

void TCalculoEncargos::AnulaDescontoEmAtraso(TLinhaBaixa& L) const {
    // Only an amount the clerk typed keeps the discount: one that merely followed the on-time
    // total (already net of the discount) would hand a late payer the discount.
    if (L.BAIXATOTAL && L.ValorPagoDigitado && L.VALORBAIXA < ValorTotalAPagar(L) && Inserindo) return;
    // Rate, amount and flag are cleared together because RecalculaEncargos proposes the
    // instalment's discount again only when all three are empty, as after the date is moved back
    // to an on-time one.
    L.PERCENTUALDESCONTO = 0;
    L.VALORDESCONTO = Currency();
    L.DescontoDigitado = false;
}

void TCalculoEncargos::ZeraJurosMora(TLinhaBaixa& L) const {
    // Amounts typed over the rates (or settled by AjustaBaixaTotal) stay until a rate is edited.
    L.PERCENTUALMORA = L.PERCENTUALJUROS = 0;
    if (!L.MoraDigitada) L.VALORMORA = Currency();
    if (!L.JurosDigitado) L.VALORJUROS = Currency();
}

// Unlike ZeraJurosMora, this drops typed amounts too; AjustaBaixaTotal needs a row without charges
// before it books the difference.
void TCalculoEncargos::ZeraEncargos(TLinhaBaixa& L) const {
    L.PERCENTUALMORA = L.PERCENTUALJUROS = 0;
    L.VALORMORA = L.VALORJUROS = Currency();
    L.JurosDigitado = L.MoraDigitada = false;
    L.PERCENTUALDESCONTO = 0;
    L.VALORDESCONTO = L.VALORABATIMENTOS = Currency();
    L.DescontoDigitado = false;
}

void TCalculoEncargos::RecalculaEncargos(TLinhaBaixa& L, const TTaxasParcela& Parcela) const {
    // While the row is being saved the charges stay as they are and only the amounts derived from
    // them are refreshed.
    if (!GravandoParcela) {
        if (Dia(DataBaixa) > Dia(L.DATAVENCIMENTO)) {
            if (variante_ != TVarianteEncargos::Simplificada || L.PERCENTUALDESCONTO != 0)
                AnulaDescontoEmAtraso(L);
            // The flag matters when the clerk typed 0 over a fee: rate and amount are then both
            // zero, and without it the instalment's rate would come back.
            if (L.PERCENTUALMORA == 0 && L.VALORMORA.IsZero() && !L.MoraDigitada)
                L.PERCENTUALMORA = Parcela.PercentualMulta;
            if (L.PERCENTUALJUROS == 0 && L.VALORJUROS.IsZero() && !L.JurosDigitado)
                L.PERCENTUALJUROS = Parcela.PercentualJuros;
            CalculaJuros(L);
            CalculaMora(L);
        } else {
            ZeraJurosMora(L);
            if (L.PERCENTUALDESCONTO == 0 && L.VALORDESCONTO.IsZero() && !L.DescontoDigitado)
                L.PERCENTUALDESCONTO = Parcela.PercentualDesconto;
            CalculaDesconto(L);
        }
    }
    AtualizaValores(L);
}

Currency TCalculoEncargos::ValorTotalAPagar(const TLinhaBaixa& L) {
    return L.VALORPARCELA + L.VALORJUROS + L.VALORMORA;
}

Currency TCalculoEncargos::TotalAPagar(const TLinhaBaixa& L) {
    return ValorTotalAPagar(L) - L.VALORDESCONTO - L.VALORABATIMENTOS;
}

// Meaningful once AtualizaValorParcelaPago has run; after a total settlement it is zero.
Currency TCalculoEncargos::SaldoResidual(const TLinhaBaixa& L) {
    return L.VALORPARCELA - L.VALORPARCELAPAGO;
}

void TCalculoEncargos::AtualizaValorPago(TLinhaBaixa& L) const {
    const Currency anterior = L.TotalPagarExibido;
    const Currency total = TotalAPagar(L);
    // With 100.00 shown and paid, interest of 5.00 moves the paid amount to 105.00. A typed 100.00
    // stays, even though it equals the total shown.
    if (L.VALORBAIXA.IsZero() || (L.VALORBAIXA == anterior && !L.ValorPagoDigitado)) L.VALORBAIXA = total;
    L.TotalPagarExibido = total;
}

void TCalculoEncargos::AtualizaValorParcelaPago(TLinhaBaixa& L) const {
    if (L.BAIXATOTAL) {
        L.VALORPARCELAPAGO = L.VALORPARCELA;
        return;
    }
    // What the payment covers of the residual before any discount.
    const Currency coberto = L.VALORBAIXA - L.VALORJUROS - L.VALORMORA + L.VALORABATIMENTOS;
    Currency quitado;
    // The rate must be under 100 % (10'000) for the divisor to stay positive. With 10 % on a
    // residual of 100.00, paying 45.00 settles 450'000 × 10'000 / (9'000 × 100) = 5'000 cents, so
    // 50.00 is settled with 5.00 of discount.
    if (L.PERCENTUALDESCONTO != 0 && !L.DescontoDigitado && DescontoNoPrazo(L) &&
        L.PERCENTUALDESCONTO < 10'000) {
        // The discount of the rate applies to the part settled S only: S − r·S = coberto.
        quitado = DeCentavos(DivideArredondando(__int128(coberto.Raw()) * 10'000,
                                                __int128(10'000 - L.PERCENTUALDESCONTO) * 100));
        // Near full payment the cap shrinks the discount: 95.00 at 10 % would settle 105.56, is
        // held to 100.00, and the discount becomes 5.00.
        quitado = std::min(quitado, L.VALORPARCELA);
        L.VALORDESCONTO = std::max(quitado - coberto, Currency());
    } else {
        // Here the discount is a fixed amount. If 97.00 is covered and the discount is 5.00, the
        // sum passes a residual of 100.00, so 100.00 is settled and the discount is cut to 3.00.
        quitado = std::min(coberto + L.VALORDESCONTO, L.VALORPARCELA);
        if (coberto + L.VALORDESCONTO > L.VALORPARCELA)
            L.VALORDESCONTO = std::max(L.VALORPARCELA - coberto, Currency());
    }
    L.VALORPARCELAPAGO = quitado;
    // The discount may just have changed, so the total shown is taken again; otherwise
    // AtualizaValorPago would compare with an outdated figure.
    L.TotalPagarExibido = TotalAPagar(L);
}

void TCalculoEncargos::AtualizaValores(TLinhaBaixa& L) const {
    if (variante_ == TVarianteEncargos::Baixa) {
        AtualizaValorPago(L);
    } else {
        // The dialog and the simplified settlement make the paid amount follow the total on a
        // total settlement and keep the typed one otherwise.
        if (L.BAIXATOTAL) L.VALORBAIXA = TotalAPagar(L);
        L.TotalPagarExibido = L.BAIXATOTAL ? TotalAPagar(L) : L.VALORBAIXA;
    }
    // Must follow the choice of VALORBAIXA, from which a partial payment's settled part is
    // computed. It also overwrites TotalPagarExibido on a partial payment, hence the line after
    // it.
    AtualizaValorParcelaPago(L);
    if (variante_ != TVarianteEncargos::Baixa && !L.BAIXATOTAL) L.TotalPagarExibido = L.VALORBAIXA;
}

void TCalculoEncargos::AjustaBaixaTotal(TLinhaBaixa& L) const {
    // A zero payment means no amount was given yet; AtualizaValores then fills in the total
    // instead of the whole debt being abated.
    if (!L.BAIXATOTAL || L.VALORBAIXA.IsZero()) return;
    const Currency d = Arredonda2(TotalAPagar(L)) - Arredonda2(L.VALORBAIXA);
    if (d.IsZero()) return;
    if (variante_ != TVarianteEncargos::Baixa) {
        // Paid against the residual itself: every charge goes and the difference is the only one.
        ZeraEncargos(L);
        // On a residual of 100.00, paying 97.00 leaves an abatement of 3.00 and paying 104.00
        // leaves interest of 4.00.
        const Currency x = Arredonda2(L.VALORPARCELA) - Arredonda2(L.VALORBAIXA);
        if (x > Currency())
            L.VALORABATIMENTOS = x;
        else if (x < Currency()) {
            L.VALORJUROS = -x;
            L.JurosDigitado = true;
        }
        return;
    }
    // Residual 100.00 with interest 5.00, paid 97.00: d is 8.00, the interest gives up 5.00 and
    // 3.00 is abated. The rate goes to zero and the flag is set so that the old interest is not
    // computed again.
    if (d > Currency()) {
        // Paid less: the interest is given up first, only the rest is abated.
        const Currency cedido = std::min(std::max(L.VALORJUROS, Currency()), d);
        if (!L.VALORJUROS.IsZero()) {
            L.VALORJUROS -= cedido;
            L.PERCENTUALJUROS = 0;
            L.JurosDigitado = true;
        }
        L.VALORABATIMENTOS += d - cedido;
    } else {
        // Paid more: the abatements go first, only the rest is interest (without a rate).
        Currency excesso = -d;
        // Residual 100.00, interest 5.00, abatements 3.00, paid 110.00: the excess is 8.00, of
        // which 3.00 removes the abatements and 5.00 raises the interest to 10.00.
        const Currency retirado = std::min(std::max(L.VALORABATIMENTOS, Currency()), excesso);
        L.VALORABATIMENTOS -= retirado;
        excesso -= retirado;
        if (excesso > Currency()) {
            L.VALORJUROS += excesso;
            L.PERCENTUALJUROS = 0;
            L.JurosDigitado = true;
        }
    }
}

void TCalculoEncargos::ClicaBaixaTotal(TLinhaBaixa& L, bool Marcado) const {
    if (GravandoParcela) return;
    L.BAIXATOTAL = Marcado;
    if (!Marcado) {
        L.VALORDESCONTO = L.VALORABATIMENTOS = L.VALORJUROS = L.VALORMORA = Currency();
        L.JurosDigitado = L.MoraDigitada = L.DescontoDigitado = false;
        // what the total settlement's adjustment put in the amounts goes; what the clerk typed
        // stays, as it would have had the box been cleared before typing
        if (L.JurosInformado) {
            L.VALORJUROS = *L.JurosInformado;
            L.PERCENTUALJUROS = TaxaDoValor(L.VALORJUROS, L.VALORPARCELA);
            L.JurosDigitado = true;
        }
        if (L.MoraInformada) {
            L.VALORMORA = *L.MoraInformada;
            L.PERCENTUALMORA = TaxaDoValor(L.VALORMORA, L.VALORPARCELA);
            L.MoraDigitada = true;
        }
        if (L.DescontoInformado) {
            L.VALORDESCONTO = *L.DescontoInformado;
            if (variante_ == TVarianteEncargos::Dialogo || Dia(DataBaixa) <= Dia(L.DATAVENCIMENTO))
                L.PERCENTUALDESCONTO = TaxaDoValor(L.VALORDESCONTO, L.VALORPARCELA);
            L.DescontoDigitado = true;
        }
        if (L.AbatimentosInformados) L.VALORABATIMENTOS = *L.AbatimentosInformados;
        // Runs after the typed amounts are restored: their flags make these calls skip them, and
        // only charges nobody typed come from the rates.
        CalculaDesconto(L);
        CalculaJuros(L);
        CalculaMora(L);
    } else {
        // A discount cut to a partial payment is whole again on the total settlement.
        CalculaDesconto(L);
    }
    // Does nothing on a partial payment. On a total one it needs the discount already recomputed,
    // since it compares the paid amount with the total to pay.
    AjustaBaixaTotal(L);
    AtualizaValores(L);
}

void TCalculoEncargos::DefineValorPago(TLinhaBaixa& L, Currency Valor) const {
    L.VALORBAIXA = Valor;
    L.ValorPagoDigitado = !Valor.IsZero();
    // Adjusting comes first: in the dialog and simplified variants AtualizaValores sets the paid
    // amount to the total, which would discard the typed value unless the charges already add up
    // to it.
    AjustaBaixaTotal(L);
    AtualizaValores(L);
}

void TCalculoEncargos::DefinePercentualJuros(TLinhaBaixa& L, TTaxa Taxa) const {
    L.PERCENTUALJUROS = Taxa;
    L.JurosDigitado = false;
    // Forgets the typed amount as well, so that unticking the total settlement later does not
    // bring it back over the new rate.
    L.JurosInformado.reset();
    CalculaJuros(L);
    AtualizaValores(L);
}

void TCalculoEncargos::DefinePercentualMora(TLinhaBaixa& L, TTaxa Taxa) const {
    L.PERCENTUALMORA = Taxa;
    L.MoraDigitada = false;
    L.MoraInformada.reset();
    CalculaMora(L);
    AtualizaValores(L);
}

void TCalculoEncargos::DefinePercentualDesconto(TLinhaBaixa& L, TTaxa Taxa) const {
    L.PERCENTUALDESCONTO = Taxa;
    L.DescontoDigitado = false;
    L.DescontoInformado.reset();
    if (Taxa == 0) L.VALORDESCONTO = Currency();
    CalculaDesconto(L);
    AtualizaValores(L);
}

void TCalculoEncargos::DefineValorJuros(TLinhaBaixa& L, Currency Valor) const {
    // An unchanged value is not an edit; the charge goes on following its rate.
    if (Valor == L.VALORJUROS) return;
    L.VALORJUROS = Valor;
    L.JurosInformado = Valor;
    // Interest of 5.00 on a residual of 200.00 shows as 250, that is 2.50 %.
    L.PERCENTUALJUROS = TaxaDoValor(Valor, L.VALORPARCELA);
    L.JurosDigitado = true;
    AtualizaValores(L);
}

void TCalculoEncargos::DefineValorMora(TLinhaBaixa& L, Currency Valor) const {
    if (Valor == L.VALORMORA) return;
    L.VALORMORA = Valor;
    L.MoraInformada = Valor;
    L.PERCENTUALMORA = TaxaDoValor(Valor, L.VALORPARCELA);
    L.MoraDigitada = true;
    AtualizaValores(L);
}

void TCalculoEncargos::DefineValorDesconto(TLinhaBaixa& L, Currency Valor) const {
    if (Valor == L.VALORDESCONTO) return;
    L.VALORDESCONTO = Valor;
    L.DescontoInformado = Valor;
    // The registers show the discount's rate only for a payment on time.
    if (variante_ == TVarianteEncargos::Dialogo || Dia(DataBaixa) <= Dia(L.DATAVENCIMENTO))
        L.PERCENTUALDESCONTO = TaxaDoValor(Valor, L.VALORPARCELA);
    L.DescontoDigitado = true;
    AtualizaValores(L);
}

void TCalculoEncargos::DefineAbatimentos(TLinhaBaixa& L, Currency Valor) const {
    L.VALORABATIMENTOS = Valor;
    L.AbatimentosInformados = Valor;
    AtualizaValores(L);
}

QString TCalculoEncargos::ValidaValorPago(const TLinhaBaixa& L) const {
    if (L.BAIXATOTAL) return {};
    // With residual 100.00, interest 5.00 and late fee 2.00, a partial payment of 107.00 passes
    // and 107.01 is refused.
    if (L.VALORBAIXA - L.VALORMORA - L.VALORJUROS > L.VALORPARCELA)
        return u"O Valor Pago não pode ser maior que o Valor a Pagar."_s;
    // A partial payment below its own charges would settle a negative part and raise the residual.
    if (L.VALORBAIXA - L.VALORMORA - L.VALORJUROS + L.VALORABATIMENTOS < Currency())
        return u"O Valor Pago não pode ser menor que o valor dos encargos."_s;
    return {};
}

QString TCalculoEncargos::ValidaDescontoAbatimento(const TLinhaBaixa& L) const {
    // Compares with the settled part, so AtualizaValores must have run on the row first.
    if (L.VALORABATIMENTOS + L.VALORDESCONTO > L.VALORPARCELAPAGO)
        return u"O valor do abatimento não pode ser maior que o valor pago"_s;
    return {};
}

QString TCalculoEncargos::ValidaAbatimentoDialogo(const TLinhaBaixa& L) const {
    if (L.VALORABATIMENTOS > L.VALORPARCELA)
        return u"O Valor do Abatimento não pode ser maior que o Valor do Título"_s;
    return {};
}

Currency TotalizaBaixa(const std::vector<TLinhaBaixa>& Linhas) {
    Currency t;
    for (const auto& l : Linhas)
        t += l.VALORBAIXA;
    return t;
}
