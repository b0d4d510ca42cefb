#include "server/LibDMConsultaConfigEtiquetas.h"
#include "platform/firebird/Query.h"
#include "server/LibDMColunasFramework.h"

using namespace colunas;

QString SqlImagensEtiquetas();

TDMConsultaConfigEtiquetas::TDMConsultaConfigEtiquetas()
    : TDMFramework(QStringLiteral("DMConsultaConfigEtiquetas")) {
    trConsultaConfigEtiquetas = NovaTransacao(QStringLiteral("trConsultaConfigEtiquetas"));
    TCvTransaction* t = trConsultaConfigEtiquetas;
    qConfigEtiquetas = NovaQuery(
        QStringLiteral("qConfigEtiquetas"), t,
        QStringLiteral("select %1,\n"
                       "  T.TEXTOSQL as TextoSql, T.FK_FINALIDADECAMPOSMD as FK_FinalidadeCamposMD\n"
                       "from CONFIGURACAOETIQUETAS C\n"
                       "left join TIPOETIQUETA T on T.PK = C.FK_TIPOETIQUETA\n"
                       "where C.PK = :PK")
            .arg(ComAlias(QStringLiteral("C"), ConfiguracaoEtiquetas())));
    qCamposEtiqueta =
        NovaQuery(QStringLiteral("qCamposEtiqueta"), t,
                  QStringLiteral("select %1\nfrom CAMPOSETIQUETA CE\nwhere CE.FK_CONFIGURACAOETIQUETAS = :PK")
                      .arg(ComAlias(QStringLiteral("CE"), CamposEtiqueta())));
    LigaDetalhe(qCamposEtiqueta, qConfigEtiquetas, QStringLiteral("FK_CONFIGURACAOETIQUETAS"));
    QImagensEtiquetas = NovaQuery(QStringLiteral("QImagensEtiquetas"), t, SqlImagensEtiquetas());
    LigaDetalhe(QImagensEtiquetas, qConfigEtiquetas, QStringLiteral("FK_CONFIGURACAOETIQUETAS"));
    qTodosCamposEtiqueta = NovaQuery(QStringLiteral("qTodosCamposEtiqueta"), t,
                                     QStringLiteral("select CAMPO, EXPRESSAO from CAMPOSETIQUETA\n"
                                                    "where FK_CONFIGURACAOETIQUETAS = :PK\n"
                                                    "  and (coalesce(trim(CAMPO), '') <> ''\n"
                                                    "    or coalesce(trim(EXPRESSAO), '') <> '')"));
}
