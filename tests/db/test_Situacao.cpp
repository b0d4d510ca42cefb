// Current statuses from the histories, boleto numbering, collection addresses and e-mails,
// account balances and the start-up alerts.
#include "BancoTeste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;
using dbteste::Linha;

// Writes rows into the histories and registers and checks what the database's procedures work out
// from them: the current status, the next number, an address, a balance or an alert. Each test has
// one transaction, opened in SetUp and dropped in TearDown without a commit. Sql writes and Le
// reads through that same transaction, so the procedures see rows that no other connection can
// see. Tests therefore start from the same demonstration data and may reuse keys such as 50 and
// 60, but inside a test the order of the statements matters.
class SituacaoTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    // Built here rather than as a plain member, so that TearDown can end it at a known point,
    // before the fixture itself is destroyed.
    void SetUp() override { tr_ = std::make_unique<TCvTransaction>(*db_); }
    void TearDown() override { tr_.reset(); }  // rolls back what the test wrote
    // UTF-8, because some statements carry accented text such as 'SÃO PAULO', which a Latin-1
    // reading would garble.
    void Sql(const char* sql) { Executa(*tr_, QString::fromUtf8(sql)); }
    // Reading may also write: P_ProxNumBoleto draws a number when it is selected from. Such
    // changes go back with the test's other writes.
    std::vector<Linha> Le(const QString& sql, const QVariantList& p = {}) { return Consulta(*tr_, sql, p); }

    std::unique_ptr<TCvTransaction> tr_;
};

// Demonstration data: título 1 (receivable, company 1, issued 02/02/2026) has instalments 1 to 3,
// each with one history row "open" of that date; título 2 (payable) has instalment 4.
TEST_F(SituacaoTest, StatusDaParcelaEhOUltimoDoHistorico) {
    Sql("insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) values (50, 1, 10, '2026-03-01')");
    // The latest date of instalment 1, so status 11 of 04/03 is expected even though row 52 below
    // has a higher key.
    Sql("insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) values (51, 1, 11, '2026-03-04')");
    // recorded later but dated earlier: the date decides
    Sql("insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) values (52, 1, 8, '2026-02-20')");
    // two events of one day: the one recorded last
    Sql("insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) values (53, 2, 2, '2026-03-01')");
    // Same instalment and same day as row 53; the higher key wins, so status 3 is expected and not
    // 2.
    Sql("insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) values (54, 2, 3, '2026-03-01')");
    // Status 2 is what makes Proc_DuplicataDescontada answer "S", and here nothing follows it.
    Sql("insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) values (55, 3, 2, '2026-03-01')");
    // The test gives this instalment no history of its own, to check the answer for one that has
    // just been created.
    Sql("insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA) values (60, 1, 4)");
    struct Caso {
        int parcela;
        Linha status;  // FK_Status, Data
        const char* descontada;
    };
    // Instalments 2 and 3 both received status 2, but the answers are "N" and "S": on instalment 2
    // a status 3 came after it. What counts is the current status, not whether the instalment was
    // ever discounted.
    const Caso casos[] = {
        {1, {"11", "2026-03-04"}, "N"},
        {2, {"3", "2026-03-01"}, "N"},
        {3, {"2", "2026-03-01"}, "S"},
        {4, {"1", "2026-02-10"}, "N"},
        {60, {"1", "2026-02-02"}, "N"},  // open since its título's emission
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Le(u"select FK_Status, cast(Data as varchar(10)) from Proc_StatusAtualParcTitulo(:P)"_s, {c.parcela})[0],
                  c.status)
            << c.parcela;
        EXPECT_EQ(Le(u"select cResult from Proc_DuplicataDescontada(:P)"_s, {c.parcela})[0][0],
                  QLatin1String(c.descontada))
            << c.parcela;
    }
}

// The key of one occurrence out of payment (7, 8, 9) per instalment follows the history's rows:
// written with such an occurrence, moved with it, given back when it is deleted or changes to
// another status; every other occurrence leaves it alone.
TEST_F(SituacaoTest, ChaveDaOcorrenciaForaDePagamentoSegueOHistorico) {
    // The keys are the whole content of the table after the step, so a key left behind by mistake
    // fails the step as surely as a missing one.
    struct Passo {
        const char* sql;
        std::vector<Linha> chaves; // FK_ParcPagarReceber, the history row's PK
    };
    // The steps build on one another and can't be reordered. Row 71 takes the key of instalment 2
    // with status 8, keeps it with 9, loses it with 2 and gets it back with 7. It then carries the
    // key to instalment 3 and, renumbered to 72, takes its new number along. Row 70 joins with
    // instalment 1, and deleting 72 leaves instalment 3 free for row 73.
    const Passo passos[] = {
        {"insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
         "values (70, 1, 3, '2026-03-01')",
         {}},
        {"insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
         "values (71, 2, 8, '2026-03-02')",
         {{"2", "71"}}},
        {"update HISTORICOPARCPAGARRECEBER set OBSERVACAO = 'nota' where PK = 71", {{"2", "71"}}},
        {"update HISTORICOPARCPAGARRECEBER set FK_STATUSPARCPAGARRECEBER = 9 where PK = 71", {{"2", "71"}}},
        {"update HISTORICOPARCPAGARRECEBER set FK_STATUSPARCPAGARRECEBER = 2 where PK = 71", {}},
        {"update HISTORICOPARCPAGARRECEBER set FK_STATUSPARCPAGARRECEBER = 7 where PK = 71", {{"2", "71"}}},
        {"update HISTORICOPARCPAGARRECEBER set FK_PARCPAGARRECEBER = 3 where PK = 71", {{"3", "71"}}},
        {"update HISTORICOPARCPAGARRECEBER set PK = 72 where PK = 71", {{"3", "72"}}},
        {"update HISTORICOPARCPAGARRECEBER set FK_STATUSPARCPAGARRECEBER = 8 where PK = 70", {{"1", "70"}, {"3", "72"}}},
        {"delete from HISTORICOPARCPAGARRECEBER where PK = 72", {{"1", "70"}}},
        // given back: the instalment may be lost now
        {"insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
         "values (73, 3, 9, '2026-03-03')",
         {{"1", "70"}, {"3", "73"}}},
    };
    for (const Passo& p : passos) {
        Sql(p.sql);
        // Ordered by instalment, since from the ninth step on there can be two rows and their
        // order would otherwise not be certain.
        EXPECT_EQ(Le(u"select FK_PARCPAGARRECEBER, PK from CV_OCORRENCIAFINALPARCELA order by 1"_s),
                  p.chaves)
            << p.sql;
    }
    // a second one for the same instalment is refused (the history's own check answers first)
    EXPECT_THROW(Sql("insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, "
                     "DATA) values (74, 3, 8, '2026-03-04')"),
                 std::exception);
    // and the key itself refuses a second row for an instalment, whoever writes it
    EXPECT_THROW(Sql("insert into CV_OCORRENCIAFINALPARCELA (PK, FK_PARCPAGARRECEBER) values (75, 3)"),
                 std::exception);
}

// Cheque 1 receives four events on rising dates and cheque 2 none, which covers both the choice
// among events and the answer when there is nothing to choose from.
TEST_F(SituacaoTest, StatusDoChequeIgnoraContatos) {
    Sql("insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_BANCOS, LANCAMENTO, CHEQUE, DATAEMISSAO, DATAPARADEPOSITO, VALOR) "
        "values (1, 1, 1, 1, '000101', '2026-03-01', '2026-03-10', 500)");
    Sql("insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_BANCOS, LANCAMENTO, CHEQUE, DATAEMISSAO, DATAPARADEPOSITO, VALOR) "
        "values (2, 1, 1, 2, '000102', '2026-03-01', '2026-03-10', 500)");
    Sql("insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) values (1, 1, 1, '2026-03-01')");
    Sql("insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) values (2, 1, 8, '2026-03-10')");
    Sql("insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) values (3, 1, 9, '2026-03-12')");
    // The latest event, but of status 12, a contact. It must not hide status 9 of the day before,
    // so the procedure is expected to return history row 3 and not 4.
    Sql("insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) values (4, 1, 12, '2026-03-13')");
    const QString sql = u"select iPkStatus, iPkHistoricoCheque from Proc_StatusAtualCheque(:P)"_s;
    EXPECT_EQ(Le(sql, {1})[0], (Linha{"9", "3"}));
    // Without events there is still one row, with status 0 and a null history key. A caller can
    // read the first row without testing for an empty result.
    EXPECT_EQ(Le(sql, {2})[0], (Linha{"0", "<null>"}));
}

// Boletos 1 and 2 belong to the same instalment one after the other, and boleto 3 to none. The
// first two check which boleto speaks for an instalment, the third how notes are skipped.
TEST_F(SituacaoTest, StatusDoBoletoEDoBoletoDaParcela) {
    Sql("insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, NUMEROULTIMOBOLETO) values (1, 1, 17, '00000000120')");
    Sql("insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO) values (1, 1, 1, 1, '121')");
    Sql("insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO) values (2, 1, 1, 1, '122')");
    Sql("insert into BOLETOPARCPAGARRECEBER (PK, FK_BOLETOS, FK_PARCPAGARRECEBER) values (1, 1, 1)");
    Sql("insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (1, 1, 1, '2026-03-01')");
    // Same day as row 1, before the cancellation of 05/03 that closes this boleto.
    Sql("insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (2, 1, 2, '2026-03-01')");
    Sql("insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (3, 1, 5, '2026-03-05')");
    // The instalment gets its new boleto once the first one is cancelled.
    Sql("insert into BOLETOPARCPAGARRECEBER (PK, FK_BOLETOS, FK_PARCPAGARRECEBER) values (2, 2, 1)");
    Sql("insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (4, 2, 1, '2026-03-06')");
    Sql("insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (5, 2, 3, '2026-03-08')");
    // The two procedures take different keys: this one a boleto's, the next an instalment's, from
    // which it has to find the boleto itself. The same number 2 thus gives "3" for the boleto and
    // "0" for the instalment.
    const QString boleto = u"select FK_Status from P_StatusBoleto(:P)"_s;
    const QString parcela = u"select FK_Status from P_StatusBoletoParcela(:P)"_s;
    EXPECT_EQ(Le(boleto, {1})[0][0], "5");
    EXPECT_EQ(Le(boleto, {2})[0][0], "3");
    EXPECT_EQ(Le(parcela, {1})[0][0], "3");  // the new boleto after the cancelled one
    EXPECT_EQ(Le(parcela, {2})[0][0], "0");  // no boleto
    // A clerk's note ("Alterado") closes nothing: the status is the last one before it, and a
    // cancellation after it still counts.
    Sql("insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO) values (3, 1, 1, 1, '123')");
    Sql("insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (6, 3, 1, '2026-03-01')");
    // Status 6 is the note. It is the latest row, yet the status stays at 1.
    Sql("insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (7, 3, 6, '2026-03-02')");
    EXPECT_EQ(Le(boleto, {3})[0][0], "1");
    Sql("insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (8, 3, 2, '2026-03-03')");
    // A second note, now after status 2. The answer must be 2, the last status before this note,
    // and not the 1 that stood before the first note.
    Sql("insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (9, 3, 6, '2026-03-04')");
    EXPECT_EQ(Le(boleto, {3})[0][0], "2");
    Sql("insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (10, 3, 5, '2026-03-05')");
    EXPECT_EQ(Le(boleto, {3})[0][0], "5");
}

TEST_F(SituacaoTest, ProximoNossoNumeroDaCarteira) {
    // The last number is text padded with zeros. The next one comes back as 121, so the text is
    // read as a number and the zeros are not kept.
    Sql("insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, NUMEROULTIMOBOLETO) values (1, 1, 17, '00000000120')");
    Sql("insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, NUMEROULTIMOBOLETO) values (2, 1, 18, null)");
    // Selecting from this procedure uses up a number, so the same query gives 121 and then 122. An
    // extra call, even one made just to look, would shift the values expected after it.
    const QString sql = u"select iResult from P_ProxNumBoleto(:P)"_s;
    EXPECT_EQ(Le(sql, {1})[0][0], "121");  // after the last number typed on the portfolio
    EXPECT_EQ(Le(sql, {1})[0][0], "122");
    // This portfolio has a null last number, so counting starts at 1; the two numbers drawn from
    // portfolio 1 do not show here.
    EXPECT_EQ(Le(sql, {2})[0][0], "1");    // each portfolio counts on its own
    // The user moves the portfolio's last number ahead: numbering follows it.
    Sql("update CARTEIRASCONTACORRENTE set NUMEROULTIMOBOLETO = '500' where PK = 1");
    // The typed 500 is ahead of the 122 already drawn, so the next number is 500 + 1.
    EXPECT_EQ(Le(sql, {1})[0][0], "501");
    // The counter is kept under type 89 with the portfolio's key as text, and it has caught up
    // with the typed number instead of staying at 123.
    EXPECT_EQ(Le(u"select Sequencia from Cv_Sequencia where FK_TipoCadastro = 89 and Diferenciador = '1'"_s)[0][0],
              "501");
    // An unknown portfolio is an error, not a sequence that starts at 1, so a wrong key can't
    // produce numbers.
    EXPECT_THROW(Le(sql, {999}), EDatabaseError);
}

TEST_F(SituacaoTest, EnderecosDaEntidade) {
    // Gives entity 1 a second address, of type 2, with a complement. The cases can then tell the
    // address asked for from the main one, and the full text with a complement from the one
    // without.
    Sql("insert into ENTIDADESENDERECOS (PK, FK_ESTADOS, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO, NUMERO, COMPLEMENTO, "
        "BAIRRO, CIDADE, CEP) values (50, 25, 1, 2, 'CAIXA POSTAL', '77', 'SALA 3', 'CENTRO', 'SÃO PAULO', '01001-000')");
    struct Caso {
        int entidade;
        int tipo;
        int usaPrincipal;
        std::vector<Linha> linhas;  // Endereco, EnderecoCompleto, Cidade, SiglaEstado, NomeRegiao
    };
    // Entity 2 has no address of type 3: with the third argument at 1 the main address stands in
    // for it, with 0 the result is empty. Entity 4 gives no row even with 1. In the full address
    // the " - " appears with the complement, so "RUA AUGUSTA, 200" has no dangling dash.
    const Caso casos[] = {
        {1, 2, 1, {{"CAIXA POSTAL", "CAIXA POSTAL, 77 - SALA 3", "SÃO PAULO", "SP", "CAPITAL"}}},
        {1, 1, 1, {{"RUA AUGUSTA", "RUA AUGUSTA, 200", "SÃO PAULO", "SP", "CAPITAL"}}},
        {2, 3, 1, {{"RUA BARÃO DE JAGUARA", "RUA BARÃO DE JAGUARA, 1200", "CAMPINAS", "SP", "INTERIOR"}}},
        {2, 3, 0, {}},
        {4, 1, 1, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Le(u"select Endereco, EnderecoCompleto, Cidade, SiglaEstado, NomeRegiao "
                                    "from Proc_EnderecoEntidade(:E, :T, :U)"_s,
                     {c.entidade, c.tipo, c.usaPrincipal}),
                  c.linhas)
            << c.entidade << " " << c.tipo;
    // The billing procedure takes no address type. Entity 1 gets the type 2 address inserted above
    // in preference to its main one, and entity 2, without such an address, gets the same street
    // as in the case of the main address.
    const QString cobranca = u"select Endereco, Numero, Complemento, Cep from Proc_EnderecoCobrancaEntidade(:E)"_s;
    EXPECT_EQ(Le(cobranca, {1}), (std::vector<Linha>{{"CAIXA POSTAL", "77", "SALA 3", "01001-000"}}));
    EXPECT_EQ(Le(cobranca, {2}), (std::vector<Linha>{{"RUA BARÃO DE JAGUARA", "1200", "<null>", "13015-002"}}));
}

TEST_F(SituacaoTest, EmailsDeCobranca) {
    // Not marked for billing. Entity 1 has other e-mails that are, so this one must stay out of
    // its list.
    Sql("insert into ENTIDADESINTERNET (PK, FK_TIPOENDERECOINTERNET, FK_ENTIDADES, ENDERECOINTERNET, FINANCEIRO) "
        "values (50, 1, 1, 'compras@bompreco.example', 'N')");
    Sql("insert into ENTIDADESINTERNET (PK, FK_TIPOENDERECOINTERNET, FK_ENTIDADES, ENDERECOINTERNET, FINANCEIRO) "
        "values (51, 1, 1, 'cobranca@bompreco.example', 'S')");
    Sql("insert into ENTIDADESINTERNET (PK, FK_TIPOENDERECOINTERNET, FK_ENTIDADES, ENDERECOINTERNET, FINANCEIRO) "
        "values (52, 1, 2, 'maria@exemplo.example', 'N')");
    // A site, told from an e-mail by its type 2. Entity 2 falls back to all of its e-mails, and
    // this row checks that the fallback doesn't pick up sites as well.
    Sql("insert into ENTIDADESINTERNET (PK, FK_TIPOENDERECOINTERNET, FK_ENTIDADES, ENDERECOINTERNET, FINANCEIRO) "
        "values (53, 2, 2, 'www.exemplo.example', 'N')");
    const QString sql = u"select sListaEmails from P_EmailCobrancaCliente(:E)"_s;
    // One text with ";" between the e-mails. The first comes from the demonstration data, the
    // second is row 51 above.
    EXPECT_EQ(Le(sql, {1})[0][0], "financeiro@bompreco.example;cobranca@bompreco.example");
    EXPECT_EQ(Le(sql, {2})[0][0], "maria@exemplo.example");  // none for billing: all e-mails
    // Nothing registered gives an empty text and not a null, which these queries would show as
    // "<null>".
    EXPECT_EQ(Le(sql, {3})[0][0], "");
}

TEST_F(SituacaoTest, SaldoDaContaNumDia) {
    // Demonstration data: 15,000.00 credited on 02/01/2026.
    Sql("insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO, VALOR, "
        "DATACOMPENSACAO, VINCULADO) values (50, 1, 1, 'D', '2026-01-05', 1234.56, '2026-01-06', 'N')");
    // Linked and without a clearing date: it must appear in the linked credits from its emission
    // on 05/01 and never enter the balance.
    Sql("insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO, VALOR, "
        "DATACOMPENSACAO, VINCULADO) values (51, 1, 1, 'C', '2026-01-05', 100.01, null, 'S')");
    Sql("insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO, VALOR, "
        "DATACOMPENSACAO, VINCULADO) values (52, 1, 1, 'D', '2026-01-07', 20.00, null, 'S')");
    struct Caso {
        const char* data;
        Linha saldo;  // nSaldo, nVinculadoCredito, nVinculadoDebito
    };
    // The debit of 1234.56 was issued on 05/01 but cleared on 06/01, so the balance falls on the
    // 6th: 15000.00 - 1234.56 = 13765.44. The day asked for is included. Linked amounts go by
    // emission, so the credit of 100.01 shows from the 5th and the debit of 20.00, issued on the
    // 7th, is first seen in the last case.
    const Caso casos[] = {
        {"2026-01-01", {"0.00", "0.00", "0.00"}},
        {"2026-01-02", {"15000.00", "0.00", "0.00"}},
        {"2026-01-05", {"15000.00", "100.01", "0.00"}},
        {"2026-01-06", {"13765.44", "100.01", "0.00"}},
        {"2026-01-31", {"13765.44", "100.01", "20.00"}},
    };
    for (const Caso& c : casos) {
        // Cast to text in the database to keep the two decimals; as a number, 15000.00 could come
        // back as 15000 and the comparison would fail.
        const auto l = Le(u"select cast(nSaldo as varchar(20)), cast(nVinculadoCredito as varchar(20)), "
                                         "cast(nVinculadoDebito as varchar(20)) from P_SaldoContaCorrente(:C, cast(:D as date))"_s,
                          {1, QString::fromLatin1(c.data)});
        EXPECT_EQ(l[0], c.saldo) << c.data;
    }
}

TEST_F(SituacaoTest, AlertasDasEmpresasDoUsuario) {
    // Demonstration data: the payable instalment 4 is open and fell due on 10/03/2026.
    Sql("update PARCPAGARRECEBER set DATAVENCIMENTO = current_date - 1 where PK = 4");
    // Due dates are relative to current_date, so the alerts are the same on whatever day the test
    // runs. This row and the next are the two expected to fall due today.
    Sql("insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DATAVENCIMENTO) values (60, 2, 2, current_date)");
    Sql("insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DATAVENCIMENTO) values (61, 2, 3, current_date)");
    // settled: no alert
    Sql("insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DATAVENCIMENTO) values (62, 2, 4, current_date)");
    // Status 11 settles instalment 62. Without this row the alert would count 3 instalments due
    // today instead of 2.
    Sql("insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) values (60, 62, 11, current_date)");
    // Belongs to company 2, so the result has to bring together the alerts of both companies of
    // user 1.
    Sql("insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_BANCOS, LANCAMENTO, CHEQUE, DATAEMISSAO, DATAPARADEPOSITO, VALOR) "
        "values (1, 2, 1, 1, '000101', current_date, current_date, 500)");
    Sql("insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) values (1, 1, 1, current_date)");
    const QString sql = u"select iFK_Empresas, sNomeEmpresa, iPkAlerta, sAlerta from P_AlertasSistema(3, :U)"_s;
    // The exact texts also check the wording for one and for several: "2 parcelas ... vencem"
    // against "1 parcela ... vencida". The rows come by company and then by alert.
    EXPECT_EQ(Le(sql, {1}), (std::vector<Linha>{{"1", "LUMETRA DEMO", "4", "2 parcelas a pagar vencem hoje."},
                                                {"1", "LUMETRA DEMO", "5", "1 parcela a pagar vencida."},
                                                {"2", "LUMETRA FILIAL", "7", "1 cheque para depositar hoje."}}));
    // A user without the companies sees none of their alerts.
    Sql("insert into USUARIOS (PK, NOME, ATIVO) values (20, 'SEMEMPRESA', 'S')");
    // The user does get system 3, the one asked about, so the empty result below comes from the
    // missing companies and not from a missing system.
    Sql("insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS) values (20, 20, 3)");
    EXPECT_TRUE(Le(sql, {20}).empty());
}

}  // namespace

namespace {

// The same fixture under another suite name; the transaction for each test and its rollback come
// from the base class.
class ExtratoTest : public SituacaoTest {};

// Four movements cover the kinds of row in the statement: 50 cleared inside the period, 51 linked,
// 52 cleared after it, and 53 in another account. The first column of the result tells them apart:
// -1 for the opening balance, 0 for cleared, 1 for linked and 2 for future movements.
TEST_F(ExtratoTest, ExtratoComSaldoAnteriorVinculadosEFuturos) {
    // Account 1 (demonstration data): 15,000.00 credited on 02/01/2026.
    Sql("insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO, VALOR, DOCUMENTO, "
        "DATACOMPENSACAO, VINCULADO) values (50, 1, 1, 'D', '2026-01-05', 1234.56, 'CH 101', '2026-01-06', 'N')");
    Sql("insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO, VALOR, DOCUMENTO, "
        "DATACOMPENSACAO, VINCULADO) values (51, 1, 1, 'C', '2026-01-20', 300.00, 'DEP', null, 'S')");
    Sql("insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO, VALOR, DOCUMENTO, "
        "DATACOMPENSACAO, VINCULADO) values (52, 1, 1, 'D', '2026-01-25', 80.00, 'TAR', '2026-02-02', 'N')");
    Sql("insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO, VALOR, DOCUMENTO, "
        "DATACOMPENSACAO, VINCULADO) values (53, 1, 2, 'C', '2026-01-10', 50.00, 'CX', '2026-01-10', 'N')");
    // The opening row has no movement behind it, so its null key is turned into 0 to give the
    // cases a plain value. The parameters are bound in the order in which they appear here.
    const QString sql = 
        u"select iTipoMovto, cDebitoCredito, cast(nValor as varchar(20)), cast(dCompensacao as varchar(10)), cDocumento, "
        "sContaCorrente, coalesce(iPkMovtoContaCorrente, 0) "
        "from P_ExtratoContaCorrente(1, :C, :T, cast(:I as date), cast(:F as date), :V, :L)"_s;
    // An account of 0 means all accounts, which the type then narrows; a type of 0 means all
    // types.
    struct Caso {
        int conta;
        int tipo;
        const char* inicial;
        const char* final_;
        const char* vinculados;
        const char* futuros;
        std::vector<Linha> linhas;
    };
    // The opening balance is that of the day before the period. Starting on 06/01, it is 15000.00
    // of the 5th and the debit is listed; starting on 07/01, the debit is already inside it,
    // giving 13765.44. Movement 52, issued on 25/01 but cleared on 02/02, appears as future when
    // the last flag is "S", and movement 51 as linked when the flag before it is "S".
    const Caso casos[] = {
        {1, 0, "2026-01-06", "2026-01-31", "N", "N",
         {{"-1", "C", "15000.00", "2026-01-05", "", "56789", "0"}, {"0", "D", "1234.56", "2026-01-06", "CH 101", "56789", "50"}}},
        {1, 0, "2026-01-07", "2026-01-31", "S", "S",
         {{"-1", "C", "13765.44", "2026-01-06", "", "56789", "0"},
          {"1", "C", "300.00", "<null>", "DEP", "56789", "51"},
          {"2", "D", "80.00", "2026-02-02", "TAR", "56789", "52"}}},
        // every account of the cash type (4): only the till
        {0, 4, "2026-01-01", "2026-01-31", "N", "N",
         {{"-1", "C", "0.00", "2025-12-31", "", "CAIXA", "0"}, {"0", "C", "50.00", "2026-01-10", "CX", "CAIXA", "53"}}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Le(sql, {c.conta, c.tipo, QString::fromLatin1(c.inicial), QString::fromLatin1(c.final_),
                           QString::fromLatin1(c.vinculados), QString::fromLatin1(c.futuros)}),
                  c.linhas)
            << c.conta << " " << c.inicial;
    }
    // All accounts of every type: the opening row of each account comes first in its own block.
    const auto todas = Le(u"select sContaCorrente, iTipoMovto from P_ExtratoContaCorrente(1, 0, 0, "
                                         "date '1899-12-30', date '1899-12-30', 'N', 'N')"_s);
    // The date 1899-12-30 at both ends works as no limit. Account 56789 then lists the initial
    // credit and movements 50 and 52, the last as an ordinary row since no period end makes it
    // future. Movement 51 is linked and stays out because of the "N".
    EXPECT_EQ(todas, (std::vector<Linha>{{"56789", "-1"}, {"56789", "0"}, {"56789", "0"}, {"56789", "0"},
                                         {"CAIXA", "-1"}, {"CAIXA", "0"}}));
    // The expected 2 equals the number of accounts in the listing above, 56789 and CAIXA.
    EXPECT_EQ(Le(u"select iResult from Proc_RecalculoSaldoCC(1, 0)"_s)[0][0], "2");
}

}  // namespace
