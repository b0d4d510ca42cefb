/*
 * Gives access to a layout's master query, its linked details and two separate lists through plain
 * pointers, which the constructor fills with objects on one shared transaction.
 */
#pragma once
// A report layout as the report generator reads it.
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMConsultaConfigRelatorios : public TDMFramework {
public:
    TDMConsultaConfigRelatorios();
    TCvTransaction* trConsultaConfigRelatorios = nullptr;
    TCvQuery* qLayOutsCustomizados = nullptr;
    TCvQuery* qAreasRelatorio = nullptr;
    TCvQuery* qCamposRelatorio = nullptr;
    TCvQuery* qTodosAcumuladoresRelatorio = nullptr;
    TCvQuery* qOrdemRelatorio = nullptr;
    TCvQuery* qTodosCamposRelatorio = nullptr;
    TCvQuery* QCamposMD = nullptr;
};
