#pragma once
// The lookups of the payment-order and fixed-expense forms: the apportionment registers' lookup,
// whose company and group parameters are set only where its SELECT names them (the company's
// accounts have no group; banks, charge and document types have no owner).
#include "components/LibLookupsRateio.h"

TCvDbLookupComboBox* NovoLookupDono(QWidget* Pai, TDataSource* Fonte, const QString& Campo,
                                    const TDefLookupRateio& Def);
