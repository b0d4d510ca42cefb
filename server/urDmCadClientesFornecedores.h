#pragma once
// The two views of ENTIDADES: clients (CLIENTE "S") and suppliers, expense payees and carriers
// (FORNECEDOR, DESPESA or TRANSPORTADORA "S"), each with the entity's satellite tables as nested
// detail sets saved with it; and the label selection of entities.
#include "server/urDmAbstractLumetra.h"

#include "platform/firebird/Fwd.h"

class TrDMCadClientes : public TrDmAbstractLumetra {
public:
    TrDMCadClientes();
    TCvTransaction* TrClientes;
    TCvQuery* QClientes;
    TCvQuery* QSelEtiquetasEntidades;
};

class TrDMCadFornecedores : public TrDmAbstractLumetra {
public:
    TrDMCadFornecedores();
    TCvTransaction* TrFornecedores;
    TCvQuery* QFornecedores;
    TCvQuery* qAtribuitosEntidade;
    TCvQuery* QClientes;
};
