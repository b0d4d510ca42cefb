#pragma once
// A label configuration as the label printer reads it.
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMConsultaConfigEtiquetas : public TDMFramework {
public:
    TDMConsultaConfigEtiquetas();
    TCvTransaction* trConsultaConfigEtiquetas = nullptr;
    TCvQuery* qConfigEtiquetas = nullptr;
    TCvQuery* qCamposEtiqueta = nullptr;
    TCvQuery* QImagensEtiquetas = nullptr;
    TCvQuery* qTodosCamposEtiqueta = nullptr;
    TCvQuery* QCamposMD = nullptr;
};
