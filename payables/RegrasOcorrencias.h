#pragma once
// The sequence rules of an instalment's status history: which occurrence may be added where, and
// which may be removed. No widgets: the history form gathers the occurrences and shows the
// message these functions answer (empty when the step is allowed).
#include "platform/core/DateTime.h"
#include <QString>
#include <functional>
#include <vector>

// Status codes of an instalment's occurrences.
enum TStatusParcela : int {
    spEmAberto = 1,
    spDuplicataDescontada = 2,
    spDevolucaoDuplicataDescontada = 3,
    spCobranca = 4,
    spDevolucaoCobranca = 5,
    spProtesto = 6,
    spRenegociado = 7,
    spCancelado = 8,
    spPerda = 9,
    spBaixaParcial = 10,
    spLiquidado = 11,
};

struct TOcorrenciaParcela {
    int Pk = 0;
    TDateTime Data = DataVazia;
    int Status = 0;
};

// The description of a status code, as the status table has it.
using TDescricaoStatus = std::function<QString(int Status)>;

// A new occurrence of status Status dated Data with key Pk (0 while the key is not known: it
// then sorts after every occurrence of its date) checked against the history, which must not
// hold the occurrence itself.
QString ValidaNovaOcorrencia(const std::vector<TOcorrenciaParcela>& Historico, int Status, TDateTime Data,
                             int Pk, const TDescricaoStatus& Descricao);

// Whether a new occurrence may be started at all: never once the instalment is settled.
QString ValidaInclusaoOcorrencia(const std::vector<TOcorrenciaParcela>& Historico,
                                 const TDescricaoStatus& Descricao);

// Whether the occurrence Alvo (one of the history) may be removed.
QString ValidaExclusaoOcorrencia(const std::vector<TOcorrenciaParcela>& Historico,
                                 const TOcorrenciaParcela& Alvo, const TDescricaoStatus& Descricao);
