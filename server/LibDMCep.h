#pragma once
// The postal-code lookup, on a database of its own (section Correio of ServerLumetra.ini).
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMCorreio : public TDMFramework {
public:
    // Reads section Correio; throws when the configuration file is missing.
    TDMCorreio();
    ~TDMCorreio() override;
    TCvDataBase* dbCorreio = nullptr;
    TCvTransaction* TrCorreio = nullptr;
    TCvQuery* QCorreio = nullptr;
    TCvQuery* QGenericoCorreio = nullptr;
};
