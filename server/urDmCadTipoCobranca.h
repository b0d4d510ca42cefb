#pragma once
// The register of charge types: one table shared by every company, read by code order through
// the toolbar's TipoSelect protocol.
#include "server/urDmAbstractLumetra.h"

#include "platform/firebird/Fwd.h"

class TRDMCadTipoCobranca : public TrDmAbstractLumetra {
public:
    TRDMCadTipoCobranca();
    TCvTransaction* TrTipoCobranca;
    TCvQuery* QTipoCobranca;
};
