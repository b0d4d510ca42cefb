/*
 * Builds one transaction and, on it, a navigable query of document configurations, then gives
 * AtualizaTabela the table's own columns, which leave out the joined description.
 */
#include "server/LibDMCadConfigDocumentos.h"
#include "platform/firebird/Query.h"
#include "server/LibDMColunasFramework.h"

using namespace Qt::StringLiterals;

using namespace colunas;

TDMCadConfigDocumentos::TDMCadConfigDocumentos() : TDMFramework(u"DMCadConfigDocumentos"_s) {
    trCadConfigDocumentos = NovaTransacao(u"trCadConfigDocumentos"_s);
    // The left join keeps a configuration that has no matching select; DescrSelectsRelatorios is
    // then null, because null joined to a blank stays null in SQL.
    qConfiguracaoDocumentos =
        NovaQuery(u"qConfiguracaoDocumentos"_s, trCadConfigDocumentos,
                  u"select %1,\n"
                                 "  S.DESCRICAO || ' ' as DescrSelectsRelatorios\n"
                                 "from CONFIGURACAODOCUMENTOS D\n"
                                 "left join SELECTSRELATORIOS S on S.PK = D.FK_SELECTSRELATORIOS\nwhere "_s
                          .arg(ComAlias(u"D"_s, ConfiguracaoDocumentos())) +
                      CondicaoNavegacao(u"D"_s, u"CONFIGURACAODOCUMENTOS"_s,
                                        u"CODIGO"_s));
    AtualizaTabela(qConfiguracaoDocumentos, u"CONFIGURACAODOCUMENTOS"_s,
                   ConfiguracaoDocumentos());
}
