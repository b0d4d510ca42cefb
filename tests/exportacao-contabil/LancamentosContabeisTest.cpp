// The entry generation from literal provider rows to literal entries: one table per family, the
// fixed run order with its group titles, the filter modes and the reduced codes of the chart.
#include "analysis/LancamentosContabeis.h"
#include "FonteMemoria.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_lancamentos_contabeis {

using namespace Qt::StringLiterals;
using namespace fontememoria;

namespace {

// The company's integration accounts of every case (the transit account only where a case adds it).
const QString kContas =
    u"APagarJuros=4.1.1;APagarMora=4.1.2;APagarDescontos=3.1.1;APagarAbatimentos=3.1.2;"
    u"AReceberJuros=3.2.1;AReceberMora=3.2.2;AReceberDescontos=4.2.1;AReceberAbatimentos=4.2.2;"
    u"ClientesSintetico=1.2;FornecedoresSintetico=2.1;AdtoClientesSintetico=2.2;AdtoFornecedoresSintetico=1."
    u"3;"
    u"AdministradoraFinanceira=1.4;ChequesRecebidos=1.5.1;ChequesDevolvidos=1.5.2;ChequesEmCobranca=1.5.3;"
    u"ChequesEmProtesto=1.5.4;ChequesNaoRecebidos=4.9;"_s;

// One entry as
// "date|debit|credit|value|history|PkOrigem,TipoOrigem,iPkParcelasPagasBaixa,iPkMovtoContaCorrente".
QString Texto(const TLancamentoContabil& l) {
    // The text puts one whole entry on a line, so a failed comparison shows the accounts, value
    // and keys together. ToString with a point and 2 decimals turns a stored 2 into "2.00" and -5
    // into "-5.00". An empty account leaves two bars side by side, as in "20/06/2026|2.5||250.00".
    // Each arg call fills the lowest marker still open, so the order of the four calls is the
    // order of the keys in the text.
    return ToQDate(l.Data).toString(u"dd/MM/yyyy"_s) + u'|' + l.ContaDebito + u'|' + l.ContaCredito + u'|' +
           l.Valor.ToString(u'.', 2) + u'|' + l.Historico + u'|' +
           u"%1,%2,%3,%4"_s.arg(l.PkOrigem)
               .arg(l.TipoOrigem)
               .arg(l.iPkParcelasPagasBaixa)
               .arg(l.iPkMovtoContaCorrente);
}

// This destination records what the generator sends, in order of arrival. The fields that Texto
// leaves out are checked on arrival against fixed values, so options used with it must come from
// Opcoes, which sets the same batch number 7 and company number. Options built by hand with
// another batch would fail here on each entry, whatever its accounts.
class TDestinoTexto : public TDestinoLancamentos {
public:
    // Titles go to their own list, apart from the entries. A test can therefore compare the
    // sequence of titles whole, but cannot tell from this class between which entries a title
    // arrived.
    void Grupo(const QString& t) override { Grupos << t; }
    void Lancamento(TLancamentoContabil&& l) override {
        // The document is expected as a run of blanks. QString compares exactly, so an empty
        // document or one with a different number of blanks fails. The checks are EXPECT and not
        // ASSERT, so after a mismatch the entry is still added to Linhas and the list comparison
        // of the test remains meaningful.
        EXPECT_EQ(l.Documento, u"       "_s);
        EXPECT_EQ(l.Lote, 7);
        EXPECT_EQ(l.CNPJEmpresa, u"12.345.678/0001-95"_s);
        Linhas << Texto(l);
    }
    QStringList Grupos;
    QStringList Linhas;
};

// The options start from their own defaults and tick just the kinds asked for. The title mode is
// left as it is by default, so a test that looks at Grupos sets Cabecalhos itself. An empty list
// of kinds is valid and gives a base with batch and company filled in, which the test of the fixed
// order then ticks completely.
TOpcoesLancamentos Opcoes(std::initializer_list<TTipoLancamento> tipos,
                          TFiltroContas filtro = TFiltroContas::Todos) {
    TOpcoesLancamentos o;
    o.Lote = 7;
    o.CnpjEmpresa = u"12.345.678/0001-95"_s;
    o.Filtro = filtro;
    // A kind's numeric value is its position in Tipos. The enumeration and the array must
    // therefore stay in step: a kind whose value lay beyond the array would write outside it.
    for (TTipoLancamento t : tipos)
        o.Tipos[size_t(t)] = true;
    return o;
}

// One call is one complete generation with a new source and a new destination, so neither rows nor
// entries pass from one case to the next. The extra accounts are simply appended to kContas. That
// works because kContas ends in a semicolon: "ChequesNaoRecebidos=4.9;" followed by
// "ContaTransitPagtoCheque=2.9" reads as two pairs.
QStringList Gera(const TOpcoesLancamentos& o, const std::vector<TLinhaFonte>& linhas,
                 const QString& contasExtras = {}) {
    TFonteMemoria fonte(linhas);
    TDestinoTexto destino;
    // The generator delivers its entries through the destination's callbacks before it returns, so
    // Linhas is complete on the next line. Titles that arrive meanwhile are dropped with the local
    // destination; tests about titles call the generator themselves.
    GeraLancamentosContabeis(o, Contas(kContas + contasExtras), fonte, destino);
    return destino.Linhas;
}

// A settled instalment of settlement 50 (row 51) dated 15/06/2026; the charges are added per case.
#define BAIXA                                                                                                \
    u"PK=50;PKPARCELASPAGASBAIXA=51;DATABAIXA=15/06/2026;DESCRICAOHISTORICO=NF 10;NOMEENTIDADE=ACME;"        \
    u"CONTACONTABILCC=1.1.1;VALORPARCELAPAGO=100;"

// A case is a kind to run, the rows the source holds and the entries expected, in order. A macro
// such as BAIXA followed by a literal becomes one string at compile time, so the macro needs a
// closing semicolon before more pairs can follow. Rows may be listed in another order than the one
// in which their providers are run. The expected texts are pointers to literals, which live as
// long as the program, so the constant tables can hold them.
struct Caso {
    const char* nome;
    TTipoLancamento tipo;
    std::vector<TLinhaFonte> linhas;
    std::vector<const char16_t*> esperado;
    const char16_t* contasExtras = u"";
};

using T = TTipoLancamento;

// The principal comes first, then interest, late fee, discount and rebate, each charge only if
// present. A receipt debits the bank (1.1.1 to 1.2.7, 100.00); discounts and rebates credit it. A
// discount of -5 keeps its sign and its accounts are not swapped. With transit account 2.9 a
// cheque payment splits the principal in two, 2.1.9 to 2.9 and 2.9 to 1.1.1, while charges go
// straight to the bank. Where a row names a field twice, as PKPARCELASPAGASBAIXA 51 and then 52,
// the later value counts. Histories are compared exactly, including the spaces around a dash.
const Caso kBaixas[] = {
    {"CashReceiptLateFeeAndNegativeDiscount",
     T::RecebimentosDinheiro,
     {{u"dspBaixasPagarReceber", u"sPagarReceber=R",
       BAIXA u"CONTACLIFOR=1.2.7;VALORMORA=0.01;VALORDESCONTO=-5"}},
     {u"15/06/2026|1.1.1|1.2.7|100.00|Recbto - NF 10|50,4,51,0",
      u"15/06/2026|1.1.1|3.2.2|0.01|Mora-NF 10|50,4,51,0",
      u"15/06/2026|4.2.1|1.1.1|-5.00|Desconto - NF 10|50,4,51,0"}},
    {"CashReceiptOfClientWithoutAccountFallsBack",
     T::RecebimentosDinheiro,
     {{u"dspBaixasPagarReceber", u"sPagarReceber=R", BAIXA u"CONTACLIFOR="}},
     {u"15/06/2026|1.1.1|1.2|100.00|Recbto - NF 10 - ACME|50,4,51,0"}},
    {"CashReceiptRebate",
     T::RecebimentosDinheiro,
     {{u"dspBaixasPagarReceber", u"sPagarReceber=R",
       BAIXA u"CONTACLIFOR=1.2.7;VALORJUROS=2;VALORABATIMENTOS=3"}},
     {u"15/06/2026|1.1.1|1.2.7|100.00|Recbto - NF 10|50,4,51,0",
      u"15/06/2026|1.1.1|3.2.1|2.00|Juros - NF 10|50,4,51,0",
      u"15/06/2026|4.2.2|1.1.1|3.00|Abatimento - NF 10|50,4,51,0"}},
    {"CashPaymentWithEveryCharge",
     T::Pagamentos,
     {{u"dspBaixasPagarReceber", u"sPagarReceber=P",
       BAIXA u"CONTACLIFOR=2.1.9;VALORJUROS=2;VALORMORA=1;VALORDESCONTO=3;VALORABATIMENTOS=4"}},
     {u"15/06/2026|2.1.9|1.1.1|100.00|Pgto - NF 10|50,3,51,0",
      u"15/06/2026|4.1.1|1.1.1|2.00|Juros - NF 10|50,3,51,0",
      u"15/06/2026|4.1.2|1.1.1|1.00|Mora-NF 10|50,3,51,0",
      u"15/06/2026|1.1.1|3.1.1|3.00|Desconto - NF 10|50,3,51,0",
      u"15/06/2026|1.1.1|3.1.2|4.00|Abatimento - NF 10|50,3,51,0"}},
    {"ChequePaymentWithTransitAccount",
     T::Pagamentos,
     {{u"dspBaixasPagarReceberCheques", u"sPagarReceber=P",
       BAIXA u"CONTACLIFOR=2.1.9;VALORJUROS=2;VALORMORA=1"}},
     {u"15/06/2026|2.1.9|2.9|100.00|Pgto - NF 10|50,3,51,0",
      u"15/06/2026|2.9|1.1.1|100.00|Pgto - NF 10|50,3,51,0",
      u"15/06/2026|4.1.1|1.1.1|2.00|Juros - NF 10|50,3,51,0",
      u"15/06/2026|4.1.2|1.1.1|1.00|Mora - NF 10|50,3,51,0"},
     u"ContaTransitPagtoCheque=2.9"},
    {"ChequePaymentWithTransitRepeatsTheFallbackHistory",
     T::Pagamentos,
     {{u"dspBaixasPagarReceberCheques", u"sPagarReceber=P", BAIXA u"CONTACLIFOR="}},
     {u"15/06/2026|2.1|2.9|100.00|Pgto - NF 10 - ACME|50,3,51,0",
      u"15/06/2026|2.9|1.1.1|100.00|Pgto - NF 10 - ACME|50,3,51,0"},
     u"ContaTransitPagtoCheque=2.9"},
    {"ChequePaymentWithoutTransitAccount",
     T::Pagamentos,
     {{u"dspBaixasPagarReceberCheques", u"sPagarReceber=P", BAIXA u"CONTACLIFOR="}},
     {u"15/06/2026|2.1|1.1.1|100.00|Pgto - NF 10 - ACME|50,3,51,0"}},
    {"PaymentsRunCashBeforeCheques",
     T::Pagamentos,
     {{u"dspBaixasPagarReceberCheques", u"sPagarReceber=P",
       BAIXA u"CONTACLIFOR=2.1.9;PKPARCELASPAGASBAIXA=52"},
      {u"dspBaixasPagarReceber", u"sPagarReceber=P", BAIXA u"CONTACLIFOR=2.1.9"}},
     {u"15/06/2026|2.1.9|1.1.1|100.00|Pgto - NF 10|50,3,51,0",
      u"15/06/2026|2.1.9|1.1.1|100.00|Pgto - NF 10|50,3,52,0"}},
    // a receipt by cheque never uses the transit account of payments
    {"ChequeReceiptIgnoresTheTransitAccount",
     T::RecebimentosCheques,
     {{u"dspBaixasPagarReceberCheques", u"sPagarReceber=R",
       BAIXA u"CONTACLIFOR=1.2.7;VALORMORA=1;VALORDESCONTO=2"}},
     {u"15/06/2026|1.5.1|1.2.7|100.00|Recbto - NF 10|50,4,51,0",
      u"15/06/2026|1.5.1|3.2.2|1.00|Mora - NF 10|50,4,51,0",
      u"15/06/2026|4.2.1|1.5.1|2.00|Desconto - NF 10|50,4,51,0"},
     u"ContaTransitPagtoCheque=2.9"},
    {"CardReceipt",
     T::RecebimentosCartoes,
     {{u"dspBaixasPagarReceberCartoes", u"sPagarReceber=R",
       BAIXA u"CONTACLIFOR=1.2.7;CONTACONTABILCARTAOCREDDEB=1.6;VALORJUROS=1;VALORABATIMENTOS=2"}},
     {u"15/06/2026|1.6|1.2.7|100.00|Recbto - NF 10|50,4,51,0",
      u"15/06/2026|1.6|3.2.1|1.00|Juros - NF 10|50,4,51,0",
      u"15/06/2026|4.2.2|1.6|2.00|Abatimento - NF 10|50,4,51,0"}},
    {"FinanceCompanyReceipt",
     T::RecebimentosFinanceira,
     {{u"dspBaixasPagarReceberFinanceira", u"sPagarReceber=R", BAIXA u"CONTACLIFOR=;VALORMORA=3"}},
     {u"15/06/2026|1.4|1.2|100.00|Recbto - NF 10 - ACME|50,4,51,0",
      u"15/06/2026|1.4|3.2.2|3.00|Mora - NF 10|50,4,51,0"}},
};

// The base row names neither account. A case that adds no CONTACLIFOR and no CONTACREDITO thus
// exercises both fallbacks at once, and adding one of them leaves the other to fall back. It
// carries no instalment key either, which is why the expected keys end in zeros, as in "70,8,0,0".
#define ADTO u"PK=70;DATA=12/06/2026;DESCRICAO=ADTO NF 5;NOMEENTIDADE=ACME;VALORPARCELAPAGO=80;"

// The entity's name is added entry by entry, when an account used in that entry fell back. In the
// first case the advance account is missing, so principal and interest both use 2.2 and both end
// in "ACME". In the last case the principal uses the fallback 2.1 and gets the name, while the
// interest uses 4.1.1 and the row's own 1.3.5 and does not. The late fee precedes the discount
// even where the row lists them the other way round. Clients carry origin 8, suppliers 9.
const Caso kAdiantamentos[] = {
    {"ClientAdvanceFallsBackInEveryEntry",
     T::RecebimentosAdiantamentos,
     {{u"dspBaixasPagarReceberAdiantamentos", u"sClienteFornecedor=C",
       ADTO u"CONTACLIFOR=1.2.7;VALORJUROS=1.5"}},
     {u"12/06/2026|2.2|1.2.7|80.00|Recbto.Tit.c/Adto - ADTO NF 5 - ACME|70,8,0,0",
      u"12/06/2026|2.2|3.2.1|1.50|Juros - ADTO NF 5 - ACME|70,8,0,0"}},
    {"ClientWithBothAccounts",
     T::RecebimentosAdiantamentos,
     {{u"dspBaixasPagarReceberAdiantamentos", u"sClienteFornecedor=C",
       ADTO u"CONTACLIFOR=1.2.7;CONTACREDITO=2.2.5;VALORDESCONTO=4"}},
     {u"12/06/2026|2.2.5|1.2.7|80.00|Recbto.Tit.c/Adto - ADTO NF 5|70,8,0,0",
      u"12/06/2026|4.2.1|2.2.5|4.00|Desconto - ADTO NF 5|70,8,0,0"}},
    // both accounts of the principal fall back: the name is added once
    {"SupplierBothFallBackNameOnce",
     T::PagamentosAdiantamentos,
     {{u"dspBaixasPagarReceberAdiantamentos", u"sClienteFornecedor=F", ADTO u"VALORDESCONTO=1;VALORMORA=2"}},
     {u"12/06/2026|2.1|1.3|80.00|Pgto.Tit.c/Adto - ADTO NF 5 - ACME|70,9,0,0",
      u"12/06/2026|4.1.2|1.3|2.00|Mora - ADTO NF 5 - ACME|70,9,0,0",
      u"12/06/2026|1.3|3.1.1|1.00|Desconto - ADTO NF 5 - ACME|70,9,0,0"}},
    // only the entity account falls back: the interest entry uses the own advance account
    {"SupplierOnlyEntityAccountFallsBack",
     T::PagamentosAdiantamentos,
     {{u"dspBaixasPagarReceberAdiantamentos", u"sClienteFornecedor=F",
       ADTO u"CONTACREDITO=1.3.5;VALORJUROS=3;VALORABATIMENTOS=1"}},
     {u"12/06/2026|2.1|1.3.5|80.00|Pgto.Tit.c/Adto - ADTO NF 5 - ACME|70,9,0,0",
      u"12/06/2026|4.1.1|1.3.5|3.00|Juros - ADTO NF 5|70,9,0,0",
      u"12/06/2026|1.3.5|3.1.2|1.00|Abatimento - ADTO NF 5|70,9,0,0"}},
};

// The history's account 5.1 is the counterpart in both directions: a payable debits it against the
// supplier ("5.1|2.1"), a receivable credits it against the client ("1.2.7|5.1"). Each case adds
// CONTACLIFOR, empty or filled, to choose between the fallback and the row's own account.
#define PROVISAO                                                                                             \
    u"PK=80;DATAEMISSAO=05/06/2026;VALORTOTAL=300;DESCRICAOHISTORICO=COMPRA;CONTACONTABILHISTORICO=5.1;"     \
    u"NOMEENTIDADE=ACME;"
// The cases add the amounts, and the fee is the difference between instalment and amount to
// receive: 1000 - 970.5 gives 29.50 on account 4.7, 50 - 50 gives no entry, and 10.004 - 10 =
// 0.004 rounds to 0.00 and gives none either. The entry is dated with the transfer, 30/06, while
// the sale's date 01/06 appears in the history. NUMEROPARCELAS stays 3 for the debit card row too,
// whose history is nevertheless expected to read "Parc.1/1".
#define CARTAO                                                                                               \
    u"DATAREPASSE=30/06/2026;NUMEROPARCELAS=3;DATALANCAMENTO=01/06/2026;APELIDO=REDE;"                       \
    u"CONTACONTABILADMCARTAO=1.6;CONTADESPADMINISTRADORA=4.7;CONTACONTABILBANCO=1.1.1;"
// One row serves four kinds, told apart by the source's extras. Operation 1 for a client debits
// the bank and credits 2.2; for a supplier it debits the advance account and credits the bank.
// Operation 3 swaps the two sides: 2.2.5 to 1.1.1 for the client, 1.1.1 to 1.3 for the supplier.
// The origin depends on the entity, 8 or 9, and not on the operation.
#define CREDITO                                                                                              \
    u"PK=130;DATA=03/06/2026;DESCRICAO=ADTO PEDIDO;VALOR=200;NOMEENTIDADE=ACME;CONTACONTABILBANCO=1.1.1;"
// Unlike the other row macros this one ends without a semicolon, so a case cannot simply append
// more pairs; the second deposit spells out its whole row instead. The cheque number keeps its
// leading zeros as text, while bank 1 is expected padded to "001".
#define CHEQUE                                                                                               \
    u"PK=150;DATAOCORRENCIA=07/06/2026;VALOR=60;CHEQUE=000123;CODIGOBANCO=1;CONTACONTABILBANCO=1.1.1"

// These kinds share no common pattern, so the rows spell out what each depends on. A loose
// movement marked D debits the history's account and one marked C debits the bank, and its own key
// appears twice, "100,5,0,100". Discounted bills get an entry for each amount that is not zero:
// 950 and 40 for the first, 90 and 10 for the second. In a loose cheque the line break of the note
// becomes one space, and a payee of blanks leaves out the "Fav:" part. A deposit without a bank
// account still yields an entry, with an empty debit.
const Caso kOutros[] = {
    {"PayableProvisionFallsBackToSupplier",
     T::ProvisoesPagar,
     {{u"dspTitulosPagarReceber", u"sPagarReceber=P", PROVISAO u"CONTACLIFOR="}},
     {u"05/06/2026|5.1|2.1|300.00|COMPRA - ACME|80,1,0,0"}},
    {"ReceivableProvision",
     T::ProvisoesReceber,
     {{u"dspTitulosPagarReceber", u"sPagarReceber=R", PROVISAO u"CONTACLIFOR=1.2.7"}},
     {u"05/06/2026|1.2.7|5.1|300.00|COMPRA|80,2,0,0"}},
    // no fallback and no origin for discounted bills
    {"DiscountedBillSettlement",
     T::BaixaDuplDesc,
     {{u"dspBaixasPagarReceberDuplDesc", u"",
       u"PK=90;PKPARCELASPAGASBAIXA=91;DATABAIXA=20/06/2026;VALORPARCELAPAGO=250;DOCUMENTOPARCELA=123/1;"
       u"CONTADUPLDESCONTADAS=2.5;CONTACLIENTE=;NOMEENTIDADE=ACME"}},
     {u"20/06/2026|2.5||250.00|Baixa Título Dupl.Desc.: 123/1|0,0,91,0"}},
    {"LooseBankMovementsByDirection",
     T::MovimentacaoAvulsa,
     {{u"dspMovtoContaCorrente", u"",
       u"PK=100;DATAEMISSAO=10/06/2026;DEBITOCREDITO=D;VALOR=40;DESCRICAOHISTORICO=TARIFA;"
       u"CONTACONTABILBANCO=1.1.1;CONTACONTABILHISTORICO=4.5"},
      {u"dspMovtoContaCorrente", u"",
       u"PK=101;DATAEMISSAO=11/06/2026;DEBITOCREDITO=C;VALOR=41;DESCRICAOHISTORICO=RENDIMENTO;"
       u"CONTACONTABILBANCO=1.1.1;CONTACONTABILHISTORICO=3.5"}},
     {u"10/06/2026|4.5|1.1.1|40.00|TARIFA|100,5,0,100",
      u"11/06/2026|1.1.1|3.5|41.00|RENDIMENTO|101,5,0,101"}},
    // dated with the paying movement's clearing date
    {"TransferDatedByClearingOfThePayingMovement",
     T::Transferencias,
     {{u"dspTransferenciaContaCorrente", u"",
       u"PK=110;DATAEMISSAO=10/06/2026;DATACOMPENSACAO=11/06/2026;VALOR=500;HISTORICODEBITO=TRANSF SAIDA;"
       u"CONTACONTABILBANCODEBITO=1.1.1;CONTACONTABILBANCOCREDITO=1.1.9"}},
     {u"11/06/2026|1.1.9|1.1.1|500.00|TRANSF SAIDA|110,10,0,0"}},
    {"BillDiscountWithoutBankExpenses",
     T::DescontoDuplicatas,
     {{u"dspDescontoDuplicatas", u"",
       u"PK=120;DATA=08/06/"
       u"2026;VALORRECEBIDO=950;VALORDESCONTADO=40;DESPESASBANCARIAS=0;DESCRICAOHISTORICO=BORDERO 7;"
       u"CONTACONTABILBANCO=1.1.1;CONTADUPLDESCONTADAS=2.5;CONTADESPDUPLDESCONTADAS=4.6"},
      {u"dspDescontoDuplicatas", u"",
       u"PK=121;DATA=09/06/"
       u"2026;VALORRECEBIDO=90;VALORDESCONTADO=0;DESPESASBANCARIAS=10;DESCRICAOHISTORICO=BORDERO 8;"
       u"CONTACONTABILBANCO=1.1.1;CONTADUPLDESCONTADAS=2.5;CONTADESPDUPLDESCONTADAS=4.6"}},
     {u"08/06/2026|1.1.1|2.5|950.00|BORDERO 7|120,6,0,0",
      u"08/06/2026|4.6|2.5|40.00|Desc.Dupl - BORDERO 7|120,6,0,0",
      u"09/06/2026|1.1.1|2.5|90.00|BORDERO 8|121,6,0,0",
      u"09/06/2026|4.6|2.5|10.00|Desp.Desc.Dupl - BORDERO 8|121,6,0,0"}},
    {"ReturnOfADiscountedBill",
     T::DevolucaoDescontoDuplicata,
     {{u"dspDevDescontoDuplicatas", u"",
       u"DATA=09/06/2026;DOCUMENTOPARCELA=55/2;DATAVENCIMENTO=30/05/2026;VALORTOTAL=120;NOMECLIENTE=BETA;"
       u"CONTACONTABILBANCO=1.1.1;CONTADUPLDESCONTADAS=2.5"}},
     {u"09/06/2026|2.5|1.1.1|120.00|Dev.Desc.Dupl: 55/2 Vcto: 30/05/26 BETA|0,0,0,0"}},
    // the fee entry only when the fee rounded to cents is not zero
    {"CardTransfers",
     T::BaixasCartoes,
     {{u"dspBaixasCartaoCreditoDebito", u"",
       CARTAO u"VALORPARCELA=1000;VALORRECEBER=970.5;NUMEROPARCELA=2;CARTAODEBITOCREDITO=C;VALORVENDA=3000;"
              u"PARCPELAADMINISTRADORA=N"},
      {u"dspBaixasCartaoCreditoDebito", u"",
       CARTAO u"VALORPARCELA=50;VALORRECEBER=50;NUMEROPARCELA=1;CARTAODEBITOCREDITO=D;VALORVENDA=50;"
              u"PARCPELAADMINISTRADORA=S"},
      {u"dspBaixasCartaoCreditoDebito", u"",
       CARTAO u"VALORPARCELA=10.004;VALORRECEBER=10;NUMEROPARCELA=3;CARTAODEBITOCREDITO=C;VALORVENDA=1234567."
              u"8;"
              u"PARCPELAADMINISTRADORA=N"}},
     {u"30/06/2026|1.1.1|1.6|970.50|Repasse Cartão Crédito - REDEVenda em 01/06/26 de R$ 3.000,00 "
      u"Parc.2/3|0,0,0,0",
      u"30/06/2026|4.7|1.6|29.50|Taxa Administração Cartão Crédito - REDEVenda em 01/06/26 de R$ 3.000,00 "
      u"Parc.2/3|0,0,0,0",
      u"30/06/2026|1.1.1|1.6|50.00|Repasse Cartão Débito - REDEVenda em 01/06/26 de R$ 50,00 "
      u"Parc.1/1|0,0,0,0",
      u"30/06/2026|1.1.1|1.6|10.00|Repasse Cartão Crédito - REDEVenda em 01/06/26 de R$ 1.234.567,80 "
      u"Parc.3/3|0,0,0,0"}},
    {"AdvanceReceivedFromClient",
     T::AdiantamentosRecebidos,
     {{u"dspCreditosEntidades", u"iPkTipoOperCredito=1;sClienteFornecedor=C", CREDITO u"CONTACREDITO="}},
     {u"03/06/2026|1.1.1|2.2|200.00|Adto - ADTO PEDIDO - ACME|130,8,0,0"}},
    {"AdvanceMadeToSupplier",
     T::AdiantamentosEfetuados,
     {{u"dspCreditosEntidades", u"iPkTipoOperCredito=1;sClienteFornecedor=F", CREDITO u"CONTACREDITO=1.3.5"}},
     {u"03/06/2026|1.3.5|1.1.1|200.00|Adto - ADTO PEDIDO|130,9,0,0"}},
    {"ReturnOfAClientAdvance",
     T::DevolAdiantamentosRecebidos,
     {{u"dspCreditosEntidades", u"iPkTipoOperCredito=3;sClienteFornecedor=C", CREDITO u"CONTACREDITO=2.2.5"}},
     {u"03/06/2026|2.2.5|1.1.1|200.00|Dev.Adto - ADTO PEDIDO|130,8,0,0"}},
    {"ReturnOfASupplierAdvance",
     T::DevolAdiantamentosEfetuados,
     {{u"dspCreditosEntidades", u"iPkTipoOperCredito=3;sClienteFornecedor=F", CREDITO u"CONTACREDITO="}},
     {u"03/06/2026|1.1.1|1.3|200.00|Dev.Adto - ADTO PEDIDO - ACME|130,9,0,0"}},
    {"LooseIssuedCheques",
     T::ChequesAvulsos,
     {{u"dspChequesAvulsos", u"",
       u"PK=140;DATAEMISSAO=04/06/2026;VALOR=75;NUMEROCHEQUE=850;CODIGOBANCO=1;OBSERVACAO=ALUGUEL\r\nJUNHO;"
       u"FAVORECIDO=IMOB X;CONTACONTABILHISTORICO=4.8;CONTACONTABILBANCO=1.1.1"},
      {u"dspChequesAvulsos", u"",
       u"PK=141;DATAEMISSAO=04/06/2026;VALOR=5;NUMEROCHEQUE=851;CODIGOBANCO=237;OBSERVACAO=TAXA;FAVORECIDO=  "
       u";"
       u"CONTACONTABILHISTORICO=4.8;CONTACONTABILBANCO=1.1.1"}},
     {u"04/06/2026|4.8|1.1.1|75.00|Cheque: 850 - Bco: 1 - ALUGUEL JUNHO - Fav: IMOB X|140,11,0,0",
      u"04/06/2026|4.8|1.1.1|5.00|Cheque: 851 - Bco: 237 - TAXA|141,11,0,0"}},
    // deposits and re-presentations share a switch but run apart, as do the two returns
    {"ChequeDepositsAndRepresentations",
     T::DepositosCheques,
     {{u"dspOperacoesCheques", u"iPkStatus=8", CHEQUE},
      {u"dspOperacoesCheques", u"iPkStatus=8",
       u"PK=151;DATAOCORRENCIA=07/06/2026;VALOR=9;CHEQUE=7;CODIGOBANCO=341"},
      {u"dspOperacoesCheques", u"iPkStatus=10", CHEQUE}},
     {u"07/06/2026|1.1.1|1.5.1|60.00|Depósito Cheque: 000123 Bco: 001|150,7,0,0",
      u"07/06/2026||1.5.1|9.00|Depósito Cheque: 7 Bco: 341|151,7,0,0",
      u"07/06/2026|1.1.1|1.5.1|60.00|Reapresentação Cheque: 000123 Bco: 001|150,7,0,0"}},
    {"ChequeReturns",
     T::DevolucoesCheques,
     {{u"dspOperacoesCheques", u"iPkStatus=9", CHEQUE}, {u"dspOperacoesCheques", u"iPkStatus=11", CHEQUE}},
     {u"07/06/2026|1.5.2|1.1.1|60.00|1a Devolução Cheque: 000123 Bco: 001|150,7,0,0",
      u"07/06/2026|1.5.2|1.1.1|60.00|2a Devolução Cheque: 000123 Bco: 001|150,7,0,0"}},
    {"ChequeSentToCollection",
     T::CobrancaCheques,
     {{u"dspOperacoesCheques", u"iPkStatus=13", CHEQUE}},
     {u"07/06/2026|1.5.3|1.5.1|60.00|Envio p/ Cobrança: - Cheque: 000123 Bco: 001|150,7,0,0"}},
    {"ChequeBackFromCollection",
     T::DevCobrancaCheques,
     {{u"dspOperacoesCheques", u"iPkStatus=14", CHEQUE}},
     {u"07/06/2026|1.5.1|1.5.3|60.00|Devol.da Cobrança - Cheque: 000123 Bco: 001|150,7,0,0"}},
    {"ChequeProtested",
     T::ProtestoCheques,
     {{u"dspOperacoesCheques", u"iPkStatus=15", CHEQUE}},
     {u"07/06/2026|1.5.4|1.5.1|60.00|Envio p/ Protesto - Cheque: 000123 Bco: 001|150,7,0,0"}},
    {"ChequeLost",
     T::PerdaPrejuizoCheques,
     {{u"dspOperacoesCheques", u"iPkStatus=19", CHEQUE}},
     {u"07/06/2026|4.9|1.5.1|60.00|Cheque não recebido (prejuizo) No: 000123 Bco: 001|150,7,0,0"}},
};

// The two lists are compared whole, so a surplus entry, a missing one or a changed order fails as
// well as a wrong account. The trace puts the case's name into each failure reported in this
// scope; without it a failure inside the table loops would not say which case it belongs to.
void Confere(const Caso& c) {
    SCOPED_TRACE(c.nome);
    QStringList esperado;
    for (const char16_t* e : c.esperado)
        esperado << QString::fromUtf16(e);
    // Just the one kind is ticked. Rows for a provider that this kind does not open would stay
    // unread and show up as missing entries. The comparison is not fatal, so the loop goes on to
    // the cases after a failing one.
    EXPECT_EQ(Gera(Opcoes({c.tipo}), c.linhas, QString::fromUtf16(c.contasExtras)), esperado);
}

TEST(LancamentosContabeis, Settlements) {
    for (const Caso& c : kBaixas)
        Confere(c);
}

TEST(LancamentosContabeis, SettlementsWithAdvances) {
    for (const Caso& c : kAdiantamentos)
        Confere(c);
}

TEST(LancamentosContabeis, OtherMovementsAndChequeOperations) {
    for (const Caso& c : kOutros)
        Confere(c);
}

// The source has no rows, so whatever arrives comes from the run order itself. Titles and opened
// providers are checked as two lists of the same length, where equal positions belong together:
// the third title is the payments by cheque, the third provider the cheque settlements for P.
TEST(LancamentosContabeis, RunsEveryTickedKindInTheFixedOrderWithItsTitle) {
    TOpcoesLancamentos o = Opcoes({});
    // Filling the array after Opcoes keeps the batch and company number and ticks whatever kinds
    // the array holds. A kind added to it would thus run here too and have to be entered in both
    // lists below.
    o.Tipos.fill(true);
    o.Cabecalhos = TCabecalhosGrupos::Todos;
    TFonteMemoria fonte;
    TDestinoTexto destino;
    GeraLancamentosContabeis(o, Contas(kContas), fonte, destino);
    const QStringList titulos = {u"  === Provisões A Pagar ==="_s,
                                 u"  === Pagamentos Dinheiro/Dep.Conta/Deb.Aut. ==="_s,
                                 u"  === Pagamentos Cheques ==="_s,
                                 u"  === Baixa de Títulos com Adiantamentos Efetuados a Fornecedores ==="_s,
                                 u"  === Provisões A Receber ==="_s,
                                 u"  === Recebimentos Dinheiro/Dep.Conta/Deb.Aut. ==="_s,
                                 u"  === Recebimentos Cheques ==="_s,
                                 u"  === Recebimentos Cartões ==="_s,
                                 u"  === Recebimentos Financeira ==="_s,
                                 u"  === Baixa de Títulos com Adiantamentos Recebidos de Clientes ==="_s,
                                 u"  === Baixa de Títulos com Duplicatas Descontadas ==="_s,
                                 u"  === Movimentação Bancária Avulsa ==="_s,
                                 u"  === Transferências Entre Contas ==="_s,
                                 u"  === Desconto de Duplicatas ==="_s,
                                 u"  === Devolução de Duplicata Descontada ==="_s,
                                 u"  === Baixas de Cartões ==="_s,
                                 u"  === Adiantamentos Efetuados a Fornecedores ==="_s,
                                 u"  === Devolução de Adiantamentos Efetuados a Fornecedores ==="_s,
                                 u"  === Adiantamentos Recebidos de Clientes ==="_s,
                                 u"  === Devolução de Adiantamentos Recebidos de Clientes ==="_s,
                                 u"  === Cheques Emitivos Avulsos ==="_s,
                                 u"  === Depósitos de Cheques ==="_s,
                                 u"  === Primeira Devolução de Cheques ==="_s,
                                 u"  === Reapresentação de Cheques ==="_s,
                                 u"  === Segunda Devolução de Cheques ==="_s,
                                 u"  === Envio de Cheques para Cobrança ==="_s,
                                 u"  === Devolução de Cheques em Cobrança ==="_s,
                                 u"  === Envio de Cheques para Protesto ==="_s,
                                 u"  === Cheques considerados Perda/Prejuízo ==="_s};
    EXPECT_EQ(destino.Grupos, titulos);
    // Each text is the provider and its extras joined by a bar, with nothing after the bar where
    // there are none. One ticked kind can open two sources: payments run cash and then cheques.
    // The cheque operations show that such a pair need not be adjacent, since deposits take status
    // 8 and 10, returns 9 and 11, and the run goes 8, 9, 10, 11.
    const QStringList providers = {u"dspTitulosPagarReceber|sPagarReceber=P"_s,
                                   u"dspBaixasPagarReceber|sPagarReceber=P"_s,
                                   u"dspBaixasPagarReceberCheques|sPagarReceber=P"_s,
                                   u"dspBaixasPagarReceberAdiantamentos|sClienteFornecedor=F"_s,
                                   u"dspTitulosPagarReceber|sPagarReceber=R"_s,
                                   u"dspBaixasPagarReceber|sPagarReceber=R"_s,
                                   u"dspBaixasPagarReceberCheques|sPagarReceber=R"_s,
                                   u"dspBaixasPagarReceberCartoes|sPagarReceber=R"_s,
                                   u"dspBaixasPagarReceberFinanceira|sPagarReceber=R"_s,
                                   u"dspBaixasPagarReceberAdiantamentos|sClienteFornecedor=C"_s,
                                   u"dspBaixasPagarReceberDuplDesc|"_s,
                                   u"dspMovtoContaCorrente|"_s,
                                   u"dspTransferenciaContaCorrente|"_s,
                                   u"dspDescontoDuplicatas|"_s,
                                   u"dspDevDescontoDuplicatas|"_s,
                                   u"dspBaixasCartaoCreditoDebito|"_s,
                                   u"dspCreditosEntidades|iPkTipoOperCredito=1;sClienteFornecedor=F"_s,
                                   u"dspCreditosEntidades|iPkTipoOperCredito=3;sClienteFornecedor=F"_s,
                                   u"dspCreditosEntidades|iPkTipoOperCredito=1;sClienteFornecedor=C"_s,
                                   u"dspCreditosEntidades|iPkTipoOperCredito=3;sClienteFornecedor=C"_s,
                                   u"dspChequesAvulsos|"_s,
                                   u"dspOperacoesCheques|iPkStatus=8"_s,
                                   u"dspOperacoesCheques|iPkStatus=9"_s,
                                   u"dspOperacoesCheques|iPkStatus=10"_s,
                                   u"dspOperacoesCheques|iPkStatus=11"_s,
                                   u"dspOperacoesCheques|iPkStatus=13"_s,
                                   u"dspOperacoesCheques|iPkStatus=14"_s,
                                   u"dspOperacoesCheques|iPkStatus=15"_s,
                                   u"dspOperacoesCheques|iPkStatus=19"_s};
    EXPECT_EQ(fonte.Abertos, providers);
}

// There is a row for the loose movements and none for the transfers, which separates the three
// modes: two titles, the one with an entry, or none. The row names no accounts, yet its entry is
// expected in each mode, so the title mode must not influence which entries are written.
TEST(LancamentosContabeis, TitleModes) {
    const std::vector<TLinhaFonte> linhas = {
        {u"dspMovtoContaCorrente", u"", u"PK=1;DEBITOCREDITO=D;VALOR=1"}};
    struct {
        TCabecalhosGrupos modo;
        QStringList titulos;
    } casos[] = {
        {TCabecalhosGrupos::Todos,
         {u"  === Movimentação Bancária Avulsa ==="_s, u"  === Transferências Entre Contas ==="_s}},
        {TCabecalhosGrupos::ComItens, {u"  === Movimentação Bancária Avulsa ==="_s}},
        {TCabecalhosGrupos::Nenhum, {}},
    };
    for (const auto& c : casos) {
        TOpcoesLancamentos o = Opcoes({T::MovimentacaoAvulsa, T::Transferencias});
        o.Cabecalhos = c.modo;
        TFonteMemoria fonte(linhas);
        TDestinoTexto destino;
        GeraLancamentosContabeis(o, Contas(kContas), fonte, destino);
        EXPECT_EQ(destino.Grupos, c.titulos);
        EXPECT_EQ(destino.Linhas.size(), 1);
    }
}

// An account counts as missing when nothing is left after trimming. The row of instalment 51 falls
// back to a blank account and is the one kept by SemContas; the row of 52 has 1.2.7 and is the one
// kept by ComContas. The blanks themselves are not removed from the entry: the expected text still
// shows them between the bars.
TEST(LancamentosContabeis, FilterModesLookAtTrimmedAccounts) {
    // the first row's credit is the synthetic clients' account, a string of blanks
    const std::vector<TLinhaFonte> linhas = {
        {u"dspBaixasPagarReceber", u"sPagarReceber=R", BAIXA u"CONTACLIFOR="},
        {u"dspBaixasPagarReceber", u"sPagarReceber=R", BAIXA u"CONTACLIFOR=1.2.7;PKPARCELASPAGASBAIXA=52"}};
    struct {
        TFiltroContas filtro;
        QStringList linhas;
    } casos[] = {
        {TFiltroContas::ComContas, {u"15/06/2026|1.1.1|1.2.7|100.00|Recbto - NF 10|50,4,52,0"_s}},
        {TFiltroContas::SemContas, {u"15/06/2026|1.1.1|   |100.00|Recbto - NF 10 - ACME|50,4,51,0"_s}},
        {TFiltroContas::Todos,
         {u"15/06/2026|1.1.1|   |100.00|Recbto - NF 10 - ACME|50,4,51,0"_s,
          u"15/06/2026|1.1.1|1.2.7|100.00|Recbto - NF 10|50,4,52,0"_s}},
    };
    for (const auto& c : casos) {
        TFonteMemoria fonte(linhas);
        TDestinoTexto destino;
        QString contas = kContas;
        // The replacement looks for the exact pair, value included. The advance account's name
        // also ends in "ClientesSintetico" but has the value 2.2, so it is not touched. If the
        // value in kContas changes, this text must change with it; otherwise nothing is replaced
        // and the first row gets a real account.
        contas.replace(u"ClientesSintetico=1.2;"_s, u"ClientesSintetico=   ;"_s);
        GeraLancamentosContabeis(Opcoes({T::RecebimentosDinheiro}, c.filtro), Contas(contas), fonte, destino);
        EXPECT_EQ(destino.Linhas, c.linhas);
    }
}

TEST(LancamentosContabeis, ReducedCodesFromTheChartEmptyWhenAbsent) {
    // The chart knows 1.1.1 and 3.2.2 but not 1.2.7, so a single row with a late fee covers a
    // found debit, an absent credit and a found credit. The chart is declared before the list that
    // receives its address and is therefore destroyed after it.
    const QHash<QString, QString> plano = {{u"1.1.1"_s, u"11"_s}, {u"3.2.2"_s, u"322"_s}};
    TListaLancamentos lista(&plano);
    TFonteMemoria fonte(
        {{u"dspBaixasPagarReceber", u"sPagarReceber=R", BAIXA u"CONTACLIFOR=1.2.7;VALORMORA=1"}});
    GeraLancamentosContabeis(Opcoes({T::RecebimentosDinheiro}), Contas(kContas), fonte, lista);
    // This check must be fatal, because the lines below index the entries and would read past the
    // end of a shorter list. The comparison with QString() accepts an empty text as well as a null
    // one.
    ASSERT_EQ(lista.Lancamentos.size(), 2u);
    EXPECT_EQ(lista.Lancamentos[0].ContaDebitoReduzido, u"11"_s);
    EXPECT_EQ(lista.Lancamentos[0].ContaCreditoReduzido, QString());
    EXPECT_EQ(lista.Lancamentos[1].ContaCreditoReduzido, u"322"_s);
}

// The days 12, 10, 12, 10 carry the keys 0 to 3. By date the two tens come first, and among equal
// dates the order of arrival holds: 1, 3, then 0, 2. A sort that is not stable could also return
// 3, 1 or 2, 0 and would shuffle the entries of one day.
TEST(LancamentosContabeis, ListOrderByDateKeepsTheOrderOfEqualDates) {
    TListaLancamentos lista;
    const int dias[] = {12, 10, 12, 10};
    for (int i = 0; i < 4; ++i) {
        TLancamentoContabil l;
        l.Data = FromQDate(QDate(2026, 6, dias[i]));
        l.PkOrigem = i;
        lista.Lancamento(std::move(l));
    }
    QList<int> ordem;
    for (const TLancamentoContabil* l : lista.PorData())
        ordem << l->PkOrigem;
    EXPECT_EQ(ordem, QList<int>({1, 3, 0, 2}));
}

// The failing provider stands between two others in the run order. The movement before it has
// already delivered its entry, which stays in the destination, and the bill discounts after it
// must never be opened. The exception has to reach the caller; swallowing it would let the
// generation go on with a gap.
TEST(LancamentosContabeis, ASourceErrorEndsTheGeneration) {
    struct TFonteFalha : TFonteMemoria {
        TClientDataSet& Abre(const QString& p, const TExtras& e) override {
            if (p == u"dspTransferenciaContaCorrente"_s) throw Exception(u"conexão perdida"_s);
            return TFonteMemoria::Abre(p, e);
        }
    } fonte;
    fonte.Linha(u"dspMovtoContaCorrente"_s, QString(), u"PK=1;DEBITOCREDITO=D;VALOR=1"_s);
    TDestinoTexto destino;
    // The commas between the kinds lie inside the call's own parentheses, so the macro still sees
    // two arguments, the statement and the exception type.
    EXPECT_THROW(
        GeraLancamentosContabeis(Opcoes({T::MovimentacaoAvulsa, T::Transferencias, T::DescontoDuplicatas}),
                                 Contas(kContas), fonte, destino),
        Exception);
    EXPECT_EQ(destino.Linhas.size(), 1);
    EXPECT_FALSE(fonte.Abertos.contains(u"dspDescontoDuplicatas|"_s));
}

// 10 and 11 are origins that the generator writes for transfers and loose cheques. The values 0
// and 12 have no text and give an empty string instead of failing, which matters because
// discounted bill settlements and card transfers are generated with origin 0.
TEST(LancamentosContabeis, OriginTexts) {
    EXPECT_EQ(TextoTipoOrigem(0), QString());
    EXPECT_EQ(TextoTipoOrigem(10), u"Transf.entre Contas Correntes"_s);
    EXPECT_EQ(TextoTipoOrigem(11), u"Cheques Avulsos"_s);
    EXPECT_EQ(TextoTipoOrigem(12), QString());
}

} // namespace

} // namespace teste_lancamentos_contabeis
