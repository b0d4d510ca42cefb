#include "server/LibCadastrosComum.h"

using namespace Qt::StringLiterals;

namespace cadastros {

QString EscopoEmpresaGrupo(const QString& a) {
    return u"(%1.FK_EMPRESAS = :FK_EMPRESAS or %1.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS)"_s.arg(a);
}

void Atualiza(TrDmAbstractLumetra& m, TCvQuery* q, const QString& tabela, const QStringList& colunas) {
    QStringList params, sets;
    for (const QString& c : colunas) {
        params << QLatin1Char(':') + c;
        sets << c + u" = :"_s + c;
    }
    m.NovoUpdateSql(
        q, u"insert into %1 (%2) values (%3)"_s.arg(tabela, colunas.join(u", "_s), params.join(u", "_s)),
        u"update %1 set %2 where PK = :OLD_PK"_s.arg(tabela, sets.join(u", "_s)),
        u"delete from %1 where PK = :OLD_PK"_s.arg(tabela),
        u"select %1 from %2 where PK = :PK"_s.arg(colunas.join(u", "_s), tabela));
}

QString LimiteData(const QString& coluna, const QString& operador, const QString& nome) {
    return u"(cast(:%1 as date) = date '1899-12-30' or %2 %3 :%1)"_s.arg(nome, coluna, operador);
}

} // namespace cadastros
