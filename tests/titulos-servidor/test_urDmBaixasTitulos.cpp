// The modules of settlements through the host in-process: which instalments are offered for
// settlement, an instalment's settlements newest first, and the dates from which each paid row of
// an instalment settled several times runs.
#include "ApoioTitulos.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/CodigoDataRequest.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_ur_dm_baixas_titulos {

using namespace Qt::StringLiterals;
using namespace apoiotitulos;
using cenario::TCenarioEmpresas;

namespace {

// The scenario is built once and shared by the tests of the suite, so rows written by one test
// remain for the next. That is why each test works with its own range of keys; reusing a key would
// collide with rows already there.
class ModulosBaixas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        // The base registrations go in before any test runs, because the títulos, accounts and
        // payment types used below refer to them.
        TDados(*c_).Cadastros();
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    // A fresh helper on each call, always over the same scenario, so a título created through one
    // D() is there for the instalment created through the next.
    TDados D() { return TDados(*c_); }
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* ModulosBaixas::c_ = nullptr;

// Day zero of Delphi dates. The filter cases send it for a bound that is not set: "so inicio"
// leaves the final due date at this value and still gets 2007, due in October.
const QDate kZero(1899, 12, 30);

// Payable instalments of company 1 in títulos 2000 (ACME, issued 02/03) and 2100 (BETA, issued
// 20/03), each with what sets it apart; receivable 2200 and company 3's 2300 as distractors.
void InstalmentsToSettle(TDados d, TCenarioEmpresas& c) {
    d.Titulo(2000, 1, "P", QDate(2026, 3, 2), 100);
    d.Titulo(2100, 1, "P", QDate(2026, 3, 20), 101);
    // key, título, due date, value, open value, extra columns
    d.Parcela(2001, 2000, 1, QDate(2026, 4, 10), u"100"_s);          // plain open
    // The optional value after the face value is what remains open. 2002 keeps 40 of 100, which
    // lets the "valor igual" case tell the two amounts apart.
    d.Parcela(2002, 2000, 2, QDate(2026, 5, 10), u"100"_s, u"40"_s); // partly settled
    d.Parcela(2003, 2000, 3, QDate(2026, 6, 10), u"100"_s, u"0"_s);  // settled
    d.Parcela(2004, 2000, 4, QDate(2026, 7, 10), u"100"_s);          // renegotiated
    d.Parcela(2005, 2000, 5, QDate(2026, 8, 10), u"100"_s);          // cancelled
    d.Parcela(2006, 2000, 6, QDate(2026, 9, 10), u"100"_s);          // lost
    d.Parcela(2007, 2000, 7, QDate(2026, 10, 10), u"100"_s);         // discounted
    // No occurrence is added for this one below, so it keeps the status it was created with. Its
    // zero open value alone must keep it out of the default list.
    d.Parcela(2008, 2000, 8, QDate(2026, 11, 10), u"100"_s, u"0"_s); // no open value, open status
    // The extra columns and their values start with a comma because they continue lists that
    // already have entries. Type 5 and account 2 are given to this instalment alone, so the "tipo"
    // and "conta" cases must return just 2101.
    d.Parcela(2101, 2100, 1, QDate(2026, 4, 20), u"55.50"_s, {},
              u", FK_TIPOPAGAMENTORECEBIMENTO, FK_CONTACORRENTE"_s, u", 5, 2"_s);
    c.Executa(u"update PARCPAGARRECEBER set APROVADO = 'S' where PK = 2001"_s);
    // The third argument is the status the occurrence gives the instalment. 2004, 2005 and 2006
    // still have 100 open, so their absence from the results can come only from statuses 7, 8 and
    // 9.
    d.Ocorrencia(92002, 2002, 10, QDate(2026, 3, 15));
    d.Ocorrencia(92003, 2003, 11, QDate(2026, 3, 15));
    d.Ocorrencia(92004, 2004, 7, QDate(2026, 3, 15));
    d.Ocorrencia(92005, 2005, 8, QDate(2026, 3, 15));
    d.Ocorrencia(92006, 2006, 9, QDate(2026, 3, 15));
    d.Ocorrencia(92007, 2007, 2, QDate(2026, 3, 15));
    d.Titulo(2200, 1, "R", QDate(2026, 3, 2), 100);
    d.Parcela(2201, 2200, 1, QDate(2026, 4, 10), u"100"_s);
    d.Titulo(2300, 3, "P", QDate(2026, 3, 2), 103);
    d.Parcela(2301, 2300, 1, QDate(2026, 4, 10), u"100"_s);
}

// The expected lists are exact, and later tests add payable instalments to company 1 in the same
// scenario. The test therefore counts on running first, which is the order of definition that
// GoogleTest follows by default.
TEST_F(ModulosBaixas, InstalmentsToSettleFollowEveryCondition) {
    InstalmentsToSettle(D(), C());
    auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspTitulosBaixar"_s);
    // The defaults are the values that switch a filter off: kZero for dates, 0 for keys and "N"
    // for flags. A case names just the filters it turns on, so a difference from "abertas" comes
    // from those.
    struct Case {
        const char* nome;
        const char16_t* liquidado = u"N";
        QDate vencIni = kZero, vencFim = kZero;
        int tipoPgto = 0, conta = 0, entidade = 0;
        const char16_t* valorIgual = u"N";
        const char16_t* valor = u"0";
        const char16_t* aprovacao = u"N";
        QDate emisIni = kZero, emisFim = kZero;
        const char16_t* exclueDescontadas = u"N";
        QList<int> esperado = {};
    };
    // "vencimento" takes 15/04 to 31/05: 2002 (10/05) and 2101 (20/04) fit, while 2001 (10/04) and
    // 2007 (10/10) do not. "emissao final" ends on 02/03, the very day título 2000 was issued, so
    // that bound is inclusive. "valor igual" with 40 finds 2002, whose face value is 100, so the
    // open value is the one compared.
    const Case cases[] = {
        // Newest due date first; open value, and not 7, 8, 9, 11.
        {.nome = "abertas", .esperado = {2007, 2002, 2101, 2001}},
        // "S": settled ones and those without open value too, never 7, 8, 9.
        {.nome = "liquidadas", .liquidado = u"S", .esperado = {2008, 2007, 2003, 2002, 2101, 2001}},
        {.nome = "vencimento",
         .vencIni = QDate(2026, 4, 15),
         .vencFim = QDate(2026, 5, 31),
         .esperado = {2002, 2101}},
        {.nome = "so inicio", .vencIni = QDate(2026, 5, 1), .esperado = {2007, 2002}},
        {.nome = "emissao", .emisIni = QDate(2026, 3, 10), .esperado = {2101}},
        {.nome = "emissao final", .emisFim = QDate(2026, 3, 2), .esperado = {2007, 2002, 2001}},
        {.nome = "tipo", .tipoPgto = 5, .esperado = {2101}},
        {.nome = "conta", .conta = 2, .esperado = {2101}},
        {.nome = "entidade", .entidade = 100, .esperado = {2007, 2002, 2001}},
        {.nome = "valor igual", .valorIgual = u"S", .valor = u"40", .esperado = {2002}},
        {.nome = "aprovadas", .aprovacao = u"S", .esperado = {2001}},
        {.nome = "sem descontadas", .exclueDescontadas = u"S", .esperado = {2002, 2101, 2001}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsTitulosBaixar"_s);
        Abre(*s->prov, ds,
             {{u"Liquidado", QString::fromUtf16(c.liquidado)},
              {u"VencimentoInicial", c.vencIni},
              {u"VencimentoFinal", c.vencFim},
              {u"FK_TipoPgto", c.tipoPgto},
              {u"Fk_Bancos", 0},
              {u"Fk_TipoCobranca", 0},
              {u"Fk_ContaCorrente", c.conta},
              {u"sValorIgual", QString::fromUtf16(c.valorIgual)},
              {u"nValorParcela",
               QVariant::fromValue(Currency::FromString(QString::fromUtf16(c.valor)).value())},
              {u"cRequerAprovacao", QString::fromUtf16(c.aprovacao)},
              {u"FK_Empresas", 1},
              {u"FK_Entidades", c.entidade},
              {u"sPagarReceber", u"P"_s},
              {u"EmissaoInicial", c.emisIni},
              {u"EmissaoFinal", c.emisFim},
              {u"cExclueParcComDuplDescontadas", QString::fromUtf16(c.exclueDescontadas)}});
        // The keys are compared as an ordered list, so a wrong sort fails as surely as a wrong
        // filter. The case name in the message tells which round of the loop failed.
        EXPECT_EQ(Coluna(ds), c.esperado) << c.nome;
    }
    // The same read for company 3, where Maria has no rights, must end in an error. An empty
    // result would not pass.
    TClientDataSet ds(u"cdsTitulosBaixar"_s);
    EXPECT_THROW(Abre(*s->prov, ds,
                      {{u"Liquidado", u"N"_s},
                       {u"FK_Empresas", 3},
                       {u"sPagarReceber", u"P"_s},
                       {u"sValorIgual", u"N"_s},
                       {u"cRequerAprovacao", u"N"_s},
                       {u"cExclueParcComDuplDescontadas", u"N"_s}}),
                 ERemoteError);
}

// Instalment 2401 of 300.00 settled three times, 100.00 each, on 10/03, 20/03 and 25/03 (the
// settlement keys out of date order on purpose); on the receivable side the same for 2501.
void ThreeSettlements(TDados d, int titulo, const char* lado) {
    // The other keys are derived from the título: for 2400 the instalment is 2401, the settlements
    // 2410 to 2412 and the paid rows 2420 to 2422. A caller must leave that range free.
    const int parcela = titulo + 1;
    d.Titulo(titulo, 1, lado, QDate(2026, 3, 1));
    d.Parcela(parcela, titulo, 1, QDate(2026, 3, 5), u"300"_s);
    const QDate datas[] = {QDate(2026, 3, 10), QDate(2026, 3, 20), QDate(2026, 3, 25)};
    // What is open just before each payment, not after it: 300 less 100 gives 200, and less
    // another 100 gives 100, which the third payment clears.
    const char16_t* abertos[] = {u"300", u"200", u"100"};
    for (int i = 0; i < 3; ++i) {
        d.Baixa(titulo + 10 + i, 1, lado, datas[i]);
        // The last argument marks the payment that closes the instalment, here the third one,
        // where 100 is paid out of 100 open.
        d.Paga(titulo + 20 + i, titulo + 10 + i, parcela, QString::fromUtf16(abertos[i]), u"100"_s, i == 2);
    }
}

TEST_F(ModulosBaixas, EachPaidRowRunsFromTheLatestEarlierSettlementOnBothSides) {
    struct Lado {
        const char* lado;
        int titulo;
        const char16_t *modulo, *provedor;
    };
    // Each side has its own module and provider but must give the same answers, so one table of
    // expectations serves both.
    const Lado lados[] = {
        {"P", 2400, u"DMCadBaixaTitulosPagar", u"dspCadBaixaTitulosPagar"},
        {"R", 2500, u"DMCadBaixaTitulosReceber", u"dspCadBaixaTitulosReceber"},
    };
    for (const Lado& l : lados) {
        ThreeSettlements(D(), l.titulo, l.lado);
        auto s = C().EntraMaria(QString::fromUtf16(l.modulo), QString::fromUtf16(l.provedor));
        struct Linha {
            int baixa;
            QDate ultimo; // null: none before
            int posteriores;
        };
        // For 2411, paid on 20/03, the earlier payment is 10/03 and one settlement follows. For
        // 2412, paid on 25/03, both others are earlier and the result must be 20/03, with none
        // after it.
        const Linha linhas[] = {
            {l.titulo + 10, {}, 2},
            {l.titulo + 11, QDate(2026, 3, 10), 1},
            // the latest earlier date, not the first settlement's
            {l.titulo + 12, QDate(2026, 3, 20), 0},
        };
        for (const Linha& c : linhas) {
            TClientDataSet ds(u"cdsBaixa"_s);
            Abre(*s->prov, ds, {{u"PK", c.baixa}, {u"FK_EMPRESAS", 1}});
            // A fatal check, because the nested rows and fields read below belong to the current
            // settlement and mean nothing without one.
            ASSERT_EQ(ds.RecordCount(), 1) << l.lado << c.baixa;
            TClientDataSet pagas(u"cdsParcelasPagas"_s);
            // The paid rows come inside the settlement's own packet. This binds the second dataset
            // to that field instead of making another request.
            pagas.SetDataSetField(ds.FieldByName(u"QParcelasPagas"));
            ASSERT_EQ(pagas.RecordCount(), 1);
            TField* ultimo = pagas.FieldByName(u"ULTIMOPAGAMENTO");
            // The first settlement has no earlier payment, and the field must then be null. The
            // null test comes before any conversion so that an absent date is not read as day
            // zero.
            if (c.ultimo.isNull())
                EXPECT_TRUE(ultimo->IsNull()) << l.lado << c.baixa;
            else
                EXPECT_EQ(ToQDate(ultimo->AsDateTime()), c.ultimo) << l.lado << c.baixa;
            EXPECT_EQ(pagas.FieldByName(u"QTDEPARCPOSTERIORES")->AsInteger(), c.posteriores)
                << l.lado << c.baixa;
            // The P is part of the document the test data gives every instalment, not the side:
            // the receivable 2501 is also "P2501".
            EXPECT_EQ(pagas.FieldByName(u"DOCUMENTOPARCELA")->AsString(), u"P%1"_s.arg(l.titulo + 1));
        }
    }
}

TEST_F(ModulosBaixas, AnInstalmentsSettlementsComeNewestFirst) {
    // Two settlements of one day: the higher key is the newer.
    D().Titulo(2600, 1, "P", QDate(2026, 3, 1));
    D().Parcela(2601, 2600, 1, QDate(2026, 3, 5), u"300"_s);
    // 2610 and 2612 share 20/03 and 2611 is dated 10/03, so neither key order nor insertion order
    // gives the expected result. Date descending, then key descending, gives 2612, 2610, 2611.
    const QDate datas[] = {QDate(2026, 3, 20), QDate(2026, 3, 10), QDate(2026, 3, 20)};
    const char16_t* abertos[] = {u"300", u"200", u"100"};
    for (int i = 0; i < 3; ++i) {
        D().Baixa(2610 + i, 1, "P", datas[i]);
        D().Paga(2620 + i, 2610 + i, 2601, QString::fromUtf16(abertos[i]), u"100"_s, i == 2);
    }
    auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspBaixas"_s);
    TClientDataSet ds(u"cdsBaixas"_s);
    Abre(*s->prov, ds, {{u"iFK_Parcela", 2601}});
    EXPECT_EQ(Coluna(ds), (QList<int>{2612, 2610, 2611}));

    // A second provider of the same module, opened through the session already in use.
    auto r = s->Provedor(u"dspRefreshTitulo"_s);
    TClientDataSet refresh(u"cdsRefresh"_s);
    Abre(*r, refresh, {{u"iPk", 2601}});
    ASSERT_EQ(refresh.RecordCount(), 1);
    EXPECT_FALSE(refresh.FieldByName(u"FK_STATUS")->IsNull());
}

// A settlement header with one paid row of `pago` out of the open value `aberto` of instalment
// `parcela`, paid in cash from account 1 (the database writes its bank movement).
void NovaBaixa(TClientDataSet& ds, int pk, int parcela, const QDate& data, const char16_t* aberto,
               const char16_t* pago, bool total) {
    // Binding comes before the appends so that the paid row is stored under the new header.
    // Nothing is sent here: both rows stay pending, and the caller chooses between applying
    // through the dataset, which yields an error count, and sending Delta() to the provider, which
    // also yields the messages.
    TClientDataSet pagas(u"cdsParcelasPagas"_s);
    pagas.SetDataSetField(ds.FieldByName(u"QParcelasPagas"));
    const Currency valorPago = Currency::FromString(pago).value();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(pk);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    ds.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
    ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
    ds.FieldByName(u"NUMEROBAIXA")->SetAsInteger(pk);
    // The document is built from the key, so 2710 becomes "B2710", the text by which the history
    // test recognises the settlement.
    ds.FieldByName(u"DOCUMENTOBAIXA")->SetAsString(u"B%1"_s.arg(pk));
    ds.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(data));
    ds.FieldByName(u"PAGARRECEBER")->SetAsString(u"P"_s);
    ds.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(valorPago);
    ds.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"N"_s);
    // The header is posted before the paid row is appended, since the nested dataset adds its rows
    // to the master's current record.
    ds.Post();
    pagas.Append();
    // The paid row's key is the settlement's plus 1000, for example 3710 for 2710. Keys chosen by
    // new tests must leave both values free.
    pagas.FieldByName(u"PK")->SetAsInteger(pk + 1000);
    pagas.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(pk);
    pagas.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(parcela);
    pagas.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    // Interest, discount, rebate and late charge are all zero, so the amount paid and the amount
    // taken off the instalment are equal in every use of this helper.
    for (const char16_t* zero : {u"VALORJUROS", u"VALORDESCONTO", u"VALORABATIMENTOS", u"VALORMORA"})
        pagas.FieldByName(QString::fromUtf16(zero))->SetAsCurrency(Currency(0));
    pagas.FieldByName(u"VALORBAIXA")->SetAsCurrency(valorPago);
    pagas.FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(valorPago);
    // The open value as the client saw it before paying. Two clients may send the same figure, as
    // the test of the two stations does with 100.
    pagas.FieldByName(u"VALORPARCELA")->SetAsCurrency(Currency::FromString(aberto).value());
    // The flag is the caller's word and is not worked out here. The tests pass false for 100 out
    // of 300 and true for 200 out of 200.
    pagas.FieldByName(u"BAIXATOTAL")->SetAsString(total ? u"S"_s : u"N"_s);
    pagas.Post();
}

// What the server holds for an instalment at one moment: its current status and what is still
// open.
struct TSituacao {
    int status;
    int aberto; // in cents
};

// A new dataset is opened on every call, so the answer is the state on the server now and not rows
// kept from an earlier check.
TSituacao Situacao(TRemoteDataProvider& refresh, int parcela) {
    TClientDataSet ds(u"cdsRefresh"_s);
    Abre(refresh, ds, {{u"iPk", parcela}});
    // The raw currency value has four decimal places, so dividing by 100 leaves cents: 200.00 is
    // 2000000 raw and becomes 20000. Whole cents let the checks compare plain integers.
    return {ds.FieldByName(u"FK_STATUS")->AsInteger(),
            int(ds.FieldByName(u"VALOREMABERTOPARCELA")->AsCurrency().Raw() / 100)};
}

// Partial then total settlement through the settlement provider, the instalment's history as the
// título forms read it, and the deletion of the latest settlement through the list of settlements.
TEST_F(ModulosBaixas, SettlementsSavedThroughTheProviderDriveTheInstalment) {
    D().Titulo(2700, 1, "P", QDate(2026, 3, 1));
    D().Parcela(2701, 2700, 1, QDate(2026, 3, 30), u"300"_s);
    auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
    auto refresh = s->Provedor(u"dspRefreshTitulo"_s);
    TClientDataSet ds(u"cdsBaixa"_s);
    // No settlement has key -1, so the dataset opens empty but with its fields and nested datasets
    // defined, ready for an append.
    Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
    NovaBaixa(ds, 2710, 2701, QDate(2026, 3, 20), u"300", u"100", false);
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    // 100 of 300 paid gives status 10 with 200.00 still open. The client sends neither figure for
    // the instalment; both come from saving the settlement.
    EXPECT_EQ(Situacao(*refresh, 2701).status, 10);
    EXPECT_EQ(Situacao(*refresh, 2701).aberto, 20000);

    // The settlement as read back: its movement, written by the database for the amount paid.
    Abre(*s->prov, ds, {{u"PK", 2710}, {u"FK_EMPRESAS", 1}});
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"DESCRICAOTIPOPAGAMENTO")->AsString(), u"Dinheiro"_s);
    EXPECT_EQ(ds.FieldByName(u"CONTACORRENTE")->AsString(), u"1234"_s);
    EXPECT_TRUE(ds.FieldByName(u"PKLCTOSIMPLIFICADO")->IsNull());
    TClientDataSet movimentos(u"cdsMovimentos"_s);
    movimentos.SetDataSetField(ds.FieldByName(u"QMovtoContaCorrente"));
    ASSERT_EQ(movimentos.RecordCount(), 1);
    // The movement carries the 100 paid, not the instalment's 300, and is a debit because money
    // leaves the account.
    EXPECT_EQ(movimentos.FieldByName(u"VALOR")->AsCurrency(), Currency(100));
    EXPECT_EQ(movimentos.FieldByName(u"DEBITOCREDITO")->AsString(), u"D"_s);

    // The history shows which settlement wrote the occurrence.
    auto historico = C().EntraMaria(u"DmCadTitulosReceber"_s, u"dspHistoricoTitulo"_s);
    TClientDataSet h(u"cdsHistorico"_s);
    Abre(*historico->prov, h, {{u"iPk", 2701}});
    // Status 1 dates from the instalment's creation and 10 from the partial settlement, so the
    // oldest occurrence comes first. The Last() below depends on that order to reach the
    // settlement's row.
    EXPECT_EQ(Coluna(h, u"FK_STATUSPARCPAGARRECEBER"_s), (QList<int>{1, 10}));
    h.Last();
    EXPECT_EQ(h.FieldByName(u"DESCRICAOSTATUS")->AsString(), u"Bx.Parcial"_s);
    EXPECT_EQ(h.FieldByName(u"PKBAIXAPAGARRECEBER")->AsInteger(), 2710);
    EXPECT_EQ(h.FieldByName(u"DOCUMENTOBAIXA")->AsString(), u"B2710"_s);
    EXPECT_EQ(h.FieldByName(u"VALORBAIXA")->AsCurrency(), Currency(100));
    EXPECT_EQ(h.FieldByName(u"CONTACORRENTE")->AsString(), u"1234"_s);

    TClientDataSet segunda(u"cdsBaixa"_s);
    Abre(*s->prov, segunda, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
    // The open value sent is the 200 left by the first settlement, and paying all of it takes the
    // instalment to status 11.
    NovaBaixa(segunda, 2711, 2701, QDate(2026, 3, 25), u"200", u"200", true);
    ASSERT_EQ(segunda.ApplyUpdates(0), 0);
    EXPECT_EQ(Situacao(*refresh, 2701).status, 11);
    EXPECT_EQ(Situacao(*refresh, 2701).aberto, 0);

    // The latest settlement goes first; the first one cannot go while a later one exists.
    auto baixas = s->Provedor(u"dspBaixas"_s);
    TClientDataSet lista(u"cdsBaixas"_s);
    Abre(*baixas, lista, {{u"iFK_Parcela", 2701}});
    ASSERT_EQ(Coluna(lista), (QList<int>{2711, 2710}));
    // The list is newest first, so its last row is 2710, the older settlement and the one that
    // must be refused.
    lista.Last();
    lista.Delete();
    // The delta goes straight to the provider because the test needs the error's text, and the
    // dataset's own ApplyUpdates returns just a count.
    const TApplyResult recusada = baixas->ApplyUpdates(lista.Delta(), 0);
    ASSERT_EQ(recusada.ErrorCount, 1);
    EXPECT_TRUE(recusada.Errors[0].Message.contains(u"possue uma ou mais baixas posteriores."_s))
        << recusada.Errors[0].Message.toStdString();
    // The refused deletion is still pending in the dataset. Without cancelling it, 2710 would
    // travel again with the deletion of 2711.
    lista.CancelUpdates();
    lista.First();
    lista.Delete();
    ASSERT_EQ(lista.ApplyUpdates(0), 0);
    // Deleting the second settlement undoes exactly its effect: the 200.00 is open again and the
    // status returns from 11 to 10.
    EXPECT_EQ(Situacao(*refresh, 2701).status, 10);
    EXPECT_EQ(Situacao(*refresh, 2701).aberto, 20000);
    // The bank movement written for 2711 must go with it, or the account would still show the
    // payment.
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 2711"_s), 0);
}

// Two stations settle the same open value: while the first one's transaction is open the second
// meets its lock; once the first commits the second is told the instalment changed, and once the
// first rolls back the second goes through.
TEST_F(ModulosBaixas, TwoStationsCannotSettleTheSameOpenValueTwice) {
    // The field fim is the request that ends the first station's transaction, and segundaAceita
    // says whether the second station's retry must then succeed.
    struct Case {
        int titulo;
        int fim;
        bool segundaAceita;
    };
    const Case cases[] = {{2800, drCommit, false}, {2900, drRollBack, true}};
    for (const Case& c : cases) {
        const int parcela = c.titulo + 1;
        D().Titulo(c.titulo, 1, "P", QDate(2026, 3, 1));
        D().Parcela(parcela, c.titulo, 1, QDate(2026, 3, 30), u"100"_s);
        // Two users give two separate sessions, which the test needs: a lock held by one
        // transaction is seen as a conflict only from another.
        auto primeira = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
        auto segunda = C().EntraChefe(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
        TClientDataSet a(u"cdsBaixa"_s), b(u"cdsBaixa"_s);
        Abre(*primeira->prov, a, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
        Abre(*segunda->prov, b, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
        // Both settlements are prepared before either is sent, so each one carries 100 as the open
        // value and claims to pay it in full.
        NovaBaixa(a, c.titulo + 10, parcela, QDate(2026, 3, 20), u"100", u"100", true);
        NovaBaixa(b, c.titulo + 11, parcela, QDate(2026, 3, 20), u"100", u"100", true);
        // With the transaction opened by request, the apply that follows does not commit by
        // itself. The first station's changes and locks stay pending until the request at the end
        // of the case.
        primeira->prov->DataRequest(QVariant(int(drIniciaTransacao)));
        ASSERT_EQ(primeira->prov->ApplyUpdates(a.Delta(), 0).ErrorCount, 0);
        // The lock of the first: the second fails at once and writes nothing.
        EXPECT_EQ(segunda->prov->ApplyUpdates(b.Delta(), 0).ErrorCount, 1);
        primeira->prov->DataRequest(QVariant(c.fim));
        // The same delta is sent again. The earlier attempt went straight to the provider, so the
        // dataset still holds its rows as pending.
        const TApplyResult r = segunda->prov->ApplyUpdates(b.Delta(), 0);
        if (c.segundaAceita) {
            EXPECT_EQ(r.ErrorCount, 0);
        } else {
            ASSERT_EQ(r.ErrorCount, 1);
            EXPECT_TRUE(r.Errors[0].Message.contains(
                u"A parcela P%1 foi alterada por outra baixa. Consulte-a novamente."_s.arg(parcela)))
                << r.Errors[0].Message.toStdString();
        }
        // Either way exactly one payment remains: the first station's after the commit, the
        // second's after the rollback. The open value checked next is therefore 100 less 100, not
        // 100 less 200.
        EXPECT_EQ(
            C().Conta(
                u"select count(*) from PARCELASPAGASBAIXA where FK_PARCELAPAGARRECEBER = %1"_s.arg(parcela)),
            1);
        EXPECT_EQ(
            C().Conta(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = %1"_s.arg(parcela)), 0);
    }
}

// A receipt paid by cheque: the settlement, its paid row, the cheque and the cheque's first
// occurrence travel as one packet, two levels deep.
TEST_F(ModulosBaixas, AReceiptCarriesItsChequeAndTheChequesHistory) {
    D().Titulo(3400, 1, "R", QDate(2026, 3, 1));
    D().Parcela(3401, 3400, 1, QDate(2026, 3, 30), u"80"_s);
    auto s = C().EntraMaria(u"DMCadBaixaTitulosReceber"_s, u"dspCadBaixaTitulosReceber"_s);
    TClientDataSet ds(u"cdsBaixa"_s);
    Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
    TClientDataSet pagas(u"cdsParcelasPagas"_s), cheques(u"cdsCheques"_s), historico(u"cdsHistoricoCheque"_s);
    // The binding runs from the outside in. The history field belongs to the cheques dataset, so
    // the cheques must be bound to the settlement before the history can be bound to them.
    pagas.SetDataSetField(ds.FieldByName(u"QParcelasPagas"));
    cheques.SetDataSetField(ds.FieldByName(u"QControleCheques"));
    historico.SetDataSetField(cheques.FieldByName(u"QHistoricoCheque"));
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(3410);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(2);
    ds.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(QDate(2026, 3, 28)));
    ds.FieldByName(u"PAGARRECEBER")->SetAsString(u"R"_s);
    ds.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(Currency(80));
    // The opposite of what NovaBaixa sends for cash: this receipt asks for no bank movement on
    // insertion.
    ds.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"S"_s);
    ds.Post();
    pagas.Append();
    pagas.FieldByName(u"PK")->SetAsInteger(3420);
    pagas.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(3410);
    pagas.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(3401);
    pagas.FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency(80));
    pagas.FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(Currency(80));
    pagas.FieldByName(u"VALORPARCELA")->SetAsCurrency(Currency(80));
    pagas.FieldByName(u"BAIXATOTAL")->SetAsString(u"S"_s);
    pagas.Post();
    cheques.Append();
    cheques.FieldByName(u"PK")->SetAsInteger(3430);
    cheques.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(3410);
    cheques.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    cheques.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    cheques.FieldByName(u"CHEQUE")->SetAsString(u"000123"_s);
    cheques.FieldByName(u"VALOR")->SetAsCurrency(Currency(80));
    cheques.Post();
    // The history row is stored under the cheque that is current, so the cheque is posted first,
    // just as the settlement was posted before its own details.
    historico.Append();
    historico.FieldByName(u"PK")->SetAsInteger(3440);
    historico.FieldByName(u"FK_CONTROLECHEQUE")->SetAsInteger(3430);
    historico.FieldByName(u"FK_STATUSCHEQUE")->SetAsInteger(1);
    historico.FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(FromQDate(QDate(2026, 3, 28)));
    historico.Post();
    // One call sends all four rows. The database checks that follow look at each foreign key as
    // well as the primary key, so a row saved without its link to the parent would not count.
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(
        C().Conta(u"select count(*) from CONTROLECHEQUE where PK = 3430 and FK_BAIXAPAGARRECEBER = 3410"_s),
        1);
    EXPECT_EQ(
        C().Conta(u"select count(*) from HISTORICOCHEQUE where PK = 3440 and FK_CONTROLECHEQUE = 3430"_s), 1);
    // 80 was received out of 80 open, so the instalment must come out at status 11.
    EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(3401)"_s), 11);

    // The settlement is read again by key and new nested datasets are bound to it, so the keys
    // compared below come from the server and not from the rows typed above.
    Abre(*s->prov, ds, {{u"PK", 3410}, {u"FK_EMPRESAS", 1}});
    TClientDataSet lidos(u"cdsCheques"_s), lidosHistorico(u"cdsHistoricoCheque"_s);
    lidos.SetDataSetField(ds.FieldByName(u"QControleCheques"));
    lidosHistorico.SetDataSetField(lidos.FieldByName(u"QHistoricoCheque"));
    EXPECT_EQ(Coluna(lidos), (QList<int>{3430}));
    EXPECT_EQ(Coluna(lidosHistorico), (QList<int>{3440}));
    EXPECT_EQ(ds.FieldByName(u"DESCRICAOTIPORECEBIMENTO")->AsString(), u"Cheque"_s);
}

// The providers that read an instalment by the key the client sends: one of company 3's títulos
// is refused whole, one of company 2 (MARIA's) answers.
TEST_F(ModulosBaixas, ReadsByKeyStayInTheUsersCompanies) {
    D().Titulo(5500, 2, "P", QDate(2026, 3, 2));
    D().Parcela(5501, 5500, 1, QDate(2026, 4, 10), u"100"_s);
    D().Titulo(5600, 3, "P", QDate(2026, 3, 2), 103);
    D().Parcela(5601, 5600, 1, QDate(2026, 4, 10), u"100"_s);
    struct Case {
        const char16_t *provedor, *parametro;
    };
    // The two providers name the instalment key differently, so the parameter travels with the
    // provider in each case.
    const Case cases[] = {{u"dspDadosTituloBaixa", u"FK_ParcPagarReceber"}, {u"dspRefreshTitulo", u"iPk"}};
    for (const Case& c : cases) {
        const std::string nome = QString::fromUtf16(c.provedor).toStdString();
        auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, QString::fromUtf16(c.provedor));
        TClientDataSet ds(u"cds"_s);
        // The permitted read comes first and shows that the provider and its parameter work; the
        // refusal below can then be put down to the company.
        ASSERT_NO_THROW(Abre(*s->prov, ds, {{c.parametro, 5501}})) << nome;
        EXPECT_EQ(ds.RecordCount(), 1) << nome;
        // A try block is used instead of EXPECT_THROW because the message matters too: any other
        // remote error must not pass for a refusal of rights. A read that succeeds reaches
        // ADD_FAILURE.
        try {
            Abre(*s->prov, ds, {{c.parametro, 5601}});
            ADD_FAILURE() << nome << ": company 3's instalment answered " << ds.RecordCount() << " rows";
        } catch (const ERemoteError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf16(cenario::kMariaSemDireito)) << nome;
        }
    }
}

// A nested row of another company under a settlement of the user's is not shown: the whole read
// is refused.
TEST_F(ModulosBaixas, ANestedRowOfAnotherCompanyRefusesTheRead) {
    D().Baixa(5700, 1, "P", QDate(2026, 3, 20));
    auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
    TClientDataSet ds(u"cdsBaixa"_s);
    // This first read must succeed. It shows that settlement 5700 is readable by itself, so the
    // later refusal is due to the movement added in between.
    Abre(*s->prov, ds, {{u"PK", 5700}, {u"FK_EMPRESAS", 1}});
    ASSERT_EQ(ds.RecordCount(), 1);
    C().Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (5702, 3, '5702', 'S')"_s);
    // The movement belongs to company 3 but points to settlement 5700 of company 1. It is written
    // by direct SQL, outside the providers and their checks.
    C().Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_BAIXAPAGARRECEBER,\n"
                "  DEBITOCREDITO, DATAEMISSAO, VALOR) values (5701, 3, 5702, 5700, 'C', '2026-03-20', 10)"_s);
    try {
        Abre(*s->prov, ds, {{u"PK", 5700}, {u"FK_EMPRESAS", 1}});
        ADD_FAILURE() << "the settlement came with company 3's movement";
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf16(cenario::kMariaSemDireito));
    }
    // The scenario is shared and settlement 5700 stays in it. A later test reads company 1's
    // settlements together, and this movement left in place would have that read refused as well.
    C().Executa(u"delete from MOVTOCONTACORRENTE where PK = 5701"_s);
}

// A settlement is saved with the connection's user on insert and on change, whatever user the
// client wrote in it.
TEST_F(ModulosBaixas, ASettlementKeepsTheSessionsUser) {
    D().Titulo(5800, 1, "P", QDate(2026, 3, 1));
    D().Parcela(5801, 5800, 1, QDate(2026, 3, 30), u"300"_s);
    const QString usuario = u"select FK_USUARIO from BAIXAPAGARRECEBER where PK = 5810"_s;
    {
        auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
        TClientDataSet ds(u"cdsBaixa"_s);
        Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
        NovaBaixa(ds, 5810, 5801, QDate(2026, 3, 20), u"300", u"100", false);
        // The row is still a pending insertion, so editing it changes what will be inserted. The
        // packet arrives as one new settlement that names the other user.
        ds.First();
        ds.Edit();
        ds.FieldByName(u"FK_USUARIO")->SetAsInteger(cenario::kPkChefe);
        ds.Post();
        ASSERT_EQ(ds.ApplyUpdates(0), 0);
        // The stored user is Maria, who owns the session, and not the one written in the packet.
        EXPECT_EQ(C().Conta(usuario), cenario::kPkMaria);
    }
    auto s = C().EntraChefe(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
    TClientDataSet ds(u"cdsBaixa"_s);
    Abre(*s->prov, ds, {{u"PK", 5810}, {u"FK_EMPRESAS", 1}});
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.Edit();
    // Now the roles are reversed: the chief saves and the packet names Maria. She is already the
    // stored user, so this line changes nothing, and the OBSERVACAO below is what makes the row
    // differ and be sent.
    ds.FieldByName(u"FK_USUARIO")->SetAsInteger(cenario::kPkMaria);
    ds.FieldByName(u"OBSERVACAO")->SetAsString(u"REVISTA"_s);
    ds.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(usuario), cenario::kPkChefe);
}

// A settlement of the user's company cannot pay an instalment of another company.
TEST_F(ModulosBaixas, ASettlementPaysOnlyInstalmentsOfTheUsersCompanies) {
    D().Titulo(5900, 3, "P", QDate(2026, 3, 1), 103);
    D().Parcela(5901, 5900, 1, QDate(2026, 3, 30), u"300"_s);
    auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
    TClientDataSet ds(u"cdsBaixa"_s);
    Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
    // The header is valid for company 1; the fault lies in the paid row alone, which points to
    // company 3's instalment 5901.
    NovaBaixa(ds, 5910, 5901, QDate(2026, 3, 20), u"300", u"100", false);
    const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(r.Errors[0].Message, QString::fromUtf16(cenario::kMariaSemDireito));
    EXPECT_EQ(C().Conta(u"select count(*) from PARCELASPAGASBAIXA where FK_PARCELAPAGARRECEBER = 5901"_s), 0);
    // The header must be missing too. A settlement left without its paid row would mean that the
    // refusal came after part of the packet had been kept.
    EXPECT_EQ(C().Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = 5910"_s), 0);
}

// A settlement changed and another that only carries a refused paid row travel in one apply: the
// check of the second (a read in the apply's transaction) does not commit the first, so the
// refusal leaves both as they were.
TEST_F(ModulosBaixas, AFailedApplyLeavesEarlierRowsOfTheSameApplyUnwritten) {
    D().Titulo(6000, 3, "P", QDate(2026, 3, 1), 103);
    D().Parcela(6001, 6000, 1, QDate(2026, 3, 30), u"300"_s);
    D().Baixa(6030, 1, "P", QDate(2026, 3, 20));
    D().Baixa(6040, 1, "P", QDate(2026, 3, 21));
    auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
    TClientDataSet ds(u"cdsBaixa"_s);
    // Key 0 opens the company's settlements instead of a single one, which puts 6030 and 6040 in
    // the same dataset and so in the same delta.
    Abre(*s->prov, ds, {{u"PK", 0}, {u"FK_EMPRESAS", 1}});
    TClientDataSet pagas(u"cdsParcelasPagas"_s);
    pagas.SetDataSetField(ds.FieldByName(u"QParcelasPagas"));
    ASSERT_TRUE(ds.Locate(u"PK"_s, 6030));
    ds.Edit();
    ds.FieldByName(u"OBSERVACAO")->SetAsString(u"MUDADA"_s);
    ds.Post();
    // The nested dataset follows the master's position, so moving to 6040 decides which settlement
    // the paid row below belongs to. The header of 6040 itself is not edited.
    ASSERT_TRUE(ds.Locate(u"PK"_s, 6040));
    pagas.Append();
    pagas.FieldByName(u"PK")->SetAsInteger(6041);
    pagas.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(6040);
    pagas.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(6001);
    pagas.FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency(10));
    pagas.FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(Currency(10));
    pagas.FieldByName(u"VALORPARCELA")->SetAsCurrency(Currency(300));
    pagas.FieldByName(u"BAIXATOTAL")->SetAsString(u"N"_s);
    pagas.Post();
    const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(r.Errors[0].Message, QString::fromUtf16(cenario::kMariaSemDireito));
    // The change to 6030 is valid by itself. Its absence shows that the refusal of the row under
    // 6040 undid the whole apply.
    EXPECT_EQ(
        C().Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = 6030 and OBSERVACAO = 'MUDADA'"_s), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from PARCELASPAGASBAIXA where PK = 6041"_s), 0);
}

// A settlement written by a boleto return batch stays whoever sends its deletion: the list of an
// instalment's settlements and the receivable settlement register both answer with the forms'
// message, and the instalment stays settled. The batch's other settlement, written by hand
// afterwards, goes.
TEST_F(ModulosBaixas, ASettlementOfABoletoBatchIsNotDeletedByAForgedPacket) {
    D().Titulo(6500, 1, "R", QDate(2026, 3, 1));
    D().Parcela(6501, 6500, 1, QDate(2026, 3, 30), u"100"_s);
    C().Executa(u"insert into LOTEBOLETOS (PK, FK_EMPRESAS, ENVIORETORNO) values (6510, 1, 'R')"_s);
    D().Baixa(6520, 1, "R", QDate(2026, 3, 20));
    D().Paga(6521, 6520, 6501, u"100"_s, u"60"_s, false);
    // The link to the batch is added by SQL after the settlement exists, and to 6520 alone. 6530
    // stays without a batch so that the two can be told apart.
    C().Executa(u"update BAIXAPAGARRECEBER set FK_LOTEBOLETOS = 6510 where PK = 6520"_s);
    D().Baixa(6530, 1, "R", QDate(2026, 3, 25));
    // 6520 took 60 of the 100, so 40 was open and this payment clears it.
    D().Paga(6531, 6530, 6501, u"40"_s, u"40"_s, true);
    const QString msg = u"Baixa não pode ser eliminada pois refere-se a um Lote de Boletos."_s;

    // the list deletes the latest settlement first
    auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspBaixas"_s);
    TClientDataSet lista(u"cdsBaixas"_s);
    Abre(*s->prov, lista, {{u"iFK_Parcela", 6501}});
    ASSERT_EQ(Coluna(lista), (QList<int>{6530, 6520}));
    lista.First();
    lista.Delete();
    // The deletion of 6530 must be accepted first. While it existed, 6520 could be refused for
    // having a later settlement, and the batch rule would not be what is tested.
    const TApplyResult ultima = s->prov->ApplyUpdates(lista.Delta(), 0);
    ASSERT_EQ(ultima.ErrorCount, 0) << ultima.Errors[0].Message.toStdString();
    // The delta was sent straight to the provider, so the dataset still counts the deletion as
    // pending. Opening it again clears that and leaves 6520 as the current row for the next
    // deletion.
    Abre(*s->prov, lista, {{u"iFK_Parcela", 6501}});
    ASSERT_EQ(Coluna(lista), (QList<int>{6520}));
    lista.Delete();
    const TApplyResult r = s->prov->ApplyUpdates(lista.Delta(), 0);
    ASSERT_EQ(r.Errors.size(), 1u);
    EXPECT_EQ(r.Errors[0].Message, msg);

    // The same settlement by the second route, the receivable register, where it is deleted as a
    // header instead of as a line in the instalment's list.
    auto reg = C().EntraMaria(u"DMCadBaixaTitulosReceber"_s, u"dspCadBaixaTitulosReceber"_s);
    TClientDataSet baixa(u"cdsBaixa"_s);
    Abre(*reg->prov, baixa, {{u"PK", 6520}, {u"FK_EMPRESAS", 1}});
    ASSERT_EQ(baixa.RecordCount(), 1);
    baixa.Delete();
    const TApplyResult rr = reg->prov->ApplyUpdates(baixa.Delta(), 0);
    ASSERT_EQ(rr.Errors.size(), 1u);
    EXPECT_EQ(rr.Errors[0].Message, msg);

    EXPECT_EQ(C().Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = 6520"_s), 1);
    EXPECT_EQ(C().Conta(u"select count(*) from PARCELASPAGASBAIXA where PK = 6521"_s), 1);
    // With 6530 gone and 6520 kept, 60 of 100 remains paid, so the status is 10 and not 11.
    EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(6501)"_s), 10);
}

} // namespace

} // namespace teste_ur_dm_baixas_titulos
