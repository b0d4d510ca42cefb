#pragma once
// A document configuration as the document printer reads it.
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMConsultaConfigDocumentos : public TDMFramework {
public:
    TDMConsultaConfigDocumentos();
    TCvTransaction* trConsultaConfigDocumentos = nullptr;
    TCvQuery* qConfigDocumentos = nullptr;
};
