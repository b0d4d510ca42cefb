#include "server/LibDMCadFeriados.h"
#include "platform/firebird/Query.h"

TDMCadFeriados::TDMCadFeriados() : TDMFramework(QStringLiteral("DMCadFeriados")) {
    trFeriados = NovaTransacao(QStringLiteral("trFeriados"), false);
    // DIAMES holds "dd/mm"; MesDia turns it round to "mmdd" so that the list sorts by the calendar.
    QFeriados = NovaQuery(
        QStringLiteral("QFeriados"), trFeriados,
        QStringLiteral(
            "select F.PK, F.FK_ESTADOS, F.DIAMES, F.ANO, F.DESCRICAO, F.FERIADOFIXO, F.TIPOFERIADO,\n"
            "  F.CODIGOMUNICIPIO, E.SIGLAESTADOS,\n"
            "  substring(F.DIAMES from 4 for 2) || substring(F.DIAMES from 1 for 2) as MesDia\n"
            "from FERIADOS F\n"
            "left join ESTADOS E on E.PK = F.FK_ESTADOS\n"
            "where (:PK = 0 or F.PK = :PK)"));
    AtualizaTabela(QFeriados, QStringLiteral("FERIADOS"),
                   {QStringLiteral("PK"), QStringLiteral("FK_ESTADOS"), QStringLiteral("DIAMES"),
                    QStringLiteral("ANO"), QStringLiteral("DESCRICAO"), QStringLiteral("FERIADOFIXO"),
                    QStringLiteral("TIPOFERIADO"), QStringLiteral("CODIGOMUNICIPIO")});
}
