#pragma once
// The modules of bank movements: the movement register with its apportionments and the clearing
// of linked movements, transfers between accounts, and the bank reconciliation's linked movements.
#include "server/urDmAbstractLumetra.h"

class TRegistroModulos;

class TrDMCadMovtoContaCorrente : public TrDmAbstractLumetra {
public:
    TrDMCadMovtoContaCorrente();
};

class TrDMCadTransfContaCorrente : public TrDmAbstractLumetra {
public:
    TrDMCadTransfContaCorrente();
};

class TrDMConciliacaoBancaria : public TrDmAbstractLumetra {
public:
    TrDMConciliacaoBancaria();
};

// The movement, cheque and card modules of this server.
void RegistraModulosBancarios(TRegistroModulos& registro);
