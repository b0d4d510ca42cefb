/*
 * Reads holidays from the database and supplies them to one shared calendar. TFeriadosServidor
 * answers for a year's holidays and for the register's version; CalendarioEmpresa joins it to the
 * calendar and sets the company on every call.
 */
#include "payables/FeriadosServidor.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

std::vector<TDateTime> TFeriadosServidor::FeriadosDoAno(uint8_t TipoFeriado, int PkReferencia, int Ano) {
    if (TipoFeriado > 1) return {};
    // Every day of the year asked of the procedure at once; the procedures read "dd/mm/yyyy".
    const QString procedimento = TipoFeriado == 0 ? u"P_EHFERIADOEMPRESA"_s : u"P_EHFERIADOENTIDADE"_s;
    // The recursion makes one row per day, 365 or 366, and the outer query keeps those the
    // procedure answers with 'S'. lpad pads to two digits, so 5 March 2024 is passed as
    // '05/03/2024'.
    auto ds = CriaConsultaGenerica(
        u"with recursive DIAS (DIA) as (\n"
        "  select cast(:INICIO as date) from RDB$DATABASE\n"
        "  union all select DIA + 1 from DIAS where DIA < cast(:FIM as date))\n"
        "select D.DIA from DIAS D\n"
        "where (select first 1 F.CRESULT from %1(\n"
        "  lpad(extract(day from D.DIA), 2, '0') || '/' || lpad(extract(month from D.DIA), 2, '0') || '/' ||\n"
        "  extract(year from D.DIA), :PK) F) = 'S'"_s.arg(procedimento),
        {{u"INICIO"_s, u"01.01.%1"_s.arg(Ano)}, {u"FIM"_s, u"31.12.%1"_s.arg(Ano)}, {u"PK"_s, PkReferencia}});
    ds->Open();
    std::vector<TDateTime> dias;
    for (ds->First(); !ds->Eof(); ds->Next())
        dias.push_back(ds->FieldByName(u"DIA")->AsDateTime());
    return dias;
}

// No row gives nullopt, which a caller can tell from a stored version 0.
std::optional<int64_t> TFeriadosServidor::VersaoFeriados() {
    auto ds = CriaConsultaGenerica(u"select VERSAO from CV_VERSAOFERIADOS where PK = 1"_s, {});
    ds->Open();
    if (ds->IsEmpty()) return std::nullopt;
    return ds->FieldByName(u"VERSAO")->AsLargeInt();
}

// Callers share one calendar, so a call made after the company changes also switches it for those
// holding an earlier reference. Without an Ambiente the company is 0.
TCalendario& CalendarioEmpresa() {
    static TFeriadosServidor fornecedor;
    static TCalendario calendario(fornecedor);
    // the company may change while the program runs; its holidays are kept by key
    calendario.DefineEmpresa(Ambiente ? Ambiente->PkEmpresa : 0);
    return calendario;
}
