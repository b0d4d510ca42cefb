#pragma once
// The read-only modules of the financial queries: account statements, received cheques,
// instalments and settlements, an entity's statement, card sales, entity credits and budget
// analyses; the cash flow with its drill-downs; and the auxiliary ledger of an entity. Their
// transactions end by themselves after each read; no provider writes.
#include "server/urDmAbstractLumetra.h"

class TRegistroModulos;

class TrDmConsultaFinan : public TrDmAbstractLumetra {
public:
    TrDmConsultaFinan();
};

class TRDMConFluxoCaixa : public TrDmAbstractLumetra {
public:
    TRDMConFluxoCaixa();
};

class TrDMConRazaoAuxiliar : public TrDmAbstractLumetra {
public:
    TrDMConRazaoAuxiliar();
};

void RegistraModulosConsultas(TRegistroModulos& registro);
