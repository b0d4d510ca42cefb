#include "server/LibDmCadTipoImpressoras.h"
#include "platform/firebird/Query.h"

TDMCadTipoImpressora::TDMCadTipoImpressora() : TDMFramework(QStringLiteral("DMCadTipoImpressora")) {
    trTipoImpressoras = NovaTransacao(QStringLiteral("trTipoImpressoras"));
    QTipoImpressoras = NovaQuery(
        QStringLiteral("QTipoImpressoras"), trTipoImpressoras,
        QStringLiteral(
            "select T.PK, T.FK_DRIVERIMPRESSORA, T.CODIGO, T.NOME, T.AVANCOESQUERDA, T.COMANDOCORTE,\n"
            "  D.DESCRICAO\n"
            "from TIPOIMPRESSORA T\n"
            "left join DRIVERIMPRESSORA D on D.PK = T.FK_DRIVERIMPRESSORA\nwhere ") +
            CondicaoNavegacao(QStringLiteral("T"), QStringLiteral("TIPOIMPRESSORA"),
                              QStringLiteral("CODIGO")));
    AtualizaTabela(QTipoImpressoras, QStringLiteral("TIPOIMPRESSORA"),
                   {QStringLiteral("PK"), QStringLiteral("FK_DRIVERIMPRESSORA"), QStringLiteral("CODIGO"),
                    QStringLiteral("NOME"), QStringLiteral("AVANCOESQUERDA"),
                    QStringLiteral("COMANDOCORTE")});
    // Printers are named by the user's own spelling: the lookup ignores case.
    QConsultaTipoImpressora = NovaQuery(
        QStringLiteral("QConsultaTipoImpressora"), trTipoImpressoras,
        QStringLiteral("select PK, FK_DRIVERIMPRESSORA, CODIGO, NOME, AVANCOESQUERDA, COMANDOCORTE\n"
                       "from TIPOIMPRESSORA\nwhere upper(NOME) = upper(:NomeTipoImpressora)"));
}
