#pragma once
// Rules of the receivable título that need no window: where it came from and what its instalments'
// past forbids (deletion, change of an instalment). The sellers' commission is in CalculosTitulos.
#include "payables/CalculosTitulos.h"

#include <QString>
#include <vector>

// The keys of the documents that may have generated a receivable título (0: none).
struct TOrigemTituloReceber {
    int ApuracaoReembolsos = 0;
    int NotaFiscalSaida = 0;
    int PreNota = 0;
    int Contratos = 0;
    int PedidoVenda = 0;
};

// "Apuração de Reembolso", "NF-Saída", "Pré Nota", "Contrato", "Pedido Venda" (the first key set,
// in that order), or empty.
QString OrigemTituloReceber(const TOrigemTituloReceber& Origem);

// What an instalment has been through: its settlement rows, boletos and discount occurrences
// stay in the database whatever its current status says.
struct TPassadoParcela {
    int Status = 0;
    bool Baixas = false;
    bool Boleto = false;
    bool Descontada = false;
};

// Why the título may not be deleted (empty: it may): the documents that generated it first, then
// the first instalment, in instalment order, that was settled, has a boleto or was discounted.
QString MotivoExclusaoTituloReceber(const TOrigemTituloReceber& Origem, int NotaEmpenho,
                                    const std::vector<TPassadoParcela>& Parcelas);

// Why "Altera" is refused on the instalment (empty: it is not): a discounted trade bill, or a
// settlement.
QString MotivoRecusaAlteracaoParcela(const TPassadoParcela& Parcela);
