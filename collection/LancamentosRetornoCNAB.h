#pragma once
// The rows a return's result writes: the return batch with the boletos' history, the boletos'
// received values, the instalments' protest and notary history, the amounts no instalment took,
// one settlement with its settled instalments, the credit movement and the fee movement with its
// class apportionment. Filled into datasets the caller opened and applies in one transaction;
// keys come from the caller's generators, so nothing here talks to the server.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class TClientDataSet;
struct TResultadoRetornoCNAB;

// What the rows carry beyond the result: the run's company, account, file and time, and the fee's
// standard history as the configuration stands.
struct TContextoRetornoCNAB {
    int Empresa = 0;
    int ContaCorrente = 0;
    std::optional<int> Usuario; // none: the settlement names no user
    QString Arquivo;            // the file's name as typed
    QString Resumo;             // the digest of the file's records
    int Repeticao = 0;          // the how-many-th application of the file (0 the first)
    QString IDLctoBanco;        // the statement line that carries the money; empty from the menu
    TDateTime Hoje = DataVazia;
    TDateTime Agora = DataVazia;
    // The fee movement's standard history (0: no fee movement), its description and its
    // financial classification (0: no apportionment).
    int HistoricoTarifa = 0;
    QString DescricaoHistoricoTarifa;
    int ClassFinanceiraTarifa = 0;
};

// The open datasets the rows go into, as the providers of the boletos' module give them: the
// batch (nested QHistoricoBoletoLote), the run's boletos as read (edited in place), the settlement
// (nested QParcelasPagas), the instalments' history and the movements (nested
// QApropriacaoClassFinanceira).
struct TDestinoRetornoCNAB {
    TClientDataSet& Lote;
    TClientDataSet& Boletos;
    TClientDataSet& Baixa;
    TClientDataSet& Historico;
    TClientDataSet& Movimento;
};

// The first of `quantidade` consecutive keys of a generator.
using TChaveRetornoCNAB = std::function<int64_t(const QString& generator, int quantidade)>;

void LancaRetornoCNAB(const TResultadoRetornoCNAB& r, const TContextoRetornoCNAB& c, TDestinoRetornoCNAB& d,
                      const TChaveRetornoCNAB& chave);
