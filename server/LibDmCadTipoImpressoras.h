#pragma once
// Printer types and their drivers.
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMCadTipoImpressora : public TDMFramework {
public:
    TDMCadTipoImpressora();
    TCvTransaction* trTipoImpressoras = nullptr;
    TCvQuery* QTipoImpressoras = nullptr;
    TCvQuery* QConsultaTipoImpressora = nullptr;
};
