#include "server/LibDMConsultaConfigDocumentos.h"
#include "platform/firebird/Query.h"
#include "server/LibDMColunasFramework.h"

using namespace colunas;

TDMConsultaConfigDocumentos::TDMConsultaConfigDocumentos()
    : TDMFramework(QStringLiteral("DMConsultaConfigDocumentos")) {
    trConsultaConfigDocumentos = NovaTransacao(QStringLiteral("trConsultaConfigDocumentos"));
    qConfigDocumentos =
        NovaQuery(QStringLiteral("qConfigDocumentos"), trConsultaConfigDocumentos,
                  QStringLiteral("select %1,\n"
                                 "  S.TEXTOSQL as TextoSql\n"
                                 "from CONFIGURACAODOCUMENTOS D\n"
                                 "left join SELECTSRELATORIOS S on S.PK = D.FK_SELECTSRELATORIOS\n"
                                 "where D.PK = :PK")
                      .arg(ComAlias(QStringLiteral("D"), ConfiguracaoDocumentos())));
}
