#pragma once
// Maintenance of label configurations with their fields and images.
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMCadConfigEtiquetas : public TDMFramework {
public:
    TDMCadConfigEtiquetas();
    TCvTransaction* trCadConfigEtiquetas = nullptr;
    TCvQuery* qConfiguracaoEtiquetas = nullptr;
    TCvQuery* qCamposEtiquetas = nullptr;
    TCvQuery* QImagensEtiquetas = nullptr;
};
