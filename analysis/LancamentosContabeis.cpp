/*
 * Turns rows from data providers into double-entry accounting entries, driven by tables instead of
 * one routine per kind of operation. Each run in Familias() names a provider, its parameters and a
 * list of rules, and each rule says which column holds the amount, where both accounts come from,
 * when it applies and how the history is worded. GeraLancamentosContabeis opens the runs one after
 * the other, applies the rules to each row in order and hands the surviving entries to a
 * destination such as TListaLancamentos. The functions at the end judge accounts against a chart
 * and tell which screen opens an entry's source.
 */
#include "analysis/LancamentosContabeis.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <algorithm>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

// Where an account of an entry comes from.
enum class TOrigemConta {
    Nenhuma,
    Coluna,      // a column of the provider's row
    Integracao,  // an integration account of the company
    Alternativa, // the row's column, else the integration account plus the entity's name in the history
    Transito,    // the integration account, else the row's column (no name added)
};
// Which pointer is filled depends on Origem, and ResolveConta reads them on that basis without
// testing for null. Build values with Col, Int, Alt or Tra, which keep the three members
// consistent.
struct TConta {
    TOrigemConta Origem = TOrigemConta::Nenhuma;
    const char16_t* Coluna = nullptr;
    const char16_t* Integracao = nullptr;
};
constexpr TConta Col(const char16_t* c) {
    return {TOrigemConta::Coluna, c, nullptr};
}
constexpr TConta Int(const char16_t* i) {
    return {TOrigemConta::Integracao, nullptr, i};
}
constexpr TConta Alt(const char16_t* c, const char16_t* i) {
    return {TOrigemConta::Alternativa, c, i};
}
// Arguments come in lookup order, so the integration account is first and the column second, the
// reverse of Alt. Both are plain string pointers, so swapping them compiles without a warning and
// simply looks up the wrong names.
constexpr TConta Tra(const char16_t* i, const char16_t* c) {
    return {TOrigemConta::Transito, c, i};
}

// When an entry of a row is made.
enum class TCondicao {
    Sempre,
    NaoZero,     // its value is not zero
    TaxaNaoZero, // the card fee rounded to cents is not zero
    ComTransito, // the transit account of payments by cheque is set
    Debito,      // the movement is a debit ('D')
    NaoDebito,   // the movement is not a debit
};

// How the history of an entry is made.
enum class THistorico {
    Coluna,         // prefix + the column
    RepeteAnterior, // the history of the entry before it in the row
    Cartao,         // prefix + the card text
    DevolucaoDesconto,
    ChequeAvulso,
    OperacaoCheque, // prefix + the cheque number + " Bco: " + the bank code in three digits
};

// The value column standing for the card fee (instalment value less the value to receive).
constexpr const char16_t* kTaxa = u"@TAXA";

// One possible entry per row. ColunaHistorico is read only for THistorico::Coluna and may be null
// otherwise. The rules are written as positional lists, so a new member belongs at the end, with a
// default, or the existing tables shift.
struct TRegra {
    const char16_t* Valor;
    TConta Debito;
    TConta Credito;
    const char16_t* Prefixo;
    const char16_t* ColunaHistorico;
    TCondicao Condicao = TCondicao::Sempre;
    THistorico Historico = THistorico::Coluna;
};

// One run: a provider opened with one set of parameters, plus the rules applied to each of its
// rows. Two runs may share a Tipo, and they are then switched on or off together. TipoOrigem is
// the number that TextoTipoOrigem and AberturaOrigem understand, with 0 for runs that have no
// source record to open.
struct TFamilia {
    TTipoLancamento Tipo;
    const char16_t* Titulo;
    const char16_t* Provider;
    TFonteLancamentos::TExtras Extras;
    const char16_t* ColunaData;
    const char16_t* ColunaPk; // null: PkOrigem 0
    int TipoOrigem;
    const char16_t* ColunaParcela; // iPkParcelasPagasBaixa; null: 0
    const char16_t* ColunaMovto;   // iPkMovtoContaCorrente; null: 0
    std::vector<TRegra> Regras;
};

// Columns of the providers' rows.
constexpr const char16_t* CC = u"CONTACONTABILCC"; // bank account of a settlement
constexpr const char16_t* CLIFOR = u"CONTACLIFOR"; // the entity's account of its side
constexpr const char16_t* ADTO = u"CONTACREDITO";  // the entity's advance account
constexpr const char16_t* CARTAO = u"CONTACONTABILCARTAOCREDDEB";
constexpr const char16_t* BANCO = u"CONTACONTABILBANCO";
constexpr const char16_t* HISTCONTA = u"CONTACONTABILHISTORICO";
constexpr const char16_t* DUPLDESC = u"CONTADUPLDESCONTADAS";
constexpr const char16_t* DESPDUPL = u"CONTADESPDUPLDESCONTADAS";
constexpr const char16_t* HIST = u"DESCRICAOHISTORICO";
constexpr const char16_t* DESCR = u"DESCRICAO";
constexpr const char16_t* PAGO = u"VALORPARCELAPAGO";
constexpr const char16_t* JUROS = u"VALORJUROS";
constexpr const char16_t* MORA = u"VALORMORA";
constexpr const char16_t* DESC = u"VALORDESCONTO";
constexpr const char16_t* ABAT = u"VALORABATIMENTOS";

// An entity without an account of its own is booked to the shared integration account, and its
// name is then added to the history so that it can still be told apart there. The provider's rows
// must therefore carry NOMEENTIDADE wherever one of these four is used.
constexpr TConta Cliente = Alt(CLIFOR, u"ClientesSintetico");
constexpr TConta Fornecedor = Alt(CLIFOR, u"FornecedoresSintetico");
constexpr TConta AdtoCliente = Alt(ADTO, u"AdtoClientesSintetico");
constexpr TConta AdtoFornecedor = Alt(ADTO, u"AdtoFornecedoresSintetico");

constexpr auto NZ = TCondicao::NaoZero;

// Settlements: principal always, then interest, late fee, discount and rebate when not zero.
// clang-format off
const std::vector<TRegra> kBaixasDinheiroR = {
    {PAGO,  Col(CC),                      Cliente,                      u"Recbto - ",     HIST},
    {JUROS, Col(CC),                      Int(u"AReceberJuros"),        u"Juros - ",      HIST, NZ},
    {MORA,  Col(CC),                      Int(u"AReceberMora"),         u"Mora-",         HIST, NZ},
    {DESC,  Int(u"AReceberDescontos"),    Col(CC),                      u"Desconto - ",   HIST, NZ},
    {ABAT,  Int(u"AReceberAbatimentos"),  Col(CC),                      u"Abatimento - ", HIST, NZ}};
// Mirror image of the receipts: a payment of 100 with 5 interest and 3 discount debits the
// supplier 100 and the interest account 5, credits the bank 105 and debits it 3. The bank goes
// down by 102 while the title is settled in full.
const std::vector<TRegra> kBaixasDinheiroP = {
    {PAGO,  Fornecedor,                   Col(CC),                      u"Pgto - ",       HIST},
    {JUROS, Int(u"APagarJuros"),          Col(CC),                      u"Juros - ",      HIST, NZ},
    {MORA,  Int(u"APagarMora"),           Col(CC),                      u"Mora-",         HIST, NZ},
    {DESC,  Col(CC),                      Int(u"APagarDescontos"),      u"Desconto - ",   HIST, NZ},
    {ABAT,  Col(CC),                      Int(u"APagarAbatimentos"),    u"Abatimento - ", HIST, NZ}};
// Same shape as the receipts in cash, but the cheques-received account stands in for the bank. The
// cheque runs further down credit that account again when a cheque is deposited or sent on.
const std::vector<TRegra> kBaixasChequesR = {
    {PAGO,  Int(u"ChequesRecebidos"),     Cliente,                      u"Recbto - ",     HIST},
    {JUROS, Int(u"ChequesRecebidos"),     Int(u"AReceberJuros"),        u"Juros - ",      HIST, NZ},
    {MORA,  Int(u"ChequesRecebidos"),     Int(u"AReceberMora"),         u"Mora - ",       HIST, NZ},
    {DESC,  Int(u"AReceberDescontos"),    Int(u"ChequesRecebidos"),     u"Desconto - ",   HIST, NZ},
    {ABAT,  Int(u"AReceberAbatimentos"),  Int(u"ChequesRecebidos"),     u"Abatimento - ", HIST, NZ}};
// The transit entry moves a payment by cheque from the transit account to the bank account.
const std::vector<TRegra> kBaixasChequesP = {
    {PAGO,  Fornecedor,                   Tra(u"ContaTransitPagtoCheque", CC), u"Pgto - ", HIST},
    {PAGO,  Int(u"ContaTransitPagtoCheque"), Col(CC),                   u"",              HIST, TCondicao::ComTransito, THistorico::RepeteAnterior},
    {JUROS, Int(u"APagarJuros"),          Col(CC),                      u"Juros - ",      HIST, NZ},
    {MORA,  Int(u"APagarMora"),           Col(CC),                      u"Mora - ",       HIST, NZ},
    {DESC,  Col(CC),                      Int(u"APagarDescontos"),      u"Desconto - ",   HIST, NZ},
    {ABAT,  Col(CC),                      Int(u"APagarAbatimentos"),    u"Abatimento - ", HIST, NZ}};
// The card's account comes from the row, so different cards can post to different accounts. In
// kBaixasFinanceira the matching side is a single integration account shared by all rows.
const std::vector<TRegra> kBaixasCartoes = {
    {PAGO,  Col(CARTAO),                  Cliente,                      u"Recbto - ",     HIST},
    {JUROS, Col(CARTAO),                  Int(u"AReceberJuros"),        u"Juros - ",      HIST, NZ},
    {MORA,  Col(CARTAO),                  Int(u"AReceberMora"),         u"Mora - ",       HIST, NZ},
    {DESC,  Int(u"AReceberDescontos"),    Col(CARTAO),                  u"Desconto - ",   HIST, NZ},
    {ABAT,  Int(u"AReceberAbatimentos"),  Col(CARTAO),                  u"Abatimento - ", HIST, NZ}};
const std::vector<TRegra> kBaixasFinanceira = {
    {PAGO,  Int(u"AdministradoraFinanceira"), Cliente,                  u"Recbto - ",     HIST},
    {JUROS, Int(u"AdministradoraFinanceira"), Int(u"AReceberJuros"),    u"Juros - ",      HIST, NZ},
    {MORA,  Int(u"AdministradoraFinanceira"), Int(u"AReceberMora"),     u"Mora - ",       HIST, NZ},
    {DESC,  Int(u"AReceberDescontos"),    Int(u"AdministradoraFinanceira"), u"Desconto - ", HIST, NZ},
    {ABAT,  Int(u"AReceberAbatimentos"),  Int(u"AdministradoraFinanceira"), u"Abatimento - ", HIST, NZ}};
// In the principal entry both the entity account and the advance account fall back.
const std::vector<TRegra> kBaixasAdiantamentosC = {
    {PAGO,  AdtoCliente,                  Cliente,                      u"Recbto.Tit.c/Adto - ", DESCR},
    {JUROS, AdtoCliente,                  Int(u"AReceberJuros"),        u"Juros - ",      DESCR, NZ},
    {MORA,  AdtoCliente,                  Int(u"AReceberMora"),         u"Mora - ",       DESCR, NZ},
    {DESC,  Int(u"AReceberDescontos"),    AdtoCliente,                  u"Desconto - ",   DESCR, NZ},
    {ABAT,  Int(u"AReceberAbatimentos"),  AdtoCliente,                  u"Abatimento - ", DESCR, NZ}};
// The supplier's advance account takes the place of the bank. Interest and late fee use up more of
// the advance, while discount and rebate give part of it back, which is why their sides are
// swapped.
const std::vector<TRegra> kBaixasAdiantamentosF = {
    {PAGO,  Fornecedor,                   AdtoFornecedor,               u"Pgto.Tit.c/Adto - ", DESCR},
    {JUROS, Int(u"APagarJuros"),          AdtoFornecedor,               u"Juros - ",      DESCR, NZ},
    {MORA,  Int(u"APagarMora"),           AdtoFornecedor,               u"Mora - ",       DESCR, NZ},
    {DESC,  AdtoFornecedor,               Int(u"APagarDescontos"),      u"Desconto - ",   DESCR, NZ},
    {ABAT,  AdtoFornecedor,               Int(u"APagarAbatimentos"),    u"Abatimento - ", DESCR, NZ}};

const std::vector<TRegra> kProvisoesP = {
    {u"VALORTOTAL", Col(HISTCONTA), Fornecedor, u"", HIST}};
const std::vector<TRegra> kProvisoesR = {
    {u"VALORTOTAL", Cliente, Col(HISTCONTA), u"", HIST}};
const std::vector<TRegra> kBaixasDuplDesc = {
    {PAGO, Col(DUPLDESC), Col(u"CONTACLIENTE"), u"Baixa Título Dupl.Desc.: ", u"DOCUMENTOPARCELA"}};
// The two conditions exclude each other and cover every value of DEBITOCREDITO, so each movement
// gives exactly one entry before filtering. A bank debit is money going out, so it credits the
// bank account in the books, and any other movement debits it.
const std::vector<TRegra> kMovimentos = {
    {u"VALOR", Col(HISTCONTA), Col(BANCO), u"", HIST, TCondicao::Debito},
    {u"VALOR", Col(BANCO), Col(HISTCONTA), u"", HIST, TCondicao::NaoDebito}};
// The column for the credited bank account sits on the debit side on purpose: money arriving in a
// bank account is an increase of an asset, which the books record as a debit. One entry covers
// both ends of the transfer.
const std::vector<TRegra> kTransferencias = {
    {u"VALOR", Col(u"CONTACONTABILBANCOCREDITO"), Col(u"CONTACONTABILBANCODEBITO"), u"", u"HISTORICODEBITO"}};
// All three entries credit the discounted-titles account, so together they add up to the gross
// amount. With 950 received, 40 discounted and 10 of bank expenses, the bank is debited 950, the
// expense account 50, and CONTADUPLDESCONTADAS is credited 1000.
const std::vector<TRegra> kDescontos = {
    {u"VALORRECEBIDO",     Col(BANCO),    Col(DUPLDESC), u"",                  HIST},
    {u"VALORDESCONTADO",   Col(DESPDUPL), Col(DUPLDESC), u"Desc.Dupl - ",      HIST, NZ},
    {u"DESPESASBANCARIAS", Col(DESPDUPL), Col(DUPLDESC), u"Desp.Desc.Dupl - ", HIST, NZ}};
const std::vector<TRegra> kDevolucoesDesconto = {
    {u"VALORTOTAL", Col(DUPLDESC), Col(BANCO), u"Dev.Desc.Dupl: ", nullptr, TCondicao::Sempre,
     THistorico::DevolucaoDesconto}};
// The card administrator's account is credited in two parts that add up to the whole instalment.
// For an instalment of 100.00 with 97.50 to receive, the bank is debited 97.50 and the fee account
// 2.50, which clears 100.00.
const std::vector<TRegra> kBaixasCartaoCredDeb = {
    {u"VALORRECEBER", Col(BANCO), Col(u"CONTACONTABILADMCARTAO"), u"Repasse ", nullptr, TCondicao::Sempre,
     THistorico::Cartao},
    {kTaxa, Col(u"CONTADESPADMINISTRADORA"), Col(u"CONTACONTABILADMCARTAO"), u"Taxa Administração ", nullptr,
     TCondicao::TaxaNaoZero, THistorico::Cartao}};
const std::vector<TRegra> kAdiantamentosRecebidos = {
    {u"VALOR", Col(BANCO), AdtoCliente, u"Adto - ", DESCR}};
const std::vector<TRegra> kAdiantamentosEfetuados = {
    {u"VALOR", AdtoFornecedor, Col(BANCO), u"Adto - ", DESCR}};
const std::vector<TRegra> kDevolAdiantamentosRecebidos = {
    {u"VALOR", AdtoCliente, Col(BANCO), u"Dev.Adto - ", DESCR}};
const std::vector<TRegra> kDevolAdiantamentosEfetuados = {
    {u"VALOR", Col(BANCO), AdtoFornecedor, u"Dev.Adto - ", DESCR}};
const std::vector<TRegra> kChequesAvulsos = {
    {u"VALOR", Col(HISTCONTA), Col(BANCO), u"Cheque: ", nullptr, TCondicao::Sempre, THistorico::ChequeAvulso}};

// Received cheques: one entry per occurrence of the status.
std::vector<TRegra> OperacaoCheque(TConta Debito, TConta Credito, const char16_t* Prefixo) {
    // The status runs differ only in accounts and prefix. Opposite operations swap the same pair:
    // status 13 debits ChequesEmCobranca and credits ChequesRecebidos, and status 14 does the
    // reverse, which cancels the first entry.
    return {{u"VALOR", Debito, Credito, Prefixo, nullptr, TCondicao::Sempre, THistorico::OperacaoCheque}};
}

using T = TTipoLancamento;
using E = TFonteLancamentos::TExtras;

// The 29 runs in their fixed order.
const std::vector<TFamilia>& Familias() {
    // Built on the first call, copying the rule vectors above, so it must not be called while
    // global objects are still being initialised, when those vectors may not exist yet. The order
    // here is the order of the groups in the output and of ExecucoesLancamentos. Pagamentos,
    // DepositosCheques and DevolucoesCheques each appear twice, so marking one of them produces
    // two groups.
    static const std::vector<TFamilia> familias = {
        {T::ProvisoesPagar, u"  === Provisões A Pagar ===", u"dspTitulosPagarReceber",
         E{{u"sPagarReceber"_s, u"P"_s}}, u"DATAEMISSAO", u"PK", 1, nullptr, nullptr, kProvisoesP},
        {T::Pagamentos, u"  === Pagamentos Dinheiro/Dep.Conta/Deb.Aut. ===", u"dspBaixasPagarReceber",
         E{{u"sPagarReceber"_s, u"P"_s}}, u"DATABAIXA", u"PK", 3, u"PKPARCELASPAGASBAIXA", nullptr, kBaixasDinheiroP},
        {T::Pagamentos, u"  === Pagamentos Cheques ===", u"dspBaixasPagarReceberCheques",
         E{{u"sPagarReceber"_s, u"P"_s}}, u"DATABAIXA", u"PK", 3, u"PKPARCELASPAGASBAIXA", nullptr, kBaixasChequesP},
        {T::PagamentosAdiantamentos, u"  === Baixa de Títulos com Adiantamentos Efetuados a Fornecedores ===",
         u"dspBaixasPagarReceberAdiantamentos", E{{u"sClienteFornecedor"_s, u"F"_s}}, u"DATA", u"PK", 9, nullptr,
         nullptr, kBaixasAdiantamentosF},
        {T::ProvisoesReceber, u"  === Provisões A Receber ===", u"dspTitulosPagarReceber",
         E{{u"sPagarReceber"_s, u"R"_s}}, u"DATAEMISSAO", u"PK", 2, nullptr, nullptr, kProvisoesR},
        {T::RecebimentosDinheiro, u"  === Recebimentos Dinheiro/Dep.Conta/Deb.Aut. ===", u"dspBaixasPagarReceber",
         E{{u"sPagarReceber"_s, u"R"_s}}, u"DATABAIXA", u"PK", 4, u"PKPARCELASPAGASBAIXA", nullptr, kBaixasDinheiroR},
        {T::RecebimentosCheques, u"  === Recebimentos Cheques ===", u"dspBaixasPagarReceberCheques",
         E{{u"sPagarReceber"_s, u"R"_s}}, u"DATABAIXA", u"PK", 4, u"PKPARCELASPAGASBAIXA", nullptr, kBaixasChequesR},
        {T::RecebimentosCartoes, u"  === Recebimentos Cartões ===", u"dspBaixasPagarReceberCartoes",
         E{{u"sPagarReceber"_s, u"R"_s}}, u"DATABAIXA", u"PK", 4, u"PKPARCELASPAGASBAIXA", nullptr, kBaixasCartoes},
        {T::RecebimentosFinanceira, u"  === Recebimentos Financeira ===", u"dspBaixasPagarReceberFinanceira",
         E{{u"sPagarReceber"_s, u"R"_s}}, u"DATABAIXA", u"PK", 4, u"PKPARCELASPAGASBAIXA", nullptr, kBaixasFinanceira},
        {T::RecebimentosAdiantamentos, u"  === Baixa de Títulos com Adiantamentos Recebidos de Clientes ===",
         u"dspBaixasPagarReceberAdiantamentos", E{{u"sClienteFornecedor"_s, u"C"_s}}, u"DATA", u"PK", 8, nullptr,
         nullptr, kBaixasAdiantamentosC},
        {T::BaixaDuplDesc, u"  === Baixa de Títulos com Duplicatas Descontadas ===", u"dspBaixasPagarReceberDuplDesc",
         E{}, u"DATABAIXA", nullptr, 0, u"PKPARCELASPAGASBAIXA", nullptr, kBaixasDuplDesc},
        {T::MovimentacaoAvulsa, u"  === Movimentação Bancária Avulsa ===", u"dspMovtoContaCorrente", E{},
         u"DATAEMISSAO", u"PK", 5, nullptr, u"PK", kMovimentos},
        {T::Transferencias, u"  === Transferências Entre Contas ===", u"dspTransferenciaContaCorrente", E{},
         u"DATACOMPENSACAO", u"PK", 10, nullptr, nullptr, kTransferencias},
        {T::DescontoDuplicatas, u"  === Desconto de Duplicatas ===", u"dspDescontoDuplicatas", E{}, u"DATA", u"PK", 6,
         nullptr, nullptr, kDescontos},
        {T::DevolucaoDescontoDuplicata, u"  === Devolução de Duplicata Descontada ===", u"dspDevDescontoDuplicatas",
         E{}, u"DATA", nullptr, 0, nullptr, nullptr, kDevolucoesDesconto},
        {T::BaixasCartoes, u"  === Baixas de Cartões ===", u"dspBaixasCartaoCreditoDebito", E{}, u"DATAREPASSE",
         nullptr, 0, nullptr, nullptr, kBaixasCartaoCredDeb},
        {T::AdiantamentosEfetuados, u"  === Adiantamentos Efetuados a Fornecedores ===", u"dspCreditosEntidades",
         E{{u"iPkTipoOperCredito"_s, 1}, {u"sClienteFornecedor"_s, u"F"_s}}, u"DATA", u"PK", 9, nullptr, nullptr,
         kAdiantamentosEfetuados},
        {T::DevolAdiantamentosEfetuados, u"  === Devolução de Adiantamentos Efetuados a Fornecedores ===",
         u"dspCreditosEntidades", E{{u"iPkTipoOperCredito"_s, 3}, {u"sClienteFornecedor"_s, u"F"_s}}, u"DATA", u"PK",
         9, nullptr, nullptr, kDevolAdiantamentosEfetuados},
        {T::AdiantamentosRecebidos, u"  === Adiantamentos Recebidos de Clientes ===", u"dspCreditosEntidades",
         E{{u"iPkTipoOperCredito"_s, 1}, {u"sClienteFornecedor"_s, u"C"_s}}, u"DATA", u"PK", 8, nullptr, nullptr,
         kAdiantamentosRecebidos},
        {T::DevolAdiantamentosRecebidos, u"  === Devolução de Adiantamentos Recebidos de Clientes ===",
         u"dspCreditosEntidades", E{{u"iPkTipoOperCredito"_s, 3}, {u"sClienteFornecedor"_s, u"C"_s}}, u"DATA", u"PK",
         8, nullptr, nullptr, kDevolAdiantamentosRecebidos},
        {T::ChequesAvulsos, u"  === Cheques Emitivos Avulsos ===", u"dspChequesAvulsos", E{}, u"DATAEMISSAO", u"PK",
         11, nullptr, nullptr, kChequesAvulsos},
        {T::DepositosCheques, u"  === Depósitos de Cheques ===", u"dspOperacoesCheques", E{{u"iPkStatus"_s, 8}},
         u"DATAOCORRENCIA", u"PK", 7, nullptr, nullptr,
         OperacaoCheque(Col(BANCO), Int(u"ChequesRecebidos"), u"Depósito Cheque: ")},
        {T::DevolucoesCheques, u"  === Primeira Devolução de Cheques ===", u"dspOperacoesCheques",
         E{{u"iPkStatus"_s, 9}}, u"DATAOCORRENCIA", u"PK", 7, nullptr, nullptr,
         OperacaoCheque(Int(u"ChequesDevolvidos"), Col(BANCO), u"1a Devolução Cheque: ")},
        {T::DepositosCheques, u"  === Reapresentação de Cheques ===", u"dspOperacoesCheques", E{{u"iPkStatus"_s, 10}},
         u"DATAOCORRENCIA", u"PK", 7, nullptr, nullptr,
         OperacaoCheque(Col(BANCO), Int(u"ChequesRecebidos"), u"Reapresentação Cheque: ")},
        {T::DevolucoesCheques, u"  === Segunda Devolução de Cheques ===", u"dspOperacoesCheques",
         E{{u"iPkStatus"_s, 11}}, u"DATAOCORRENCIA", u"PK", 7, nullptr, nullptr,
         OperacaoCheque(Int(u"ChequesDevolvidos"), Col(BANCO), u"2a Devolução Cheque: ")},
        {T::CobrancaCheques, u"  === Envio de Cheques para Cobrança ===", u"dspOperacoesCheques",
         E{{u"iPkStatus"_s, 13}}, u"DATAOCORRENCIA", u"PK", 7, nullptr, nullptr,
         OperacaoCheque(Int(u"ChequesEmCobranca"), Int(u"ChequesRecebidos"), u"Envio p/ Cobrança: - Cheque: ")},
        {T::DevCobrancaCheques, u"  === Devolução de Cheques em Cobrança ===", u"dspOperacoesCheques",
         E{{u"iPkStatus"_s, 14}}, u"DATAOCORRENCIA", u"PK", 7, nullptr, nullptr,
         OperacaoCheque(Int(u"ChequesRecebidos"), Int(u"ChequesEmCobranca"), u"Devol.da Cobrança - Cheque: ")},
        {T::ProtestoCheques, u"  === Envio de Cheques para Protesto ===", u"dspOperacoesCheques",
         E{{u"iPkStatus"_s, 15}}, u"DATAOCORRENCIA", u"PK", 7, nullptr, nullptr,
         OperacaoCheque(Int(u"ChequesEmProtesto"), Int(u"ChequesRecebidos"), u"Envio p/ Protesto - Cheque: ")},
        {T::PerdaPrejuizoCheques, u"  === Cheques considerados Perda/Prejuízo ===", u"dspOperacoesCheques",
         E{{u"iPkStatus"_s, 19}}, u"DATAOCORRENCIA", u"PK", 7, nullptr, nullptr,
         OperacaoCheque(Int(u"ChequesNaoRecebidos"), Int(u"ChequesRecebidos"),
                        u"Cheque não recebido (prejuizo) No: ")},
    };
    return familias;
}
// clang-format on

// The row being read, with its fields found once per run.
class TLinha {
public:
    // Keeps a reference to the dataset and no copy of the row. Values are read through the fields
    // at the moment of the call, so the same object follows the cursor as ds.Next() moves it.
    explicit TLinha(const TClientDataSet& ds) : ds_(ds) {}
    TField* Campo(const char16_t* nome) {
        // The map is keyed by the address of the name, not by its text, which avoids hashing
        // strings for each row. Two literals with the same text but different addresses only cost
        // a second FieldByName. Names must be literals or otherwise outlive this object; a
        // temporary buffer reused for another name would return the wrong field.
        auto it = campos_.find(nome);
        if (it != campos_.end()) return it->second;
        TField* f = ds_.FieldByName(QStringView(nome));
        campos_.emplace(nome, f);
        return f;
    }
    QString Texto(const char16_t* nome) { return Campo(nome)->AsString(); }
    Currency Valor(const char16_t* nome) { return Campo(nome)->AsCurrency(); }
    // The one reader that accepts a null name, giving 0. The run table relies on this for its
    // optional key columns.
    int Inteiro(const char16_t* nome) { return nome ? Campo(nome)->AsInteger() : 0; }
    TDateTime Data(const char16_t* nome) { return Campo(nome)->AsDateTime(); }

private:
    const TClientDataSet& ds_;
    // These pointers belong to the dataset, so the cache is valid only while that dataset stays
    // open with the same fields. That is why a new TLinha is made for each run.
    std::unordered_map<const char16_t*, TField*> campos_;
};

QString DataCurta(TDateTime d) {
    return ToQDate(d).toString(u"dd/MM/yy"_s);
}

// Money with "." grouping thousands and "," as decimal mark.
QString Moeda(Currency v) {
    // The text must end in the decimal mark and exactly two digits, since the code below cuts the
    // last three characters off as the fraction.
    const QString s = v.Rounded(2).ToString(QLatin1Char(','), 2);
    const bool negativo = s.startsWith(u'-');
    QString inteiro = s.mid(negativo ? 1 : 0, s.size() - 3 - (negativo ? 1 : 0));
    // Works from right to left, so a mark already inserted does not shift the positions still to
    // come. For "1234567" it inserts at 4 and then at 1, giving "1.234.567". The test i > 0 keeps
    // a three-digit number from starting with a mark, and the sign was removed earlier so that
    // -123 does not become "-.123".
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, u'.');
    return (negativo ? u"-"_s : QString()) + inteiro + s.right(3);
}

// "Cartão Crédito - REDEVenda em 01/06/26 de R$ 1.000,00 Parc.1/3"
QString TextoCartao(TLinha& l) {
    // When PARCPELAADMINISTRADORA is "S" the total is written as 1 whatever NUMEROPARCELAS holds,
    // so the first instalment reads "1/1" there and "1/3" for an ordinary sale in three.
    const QString parcela =
        QString::number(l.Inteiro(u"NUMEROPARCELA")) + u"/"_s +
        (l.Texto(u"PARCPELAADMINISTRADORA") == u"S"_s ? u"1"_s
                                                      : QString::number(l.Inteiro(u"NUMEROPARCELAS")));
    // The padding to 16 characters is removed again by trimmed(), so the amount follows "R$ "
    // directly at any length.
    const QString valor =
        (Moeda(l.Valor(u"VALORVENDA")).rightJustified(16) + u" Parc."_s + parcela).trimmed();
    return u"Cartão "_s + (l.Texto(u"CARTAODEBITOCREDITO") == u"C"_s ? u"Crédito"_s : u"Débito"_s) +
           u" - "_s + l.Texto(u"APELIDO") + u"Venda em "_s + DataCurta(l.Data(u"DATALANCAMENTO")) +
           u" de R$ "_s + valor;
}

// Numeric codes are normalised through an integer, so "1", " 01 " and "001" all give "001". A code
// that is not a number is padded as text, "A1" becoming "0A1", and an empty one gives "000".
// Longer codes are not cut.
QString CodigoBanco3(const QString& codigo) {
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    return ok ? u"%1"_s.arg(n, 3, 10, QLatin1Char('0')) : codigo.trimmed().rightJustified(3, u'0');
}

// Gives the history without the entity's name, which the caller adds once it knows whether an
// account fell back. anterior is the finished text of the previous entry of the same row,
// including such a name, so RepeteAnterior returns it as it stands and ignores the prefix.
QString Historico(const TRegra& r, TLinha& l, const QString& anterior) {
    const QString prefixo = QString::fromUtf16(r.Prefixo);
    switch (r.Historico) {
    case THistorico::Coluna:
        return prefixo + l.Texto(r.ColunaHistorico);
    case THistorico::RepeteAnterior:
        return anterior;
    case THistorico::Cartao:
        return prefixo + TextoCartao(l);
    case THistorico::DevolucaoDesconto:
        return prefixo + l.Texto(u"DOCUMENTOPARCELA") + u" Vcto: "_s + DataCurta(l.Data(u"DATAVENCIMENTO")) +
               u" "_s + l.Texto(u"NOMECLIENTE");
    case THistorico::ChequeAvulso: {
        QString obs = l.Texto(u"OBSERVACAO");
        // The pair is replaced first so that a Windows line break becomes one space; handling the
        // single characters first would leave two. The history has to stay on one line.
        obs.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
        const QString favorecido = l.Texto(u"FAVORECIDO");
        return prefixo + l.Texto(u"NUMEROCHEQUE") + u" - "_s + u"Bco: "_s + l.Texto(u"CODIGOBANCO") +
               u" - "_s + obs + (favorecido.trimmed().isEmpty() ? QString() : u" - Fav: "_s + favorecido);
    }
    case THistorico::OperacaoCheque:
        return prefixo + l.Texto(u"CHEQUE") + u" Bco: "_s + CodigoBanco3(l.Texto(u"CODIGOBANCO"));
    }
    return prefixo;
}

// Returns the account as stored, untrimmed, and possibly blank when no source has one; deciding
// what to do with a blank account is left to MantemLancamento. alternativa is only ever set to
// true, never cleared, so one flag can be passed for both sides of an entry.
QString ResolveConta(const TConta& c, TLinha& l, const TContasIntegracao& contas, bool& alternativa) {
    switch (c.Origem) {
    case TOrigemConta::Nenhuma:
        return {};
    case TOrigemConta::Coluna:
        return l.Texto(c.Coluna);
    case TOrigemConta::Integracao:
        return contas.Conta(c.Integracao);
    case TOrigemConta::Alternativa: {
        const QString propria = l.Texto(c.Coluna);
        // Blanks alone count as no account, since fixed-width columns may be padded. The flag is
        // raised as soon as the row's own account is missing, whatever the integration account
        // turns out to hold.
        if (!propria.trimmed().isEmpty()) return propria;
        alternativa = true;
        return contas.Conta(c.Integracao);
    }
    case TOrigemConta::Transito: {
        const QString transito = contas.Conta(c.Integracao);
        return transito.trimmed().isEmpty() ? l.Texto(c.Coluna) : transito;
    }
    }
    return {};
}

} // namespace

const QStringList& CamposLancamentoContabil() {
    // The two Reduzido names are filled in by TListaLancamentos::Lancamento and depend on a chart
    // being set. The list is created once and shared by all callers.
    static const QStringList campos = {u"Data"_s,
                                       u"Lote"_s,
                                       u"Documento"_s,
                                       u"ContaDebito"_s,
                                       u"ContaDebitoReduzido"_s,
                                       u"ContaCredito"_s,
                                       u"ContaCreditoReduzido"_s,
                                       u"Historico"_s,
                                       u"Valor"_s,
                                       u"Origem"_s,
                                       u"PkOrigem"_s,
                                       u"TipoOrigem"_s,
                                       u"iPkParcelasPagasBaixa"_s,
                                       u"iPkMovtoContaCorrente"_s,
                                       u"CNPJEmpresa"_s};
    return campos;
}

QString TextoTipoOrigem(int TipoOrigem) {
    // The position in the list is the TipoOrigem number used in Familias() and in AberturaOrigem,
    // so new texts go at the end and the three places change together. For example 3 gives "Baixa
    // Pagar"; 0 and numbers outside the list give an empty text.
    static const QStringList textos = {QString(),
                                       u"Título a Pagar"_s,
                                       u"Título a Receber"_s,
                                       u"Baixa Pagar"_s,
                                       u"Baixa Receber"_s,
                                       u"Movimento de Conta Corrente"_s,
                                       u"Desconto de Duplicata"_s,
                                       u"Operações com Cheques"_s,
                                       u"Crédito Cliente"_s,
                                       u"Crédito Fornecedor"_s,
                                       u"Transf.entre Contas Correntes"_s,
                                       u"Cheques Avulsos"_s};
    return TipoOrigem >= 0 && TipoOrigem < textos.size() ? textos[TipoOrigem] : QString();
}

// Reads the current record only, turning each text field into an account stored under the field's
// name. The names used in the rules with Int, Alt and Tra must therefore match column names of
// this dataset. A closed or empty dataset gives a set with nothing defined.
TContasIntegracao TContasIntegracao::DoRegistro(const TClientDataSet& Contas) {
    TContasIntegracao c;
    if (!Contas.Active() || Contas.IsEmpty()) return c;
    for (int i = 0; i < Contas.FieldCount(); ++i) {
        const TField* f = Contas.Fields(i);
        // Fields of other types, such as numeric keys, hold no account codes and are passed over.
        if (f->DataType() == ftString || f->DataType() == ftFixedChar || f->DataType() == ftMemo)
            c.Define(f->FieldName(), f->AsString());
    }
    return c;
}

void TListaLancamentos::Lancamento(TLancamentoContabil&& l) {
    // Without a chart the entry is stored as it came, with its reduced codes untouched. With one
    // they are always overwritten, and a missing account gets an empty code without a lookup.
    if (plano_) {
        l.ContaDebitoReduzido = l.ContaDebito.isEmpty() ? QString() : plano_->value(l.ContaDebito);
        l.ContaCreditoReduzido = l.ContaCredito.isEmpty() ? QString() : plano_->value(l.ContaCredito);
    }
    Lancamentos.push_back(std::move(l));
}

// Sorts pointers, leaving the entries themselves in the order they were generated. The pointers
// refer into Lancamentos, so the result must not be used after another entry is added or the list
// is destroyed.
std::vector<const TLancamentoContabil*> TListaLancamentos::PorData() const {
    std::vector<const TLancamentoContabil*> r;
    r.reserve(Lancamentos.size());
    for (const TLancamentoContabil& l : Lancamentos)
        r.push_back(&l);
    // The stable sort keeps entries of the same date in generation order, so the entries of one
    // row stay together and a transit entry still follows the payment it belongs to.
    std::stable_sort(r.begin(), r.end(), [](const TLancamentoContabil* a, const TLancamentoContabil* b) {
        return a->Data < b->Data;
    });
    return r;
}

// Derived from the run table, so the two cannot drift apart. A type with two runs appears twice,
// each time with its own title.
const std::vector<TExecucaoLancamentos>& ExecucoesLancamentos() {
    static const std::vector<TExecucaoLancamentos> execucoes = [] {
        std::vector<TExecucaoLancamentos> e;
        for (const TFamilia& f : Familias())
            e.push_back({f.Tipo, f.Titulo});
        return e;
    }();
    return execucoes;
}

// ComContas and SemContas are exact complements: an entry with only one account filled in counts
// as lacking accounts. Only blankness is tested here; whether an account exists in the chart is a
// matter for EstadoConta.
bool MantemLancamento(TFiltroContas Filtro, const QString& Debito, const QString& Credito) {
    const bool ambas = !Debito.trimmed().isEmpty() && !Credito.trimmed().isEmpty();
    switch (Filtro) {
    case TFiltroContas::ComContas:
        return ambas;
    case TFiltroContas::SemContas:
        return !ambas;
    case TFiltroContas::Todos:
        break;
    }
    return true;
}

void GeraLancamentosContabeis(const TOpcoesLancamentos& Opcoes, const TContasIntegracao& Contas,
                              TFonteLancamentos& Fonte, TDestinoLancamentos& Destino) {
    Destino.Inicio();
    const QString documento(7, u' ');
    // Must be the same blank test that ResolveConta uses for Transito. With a transit account, a
    // payment by cheque credits it and a second entry moves the amount to the bank; without one,
    // the first entry credits the bank directly and the second has to be left out, or the bank
    // would be credited twice.
    const bool comTransito = !Contas.Conta(u"ContaTransitPagtoCheque").trimmed().isEmpty();
    for (const TFamilia& f : Familias()) {
        // Tested before opening, so the providers of unmarked runs are never queried.
        if (!Opcoes.Marcado(f.Tipo)) continue;
        // Several runs open the same provider with other parameters, so each run is read to its
        // end before the next one is opened.
        TClientDataSet& ds = Fonte.Abre(QString::fromUtf16(f.Provider), f.Extras);
        ds.First();
        // ComItens looks at the rows of the provider, not at the entries made from them. A heading
        // can therefore appear with nothing below it when the conditions or the filter drop
        // everything.
        if (Opcoes.Cabecalhos == TCabecalhosGrupos::Todos ||
            (Opcoes.Cabecalhos == TCabecalhosGrupos::ComItens && !ds.IsEmpty()))
            Destino.Grupo(QString::fromUtf16(f.Titulo));
        TLinha l(ds);
        for (; !ds.Eof(); ds.Next()) {
            // Starts empty for each row, so a repeated history can never come from another row.
            QString anterior;
            for (const TRegra& r : f.Regras) {
                Currency valor;
                // Compares addresses, not text, so a rule must use the kTaxa constant itself and
                // not a literal with the same characters.
                if (r.Valor == kTaxa)
                    valor = l.Valor(u"VALORPARCELA") - l.Valor(u"VALORRECEBER");
                else
                    valor = l.Valor(r.Valor);
                bool faz = true;
                switch (r.Condicao) {
                case TCondicao::Sempre:
                    break;
                case TCondicao::NaoZero:
                    // The amount is tested unrounded, and a negative one also passes.
                    faz = !valor.IsZero();
                    break;
                case TCondicao::TaxaNaoZero:
                    // The fee is a difference and may leave a remainder below one cent: 0.004
                    // rounds to 0.00 and makes no entry, while 0.005 or more is a matter of how
                    // Rounded treats halves.
                    faz = !valor.Rounded(2).IsZero();
                    break;
                case TCondicao::ComTransito:
                    faz = comTransito;
                    break;
                case TCondicao::Debito:
                    faz = l.Texto(u"DEBITOCREDITO") == u"D"_s;
                    break;
                case TCondicao::NaoDebito:
                    faz = l.Texto(u"DEBITOCREDITO") != u"D"_s;
                    break;
                }
                // A rule left out here does not touch anterior, so the next repeated history takes
                // the text of the last rule that did apply.
                if (!faz) continue;
                bool alternativa = false;
                TLancamentoContabil e;
                e.ContaDebito = ResolveConta(r.Debito, l, Contas, alternativa);
                e.ContaCredito = ResolveConta(r.Credito, l, Contas, alternativa);
                e.Historico = Historico(r, l, anterior);
                // the entity's name once per entry, however many of its accounts fell back
                if (alternativa) e.Historico += u" - "_s + l.Texto(u"NOMEENTIDADE");
                // Must come before the filter. If the payment entry is dropped because the
                // supplier has no account, the transit entry after it may still have both of its
                // accounts and needs this text.
                anterior = e.Historico;
                if (!MantemLancamento(Opcoes.Filtro, e.ContaDebito, e.ContaCredito)) continue;
                e.Data = l.Data(f.ColunaData);
                e.Lote = Opcoes.Lote;
                e.Documento = documento;
                // The stored amount keeps four decimals, while the texts show two, so the sum of
                // the entries does not pick up a cent of rounding from each row.
                e.Valor = valor.Rounded(4);
                e.PkOrigem = l.Inteiro(f.ColunaPk);
                e.TipoOrigem = f.TipoOrigem;
                e.iPkParcelasPagasBaixa = l.Inteiro(f.ColunaParcela);
                e.iPkMovtoContaCorrente = l.Inteiro(f.ColunaMovto);
                e.CNPJEmpresa = Opcoes.CnpjEmpresa;
                Destino.Lancamento(std::move(e));
            }
        }
    }
}

// The trim serves only the blank test; the lookup uses the code exactly as given, so it must match
// a key of the chart character for character. Synthetic accounts are in the chart but are told
// apart from valid ones.
TEstadoConta EstadoConta(const QString& Conta, const TPlanoContasDescricao& Plano) {
    if (Conta.trimmed().isEmpty()) return TEstadoConta::NaoInformada;
    const auto it = Plano.constFind(Conta);
    if (it == Plano.constEnd()) return TEstadoConta::NaoLocalizada;
    return it->Sintetica ? TEstadoConta::Sintetica : TEstadoConta::Valida;
}

// An entry is struck out if either side is anything but Valida, or if both sides are the same
// account, since it would then debit and credit one account with no net effect.
bool RiscaLancamento(const QString& Debito, const QString& Credito, const TPlanoContasDescricao& Plano) {
    return EstadoConta(Debito, Plano) != TEstadoConta::Valida ||
           EstadoConta(Credito, Plano) != TEstadoConta::Valida || Debito == Credito;
}

TAberturaOrigem AberturaOrigem(int TipoOrigem, int PkOrigem) {
    // Runs without a key column deliver 0, so their entries have nothing to open whatever their
    // type.
    if (PkOrigem == 0) return {};
    switch (TipoOrigem) {
    case 1:
        return {u"AbreCadTituloPagar"_s, {PkOrigem}};
    case 2:
        return {u"AbreCadTituloReceber"_s, {PkOrigem}};
    case 3:
        return {u"AbreCadBaixaTitulosPagar"_s, {PkOrigem}};
    case 4:
        return {u"AbreCadBaixaTitulosReceber"_s, {PkOrigem}};
    case 5:
        return {u"AbreCadLancamentoContaCorrente"_s, {PkOrigem}};
    case 6:
        return {u"AbreCadDescontoDuplicatas"_s, {PkOrigem}};
    case 7:
        return {u"AbreCadControleCheque"_s, {PkOrigem}};
    case 8:
        // Types 8 and 9 share one screen, told apart by the letter passed before the key: type 9
        // with key 120 gives the arguments "F", 120. The order of the arguments matters to whoever
        // receives them.
        return {u"AbreCadCreditosEntidades"_s, {u"C"_s, PkOrigem}};
    case 9:
        return {u"AbreCadCreditosEntidades"_s, {u"F"_s, PkOrigem}};
    case 10:
        return {u"AbreCadTransferenciaContaCorrente"_s, {PkOrigem}};
    case 11:
        return {u"AbreCadCheques"_s, {PkOrigem}};
    default:
        return {};
    }
}

// TipoConta has its own numbering, unrelated to TipoOrigem: 3 means a card administrator here and
// a payment in AberturaOrigem. The key is passed on even when it is 0, and unlisted types open the
// integration accounts screen with no arguments.
TAberturaOrigem AberturaContaAnalise(int TipoConta, int PkOrigem) {
    switch (TipoConta) {
    case 1:
        return {u"AbreCadHistorico"_s, {PkOrigem}};
    case 2:
    case 3:
        return {u"AbreCadAdmCartaoCredito"_s, {PkOrigem}};
    case 4:
    case 5:
    case 6:
        return {u"AbreCadContaCorrente"_s, {PkOrigem}};
    case 7:
    case 8:
        return {u"AbreCadClientes"_s, {PkOrigem}};
    case 9:
    case 10:
        return {u"AbreCadFornecedores"_s, {PkOrigem}};
    default:
        return {u"AbreCadContasIntegracaoContabil"_s, {}};
    }
}

// Strikes out an account that is marked synthetic with exactly "S" or that has no link to the
// chart, shown by a key of 0. It is the counterpart of RiscaLancamento for a single account,
// working from values already read instead of a lookup.
bool RiscaContaAnalise(const QString& Sintetico, int PkPlanoContas) {
    return Sintetico == u"S"_s || PkPlanoContas == 0;
}
