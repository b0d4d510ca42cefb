#pragma once
// The classification structures of the financial data: area levels and company areas, cost
// centres, financial classifications, their monthly budget forecasts, apportionment templates,
// the consultations of appropriated values and the appropriations themselves.
#include "server/urDmAbstractLumetra.h"

#include "platform/firebird/Fwd.h"

class TrDMCadNivelAreas : public TrDmAbstractLumetra {
public:
    TrDMCadNivelAreas();
    TCvTransaction* trNivelAreas;
    TCvQuery* QNivelArea;
};

class TrDMCadAreasEmpresa : public TrDmAbstractLumetra {
public:
    TrDMCadAreasEmpresa();
    TCvTransaction* trAreasEmpresa;
    TCvTransaction* TrPrevisaoAreas;
    TCvQuery* QAreasEmpresa;
    TCvQuery* QPrevisaoAreas;
};

class TrDMCadCentroCustos : public TrDmAbstractLumetra {
public:
    TrDMCadCentroCustos();
    TCvTransaction* trCentroCustos;
    TCvTransaction* TrPrevisaoCentroCusto;
    TCvTransaction* TrPrevisaoClassFinanceiraXCC;
    TCvQuery* QCentroCustos;
    TCvQuery* QPrevisaoCentroCusto;
    TCvQuery* QPrevisaoClassFinanceiraXCC;
};

class TrDMCadClassifFinanceira : public TrDmAbstractLumetra {
public:
    TrDMCadClassifFinanceira();
    TCvTransaction* trClassifFinanceira;
    TCvTransaction* TrPrevisaoClassFinanceira;
    TCvQuery* QClassifFinanceira;
    TCvQuery* QProxCodClassFinanceira;
    TCvQuery* QPrevisaoClassFinanceira;
};

class TrDMCadRateioAreas : public TrDmAbstractLumetra {
public:
    TrDMCadRateioAreas();
    TCvTransaction* trRateioAreas;
    TCvQuery* QRateioAreas;
    TCvQuery* QPercRateioAreas;
};

class TrDMCadRateioCentroCustos : public TrDmAbstractLumetra {
public:
    TrDMCadRateioCentroCustos();
    TCvTransaction* trRateioCentroCustos;
    TCvQuery* QRateioCentroCustos;
    TCvQuery* QPercRateioCentroCustos;
};

class TRDmConAreas : public TrDmAbstractLumetra {
public:
    TRDmConAreas();
    TCvTransaction* trConAreas;
    TCvQuery* QConAreas;
    TCvQuery* QConAreasAnalitico;
};

class TRDmConCentroCustos : public TrDmAbstractLumetra {
public:
    TRDmConCentroCustos();
    TCvTransaction* trConCentroCustos;
    TCvQuery* QConCentroCustos;
    TCvQuery* QConCentroCustosAnalitico;
};

class TRDmConClassifFinanceira : public TrDmAbstractLumetra {
public:
    TRDmConClassifFinanceira();
    TCvTransaction* trConClassifFinanceira;
    TCvQuery* QConClassifFinanceira;
    TCvQuery* QConClassifFinanceiraAnalitica;
};

class TRDMCadApropriacoes : public TrDmAbstractLumetra {
public:
    TRDMCadApropriacoes();
    TCvTransaction* TrApropriacoes;
    TCvQuery* QApropAreas;
    TCvQuery* QApropCentroCusto;
    TCvQuery* QApropClassFinanceira;
    TCvQuery* QLctosSemApropClassFinan;
    TCvQuery* QLctosSemApropCentroCusto;
    TCvQuery* QLctosSemApropAreas;
};
