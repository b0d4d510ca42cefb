#pragma once
// How the marked payable instalments are grouped into cheques: one cheque per instalment, one for
// all, or one per supplier, collection bank or due date (instalments without a supplier or bank
// form the group of key 0). No widgets.
#include "platform/core/DateTime.h"

#include <QString>
#include <vector>

enum class TAgrupamentoCheques { ChequeACheque = 0, UnicoCheque = 1, Fornecedor = 2, BancoCobranca = 3, Vencimento = 4 };

struct TParcelaAgrupada {
    int FkEntidades = 0;
    int FkBancos = 0;
    TDateTime DataVencimento = DataVazia;
};

// The groups, each the indexes of its instalments in the order they are walked: as given for the
// first two kinds, ordered by the key (stable, so as given within a key) for the others.
std::vector<std::vector<int>> AgrupaParcelasCheques(const std::vector<TParcelaAgrupada>& Parcelas,
                                                     TAgrupamentoCheques Agrupamento);

// The settlement's document and history of a cheque: "CHEQUE " and "PGTO COM CHEQUE:" with the
// number in six digits.
QString DocumentoBaixaCheque(int NumeroCheque);
QString HistoricoBaixaCheque(int NumeroCheque);
