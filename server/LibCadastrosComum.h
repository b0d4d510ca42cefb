#pragma once
// What the register modules of entities and classifications share: the owner condition of a
// register kept per company or per company group, and the four statements of a register's table.
#include "server/urDmAbstractLumetra.h"
#include <QList>
#include <QStringList>

#include "platform/firebird/Fwd.h"

namespace cadastros {

// Rows of the company or of its group, on the alias `a` (the client sets one of the two
// parameters and leaves the other null; the provider refuses a company or group that is not the
// user's: server/README.md). The company's marker comes first.
QString EscopoEmpresaGrupo(const QString& a);

// The date parameter `nome` as a bound of `coluna`: none when it holds the empty date 30/12/1899.
QString LimiteData(const QString& coluna, const QString& operador, const QString& nome);

// The analytic accounting accounts of one owner (a history, a bank account, a card administrator
// or an entity) as the nested rows QContaContabil of its register's master `mestre`, whose column
// `dono` holds the master's PK. Every account of the owner is read; only the owner's rows of the
// register's kinds `tipos` are written: the link is the master's key (the apply puts it there),
// the other owners' columns are never written, and a change or deletion finds only a row of this
// owner and of those kinds.
TCvQuery* ContasContabeisDoDono(TrDmAbstractLumetra& m, TCvTransaction* t, TCvQuery* mestre,
                                const QString& dono, const QList<int>& tipos);
// The register's provider refuses, with the user's message, a row of those accounts of another
// kind, or one that names another owner.
void ConfereContasContabeis(TCvDataSetProvider& provedor, const TCvQuery* contas, const QString& dono,
                            const QList<int>& tipos);

} // namespace cadastros
