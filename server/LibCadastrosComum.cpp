#include "server/LibCadastrosComum.h"

using namespace Qt::StringLiterals;

namespace cadastros {

QString EscopoEmpresaGrupo(const QString& a) {
    return u"(%1.FK_EMPRESAS = :FK_EMPRESAS or %1.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS)"_s.arg(a);
}

QString LimiteData(const QString& coluna, const QString& operador, const QString& nome) {
    return u"(cast(:%1 as date) = date '1899-12-30' or %2 %3 :%1)"_s.arg(nome, coluna, operador);
}

} // namespace cadastros
