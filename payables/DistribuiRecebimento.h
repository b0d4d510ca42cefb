#pragma once
// One amount received from a customer spread over the marked open instalments, in list order, with
// the global discount given to the rows that can absorb it.
#include "payables/AritmeticaTitulos.h"

#include <QString>
#include <vector>

struct TLinhaSelecaoCliente {
    int PK = 0; // the instalment
    Currency VALOREMABERTOPARCELA;
    bool Marcado = true;
};

struct TParcelaRecebida {
    int FK_PARCELAPAGARRECEBER = 0;
    Currency VALORBAIXA;       // paid for this instalment
    Currency VALORPARCELA;     // the instalment's open value when settled (the base the database checks)
    Currency VALORPARCELAPAGO; // part of the open value settled
    Currency VALORDESCONTO;
    bool BAIXATOTAL = true;
};

struct TRecebimento {
    std::vector<TParcelaRecebida> Linhas;
    Currency VALORPAGOBAIXA; // header: the sum of the rows' paid amounts
};

// ValorPago is the open value to settle before the discount; with kind 11 (a sale-return credit)
// it is the credit used, and the discount settles open value on top of it. Each row's discount is
// at most what it settles and the rows' discounts add up to Desconto; Exception "Valor do desconto
// não pode ser maior que o valor a receber" when the rows reached cannot absorb it.
TRecebimento DistribuiRecebimento(const std::vector<TLinhaSelecaoCliente>& Linhas, Currency ValorPago,
                                  Currency Desconto, int TipoRecebimento);
