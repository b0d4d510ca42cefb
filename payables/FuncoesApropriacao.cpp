/*
 * Splits a título's amount over rows that each carry a value and a percentage, and checks the
 * result. The two Calcula functions derive one figure from the other, and the row that completes
 * the total takes the remainder, so rounding leaves no cents over. The functions that edit,
 * redistribute or fill a list build on them, passing sums that leave out the row being worked out.
 * Percentages are scaled so that 100 % is 100'000'000; dividing by 10'000 gives hundredths of a
 * percent.
 */
#include "payables/FuncoesApropriacao.h"

#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

Currency SomaValores(const TApropriacoes& Lista) {
    Currency s;
    for (const auto& a : Lista)
        s += a.Valor;
    return s;
}

TPercentual SomaPercentuais(const TApropriacoes& Lista) {
    TPercentual s = 0;
    for (const auto& a : Lista)
        s += a.Percentual;
    return s;
}

// A row gets its own share only while the percentages stay within 100 % and the values stay below
// the total; otherwise it gets the rest of 100 %. With a total of 30,00 and others at 20,00 and
// 66,666666 %, a value of 10,00 reaches the total and returns 33,333334 %, not 33,333333 %.
TPercentual CalculaPercentualApropriacao(Currency Valor, Currency ValorTotal, Currency SomaValorOutras,
                                         TPercentual SomaPercOutras) {
    // With a total of 0 every row reaches it: the first takes what is left of 100 %.
    if (!ValorTotal.IsZero()) {
        const TPercentual p = PercentualDoValor(Valor, ValorTotal);
        if (SomaPercOutras + p <= CemPorCento && ValorTotal > SomaValorOutras + Valor) return p;
    }
    return CemPorCento - SomaPercOutras;
}

// Once the percentages reach 100 % the row takes the rest of the amount, whatever its own share
// would give. For 100,00 with the others at 66,66 and 66,666666 %, a row of 33,333334 % gets
// 33,34, not 33,33. The last return limits a row that would pass the total.
Currency CalculaValorApropriacao(TPercentual Percentual, Currency ValorTotal, Currency SomaValorOutras,
                                 TPercentual SomaPercOutras) {
    const Currency v = ValorDoPercentual(ValorTotal, Percentual);
    if (SomaPercOutras + Percentual >= CemPorCento) return ValorTotal - SomaValorOutras;
    if (ValorTotal >= SomaValorOutras + v) return v;
    return ValorTotal - SomaValorOutras;
}

// SomaPerc and SomaValor must still include the row being edited, as its old figures are taken off
// here. nullopt means the value is the same as when the field got the focus, so merely passing
// through it does not replace the percentage.
std::optional<TPercentual> RecalculaPercentualApropriacao(Currency ValorNovo, Currency ValorNoFoco,
                                                          Currency ValorEntrada, TPercentual PercentualAtual,
                                                          TPercentual SomaPerc, Currency SomaValor,
                                                          Currency ValorTotal) {
    if (ValorNovo == ValorNoFoco) return std::nullopt;
    return CalculaPercentualApropriacao(ValorNovo, ValorTotal, SomaValor - ValorEntrada,
                                        SomaPerc - PercentualAtual);
}

std::optional<Currency> RecalculaValorApropriacao(TPercentual PercentualNovo, TPercentual PercentualNoFoco,
                                                  TPercentual PercentualEntrada, Currency ValorAtual,
                                                  TPercentual SomaPerc, Currency SomaValor,
                                                  Currency ValorTotal) {
    if (PercentualNovo == PercentualNoFoco) return std::nullopt;
    return Arredonda2(CalculaValorApropriacao(PercentualNovo, ValorTotal, SomaValor - ValorAtual,
                                              SomaPerc - PercentualEntrada));
}

// Keeps the percentages and recomputes each value from running sums of the rows before it, so row
// order matters: 33,333333, 33,333333 and 33,333334 % of 100,00 give 33,33, 33,33 and 33,34. Rows
// that fall short of 100 % leave part of the amount unsplit.
void RedistribuiApropriacao(TApropriacoes& Lista, Currency ValorTotal) {
    Currency v;
    TPercentual p = 0;
    for (auto& a : Lista) {
        a.Valor = Arredonda2(CalculaValorApropriacao(a.Percentual, ValorTotal, v, p));
        v = Arredonda2(v + a.Valor);
        p += a.Percentual;
    }
}

// A rateio table replaces the list, and an empty one clears it. Without a table, a non-zero Item
// is appended at 100 % to the rows already there, and Item 0 changes nothing.
void AplicaRateio(int Item, const std::optional<std::vector<TItemRateio>>& Rateio,
                  const TOrigemApropriacao& Origem, TApropriacoes& Lista) {
    auto novaLinha = [&](int item, TPercentual percentual) {
        TApropriacao a;
        a.FK_Origem = Origem.PkOrigem;
        a.FK_Item = item;
        a.Percentual = percentual;
        a.Valor = Arredonda2(CalculaValorApropriacao(percentual, Arredonda2(Origem.ValorTotal),
                                                     SomaValores(Lista), SomaPercentuais(Lista)));
        a.Data = Origem.Data;
        a.DebitoCredito = Origem.DebitoCredito;
        a.DescricaoHistorico = Origem.DescricaoHistorico;
        a.FK_Empresas = Origem.FK_Empresas;
        Lista.push_back(a);
    };
    if (Rateio) {
        Lista.clear();
        // A table whose total shows as 100,00 is complete (three lines of 33,333333 are): its last
        // line completes 100 % and so takes what the others left of the amount, as a third row typed
        // by hand does; the amount is split whole now and whenever it is split again.
        TPercentual soma = 0;
        for (const auto& r : *Rateio)
            soma += r.Percentual;
        // Three lines of 33,333333 add up to 99'999'999, which rounds to 10'000 hundredths, so the
        // last line becomes 33,333334. A table of 60 and 30 % is not complete: it keeps its shares
        // and leaves 10 % open.
        const bool completa = !Rateio->empty() && DivideArredondando(soma, 10'000) >= 10'000;
        for (size_t i = 0; i < Rateio->size(); ++i) {
            const auto& r = (*Rateio)[i];
            const bool ultima = i + 1 == Rateio->size();
            novaLinha(r.FK_Item, completa && ultima ? CemPorCento - SomaPercentuais(Lista) : r.Percentual);
        }
    } else if (Item != 0) {
        novaLinha(Item, CemPorCento);
    }
}

// Only the values, compared to the cent, decide whether it throws. With one row of 60,00 at 60 %
// and a total of 100,00, it proposes 40,00 and 40 %.
TPropostaApropriacao PropoeNovaApropriacao(const TApropriacoes& Lista, Currency ValorTotal) {
    const Currency total = Arredonda2(ValorTotal);
    const Currency soma = Arredonda2(SomaValores(Lista));
    if (soma == total) throw Exception(u"O Título já está totalmente Apropriado."_s);
    return {total - soma, CemPorCento - SomaPercentuais(Lista)};
}

// An empty string means accepted. SomaValor includes the row's old value: a sum of 100,00 with
// 40,00 replaced by 50,00 gives 110,00 and is refused for a total of 100,00, while reaching the
// total exactly passes.
QString ValidaValorApropriacao(Currency SomaValor, Currency ValorEntrada, Currency ValorNovo,
                               Currency ValorTotal) {
    if (Arredonda2(SomaValor - ValorEntrada + ValorNovo) > Arredonda2(ValorTotal))
        return u"Total das Apropriações é maior que o Valor do Título"_s;
    return {};
}

QString ValidaPercentualApropriacao(TPercentual SomaPerc, TPercentual PercentualEntrada,
                                    TPercentual PercentualNovo) {
    // Compared at 2 decimals, as the edit's validation rounds the sum.
    const TPercentual soma = SomaPerc - PercentualEntrada + PercentualNovo;
    // 100,004 % rounds to 10'000 hundredths and passes; 100,006 % rounds to 10'001 and is refused.
    if (DivideArredondando(soma, 10'000) > 10'000) return u"Total das Apropriações é maior que 100%"_s;
    return {};
}

// Returns the first failure, in the order classes, cost centres, areas, or nullopt when all pass.
// An optional list may be empty, but once it has a row it must add up like an obligatory one.
std::optional<TFalhaApropriacao> VerificaApropriacoes(const TApropriacoes& Classes,
                                                      const TApropriacoes& Centros,
                                                      const TApropriacoes& Areas, Currency ValorTotal,
                                                      const TObrigatoriedadeApropriacao& Obrigatorias) {
    struct Regra {
        const TApropriacoes& lista;
        TListaApropriacao qual;
        bool obrigatoria;
        QString vazia, diferente, percentual;
    };
    const Regra regras[] = {
        {Classes, TListaApropriacao::ClassFinanceira, Obrigatorias.ClassFinanceira,
         u"Apropriações em Classificações Financeiras obrigatórias"_s,
         u"Total de Apropriações em Classificações Financeiras diferente do valor do Título"_s,
         u"Total dos percentuais de Apropriações em Classificações Financeiras diferente de 100%"_s},
        {Centros, TListaApropriacao::CentroCusto, Obrigatorias.CentroCusto,
         u"Apropriações em Centro de Custo obrigatórias"_s,
         u"Total de Apropriações em Centro de Custos diferente do valor do Título"_s,
         u"Total dos percentuais de Apropriações em Centro de Custos diferente de 100%"_s},
        {Areas, TListaApropriacao::Areas, Obrigatorias.Areas, u"Apropriações em Áreas obrigatórias"_s,
         u"Total de Apropriações em Áreas da Empresa diferente do valor do Título"_s,
         u"Total dos percentuais de Apropriações em Áreas da Empresa diferente de 100%"_s},
    };
    for (const auto& r : regras) {
        if (r.lista.empty()) {
            if (r.obrigatoria) return TFalhaApropriacao{r.qual, r.vazia};
        } else if (Arredonda2(SomaValores(r.lista)) != Arredonda2(ValorTotal)) {
            return TFalhaApropriacao{r.qual, r.diferente};
        } else if (DivideArredondando(SomaPercentuais(r.lista), 10'000) != 10'000) {
            // the values may add up while the shares do not (a default row appended at 0,00 and
            // 100 %): the percentages, at the two decimals the totals show, make 100 % too
            return TFalhaApropriacao{r.qual, r.percentual};
        }
    }
    return std::nullopt;
}

// AplicaRateio copies the date, history and debit/credit mark into each row, so a later change of
// one of them has to be written to the rows again, as this and the next two functions do.
void AtualizaDataApropriacao(TApropriacoes& Lista, TDateTime Data) {
    for (auto& a : Lista)
        a.Data = Data;
}

void AtualizaHistoricoApropriacao(TApropriacoes& Lista, const QString& Historico) {
    for (auto& a : Lista)
        a.DescricaoHistorico = Historico;
}

void AtualizaDebitoCreditoApropriacao(TApropriacoes& Lista, const QString& DebitoCredito) {
    for (auto& a : Lista)
        a.DebitoCredito = DebitoCredito;
}
