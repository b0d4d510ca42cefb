#pragma once
// Maintenance of report layouts: the layout, its sort fields, its areas with their fields and
// accumulators, and the layout copy.
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMCadConfigRelatorios : public TDMFramework {
public:
    TDMCadConfigRelatorios();
    TCvTransaction* trConfigRelatorios = nullptr;
    TCvTransaction* TrCopiaConfigRelatorio = nullptr;
    TCvQuery* QConfigRelatorios = nullptr;
    TCvQuery* qOrdemRelatorio = nullptr;
    TCvQuery* qAreasRelatorio = nullptr;
    TCvQuery* qCamposRelatorio = nullptr;
    TCvQuery* qAcumuladoresRelatorio = nullptr;
    TCvQuery* qAreasRelatorioAuxiliar = nullptr;
    TCvQuery* qAreasRelatorioAuxDelecao = nullptr;
    TCvQuery* QCopiaConfigRelatorio = nullptr;
};
