/*
 * Splits payable instalments into cheque groups, returned as indexes into the caller's list, and
 * builds the document and history texts for a cheque. The two fixed groupings return early; the
 * others sort by a key and cut the list where it changes.
 */
#include "banking/AgrupamentoCheques.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

std::vector<std::vector<int>> AgrupaParcelasCheques(const std::vector<TParcelaAgrupada>& Parcelas,
                                                     TAgrupamentoCheques Agrupamento) {
    std::vector<int> ordem(Parcelas.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::vector<std::vector<int>> grupos;
    if (Parcelas.empty()) return grupos;
    switch (Agrupamento) {
    case TAgrupamentoCheques::ChequeACheque:
        for (int i : ordem)
            grupos.push_back({i});
        return grupos;
    case TAgrupamentoCheques::UnicoCheque:
        grupos.push_back(ordem);
        return grupos;
    default:
        break;
    }
    // Supplier, bank and due date share one double key; a 32-bit int fits in it exactly.
    const auto chave = [&](int i) -> double {
        const TParcelaAgrupada& p = Parcelas[size_t(i)];
        switch (Agrupamento) {
        case TAgrupamentoCheques::Fornecedor: return p.FkEntidades;
        case TAgrupamentoCheques::BancoCobranca: return p.FkBancos;
        default: return p.DataVencimento;
        }
    };
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return chave(a) < chave(b); });
    for (size_t k = 0; k < ordem.size(); ++k) {
        // Comparing neighbours is enough only because the list is sorted: keys 5, 0, 5 give the
        // groups {1} and {0, 2}.
        if (k == 0 || chave(ordem[k]) != chave(ordem[k - 1])) grupos.emplace_back();
        grupos.back().push_back(ordem[k]);
    }
    return grupos;
}

QString DocumentoBaixaCheque(int NumeroCheque) {
    // Longer numbers are not cut: 42 gives "CHEQUE 000042", 1234567 stays whole.
    return u"CHEQUE "_s + QString::number(NumeroCheque).rightJustified(6, u'0');
}

QString HistoricoBaixaCheque(int NumeroCheque) {
    return u"PGTO COM CHEQUE:"_s + QString::number(NumeroCheque).rightJustified(6, u'0');
}
