#pragma once
// How a maintenance form's dataset is opened (the TipoSelect protocol of the providers) and the
// first comparison mode of the search window. Shared by the toolbar, the search window and the
// client dataset, which must take these from here rather than declare their own.
#include <cstdint>

enum TModoAbertura : uint8_t { maPrimeiro, maUltimo, maPorPk, maTodos, maPkOuUltimo };

// The value of the provider's TipoSelect parameter for a mode (1 first, 2 last, 3 by key, 4 all).
inline int CodigoTipoSelect(TModoAbertura Modo) {
    switch (Modo) {
    case maPrimeiro: return 1;
    case maUltimo: return 2;
    case maPorPk: return 3;
    default: return 4;
    }
}

enum TTipoPesquisa : uint8_t { tpIgual = 0, tpInicio = 1, tpParte = 2 };
