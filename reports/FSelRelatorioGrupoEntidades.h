#pragma once
// The list report of the groups of clients and suppliers (report 12).
#include "reports/FSelRelatorioCodigos.h"

class TSelRelatorioGrupoEntidades : public TSelRelatorioCodigos {
    Q_OBJECT
public:
    explicit TSelRelatorioGrupoEntidades(QWidget* owner);
};

void AbreSelRelatorioGrupoEntidades(QWidget* Owner);
