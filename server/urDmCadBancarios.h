#pragma once
// The modules of the banking registers: the company's bank accounts with their collection
// wallets and accounting accounts, the beneficiaries of accounts, the cheque models (and their
// duplication), the card administrators with their instalment fees, and the layouts of CNAB
// remittance and return files with the data columns that the remittance writers read.
#include "server/urDmAbstractLumetra.h"

#include "platform/firebird/Fwd.h"

class TRegistroModulos;

class TrDMCadContaCorrente : public TrDmAbstractLumetra {
public:
    TrDMCadContaCorrente();
    TCvTransaction* TrContaCorrente;
    TCvQuery* QContaCorrente;
    TCvQuery* QCarteiras;
    TCvQuery* QContaContabil;
};

class TRDMCadBeneficiarioContaCorrente : public TrDmAbstractLumetra {
public:
    TRDMCadBeneficiarioContaCorrente();
    TCvTransaction* TrBeneficiario;
    TCvQuery* QBeneficarioContaCorrente;
};

class TrDMCadModeloCheque : public TrDmAbstractLumetra {
public:
    TrDMCadModeloCheque();
    TCvTransaction* TrModeloCheque;
    TCvTransaction* TrDuplicaConfig;
    TCvQuery* QModeloCheque;
    TCvStoredProc* SPDuplicaConfig;
};

class TrDMCadAdmCartaoCredito : public TrDmAbstractLumetra {
public:
    TrDMCadAdmCartaoCredito();
    TCvTransaction* TrAdmCartao;
    TCvQuery* QAdmCartao;
    TCvQuery* QParcelasAdmCartaoCredito;
    TCvQuery* QContaContabil;
};

class TRDMConfigArquivosCNAB : public TrDmAbstractLumetra {
public:
    TRDMConfigArquivosCNAB();
    TCvTransaction* TrConfigCNAB;
    TCvQuery* QConfigRemessaCNAB;
    TCvQuery* QAreaRemessaCNAB;
    TCvQuery* QCamposRemessaCNAB;
    TCvQuery* QConfigRetornoCNAB;
    TCvQuery* QOcorrenciasRetorno;
    TCvQuery* QErrosRetorno;
    TCvQuery* QDadosTitulos;
    TCvQuery* qDadosTitulosPagar;
    TCvQuery* qBancos;
    TCvQuery* QTitulosABaixar;
};

void RegistraModulosBancarios(TRegistroModulos& registro);
