#pragma once
// Apportionment of an owner's amount over financial classes, cost centres or areas: each row a
// percentage (6 decimals) and a value (2 decimals); the row that reaches 100 % takes the rest of
// the total, so the values always add up to it.
#include "payables/AritmeticaTitulos.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <optional>
#include <vector>

struct TApropriacao {
    int PK = 0;
    int FK_Origem = 0; // FK_TITULOPAGARRECEBER or the owner's own origin field
    int FK_Item = 0;   // FK_CLASSFINANCEIRA, FK_CENTROCUSTO or FK_AREAS
    TPercentual Percentual = 0;
    Currency Valor;
    TDateTime Data = DataVazia;
    QString DebitoCredito;
    QString DescricaoHistorico;
    int FK_Empresas = 0;
};
using TApropriacoes = std::vector<TApropriacao>;

// A row of an apportionment template (centre or area with its percentage).
struct TItemRateio {
    int FK_Item = 0;
    TPercentual Percentual = 0;
};

Currency SomaValores(const TApropriacoes& Lista);
TPercentual SomaPercentuais(const TApropriacoes& Lista);

// The percentage of a typed value: Arredonda(Valor / ValorTotal × 100, 6), or the rest of 100 %
// when the row reaches or passes the total (also when the total is 0).
TPercentual CalculaPercentualApropriacao(Currency Valor, Currency ValorTotal, Currency SomaValorOutras,
                                         TPercentual SomaPercOutras);
// The value of a typed percentage: Arredonda(ValorTotal × Percentual / 100, 2), or the rest of the
// total when the row reaches 100 % or the rounded value would pass the total.
Currency CalculaValorApropriacao(TPercentual Percentual, Currency ValorTotal, Currency SomaValorOutras,
                                 TPercentual SomaPercOutras);

// Exit of a row's value edit: the row's new percentage, nothing when the value is the one the edit
// held when it got the focus (the focus merely passed through it). SomaPerc and SomaValor are the
// list's totals with the row's current percentage and entry value (its value when the row's edit
// began, 0 on insert).
std::optional<TPercentual> RecalculaPercentualApropriacao(Currency ValorNovo, Currency ValorNoFoco,
                                                          Currency ValorEntrada, TPercentual PercentualAtual,
                                                          TPercentual SomaPerc, Currency SomaValor,
                                                          Currency ValorTotal);
// Exit of a row's percentage edit: the row's new value, nothing when the percentage is the one the
// edit held when it got the focus.
std::optional<Currency> RecalculaValorApropriacao(TPercentual PercentualNovo, TPercentual PercentualNoFoco,
                                                  TPercentual PercentualEntrada, Currency ValorAtual,
                                                  TPercentual SomaPerc, Currency SomaValor,
                                                  Currency ValorTotal);

// New values for a new total, percentages untouched; the row reaching 100 % absorbs the rounding.
void RedistribuiApropriacao(TApropriacoes& Lista, Currency ValorTotal);

// The fields every row appended from a template or a single item takes.
struct TOrigemApropriacao {
    int PkOrigem = 0;
    QString DescricaoHistorico;
    QString DebitoCredito;
    TDateTime Data = DataVazia;
    int FK_Empresas = 0;
    Currency ValorTotal; // the owner's total
};

// With a template (Rateio given): the list is replaced by the template's rows; when the template is
// complete (its total at 2 decimals is 100 %) its last row's percentage completes 100 % exactly, so
// that row takes the rest of the amount. Without one but with a single item: one row of 100 % is
// appended. Otherwise nothing.
void AplicaRateio(int Item, const std::optional<std::vector<TItemRateio>>& Rateio,
                  const TOrigemApropriacao& Origem, TApropriacoes& Lista);
inline void AplicaRateioCentroCusto(int CentroCusto, const std::optional<std::vector<TItemRateio>>& Rateio,
                                    const TOrigemApropriacao& Origem, TApropriacoes& Lista) {
    AplicaRateio(CentroCusto, Rateio, Origem, Lista);
}
inline void AplicaRateioAreas(int Area, const std::optional<std::vector<TItemRateio>>& Rateio,
                              const TOrigemApropriacao& Origem, TApropriacoes& Lista) {
    AplicaRateio(Area, Rateio, Origem, Lista);
}

// A new row: what is still missing of the total and of 100 %. Exception "O Título já está
// totalmente Apropriado." when the values already reach the total.
struct TPropostaApropriacao {
    Currency Valor;
    TPercentual Percentual = 0;
};
TPropostaApropriacao PropoeNovaApropriacao(const TApropriacoes& Lista, Currency ValorTotal);

// Validations of a row's edits (empty when valid).
QString ValidaValorApropriacao(Currency SomaValor, Currency ValorEntrada, Currency ValorNovo,
                               Currency ValorTotal);
QString ValidaPercentualApropriacao(TPercentual SomaPerc, TPercentual PercentualEntrada,
                                    TPercentual PercentualNovo);

// The checks when the owner is saved, in order: an obligatory list that is empty, then a list whose
// total differs from the owner's (both at 2 decimals) or whose percentages do not make 100 % (at 2
// decimals). The first failure names its list (to show
// its tab) and its message; an empty list that is not obligatory passes.
enum class TListaApropriacao { ClassFinanceira, CentroCusto, Areas };
struct TObrigatoriedadeApropriacao {
    bool ClassFinanceira = false; // ApropClassFinanObrigatorio = 'S'
    bool CentroCusto = false;     // ApropCentroCustoObrigatorio = 'S'
    bool Areas = false;           // ApropAreaObrigatorio = 'S'
};
struct TFalhaApropriacao {
    TListaApropriacao Lista;
    QString Mensagem;
};
std::optional<TFalhaApropriacao> VerificaApropriacoes(const TApropriacoes& Classes,
                                                      const TApropriacoes& Centros,
                                                      const TApropriacoes& Areas, Currency ValorTotal,
                                                      const TObrigatoriedadeApropriacao& Obrigatorias);

void AtualizaDataApropriacao(TApropriacoes& Lista, TDateTime Data);
void AtualizaHistoricoApropriacao(TApropriacoes& Lista, const QString& Historico);
void AtualizaDebitoCreditoApropriacao(TApropriacoes& Lista, const QString& DebitoCredito);
