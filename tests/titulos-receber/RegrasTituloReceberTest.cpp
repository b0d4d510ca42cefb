// The receivable título's rules without a window: origin, commission, and the guards that read an
// instalment's past rather than its current status.
#include "payables/RegrasTituloReceber.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the receivable título's decision functions with tables of inputs and expected results,
// one loop per table. Origins and instalment pasts are plain values built in memory, and fields a
// row doesn't name keep their defaults, so a row states just what matters to it. For the two
// refusal functions an empty QString means the operation is allowed; otherwise they return the
// message. Amounts and percentages are parsed from decimal text, and the tests share no state.
Currency Rs(const char* t) {
    return *Currency::FromString(QString::fromLatin1(t));
}

TEST(RegrasTituloReceber, OrigemNaOrdemDosDocumentos) {
    struct Caso {
        TOrigemTituloReceber origem;
        QString esperado;
    };
    // Each row drops the document that won the row before, so the table pins the precedence: with
    // 2, 3, 4 and 5 set the answer is NF-Saída, and without the 2 it becomes Pré Nota.
    const Caso casos[] = {
        {{}, QString()},
        {{.ApuracaoReembolsos = 1, .NotaFiscalSaida = 2, .PreNota = 3, .Contratos = 4, .PedidoVenda = 5},
         u"Apuração de Reembolso"_s},
        {{.NotaFiscalSaida = 2, .PreNota = 3, .Contratos = 4, .PedidoVenda = 5}, u"NF-Saída"_s},
        {{.PreNota = 3, .Contratos = 4, .PedidoVenda = 5}, u"Pré Nota"_s},
        {{.Contratos = 4, .PedidoVenda = 5}, u"Contrato"_s},
        {{.PedidoVenda = 5}, u"Pedido Venda"_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(OrigemTituloReceber(c.origem), c.esperado);
}

TEST(RegrasTituloReceber, ComissaoSobreMercadoriasOuTotal) {
    struct Caso {
        const char *percentual, *mercadorias, *total, *base, *valor;
    };
    // Rounding must happen once, on the exact product: 1.5% of 0.30 is 0.0045 and gives 0.00,
    // while passing through 0.005 would give 0.01. Percentages carry up to four decimals: 12.3456%
    // of 1000.00 is 123.456, hence 123.46.
    const Caso casos[] = {
        {"3", "900.00", "1000.00", "900.00", "27.00"},  // the invoice's merchandise, not the título
        {"3", "0.00", "1000.00", "1000.00", "30.00"},   // no invoice: the título's total
        {"2.5", "0.00", "1000.01", "1000.01", "25.00"}, // 25.00025
        {"5", "0.00", "0.10", "0.10", "0.01"},          // 0.005: half away from zero
        {"1.5", "0.00", "0.30", "0.30", "0.00"},        // 0.0045
        {"12.3456", "0.00", "1000.00", "1000.00", "123.46"},
        {"0", "900.00", "1000.00", "900.00", "0.00"},
    };
    for (const Caso& c : casos) {
        const Currency base = BaseComissao(Rs(c.mercadorias), Rs(c.total));
        EXPECT_EQ(base, Rs(c.base)) << c.percentual;
        // Takes the base just computed, not the expected one, so a wrong base can fail both
        // checks.
        EXPECT_EQ(ValorComissao(Rs(c.percentual), base), Rs(c.valor)) << c.percentual << " of " << c.base;
    }
}

TEST(RegrasTituloReceber, ExclusaoRecusadaNaOrdem) {
    const TPassadoParcela livre{};
    const TPassadoParcela baixada{.Status = 6, .Baixas = true}; // history 1, 10, 6: still settled
    const TPassadoParcela comBoleto{.Status = 1, .Boleto = true};
    const TPassadoParcela descontada{.Status = 1, .Descontada = true};
    struct Caso {
        TOrigemTituloReceber origem;
        int notaEmpenho;
        std::vector<TPassadoParcela> parcelas;
        QString esperado;
    };
    // The refusal order differs from the origin order: NF-Saída, Pré-Nota, Pedido de Venda, Nota
    // de Empenho, then Apuração de Reembolsos. Early rows also set later causes to prove it; the
    // Pedido de Venda row carries a reimbursement and an empenho too.
    const Caso casos[] = {
        {{}, 0, {livre, livre}, QString()},
        {{.NotaFiscalSaida = 1, .PreNota = 1, .PedidoVenda = 1},
         1,
         {baixada},
         u"Título gerado por Nota Fiscal de Saida não pode ser excluido."_s},
        {{.PreNota = 1, .PedidoVenda = 1},
         1,
         {baixada},
         u"Título gerado por Pré-Nota não pode ser excluido."_s},
        {{.ApuracaoReembolsos = 1, .PedidoVenda = 1},
         1,
         {},
         u"Título gerado por Pedido de Venda não pode ser excluido."_s},
        {{.ApuracaoReembolsos = 1}, 1, {}, u"Título com Nota de Empenho associada não pode ser excluido."_s},
        {{.ApuracaoReembolsos = 1},
         0,
         {},
         u"Título gerado por Apuração de Reembolsos não pode ser excluido."_s},
        // the first instalment that has something decides
        {{}, 0, {livre, comBoleto, baixada}, u"Título contém parcelas com boletos gerados."_s},
        {{}, 0, {livre, baixada, comBoleto}, u"Título contém parcelas com baixas realizadas."_s},
        {{}, 0, {descontada, baixada}, u"Título contém parcelas com Duplicatas Descontadas."_s},
        {{}, 0, {{.Status = 11}}, u"Título contém parcelas com baixas realizadas."_s},
        {{}, 0, {{.Status = 2}}, u"Título contém parcelas com Duplicatas Descontadas."_s},
        // a contract alone does not forbid the deletion
        {{.Contratos = 1}, 0, {livre}, QString()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MotivoExclusaoTituloReceber(c.origem, c.notaEmpenho, c.parcelas), c.esperado)
            << c.esperado.toStdString();
}

TEST(RegrasTituloReceber, AlteracaoDeParcelaRecusada) {
    // Texts are compared exactly: this one ends without a full stop, the next one with it.
    const QString descontada = u"Esta Operação não pode ser realizada, pois a Duplicata foi Descontada"_s;
    const QString baixas = u"Esta Operação não pode ser realizada, pois existem Baixas para esta Parcela."_s;
    struct Caso {
        TPassadoParcela parcela;
        QString esperado;
    };
    // Either the current status or a flag from the past is enough to refuse: 2 or Descontada for
    // the first message, 10, 11 or Baixas for the second. A boleto, which blocks deleting the
    // título, does not block this change.
    const Caso casos[] = {
        {{.Status = 1}, QString()},
        {{.Status = 2}, descontada},
        {{.Status = 10}, baixas},
        {{.Status = 11}, baixas},
        {{.Status = 6, .Baixas = true}, baixas},
        {{.Status = 1, .Descontada = true}, descontada},
        {{.Status = 1, .Boleto = true}, QString()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MotivoRecusaAlteracaoParcela(c.parcela), c.esperado) << c.parcela.Status;
}

} // namespace
