#include "server/LibDMFramework.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/UpdateSql.h"

TCvUpdateSql* TDMFramework::AtualizaTabela(TCvQuery* query, const QString& tabela,
                                           const QStringList& colunas) {
    QStringList marcas, atribuicoes;
    for (const QString& c : colunas) {
        marcas.append(QLatin1Char(':') + c);
        atribuicoes.append(c + QStringLiteral(" = :") + c);
    }
    const QString lista = colunas.join(QStringLiteral(", "));
    return NovoUpdateSql(query,
                         QStringLiteral("insert into %1 (%2) values (%3)")
                             .arg(tabela, lista, marcas.join(QStringLiteral(", "))),
                         QStringLiteral("update %1 set %2 where PK = :OLD_PK")
                             .arg(tabela, atribuicoes.join(QStringLiteral(", "))),
                         QStringLiteral("delete from %1 where PK = :OLD_PK").arg(tabela),
                         QStringLiteral("select %2 from %1 where PK = :PK").arg(tabela, lista));
}

QString CondicaoNavegacao(const QString& alias, const QString& tabela, const QString& colunaOrdem) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("((:TipoSelect = 1 and %1%3 = (select min(%3) from %2))\n"
                          " or (:TipoSelect = 2 and %1%3 = (select max(%3) from %2))\n"
                          " or (:TipoSelect = 3 and %1PK = :PK)\n"
                          " or (:TipoSelect = 4))")
        .arg(a, tabela, colunaOrdem);
}
