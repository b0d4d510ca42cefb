#include "server/LibDMConsultaConfigRelatorios.h"
#include "platform/firebird/Query.h"
#include "server/LibDMColunasFramework.h"

using namespace colunas;

TDMConsultaConfigRelatorios::TDMConsultaConfigRelatorios()
    : TDMFramework(QStringLiteral("DMConsultaConfigRelatorios")) {
    trConsultaConfigRelatorios = NovaTransacao(QStringLiteral("trConsultaConfigRelatorios"));
    TCvTransaction* t = trConsultaConfigRelatorios;

    qLayOutsCustomizados = NovaQuery(
        QStringLiteral("qLayOutsCustomizados"), t,
        QStringLiteral("select %1,\n"
                       "  S.TEXTOSQL as TextoSQL, S.FK_FINALIDADECAMPOSMD as FK_FinalidadeCamposMD\n"
                       "from LAYOUTSCUSTOMIZADOS L\n"
                       "left join SELECTSRELATORIOS S on S.PK = L.FK_SELECTSRELATORIOS\n"
                       "where L.PK = :PK")
            .arg(ComAlias(QStringLiteral("L"), LayoutsCustomizados())));

    qAreasRelatorio = NovaQuery(QStringLiteral("qAreasRelatorio"), t,
                                QStringLiteral("select %1,\n"
                                               "  O.QUEBRA, O.ORDEM, O.NOMECAMPO\n"
                                               "from AREASRELATORIO A\n"
                                               "left join ORDEMRELATORIO O on O.PK = A.FK_ORDEMRELATORIO\n"
                                               "where A.FK_LAYOUTSCUSTOMIZADOS = :PK\n"
                                               "order by A.CODIGO")
                                    .arg(ComAlias(QStringLiteral("A"), AreasRelatorio())));
    LigaDetalhe(qAreasRelatorio, qLayOutsCustomizados, QStringLiteral("FK_LAYOUTSCUSTOMIZADOS"));

    qCamposRelatorio =
        NovaQuery(QStringLiteral("qCamposRelatorio"), t,
                  QStringLiteral("select %1\nfrom CAMPOSRELATORIO C\nwhere C.FK_AREASRELATORIO = :PK")
                      .arg(ComAlias(QStringLiteral("C"), CamposRelatorio())));
    LigaDetalhe(qCamposRelatorio, qAreasRelatorio, QStringLiteral("FK_AREASRELATORIO"));

    qTodosAcumuladoresRelatorio =
        NovaQuery(QStringLiteral("qTodosAcumuladoresRelatorio"), t,
                  QStringLiteral("select %1\nfrom ACUMULADORESRELATORIO AC\n"
                                 "join AREASRELATORIO A on A.PK = AC.FK_AREASRELATORIO\n"
                                 "where A.FK_LAYOUTSCUSTOMIZADOS = :PK")
                      .arg(ComAlias(QStringLiteral("AC"), AcumuladoresRelatorio())));
    LigaDetalhe(qTodosAcumuladoresRelatorio, qLayOutsCustomizados, QStringLiteral("PK"));

    qOrdemRelatorio =
        NovaQuery(QStringLiteral("qOrdemRelatorio"), t,
                  QStringLiteral("select %1\nfrom ORDEMRELATORIO O\nwhere O.FK_LAYOUTSCUSTOMIZADOS = :PK\n"
                                 "order by O.ORDEM")
                      .arg(ComAlias(QStringLiteral("O"), OrdemRelatorio())));
    LigaDetalhe(qOrdemRelatorio, qLayOutsCustomizados, QStringLiteral("FK_LAYOUTSCUSTOMIZADOS"));

    qTodosCamposRelatorio =
        NovaQuery(QStringLiteral("qTodosCamposRelatorio"), t,
                  QStringLiteral("select C.NOMECAMPO, C.CALCULADONUMERICO\n"
                                 "from CAMPOSRELATORIO C\n"
                                 "join AREASRELATORIO A on A.PK = C.FK_AREASRELATORIO\n"
                                 "where A.FK_LAYOUTSCUSTOMIZADOS = :PK\n"
                                 "  and (coalesce(trim(C.NOMECAMPO), '') <> ''\n"
                                 "    or coalesce(trim(C.CALCULADONUMERICO), '') <> '')"));

    QCamposMD =
        NovaQuery(QStringLiteral("QCamposMD"), t,
                  QStringLiteral("select M.PK, M.FK_TIPOCAMPO, M.NOMECAMPO, M.TAMANHOCARACTER, M.CODIGO,\n"
                                 "  M.FK_FINALIDADECAMPOSMD, M.DESCRICAO, M.CRIA,\n"
                                 "  F.NOMETABELAMD, F.NOMETABELAPAI, F.NOMEFKPAI\n"
                                 "from LAYOUTSCUSTOMIZADOS L\n"
                                 "join SELECTSRELATORIOS S on S.PK = L.FK_SELECTSRELATORIOS\n"
                                 "join FINALIDADECAMPOSMD F on F.PK = S.FK_FINALIDADECAMPOSMD\n"
                                 "join CAMPOSMD M on M.FK_FINALIDADECAMPOSMD = F.PK\n"
                                 "where L.PK = :PK and M.CRIA = 'S'"));
}
