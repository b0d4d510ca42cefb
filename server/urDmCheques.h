#pragma once
// The modules of cheques: issued cheques (copies) with the instalments they paid, received cheques
// with their occurrence history, the operations on received cheques, the cheque issue for payables
// and the list of copies. The bank movements of occurrences and issued cheques are the database's.
#include "server/urDmAbstractLumetra.h"

class TRDmCadCheques : public TrDmAbstractLumetra {
public:
    TRDmCadCheques();
};

class TrDMCadControleCheque : public TrDmAbstractLumetra {
public:
    TrDMCadControleCheque();
};

class TrDMOperacoesCheques : public TrDmAbstractLumetra {
public:
    TrDMOperacoesCheques();
};

class TrDMEmissaoCheques : public TrDmAbstractLumetra {
public:
    TrDMEmissaoCheques();
};

class TRDMEmissaoCopiaCheque : public TrDmAbstractLumetra {
public:
    TRDMEmissaoCopiaCheque();
};
