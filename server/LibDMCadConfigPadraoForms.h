#pragma once
// Saved form defaults and grid layouts.
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMCadConfigPadraoForms : public TDMFramework {
public:
    TDMCadConfigPadraoForms();
    TCvTransaction* trCadConfigPadraoForms = nullptr;
    TCvQuery* qConfigPadraoForms = nullptr;
    TCvQuery* qForms = nullptr;
};
