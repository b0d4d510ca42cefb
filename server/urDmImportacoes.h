#pragma once
// The module of the imports of títulos and entities: the datasets the import forms fill and save
// (a título with its instalments and apportionments, an entity with its addresses, telephones and
// internet addresses) and the read-only lookups that resolve the codes of the import files.
#include "server/urDmAbstractLumetra.h"

#include "platform/firebird/Fwd.h"

class TRDMImportacoes : public TrDmAbstractLumetra {
public:
    TRDMImportacoes();
    TCvTransaction* TrImportacoes;
    TCvTransaction* TrConsultas;
    TCvQuery* QEntidades;
    TCvQuery* QTitulos;
};
