#pragma once
// Helpers of the forms over any dataset: binding a nested detail list to its master, and walking
// every row with the position kept.
#include <QStringView>
#include <functional>

class TClientDataSet;

// Attaches Detalhe to the nested rows of Mestre's field Campo, unless it is attached already or
// Mestre has no such field (yet): a form calls it each time its master opens.
void LigaDetalhe(TClientDataSet& Detalhe, const TClientDataSet& Mestre, QStringView Campo);

// Runs Acao once on every row of the view, in its order when the walk starts (a row that Acao
// moves in the index or out of the filter is neither skipped past nor visited again; a row it
// deletes is not visited); the row current before stays current when it still
// exists. With DesligaControles the controls are not refreshed row by row.
void ParaCadaLinha(TClientDataSet& DataSet, const std::function<void()>& Acao, bool DesligaControles = false);
