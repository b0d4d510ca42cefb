#pragma once
// Pieces of SQL shared by the modules of bank movements, cheques and cards.
#include <QString>
#include <QStringList>

#include "platform/firebird/Fwd.h"
class TrDmAbstractLumetra;

namespace bancario {

// The statements of `tabela` for `query`: insert of `insere` (none when empty), update of `altera`
// (lists of columns, from parameters of the same names, the update by OLD_PK; none when empty),
// `exclui` as the delete statement (empty: the standard delete by OLD_PK), refresh of `le` (the
// inserted columns when empty) by PK.
void Atualiza(TrDmAbstractLumetra& m, TCvQuery* q, const QString& tabela, const QStringList& insere,
              const QStringList& altera, const QString& exclui = {}, const QStringList& le = {});

// The delete of a movement through the database's guard (P_CV_EXCLUIMOVIMENTO): `modo` "A" deletes
// only a movement without origin, "C" only one that received card instalments, "N" nothing.
QString ExcluiMovimento(const QString& modo);

// The three apportionment lists of a bank movement (`mestre` has the movement's PK), by financial
// classification, cost centre and area, each with its target's code and description.
void ApropriacoesDoMovimento(TrDmAbstractLumetra& m, TCvTransaction* t, TCvQuery* mestre);

} // namespace bancario
