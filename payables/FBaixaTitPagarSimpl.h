#pragma once
// The simplified settlement of one payable instalment, opened from the payable título.
#include "payables/LibBaixaTitulosSimpl.h"

class TBaixaTitulosPagarSimpl : public TBaixaTitulosSimplBase {
    Q_OBJECT
public:
    TBaixaTitulosPagarSimpl(QWidget* owner, int PkBaixa, int PkParcela);
};

// The settled part of the instalment (VALORPARCELAPAGO) when saved, else 0.
Currency AbreBaixaTitPagarSimpl(QWidget* Owner, int PkBaixa, int PkParcela);
