#pragma once
// How a maintenance form's dataset is opened (TModoAbertura of the client dataset: the TipoSelect
// protocol of the providers) and the first comparison mode of the search window.
#include "framework/CLibClientDataSet.h"

#include <cstdint>

// The value of the provider's TipoSelect parameter for a mode (1 first, 2 last, 3 by key, 4 all).
inline int CodigoTipoSelect(TModoAbertura Modo) {
    switch (Modo) {
    case maPrimeiro:
        return 1;
    case maUltimo:
        return 2;
    case maPorPk:
        return 3;
    default:
        return 4;
    }
}

enum TTipoPesquisa : uint8_t { tpIgual = 0, tpInicio = 1, tpParte = 2 };
