#include "server/LibDMCadLookups.h"
#include "platform/firebird/Query.h"

TDMCadLookups::TDMCadLookups() : TDMFramework(QStringLiteral("DMCadLookups")) {
    TrLookups = NovaTransacao(QStringLiteral("TrLookups"));
    QLookups = NovaQuery(QStringLiteral("QLookups"), TrLookups,
                         QStringLiteral("select PK, NOMECADASTRO, MINIMOSELECT from LOOKUPS"));
    AtualizaTabela(QLookups, QStringLiteral("LOOKUPS"),
                   {QStringLiteral("PK"), QStringLiteral("NOMECADASTRO"), QStringLiteral("MINIMOSELECT")});
}
