/*
 * Works out, from keys and flags that the caller has already gathered, the origin text of a
 * receivable and the message that refuses a deletion or a change. The functions keep no state and
 * read no database; an empty string means no origin or no objection. The first test that matches
 * returns, so the order of the tests decides which text the user sees.
 */
#include "payables/RegrasTituloReceber.h"

using namespace Qt::StringLiterals;

QString OrigemTituloReceber(const TOrigemTituloReceber& o) {
    if (o.ApuracaoReembolsos != 0) return u"Apuração de Reembolso"_s;
    if (o.NotaFiscalSaida != 0) return u"NF-Saída"_s;
    if (o.PreNota != 0) return u"Pré Nota"_s;
    if (o.Contratos != 0) return u"Contrato"_s;
    if (o.PedidoVenda != 0) return u"Pedido Venda"_s;
    return {};
}

QString MotivoExclusaoTituloReceber(const TOrigemTituloReceber& o, int NotaEmpenho,
                                    const std::vector<TPassadoParcela>& Parcelas) {
    if (o.NotaFiscalSaida != 0) return u"Título gerado por Nota Fiscal de Saida não pode ser excluido."_s;
    if (o.PreNota != 0) return u"Título gerado por Pré-Nota não pode ser excluido."_s;
    if (o.PedidoVenda != 0) return u"Título gerado por Pedido de Venda não pode ser excluido."_s;
    if (NotaEmpenho != 0) return u"Título com Nota de Empenho associada não pode ser excluido."_s;
    if (o.ApuracaoReembolsos != 0)
        return u"Título gerado por Apuração de Reembolsos não pode ser excluido."_s;
    // Each instalment goes through the three tests before the next one is looked at: a boleto on
    // the first is reported ahead of a settlement on the second.
    for (const TPassadoParcela& p : Parcelas) {
        // The flag and the status each suffice: a settlement row refuses even when the status no
        // longer shows it.
        if (p.Baixas || p.Status == 10 || p.Status == 11)
            return u"Título contém parcelas com baixas realizadas."_s;
        if (p.Boleto) return u"Título contém parcelas com boletos gerados."_s;
        if (p.Descontada || p.Status == 2) return u"Título contém parcelas com Duplicatas Descontadas."_s;
    }
    return {};
}

QString MotivoRecusaAlteracaoParcela(const TPassadoParcela& p) {
    const QString inicio = u"Esta Operação não pode ser realizada, pois "_s;
    // The discount is tested first here, so an instalment both discounted and settled gets the
    // discount message, while the deletion check would name the settlement.
    if (p.Descontada || p.Status == 2) return inicio + u"a Duplicata foi Descontada"_s;
    if (p.Baixas || p.Status == 10 || p.Status == 11) return inicio + u"existem Baixas para esta Parcela."_s;
    return {};
}
