#pragma once
// Entry points of libLumetraPacoteServidor.so: the provider's packet writer and delta reader over
// the dataset layer's packet format. They live in a library of their own because the dataset
// layer and the database layer both name their parameter classes TParam/TParams; kept apart,
// each library binds its own. Nothing thrown crosses this boundary.
#include "server/ProviderPacket.h"

extern "C" {
IEscritorPacote* LumetraCriaEscritorPacote(const std::vector<TColunaPacote>* colunas, bool somenteMetadados,
                                           QString* erro);
bool LumetraLeDelta(const QByteArray* delta, TDeltaLido* lido, QString* erro);
}
