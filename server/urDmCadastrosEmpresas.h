#pragma once
// The modules of the companies, of the static lookup tables and of the general registers: company
// groups, banks and branches, document types, standard histories, payment conditions, numbering
// rules of the registers and the company's financial configuration. Each is a table of queries,
// update statements and providers.
#include "server/urDmAbstractLumetra.h"

#include "platform/firebird/Fwd.h"

class TrDmCadEmpresas : public TrDmAbstractLumetra {
public:
    TrDmCadEmpresas();
    TCvTransaction* trEmpresas;
    TCvQuery* QEmpresas;
    TCvQuery* QEnderecoInternet;
};

class TrDmTabelasEstaticas : public TrDmAbstractLumetra {
public:
    TrDmTabelasEstaticas();
    TCvTransaction* TrTabelasEstaticas;
};

class TrDMCadGrupoEmpresas : public TrDmAbstractLumetra {
public:
    TrDMCadGrupoEmpresas();
    TCvTransaction* trGrupoEmpresas;
    TCvQuery* QGrupoEmpresas;
    TCvQuery* QEmpresas;
};

class TrDMCadBancos : public TrDmAbstractLumetra {
public:
    TrDMCadBancos();
    TCvTransaction* TrBancos;
    TCvQuery* QBancos;
};

class TrDMCadAgencias : public TrDmAbstractLumetra {
public:
    TrDMCadAgencias();
    TCvTransaction* trAgencias;
    TCvQuery* QAgencias;
};

class TRDmCadTipoDocumento : public TrDmAbstractLumetra {
public:
    TRDmCadTipoDocumento();
    TCvTransaction* trTipoDocumento;
    TCvQuery* QTipoDocumento;
};

class TrDMCadHistorico : public TrDmAbstractLumetra {
public:
    TrDMCadHistorico();
    TCvTransaction* trHistorico;
    TCvQuery* QHistorico;
    TCvQuery* QContaContabil;
};

class TrDMCadCondicaoPagamento : public TrDmAbstractLumetra {
public:
    TrDMCadCondicaoPagamento();
    TCvTransaction* TrCondicaoPagamento;
    TCvQuery* QCondicaoPagamento;
};

class TRDMCadParametrosCodigosCadastros : public TrDmAbstractLumetra {
public:
    TRDMCadParametrosCodigosCadastros();
    TCvTransaction* TrParametrosCodigosCadastros;
    TCvQuery* QParametrosCodigosCadastros;
};

class TrDMConfiguracaoFinanceiro : public TrDmAbstractLumetra {
public:
    TrDMConfiguracaoFinanceiro();
    TCvTransaction* TrConfiguracaoFinanceiro;
    TCvQuery* QConfiguracaoFinanceiro;
};

// Small read-only service queries: tax-number duplicates, the configuration flags of the
// apportionments, the recalculation of an account's balances and the start-up alerts.
class TrDMProcedures : public TrDmAbstractLumetra {
public:
    TrDMProcedures();
    TCvTransaction* TrProcedures;
    TCvQuery* QPesqEntidadeCnpjCpf;
    TCvQuery* QConfiguracaoFinanceiro;
    TCvQuery* QProcRecalculoSaldoCC;
    TCvQuery* QAlertasSistema;
};
