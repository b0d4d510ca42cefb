#pragma once
// The modules of boletos: the register of boletos and their batches (with the writers of the
// return processing, which share one transaction that the client begins and ends) and the data of
// graphic boleto printing.
#include "server/urDmAbstractLumetra.h"

#include "platform/firebird/Fwd.h"
class TRegistroModulos;

class TRDMCadBoletos : public TrDmAbstractLumetra {
public:
    TRDMCadBoletos();
    // Boletos, batches, the return's writers and the draw of nosso número: one transaction, so
    // that a client that begins it draws, writes and commits (or rolls back) as one.
    TCvTransaction* TrBoletos;
    TCvTransaction* TrConsultaBoletos;
    TCvQuery* QBoletos;
    TCvQuery* QHistoricoBoleto;
    TCvQuery* QBoletoParcPagarReceber;
    TCvQuery* QParcPagarReceber;
    TCvQuery* QBoletosEnvio;
    TCvQuery* QLoteBoletos;
    TCvQuery* QHistoricoBoletoLote;
    TCvQuery* QBoletoParcLote;
    TCvQuery* QBoletosRetorno;
    TCvQuery* QBoletosFechadosRetorno;
    TCvQuery* QParcelasBoleto;
    TCvQuery* QRejeicoesCNAB;
    TCvQuery* QBaixaTitulosReceber;
    TCvQuery* QParcelasPagas;
    TCvQuery* QHistoricoTitulo;
    TCvQuery* QMovtoContaCorrente;
    TCvQuery* QApropriacaoClassFinanceira;
    TCvQuery* qProxNumBoleto;
};

class TRDMEmissaoBoletosGrafico : public TrDmAbstractLumetra {
public:
    TRDMEmissaoBoletosGrafico();
    TCvTransaction* TrEmissaoBoletos;
    TCvQuery* QDadosEmitente;
    TCvQuery* QBoletos;
    TCvQuery* QEmailsBoleto;
    TCvQuery* QParcelasBoleto;
    TCvQuery* QEnviosEmailBoleto;
};

// The condition that `coluna` (a nosso número) is not below (`operador` ">=") or not above ("<=")
// the text parameter `parametro`, compared as numbers: leading zeros aside, a longer number is
// the greater ("9" is below "10"). The text "0" (or nothing) is no bound.
QString LimiteNossoNumero(const QString& coluna, const QString& operador, const QString& parametro);
// The ORDER BY expressions that sort nosso números by value (length, then text).
QString OrdemNossoNumero(const QString& coluna, bool decrescente = false);

void RegistraModulosBoletos(TRegistroModulos& registro);
