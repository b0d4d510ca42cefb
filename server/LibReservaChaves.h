#pragma once
// The keys a user reserves through the program's key request (a generator G_<TABLE> advanced by N
// for the rows he is about to insert into TABLE). A generator is the same for every company, and
// a key column that passes its end stops every insert of every user into that table: so each user
// may hold reserved only so many keys that no row of the table holds yet, over all his sessions
// and across restarts of the server (his ranges are kept in CV_CHAVESRESERVADAS), only from a
// generator of the database, and only for a table he may write: one that a provider takes new
// rows of through a form he may include with. Keys his rows (or anyone's) have since taken count
// as used and free his allowance again.
#include <QString>
#include <QtGlobal>

#include "platform/firebird/Fwd.h"
struct TSession;

// Keys one user may hold reserved and unused. A bank's return file takes its keys for about a
// hundred thousand events in a few tables at once; a clerk's unsaved registers take a few.
inline constexpr qint64 kChavesPendentesPorUsuario = 1000000;

// Advances `generator` (already in capitals) by `quantidade` for the user on the server's
// attachment `banco` and answers the generator's new value (the last key of the range). Throws
// Exception with the user's message when the generator is not one of the database's own, when
// the user may not write its table, or when he would hold more than kChavesPendentesPorUsuario
// unused keys. An operation another user authorised for `sessao` (LibAutorizacaoDireito) lends
// its right to include.
qint64 ReservaChaves(TCvDataBase& banco, int pkUsuario, const QString& generator, int quantidade,
                     const TSession* sessao = nullptr);

// Forgets what the server keeps in memory of the reservations (the host stopped): the next
// request of each user reads his ranges from the database again.
void EsqueceReservasChaves();
