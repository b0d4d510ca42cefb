/*
 * Keeps a set of instalments consistent while one of them is edited. An amount change runs through
 * RedistribuiValorEditor and a due date change through DeslocaVencimentoEditor; both walk the
 * pointers of ParcelasPorNumero, so they write into the caller's vector whatever its order. The
 * Valida functions answer beforehand with a message or an empty string and leave the caller's
 * instalments untouched. The changing functions do not call them, so the caller has to validate
 * first.
 */
#include "payables/EditorParcelas.h"

#include "framework/LibCalendario.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Sets the three amounts together so that ValorParcela − ValorAbatimento stays equal to
// ValorTotal: 90.00 with a rebate of 10.00 gives a ValorParcela of 100.00.
void DefineValor(TParcela& p, Currency v) {
    p.ValorTotal = p.ValorEmAbertoParcela = v;
    p.ValorParcela = v + p.ValorAbatimento;
}

// The share of the M later instalments; a negative A (more typed than remains) is split as the
// editor always did, a positive one never leaves the last below zero.
Currency Cota(Currency A, int M) {
    return A < Currency() ? DivideArredonda2(A, M) : CotaSemExceder(A, M);
}
} // namespace

Currency TotalParcelas(const std::vector<TParcela>& Parcelas) {
    Currency t;
    for (const auto& p : Parcelas)
        t += p.ValorTotal;
    return t;
}

void RedistribuiValorEditor(std::vector<TParcela>& Parcelas, int k, Currency X, Currency TotalAbertura) {
    auto ordem = ParcelasPorNumero(Parcelas);
    const int n = int(ordem.size());
    Currency anteriores;
    int posicao = -1;
    for (int i = 0; i < n; ++i) {
        if (ordem[i]->NumeroDaParcela < k) anteriores += ordem[i]->ValorTotal;
        if (ordem[i]->NumeroDaParcela == k) posicao = i;
    }
    if (posicao < 0) return;
    const Currency r = TotalAbertura - anteriores;
    // The last instalment has nobody after it to absorb a difference, so X is ignored and it gets
    // the remainder.
    if (posicao == n - 1) {
        DefineValor(*ordem[posicao], r);
        return;
    }
    DefineValor(*ordem[posicao], X);
    const Currency a = r - X;
    const int m = n - 1 - posicao;
    // With a total of 100.00 in four instalments and 30.00 typed into the first, a is 70.00 and q
    // is 23.33; the last takes 70.00 − 46.66 = 23.34, so no cent is lost.
    const Currency q = Cota(a, m);
    Currency soma;
    for (int i = posicao + 1; i < n; ++i) {
        const Currency v = i == n - 1 ? a - soma : q;
        soma += v;
        DefineValor(*ordem[i], v);
    }
}

QString ValidaValorEditor(const std::vector<TParcela>& Parcelas, int k, Currency X, Currency TotalAbertura) {
    // The spreading runs on a copy, so the check uses the same arithmetic as the real change.
    std::vector<TParcela> copia = Parcelas;
    RedistribuiValorEditor(copia, k, X, TotalAbertura);
    for (const TParcela& p : copia)
        if (p.NumeroDaParcela > k && p.ValorTotal <= Currency())
            return u"O valor informado deixa parcelas posteriores sem valor."_s;
    return {};
}

QString ValidaDeslocamentoEditor(const std::vector<TParcela>& Parcelas, int k, TDateTime NovaData,
                                 TDateTime DataEmissao) {
    const TParcela* atual = nullptr;
    for (const TParcela& p : Parcelas)
        if (p.NumeroDaParcela == k) atual = &p;
    if (!atual) return {};
    // Both dates lose their time of day first, so the shift is a count of whole days; it is
    // negative when the date moves back.
    const int dias = int(std::floor(NovaData) - std::floor(atual->DataVencimento));
    for (const TParcela& p : Parcelas) {
        if (p.NumeroDaParcela < k) continue;
        const TDateTime nova = p.NumeroDaParcela == k ? NovaData : p.DataVencimento + dias;
        const QString m = ValidaDataParcelaEditor(nova, DataEmissao);
        if (!m.isEmpty()) return m;
    }
    return {};
}

QString ValidaDataParcelaEditor(TDateTime Data, TDateTime DataEmissao) {
    if (std::floor(Data) < std::floor(DataEmissao))
        return u"A Data de Vencimento não pode ser inferior a Data de Emissão do Título."_s;
    return {};
}

void GravaPrevisaoEditor(TParcela& Parcela, TDateTime Previsao) {
    Parcela.DataPrevisao = Previsao;
    Parcela.DataPrazoMulta = Previsao;
    // A due date on Saturday the 10th with a forecast of Monday the 12th leaves the discount
    // deadline on the 10th. Without a due date the forecast is used.
    if (Parcela.DataPrazoDesconto != DataVazia)
        Parcela.DataPrazoDesconto =
            Parcela.DataVencimento != DataVazia && Previsao > Parcela.DataVencimento ? Parcela.DataVencimento
                                                                                    : Previsao;
}

void DeslocaVencimentoEditor(std::vector<TParcela>& Parcelas, int k, TDateTime NovaData,
                             TCalendario& Calendario) {
    auto ordem = ParcelasPorNumero(Parcelas);
    auto it =
        std::find_if(ordem.begin(), ordem.end(), [&](const TParcela* p) { return p->NumeroDaParcela == k; });
    if (it == ordem.end()) return;
    const int dias = int(std::floor(NovaData) - std::floor((*it)->DataVencimento));
    if (dias == 0) return;
    (*it)->DataVencimento = NovaData;
    // The new due date must already be in the row here, because GravaPrevisaoEditor compares the
    // forecast with it.
    GravaPrevisaoEditor(**it, Calendario.ProximoDiaUtilEmpresa(NovaData));
    for (++it; it != ordem.end(); ++it) {
        TParcela& p = **it;
        // Each later instalment moves from its own due date, not from NovaData, so the intervals
        // between them are kept.
        p.DataVencimento += dias;
        GravaPrevisaoEditor(p, Calendario.ProximoDiaUtilEmpresa(p.DataVencimento));
    }
}
