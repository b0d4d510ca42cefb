#pragma once
// Apportionment tables over the cost centres of the company's group (or of the company).
#include "masterdata/LibCadRateio.h"

class TCadRateioCentroCusto : public TCadRateioBase {
    Q_OBJECT
public:
    explicit TCadRateioCentroCusto(QWidget* owner);
};

int AbreCadRateioCentroCusto(QWidget* Owner, int Pk);
