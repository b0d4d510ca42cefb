#pragma once
// The list report of the regions (report 13).
#include "reports/FSelRelatorioCodigos.h"

class TSelRelatorioRegiao : public TSelRelatorioCodigos {
    Q_OBJECT
public:
    explicit TSelRelatorioRegiao(QWidget* owner);
};

void AbreSelRelatorioRegiao(QWidget* Owner);
