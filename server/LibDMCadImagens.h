#pragma once
// Images of the system (company logos, label images).
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMCadImagens : public TDMFramework {
public:
    TDMCadImagens();
    TCvTransaction* TrImagens = nullptr;
    TCvTransaction* TrLeImagemBanco = nullptr;
    TCvQuery* QImagens = nullptr;
    TCvQuery* QLeImagemBanco = nullptr;
};
