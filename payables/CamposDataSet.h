#pragma once
// A dataset's fields read and written by name for the forms of títulos and settlements: a missing
// field or a null value reads as zero or an empty date, and a write that would not change the
// value is skipped, so that no change event fires for a value that stayed.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QStringView>

class TClientDataSet;

// The dataset is open and in edit or insert.
bool EmEdicao(const TClientDataSet* DataSet);
Currency ValorCampo(const TClientDataSet& DataSet, QStringView Campo);
TDateTime DataCampo(const TClientDataSet& DataSet, QStringView Campo);
int InteiroCampo(const TClientDataSet& DataSet, QStringView Campo);
void GravaValorCampo(TClientDataSet& DataSet, QStringView Campo, Currency Valor);

// A 'S'/'N' mark of the current row of a list of títulos (posted at once; nothing when it already
// holds the value or the list is empty), and the same mark on every row, the cursor kept.
void MarcaSimNao(TClientDataSet& DataSet, QStringView Campo, bool Marca);
void MarcaTodosSimNao(TClientDataSet& DataSet, QStringView Campo, bool Marca);
