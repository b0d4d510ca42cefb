/*
 * Prepares the queries from which a report layout is read, all on one transaction. The layout is
 * the master: areas, sort fields and accumulators are linked to it, and the printed fields are
 * linked to the areas, one level deeper. Two more queries are not linked and take the layout's key
 * directly; they gather the field names and expressions used in its areas and the user-defined
 * fields open to it.
 */
#include "server/LibDMConsultaConfigRelatorios.h"
#include "platform/firebird/Query.h"
#include "server/LibDMColunasFramework.h"

using namespace Qt::StringLiterals;

using namespace colunas;

TDMConsultaConfigRelatorios::TDMConsultaConfigRelatorios()
    : TDMFramework(u"DMConsultaConfigRelatorios"_s) {
    trConsultaConfigRelatorios = NovaTransacao(u"trConsultaConfigRelatorios"_s);
    TCvTransaction* t = trConsultaConfigRelatorios;

    // The left join returns the layout even without a matching select; TextoSQL and
    // FK_FinalidadeCamposMD are then null.
    qLayOutsCustomizados = NovaQuery(
        u"qLayOutsCustomizados"_s, t,
        u"select %1,\n"
                       "  S.TEXTOSQL as TextoSQL, S.FK_FINALIDADECAMPOSMD as FK_FinalidadeCamposMD\n"
                       "from LAYOUTSCUSTOMIZADOS L\n"
                       "left join SELECTSRELATORIOS S on S.PK = L.FK_SELECTSRELATORIOS\n"
                       "where L.PK = :PK"_s
            .arg(ComAlias(u"L"_s, LayoutsCustomizados())));

    // Areas come in CODIGO order. One without a sort field stays in the result, with QUEBRA, ORDEM
    // and NOMECAMPO null.
    qAreasRelatorio = NovaQuery(u"qAreasRelatorio"_s, t,
                                u"select %1,\n"
                                               "  O.QUEBRA, O.ORDEM, O.NOMECAMPO\n"
                                               "from AREASRELATORIO A\n"
                                               "left join ORDEMRELATORIO O on O.PK = A.FK_ORDEMRELATORIO\n"
                                               "where A.FK_LAYOUTSCUSTOMIZADOS = :PK\n"
                                               "order by A.CODIGO"_s
                                    .arg(ComAlias(u"A"_s, AreasRelatorio())));
    LigaDetalhe(qAreasRelatorio, qLayOutsCustomizados, u"FK_LAYOUTSCUSTOMIZADOS"_s);

    // Here :PK is the key of an area, not of the layout. There is no order by, so the sequence of
    // the fields is not guaranteed.
    qCamposRelatorio =
        NovaQuery(u"qCamposRelatorio"_s, t,
                  u"select %1\nfrom CAMPOSRELATORIO C\nwhere C.FK_AREASRELATORIO = :PK"_s
                      .arg(ComAlias(u"C"_s, CamposRelatorio())));
    LigaDetalhe(qCamposRelatorio, qAreasRelatorio, u"FK_AREASRELATORIO"_s);

    // Accumulators carry the key of their area only, so the join to AREASRELATORIO is what finds
    // those of the whole layout at once.
    qTodosAcumuladoresRelatorio =
        NovaQuery(u"qTodosAcumuladoresRelatorio"_s, t,
                  u"select %1\nfrom ACUMULADORESRELATORIO AC\n"
                                 "join AREASRELATORIO A on A.PK = AC.FK_AREASRELATORIO\n"
                                 "where A.FK_LAYOUTSCUSTOMIZADOS = :PK"_s
                      .arg(ComAlias(u"AC"_s, AcumuladoresRelatorio())));
    LigaDetalhe(qTodosAcumuladoresRelatorio, qLayOutsCustomizados, u"PK"_s);

    qOrdemRelatorio =
        NovaQuery(u"qOrdemRelatorio"_s, t,
                  u"select %1\nfrom ORDEMRELATORIO O\nwhere O.FK_LAYOUTSCUSTOMIZADOS = :PK\n"
                                 "order by O.ORDEM"_s
                      .arg(ComAlias(u"O"_s, OrdemRelatorio())));
    LigaDetalhe(qOrdemRelatorio, qLayOutsCustomizados, u"FK_LAYOUTSCUSTOMIZADOS"_s);

    // A row counts when NOMECAMPO or CALCULADONUMERICO holds more than blanks, so one with fixed
    // text alone drops out. Without a distinct, a field printed in two areas appears twice.
    qTodosCamposRelatorio =
        NovaQuery(u"qTodosCamposRelatorio"_s, t,
                  u"select C.NOMECAMPO, C.CALCULADONUMERICO\n"
                                 "from CAMPOSRELATORIO C\n"
                                 "join AREASRELATORIO A on A.PK = C.FK_AREASRELATORIO\n"
                                 "where A.FK_LAYOUTSCUSTOMIZADOS = :PK\n"
                                 "  and (coalesce(trim(C.NOMECAMPO), '') <> ''\n"
                                 "    or coalesce(trim(C.CALCULADONUMERICO), '') <> '')"_s);

    // Starts from the layout's key, unlike the label query of the same name, which takes the
    // purpose's key. The joins are inner: a layout without a select, or a select without a
    // purpose, gives no rows.
    QCamposMD =
        NovaQuery(u"QCamposMD"_s, t,
                  u"select M.PK, M.FK_TIPOCAMPO, M.NOMECAMPO, M.TAMANHOCARACTER, M.CODIGO,\n"
                                 "  M.FK_FINALIDADECAMPOSMD, M.DESCRICAO, M.CRIA,\n"
                                 "  F.NOMETABELAMD, F.NOMETABELAPAI, F.NOMEFKPAI\n"
                                 "from LAYOUTSCUSTOMIZADOS L\n"
                                 "join SELECTSRELATORIOS S on S.PK = L.FK_SELECTSRELATORIOS\n"
                                 "join FINALIDADECAMPOSMD F on F.PK = S.FK_FINALIDADECAMPOSMD\n"
                                 "join CAMPOSMD M on M.FK_FINALIDADECAMPOSMD = F.PK\n"
                                 "where L.PK = :PK and M.CRIA = 'S'"_s);
}
