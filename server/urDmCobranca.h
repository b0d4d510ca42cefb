#pragma once
// The modules of collection: the receivables and addresses of collection e-mails, and the
// blocking of clients that owe too much or too long.
#include "server/urDmAbstractLumetra.h"

#include "platform/firebird/Fwd.h"
class TRegistroModulos;

class TRDMEmailCobranca : public TrDmAbstractLumetra {
public:
    TRDMEmailCobranca();
    TCvTransaction* TrEmailCobranca;
    TCvQuery* QParcelasReceber;
    TCvQuery* QEntidades;
    TCvQuery* QEmailsBoleto;
    TCvQuery* QEmpresas;
};

class TrDMBloqueioClientes : public TrDmAbstractLumetra {
public:
    TrDMBloqueioClientes();
    // No auto-stop: the blocks stay only when the client ends the transaction with a commit; a
    // connection that goes away without it rolls them back.
    TCvTransaction* TrBloqueioClientes;
    TCvQuery* QBloqueioClientes;
};

void RegistraModulosCobranca(TRegistroModulos& registro);
