#pragma once
// Maintenance of document configurations (free-text documents over a report type's SELECT).
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMCadConfigDocumentos : public TDMFramework {
public:
    TDMCadConfigDocumentos();
    TCvTransaction* trCadConfigDocumentos = nullptr;
    TCvQuery* qConfiguracaoDocumentos = nullptr;
};
