#pragma once
// A module built for the tests only: it stands in for the bank register's module with banks and
// their agencies (a master with a nested detail), a generic provider and a transaction without
// auto-stop. Its schema comes with it.
#include "server/urDmAbstractLumetra.h"
#include <QString>

#include "platform/firebird/Fwd.h"

namespace servertest {

// Stands in for the bank register's module: masters and their agencies, a generic provider.
class TModuloTeste : public TrDmAbstractLumetra {
public:
    TModuloTeste();
    TCvTransaction* trBancos;
    TCvTransaction* trSemAutoStop;
    TCvQuery* QBancos;
    TCvQuery* QAgencias;
    TCvQuery* QGenerico;
    TCvQuery* QEmTransacao;
    TCvQuery* QNavega;
    TCvQuery* QAgenciasTodas;
    TCvQuery* QValores;
    QObject* ModuloInterno;
    TCvQuery* QInterna;
};

// The rows (and the one extra table) of the test module, as a script run over the system's schema;
// the test login's user 7 is a general supervisor, so that it may work in every company.
extern const char* const kEsquemaTeste;
// Creates the throw-away database at `caminho`: the system's schema with the test rows.
void CriaBancoTeste(const QString& caminho);
// Writes ServerLumetra.ini naming the database into `pasta` (readable by the owner only).
void EscreveIniTeste(const QString& pasta, const QString& banco);
// The test module in place of TrDMCadBancos, and a login check that knows "ana"/"segredo" (7)
// and checks any other user against the database as the system does.
void RegistraModuloTeste();
// Counts through a direct attachment (first column of the first row).
int ContaTeste(const QString& banco, const QString& sql);
// The same through an attachment already open.
int ContaTeste(TCvDataBase& db, const QString& sql);

} // namespace servertest
