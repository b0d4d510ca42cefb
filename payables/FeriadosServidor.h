#pragma once
// The holidays of the calendar read from the server: a year of a company's (or an entity's)
// holidays in one request, by the database's own rule (P_EhFeriadoEmpresa, P_EhFeriadoEntidade),
// kept while the register's version stays as it was.
#include "framework/LibCalendario.h"

class TFeriadosServidor : public TFornecedorFeriados {
public:
    std::vector<TDateTime> FeriadosDoAno(uint8_t TipoFeriado, int PkReferencia, int Ano) override;
    // The register's version that the database raises with every write of a holidays' row.
    std::optional<int64_t> VersaoFeriados() override;
};

// The calendar of the forms: holidays from the server, the selected company.
TCalendario& CalendarioEmpresa();
