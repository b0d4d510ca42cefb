/*
 * Sets up the holiday register: one query that reads a single holiday or, when PK is 0, the whole
 * table, and the columns registered for writing back to FERIADOS.
 */
#include "server/LibDMCadFeriados.h"
#include "platform/firebird/Query.h"

using namespace Qt::StringLiterals;

TDMCadFeriados::TDMCadFeriados() : TDMFramework(u"DMCadFeriados"_s) {
    trFeriados = NovaTransacao(u"trFeriados"_s, false);
    // DIAMES holds "dd/mm"; MesDia turns it round to "mmdd" so that the list sorts by the calendar.
    QFeriados = NovaQuery(
        u"QFeriados"_s, trFeriados,
        
            u"select F.PK, F.FK_ESTADOS, F.DIAMES, F.ANO, F.DESCRICAO, F.FERIADOFIXO, F.TIPOFERIADO,\n"
            "  F.CODIGOMUNICIPIO, E.SIGLAESTADOS,\n"
            "  substring(F.DIAMES from 4 for 2) || substring(F.DIAMES from 1 for 2) as MesDia\n"
            "from FERIADOS F\n"
            "left join ESTADOS E on E.PK = F.FK_ESTADOS\n"
            "where (:PK = 0 or F.PK = :PK)"_s);
    // SIGLAESTADOS comes from the join and MesDia is computed ("25/12" gives "1225"), so neither
    // is listed here as a column of FERIADOS.
    AtualizaTabela(QFeriados, u"FERIADOS"_s,
                   {u"PK"_s, u"FK_ESTADOS"_s, u"DIAMES"_s,
                    u"ANO"_s, u"DESCRICAO"_s, u"FERIADOFIXO"_s,
                    u"TIPOFERIADO"_s, u"CODIGOMUNICIPIO"_s});
}
