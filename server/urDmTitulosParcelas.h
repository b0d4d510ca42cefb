#pragma once
// The modules of títulos and their instalments: payable and receivable títulos with instalments,
// sellers and apportionments; approval, cancellation and selection of instalments; fixed expenses
// and their monthly generation; commitment notes, payment orders, discount of trade bills, entity
// credits, reimbursements and their calculation. Each is a table of queries, update statements
// and providers; the instalment's status is its latest history occurrence, and its open value
// follows from its settlements, never from what a client sends.
#include "server/urDmAbstractLumetra.h"

class TrDMCadTitulosPagar : public TrDmAbstractLumetra {
public:
    TrDMCadTitulosPagar();
};

class TrDMCadTitulosReceber : public TrDmAbstractLumetra {
public:
    TrDMCadTitulosReceber();
};

class TRDMAprovacaoTitulos : public TrDmAbstractLumetra {
public:
    TRDMAprovacaoTitulos();
};

class TRDMCancelaTitulos : public TrDmAbstractLumetra {
public:
    TRDMCancelaTitulos();
};

class TrDMSelDuplicatas : public TrDmAbstractLumetra {
public:
    TrDMSelDuplicatas();
};

class TrDMCadDespesasFixas : public TrDmAbstractLumetra {
public:
    TrDMCadDespesasFixas();
};

class TrDMGeracaoDespesas : public TrDmAbstractLumetra {
public:
    TrDMGeracaoDespesas();
};

class TRDmCadNotaEmpenho : public TrDmAbstractLumetra {
public:
    TRDmCadNotaEmpenho();
};

class TRDMCadOrdemPagamento : public TrDmAbstractLumetra {
public:
    TRDMCadOrdemPagamento();
};

class TRDMCadDescontoDuplicatas : public TrDmAbstractLumetra {
public:
    TRDMCadDescontoDuplicatas();
};

class TRDmCadCreditosEntidades : public TrDmAbstractLumetra {
public:
    TRDmCadCreditosEntidades();
};

class TRDMCadReembolsos : public TrDmAbstractLumetra {
public:
    TRDMCadReembolsos();
};

class TRDMCadApuracaoReembolsos : public TrDmAbstractLumetra {
public:
    TRDMCadApuracaoReembolsos();
};

class TRegistroModulos;
// Registers the modules of títulos and instalments and those of settlements.
void RegistraModulosTitulos(TRegistroModulos& registro);
