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
// The columns of the rows of one depth of a read delta; whether the row whose changes lie at pos
// changes column campo; the value of column campo of the row whose original values (novo false) or
// changes (novo true) lie at pos.
int LumetraColunasNivelDelta(const TNivelDelta* nivel);
bool LumetraAlteradoNivelDelta(const TNivelDelta* nivel, uint32_t pos, int campo);
bool LumetraValorNivelDelta(const TNivelDelta* nivel, uint32_t pos, int campo, bool novo, TValorDelta* valor,
                            QString* erro);
bool LumetraLeCamposDelta(const QByteArray* delta, std::vector<TColunaPacote>* colunas, QString* erro);
}
