#pragma once
// Settings of the lookup combos (the least text typed before a register is searched).
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMCadLookups : public TDMFramework {
public:
    TDMCadLookups();
    TCvTransaction* TrLookups = nullptr;
    TCvQuery* QLookups = nullptr;
};
