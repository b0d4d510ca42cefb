/*
 * Reads the whole LOOKUPS table, without a filter, and registers for update the same three columns
 * that the select returns.
 */
#include "server/LibDMCadLookups.h"
#include "platform/firebird/Query.h"

using namespace Qt::StringLiterals;

TDMCadLookups::TDMCadLookups() : TDMFramework(u"DMCadLookups"_s) {
    TrLookups = NovaTransacao(u"TrLookups"_s);
    QLookups = NovaQuery(u"QLookups"_s, TrLookups,
                         u"select PK, NOMECADASTRO, MINIMOSELECT from LOOKUPS"_s);
    AtualizaTabela(QLookups, u"LOOKUPS"_s,
                   {u"PK"_s, u"NOMECADASTRO"_s, u"MINIMOSELECT"_s});
}
