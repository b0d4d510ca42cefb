#pragma once
// Apportionment tables over the areas of the company's group (or of the company).
#include "masterdata/LibCadRateio.h"

class TCadRateioAreasEmpresa : public TCadRateioBase {
    Q_OBJECT
public:
    explicit TCadRateioAreasEmpresa(QWidget* owner);
};

int AbreCadRateioAreasEmpresa(QWidget* Owner, int Pk);
