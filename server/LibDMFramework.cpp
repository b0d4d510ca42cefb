#include "server/LibDMFramework.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/UpdateSql.h"

using namespace Qt::StringLiterals;

QString CondicaoNavegacao(const QString& alias, const QString& tabela, const QString& colunaOrdem) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return u"((:TipoSelect = 1 and %1%3 = (select min(%3) from %2))\n"
                          " or (:TipoSelect = 2 and %1%3 = (select max(%3) from %2))\n"
                          " or (:TipoSelect = 3 and %1PK = :PK)\n"
                          " or (:TipoSelect = 4))"_s
        .arg(a, tabela, colunaOrdem);
}
