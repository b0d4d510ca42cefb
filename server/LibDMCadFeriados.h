#pragma once
// Holidays: national, of a state, of a municipality.
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMCadFeriados : public TDMFramework {
public:
    TDMCadFeriados();
    TCvTransaction* trFeriados = nullptr;
    TCvQuery* QFeriados = nullptr;
};
