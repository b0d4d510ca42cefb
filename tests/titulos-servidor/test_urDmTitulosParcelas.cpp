// The modules of títulos and instalments through the host in-process: a título saved with its
// nested instalments and apportionment, the lists of open instalments, of instalments to cancel,
// to approve and of generated expenses, the reimbursement calculation, and the providers that
// run inside the transaction the client opened for a título.
#include "ApoioTitulos.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/CodigoDataRequest.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_ur_dm_titulos_parcelas {

using namespace Qt::StringLiterals;
using namespace apoiotitulos;
using cenario::TCenarioEmpresas;

namespace {

// The tests of this suite work against one scenario, built once and held in a static pointer, and
// there is no per-test set-up or clean-up. What one test commits is therefore still in the
// database when the next one runs. That is why a test keeps to its own range of keys (1000, 1100,
// 1200 and so on) and narrows its lists by company, supplier or dates; a new test needs a free
// range, and rows that no earlier filter would pick up.
class ModulosTitulos : public ::testing::Test {
protected:
    // Runs once before the first test. Cadastros() has to come before any título is made, because
    // the tests refer to records they do not insert themselves: supplier 100, for example, is read
    // back as ACME LTDA and document type 1 as DUPLICATA.
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        TDados d(*c_);
        d.Cadastros();
    }
    // The suite owns the scenario through a raw pointer, so it is freed here, after the last test.
    // The connections the tests open are local variables and are gone by then; one kept in a
    // static would outlive the scenario it came from.
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    // Gives a new TDados over the shared scenario at each call. The object is a temporary that
    // lasts for one statement, so a título and its instalments are linked through the keys passed
    // in, not through anything the object remembers.
    TDados D() { return TDados(*c_); }
    static TCenarioEmpresas* c_;
};

// The in-class line only declares the static pointer; this is the definition the linker needs. It
// stays null until SetUpTestSuite runs, so C() and D() must not be used from static initialisers.
TCenarioEmpresas* ModulosTitulos::c_ = nullptr;

// Issue date shared by most títulos here. The occurrences and settlements are dated after it, from
// 3 March 2026 on, and the cancellation list is also opened with this day as both ends of its
// issue period, so moving it means checking those dates too.
const QDate kEmissao(2026, 3, 2);

// Follows one título through its whole life on the wire: an empty dataset is opened for its
// structure, the título, two instalments and one cost centre are sent in a single save, the result
// is checked in the tables and by reading it back, then an instalment is changed and sent again.
// It ends with a read the user has no right to.
TEST_F(ModulosTitulos, APayableTituloIsSavedWithItsTwoInstalmentsAndApportionment) {
    // The apportionment row further down refers to this cost centre by key 7, and its description
    // ADM is what the read-back expects, so it has to be in the table before the save.
    C().Executa(
        u"insert into CENTROCUSTO (PK, FK_EMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (7, 1, '01', 'ADM')"_s);
    auto s = C().EntraMaria(u"DmCadTitulosPagar"_s, u"dspCadTitulosPagar"_s);
    TClientDataSet ds(u"cdsTitulos"_s);
    // Key -1 matches no título, so the answer carries the fields and the nested datasets but no
    // rows. The assertion that follows makes sure the Append really starts from an empty dataset.
    Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
    ASSERT_EQ(ds.RecordCount(), 0);
    TClientDataSet parcelas(u"cdsParcelas"_s);
    // The instalments live in a field of the título's row. Rows added through this dataset belong
    // to the título that is current in ds and travel with it: no ApplyUpdates is called on
    // parcelas or centros, just the one on ds.
    parcelas.SetDataSetField(ds.FieldByName(u"QParcTitulosPagar"));
    TClientDataSet centros(u"cdsCentros"_s);
    centros.SetDataSetField(ds.FieldByName(u"QApropriacaoCentroCusto"));
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(1000);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    ds.FieldByName(u"FK_TIPODOCUMENTO")->SetAsInteger(1);
    ds.FieldByName(u"PAGARRECEBER")->SetAsString(u"P"_s);
    ds.FieldByName(u"LCTOSIMPLIFICADO")->SetAsString(u"N"_s);
    ds.FieldByName(u"DOCUMENTO")->SetAsString(u"NF 77"_s);
    ds.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kEmissao));
    // The amount is parsed from text, not written as a floating-point literal, so the cents are
    // exact. With 1000.01 the two instalments cannot be equal, which makes a lost or misplaced
    // cent visible.
    ds.FieldByName(u"VALORORIGINAL")->SetAsCurrency(Currency::FromString(u"1000.01").value());
    ds.FieldByName(u"VALORTOTAL")->SetAsCurrency(Currency::FromString(u"1000.01").value());
    ds.FieldByName(u"QUANTIDADEPARCELAS")->SetAsInteger(2);
    // The título is posted before its instalments are appended, so that there is a current parent
    // row for the nested rows to belong to.
    ds.Post();
    struct Parc {
        int pk, numero;
        QDate vencimento;
        const char16_t* valor;
    };
    // The instalments add up to the título: 500.01 + 500.00 = 1000.01, with the odd cent on the
    // first one.
    const Parc ps[] = {{1001, 1, QDate(2026, 4, 2), u"500.01"}, {1002, 2, QDate(2026, 5, 2), u"500.00"}};
    for (const Parc& p : ps) {
        parcelas.Append();
        parcelas.FieldByName(u"PK")->SetAsInteger(p.pk);
        parcelas.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(1000);
        parcelas.FieldByName(u"NUMERODAPARCELA")->SetAsInteger(p.numero);
        parcelas.FieldByName(u"DOCUMENTOPARCELA")->SetAsString(u"NF 77/%1"_s.arg(p.numero));
        parcelas.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(FromQDate(p.vencimento));
        parcelas.FieldByName(u"VALORPARCELA")->SetAsCurrency(Currency::FromString(p.valor).value());
        parcelas.FieldByName(u"VALORTOTAL")->SetAsCurrency(Currency::FromString(p.valor).value());
        // A client that claims the instalment is already paid does not make it so.
        parcelas.FieldByName(u"VALOREMABERTOPARCELA")->SetAsCurrency(Currency(0));
        parcelas.FieldByName(u"APROVADO")->SetAsString(u"N"_s);
        parcelas.Post();
    }
    centros.Append();
    centros.FieldByName(u"PK")->SetAsInteger(1003);
    centros.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(1000);
    centros.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    centros.FieldByName(u"FK_CENTROCUSTO")->SetAsInteger(7);
    // One cost centre takes the whole título, so 100 per cent goes with the full 1000.01.
    centros.FieldByName(u"PERCENTUAL")->SetAsFloat(100);
    centros.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromString(u"1000.01").value());
    centros.Post();
    // Zero is the number of errors tolerated, and the return value is the number found. It is an
    // ASSERT because everything below reads what this save wrote.
    ASSERT_EQ(ds.ApplyUpdates(0), 0);

    EXPECT_EQ(C().Conta(u"select count(*) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = 1000"_s), 2);
    // Open for their whole totals: 500.01 and 500.00.
    EXPECT_EQ(C().Conta(u"select sum(VALOREMABERTOPARCELA * 100) from PARCPAGARRECEBER\n"
                        "where FK_TITULOPAGARRECEBER = 1000"_s),
              100001);
    EXPECT_EQ(C().Conta(u"select count(*) from APROPRIACAOCENTROCUSTO where FK_TITULOPAGARRECEBER = 1000"_s),
              1);

    // Read back: instalments with their current status, the cost centre with its code.
    Abre(*s->prov, ds, {{u"PK", 1000}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
    ASSERT_EQ(ds.RecordCount(), 1);
    // The supplier's name and the document type's description were never sent; the client sent
    // keys 100 and 1. They show that the read joins the related records.
    EXPECT_EQ(ds.FieldByName(u"NOMEFORNECEDOR")->AsString(), u"ACME LTDA"_s);
    EXPECT_EQ(ds.FieldByName(u"TIPODOCUMENTO")->AsString(), u"DUPLICATA"_s);
    TClientDataSet lidas(u"cdsParcelas"_s);
    lidas.SetDataSetField(ds.FieldByName(u"QParcTitulosPagar"));
    EXPECT_EQ(Coluna(lidas), (QList<int>{1001, 1002}));
    // No status or occurrence was sent with the instalments, yet both read back as 1, which the
    // next check shows to be "Em Aberto": a new instalment is open without the client saying so.
    EXPECT_EQ(Coluna(lidas, u"FK_STATUS"_s), (QList<int>{1, 1}));
    lidas.First();
    EXPECT_EQ(lidas.FieldByName(u"STATUSATUAL")->AsString(), u"Em Aberto"_s);
    TClientDataSet centrosLidos(u"cdsCentros"_s);
    centrosLidos.SetDataSetField(ds.FieldByName(u"QApropriacaoCentroCusto"));
    EXPECT_EQ(centrosLidos.FieldByName(u"DESCRICAOCENTROCUSTO")->AsString(), u"ADM"_s);

    // Changing an unsettled instalment's total moves its open value with it (the título's total
    // follows, as the form keeps it).
    ds.Edit();
    // Keeps the título equal to the sum of its instalments after the change below: 600.00 for the
    // first plus the untouched 500.00 of the second makes 1100.00.
    ds.FieldByName(u"VALORTOTAL")->SetAsCurrency(Currency::FromString(u"1100.00").value());
    ds.Post();
    lidas.First();
    lidas.Edit();
    lidas.FieldByName(u"VALORTOTAL")->SetAsCurrency(Currency::FromString(u"600.00").value());
    // A deliberately wrong open value. The instalment has no settlement, so the stored value must
    // follow the new total and become 600, not the 1 sent here.
    lidas.FieldByName(u"VALOREMABERTOPARCELA")->SetAsCurrency(Currency(1));
    lidas.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = 1001"_s), 600);

    // Another company's títulos are not hers to read.
    try {
        // The refusal has to come from the company in the parameters, as key 0 is not one of the
        // títulos made here. Abre is expected to throw; the line after it is reached only if the
        // read was answered, and then reports the failure.
        Abre(*s->prov, ds, {{u"PK", 0}, {u"FK_EMPRESAS", 3}, {u"sLctoSimplificado", u"N"_s}});
        ADD_FAILURE() << "leu a empresa 3";
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf16(cenario::kMariaSemDireito));
    }
}

// Exercises the four parameters of the list used when an action on one instalment is extended to
// others of the same título. The five instalments differ only in number, due date and status, so
// each expected list shows the effect of one combination.
TEST_F(ModulosTitulos, OpenInstalmentsFollowRefreshNumberAndLaterOnes) {
    // Título 1100 with instalments 1 to 5; the third is cancelled, the fifth lost.
    D().Titulo(1100, 1, "R", kEmissao);
    // Instalment n gets key 1100 + n and falls due on the 10th of month 3 + n, so number 1 is due
    // in April and number 5 in August. Due date, number and key all rise together, which keeps the
    // expected order unambiguous.
    for (int n = 1; n <= 5; ++n)
        D().Parcela(1100 + n, 1100, n, QDate(2026, 3 + n, 10), u"100"_s);
    // The first argument is the occurrence's own key, the second the instalment, the third the
    // status: 8 cancels instalment 3 and 9 marks instalment 5 as lost.
    D().Ocorrencia(91103, 1103, 8, QDate(2026, 3, 5));
    D().Ocorrencia(91105, 1105, 9, QDate(2026, 3, 5));
    auto s = C().EntraMaria(u"DmCadTitulosReceber"_s, u"dspParcelasEmAberto"_s);
    struct Case {
        const char16_t* refresh;
        int numero;
        const char16_t* posteriores;
        QList<int> esperado;
    };
    // With sRefresh "S" the number and the status are ignored. With "N", number 2 and later ones,
    // the candidates are 3, 4 and 5; 3 is cancelled and 5 lost, so 1104 is left. With sPosteriores
    // "N" the candidates are 1, 3, 4 and 5, which leaves 1101 and 1104. Number 0 has the whole
    // título after it, while after number 4 there is just the lost one, so the list is empty.
    const Case cases[] = {
        {u"S", 2, u"S", {1101, 1102, 1103, 1104, 1105}}, // every instalment
        {u"N", 2, u"S", {1104}},                         // open ones after the second
        {u"N", 2, u"N", {1101, 1104}},                   // open ones but the second
        {u"N", 0, u"S", {1101, 1102, 1104}},
        {u"N", 4, u"S", {}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsParcelasEmAberto"_s);
        Abre(*s->prov, ds,
             {{u"iPkTitulo", 1100},
              {u"sRefresh", QString::fromUtf16(c.refresh)},
              {u"iNumeroParcela", c.numero},
              {u"sPosteriores", QString::fromUtf16(c.posteriores)}});
        // The parameters are added to the message so that a failure names its case. The cast to
        // char prints the letter; a char16_t would not be printed as one.
        EXPECT_EQ(Coluna(ds), c.esperado) << char(c.refresh[0]) << c.numero << char(c.posteriores[0]);
    }
    TClientDataSet ds(u"cdsParcelasEmAberto"_s);
    Abre(*s->prov, ds,
         {{u"iPkTitulo", 1100}, {u"sRefresh", u"S"_s}, {u"iNumeroParcela", 0}, {u"sPosteriores", u"N"_s}});
    // The full list is in the order 1101 to 1105, as the first case above showed, so two steps
    // from the first row reach 1103, the cancelled one.
    ds.First();
    ds.Next();
    ds.Next();
    EXPECT_EQ(ds.FieldByName(u"DESCRICAOSTATUS")->AsString(), u"Cancelado"_s);
}

// First checks which statuses each filter value lets through, then uses the same list to save a
// reinstatement and a cancellation together. The título belongs to supplier 101, so the first part
// can shut out the payables of other tests by supplier alone.
TEST_F(ModulosTitulos, CancellationListSelectsByStatus) {
    // One instalment per status: open, protested, renegotiated, cancelled, lost.
    D().Titulo(1200, 1, "P", kEmissao, 101);
    const int status[] = {1, 6, 7, 8, 9};
    for (int i = 0; i < 5; ++i) {
        D().Parcela(1201 + i, 1200, i + 1, QDate(2026, 4, 10), u"10"_s);
        // Status 1 is the state of an instalment with no further occurrence, so nothing is written
        // for the first one; the other four get their status through an occurrence.
        if (status[i] != 1) D().Ocorrencia(91201 + i, 1201 + i, status[i], QDate(2026, 3, 6));
    }
    auto s = C().EntraMaria(u"DMCancelaTitulos"_s, u"dspCancelaTitulos"_s);
    struct Case {
        const char16_t* cancelados;
        QList<int> esperado;
    };
    // "T" gives the open, the protested and the cancelled instalment, "S" the cancelled one, and
    // "N" what "T" gives without it. The renegotiated 1203 and the lost 1205 appear in no case, as
    // neither can be cancelled or reinstated from this list.
    const Case cases[] = {
        {u"T", {1201, 1202, 1204}},
        {u"S", {1204}},
        {u"N", {1201, 1202}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsTitulos"_s);
        // 30 December 1899 is day zero of the date type the client uses, and stands for a bound
        // left blank: the instalments are due in April 2026 and are still listed although both
        // ends of each period hold that day.
        Abre(*s->prov, ds,
             {{u"iFk_Empresas", 1},
              {u"sPagarReceber", u"P"_s},
              {u"dEmissaoInicial", QDate(1899, 12, 30)},
              {u"dEmissaoFinal", QDate(1899, 12, 30)},
              {u"iPkEntidades", 101},
              {u"dVctoInicial", QDate(1899, 12, 30)},
              {u"dVctoFinal", QDate(1899, 12, 30)},
              {u"iFK_TipoPagto", 0},
              {u"iFK_Conta", 0},
              {u"sCancelados", QString::fromUtf16(c.cancelados)}});
        EXPECT_EQ(Coluna(ds), c.esperado) << char(c.cancelados[0]);
    }

    // Reinstating deletes the cancellation occurrence, cancelling writes one.
    TClientDataSet ds(u"cdsTitulos"_s);
    // Now the supplier is left open and the dates do the selecting. Using kEmissao for both ends
    // works because the bounds are inclusive. The due period starts on 5 April for a reason:
    // instalment 1001 of the first test is also a payable of company 1 issued on that day, but due
    // on 2 April, and must stay out of the list.
    Abre(*s->prov, ds,
         {{u"iFk_Empresas", 1},
          {u"sPagarReceber", u"P"_s},
          {u"dEmissaoInicial", kEmissao},
          {u"dEmissaoFinal", kEmissao},
          {u"iPkEntidades", 0},
          {u"dVctoInicial", QDate(2026, 4, 5)},
          {u"dVctoFinal", QDate(2026, 4, 30)},
          {u"iFK_TipoPagto", 0},
          {u"iFK_Conta", 0},
          {u"sCancelados", u"T"_s}});
    ASSERT_EQ(Coluna(ds), (QList<int>{1201, 1202, 1204}));
    TClientDataSet historico(u"cdsHistorico"_s);
    historico.SetDataSetField(ds.FieldByName(u"QHistorico"));
    // The nested history shows the occurrences of the row current in ds, so the list has to be
    // placed on 1204 before the history is touched. The count of 1 makes sure that the Delete
    // removes the cancellation and nothing else.
    ds.Locate(u"PK"_s, 1204);
    ASSERT_EQ(historico.RecordCount(), 1);
    historico.Delete();
    // Moving the list also moves the history: without this step the new occurrence would be
    // appended under 1204, the instalment just reinstated.
    ds.Locate(u"PK"_s, 1201);
    historico.Append();
    historico.FieldByName(u"PK")->SetAsInteger(91300);
    historico.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(1201);
    historico.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(8);
    historico.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 7)));
    historico.Post();
    // One save carries the deleted occurrence of 1204 and the new one of 1201. The current status
    // is then asked of the database procedure: 1204 is back to 1 and 1201 has gone to 8.
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(1204)"_s), 1);
    EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(1201)"_s), 8);
}

// Edits an instalment in the approval list, changing both the two columns the form offers and
// three it does not, and checks that the save succeeds while the three extra changes are dropped.
TEST_F(ModulosTitulos, ApprovalWritesOnlyTheApprovalAndTheAccount) {
    D().Titulo(1400, 1, "P", kEmissao);
    D().Parcela(1401, 1400, 1, QDate(2026, 6, 10), u"250"_s);
    D().Parcela(1402, 1400, 2, QDate(2026, 7, 10), u"250"_s);
    auto s = C().EntraMaria(u"DMAprovacaoTitulos"_s, u"dspAprovacaoTitulos"_s);
    TClientDataSet ds(u"cdsAprovacao"_s);
    // Kept in a variable because the list is opened twice with the same filter, before and after
    // the approval; the difference between the two answers is then due to the approval alone.
    const TParametros parametros = {{u"dVectoInicial", QDate(2026, 6, 1)},
                                    {u"dVectoFinal", QDate(2026, 7, 31)},
                                    {u"iFk_Empresas", 1},
                                    {u"cPagarReceber", u"P"_s},
                                    {u"iPkEntidades", 100}};
    Abre(*s->prov, ds, parametros);
    ASSERT_EQ(Coluna(ds), (QList<int>{1401, 1402}));
    ds.First();
    ds.Edit();
    ds.FieldByName(u"APROVADO")->SetAsString(u"S"_s);
    ds.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(2);
    // The grid is read only for these: a client that sends them anyway changes nothing.
    ds.FieldByName(u"VALORPARCELA")->SetAsCurrency(Currency(1));
    ds.FieldByName(u"DOCUMENTOPARCELA")->SetAsString(u"OUTRO"_s);
    ds.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(FromQDate(QDate(2030, 1, 1)));
    ds.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    // One query holds both halves of the rule. It counts the row only if APROVADO and the account
    // took the new values and the amount, document and due date are still those given when the
    // instalment was made, so a count of 0 means that at least one of the five is wrong.
    EXPECT_EQ(C().Conta(u"select count(*) from PARCPAGARRECEBER where PK = 1401 and APROVADO = 'S'\n"
                        "  and FK_CONTACORRENTE = 2 and VALORPARCELA = 250 and DOCUMENTOPARCELA = 'P1401'\n"
                        "  and DATAVENCIMENTO = '2026-06-10'"_s),
              1);
    // An approved instalment leaves the list.
    Abre(*s->prov, ds, parametros);
    EXPECT_EQ(Coluna(ds), (QList<int>{1402}));
}

// Checks reading and writing separately. MARIA cannot open company 3's list, so she could never
// build this change herself; the supervisor's dataset is used to produce it, and it is then sent
// through MARIA's provider, where the write has to be refused on its own account.
TEST_F(ModulosTitulos, ApprovalCannotReachAnotherCompanysInstalment) {
    D().Titulo(1450, 3, "P", kEmissao, 103);
    D().Parcela(1451, 1450, 1, QDate(2026, 6, 10), u"250"_s);
    const TParametros parametros = {{u"dVectoInicial", QDate(2026, 6, 1)},
                                    {u"dVectoFinal", QDate(2026, 6, 30)},
                                    {u"iFk_Empresas", 3},
                                    {u"cPagarReceber", u"P"_s},
                                    {u"iPkEntidades", 103}};
    auto maria = C().EntraMaria(u"DMAprovacaoTitulos"_s, u"dspAprovacaoTitulos"_s);
    TClientDataSet ds(u"cdsAprovacao"_s);
    EXPECT_THROW(Abre(*maria->prov, ds, parametros), ERemoteError);
    // The supervisor's change of that instalment, sent through her connection.
    auto chefe = C().EntraChefe(u"DMAprovacaoTitulos"_s, u"dspAprovacaoTitulos"_s);
    Abre(*chefe->prov, ds, parametros);
    ASSERT_EQ(Coluna(ds), (QList<int>{1451}));
    ds.Edit();
    ds.FieldByName(u"APROVADO")->SetAsString(u"S"_s);
    ds.Post();
    // The delta comes from a dataset opened by another connection. Calling the provider directly
    // returns the errors with their messages instead of just a count, so the text of the refusal
    // can be compared as well.
    const TApplyResult r = maria->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(r.Errors[0].Message, QString::fromUtf16(cenario::kMariaSemDireito));
    EXPECT_EQ(C().Conta(u"select count(*) from PARCPAGARRECEBER where PK = 1451 and APROVADO = 'S'"_s), 0);
}

// The reimbursements exist independently of the calculation that groups them. Taking one out of
// the nested list must clear its link, not delete it, and adding one must link the existing row,
// not insert a second.
TEST_F(ModulosTitulos, RemovingAReimbursementFromACalculationReleasesIt) {
    C().Executa(u"insert into APURACAOREEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DATA, VALOR)\n"
                "values (1500, 1, 100, 1, '2026-03-31', 30)"_s);
    // Makes 1501 and 1502 linked to calculation 1500 and 1503 free. As %1 appears twice, the same
    // number fills PK and CODIGO; the last check relies on CODIGO = PK to see that the code was
    // not overwritten.
    for (int i = 1; i <= 3; ++i)
        C().Executa(
            u"insert into REEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DATA, VALOR, DEBITOCREDITO,\n"
            "  FK_APURACAOREEMBOLSOS) values (%1, 1, 100, %1, '2026-03-10', 10, 'D', %2)"_s.arg(
                QString::number(1500 + i), i < 3 ? u"1500"_s : u"null"_s));
    auto s = C().EntraMaria(u"DMCadApuracaoReembolsos"_s, u"dspApuracao"_s);
    TClientDataSet ds(u"cdsApuracao"_s);
    Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", 1500}, {u"FK_Empresas", 1}});
    ASSERT_EQ(ds.RecordCount(), 1);
    TClientDataSet reembolsos(u"cdsReembolsos"_s);
    reembolsos.SetDataSetField(ds.FieldByName(u"QReembolsos"));
    ASSERT_EQ(Coluna(reembolsos), (QList<int>{1501, 1502}));
    reembolsos.Locate(u"PK"_s, 1501);
    // For the client this is an ordinary deletion of a nested row. The server has to turn it into
    // an update that empties FK_APURACAOREEMBOLSOS: afterwards the three reimbursements must still
    // be there, with 1501 linked to none.
    reembolsos.Delete();
    // Adding the free reimbursement 1503 links it.
    reembolsos.Append();
    // The appended row has the key of a reimbursement already in the table, so a plain insert
    // would break the primary key. VALOR and CODIGO are not filled in, and the check below wants
    // them still at 10 and 1503: linking must touch the link and leave the rest.
    reembolsos.FieldByName(u"PK")->SetAsInteger(1503);
    reembolsos.FieldByName(u"FK_APURACAOREEMBOLSOS")->SetAsInteger(1500);
    reembolsos.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    reembolsos.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    reembolsos.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from REEMBOLSOS where PK between 1501 and 1503"_s), 3);
    EXPECT_EQ(
        C().Conta(u"select count(*) from REEMBOLSOS where PK = 1501 and FK_APURACAOREEMBOLSOS is null"_s), 1);
    EXPECT_EQ(C().Conta(u"select count(*) from REEMBOLSOS where PK in (1502, 1503)\n"
                        "  and FK_APURACAOREEMBOLSOS = 1500 and VALOR = 10 and CODIGO = PK"_s),
              2);
}

// The list is one of títulos joined to their open instalments, so a título with two open
// instalments appears twice under the same key. The rows are told apart by the month of their due
// date.
TEST_F(ModulosTitulos, GeneratedTitulosComeOncePerOpenInstalment) {
    C().Executa(
        u"insert into DESPESASFIXAS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DESCRICAOHISTORICO, VALOR,\n"
        "  VALORFIXO, DIAVENCIMENTO) values (1600, 1, 100, 1, 'ALUGUEL', 900, 'S', 10)"_s);
    // The last two arguments are pieces of SQL that extend the column list and the value list of
    // the insert, which is why both begin with a comma. They must name and give the same number of
    // columns: here template 1600 and the confirmation 'N'.
    D().Titulo(1610, 1, "P", kEmissao, 100, u", FK_DESPESASFIXAS, DESPESAFIXACONFIRMADA"_s, u", 1600, 'N'"_s);
    D().Parcela(1611, 1610, 1, QDate(2026, 4, 10), u"300"_s);
    D().Parcela(1612, 1610, 2, QDate(2026, 5, 10), u"300"_s);
    D().Parcela(1613, 1610, 3, QDate(2026, 6, 10), u"300"_s);
    D().Ocorrencia(91613, 1613, 8, QDate(2026, 3, 3));
    // A título of no template does not show.
    D().Titulo(1620, 1, "P", kEmissao);
    D().Parcela(1621, 1620, 1, QDate(2026, 4, 10), u"300"_s);
    auto s = C().EntraMaria(u"DmCadDespesasFixas"_s, u"dspTitulosGerados"_s);
    struct Case {
        QDate inicio, fim;
        const char16_t* confirmada;
        QList<int> vencimentos; // months of the rows' due dates
    };
    const QDate zero(1899, 12, 30);
    // April and May are open and June is cancelled, so without dates the answer is {4, 5}.
    // Starting on 1 May leaves {5}; ending on 30 April leaves {4}, and "N" accepts it because the
    // título is not yet confirmed. "S" asks for confirmed ones and finds none.
    const Case cases[] = {
        {zero, zero, u"T", {4, 5}},
        {QDate(2026, 5, 1), zero, u"T", {5}},
        {zero, QDate(2026, 4, 30), u"N", {4}},
        {zero, zero, u"S", {}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsTitulosGerados"_s);
        // Key 0 for the template and the supplier leaves both open, so the list covers the
        // generated títulos of the whole company. The loop expects key 1610 in each row; an open
        // generated título committed for company 1 by an earlier test would appear here too.
        Abre(*s->prov, ds,
             {{u"iFK_Empresas", 1},
              {u"iFK_DespesaFixa", 0},
              {u"sValorFixo", u"T"_s},
              {u"iFK_Entidades", 0},
              {u"sDespesaFixaConfirmada", QString::fromUtf16(c.confirmada)},
              {u"DataVencInicial", c.inicio},
              {u"DataVencFinal", c.fim}});
        QList<int> meses;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            EXPECT_EQ(ds.FieldByName(u"PK")->AsInteger(), 1610);
            meses.append(ToQDate(ds.FieldByName(u"DATAVENCIMENTO")->AsDateTime()).month());
        }
        EXPECT_EQ(meses, c.vencimentos) << c.inicio.toString().toStdString() << char(c.confirmada[0]);
    }
}

// A changed título with a partly settled instalment: the client starts the transaction, applies
// the change, runs the realignment of the settlement's apportionment and ends the transaction.
// Running the realignment commits nothing: a rollback takes back the change and the realignment.
TEST_F(ModulosTitulos, RealignmentRunsInsideTheTransactionTheClientEnds) {
    C().Executa(
        u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO) values (8, 1, '1.1', 'DESPESAS')"_s);
    struct Case {
        int titulo;
        int fim; // drRollBack or drCommit
        const char* descricao;
        int apropriacoesBaixa;
    };
    // Title 1700 is rolled back, so it keeps the description it was created with and its
    // settlement has no apportionment. Title 1800 is committed, so the description is MUDADO and
    // the realignment has left one row. Separate títulos keep the second round independent of the
    // first.
    const Case cases[] = {{1700, drRollBack, "TITULO 1700", 0}, {1800, drCommit, "MUDADO", 1}};
    for (const Case& c : cases) {
        const int parcela = c.titulo + 1;
        D().Titulo(c.titulo, 1, "P", kEmissao);
        D().Parcela(parcela, c.titulo, 1, QDate(2026, 4, 10), u"100"_s);
        // Keys are derived from the título: + 1 is the instalment, + 2 the apportionment, + 10 the
        // settlement and + 20 the instalment's payment in it. For 1700 they are 1701, 1702, 1710
        // and 1720, so a new case needs a gap of more than 20.
        C().Executa(u"insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS,\n"
                    "  FK_CLASSFINANCEIRA, PERCENTUAL, VALOR) values (%1, %2, 1, 8, 100, 100)"_s.arg(
                        QString::number(c.titulo + 2), QString::number(c.titulo)));
        D().Baixa(c.titulo + 10, 1, "P", QDate(2026, 3, 20));
        // Pays 40 of the 100, which leaves the instalment partly settled: the situation in which a
        // change to the título has a settlement to realign.
        D().Paga(c.titulo + 20, c.titulo + 10, parcela, u"100"_s, u"40"_s, false);
        const QString apropriacoesBaixa =
            u"select count(*) from APROPRIACAOCLASSFINANCEIRA where FK_PARCELASPAGASBAIXA = %1"_s.arg(
                c.titulo + 20);
        // Clears whatever apportionment the payment already has. The count then starts at 0, and a
        // 1 after the commit can only have been written by the realignment.
        C().Executa(
            u"delete from APROPRIACAOCLASSFINANCEIRA where FK_PARCELASPAGASBAIXA = %1"_s.arg(c.titulo + 20));

        auto s = C().EntraMaria(u"DmCadTitulosPagar"_s, u"dspCadTitulosPagar"_s);
        // The transaction is opened before the first read, so the read, the save and the
        // realignment all belong to it. The same DataRequest call, with drCommit or drRollBack,
        // ends it below.
        s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
        TClientDataSet ds(u"cdsTitulos"_s);
        Abre(*s->prov, ds, {{u"PK", c.titulo}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
        ASSERT_EQ(ds.RecordCount(), 1);
        // The título's own apportionment only, never its settlements'.
        TClientDataSet classes(u"cdsClasses"_s);
        classes.SetDataSetField(ds.FieldByName(u"QApropriacaoClassFinanceira"));
        EXPECT_EQ(Coluna(classes), (QList<int>{c.titulo + 2}));
        ds.Edit();
        ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"MUDADO"_s);
        ds.Post();
        ASSERT_EQ(ds.ApplyUpdates(0), 0);
        // The second provider is taken from the same session s. That is what puts the realignment
        // in the transaction started through s->prov; a provider from a new session would not see
        // the change that is still uncommitted.
        auto acerta = s->Provedor(u"dspAcertaApropBaixas"_s);
        TClientDataSet a(u"cdsAcertaApropBaixas"_s);
        Abre(*acerta, a, {{u"iPkTitulo", c.titulo}});
        EXPECT_EQ(a.FieldByName(u"IRESULT")->AsInteger(), 1);
        a.Close();
        // Nothing of it is seen outside before the client ends the transaction.
        EXPECT_EQ(C().Conta(apropriacoesBaixa), 0);
        EXPECT_EQ(
            C().Conta(
                u"select count(*) from TITULOPAGARRECEBER where PK = %1 and DESCRICAOHISTORICO = 'MUDADO'"_s
                    .arg(c.titulo)),
            0);
        s->prov->DataRequest(QVariant(c.fim));
        EXPECT_EQ(C().Conta(apropriacoesBaixa), c.apropriacoesBaixa) << c.descricao;
        EXPECT_EQ(
            C().Valor(u"select DESCRICAOHISTORICO from TITULOPAGARRECEBER where PK = %1"_s.arg(c.titulo))
                .toString(),
            QString::fromLatin1(c.descricao));
    }
}

// The sales order's adjustment runs in the receivable título's transaction as well.
TEST_F(ModulosTitulos, SalesOrderAdjustmentRunsInsideTheTitulosTransaction) {
    // The sales order's procedure belongs to the order system: a stand-in that marks its títulos.
    C().Executa(
        u"create or alter procedure P_AJUSTAFINANPEDIDOVENDA (IFK_PEDIDOVENDA integer)\n"
        "returns (CRESULT varchar(1)) as\n"
        "begin\n"
        "  update TITULOPAGARRECEBER set OBSERVACAO = 'AJUSTADO' where FK_PEDIDOVENDA = :IFK_PEDIDOVENDA;\n"
        "  CRESULT = 'S';\n"
        "  suspend;\n"
        "end"_s);
    D().Titulo(1900, 1, "R", kEmissao, 100, u", FK_PEDIDOVENDA"_s, u", 77"_s);
    // The order of the two endings matters, as both use título 1900. The rollback comes first and
    // leaves OBSERVACAO unmarked, so the commit round can again expect 0 before the end. With the
    // commit first, the other round would find the mark already there.
    for (const int fim : {int(drRollBack), int(drCommit)}) {
        auto s = C().EntraMaria(u"DmCadTitulosReceber"_s, u"dspCadTitulosReceber"_s);
        s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
        auto ajusta = s->Provedor(u"dspAjustaFinanPedidoVenda"_s);
        TClientDataSet a(u"cdsAjustaFinanPedidoVenda"_s);
        Abre(*ajusta, a, {{u"IFK_PedidoVenda", 77}});
        EXPECT_EQ(a.FieldByName(u"CRESULT")->AsString(), u"S"_s);
        a.Close();
        const QString ajustado =
            u"select count(*) from TITULOPAGARRECEBER where PK = 1900 and OBSERVACAO = 'AJUSTADO'"_s;
        EXPECT_EQ(C().Conta(ajustado), 0);
        s->prov->DataRequest(QVariant(fim));
        EXPECT_EQ(C().Conta(ajustado), fim == drCommit ? 1 : 0);
    }
}

// The month's fixed expenses are generated in a transaction that only the client's commit ends.
TEST_F(ModulosTitulos, GeneratedExpensesAreInvisibleToOthersUntilTheClientCommits) {
    C().Executa(
        u"insert into DESPESASFIXAS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DESCRICAOHISTORICO, VALOR,\n"
        "  VALORFIXO, DIAVENCIMENTO, VIGENCIAINICIAL, QTDEMESESCOBRANCA, QUANDOFERIADO)\n"
        "values (1950, 1, 100, 50, 'CONDOMINIO', 700, 'S', 15, '2026-01-01', 1, 'P')"_s);
    // The %1 is left in place and filled at each use with the first day of the month. The
    // generated título is issued on that day: "04/2026" gives 2026-04-01, although the template
    // falls due on day 15.
    const QString gerados =
        u"select count(*) from TITULOPAGARRECEBER where FK_DESPESASFIXAS = 1950 and DATAEMISSAO = '%1'"_s;
    // The code range 50 to 50 picks out this template, whose CODIGO is 50; the templates of the
    // other tests have codes 1 and 60. Without it the quantity of 1 expected below would depend on
    // them.
    const TParametros abril = {
        {u"CodDespesaInicial", 50}, {u"CodDespesaFinal", 50}, {u"CodFornecedorInicial", 0},
        {u"CodFornecedorFinal", 0}, {u"PkEmpresa", 1},        {u"MesAno", u"04/2026"_s}};
    auto s = C().EntraMaria(u"DmGeracaoDespesas"_s, u"dspGeracaoDespesas"_s);
    s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
    TClientDataSet ds(u"cdsGeracaoDespesas"_s);
    Abre(*s->prov, ds, abril);
    EXPECT_EQ(ds.FieldByName(u"QUANTIDADE")->AsInteger(), 1);
    ds.Close();
    EXPECT_EQ(C().Conta(gerados.arg(u"2026-04-01"_s)), 0);
    // Nor does another user's connection to the server see it.
    auto outro = C().EntraChefe(u"DmCadDespesasFixas"_s, u"dspTitulosGerados"_s);
    TClientDataSet lista(u"cdsTitulosGerados"_s);
    // Limited to template 1950, with the dates and the other filters open, so the count goes from
    // 0 to 1 purely because of the commit. The same parameters serve for both reads.
    const TParametros filtro = {{u"iFK_Empresas", 1},
                                {u"iFK_DespesaFixa", 1950},
                                {u"sValorFixo", u"T"_s},
                                {u"iFK_Entidades", 0},
                                {u"sDespesaFixaConfirmada", u"T"_s},
                                {u"DataVencInicial", QDate(1899, 12, 30)},
                                {u"DataVencFinal", QDate(1899, 12, 30)}};
    Abre(*outro->prov, lista, filtro);
    EXPECT_EQ(lista.RecordCount(), 0);
    s->prov->DataRequest(QVariant(int(drCommit)));
    EXPECT_EQ(C().Conta(gerados.arg(u"2026-04-01"_s)), 1);
    Abre(*outro->prov, lista, filtro);
    EXPECT_EQ(lista.RecordCount(), 1);

    // A client that goes away without committing leaves nothing generated.
    {
        // This session is deliberately local to the block. Leaving the block destroys it with its
        // transaction still open, which stands for a client that disappears; ds is declared
        // outside and closed first, so it no longer depends on the session.
        auto sem = C().EntraMaria(u"DmGeracaoDespesas"_s, u"dspGeracaoDespesas"_s);
        sem->prov->DataRequest(QVariant(int(drIniciaTransacao)));
        Abre(*sem->prov, ds,
             {{u"CodDespesaInicial", 50},
              {u"CodDespesaFinal", 50},
              {u"CodFornecedorInicial", 0},
              {u"CodFornecedorFinal", 0},
              {u"PkEmpresa", 1},
              {u"MesAno", u"05/2026"_s}});
        EXPECT_EQ(ds.FieldByName(u"QUANTIDADE")->AsInteger(), 1);
        ds.Close();
    }
    // The next generation of May (in a connection of its own) finds the template free again.
    auto depois = C().EntraMaria(u"DmGeracaoDespesas"_s, u"dspGeracaoDespesas"_s);
    depois->prov->DataRequest(QVariant(int(drIniciaTransacao)));
    Abre(*depois->prov, ds,
         {{u"CodDespesaInicial", 50},
          {u"CodDespesaFinal", 50},
          {u"CodFornecedorInicial", 0},
          {u"CodFornecedorFinal", 0},
          {u"PkEmpresa", 1},
          {u"MesAno", u"05/2026"_s}});
    // A quantity of 1 for the same month is the proof that the abandoned run left no mark on the
    // template. The count after the commit then confirms a single título for May, not two.
    EXPECT_EQ(ds.FieldByName(u"QUANTIDADE")->AsInteger(), 1);
    ds.Close();
    depois->prov->DataRequest(QVariant(int(drCommit)));
    EXPECT_EQ(C().Conta(gerados.arg(u"2026-05-01"_s)), 1);
}

// Every provider of the modules answers through the server: its SQL prepares and runs with the
// parameters it publishes (all null here: no company, no key).
TEST_F(ModulosTitulos, EveryProviderOfTheModulesAnswers) {
    struct Case {
        const char16_t* modulo;
        QStringList provedores;
    };
    const Case cases[] = {
        {u"DmCadTitulosPagar", {u"dspCadTitulosPagar"_s, u"dspDependenciasParcelas"_s}},
        {u"DmCadTitulosReceber",
         {u"dspCadTitulosReceber"_s, u"dspHistoricoTitulo"_s, u"dspManParcPagarReceber"_s,
          u"dspDependenciasParcelas"_s, u"dspParcelasEmAberto"_s, u"dspHistParcEmAberto"_s}},
        {u"DMAprovacaoTitulos", {u"dspAprovacaoTitulos"_s}},
        {u"DMCancelaTitulos", {u"dspCancelaTitulos"_s}},
        {u"dmSelDuplicatas", {u"dspSelDuplicatas"_s}},
        {u"DmCadDespesasFixas", {u"dspCadDespesasFixas"_s, u"dspTitulosGerados"_s}},
        {u"DmCadNotaEmpenho", {u"dspNotaEmpenho"_s}},
        {u"DMCadOrdemPagamento", {u"dspOrdemPagamento"_s, u"dspTituloPagar"_s, u"dspSelecaoTitulos"_s}},
        {u"DMCadDescontoDuplicatas", {u"dspCadDescontoDuplicatas"_s, u"dspSelecaoTitulos"_s}},
        {u"DMCadCreditosEntidades", {u"dspCreditosEntidades"_s}},
        {u"DMCadReembolsos", {u"dspReembolsos"_s}},
        {u"DMCadApuracaoReembolsos", {u"dspApuracao"_s, u"dspSelecaoReembolsos"_s}},
        {u"DMCadBaixaTitulosPagar",
         {u"dspCadBaixaTitulosPagar"_s, u"dspDadosTituloBaixa"_s, u"dspTitulosBaixar"_s, u"dspBaixas"_s,
          u"dspRefreshTitulo"_s}},
        {u"DMCadBaixaTitulosReceber", {u"dspCadBaixaTitulosReceber"_s}},
    };
    for (const Case& c : cases) {
        // The session is opened with the first provider of the list, and the loop then asks that
        // session for each name, the first included. A module's list can therefore not be empty.
        auto s = C().EntraMaria(QString::fromUtf16(c.modulo), c.provedores.first());
        for (const QString& nome : c.provedores) {
            auto p = s->Provedor(nome);
            TClientDataSet ds(u"cds"_s);
            // The exception is caught for each provider, so one that fails is reported by name and
            // the loop goes on to the others; a single run shows the whole set of failures.
            try {
                Abre(*p, ds, {});
                EXPECT_EQ(ds.RecordCount(), 0) << nome.toStdString();
            } catch (const std::exception& e) {
                ADD_FAILURE() << nome.toStdString() << ": " << e.what();
            }
        }
    }
}

// The duplicata selection lists what the one rule of "open" calls open: a partly settled or
// discounted instalment too, not a settled, cancelled, renegotiated or lost one.
TEST_F(ModulosTitulos, DuplicataSelectionListsEveryOpenInstalment) {
    D().Titulo(3300, 1, "R", kEmissao);
    struct Caso {
        int status; // 0: no occurrence after the instalment's own
        bool listada;
    };
    // Each status has its instalment, numbered in the order of the table: 3301 has no occurrence,
    // 3302 has status 2 and 3303 status 10, and these three are open. Instalments 3304 to 3307,
    // with 7, 8, 9 and 11, are not.
    const Caso casos[] = {{0, true}, {2, true}, {10, true}, {7, false}, {8, false}, {9, false}, {11, false}};
    int n = 0;
    for (const Caso& c : casos) {
        ++n;
        // For status 10 the open value is given as 180 of the 300, so that instalment really has a
        // balance; an empty string leaves the value to the helper. Each instalment is due one day
        // after the previous one, so due dates and keys rise together.
        D().Parcela(3300 + n, 3300, n, QDate(2026, 4, n), u"300"_s, c.status == 10 ? u"180"_s : QString(),
                    u", FK_TIPOPAGAMENTORECEBIMENTO"_s, u", 6"_s);
        if (c.status) D().Ocorrencia(3350 + n, 3300 + n, c.status, QDate(2026, 3, 20));
    }
    auto s = C().EntraMaria(u"dmSelDuplicatas"_s, u"dspSelDuplicatas"_s);
    TClientDataSet ds(u"cdsSelecaoDuplicatas"_s);
    const QDate zero(1899, 12, 30);
    Abre(*s->prov, ds,
         {{u"Fk_Empresas", 1},
          {u"iFK_Entidades", 0},
          {u"iFK_Titulo", 3300},
          {u"dEmissaoInicial", zero},
          {u"dEmissaoFinal", zero},
          {u"dVencimentoInicial", zero},
          {u"dVencimentoFinal", zero}});
    // The expected list is built from the same table with the same numbering, so a new case needs
    // only its line in casos. As it stands it is 3301, 3302, 3303.
    QList<int> esperado;
    n = 0;
    for (const Caso& c : casos) {
        ++n;
        if (c.listada) esperado << 3300 + n;
    }
    EXPECT_EQ(Coluna(ds), esperado);
}

// The selection of títulos for payment orders: the zero dates bound nothing, a título with an
// order only shows when asked for.
TEST_F(ModulosTitulos, PaymentOrderSelectionFollowsPeriodAndOrders) {
    // A supplier used by no other test here. The list is filtered by it, so the payables that
    // other tests leave for company 1 cannot show up.
    C().Executa(
        u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, FORNECEDOR) values (102, 102, 'GAMA', 1, 'S')"_s);
    D().Titulo(3000, 1, "P", QDate(2026, 1, 10), 102);
    D().Titulo(3001, 1, "P", QDate(2026, 2, 10), 102);
    D().Titulo(3002, 1, "P", QDate(2026, 2, 20), 102);
    // The one receivable among the four. Its date falls inside the February period and it has no
    // order, so only the rule that a payment order is for payables keeps it out of the lists.
    D().Titulo(3003, 1, "R", QDate(2026, 2, 20), 102);
    C().Executa(
        u"insert into ORDEMPAGAMENTO (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS, CODIGO) values (3010, 3002, 1, 1)"_s);
    auto s = C().EntraMaria(u"DMCadOrdemPagamento"_s, u"dspSelecaoTitulos"_s);
    const QDate zero(1899, 12, 30);
    struct Case {
        QDate inicio, fim;
        const char16_t* gerados;
        QList<int> esperado;
    };
    // Title 3002 is the one with an order, so "N" leaves it out and "S" adds it. The February
    // period drops 3000, issued in January. In the last case the start alone counts and the end is
    // open: 3001 and 3002 qualify by date, and "N" removes 3002.
    const Case cases[] = {
        {zero, zero, u"N", {3000, 3001}},
        {zero, zero, u"S", {3000, 3001, 3002}},
        {QDate(2026, 2, 1), QDate(2026, 2, 28), u"S", {3001, 3002}},
        {QDate(2026, 2, 1), zero, u"N", {3001}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsSelecao"_s);
        Abre(*s->prov, ds,
             {{u"iFK_Empresas", 1},
              {u"dEmissaoInicial", c.inicio},
              {u"dEmissaoFinal", c.fim},
              {u"iFK_Entidades", 102},
              {u"sGerados", QString::fromUtf16(c.gerados)}});
        EXPECT_EQ(Coluna(ds), c.esperado) << c.inicio.toString().toStdString() << char(c.gerados[0]);
        // In the cases that include 3002 its row must also show the order's code, 1. Where it is
        // not listed, Locate finds nothing and the check does not apply.
        if (ds.Locate(u"PK"_s, 3002)) {
            EXPECT_EQ(ds.FieldByName(u"CODIGOORDEMPAGTO")->AsInteger(), 1);
        }
    }
}

// Cancelling an instalment and, in the same save, the título's later open instalments: the
// occurrences go in together or not at all, whatever the reads made between them.
TEST_F(ModulosTitulos, APropagatedCancellationIsSavedWithTheOccurrenceThatCausedIt) {
    for (const int fim : {int(drRollBack), int(drCommit)}) {
        // Each ending has its own título, so the committed cancellations of one round cannot be
        // counted in the other.
        const int titulo = fim == drCommit ? 3200 : 3100;
        D().Titulo(titulo, 1, "R", kEmissao);
        for (int n = 1; n <= 3; ++n)
            D().Parcela(titulo + n, titulo, n, QDate(2026, 3 + n, 10), u"100"_s);
        auto s = C().EntraMaria(u"DmCadTitulosReceber"_s, u"dspHistoricoTitulo"_s);
        s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
        TClientDataSet h(u"cdsHistorico"_s);
        Abre(*s->prov, h, {{u"iPk", titulo + 2}});
        h.Append();
        h.FieldByName(u"PK")->SetAsInteger(titulo + 50);
        h.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(titulo + 2);
        h.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(8);
        h.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
        h.Post();
        // Writes the first cancellation, inside the transaction opened above. It must not commit
        // by itself: the count made from outside before the end still has to be 0.
        ASSERT_EQ(h.ApplyUpdates(0), 0);
        auto abertas = s->Provedor(u"dspParcelasEmAberto"_s);
        TClientDataSet p(u"cdsParcelasEmAberto"_s);
        Abre(*abertas, p,
             {{u"iPkTitulo", titulo},
              {u"sRefresh", u"N"_s},
              {u"iNumeroParcela", 2},
              {u"sPosteriores", u"S"_s}});
        // The reads in between run in the same session. Of the instalments after number 2 there is
        // just number 3, so the propagation has a single target.
        ASSERT_EQ(Coluna(p), (QList<int>{titulo + 3}));
        auto outras = s->Provedor(u"dspHistParcEmAberto"_s);
        TClientDataSet o(u"cdsHistParcEmAberto"_s);
        // Opened without parameters this provider returns no rows, which gives an empty dataset
        // ready for the new occurrence. It is a different provider from the one that wrote the
        // first cancellation, but the same session and so the same transaction.
        Abre(*outras, o, {});
        o.Append();
        o.FieldByName(u"PK")->SetAsInteger(titulo + 51);
        o.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(titulo + 3);
        o.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(8);
        o.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
        o.Post();
        ASSERT_EQ(o.ApplyUpdates(0), 0);
        // The chained arg calls fill the lowest marker left each time: first %1 with titulo + 2,
        // then %2 with titulo + 3. Both cancellations are counted together, so a result of 1 would
        // mean that they had been separated.
        const QString canceladas =
            u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER in (%1, %2)\n"
            "  and FK_STATUSPARCPAGARRECEBER = 8"_s.arg(titulo + 2)
                .arg(titulo + 3);
        EXPECT_EQ(C().Conta(canceladas), 0);
        s->prov->DataRequest(QVariant(fim));
        EXPECT_EQ(C().Conta(canceladas), fim == drCommit ? 2 : 0);
    }
}

// Confirming a variable expense writes the new value on the título and on its instalment, whose
// open value follows; the client's open value is not taken.
TEST_F(ModulosTitulos, ConfirmingAVariableExpenseWritesItsValue) {
    C().Executa(
        u"insert into DESPESASFIXAS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DESCRICAOHISTORICO, VALOR,\n"
        "  VALORFIXO, DIAVENCIMENTO) values (3300, 1, 100, 60, 'ENERGIA', 250, 'N', 10)"_s);
    D().Titulo(3310, 1, "P", kEmissao, 100, u", FK_DESPESASFIXAS, DESPESAFIXACONFIRMADA"_s, u", 3300, 'N'"_s);
    D().Parcela(3311, 3310, 1, QDate(2026, 3, 10), u"250"_s);
    auto s = C().EntraMaria(u"DmCadDespesasFixas"_s, u"dspTitulosGerados"_s);
    TClientDataSet ds(u"cdsTitulosGerados"_s);
    Abre(*s->prov, ds,
         {{u"iFK_Empresas", 1},
          {u"iFK_DespesaFixa", 3300},
          {u"sValorFixo", u"N"_s},
          {u"iFK_Entidades", 0},
          {u"sDespesaFixaConfirmada", u"N"_s},
          {u"DataVencInicial", QDate(1899, 12, 30)},
          {u"DataVencFinal", QDate(1899, 12, 30)}});
    // The template, the variable value and the pending confirmation narrow the list to this
    // título. The dataset is then on the right row for the Edit below, and its nested dataset
    // shows instalment 3311.
    ASSERT_EQ(Coluna(ds), (QList<int>{3310}));
    TClientDataSet parcelas(u"cdsParcelas"_s);
    parcelas.SetDataSetField(ds.FieldByName(u"QParcelas"));
    ASSERT_EQ(Coluna(parcelas), (QList<int>{3311}));
    const Currency valor = Currency::FromString(u"287.35").value();
    ds.Edit();
    ds.FieldByName(u"VALORORIGINAL")->SetAsCurrency(valor);
    ds.FieldByName(u"VALORTOTAL")->SetAsCurrency(valor);
    ds.FieldByName(u"DESPESAFIXACONFIRMADA")->SetAsString(u"S"_s);
    ds.Post();
    parcelas.Edit();
    parcelas.FieldByName(u"VALORPARCELA")->SetAsCurrency(valor);
    parcelas.FieldByName(u"VALORTOTAL")->SetAsCurrency(valor);
    // The instalment is open for its whole value, so after the change from 250 to 287.35 the
    // stored open value must be 287.35; the 5 sent here has to be ignored.
    parcelas.FieldByName(u"VALOREMABERTOPARCELA")->SetAsCurrency(Currency(5));
    parcelas.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from TITULOPAGARRECEBER where PK = 3310 and VALORTOTAL = 287.35\n"
                        "  and VALORORIGINAL = 287.35 and DESPESAFIXACONFIRMADA = 'S'"_s),
              1);
    EXPECT_EQ(C().Conta(u"select count(*) from PARCPAGARRECEBER where PK = 3311 and VALORTOTAL = 287.35\n"
                        "  and VALORPARCELA = 287.35 and VALOREMABERTOPARCELA = 287.35"_s),
              1);
}

// The providers that read (or act) by a key the client sends: a key of a título of company 3,
// outside MARIA's companies, is refused whole; one of company 2 (hers through the group's
// company) answers with its rows.
TEST_F(ModulosTitulos, ReadsByKeyStayInTheUsersCompanies) {
    // título, company, instalment; each instalment renegotiated once (a dependency).
    const int titulos[][2] = {{5000, 2}, {5100, 3}};
    for (const auto& [titulo, empresa] : titulos) {
        D().Titulo(titulo, empresa, "P", kEmissao, empresa == 3 ? 103 : 100);
        D().Parcela(titulo + 1, titulo, 1, QDate(2026, 4, 10), u"100"_s);
        D().Ocorrencia(titulo + 2, titulo + 1, 10, QDate(2026, 3, 15));
    }
    struct Case {
        const char16_t *modulo, *provedor, *parametro;
        bool parcela; // the key is the instalment's, not the título's
        // Left null for the providers that need the key alone. The list of open instalments also
        // gets sRefresh "S", with which it returns instalments whatever their number or status, so
        // a row is sure to come.
        const char16_t* extra = nullptr;
    };
    const Case cases[] = {
        {u"DMCadOrdemPagamento", u"dspTituloPagar", u"iFK_TituloPagarReceber", false},
        {u"DmCadTitulosReceber", u"dspManParcPagarReceber", u"iPk", true},
        {u"DmCadTitulosReceber", u"dspHistoricoTitulo", u"iPk", true},
        {u"DmCadTitulosReceber", u"dspParcelasEmAberto", u"iPkTitulo", false, u"sRefresh"},
        {u"DmCadTitulosReceber", u"dspDependenciasParcelas", u"iPkTituloPagarReceber", false},
        {u"DmCadTitulosPagar", u"dspDependenciasParcelas", u"iPkTituloPagarReceber", false},
        {u"DmCadTitulosPagar", u"dspAcertaApropBaixas", u"iPkTitulo", false},
    };
    for (const Case& c : cases) {
        const std::string nome = QString::fromUtf16(c.provedor).toStdString();
        auto s = C().EntraMaria(QString::fromUtf16(c.modulo), QString::fromUtf16(c.provedor));
        for (const auto& [titulo, empresa] : titulos) {
            // Some providers are keyed by instalment. The user sends no company in either case, so
            // the server has to find it from the key itself: 5101 leads to título 5100 and company
            // 3.
            const int chave = c.parcela ? titulo + 1 : titulo;
            TClientDataSet ds(u"cds"_s);
            const auto abre = [&] {
                if (c.extra)
                    Abre(*s->prov, ds, {{c.parametro, chave}, {c.extra, u"S"_s}});
                else
                    Abre(*s->prov, ds, {{c.parametro, chave}});
            };
            if (empresa == 3) {
                // An empty answer would not be enough: the read must fail with the message for
                // missing rights. An exception of another type is not caught here and fails the
                // test.
                try {
                    abre();
                    ADD_FAILURE() << nome << ": company 3's key answered " << ds.RecordCount() << " rows";
                } catch (const ERemoteError& e) {
                    EXPECT_EQ(e.Message(), QString::fromUtf16(cenario::kMariaSemDireito)) << nome;
                }
            } else {
                ASSERT_NO_THROW(abre()) << nome;
                // The providers return different numbers of rows for the same key, so the check
                // asks for at least one instead of a fixed count.
                EXPECT_GE(ds.RecordCount(), 1) << nome;
            }
        }
    }
    // The título read with its instalments: the nested rows came along.
    auto s = C().EntraMaria(u"DMCadOrdemPagamento"_s, u"dspTituloPagar"_s);
    TClientDataSet ds(u"cdsTitulo"_s);
    Abre(*s->prov, ds, {{u"iFK_TituloPagarReceber", 5000}});
    TClientDataSet parcelas(u"cdsParcelas"_s);
    parcelas.SetDataSetField(ds.FieldByName(u"QParcTitulosPagar"));
    EXPECT_EQ(Coluna(parcelas), (QList<int>{5001}));
}

// A company granted to the user after the login is found by reading the set again before the
// read is refused.
TEST_F(ModulosTitulos, AKeyOfACompanyGrantedSinceTheLoginIsRead) {
    D().Titulo(5200, 3, "P", kEmissao, 103);
    auto s = C().EntraMaria(u"DMCadOrdemPagamento"_s, u"dspTituloPagar"_s);
    TClientDataSet ds(u"cdsTitulo"_s);
    EXPECT_THROW(Abre(*s->prov, ds, {{u"iFK_TituloPagarReceber", 5200}}), ERemoteError);
    // Grants company 3 to MARIA while her session stays open. The refused read and the accepted
    // one go through the same provider, so the right is picked up without a new login.
    C().Executa(u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (69, 60, 3)"_s);
    EXPECT_NO_THROW(Abre(*s->prov, ds, {{u"iFK_TituloPagarReceber", 5200}}));
    EXPECT_EQ(Coluna(ds), (QList<int>{5200}));
    // Takes the grant back: later tests count on company 3 being refused to MARIA. The checks
    // before this line are EXPECTs, which do not leave the test, so the row is removed even if one
    // of them fails.
    C().Executa(u"delete from EMPRESASUSUARIO where PK = 69"_s);
}

// The realignment of another company's título is refused before it runs: the título's
// settlement keeps its apportionment as it was.
TEST_F(ModulosTitulos, RealignmentOfAnotherCompanysTituloDoesNotRun) {
    // "update or insert ... matching (PK)" writes class 9 whether or not it is already there, so
    // this set-up does not depend on what ran before.
    C().Executa(u"update or insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO)\n"
                "values (9, 3, '1.1', 'DESPESAS') matching (PK)"_s);
    D().Titulo(5300, 3, "P", kEmissao, 103);
    D().Parcela(5301, 5300, 1, QDate(2026, 4, 10), u"100"_s);
    C().Executa(u"insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS,\n"
                "  FK_CLASSFINANCEIRA, PERCENTUAL, VALOR) values (5302, 5300, 3, 9, 100, 100)"_s);
    D().Baixa(5310, 3, "P", QDate(2026, 3, 20));
    D().Paga(5320, 5310, 5301, u"100"_s, u"40"_s, false);
    // Leaves the settlement without apportionment. A realignment that ran would create it, so a
    // count of 0 at the end shows that it never started.
    C().Executa(u"delete from APROPRIACAOCLASSFINANCEIRA where FK_PARCELASPAGASBAIXA = 5320"_s);
    auto s = C().EntraMaria(u"DmCadTitulosPagar"_s, u"dspAcertaApropBaixas"_s);
    s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
    TClientDataSet a(u"cdsAcertaApropBaixas"_s);
    EXPECT_THROW(Abre(*s->prov, a, {{u"iPkTitulo", 5300}}), ERemoteError);
    // Commits on purpose after the refusal. If the procedure had written anything before the
    // error, a rollback would hide it; the commit would make it permanent and the count below
    // would show it.
    s->prov->DataRequest(QVariant(int(drCommit)));
    EXPECT_EQ(
        C().Conta(u"select count(*) from APROPRIACAOCLASSFINANCEIRA where FK_PARCELASPAGASBAIXA = 5320"_s),
        0);
}

// A payment order is saved with the connection's user, whatever user the client wrote in it.
TEST_F(ModulosTitulos, APaymentOrderKeepsTheSessionsUser) {
    D().Titulo(5400, 1, "P", kEmissao);
    auto s = C().EntraMaria(u"DMCadOrdemPagamento"_s, u"dspOrdemPagamento"_s);
    TClientDataSet ds(u"cdsOrdem"_s);
    Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(5410);
    ds.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(5400);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    // The row names the supervisor as its user although the session is MARIA's. The save is
    // accepted, but the stored user must be MARIA.
    ds.FieldByName(u"FK_USUARIOS")->SetAsInteger(cenario::kPkChefe);
    ds.FieldByName(u"CODIGO")->SetAsInteger(5410);
    ds.FieldByName(u"DATA")->SetAsDateTime(FromQDate(kEmissao));
    ds.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select FK_USUARIOS from ORDEMPAGAMENTO where PK = 5410"_s), cenario::kPkMaria);
}

// An occurrence is written only under an instalment of the user's companies, whatever company
// the client's row claims.
TEST_F(ModulosTitulos, AnOccurrenceOfAnotherCompanysInstalmentIsNotWritten) {
    D().Titulo(5500, 1, "P", kEmissao);
    D().Parcela(5501, 5500, 1, QDate(2026, 4, 10), u"100"_s);
    D().Titulo(5600, 3, "P", kEmissao, 103);
    D().Parcela(5601, 5600, 1, QDate(2026, 4, 10), u"100"_s);
    struct Case {
        int pk, parcela;
        bool grava;
    };
    // The two cases are the same occurrence on an instalment of company 1 and on one of company 3,
    // sent through one session. The first shows that the row is well formed, so the second can
    // only be refused because of its company.
    const Case cases[] = {{5510, 5501, true}, {5610, 5601, false}};
    auto s = C().EntraMaria(u"DmCadTitulosReceber"_s, u"dspHistParcEmAberto"_s);
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsHistParcEmAberto"_s);
        Abre(*s->prov, ds, {});
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(c.pk);
        ds.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(c.parcela);
        ds.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(8);
        ds.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
        ds.Post();
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        EXPECT_EQ(r.ErrorCount, c.grava ? 0 : 1) << c.parcela;
        // The list of errors is indexed only when it is known to hold one. If the number of errors
        // is wrong, the check above has already reported it, and the test goes on to count the
        // rows.
        if (!c.grava && r.ErrorCount == 1) {
            EXPECT_EQ(r.Errors[0].Message, QString::fromUtf16(cenario::kMariaSemDireito));
        }
        EXPECT_EQ(C().Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where PK = %1"_s.arg(c.pk)),
                  c.grava ? 1 : 0)
            << c.parcela;
    }
}

// A payable of supplier 100 with one instalment of the whole 10.00, ready to be sent.
void TituloPagarNoDataSet(TRemoteDataProvider& prov, TClientDataSet& ds, int pk, const QString& documento,
                          int tipoDocumento) {
    // Fills ds with a new título and its instalment but sends nothing: the caller decides when,
    // and through which provider, ds.Delta() is applied. That lets two stations have the same
    // document typed in before either saves.
    Abre(prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
    TClientDataSet parcelas(u"cdsParcelas"_s);
    parcelas.SetDataSetField(ds.FieldByName(u"QParcTitulosPagar"));
    const Currency dez = Currency::FromString(u"10.00").value();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(pk);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    ds.FieldByName(u"FK_TIPODOCUMENTO")->SetAsInteger(tipoDocumento);
    ds.FieldByName(u"PAGARRECEBER")->SetAsString(u"P"_s);
    ds.FieldByName(u"LCTOSIMPLIFICADO")->SetAsString(u"N"_s);
    ds.FieldByName(u"DOCUMENTO")->SetAsString(documento);
    ds.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kEmissao));
    ds.FieldByName(u"VALORORIGINAL")->SetAsCurrency(dez);
    ds.FieldByName(u"VALORTOTAL")->SetAsCurrency(dez);
    ds.FieldByName(u"QUANTIDADEPARCELAS")->SetAsInteger(1);
    ds.Post();
    parcelas.Append();
    // The instalment takes the key after the título's, so calls must leave a gap: 4910 also uses
    // 4911.
    parcelas.FieldByName(u"PK")->SetAsInteger(pk + 1);
    parcelas.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(pk);
    parcelas.FieldByName(u"NUMERODAPARCELA")->SetAsInteger(1);
    parcelas.FieldByName(u"DOCUMENTOPARCELA")->SetAsString(documento + u"-1/1"_s);
    parcelas.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(FromQDate(QDate(2026, 4, 2)));
    parcelas.FieldByName(u"VALORPARCELA")->SetAsCurrency(dez);
    parcelas.FieldByName(u"VALORTOTAL")->SetAsCurrency(dez);
    parcelas.FieldByName(u"VALOREMABERTOPARCELA")->SetAsCurrency(dez);
    parcelas.FieldByName(u"APROVADO")->SetAsString(u"N"_s);
    parcelas.Post();
}

// Two stations enter the same supplier invoice: both found the document free when they typed it,
// the database refuses the second with the form's message, also when the two saves meet (the key
// alone decides then) and whatever sends the packet.
TEST_F(ModulosTitulos, ASupplierDocumentIsEnteredOnceWhateverTheStations) {
    auto maria = C().EntraMaria(u"DmCadTitulosPagar"_s, u"dspCadTitulosPagar"_s);
    auto chefe = C().EntraChefe(u"DmCadTitulosPagar"_s, u"dspCadTitulosPagar"_s);
    TClientDataSet a(u"cdsA"_s), b(u"cdsB"_s);
    // Both datasets are filled before the first save, so neither station has had a chance to see
    // the other's document. The check has to be made when the packet is applied.
    TituloPagarNoDataSet(*maria->prov, a, 4900, u"NF 900"_s, 1);
    TituloPagarNoDataSet(*chefe->prov, b, 4910, u"NF 900"_s, 1);
    const TApplyResult ra = maria->prov->ApplyUpdates(a.Delta(), 0);
    EXPECT_EQ(ra.ErrorCount, 0) << (ra.Errors.empty() ? std::string() : ra.Errors[0].Message.toStdString());
    const TApplyResult rb = chefe->prov->ApplyUpdates(b.Delta(), 0);
    ASSERT_EQ(rb.Errors.size(), 1u);
    EXPECT_EQ(rb.Errors[0].Message, u"Título já lançado."_s);
    EXPECT_EQ(C().Conta(u"select count(*) from TITULOPAGARRECEBER where DOCUMENTO = 'NF 900'"_s), 1);
    // Instalment 4911 came in the same packet as the refused título. It must not be left behind,
    // so the packet is refused whole.
    EXPECT_EQ(C().Conta(u"select count(*) from PARCPAGARRECEBER where PK = 4911"_s), 0);

    // the saves meet: neither sees the other's row, the key decides with the same message
    C().Executa(u"alter trigger TITULOPAGAR_DOCUMENTOUNICO inactive"_s);
    TClientDataSet c(u"cdsC"_s);
    TituloPagarNoDataSet(*chefe->prov, c, 4920, u"NF 900"_s, 1);
    const TApplyResult rc = chefe->prov->ApplyUpdates(c.Delta(), 0);
    // The trigger is switched on again before the first assertion on the result. The ASSERT below
    // leaves the test when it fails, and the trigger would then stay off for the tests that
    // follow.
    C().Executa(u"alter trigger TITULOPAGAR_DOCUMENTOUNICO active"_s);
    ASSERT_EQ(rc.Errors.size(), 1u);
    EXPECT_EQ(rc.Errors[0].Message, u"Título já lançado."_s);

    // another document type, or the same document of a receivable, is another document
    C().Executa(u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (92, 92, 'BOLETO')"_s);
    TClientDataSet d(u"cdsD"_s);
    TituloPagarNoDataSet(*chefe->prov, d, 4930, u"NF 900"_s, 92);
    const TApplyResult rd = chefe->prov->ApplyUpdates(d.Delta(), 0);
    EXPECT_EQ(rd.ErrorCount, 0) << (rd.Errors.empty() ? std::string() : rd.Errors[0].Message.toStdString());
    D().Titulo(4940, 1, "R", kEmissao);
    C().Executa(u"update TITULOPAGARRECEBER set DOCUMENTO = 'NF 900' where PK = 4940"_s);
    // Three títulos now share the number: 4900 of type 1, 4930 of type 92 and the receivable 4940.
    // The refused 4910 and 4920 are not among them.
    EXPECT_EQ(C().Conta(u"select count(*) from TITULOPAGARRECEBER where DOCUMENTO = 'NF 900'"_s), 3);

    // a saved título changed to the document of another is refused as well
    C().Executa(u"update TITULOPAGARRECEBER set DOCUMENTO = 'NF 901' where PK = 4930"_s);
    Abre(*chefe->prov, d, {{u"PK", 4930}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
    ASSERT_EQ(d.RecordCount(), 1);
    d.Edit();
    // Type and number are changed together: with type 92 "NF 900" would be free, as shown above,
    // and it is type 1 that makes the row collide with 4900.
    d.FieldByName(u"FK_TIPODOCUMENTO")->SetAsInteger(1);
    d.FieldByName(u"DOCUMENTO")->SetAsString(u"NF 900"_s);
    d.Post();
    const TApplyResult re = chefe->prov->ApplyUpdates(d.Delta(), 0);
    ASSERT_EQ(re.Errors.size(), 1u);
    EXPECT_EQ(re.Errors[0].Message, u"Título já lançado."_s);
    EXPECT_EQ(
        C().Conta(u"select count(*) from TITULOPAGARRECEBER where PK = 4930 and DOCUMENTO = 'NF 901'"_s), 1);
}

// The títulos the payable form refuses to delete stay when the deletion is sent over the wire by
// a user with the form's rights; each refusal is the form's message. A plain título, and a
// simplified entry (deleted by its own form), go.
TEST_F(ModulosTitulos, AForgedDeletionOfAPayableTheFormKeepsIsRefused) {
    C().Executa(u"insert into NOTAFISCALSAIDA (PK, CHAVENFE, CODIGONOTA) values (1953, '', 1953)"_s);
    C().Executa(
        u"insert into NOTAEMPENHO (PK, FK_ENTIDADES, FK_EMPRESAS, PAGARRECEBER, CODIGO, VALOR, SALDO) "
        "values (1955, 100, 1, 'P', 1955, 1000, 1000)"_s);
    struct Caso {
        int pk;
        const char16_t* extra; // columns of the título
        const char16_t* valores;
        const char16_t* recusa; // empty: deleted
    };
    // The first four are refused, each for its own link. The last two are deleted: 1958 has no
    // link at all, and 1960 comes from an incoming invoice like 1950, but its LCTOSIMPLIFICADO is
    // 'S', which lifts that refusal.
    const Caso casos[] = {
        {1950, u", FK_NOTAFISCALENTRADA", u", 77", u"Título criado por Nota Fiscal de Entrada."},
        {1952, u", FK_NOTAFISCALSAIDA", u", 1953", u"Título criado por Nota Fiscal de Saida."},
        {1954, u", FK_NOTAEMPENHO", u", 1955", u"Título com Nota de Empenho associado."},
        {1956, u"", u"", u"Já existe uma ordem de pagamento para este título."},
        {1958, u"", u"", u""},
        {1960, u", FK_NOTAFISCALENTRADA, LCTOSIMPLIFICADO", u", 78, 'S'", u""},
    };
    for (const Caso& c : casos)
        D().Titulo(c.pk, 1, "P", kEmissao, 100, QString::fromUtf16(c.extra), QString::fromUtf16(c.valores));
    // The order for 1956 refers to the título by key, so it is inserted after the loop that makes
    // the títulos. It is the only case whose obstacle is a row in another table and not a column
    // of its own.
    C().Executa(u"insert into ORDEMPAGAMENTO (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS, CODIGO) "
                "values (1957, 1956, 1, 1957)"_s);
    auto maria = C().EntraMaria(u"DmCadTitulosPagar"_s, u"dspCadTitulosPagar"_s);
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cdsTitulos"_s);
        // The simplified entry 1960 is also read with "N", and the assertion expects to find it:
        // this provider returns it by key, so its deletion can be sent from here.
        Abre(*maria->prov, ds, {{u"PK", c.pk}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
        ASSERT_EQ(ds.RecordCount(), 1) << c.pk;
        ds.Delete();
        const TApplyResult r = maria->prov->ApplyUpdates(ds.Delta(), 0);
        const QString recusa = QString::fromUtf16(c.recusa);
        if (recusa.isEmpty()) {
            EXPECT_EQ(r.ErrorCount, 0)
                << c.pk << " " << (r.Errors.empty() ? std::string() : r.Errors[0].Message.toStdString());
        } else {
            ASSERT_EQ(r.Errors.size(), 1u) << c.pk;
            EXPECT_EQ(r.Errors[0].Message, recusa) << c.pk;
        }
        // The message alone does not prove that the row survived. The table must still hold a
        // refused título and no longer hold a deleted one.
        EXPECT_EQ(C().Conta(u"select count(*) from TITULOPAGARRECEBER where PK = %1"_s.arg(c.pk)),
                  recusa.isEmpty() ? 0 : 1)
            << c.pk;
    }
}

// One occurrence of the history sent over the wire through `prov`, as the form would send it.
TApplyResult EnviaOcorrencia(TRemoteDataProvider& prov, const QString& nome, const TParametros& parametros,
                             int pk, int parcela, int status) {
    // Returns the provider's result, errors included, instead of asserting, because callers expect
    // both successes and refusals. If the provider's session has a transaction open, the
    // occurrence stays in it until the caller ends it.
    TClientDataSet ds(nome);
    Abre(prov, ds, parametros);
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(pk);
    ds.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(parcela);
    ds.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(status);
    ds.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
    ds.Post();
    return prov.ApplyUpdates(ds.Delta(), 0);
}

// An instalment is renegotiated, cancelled or lost once at most, whoever sends the second
// occurrence: the history of another station, the propagation to other instalments or the
// cancellation list. The refusal is the history form's message with the occurrence found; when
// the two saves meet (neither sees the other's row) the key refuses the second with the message
// alone. Reinstating the instalment (its cancellation removed) lets another one be written.
TEST_F(ModulosTitulos, AnInstalmentGoesOutOfPaymentOnceWhateverTheStations) {
    D().Titulo(6100, 1, "R", kEmissao);
    D().Parcela(6101, 6100, 1, QDate(2026, 4, 10), u"100"_s);
    auto maria = C().EntraMaria(u"DmCadTitulosReceber"_s, u"dspHistoricoTitulo"_s);
    auto chefe = C().EntraChefe(u"DmCadTitulosReceber"_s, u"dspHistoricoTitulo"_s);
    auto cancela = C().EntraChefe(u"DMCancelaTitulos"_s, u"dspCancelaTitulos"_s);
    TClientDataSet lista(u"cdsTitulos"_s);
    // The list is opened before the first cancellation and kept. It still shows 6101 as not
    // cancelled later on, which is exactly the stale view that the third way of cancelling needs.
    Abre(*cancela->prov, lista,
         {{u"iFk_Empresas", 1},
          {u"sPagarReceber", u"R"_s},
          {u"dEmissaoInicial", QDate(1899, 12, 30)},
          {u"dEmissaoFinal", QDate(1899, 12, 30)},
          {u"iPkEntidades", 0},
          {u"dVctoInicial", QDate(1899, 12, 30)},
          {u"dVctoFinal", QDate(1899, 12, 30)},
          {u"iFK_TipoPagto", 0},
          {u"iFK_Conta", 0},
          {u"sCancelados", u"N"_s}});
    const TApplyResult primeira =
        EnviaOcorrencia(*maria->prov, u"cdsHistorico"_s, {{u"iPk", 6101}}, 6110, 6101, 8);
    // The text after << is evaluated only when the assertion fails, that is, when there is an
    // error to index.
    ASSERT_EQ(primeira.ErrorCount, 0) << primeira.Errors[0].Message.toStdString();
    const QString finais =
        u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 6101\n"
        "  and FK_STATUSPARCPAGARRECEBER in (7, 8, 9)"_s;
    struct Case {
        const char16_t* provedor;
        int pk, status;
    };
    // The final occurrence already stored blocks any other of the group 7, 8 and 9, not just a
    // repeat of the same status, and does so through either provider.
    const Case cases[] = {
        {u"dspHistoricoTitulo", 6111, 8},  // a second station cancels it too
        {u"dspHistoricoTitulo", 6112, 9},  // or declares it lost
        {u"dspHistoricoTitulo", 6113, 7},  // or renegotiated
        {u"dspHistParcEmAberto", 6114, 9}, // a propagation from another instalment
    };
    for (const Case& c : cases) {
        auto p = chefe->Provedor(QString::fromUtf16(c.provedor));
        const TApplyResult r = EnviaOcorrencia(*p, u"cdsHistorico"_s, {{u"iPk", 6101}}, c.pk, 6101, c.status);
        ASSERT_EQ(r.Errors.size(), 1u) << c.pk;
        // The text names the occurrence that is in the way, not the one being sent: it says "8 -
        // Cancelado" also when the second station tries 9 or 7.
        EXPECT_EQ(r.Errors[0].Message, u"Existem ocorrências de:\r8 - Cancelado"_s) << c.pk;
        EXPECT_EQ(C().Conta(finais), 1) << c.pk;
    }

    // the cancellation list of a station that listed the instalment before it was cancelled
    {
        // Sends the cancellation from the list opened at the start, in which 6101 still looks
        // open. The refusal must rest on what the database holds now.
        ASSERT_TRUE(lista.Locate(u"PK"_s, 6101));
        TClientDataSet historico(u"cdsHistorico"_s);
        historico.SetDataSetField(lista.FieldByName(u"QHistorico"));
        historico.Append();
        historico.FieldByName(u"PK")->SetAsInteger(6115);
        historico.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(6101);
        historico.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(8);
        historico.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 21)));
        historico.Post();
        const TApplyResult r = cancela->prov->ApplyUpdates(lista.Delta(), 0);
        ASSERT_EQ(r.Errors.size(), 1u);
        EXPECT_EQ(r.Errors[0].Message, u"Existem ocorrências de:\r8 - Cancelado"_s);
        EXPECT_EQ(C().Conta(finais), 1);
    }

    // the saves meet: one station's cancellation is not committed yet when another declares the
    // instalment lost; neither sees the other's row and the key alone decides
    D().Parcela(6102, 6100, 2, QDate(2026, 5, 10), u"100"_s);
    maria->prov->DataRequest(QVariant(int(drIniciaTransacao)));
    // MARIA's cancellation of 6102 is written but not committed, so the supervisor's check, made
    // from another session, cannot find it.
    const TApplyResult emCurso =
        EnviaOcorrencia(*maria->prov, u"cdsHistorico"_s, {{u"iPk", 6102}}, 6120, 6102, 8);
    ASSERT_EQ(emCurso.ErrorCount, 0) << emCurso.Errors[0].Message.toStdString();
    const TApplyResult r = EnviaOcorrencia(*chefe->prov, u"cdsHistorico"_s, {{u"iPk", 6102}}, 6121, 6102, 9);
    // Ends MARIA's transaction right after the other station's attempt and before the result is
    // examined, so a failed assertion does not leave it open. Her occurrence is the one that must
    // remain in the count.
    maria->prov->DataRequest(QVariant(int(drCommit)));
    ASSERT_EQ(r.Errors.size(), 1u);
    // When the key refuses the row there is no visible occurrence to name, so the message ends
    // after the colon.
    EXPECT_EQ(r.Errors[0].Message, u"Existem ocorrências de:"_s);
    EXPECT_EQ(C().Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 6102\n"
                        "  and FK_STATUSPARCPAGARRECEBER in (7, 8, 9)"_s),
              1);

    // reinstated, the instalment may be lost
    C().Executa(u"delete from HISTORICOPARCPAGARRECEBER where PK = 6110"_s);
    const TApplyResult perda =
        EnviaOcorrencia(*chefe->prov, u"cdsHistorico"_s, {{u"iPk", 6101}}, 6117, 6101, 9);
    EXPECT_EQ(perda.ErrorCount, 0) << (perda.Errors.empty() ? std::string()
                                                            : perda.Errors[0].Message.toStdString());
    EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(6101)"_s), 9);
}

// Cancelling or losing one instalment offers the título's other open ones; one already renegotiated
// is out of payment and is not offered (it would take a second such occurrence).
TEST_F(ModulosTitulos, APropagationPassesOverARenegotiatedInstalment) {
    D().Titulo(6200, 1, "R", kEmissao);
    for (int n = 1; n <= 3; ++n)
        D().Parcela(6200 + n, 6200, n, QDate(2026, 3 + n, 10), u"100"_s);
    D().Ocorrencia(96203, 6203, 7, QDate(2026, 3, 5));
    auto s = C().EntraMaria(u"DmCadTitulosReceber"_s, u"dspParcelasEmAberto"_s);
    struct Case {
        const char16_t* posteriores;
        QList<int> esperado;
    };
    // Both filters give the same answer. After number 1 come 2 and 3, and the instalments other
    // than 1 are also 2 and 3; in each case 6203 is renegotiated and drops out, leaving 6202.
    const Case cases[] = {{u"S", {6202}}, {u"N", {6202}}};
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsParcelasEmAberto"_s);
        Abre(*s->prov, ds,
             {{u"iPkTitulo", 6200},
              {u"sRefresh", u"N"_s},
              {u"iNumeroParcela", 1},
              {u"sPosteriores", QString::fromUtf16(c.posteriores)}});
        EXPECT_EQ(Coluna(ds), c.esperado) << char(c.posteriores[0]);
    }
}

} // namespace

} // namespace teste_ur_dm_titulos_parcelas
