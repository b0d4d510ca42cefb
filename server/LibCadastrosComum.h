#pragma once
// What the register modules of entities and classifications share: the owner condition of a
// register kept per company or per company group, and the four statements of a register's table.
#include "server/urDmAbstractLumetra.h"
#include <QStringList>

#include "platform/firebird/Fwd.h"

namespace cadastros {

// Rows of the company or of its group, on the alias `a` (the client sets one of the two
// parameters and leaves the other null; the provider refuses a company or group that is not the
// user's: server/README.md). The company's marker comes first.
QString EscopoEmpresaGrupo(const QString& a);

// The date parameter `nome` as a bound of `coluna`: none when it holds the empty date 30/12/1899.
QString LimiteData(const QString& coluna, const QString& operador, const QString& nome);

} // namespace cadastros
