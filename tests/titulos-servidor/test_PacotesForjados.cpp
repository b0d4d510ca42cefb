// Packets that no form sends but a client could: each goes through the host to the provider that
// would take it, is refused with the rule's message, and leaves the database as it was.
#include "ApoioTitulos.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/CodigoDataRequest.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace apoiotitulos;
using cenario::TCenarioEmpresas;

namespace {

// Fixture of the suite: the tests share one scenario database, and what one test writes is still
// there for the next. They stay apart by key range (70xx, 71xx, 72xx, 73xx, 74xx, 76xx and 77xx),
// so a new test needs a range of its own or its inserts meet stored keys.
class PacotesForjados : public ::testing::Test {
protected:
    // Runs once, before the first test. Account 3 is stored with ATIVO 'N' and number 9999; the
    // refusals of the inactive account quote that number, so changing it here means changing the
    // expected messages.
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        TDados(*c_).Cadastros();
        c_->Executa(
            u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (3, 1, '9999', 'N')"_s);
    }
    // The scenario belongs to the suite, not to a test, so it is deleted here, after the last
    // test, and the pointer is cleared so that nothing can reach the deleted object through it.
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    // Builds a new TDados over the shared scenario at each call, so D().Titulo(...) works through
    // a temporary and what lasts between calls is what the database holds.
    TDados D() { return TDados(*c_); }
    // Static because GoogleTest creates a new fixture object for each test, and an ordinary member
    // could not carry the scenario from one test to the next.
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* PacotesForjados::c_ = nullptr;

// Issue date of the títulos here. It comes before the due dates (from 30 March on) and before the
// settlements of 20 March, so no case depends on a date earlier than the issue.
const QDate kEmissaoForjada(2026, 3, 1);

// Unwraps the parsed amount at once with value(), so the text must be one Currency can read, with
// a point for the decimals, such as 99.99.
Currency Valor(const char16_t* texto) {
    return Currency::FromString(QString::fromUtf16(texto)).value();
}

// The one error of a refused apply, checked to contain `mensagem`.
void EsperaRecusa(const TApplyResult& r, const QString& mensagem) {
    // An ASSERT in a helper leaves the helper only, not the calling test. It stands here to keep
    // the next line from reading Errors[0] when the list is empty; the test then goes on to its
    // database checks.
    ASSERT_EQ(r.ErrorCount, 1) << mensagem.toStdString();
    EXPECT_TRUE(r.Errors[0].Message.contains(mensagem))
        << r.Errors[0].Message.toStdString() << "\n  expected: " << mensagem.toStdString();
}

// A settlement of company 1 (payable) with one paid row, as the settlement form builds it.
struct TBaixa {
    // Key of the header. The paid row takes pk + 1, and the settlement's number and document come
    // from it too: 7010 gives row 7011 and document B7010. The cases name members with designated
    // initialisers, which must follow the order of declaration, so moving a member breaks them.
    int pk;
    int parcela;
    int conta = 1;
    const char16_t* aberto = u"100";
    const char16_t* pago = u"100"; // what the row settles of the instalment
    const char16_t* abatimento = u"0";
    bool total = true;
    const char16_t* cabecalho = nullptr; // the header's amount; the rows' sum when null
    // P settles a payable and R a receivable; it must be the side of the instalment's título for a
    // case that means to test the amounts alone.
    const char16_t* lado = u"P";
};

// Only fills the client's copy: the dataset must already be open, and nothing reaches the host
// until the caller sends ds.Delta(). The paid row goes through a local dataset bound to the
// header's nested field, so header and row travel in one packet.
void MontaBaixa(TClientDataSet& ds, const TBaixa& b) {
    TClientDataSet pagas(u"cdsParcelasPagas"_s);
    pagas.SetDataSetField(ds.FieldByName(u"QParcelasPagas"));
    // What reaches the bank is what the row settles less its rebate: with 100 settled and a rebate
    // of 99 it is 1.00. The header takes this amount too unless the case gives one of its own.
    const Currency valorBaixa = Valor(b.pago) - Valor(b.abatimento);
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(b.pk);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    ds.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(b.conta);
    ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
    ds.FieldByName(u"NUMEROBAIXA")->SetAsInteger(b.pk);
    ds.FieldByName(u"DOCUMENTOBAIXA")->SetAsString(u"B%1"_s.arg(b.pk));
    ds.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
    ds.FieldByName(u"PAGARRECEBER")->SetAsString(QString::fromUtf16(b.lado));
    ds.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(b.cabecalho ? Valor(b.cabecalho) : valorBaixa);
    // With N the settlement leaves its bank movement to the database, which is why the accepted
    // cases find a movement that no packet carried.
    ds.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"N"_s);
    // The header is posted before the row is appended, because the nested row belongs to the
    // header record that is current at that moment.
    ds.Post();
    pagas.Append();
    pagas.FieldByName(u"PK")->SetAsInteger(b.pk + 1);
    pagas.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(b.pk);
    pagas.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(b.parcela);
    pagas.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    for (const char16_t* zero : {u"VALORJUROS", u"VALORDESCONTO", u"VALORMORA"})
        pagas.FieldByName(QString::fromUtf16(zero))->SetAsCurrency(Currency(0));
    pagas.FieldByName(u"VALORABATIMENTOS")->SetAsCurrency(Valor(b.abatimento));
    pagas.FieldByName(u"VALORBAIXA")->SetAsCurrency(valorBaixa);
    pagas.FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(Valor(b.pago));
    pagas.FieldByName(u"VALORPARCELA")->SetAsCurrency(Valor(b.aberto));
    pagas.FieldByName(u"BAIXATOTAL")->SetAsString(b.total ? u"S"_s : u"N"_s);
    pagas.Post();
}

// What a refused settlement must have left: no header, no row, no movement, the instalment open.
void NadaGravado(TCenarioEmpresas& c, int baixa, int parcela) {
    EXPECT_EQ(c.Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)), 0);
    // Looked up by instalment and not by settlement, so a paid row stored under another header
    // would be noticed as well. It holds only while each instalment is used by a single case.
    EXPECT_EQ(c.Conta(u"select count(*) from PARCELASPAGASBAIXA where FK_PARCELAPAGARRECEBER = %1"_s.arg(parcela)),
              0);
    EXPECT_EQ(c.Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)), 0);
    // Status 1 is the opening state, so this also shows that no occurrence of the refused
    // settlement stayed behind in the instalment's history.
    EXPECT_EQ(c.Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(parcela)), 1);
}

// The header's amount, a total settlement of part of the open value and an inactive account; an
// honest total settlement that gives the unpaid part as rebate goes through.
TEST_F(PacotesForjados, SettlementsThatDoNotAddUpAreRefused) {
    struct Case {
        const char* nome;
        TBaixa baixa;
        const char16_t* mensagem; // null: accepted
    };
    // Each case breaks one rule and keeps the others. The 1.00 case, for one, has header and row
    // both at 1.00, so the sum agrees and what remains wrong is calling 1.00 out of 100.00 a total
    // settlement.
    const Case cases[] = {
        {"header above its rows",
         {.pk = 7010, .parcela = 7001, .cabecalho = u"99999"},
         u"O valor pago da baixa 7010 (99999.00) difere da soma das parcelas pagas (100.00)."},
        {"header below its rows",
         {.pk = 7050, .parcela = 7005, .cabecalho = u"99.99"},
         u"O valor pago da baixa 7050 (99.99) difere da soma das parcelas pagas (100.00)."},
        {"total settlement of 1.00 out of 100.00",
         {.pk = 7020, .parcela = 7002, .pago = u"1"},
         u"A baixa total da parcela P7002 deve quitar todo o valor em aberto"},
        {"inactive account",
         {.pk = 7030, .parcela = 7003, .conta = 3},
         u"A conta corrente 9999 está inativa: não aceita baixas nem lançamentos."},
        {"total settlement with the unpaid part as rebate", {.pk = 7040, .parcela = 7004, .abatimento = u"99"}, nullptr},
    };
    D().Titulo(7000, 1, "P", kEmissaoForjada);
    // One instalment for each case, 7001 to 7005, so that the settlement which is accepted cannot
    // change the status another case checks.
    for (int n = 1; n <= 5; ++n)
        D().Parcela(7000 + n, 7000, n, QDate(2026, 3, 30), u"100"_s);
    auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        TClientDataSet ds(u"cdsBaixa"_s);
        // Asking for key -1 gives an open dataset with the packet's fields and no stored
        // settlement in it, ready for the Append that follows.
        Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
        MontaBaixa(ds, c.baixa);
        // The delta goes straight to the provider instead of through ds.ApplyUpdates, because the
        // returned TApplyResult carries the text of the refusal and the dataset's own call is used
        // here for its error count.
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        if (!c.mensagem) {
            EXPECT_EQ(r.ErrorCount, 0);
            // 1.00 paid into the account, the instalment closed by the rebate of 99.00
            EXPECT_EQ(C().Conta(u"select VALOR * 100 from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(
                          c.baixa.pk)),
                      100);
            EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(c.baixa.parcela)), 11);
            continue;
        }
        EsperaRecusa(r, QString::fromUtf16(c.mensagem));
        NadaGravado(C(), c.baixa.pk, c.baixa.parcela);
    }
}

// The cheque run and the boleto return write their settlements through providers of their own, in
// the client's transaction: a header above or below its rows is refused when the client commits,
// the client rolls back and nothing is left; a header that agrees goes through.
TEST_F(PacotesForjados, SettlementsOfTheChequeRunAndTheReturnAddUpAtCommit) {
    struct Case {
        const char* nome;
        const char16_t* modulo;
        const char16_t* provider;
        const char16_t* lado;
        const char16_t* cabecalho;
        const char16_t* mensagem; // null: accepted
    };
    const char16_t* const cheques = u"DmEmissaoCheques";
    const char16_t* const retorno = u"DmCadBoletos";
    const Case cases[] = {
        {"cheque run, header above", cheques, u"dspEmissaoChequesBaixa", u"P", u"100.01",
         u"O valor pago da baixa %1 (100.01) difere da soma das parcelas pagas (100.00)."},
        {"cheque run, header below", cheques, u"dspEmissaoChequesBaixa", u"P", u"40",
         u"O valor pago da baixa %1 (40.00) difere da soma das parcelas pagas (100.00)."},
        {"cheque run, header equal", cheques, u"dspEmissaoChequesBaixa", u"P", u"100", nullptr},
        {"return, header above", retorno, u"dspCadBaixaTitulosReceber", u"R", u"250",
         u"O valor pago da baixa %1 (250.00) difere da soma das parcelas pagas (100.00)."},
        {"return, header below", retorno, u"dspCadBaixaTitulosReceber", u"R", u"99.99",
         u"O valor pago da baixa %1 (99.99) difere da soma das parcelas pagas (100.00)."},
        {"return, header equal", retorno, u"dspCadBaixaTitulosReceber", u"R", u"100", nullptr},
    };
    D().Titulo(7600, 1, "P", kEmissaoForjada);
    D().Titulo(7700, 1, "R", kEmissaoForjada);
    for (int n = 1; n <= 3; ++n) {
        D().Parcela(7600 + n, 7600, n, QDate(2026, 3, 30), u"100"_s);
        D().Parcela(7700 + n, 7700, n, QDate(2026, 3, 30), u"100"_s);
    }
    // Cases used so far on each side, payables first. The count is raised before use, so the first
    // payable case takes instalment 7601 and settlement 7651, and the third receivable one 7703
    // and 7753. A fourth case on a side needs a fourth instalment above.
    int n[2] = {0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const bool pagar = QStringView(c.lado) == u"P";
        const int parcela = (pagar ? 7600 : 7700) + ++n[pagar ? 0 : 1];
        const int pk = parcela + 50;
        auto s = C().EntraMaria(QString::fromUtf16(c.modulo), QString::fromUtf16(c.provider));
        TClientDataSet ds(u"cdsBaixa"_s);
        Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
        MontaBaixa(ds, {.pk = pk, .parcela = parcela, .cabecalho = c.cabecalho, .lado = c.lado});
        // Must come before the apply: within the client's transaction the comparison of header and
        // rows waits for the commit, and that delay is what this test is about.
        s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
        // The packet itself is taken even when its header disagrees with its rows. An error here
        // would mean the rule answered before the commit.
        EXPECT_EQ(s->prov->ApplyUpdates(ds.Delta(), 0).ErrorCount, 0);
        QString erro;
        try {
            s->prov->DataRequest(QVariant(int(drCommit)));
        } catch (const ERemoteError& e) {
            erro = e.Message();
            // A refused commit does not end the client's transaction by itself in this exchange;
            // the client asks for the rollback, and the checks below read the database after it.
            s->prov->DataRequest(QVariant(int(drRollBack)));
        }
        if (!c.mensagem) {
            EXPECT_EQ(erro, QString());
            EXPECT_EQ(C().Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = %1"_s.arg(pk)), 1);
            EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(parcela)), 11);
            continue;
        }
        EXPECT_TRUE(erro.contains(QString::fromUtf16(c.mensagem).arg(pk))) << erro.toStdString();
        NadaGravado(C(), pk, parcela);
    }
}

// The bank movement of a settlement is the database's: one sent along in the packet, or a change
// of the one written, is refused with the whole settlement.
TEST_F(PacotesForjados, ASettlementsMovementFollowsItsAmount) {
    D().Titulo(7100, 1, "P", kEmissaoForjada);
    D().Parcela(7101, 7100, 1, QDate(2026, 3, 30), u"100"_s);
    D().Parcela(7102, 7100, 2, QDate(2026, 4, 30), u"100"_s);
    auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
    TClientDataSet ds(u"cdsBaixa"_s);
    Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
    MontaBaixa(ds, {.pk = 7110, .parcela = 7101});
    TClientDataSet movimentos(u"cdsMovimentos"_s);
    movimentos.SetDataSetField(ds.FieldByName(u"QMovtoContaCorrente"));
    movimentos.Append();
    movimentos.FieldByName(u"PK")->SetAsInteger(7115);
    movimentos.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    movimentos.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
    movimentos.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(7110);
    movimentos.FieldByName(u"DEBITOCREDITO")->SetAsString(u"C"_s);
    movimentos.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
    // The settlement pays 100.00. The amount sent, 99899.00, and those 100.00 make the 99999.00
    // that the refusal quotes, so the two figures must change together.
    movimentos.FieldByName(u"VALOR")->SetAsCurrency(Valor(u"99899"));
    movimentos.Post();
    EsperaRecusa(s->prov->ApplyUpdates(ds.Delta(), 0),
                 u"O lançamento bancário da baixa 7110 (99999.00) difere do valor pago (100.00)."_s);
    NadaGravado(C(), 7110, 7101);

    // Saved honestly, then its movement changed through the same packet shape: the movement goes
    // in and out with its settlement only.
    Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
    MontaBaixa(ds, {.pk = 7120, .parcela = 7102});
    // Through the dataset's own call this time, since an honest packet needs only its error count,
    // which must be zero before the second half of the test makes sense.
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    Abre(*s->prov, ds, {{u"PK", 7120}, {u"FK_EMPRESAS", 1}});
    // A second nested dataset, bound after ds was opened again with the stored key: it reads the
    // one movement the database wrote for the settlement, which no packet had carried.
    TClientDataSet lidos(u"cdsMovimentos"_s);
    lidos.SetDataSetField(ds.FieldByName(u"QMovtoContaCorrente"));
    ASSERT_EQ(lidos.RecordCount(), 1);
    lidos.Edit();
    lidos.FieldByName(u"VALOR")->SetAsCurrency(Valor(u"5"));
    lidos.Post();
    EsperaRecusa(s->prov->ApplyUpdates(ds.Delta(), 0),
                 u"O lançamento bancário de uma baixa é gravado e excluído com ela, não à parte."_s);
    EXPECT_EQ(C().Conta(u"select VALOR from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 7120"_s), 100);
}

// A movement entered by hand into an inactive account.
TEST_F(PacotesForjados, AMovementIntoAnInactiveAccountIsRefused) {
    auto s = C().EntraMaria(u"DmCadMovtoContaCorrente"_s, u"dspCadMovtoContaCorrente"_s);
    TClientDataSet ds(u"cdsMovimento"_s);
    Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
    // The refused account comes first and the accepted one second on the same dataset, so the test
    // also shows that a refusal does not spoil the next entry. The keys become 7203 and 7201.
    for (int conta : {3, 1}) {
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(7200 + conta);
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        ds.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta);
        ds.FieldByName(u"DEBITOCREDITO")->SetAsString(u"C"_s);
        ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"DEPOSITO"_s);
        ds.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
        ds.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
        ds.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
        ds.FieldByName(u"VALOR")->SetAsCurrency(Valor(u"50"));
        ds.Post();
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        if (conta == 3) {
            EsperaRecusa(r, u"A conta corrente 9999 está inativa: não aceita baixas nem lançamentos."_s);
            // Drops the refused row from the change log. Left there, it would go out again with
            // the next delta and the movement into account 1 would be refused along with it.
            ds.CancelUpdates();
        } else {
            EXPECT_EQ(r.ErrorCount, 0);
            ds.MergeChangeLog();
        }
    }
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 7203"_s), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from SALDOCONTACORRENTE where FK_CONTACORRENTE = 3"_s), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 7201"_s), 1);
}

// Occurrences no form writes: a settlement status without a payment, a renegotiation of an
// instalment already partly paid (dated before its payment, or made of its opening occurrence),
// and the removal of the opening occurrence.
TEST_F(PacotesForjados, OccurrencesThatHideOrInventAPaymentAreRefused) {
    D().Titulo(7300, 1, "R", kEmissaoForjada);
    for (int n = 1; n <= 3; ++n)
        D().Parcela(7300 + n, 7300, n, QDate(2026, 3, 30), u"100"_s);
    // 7303 partly paid on 20/03
    D().Baixa(7310, 1, "R", QDate(2026, 3, 20));
    // Pays 40.00 of the 100.00 and leaves the instalment open for the rest. The status 10 asserted
    // next is the precondition of the cases on 7303; without it they would be refused for another
    // reason or not at all.
    D().Paga(7311, 7310, 7303, u"100"_s, u"40"_s, false);
    ASSERT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(7303)"_s), 10);
    const int aberturaPk = C().Conta(
        u"select PK from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 7303 and FK_STATUSPARCPAGARRECEBER = 1"_s);
    const int aberturaAberta = C().Conta(
        u"select PK from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 7301 and FK_STATUSPARCPAGARRECEBER = 1"_s);

    auto s = C().EntraMaria(u"DmCadTitulosReceber"_s, u"dspHistoricoTitulo"_s);
    const QString semPagamento = u"As ocorrências de baixa da parcela P%1 são registradas pelas próprias baixas."_s;
    const QString comBaixas = u"A parcela P7303 tem baixas: a ocorrência não pode ser registrada depois delas."_s;
    struct Case {
        const char* nome;
        int parcela;
        int status;
        QDate data;
        int altera = 0;     // an occurrence changed instead of a new one
        bool exclui = false; // that occurrence removed
        QString mensagem;
    };
    const Case cases[] = {
        {"liquidated without payment", 7301, 11, QDate(2026, 3, 20), 0, false, semPagamento.arg(7301)},
        {"partial settlement without payment", 7302, 10, QDate(2026, 3, 20), 0, false, semPagamento.arg(7302)},
        {"renegotiated after a partial settlement, dated before it", 7303, 7, QDate(2026, 3, 10), 0, false,
         comBaixas},
        {"renegotiated on the day of the partial settlement", 7303, 7, QDate(2026, 3, 20), 0, false, comBaixas},
        {"opening occurrence turned into a renegotiation", 7303, 7, kEmissaoForjada, aberturaPk, false, comBaixas},
        {"opening occurrence removed", 7301, 1, kEmissaoForjada, aberturaAberta, true,
         u"Ocorrência não pode ser eliminada."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        // Puts the whole history in one text, the number of occurrences and then status@date of
        // each in key order. Comparing it before and after catches an occurrence that was changed
        // in place, which a count alone would miss.
        const QString historico =
            u"select count(*) || '/' || list(FK_STATUSPARCPAGARRECEBER || '@' || DATA, ',') from "
            "(select FK_STATUSPARCPAGARRECEBER, DATA from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = %1 "
            "order by PK)"_s.arg(c.parcela);
        const QVariant antes = C().Valor(historico);
        const int statusAntes = C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(c.parcela));
        TClientDataSet h(u"cdsHistorico"_s);
        Abre(*s->prov, h, {{u"iPk", c.parcela}});
        if (c.altera) {
            ASSERT_TRUE(h.Locate(u"PK"_s, c.altera));
            if (c.exclui) {
                h.Delete();
            } else {
                // Only the status changes; the case's date is not written on this path and the
                // occurrence keeps its own. The delta is therefore an update of one field of the
                // opening occurrence.
                h.Edit();
                h.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(c.status);
                h.Post();
            }
        } else {
            h.Append();
            // The same key serves each new occurrence, which works because the cases that append
            // are all refused and leave nothing under it. An accepted case would need its own, as
            // 7320 below.
            h.FieldByName(u"PK")->SetAsInteger(1);
            h.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(c.parcela);
            h.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(c.status);
            h.FieldByName(u"DATA")->SetAsDateTime(FromQDate(c.data));
            h.Post();
        }
        EsperaRecusa(s->prov->ApplyUpdates(h.Delta(), 0), c.mensagem);
        EXPECT_EQ(C().Valor(historico), antes);
        EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(c.parcela)), statusAntes);
    }
    // A renegotiation of an instalment with no payment is still the user's to write.
    TClientDataSet h(u"cdsHistorico"_s);
    Abre(*s->prov, h, {{u"iPk", 7302}});
    h.Append();
    h.FieldByName(u"PK")->SetAsInteger(7320);
    h.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(7302);
    h.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(7);
    h.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
    h.Post();
    ASSERT_EQ(h.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(7302)"_s), 7);
}

// A título whose instalments add up to 200.00 against a total of 1,000.00, in the transaction the
// client steers as the título form does: refused, and the client's commit then writes nothing.
TEST_F(PacotesForjados, ATitulosInstalmentsAddUpToItsTotal) {
    struct Case {
        const char* nome;
        int pk;
        const char16_t* total;
        bool aceito;
    };
    const Case cases[] = {{"200.00 against 1,000.00", 7400, u"1000", false}, {"200.00 against 200.00", 7410, u"200", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        auto s = C().EntraMaria(u"DmCadTitulosPagar"_s, u"dspCadTitulosPagar"_s);
        s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
        TClientDataSet ds(u"cdsTitulos"_s);
        Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
        TClientDataSet parcelas(u"cdsParcelas"_s);
        parcelas.SetDataSetField(ds.FieldByName(u"QParcTitulosPagar"));
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(c.pk);
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
        ds.FieldByName(u"FK_TIPODOCUMENTO")->SetAsInteger(1);
        ds.FieldByName(u"PAGARRECEBER")->SetAsString(u"P"_s);
        ds.FieldByName(u"LCTOSIMPLIFICADO")->SetAsString(u"N"_s);
        ds.FieldByName(u"DOCUMENTO")->SetAsString(u"NF %1"_s.arg(c.pk));
        ds.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kEmissaoForjada));
        ds.FieldByName(u"VALORORIGINAL")->SetAsCurrency(Valor(c.total));
        ds.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(c.total));
        ds.FieldByName(u"QUANTIDADEPARCELAS")->SetAsInteger(2);
        ds.Post();
        // The two instalments are always 100.00 each, due on 1 April and 1 May, so the total in
        // the case alone decides: 200.00 agrees and 1,000.00 does not.
        for (int n = 1; n <= 2; ++n) {
            parcelas.Append();
            parcelas.FieldByName(u"PK")->SetAsInteger(c.pk + n);
            parcelas.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(c.pk);
            parcelas.FieldByName(u"NUMERODAPARCELA")->SetAsInteger(n);
            parcelas.FieldByName(u"DOCUMENTOPARCELA")->SetAsString(u"NF %1/%2"_s.arg(c.pk).arg(n));
            parcelas.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(FromQDate(QDate(2026, 3 + n, 1)));
            parcelas.FieldByName(u"VALORPARCELA")->SetAsCurrency(Valor(u"100"));
            parcelas.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(u"100"));
            parcelas.FieldByName(u"APROVADO")->SetAsString(u"N"_s);
            parcelas.Post();
        }
        // The refusal comes with the apply, not with the commit. The commit that follows goes
        // ahead regardless, so the zero counts below show that the refused apply left nothing in
        // the transaction for it to write.
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        // a forged client commits whatever it was told
        s->prov->DataRequest(QVariant(int(drCommit)));
        const QString titulo = u"select count(*) from TITULOPAGARRECEBER where PK = %1"_s.arg(c.pk);
        const QString parcelasGravadas =
            u"select count(*) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = %1"_s.arg(c.pk);
        if (c.aceito) {
            EXPECT_EQ(r.ErrorCount, 0);
            EXPECT_EQ(C().Conta(titulo), 1);
            EXPECT_EQ(C().Conta(parcelasGravadas), 2);
        } else {
            EsperaRecusa(r, u"Total das Parcelas diferente do Valor do Título"_s);
            EXPECT_EQ(C().Conta(titulo), 0);
            EXPECT_EQ(C().Conta(parcelasGravadas), 0);
        }
    }
}

} // namespace
