#pragma once
// What a client's delta may carry, checked before the provider builds or writes any of it: only
// fields of the provider's own query (and of its detail queries, for nested rows), and texts
// without control characters.
#include "server/ProviderPacket.h"
#include <QString>
#include <vector>

// Refuses (Exception with the user's message) a delta whose field list is not one the provider's
// query could have given: more plain fields at a level than the query (or the detail query) has
// columns, or a nested dataset the query has no detail for.
void ConfereCamposDelta(const std::vector<TColunaPacote>& campos, const std::vector<TColunaPacote>& colunas,
                        const QString& provedor);
// Refuses (Exception with the user's message) a delta that would write into a text column a
// control character other than tab, line feed and carriage return: a NUL cuts the value short
// for most programs that read it, and none of the others is typed by anyone.
void ConfereTextosDelta(const TDeltaLido& delta);
