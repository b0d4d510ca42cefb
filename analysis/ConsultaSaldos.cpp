/*
 * Turns raw balance amounts into rounded account rows, totals them and lays both out on a printed
 * page; separately, walks an account statement and writes into each row its signed value, running
 * balance and kind label. The balance half works on plain structs, and the printout totals the
 * same vector it lists while it prints. The statement half works on an open dataset that must
 * already be sorted, since the running balance follows the current row order.
 */
#include "analysis/ConsultaSaldos.h"

#include "analysis/FluxoCaixa.h"
#include "framework/LibFuncoes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"

using namespace Qt::StringLiterals;

namespace {

// The width of 14 matches the 14 dashes ruled under each amount heading of the printout.
QString Valor(Currency v) {
    return StrPicture(v.ToLongDouble(), 14, 2);
}

} // namespace

TSaldoConta SaldoDaConta(TSaldoConta Conta, Currency NSaldo, Currency NVinculadoDebito,
                         Currency NVinculadoCredito) {
    Conta.Saldo = Arredonda(NSaldo, 2);
    Conta.VincDebito = Arredonda(NVinculadoDebito, 2);
    Conta.VincCredito = Arredonda(NVinculadoCredito, 2);
    Conta.Disponivel = DisponivelConta(NSaldo, NVinculadoDebito, NVinculadoCredito);
    return Conta;
}

// Adds balances that SaldoDaConta has already rounded, so the total agrees with the printed lines:
// two balances of 10.004 count as 10.00 each and give 20.00, not 20.01.
TTotaisSaldos TotalizaSaldos(const std::vector<TSaldoConta>& Contas) {
    TTotaisSaldos t;
    for (const TSaldoConta& c : Contas) {
        t.Saldo += c.Saldo;
        t.VincDebito += c.VincDebito;
        t.VincCredito += c.VincCredito;
        t.Disponivel += c.Disponivel;
    }
    return t;
}

void PreparaRelatSaldos(TCvRelatorio& Relatorio, TDateTime Data, const std::vector<TSaldoConta>& Contas) {
    Relatorio.TituloCabecalho = u"Saldo de Contas Correntes"_s;
    Relatorio.NomeFilaImpressao = u"Saldo de Contas Correntes"_s;
    Relatorio.Relatorio132Colunas = true;
    Relatorio.Compacta = true;
    Relatorio.LinhaRodape = 64;
    // Formatted now and captured by value, because the header routine runs later, when the
    // parameter no longer exists.
    const QString data = ToQDate(Data).toString(u"dd/MM/yyyy"_s);
    Relatorio.CabecalhoUsuario = [data] {
        TCvPrinter* p = CvPrinter();
        p->Imprime(p->LinhaAtual() + 2, 18, false, u"Saldo em: "_s + data);
        p->Imprime(
            p->LinhaAtual() + 2, 18, false,
            u"Conta                Agencia    Bco  Saldo          Vinc. Debito   Vinc. Credito  Disponível"_s);
        p->Imprime(
            p->LinhaAtual() + 1, 18, false,
            u"-------------------- ---------- ---- -------------- -------------- -------------- --------------"_s);
    };
    Relatorio.RotinaImpressao = [&Contas] {
        TCvPrinter* p = CvPrinter();
        for (const TSaldoConta& c : Contas)
            p->Imprime(p->LinhaAtual() + 1, 18, false,
                       PadR(c.Conta, 20) + u" "_s + PadR(c.Agencia, 10) + u" "_s + StrZero(c.CodigoBanco, 4) +
                           u" "_s + Valor(c.Saldo) + u" "_s + Valor(c.VincDebito) + u" "_s +
                           Valor(c.VincCredito) + u" "_s + Valor(c.Disponivel));
        const TTotaisSaldos t = TotalizaSaldos(Contas);
        // Column 55 is where the first amount of a line starts: 18, plus 20 for the account, 10
        // for the agency, 4 for the bank code and three spaces.
        p->Imprime(p->LinhaAtual() + 1, 55, false,
                   u"-------------- -------------- -------------- --------------"_s);
        p->Imprime(p->LinhaAtual() + 1, 55, false,
                   Valor(t.Saldo) + u" "_s + Valor(t.VincDebito) + u" "_s + Valor(t.VincCredito) + u" "_s +
                       Valor(t.Disponivel));
    };
}

// The kind can lead the sort because the opening rows are -1, below the other kinds; the movement
// key comes last to settle ties, so the running balance is repeatable.
QString OrdemExtratoConta() {
    return u"iTipoMovto;Vinculado;DataCompensacao;DebitoCredito;DataEmissao;iPkMovtoContaCorrente"_s;
}

QString TipoMovimentoExtrato(int TipoMovto) {
    if (TipoMovto == kExtratoVinculado) return u"Vinculado"_s;
    if (TipoMovto == kExtratoLctoFuturo) return u"Lcto.Futuro"_s;
    return {};
}

TTotaisExtrato CalculaExtratoConta(TClientDataSet& m) {
    TTotaisExtrato t;
    if (!m.Active()) return t;
    const TBookmark posicao = m.GetBookmark();
    m.DisableControls();
    for (m.First(); !m.Eof(); m.Next()) {
        const bool abertura = m.FieldByName(u"ITIPOMOVTO")->AsInteger() == kExtratoSaldoAnterior;
        const Currency valor = m.FieldByName(u"VALOR")->AsCurrency();
        // Whatever is not exactly "C", a null included, counts as a debit.
        const bool credito = m.FieldByName(u"DEBITOCREDITO")->AsString() == u"C"_s;
        const Currency assinado = credito ? valor : -valor;
        if (!abertura) (credito ? t.TotalEntradas : t.TotalSaidas) += valor;
        // With an opening credit of 100, a debit of 30 and a credit of 5, CalcSaldo runs 100, 70,
        // 75; entries end at 5, exits at 30 and the previous balance at 100.
        t.SaldoAtual += assinado;
        if (abertura) t.SaldoAnterior += assinado;
        m.Edit();
        m.FieldByName(u"CalcValDebCred")->SetAsCurrency(assinado);
        m.FieldByName(u"CalcSaldo")->SetAsCurrency(t.SaldoAtual);
        m.FieldByName(u"CalcTipoMovimento")
            ->SetAsString(TipoMovimentoExtrato(m.FieldByName(u"ITIPOMOVTO")->AsInteger()));
        m.Post();
    }
    // Each Post above leaves its row logged as modified; merging the log makes the calculated
    // values part of the base data instead of pending updates.
    m.MergeChangeLog();
    if (m.BookmarkValid(posicao)) m.GotoBookmark(posicao);
    m.EnableControls();
    return t;
}
