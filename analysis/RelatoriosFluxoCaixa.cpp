#include "analysis/RelatoriosFluxoCaixa.h"

#include "framework/LibFuncoes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kBordaContas =
    u"+---------------------------------------------+--------------------+--------------------+"
    "--------------------+--------------------+"_s;
const QString kBordaConsolidado =
    u"+---------------------------------------------+--------------------+"
    "-----------------------------------------+--------------------+"_s;
const QString kBordaDias =
    u"+----------+-----------------------------------------------+"
    "-------------------------------------------------+--------------------+"_s;

QString Valor(Currency v) {
    return StrPicture(v.ToLongDouble(), 18, 2);
}

// The rows of a list, when it is open.
template <typename F>
void PercorreLista(TClientDataSet* d, F&& f) {
    if (!d || !d->Active()) return;
    for (d->First(); !d->Eof(); d->Next()) f(*d);
    d->First();
}

QString Texto(TClientDataSet& d, const char16_t* campo) {
    TField* f = d.FindField(QStringView(campo));
    return f ? f->AsString() : QString();
}

Currency Dinheiro(TClientDataSet& d, const char16_t* campo) {
    TField* f = d.FindField(QStringView(campo));
    return f ? f->AsCurrency() : Currency();
}

// The state of the analytic job while it prints.
struct TAnalitico {
    const TSaldoInicialFluxo* Saldo = nullptr;
    const std::vector<TDiaFluxo>* Dias = nullptr;
    TCarregaItensDia Pagar, Receber;
    bool CabecalhoColunas = false; // the body printed the column header: later pages repeat it
    bool DentroDoBloco = false;    // detail lines of a day are open
    int PaginaUltimaLinha = 0;

    void CabecalhoDias() {
        TCvPrinter* p = CvPrinter();
        p->Imprime(p->LinhaAtual() + 1, 0, false, kBordaDias);
        p->Imprime(p->LinhaAtual() + 1, 0, false,
                   u"| Data     | Fornecedor / Cliente                          | Histórico                         "
                   "              | Valor              |"_s);
        p->Imprime(p->LinhaAtual() + 1, 0, false, kBordaDias);
    }

    void Imprime() {
        TCvPrinter* p = CvPrinter();
        CabecalhoColunas = false;
        DentroDoBloco = false;
        const auto linha = [p](int coluna, const QString& texto) {
            p->Imprime(p->LinhaAtual() + 1, coluna, false, texto);
        };
        // the accounts box
        linha(0, kBordaContas);
        linha(0, u"| Conta Corrente                              | Valor              | Vinculado a Débito | "
                 "Vinculado a Crédito| Saldo  Disponível  |"_s);
        linha(0, kBordaContas);
        Currency valor, debito, credito, disponivel;
        for (const TContaFluxo& c : Saldo->Contas) {
            linha(0, u"| "_s + PadR(c.Agencia + u" - "_s + c.ContaCorrente + u" - "_s + c.Banco, 43) + u" | "_s +
                         Valor(c.Valor) + u" | "_s + Valor(c.VincDebito) + u" | "_s + Valor(c.VincCredito) +
                         u" | "_s + Valor(c.Disponivel) + u" |"_s);
            valor += c.Valor;
            debito += c.VincDebito;
            credito += c.VincCredito;
            disponivel += c.Disponivel;
        }
        linha(0, kBordaContas);
        linha(0, u"|  S A L D O  T O T A L  D A S  C O N T A S   | "_s + Valor(valor) + u" | "_s + Valor(debito) +
                     u" | "_s + Valor(credito) + u" | "_s + Valor(disponivel) + u" |"_s);
        linha(0, kBordaContas);

        Currency r = disponivel;
        bool consolidado = false;
        const auto atraso = [&](const QString& rotulo, int dias, Currency total, Currency perc, Currency prop,
                                int sinal) {
            if (total <= Currency()) return;
            linha(0, rotulo + StrNumero(dias, 3, 0) + u" dias  | "_s + Valor(total * sinal) +
                         u" |    Percentual a Considerar - "_s + StrNumero(perc.ToLongDouble(), 6, 2) + u"%    | "_s +
                         Valor(prop * sinal) + u" |"_s);
            r += prop * sinal;
            consolidado = true;
        };
        atraso(u"| Saldo Títulos a Pagar   - Últimos "_s, Saldo->DiasAtrasoPagar, Saldo->TotalAtrasoPagar,
               Saldo->PercAtrasoPagar, Saldo->PropAtrasoPagar, -1);
        atraso(u"| Saldo Títulos a Receber - Últimos "_s, Saldo->DiasAtrasoReceber, Saldo->TotalAtrasoReceber,
               Saldo->PercAtrasoReceber, Saldo->PropAtrasoReceber, 1);
        if (Saldo->OutrosChequesProp > Currency()) {
            linha(0, u"| Saldo Cheques                               |                    |                    "
                     "                     | "_s +
                         Valor(Saldo->OutrosChequesProp) + u" |"_s);
            r += Saldo->OutrosChequesProp;
            consolidado = true;
        }
        if (consolidado) {
            linha(0, kBordaConsolidado);
            linha(67, u"|        Saldo Inicial Consolidado        | "_s + Valor(r) + u" |"_s);
            linha(67, u"+-----------------------------------------+--------------------+"_s);
        }

        CabecalhoDias();
        CabecalhoColunas = true;
        for (const TDiaFluxo& dia : *Dias) {
            Currency debitos, creditos;
            bool primeira = true;
            const auto detalhe = [&](const TItemFluxo& item, Currency v) {
                p->Imprime(p->LinhaAtual() + 1, 0, false, u"|"_s);
                DentroDoBloco = true;
                const bool novaPagina = p->PaginaAtual() != PaginaUltimaLinha;
                PaginaUltimaLinha = p->PaginaAtual();
                const QString data = primeira || novaPagina ? dia.Data.toString(u"dd/MM/yy"_s) : QString(8, u' ');
                primeira = false;
                p->Imprime(p->LinhaAtual(), 2, false,
                           data + u" | "_s + PadR(item.Nome, 45) + u" | "_s + PadR(item.Historico, 47) + u" | "_s +
                               Valor(v) + u" |"_s);
            };
            if (!dia.Entradas.IsZero() && Pagar)
                for (const TItemFluxo& item : Pagar(dia.Data)) {
                    detalhe(item, -item.Valor);
                    debitos += item.Valor;
                    r -= item.Valor;
                }
            if (!dia.Saidas.IsZero() && Receber)
                for (const TItemFluxo& item : Receber(dia.Data)) {
                    detalhe(item, item.Valor);
                    creditos += item.Valor;
                    r += item.Valor;
                }
            DentroDoBloco = false;
            if (debitos.IsZero() && creditos.IsZero()) continue;
            linha(0, kBordaDias);
            const QString margem = u"|"_s + QString(93, u' ');
            linha(0, margem + u"Débitos  do Dia: "_s + Valor(debitos) + u" |"_s);
            linha(0, margem + u"Créditos do Dia: "_s + Valor(creditos) + u" |"_s);
            linha(0, margem + u"Saldo do Dia...: "_s + Valor(creditos - debitos) + u" |"_s);
            linha(0, margem + u"Saldo Acumulado: "_s + Valor(r) + u" |"_s);
            linha(0, kBordaDias);
        }
    }
};

} // namespace

std::vector<TItemFluxo> ItensPagarDia(TClientDataSet* Titulos, TClientDataSet* DespesasFixas,
                                      TClientDataSet* PedidosCompra) {
    std::vector<TItemFluxo> itens;
    PercorreLista(Titulos, [&](TClientDataSet& d) {
        itens.push_back({Texto(d, u"NOMEFORNECEDOR"), Texto(d, u"DESCRICAOHISTORICO"),
                         Dinheiro(d, u"VALOREMABERTOPARCELA")});
    });
    PercorreLista(DespesasFixas, [&](TClientDataSet& d) {
        itens.push_back({Texto(d, u"NOMEFORNECEDOR"), u"Desp.Fixa - "_s + Texto(d, u"DESCRICAOHISTORICO"),
                         Dinheiro(d, u"VALOR")});
    });
    PercorreLista(PedidosCompra, [&](TClientDataSet& d) {
        itens.push_back({Texto(d, u"NOMEFORNECEDOR"), u"Pedido de Compra: "_s + Texto(d, u"CODIGOPEDIDO"),
                         Dinheiro(d, u"VALOR")});
    });
    return itens;
}

std::vector<TItemFluxo> ItensReceberDia(TClientDataSet* Titulos, TClientDataSet* PedidosVenda,
                                        TClientDataSet* Contratos, TClientDataSet* Cheques,
                                        TClientDataSet* Cartoes) {
    std::vector<TItemFluxo> itens;
    PercorreLista(Titulos, [&](TClientDataSet& d) {
        itens.push_back({Texto(d, u"NOMECLIENTE"), Texto(d, u"DESCRICAOHISTORICO"),
                         Dinheiro(d, u"VALOREMABERTOPARCELA")});
    });
    PercorreLista(PedidosVenda, [&](TClientDataSet& d) {
        itens.push_back({Texto(d, u"NOMECLIENTE"), u"Pedido de Venda: "_s + Texto(d, u"NUMEROPEDIDOVENDA"),
                         Dinheiro(d, u"VALOR")});
    });
    PercorreLista(Contratos, [&](TClientDataSet& d) {
        itens.push_back({Texto(d, u"NOME"),
                         u"Contrato: "_s + Texto(d, u"CODIGO") + u" - "_s + Texto(d, u"DESCRICAO"),
                         ValorLiquidoContrato(Dinheiro(d, u"VALOR"), Dinheiro(d, u"VALORDESCONTO"),
                                              Dinheiro(d, u"PERCENTUALDESCONTO"))});
    });
    PercorreLista(Cheques, [&](TClientDataSet& d) {
        itens.push_back({Texto(d, u"NOMECLIENTE"),
                         u"Cheque: "_s + Texto(d, u"CHEQUE") + u" - "_s + Texto(d, u"DESCRICAOHISTORICO"),
                         Dinheiro(d, u"VALOR")});
    });
    Currency cartoes;
    // the open part of each instalment, as the day's amount counts it: what was already received
    // is in the accounts' balance
    PercorreLista(Cartoes, [&](TClientDataSet& d) { cartoes += Dinheiro(d, u"VALOREMABERTO"); });
    if (!cartoes.IsZero())
        itens.push_back({u"Recebimento de Administradoras"_s, u"Recebimento de Vendas Cartão de Crédito / Débito"_s,
                         cartoes});
    return itens;
}

void PreparaRelatFluxoSintetico(TCvRelatorio& Relatorio, const std::vector<TDiaFluxo>& Dias) {
    Relatorio.TituloCabecalho = u"Fluxo de Caixa Sintético"_s;
    Relatorio.NomeFilaImpressao = u"Fluxo de Caixa Sintético"_s;
    Relatorio.Relatorio132Colunas = true;
    Relatorio.Compacta = true;
    Relatorio.LinhaRodape = 64;
    Relatorio.CabecalhoUsuario = [] {
        TCvPrinter* p = CvPrinter();
        p->Imprime(p->LinhaAtual() + 2, 14, false,
                   u"Data       Dia              A Receber          A Pagar            Saldo do Dia       Saldo Geral"_s);
        p->Imprime(p->LinhaAtual() + 1, 14, false,
                   u"---------- ------- -------- ------------------ ------------------ ------------------ "
                   "------------------"_s);
    };
    Relatorio.RotinaImpressao = [&Dias] {
        TCvPrinter* p = CvPrinter();
        for (const TDiaFluxo& d : Dias)
            p->Imprime(p->LinhaAtual() + 1, 14, false,
                       d.Data.toString(u"dd/MM/yyyy"_s) + u" "_s + PadR(d.DiaSemana, 7) + u" "_s + PadR(d.ObsDia, 8) +
                           u" "_s + Valor(d.Saidas) + u" "_s + Valor(d.Entradas) + u" "_s + Valor(d.SaldoDia) +
                           u" "_s + Valor(d.Saldo));
    };
}

void PreparaRelatFluxoAnalitico(TCvRelatorio& Relatorio, const TSaldoInicialFluxo& Saldo,
                                const std::vector<TDiaFluxo>& Dias, TCarregaItensDia Pagar,
                                TCarregaItensDia Receber) {
    auto estado = std::make_shared<TAnalitico>();
    estado->Saldo = &Saldo;
    estado->Dias = &Dias;
    estado->Pagar = std::move(Pagar);
    estado->Receber = std::move(Receber);
    Relatorio.TituloCabecalho = u"Fluxo de Caixa Analítico"_s;
    Relatorio.NomeFilaImpressao = u"Fluxo de Caixa Analítico"_s;
    Relatorio.Relatorio132Colunas = true;
    Relatorio.Compacta = true;
    Relatorio.CabecalhoUsuario = [estado] {
        if (estado->CabecalhoColunas && CvPrinter()->PaginaAtual() > 1) estado->CabecalhoDias();
    };
    // a page that ends inside a day's items closes the box
    Relatorio.RodapeUsuario = [estado] {
        if (!estado->DentroDoBloco) return;
        TCvPrinter* p = CvPrinter();
        p->Imprime(p->LinhaAtual() + 1, 0, true, kBordaDias);
    };
    Relatorio.RotinaImpressao = [estado] { estado->Imprime(); };
}
