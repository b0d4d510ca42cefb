#pragma once
// The holidays of the calendar read from the server: a year of a company's (or an entity's)
// holidays in one request, by the database's own rule (P_EhFeriadoEmpresa, P_EhFeriadoEntidade).
#include "framework/LibCalendario.h"

class TFeriadosServidor : public TFornecedorFeriados {
public:
    std::vector<TDateTime> FeriadosDoAno(uint8_t TipoFeriado, int PkReferencia, int Ano) override;
};

// The calendar of the forms: holidays from the server, the selected company.
TCalendario& CalendarioEmpresa();
