#include "server/LibDMFramework.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/UpdateSql.h"

using namespace Qt::StringLiterals;

TCvUpdateSql* TDMFramework::AtualizaTabela(TCvQuery* query, const QString& tabela,
                                           const QStringList& colunas) {
    QStringList marcas, atribuicoes;
    for (const QString& c : colunas) {
        marcas.append(QLatin1Char(':') + c);
        atribuicoes.append(c + u" = :"_s + c);
    }
    const QString lista = colunas.join(u", "_s);
    return NovoUpdateSql(query,
                         u"insert into %1 (%2) values (%3)"_s
                             .arg(tabela, lista, marcas.join(u", "_s)),
                         u"update %1 set %2 where PK = :OLD_PK"_s
                             .arg(tabela, atribuicoes.join(u", "_s)),
                         u"delete from %1 where PK = :OLD_PK"_s.arg(tabela),
                         u"select %2 from %1 where PK = :PK"_s.arg(tabela, lista));
}

QString CondicaoNavegacao(const QString& alias, const QString& tabela, const QString& colunaOrdem) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return u"((:TipoSelect = 1 and %1%3 = (select min(%3) from %2))\n"
                          " or (:TipoSelect = 2 and %1%3 = (select max(%3) from %2))\n"
                          " or (:TipoSelect = 3 and %1PK = :PK)\n"
                          " or (:TipoSelect = 4))"_s
        .arg(a, tabela, colunaOrdem);
}
