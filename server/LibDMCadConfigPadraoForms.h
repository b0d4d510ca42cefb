#pragma once
// Saved form defaults and grid layouts.
#include "server/CLibDataSetProvider.h"
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMCadConfigPadraoForms : public TDMFramework {
public:
    TDMCadConfigPadraoForms();
    TCvTransaction* trCadConfigPadraoForms = nullptr;
    TCvQuery* qConfigPadraoForms = nullptr;
    TCvQuery* qForms = nullptr;
};

// The provider of the saved defaults: they belong to a form and every user of the system gets
// them, so a user writes (adds, changes, deletes) only the defaults of forms he holds a right on;
// reading them asks no right (each form reads its own when it opens).
class TProviderConfigPadraoForms : public TCvDataSetProvider {
public:
    using TCvDataSetProvider::TCvDataSetProvider;
    void ConfereDelta(const TDeltaLido& delta, QList<TApplyError>& errors) override;
};
