#pragma once
// The provider's packet writer and delta reader over the dataset layer's packet format, behind a
// narrow interface so that the provider's code sees only the database layer's names. Nothing
// thrown crosses this boundary.
#include "server/ProviderPacket.h"

extern "C" {
IEscritorPacote* LumetraCriaEscritorPacote(const std::vector<TColunaPacote>* colunas, bool somenteMetadados,
                                           QString* erro);
bool LumetraLeDelta(const QByteArray* delta, TDeltaLido* lido, QString* erro);
bool LumetraMedeDelta(const QByteArray* delta, TMedidaDelta* medida, QString* erro);
bool LumetraLeCamposDelta(const QByteArray* delta, std::vector<TColunaPacote>* colunas, QString* erro);
}
