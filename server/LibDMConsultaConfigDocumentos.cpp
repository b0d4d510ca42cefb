/*
 * Reads one document configuration by its key, together with the SQL text of the select it refers
 * to.
 */
#include "server/LibDMConsultaConfigDocumentos.h"
#include "platform/firebird/Query.h"
#include "server/LibDMColunasFramework.h"

using namespace Qt::StringLiterals;

using namespace colunas;

TDMConsultaConfigDocumentos::TDMConsultaConfigDocumentos()
    : TDMFramework(u"DMConsultaConfigDocumentos"_s) {
    trConsultaConfigDocumentos = NovaTransacao(u"trConsultaConfigDocumentos"_s);
    // The left join keeps a configuration whose FK_SELECTSRELATORIOS is null or matches nothing;
    // TextoSql is then null. ComAlias fills %1 with the columns prefixed by D.
    qConfigDocumentos =
        NovaQuery(u"qConfigDocumentos"_s, trConsultaConfigDocumentos,
                  u"select %1,\n"
                                 "  S.TEXTOSQL as TextoSql\n"
                                 "from CONFIGURACAODOCUMENTOS D\n"
                                 "left join SELECTSRELATORIOS S on S.PK = D.FK_SELECTSRELATORIOS\n"
                                 "where D.PK = :PK"_s
                      .arg(ComAlias(u"D"_s, ConfiguracaoDocumentos())));
}
