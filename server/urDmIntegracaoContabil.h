#pragma once
// The modules of the accounting integration: the export reads, per kind of posting, the rows of a
// period with the accounting accounts that apply to them (an account missing is an empty column,
// never a missing row), the layouts of the export file, the chart of accounts, the integration
// accounts of a company and the list of every account the integration uses.
#include "server/urDmAbstractLumetra.h"

class TRegistroModulos;

class TRDMExportacaoContabil : public TrDmAbstractLumetra {
public:
    TRDMExportacaoContabil();
};

class TRDmCadPlanoContasContabil : public TrDmAbstractLumetra {
public:
    TRDmCadPlanoContasContabil();
};

class TRDmCadContasIntegracaoContabil : public TrDmAbstractLumetra {
public:
    TRDmCadContasIntegracaoContabil();
};

class TRDmConIntegracaoContabil : public TrDmAbstractLumetra {
public:
    TRDmConIntegracaoContabil();
};

void RegistraModulosIntegracaoContabil(TRegistroModulos& registro);
