#include "payables/DistribuiRecebimento.h"

#include "platform/core/Exceptions.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TRecebimento DistribuiRecebimento(const std::vector<TLinhaSelecaoCliente>& Linhas, Currency ValorPago,
                                  Currency Desconto, int TipoRecebimento) {
    TRecebimento r;
    Currency restante = Arredonda2(ValorPago);
    Currency descontoRestante = Arredonda2(Desconto);
    // A credit pays ValorPago itself; the discount settles the open value beyond it, once.
    if (TipoRecebimento == 11) restante += descontoRestante;
    for (const auto& linha : Linhas) {
        if (restante <= Currency()) break;
        if (!linha.Marcado) continue;
        const Currency aberto = Arredonda2(linha.VALOREMABERTOPARCELA);
        // a settled line listed with "Inclui Liquidados" has nothing to receive: a row for it
        // would settle a settled instalment, which the database refuses with the whole receipt
        if (aberto <= Currency()) continue;
        TParcelaRecebida p;
        p.FK_PARCELAPAGARRECEBER = linha.PK;
        const bool parcial = aberto > restante;
        const Currency quitado = parcial ? restante : aberto;
        const Currency desconto = std::min(descontoRestante, quitado);
        // a partial row still names the whole open value it starts from: the database checks it
        // against the instalment, and the charges of later settlements run from it
        p.VALORPARCELA = aberto;
        p.VALORPARCELAPAGO = quitado;
        p.VALORDESCONTO = desconto;
        p.VALORBAIXA = quitado - desconto;
        p.BAIXATOTAL = !parcial;
        r.Linhas.push_back(p);
        r.VALORPAGOBAIXA += p.VALORBAIXA;
        descontoRestante -= desconto;
        restante -= quitado;
    }
    if (descontoRestante > Currency())
        throw Exception(u"Valor do desconto não pode ser maior que o valor a receber"_s);
    return r;
}
