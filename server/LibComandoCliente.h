#pragma once
// The guard of the SQL a client sends of its own (the generic query, a provider that allows
// command texts): one SELECT, no secret column, none of the database's own tables, a plan that
// can be read whole.
#include <QByteArray>
#include <QString>

#include "platform/firebird/Fwd.h"

// Refuses (throws Exception with the user's message) a client's SQL text that is not exactly one
// SELECT, or that names a secret column.
void ValidaComandoCliente(const QString& sql);
// Refuses (throws Exception with the user's message) a prepared client's SELECT whose detailed
// plan reaches the monitoring or security tables or the tables of the database's code, shows no
// stream at all, or is too long to be whole.
void ConfereLeiturasDoPlano(const QByteArray& plano);
// Refuses a prepared client's statement that is no SELECT, whose plan fails ConfereLeiturasDoPlano
// (unless `textoDoPrograma`: a text of the server itself), or whose columns come from a secret
// column or a table of the database's own.
void ConfereComandoPreparado(const TCvQuery& q, bool textoDoPrograma);
// The first table of the FROM clause of a SELECT; empty when there is none.
QString PrimeiraTabelaDoFrom(const QString& sql);
