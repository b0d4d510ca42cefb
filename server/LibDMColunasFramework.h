#pragma once
// Column lists of the framework's tables that several data modules select and write.
#include <QString>
#include <QStringList>

namespace colunas {
const QStringList& LayoutsCustomizados();
const QStringList& OrdemRelatorio();
const QStringList& AreasRelatorio();
const QStringList& CamposRelatorio();
const QStringList& AcumuladoresRelatorio();
const QStringList& ConfiguracaoEtiquetas();
const QStringList& CamposEtiqueta();
const QStringList& ImagensEtiquetas();
const QStringList& ConfiguracaoDocumentos();
// "A.PK, A.CODIGO, ..." : the list with every column prefixed by the alias.
QString ComAlias(const QString& alias, const QStringList& lista);
} // namespace colunas
