#include "server/LibDMCadConfigDocumentos.h"
#include "platform/firebird/Query.h"
#include "server/LibDMColunasFramework.h"

using namespace colunas;

TDMCadConfigDocumentos::TDMCadConfigDocumentos() : TDMFramework(QStringLiteral("DMCadConfigDocumentos")) {
    trCadConfigDocumentos = NovaTransacao(QStringLiteral("trCadConfigDocumentos"));
    qConfiguracaoDocumentos =
        NovaQuery(QStringLiteral("qConfiguracaoDocumentos"), trCadConfigDocumentos,
                  QStringLiteral("select %1,\n"
                                 "  S.DESCRICAO || ' ' as DescrSelectsRelatorios\n"
                                 "from CONFIGURACAODOCUMENTOS D\n"
                                 "left join SELECTSRELATORIOS S on S.PK = D.FK_SELECTSRELATORIOS\nwhere ")
                          .arg(ComAlias(QStringLiteral("D"), ConfiguracaoDocumentos())) +
                      CondicaoNavegacao(QStringLiteral("D"), QStringLiteral("CONFIGURACAODOCUMENTOS"),
                                        QStringLiteral("CODIGO")));
    AtualizaTabela(qConfiguracaoDocumentos, QStringLiteral("CONFIGURACAODOCUMENTOS"),
                   ConfiguracaoDocumentos());
}
