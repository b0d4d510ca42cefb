#pragma once
// The bridge between a paid row of a settlement dataset (PARCELASPAGASBAIXA with the instalment's
// copies) and the charge engine: every settlement form reads its row into a TLinhaBaixa, lets the
// engine apply the rule of the event and writes the row back. No widgets.
#include "payables/CalculoEncargos.h"

#include <QString>

class TClientDataSet;
class TField;

// A rate field (two decimals) as hundredths of a percent point, and back.
TTaxa LeTaxa(const TField* Campo);
void GravaTaxa(TField* Campo, TTaxa Taxa);
// The rate field Nome of the current row, written only when it differs.
void GravaTaxaCampo(TClientDataSet& Linhas, QStringView Nome, TTaxa Taxa);

// The engine's rule for a changed field of a paid row: the value paid, a rate, an amount of
// interest, late fee, discount or rebates, or the full-settlement flag. False, and nothing done,
// for a field the engine does not follow.
bool AplicaCampoLinhaBaixa(const TCalculoEncargos& Motor, TLinhaBaixa& Linha, const TField* Campo);

// The current row of `Linhas`. An amount of interest, late fee or discount that is not what its
// rate gives was typed (or settled by a total settlement's difference): it is kept as such.
TLinhaBaixa LeLinhaBaixa(const TClientDataSet& Linhas);
// Writes the amounts, rates and flag of L into the current row (in edit), only the fields that
// differ, so that no change event fires for a value that stayed.
void GravaLinhaBaixa(const TLinhaBaixa& L, TClientDataSet& Linhas);
// The instalment's own rates from the instalment data (PercentualJuros, PercentualMulta,
// PercentualDesconto).
TTaxasParcela TaxasDaParcela(const TClientDataSet& DadosTitulo);
// Copies what a row shows of a chosen instalment from the instalment data; the base of the
// charges (VALORPARCELA) is the instalment's open value.
void CopiaDadosParcela(const TClientDataSet& DadosTitulo, TClientDataSet& Linhas);
// Origem's value into Destino, also when Destino is a read-only copy of a join.
void CopiaCampo(const TField* Origem, TField* Destino);
// The sum of the rows' VALORBAIXA (the header's VALORPAGOBAIXA), the cursor kept.
Currency SomaValorBaixa(TClientDataSet& Linhas);
// The first row, in document order, that has later settlements of its instalment (its
// DOCUMENTOPARCELA), or an empty text.
QString ParcelaComBaixaPosterior(TClientDataSet& Linhas);
