#pragma once
// The modules of card sales: the sale register with its instalments, and the receipt of the
// instalments the administrators pay out (a payout is one bank movement with its receipts) with
// the list of received batches. Open values of the instalments are the database's.
#include "server/urDmAbstractLumetra.h"

class TrDMCadControleCartao : public TrDmAbstractLumetra {
public:
    TrDMCadControleCartao();
};

class TrDMBaixaControleCartao : public TrDmAbstractLumetra {
public:
    TrDMBaixaControleCartao();
};
