#pragma once
// Budgets without widgets: the annual value spread over twelve months, and the budget-versus-
// actual rows added up per month (the synthetic view), listed per code (the analytic view) with
// the codes' labels.
#include "platform/core/Currency.h"

#include <QString>
#include <array>
#include <vector>

// January to November the annual value ÷ 12 at the cent, December the rest: the twelve months
// add up to the annual value.
std::array<Currency, 12> RateiaPrevisao(Currency Total);
// The annual value of twelve months.
Currency TotalPrevisao(const std::array<Currency, 12>& Meses);

// "03/24" for March 2024.
QString MesAnoOrcamento(int Mes, int Ano);

// One row of the analysis as the database gives it: a code's forecast and actual of one month.
struct TLinhaAnaliseOrc {
    int Mes = 0;
    int Ano = 0;
    QString Codigo; // areas and cost centres: the number as text; classes: as stored
    QString Descricao;
    Currency Previsto, Realizado;
};

struct TMesAnaliseOrc {
    int Mes = 0;
    int Ano = 0;
    QString MesAno;
    Currency Previsto, Realizado;
};

struct TCodigoAnaliseOrc {
    QString Codigo;
    QString Rotulo; // "000012 - Vendas" (numbers) or "1.01.001 - Vendas" (classes)
};

struct TAnaliseOrc {
    std::vector<TMesAnaliseOrc> Sintetica; // all codes added up, by year and month
    std::vector<TCodigoAnaliseOrc> Codigos; // by code (numbers by value, classes as text)
    bool TemValor = false;                  // some forecast or actual is not zero
};

// The synthetic view and the code list of the rows (in any order).
TAnaliseOrc MontaAnaliseOrcamento(std::vector<TLinhaAnaliseOrc> Linhas, bool CodigoNumerico);
// One code's months, by year and month; TemValor tells whether any of them is not zero.
std::vector<TMesAnaliseOrc> MontaAnaliseAnaliticaOrcamento(const std::vector<TLinhaAnaliseOrc>& Linhas,
                                                            const QString& Codigo, bool& TemValor);
