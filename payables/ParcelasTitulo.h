#pragma once
// The instalments and the header of a título between its client datasets and the plain rows of
// the instalment routines: read, rewrite in place (by instalment number) or replace them all.
#include "payables/FuncoesParcelas.h"

#include <vector>

class TClientDataSet;

// The título fields the instalment routines read.
TTituloParcelas LeTituloParcelas(TClientDataSet& Titulo);
// Every instalment of the dataset in its order.
std::vector<TParcela> LeParcelasDataSet(TClientDataSet& Parcelas);
// Dates, amounts and the header keys of each instalment written back to the row of its number.
void GravaParcelasDataSet(TClientDataSet& Parcelas, const std::vector<TParcela>& Linhas);
// The rows replaced by the new instalments; each new row takes a key from Generator (when given).
void SubstituiParcelasDataSet(TClientDataSet& Parcelas, const std::vector<TParcela>& Linhas,
                              const QString& Generator);
// Sum of a money field of the rows, rounded to 2 decimals.
Currency SomaParcelas(TClientDataSet& Parcelas, const QString& Campo);
