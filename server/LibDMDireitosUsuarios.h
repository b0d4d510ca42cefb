#pragma once
// Rights of the logged-in user: system, routines, forms, components, companies.
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMDireitosUsuarios : public TDMFramework {
public:
    TDMDireitosUsuarios();
    TCvTransaction* TrDireitosUsusarios = nullptr;
    TCvQuery* qDireitoSistema = nullptr;
    TCvQuery* qDireitoRotina = nullptr;
    TCvQuery* qDireitoForm = nullptr;
    TCvQuery* qDireitoComponente = nullptr;
    TCvQuery* qDireitosComponentesForm = nullptr;
    TCvQuery* qDireitoEmpresa = nullptr;
};
