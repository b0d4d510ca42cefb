#pragma once
// The modules of settlements: a settlement header with its paid instalments, its account
// movements and, for receivables, the cheques and card sales received, applied as one packet in
// one transaction; and the reads that prepare a settlement (instalments to settle, an
// instalment's data, its settlements and its status after one).
#include "server/urDmAbstractLumetra.h"

class TrDMCadBaixaTitulosPagar : public TrDmAbstractLumetra {
public:
    TrDMCadBaixaTitulosPagar();
};

class TrDMCadBaixaTitulosReceber : public TrDmAbstractLumetra {
public:
    TrDMCadBaixaTitulosReceber();
};
