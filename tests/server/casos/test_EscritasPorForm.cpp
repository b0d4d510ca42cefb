// What a clerk may write is what his one form writes, through the modules his form opens: each
// clerk below holds every right on one form only (not a supervisor) and forges, over the wire,
// changes his form never sends: the same provider names in other modules, movements of
// settlements deleted through the transfers, transfers with one half, settlements and cheques
// changed or deleted through the providers that only append them. Each is refused with its own
// message and leaves the database as it was; the changes the forms do send go through.
#include "CenarioEmpresas.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/remote/RemoteDataProvider.h"
#include "server/LibDireitosForms.h"
#include "tests/server/casos/ServerTestSupport.h"
#include "tests/support/SenhaTeste.h"
#include "tests/titulos-servidor/ApoioTitulos.h"
#include <functional>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_escritas_por_form {

using namespace Qt::StringLiterals;
using apoiotitulos::Abre;
using apoiotitulos::Data;
using cenario::TCenarioEmpresas;

namespace {

// The stored titles, settlements, movements and cheques all carry this date, and the instalments
// fall due 30 days after it, on 2026-07-15. A fixed day keeps the run independent of the clock.
const QDate kDia(2026, 6, 15);

// The scenario of the suite, for the helpers that read what it stored.
TCenarioEmpresas* g_cenario = nullptr;

// The clerks: each holds every right on the one form named, in company 1.
struct TBalconista {
    // Base of the clerk's other keys: the set-up adds 100 for his row of the system, 200 for his
    // company and 300 for his form right. CARTOES, with 81, gets 181, 281 and 381, so the keys
    // stay distinct as long as each clerk has his own number.
    int Pk;
    const char16_t* Nome;
    const char16_t* Form;
};
// Form is compared with upper(NOMEINTERNO), so a name written here with a lower-case letter would
// match no form. Nome is both the stored user name and the login the tests enter with.
const TBalconista kBalconistas[] = {
    {80, u"ANALISTA", u"ANALISECONTASCONTABEIS"}, {81, u"CARTOES", u"BAIXACONTROLECARTAO"},
    {82, u"PAGADOR", u"CADTITULOPAGAR"},          {83, u"TRANSFERE", u"CADTRANSFCONTACORRENTE"},
    {84, u"CHEQUES", u"EMISSAOCHEQUES"},          {85, u"RETORNO", u"RETORNOCNAB"},
    {86, u"MOVIMENTA", u"CADMOVCONTACORRENTE"},   {87, u"BAIXAS", u"CADBAIXATITULOSPAGAR"},
    {88, u"OPERACOES", u"OPERACOESCHEQUES"},      {89, u"HISTORICOS", u"CADHISTORICOPARCPAGARRECEBER"},
};
// Derives the password from the name, so the set-up and the logins agree without a second table:
// ANALISTA gives Analista1. Changing the rule here changes both ends together.
QString Senha(const QString& nome) {
    return nome.left(1) + nome.mid(1).toLower() + u"1"_s;
}

} // namespace

// Stored rows of company 1: a payable instalment 7601 settled by 7650 (the database wrote its
// debit of 100.00 on account 1), a receivable one 7701 settled by 7750 (its credit), a movement
// entered by hand 7800 (C 10.00), a transfer 7810 -> 7811 of 50.00 from account 1 to 2, and a
// cheque 7820 of 30.00 issued alone (the database wrote its debit).
class EscritasPorForm : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share these rows and whatever an earlier test
    // leaves behind. The keys are spaced for that: a title, its instalment and its settlement are
    // 7600, 7601 and 7650 on the payable side, 7700, 7701 and 7750 on the receivable side, and the
    // rows the tests add take other numbers.
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        // Does not own the scenario: it is the object c_ holds, put where the free helper
        // LinhaLida can reach it, since c_ is a protected member of the fixture.
        g_cenario = c_;
        apoiotitulos::TDados d(*c_);
        d.Cadastros();
        d.Titulo(7600, 1, "P", kDia);
        d.Parcela(7601, 7600, 1, kDia.addDays(30), u"100"_s);
        d.Titulo(7700, 1, "R", kDia);
        d.Parcela(7701, 7700, 1, kDia.addDays(30), u"100"_s);
        // Builds both settlements from one template: %1 is the settlement, %2 the instalment, %3
        // the side and %4 the date. The paid row takes the next key, so 7650 gets 7651. The bank
        // movement is not inserted here, because the database writes it under a key of its own;
        // MovimentoDaBaixa looks that key up later.
        for (const auto& [baixa, parcela, lado] : {std::tuple{7650, 7601, "P"}, std::tuple{7750, 7701, "R"}})
            c_->Executa(
                u"execute block as begin\n"
                "insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_TIPOPAGAMENTORECEBIMENTO,\n"
                "  PAGARRECEBER, NUMEROBAIXA, DATABAIXA, VALORPAGOBAIXA, SUPRIMEINSERTMVTOBANCO)\n"
                "values (%1, 1, 1, 1, '%3', %1, '%4', 100, 'N');\n"
                "insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, FK_ENTIDADES,\n"
                "  VALORJUROS, VALORDESCONTO, VALORABATIMENTOS, VALORMORA, VALORBAIXA, BAIXATOTAL, VALORPARCELA,\n"
                "  VALORPARCELAPAGO)\n"
                "values (%1 + 1, %1, %2, 100, 0, 0, 0, 0, 100, 'S', 100, 100);\n"
                "end"_s.arg(QString::number(baixa), QString::number(parcela), QString::fromLatin1(lado),
                            Data(kDia)));
        // This row names neither a settlement nor another movement, so it is no half of a
        // transfer. The cases rely on that when they try to delete or rename it through the
        // transfers' provider.
        c_->Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR,\n"
                    "  DATAEMISSAO, DATACOMPENSACAO, VINCULADO, DESCRICAOHISTORICO)\n"
                    "values (7800, 1, 1, 'C', 10, '%1', '%1', 'N', 'AVULSO')"_s.arg(Data(kDia)));
        // Both halves go in one block because the database refuses an origin that is left without
        // its destination. The origin comes first, since 7811 refers to 7810 through
        // FK_MOVTOCONTACORRENTE.
        c_->Executa(u"execute block as begin\n"
                    "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR,\n"
                    "  DATAEMISSAO, DATACOMPENSACAO, VINCULADO, DESCRICAOHISTORICO)\n"
                    "values (7810, 1, 1, 'D', 50, '%1', '%1', 'N', 'TRANSFERENCIA');\n"
                    "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR,\n"
                    "  DATAEMISSAO, DATACOMPENSACAO, VINCULADO, DESCRICAOHISTORICO, FK_MOVTOCONTACORRENTE)\n"
                    "values (7811, 1, 2, 'C', 50, '%1', '%1', 'N', 'TRANSFERENCIA', 7810);\n"
                    "end"_s.arg(Data(kDia)));
        c_->Executa(u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO)\n"
                    "values (7820, 1, 1, 701, 30, '%1')"_s.arg(Data(kDia)));
        // a cheque received, entered (occurrence 7831), and an occurrence of instalment 7701
        c_->Executa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, CHEQUE, VALOR, DATAEMISSAO)\n"
                    "values (7830, 1, '000777', 40, '%1')"_s.arg(Data(kDia)));
        // Inserted after the cheque it refers to, 7830. The cheque operations' case later tries to
        // delete this occurrence.
        c_->Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA)\n"
                    "values (7831, 7830, 1, '%1')"_s.arg(Data(kDia)));
        // Gives the instalment history a stored row, 7840, for the case that tries to delete it
        // through the list of open instalments.
        d.Ocorrencia(7840, 7701, 5, kDia);
        // Each clerk needs four rows, written in the order of their references: the user, his
        // entry in system 3, his access to company 1 and his rights on one form.
        for (const TBalconista& b : kBalconistas) {
            const QString nome = QString::fromUtf16(b.Nome);
            // Taken by value because replace edits the string in place and the elements of the
            // list are const. Named marks are used since {PK} occurs several times in one
            // statement, with the offsets left for the database to add.
            for (QString sql : {
                     u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO)\n"
                     "values ({PK}, '{NOME}', {PK}, 'N', 'S')"_s,
                     u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR)\n"
                     "values ({PK} + 100, {PK}, 3, 'N')"_s,
                     u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS)\n"
                     "values ({PK} + 200, {PK} + 100, 1)"_s,
                     u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, "
                     "EXCLUE, IMPRIME)\n"
                     "select {PK} + 300, {PK} + 100, F.PK, 'S', 'S', 'S', 'S', 'S' from FORMS F\n"
                     "where F.FK_SISTEMAS = 3 and upper(F.NOMEINTERNO) = '{FORM}'"_s,
                 })
                c_->Executa(sql.replace(u"{PK}"_s, QString::number(b.Pk))
                                .replace(u"{NOME}"_s, nome)
                                .replace(u"{FORM}"_s, QString::fromUtf16(b.Form)));
            // An insert fed by a select adds nothing, and raises no error, when FORMS has no such
            // name. The clerk would then hold no right at all and the cases expecting the
            // missing-right message would pass for the wrong reason, so the set-up stops here
            // instead.
            ASSERT_EQ(c_->Conta(u"select count(*) from FORMSUSUARIO where PK = %1"_s.arg(b.Pk + 300)), 1)
                << nome.toStdString();
            senhateste::Define(c_->Servidor().Anexo(), nome, Senha(nome));
        }
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    // One scenario for all the tests, created and deleted by the suite's set-up and tear-down
    // rather than for each test.
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* EscritasPorForm::c_ = nullptr;

namespace {

// What the forged changes could touch: movements, settlements and their paid rows, cheques and
// títulos, each with what it holds.
QString Retrato(TCenarioEmpresas& c) {
    // Packs the tables into one string, so a single comparison shows a change in any of the
    // figures. Credits count as positive and debits as negative: the suite's stored rows add 10 -
    // 50 + 50 - 100 + 100 - 30 = -20. The key sums reveal a row replaced by another of equal
    // amount, and the greatest description reveals a renaming. Each aggregate that may be null is
    // wrapped in coalesce, because one null operand would turn the whole concatenation null and
    // hide every other figure.
    return c
        .Valor(u"select\n"
               "  (select count(*) || '/' || coalesce(sum(iif(M.DEBITOCREDITO = 'C', M.VALOR, -M.VALOR)), 0) || '/' ||\n"
               "     coalesce(sum(M.PK), 0) || '/' || coalesce(max(M.DESCRICAOHISTORICO), '') from MOVTOCONTACORRENTE M)\n"
               "  || '|' || (select count(*) || '/' || coalesce(sum(B.VALORPAGOBAIXA), 0) || '/' ||\n"
               "     coalesce(sum(B.PK), 0) from BAIXAPAGARRECEBER B)\n"
               "  || '|' || (select count(*) || '/' || coalesce(sum(P.VALORBAIXA), 0) from PARCELASPAGASBAIXA P)\n"
               "  || '|' || (select count(*) || '/' || coalesce(sum(C.VALOR), 0) from COPIACHEQUE C)\n"
               "  || '|' || (select count(*) || '/' || coalesce(sum(H.FK_STATUSCHEQUE), 0) from HISTORICOCHEQUE H)\n"
               "  || '|' || (select count(*) || '/' || coalesce(sum(H.FK_STATUSPARCPAGARRECEBER), 0)\n"
               "     from HISTORICOPARCPAGARRECEBER H)\n"
               "  || '|' || (select count(*) || '/' || coalesce(sum(T.VALORTOTAL), 0) || '/' ||\n"
               "     coalesce(max(T.DESCRICAOHISTORICO), '') from TITULOPAGARRECEBER T)\n"
               "from RDB$DATABASE"_s)
        .toString();
}

// Conta is used here to read an integer, not to count: the value is the movement's key, which the
// database chose. The tests treat 0 as no movement found and stop on it.
int MovimentoDaBaixa(TCenarioEmpresas& c, int baixa) {
    return c.Conta(u"select PK from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa));
}

// The provider's (empty or keyed) rows, with no field the client would have to fill.
void AbreSemExigencias(TRemoteDataProvider& p, TClientDataSet& ds, apoiotitulos::TParametros parametros) {
    // The fields exist only once the provider has been opened, so the requirement is lifted
    // afterwards. Otherwise a sparse row would be rejected on the client by Post and the server's
    // own rule would never be reached. The loop covers the fields of the dataset passed in; the
    // case that posts a bare nested movement repeats it for that nested dataset.
    Abre(p, ds, parametros);
    for (int i = 0; i < ds.FieldCount(); ++i)
        ds.Fields(i)->SetRequired(false);
}

// A stored row of `tabela` as if the client had read it: each field of the provider's that is a
// column of the table holds what the database holds (what a forged packet names).
void LinhaLida(TClientDataSet& ds, const QString& tabela, int pk) {
    // The row is composed locally instead of being read through the provider, so a case can name a
    // stored row that the provider's query would not return. The caller gets it as the current
    // row, with no change pending.
    ds.Append();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* f = ds.Fields(i);
        // A nested dataset field holds detail rows and matches no column of the table, so it stays
        // unset.
        if (f->DataType() == ftDataSet) continue;
        QVariant v;
        try {
            // The two-argument arg fills %1 and %2 with the column and the table, and the second
            // call puts the key in %3. Asking for one column at a time lets a field unknown to the
            // table fail alone, leaving the others filled.
            v = g_cenario->Valor(u"select %1 from %2 where PK = %3"_s.arg(f->FieldName(), tabela).arg(pk));
        } catch (const Exception&) {
            continue; // a column of the query's own
        }
        // A null is kept as null rather than becoming zero or an empty text, so the row carries
        // the values the database holds. Dates lose any time of day through toDate, and amounts
        // pass through their text form to become Currency.
        if (v.isNull())
            f->Clear();
        else if (f->DataType() == ftDate || f->DataType() == ftDateTime)
            f->SetAsDateTime(FromQDate(v.toDate()));
        else if (f->DataType() == ftBCD || f->DataType() == ftCurrency)
            f->SetAsCurrency(Currency::FromString(v.toString()).value());
        else
            f->SetValue(v);
    }
    ds.Post();
    // Post logs the row as an insert. Merging the log makes it count as already stored, so the
    // caller's next Delete or Edit travels as a delete or an update of that key. Without this step
    // the packet would describe a new row instead.
    ds.MergeChangeLog();
    // Puts the cursor back on the row for the caller, who acts on the current record. A failure
    // here surfaces in the test as a client-side error and not as a refusal by the server.
    if (!ds.Locate(u"PK"_s, pk)) throw Exception(u"linha %1 não montada"_s.arg(pk));
}

// A new movement of company 1 on kDia.
void NovoMovimento(TClientDataSet& ds, int pk, int conta, const char* lado, const QString& valor) {
    // Leaves the row as a pending insert, unlike LinhaLida, which merges it. No link to a
    // settlement or to another movement is filled in, so sent through the transfers' provider it
    // is an origin, and needs a destination beside it to be accepted.
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(pk);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    ds.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta);
    ds.FieldByName(u"DEBITOCREDITO")->SetAsString(QString::fromLatin1(lado));
    // The amount is given as text with a decimal point, such as 15.50, and becomes an exact
    // Currency without passing through a binary fraction.
    ds.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromString(valor).value());
    ds.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia));
    ds.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(kDia));
    ds.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
    ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"FORJADO"_s);
    ds.Post();
}

// LinhaLida leaves the row current and its log merged, so the packet holds just the deletion,
// together with the values read from the database.
void Exclui(TClientDataSet& ds, const QString& tabela, int pk) {
    LinhaLida(ds, tabela, pk);
    ds.Delete();
}

// The refusal of the packet (its first row error, or the error of the call, a rule the database
// holds at commit included), empty when it went through.
QString Aplica(TRemoteDataProvider& prov, TClientDataSet& ds) {
    // A refusal can arrive in two ways, and both end up as one text: a row error inside the
    // result, or an exception for the whole call. Other client exceptions pass through to the
    // caller, which labels them separately.
    try {
        const TApplyResult r = prov.ApplyUpdates(ds.Delta(), 0);
        // Errors[0] is read only when the count says there is one. An empty string means that the
        // packet was accepted.
        return r.ErrorCount > 0 ? r.Errors[0].Message : QString();
    } catch (const ERemoteError& e) {
        return e.Message();
    }
}

// Taken from the server's own constant, so a new wording there is followed here. The other
// messages are written out by hand and have to match the server's text.
const QString kSemDireito = QString::fromUtf16(kUsuarioSemDireito);
const QString kNaoExclui = u"Lançamento não pode ser excluído."_s;
// Only the end of the message, since the refusals are checked with contains. What stands before it
// may vary with the movement concerned.
const QString kSemDestino = u"não põe em nenhuma conta de destino: uma transferência tem as duas partes."_s;
const QString kChequesSoIncluiBaixas =
    u"A emissão de cheques só inclui baixas: uma baixa gravada não é alterada nem excluída por ela."_s;
const QString kRetornoSoInclui =
    u"O retorno de cobrança só inclui baixas, ocorrências e lançamentos: os já gravados não são alterados nem "
    "excluídos por ele."_s;

// One forged change: who sends it, where, how the provider is opened, the change, and the words
// its refusal must hold.
struct TForjada {
    const char* caso;
    const char16_t* balconista;
    const char16_t* modulo;
    const char16_t* provedor;
    // With PK -1 the provider returns its structure and no stored row, for changes built from
    // nothing or by LinhaLida. A real key, such as 7810, loads the row and the detail rows the
    // change needs.
    apoiotitulos::TParametros abre;
    // Runs on the dataset just opened and must leave at least one change pending. It throws when a
    // row it counts on was not read, so a case cannot go on with the wrong record.
    std::function<void(TClientDataSet&)> altera;
    // Must not be empty: contains is true for an empty text, and the case would then pass with any
    // answer, even with no refusal.
    QString recusa;
};

} // namespace

// For each case the test takes a picture of the tables, logs in as the clerk, opens the provider,
// makes the change, sends it and compares both the message and the picture. The cases run in order
// on the same rows, so a change that went through would also disturb the ones after it.
TEST_F(EscritasPorForm, EachClerkWritesOnlyWhatHisFormWritesThroughItsModules) {
    // These keys are known only at run time. The lambdas capture them by reference, which holds
    // because the case table is used and destroyed inside this function.
    const int movimentoPagar = MovimentoDaBaixa(*c_, 7650);
    const int movimentoReceber = MovimentoDaBaixa(*c_, 7750);
    // Without a movement the deletion cases would have no stored row to aim at, so the test ends
    // before building them.
    ASSERT_NE(movimentoPagar, 0);
    ASSERT_NE(movimentoReceber, 0);
    const apoiotitulos::TParametros vazio = {{u"PK", -1}, {u"FK_EMPRESAS", 1}};
    // The cases check two kinds of refusal. Those expecting kSemDireito go through a module and
    // provider that the clerk's form does not write by. The others reach a provider his form does
    // use and are stopped by the rule on what may be done there, which is why each carries a more
    // specific message.
    const TForjada casos[] = {
        // the accounting analysis reads a movement provider of its own module, not the return's
        {"analysis: a credit of 7.777,00 through the boleto return", u"ANALISTA", u"DmCadBoletos",
         u"dspMovtoContaCorrente", vazio,
         [](TClientDataSet& ds) { NovoMovimento(ds, 7900, 1, "C", u"7777"_s); }, kSemDireito},
        {"analysis: a settlement's movement deleted through the boleto return", u"ANALISTA", u"DmCadBoletos",
         u"dspMovtoContaCorrente", vazio, [&](TClientDataSet& ds) { Exclui(ds, u"MOVTOCONTACORRENTE"_s, movimentoPagar); }, kSemDireito},
        // the card payout writes its movement through its own module, not the movement form's
        {"card payout: a credit of 3.333,00 through the movement form", u"CARTOES", u"DmCadMovtoContaCorrente",
         u"dspCadMovtoContaCorrente", {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}},
         [](TClientDataSet& ds) { NovoMovimento(ds, 7901, 1, "C", u"3333"_s); }, kSemDireito},
        // the payable título settles through the payables' register only
        {"payable título: a receivable's settlement deleted", u"PAGADOR", u"DMCadBaixaTitulosReceber",
         u"dspCadBaixaTitulosReceber", vazio, [](TClientDataSet& ds) { Exclui(ds, u"BAIXAPAGARRECEBER"_s, 7750); }, kSemDireito},
        {"payable título: a receivable título renamed", u"PAGADOR", u"DmCadTitulosReceber", u"dspCadTitulosReceber",
         {{u"PK", 7700}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}},
         [](TClientDataSet& ds) {
             if (!ds.Locate(u"PK"_s, 7700)) throw Exception(u"título 7700 não lido"_s);
             ds.Edit();
             // The text starts with ZZ so that it sorts after descriptions such as TRANSFERENCIA.
             // Retrato keeps only the greatest description, and a renaming that sorted lower could
             // go unnoticed.
             ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"ZZ FORJADO"_s);
             ds.Post();
         },
         kSemDireito},
        // the transfers delete a transfer by its origin, and nothing else
        {"transfer: a settlement's movement deleted", u"TRANSFERE", u"DMCadTransfContaCorrente",
         u"dspCadTransfContaOrigem", vazio, [&](TClientDataSet& ds) { Exclui(ds, u"MOVTOCONTACORRENTE"_s, movimentoPagar); }, kNaoExclui},
        {"transfer: a movement entered by hand deleted", u"TRANSFERE", u"DMCadTransfContaCorrente",
         u"dspCadTransfContaOrigem", vazio, [](TClientDataSet& ds) { Exclui(ds, u"MOVTOCONTACORRENTE"_s, 7800); }, kNaoExclui},
        {"transfer: a movement entered by hand renamed", u"TRANSFERE", u"DMCadTransfContaCorrente",
         u"dspCadTransfContaOrigem", vazio,
         [](TClientDataSet& ds) {
             // Sends an update of 7800, not an insert. The row has no destination beneath it, so
             // the refusal expected is the one given to a new origin saved alone.
             LinhaLida(ds, u"MOVTOCONTACORRENTE"_s, 7800);
             ds.Edit();
             ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"ZZ FORJADO"_s);
             ds.Post();
         },
         kSemDestino},
        {"transfer: only the destination of a transfer deleted", u"TRANSFERE", u"DMCadTransfContaCorrente",
         u"dspCadTransfContaOrigem", {{u"PK", 7810}, {u"FK_EMPRESAS", 1}},
         [](TClientDataSet& ds) {
             TClientDataSet d(u"cdsTransfContaDestino"_s);
             // Attaches the detail dataset to the field of the origin just read. Its changes
             // belong to the packet of ds, which is why Aplica is called on the origin and still
             // carries this deletion.
             d.SetDataSetField(ds.FieldByName(u"QTransfContaDestino"));
             // The destination read here is 7811. The origin 7810 is left untouched, so the packet
             // would leave a transfer with one half.
             if (d.RecordCount() != 1) throw Exception(u"destino não lido"_s);
             d.Delete();
         },
         u"O destino de uma transferência só é excluído com ela: exclua a transferência pela origem."_s},
        {"transfer: an origin of D 15,50 with no destination", u"TRANSFERE", u"DMCadTransfContaCorrente",
         u"dspCadTransfContaOrigem", vazio, [](TClientDataSet& ds) { NovoMovimento(ds, 7902, 1, "D", u"15.50"_s); },
         kSemDestino},
        {"transfer: an origin of C 5.000,00 with no destination", u"TRANSFERE", u"DMCadTransfContaCorrente",
         u"dspCadTransfContaOrigem", vazio, [](TClientDataSet& ds) { NovoMovimento(ds, 7903, 1, "C", u"5000"_s); },
         kSemDestino},
        // the cheque run only appends settlements and cheques
        {"cheque run: a payable's settlement deleted", u"CHEQUES", u"DmEmissaoCheques", u"dspEmissaoChequesBaixa", {},
         [](TClientDataSet& ds) { Exclui(ds, u"BAIXAPAGARRECEBER"_s, 7650); }, kChequesSoIncluiBaixas},
        {"cheque run: a receivable's settlement deleted", u"CHEQUES", u"DmEmissaoCheques", u"dspEmissaoChequesBaixa",
         {}, [](TClientDataSet& ds) { Exclui(ds, u"BAIXAPAGARRECEBER"_s, 7750); }, kChequesSoIncluiBaixas},
        {"cheque run: a settlement's amount changed", u"CHEQUES", u"DmEmissaoCheques", u"dspEmissaoChequesBaixa", {},
         [](TClientDataSet& ds) {
             // The stored amount is 100 and the edit brings it down to 1. Since LinhaLida merged
             // the row first, the packet carries an update of settlement 7650.
             LinhaLida(ds, u"BAIXAPAGARRECEBER"_s, 7650);
             ds.Edit();
             ds.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(Currency::FromString(u"1"_s).value());
             ds.Post();
         },
         kChequesSoIncluiBaixas},
        {"cheque run: a paid row added to a stored settlement", u"CHEQUES", u"DmEmissaoCheques",
         u"dspEmissaoChequesBaixa", {},
         [](TClientDataSet& ds) {
             // The header itself is not edited: the only change is the new detail row 7660. The
             // case shows that the rule reaches the paid rows of a stored settlement too, and not
             // just its header.
             LinhaLida(ds, u"BAIXAPAGARRECEBER"_s, 7650);
             TClientDataSet pagas(u"cdsParcelasPagas"_s);
             pagas.SetDataSetField(ds.FieldByName(u"QParcelasPagas"));
             pagas.Append();
             pagas.FieldByName(u"PK")->SetAsInteger(7660);
             pagas.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(7650);
             pagas.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(7601);
             pagas.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
             pagas.FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency::FromString(u"1"_s).value());
             pagas.Post();
         },
         kChequesSoIncluiBaixas},
        {"cheque run: an issued cheque deleted", u"CHEQUES", u"DmEmissaoCheques", u"dspEmissaoChequesCopia",
         {{u"PK", -1}}, [](TClientDataSet& ds) { Exclui(ds, u"COPIACHEQUE"_s, 7820); },
         u"A emissão de cheques só inclui cheques: um cheque gravado não é alterado nem excluído por ela."_s},
        // the boleto return only appends its settlements, history rows and movements
        {"boleto return: a settlement's movement deleted", u"RETORNO", u"DmCadBoletos", u"dspMovtoContaCorrente",
         vazio, [&](TClientDataSet& ds) { Exclui(ds, u"MOVTOCONTACORRENTE"_s, movimentoReceber); }, kRetornoSoInclui},
        {"boleto return: a receivable's settlement deleted", u"RETORNO", u"DmCadBoletos",
         u"dspCadBaixaTitulosReceber", vazio, [](TClientDataSet& ds) { Exclui(ds, u"BAIXAPAGARRECEBER"_s, 7750); }, kRetornoSoInclui},
        // the settlement register writes the movement of a new settlement only, never another
        {"settlements: a movement entered by hand deleted under a stored settlement", u"BAIXAS",
         u"DMCadBaixaTitulosPagar", u"dspCadBaixaTitulosPagar", {{u"PK", 7650}, {u"FK_EMPRESAS", 1}},
         [](TClientDataSet& ds) {
             // The header has to be the current row before the detail dataset is attached, because
             // the movement planted below must hang from settlement 7650.
             if (!ds.Locate(u"PK"_s, 7650)) throw Exception(u"baixa 7650 não lida"_s);
             TClientDataSet m(u"cdsMovimentos"_s);
             m.SetDataSetField(ds.FieldByName(u"QMovtoContaCorrente"));
             // AbreSemExigencias lifted the requirement on the header's fields. The nested
             // movement is posted with four fields filled, so its own fields need the same
             // treatment.
             for (int i = 0; i < m.FieldCount(); ++i)
                 m.Fields(i)->SetRequired(false);
             m.Append();
             m.FieldByName(u"PK")->SetAsInteger(7800);
             m.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
             m.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
             m.Post();
             // The merge is made on the header, whose log holds the nested changes as well.
             // Movement 7800 then looks like a stored row of settlement 7650, although it belongs
             // to none, and the deletion below is sent as the removal of an existing row.
             ds.MergeChangeLog();
             // Finds the planted row again, so that Delete acts on 7800 and not on the movement
             // the settlement really has.
             if (!m.Locate(u"PK"_s, 7800)) throw Exception(u"lançamento 7800 não montado"_s);
             m.Delete();
         },
         u"O lançamento bancário de uma baixa é gravado e excluído com ela, não à parte."_s},
        // the cheque operations and the occurrences of open instalments only append
        {"cheque operations: a cheque's occurrence deleted", u"OPERACOES", u"DmOperacoesCheques", u"dspHistorico",
         {}, [](TClientDataSet& ds) { Exclui(ds, u"HISTORICOCHEQUE"_s, 7831); },
         u"As operações de cheques só incluem ocorrências: uma ocorrência gravada não é alterada nem excluída por "
         "elas."_s},
        {"instalment history: an occurrence deleted through the open instalments' list", u"HISTORICOS",
         u"DmCadTitulosReceber", u"dspHistParcEmAberto", {},
         [](TClientDataSet& ds) { Exclui(ds, u"HISTORICOPARCPAGARRECEBER"_s, 7840); },
         u"Aqui só se incluem ocorrências das parcelas em aberto: uma ocorrência gravada é excluída pelo histórico "
         "da parcela."_s},
        // the movement form deletes movements of no one
        {"movement form: a settlement's movement deleted", u"MOVIMENTA", u"DmCadMovtoContaCorrente",
         u"dspCadMovtoContaCorrente", {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}},
         [&](TClientDataSet& ds) { Exclui(ds, u"MOVTOCONTACORRENTE"_s, movimentoPagar); }, kNaoExclui},
    };
    for (const TForjada& f : casos) {
        SCOPED_TRACE(f.caso);
        // Taken anew for each case, so one that does change the tables is reported once and not
        // again by every case after it.
        const QString antes = Retrato(*c_);
        const QString nome = QString::fromUtf16(f.balconista);
        // Each case logs in afresh, as its own clerk and on its own module and provider, so no
        // session state passes from one to the next.
        auto s = c_->Entra(nome, Senha(nome), QString::fromUtf16(f.modulo), QString::fromUtf16(f.provedor));
        TClientDataSet ds;
        QString erro;
        try {
            AbreSemExigencias(*s->prov, ds, f.abre);
            f.altera(ds);
            erro = Aplica(*s->prov, ds);
        } catch (const ERemoteError& e) {
            // The prefix tells in the failure output which step answered. It does not affect the
            // check, since contains also accepts the expected message when it comes at the
            // opening.
            erro = u"(na abertura) "_s + e.Message();
        } catch (const Exception& e) {
            erro = u"(no cliente) "_s + e.Message();
        }
        // When nothing is thrown and the packet is accepted, erro stays empty and cannot contain
        // the expected words, so a change that goes through fails here.
        EXPECT_TRUE(erro.contains(f.recusa)) << "refused with: " << erro.toStdString()
                                             << "\n  expected: " << f.recusa.toStdString();
        // Checked apart from the message, because a refusal alone would not prove that rows
        // written before it in the same packet were undone.
        EXPECT_EQ(Retrato(*c_).toStdString(), antes.toStdString());
    }
}

// What the forms send goes through for their clerks: a whole transfer, saved and deleted by its
// origin; a movement entered by hand and deleted by the movement form; a cheque run's settlement.
TEST_F(EscritasPorForm, WhatTheFormsSendGoesThrough) {
    {
        auto s = c_->Entra(u"TRANSFERE"_s, Senha(u"TRANSFERE"_s), u"DMCadTransfContaCorrente"_s,
                           u"dspCadTransfContaOrigem"_s);
        TClientDataSet o(u"cdsTransfContaOrigem"_s);
        AbreSemExigencias(*s->prov, o, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
        TClientDataSet d(u"cdsTransfContaDestino"_s);
        d.SetDataSetField(o.FieldByName(u"QTransfContaDestino"));
        // The origin is posted before the destination is appended, so the detail row has a master
        // to belong to. Key, account and side differ between the two rows, while the amount is 20
        // in both.
        NovoMovimento(o, 7950, 1, "D", u"20"_s);
        d.Append();
        d.FieldByName(u"PK")->SetAsInteger(7951);
        d.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        d.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(2);
        // The link that makes the two movements one transfer: the destination names its origin, as
        // 7811 does with 7810 in the stored rows.
        d.FieldByName(u"FK_MOVTOCONTACORRENTE")->SetAsInteger(7950);
        d.FieldByName(u"DEBITOCREDITO")->SetAsString(u"C"_s);
        d.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromString(u"20"_s).value());
        d.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia));
        d.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(kDia));
        d.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"TRANSFERENCIA"_s);
        d.Post();
        ASSERT_EQ(Aplica(*s->prov, o).toStdString(), "");
        EXPECT_EQ(c_->Conta(u"select count(*) from MOVTOCONTACORRENTE where PK in (7950, 7951)"_s), 2);
        // Opens the saved transfer by its key, so the deletion starts from what the server holds
        // and not from the rows typed above.
        AbreSemExigencias(*s->prov, o, {{u"PK", 7950}, {u"FK_EMPRESAS", 1}});
        ASSERT_EQ(o.RecordCount(), 1);
        // Only the origin is deleted here. The count of 0 below therefore also shows that
        // destination 7951 went with it.
        o.Delete();
        EXPECT_EQ(Aplica(*s->prov, o).toStdString(), "");
        EXPECT_EQ(c_->Conta(u"select count(*) from MOVTOCONTACORRENTE where PK in (7950, 7951)"_s), 0);
    }
    {
        auto s = c_->Entra(u"MOVIMENTA"_s, Senha(u"MOVIMENTA"_s), u"DmCadMovtoContaCorrente"_s,
                           u"dspCadMovtoContaCorrente"_s);
        TClientDataSet m;
        AbreSemExigencias(*s->prov, m, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
        NovoMovimento(m, 7960, 1, "C", u"12.34"_s);
        ASSERT_EQ(Aplica(*s->prov, m).toStdString(), "");
        EXPECT_EQ(c_->Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 7960"_s), 1);
        // The dataset is not opened again after the save, so the log still holds the insert of
        // 7960. Merging it makes the row count as stored, and the deletion is then sent to the
        // server.
        m.MergeChangeLog();
        ASSERT_TRUE(m.Locate(u"PK"_s, 7960));
        m.Delete();
        EXPECT_EQ(Aplica(*s->prov, m).toStdString(), "");
        EXPECT_EQ(c_->Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 7960"_s), 0);
    }
    {
        // the settlement of a payable's instalment of 100.00 that a cheque pays whole
        apoiotitulos::TDados d(*c_);
        // A new instalment is needed because the stored payable one, 7601, is already settled
        // whole by 7650.
        d.Titulo(7603, 1, "P", kDia);
        d.Parcela(7604, 7603, 1, kDia.addDays(30), u"100"_s);
        auto s = c_->Entra(u"CHEQUES"_s, Senha(u"CHEQUES"_s), u"DmEmissaoCheques"_s, u"dspEmissaoChequesBaixa"_s);
        TClientDataSet b;
        AbreSemExigencias(*s->prov, b, {});
        TClientDataSet pagas(u"cdsParcelasPagas"_s);
        pagas.SetDataSetField(b.FieldByName(u"QParcelasPagas"));
        const Currency cem = Currency::FromString(u"100"_s).value();
        b.Append();
        b.FieldByName(u"PK")->SetAsInteger(7970);
        b.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        b.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
        b.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(2);
        b.FieldByName(u"PAGARRECEBER")->SetAsString(u"P"_s);
        // Here the flag is S, while the settlements stored by the set-up have N and get their bank
        // movement from the database.
        b.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"S"_s);
        b.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(kDia));
        b.FieldByName(u"DOCUMENTOBAIXA")->SetAsString(u"CHEQUE 000702"_s);
        b.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"PGTO COM CHEQUE:000702"_s);
        b.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(cem);
        b.Post();
        pagas.Append();
        pagas.FieldByName(u"PK")->SetAsInteger(7971);
        pagas.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(7970);
        pagas.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(7604);
        pagas.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
        // The adjustments are zero and the three amounts below are all 100, which agrees with the
        // instalment's value and with BAIXATOTAL as S, a settlement in full.
        for (const char16_t* zero : {u"VALORJUROS", u"VALORDESCONTO", u"VALORMORA", u"VALORABATIMENTOS"})
            pagas.FieldByName(QString::fromUtf16(zero))->SetAsCurrency(Currency());
        for (const char16_t* valor : {u"VALORBAIXA", u"VALORPARCELAPAGO", u"VALORPARCELA"})
            pagas.FieldByName(QString::fromUtf16(valor))->SetAsCurrency(cem);
        pagas.FieldByName(u"BAIXATOTAL")->SetAsString(u"S"_s);
        pagas.Post();
        EXPECT_EQ(Aplica(*s->prov, b).toStdString(), "");
        EXPECT_EQ(c_->Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = 7970"_s), 1);
    }
}

// The database holds the rule whatever statement deletes: while the transfers' module writes, a
// settlement's movement is not deleted; the settlement deleting itself takes its movement along.
TEST_F(EscritasPorForm, TheDatabaseDeletesAMovementOnlyThroughItsOwner) {
    // a payable's instalment settled by 7980: the database writes its debit
    apoiotitulos::TDados d(*c_);
    // This test settles an instalment of its own because it ends by deleting the settlement. Rows
    // 7650 and 7750, which another test of the suite needs, stay in place.
    d.Titulo(7605, 1, "P", kDia);
    d.Parcela(7606, 7605, 1, kDia.addDays(30), u"100"_s);
    c_->Executa(u"execute block as begin\n"
                "insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_TIPOPAGAMENTORECEBIMENTO,\n"
                "  PAGARRECEBER, NUMEROBAIXA, DATABAIXA, VALORPAGOBAIXA, SUPRIMEINSERTMVTOBANCO)\n"
                "values (7980, 1, 2, 1, 'P', 7980, '%1', 100, 'N');\n"
                "insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, FK_ENTIDADES,\n"
                "  VALORJUROS, VALORDESCONTO, VALORABATIMENTOS, VALORMORA, VALORBAIXA, BAIXATOTAL, VALORPARCELA,\n"
                "  VALORPARCELAPAGO)\n"
                "values (7981, 7980, 7606, 100, 0, 0, 0, 0, 100, 'S', 100, 100);\n"
                "end"_s.arg(Data(kDia)));
    const int movimento = MovimentoDaBaixa(*c_, 7980);
    ASSERT_NE(movimento, 0);
    struct Caso {
        const char* caso;
        // Name and value of the transaction variable set just before the deletion, standing for
        // the writer that would be at work.
        const char16_t* marca;
        const char16_t* valor;
        const char* recusa;
    };
    const Caso casos[] = {
        {"while the transfers write", u"LUMETRA_DONOMOVIMENTO", u"TRANSFERENCIA",
         "é da baixa 7980: só é excluído pela baixa."},
        {"while the card payouts write", u"LUMETRA_DONOMOVIMENTO", u"CARTAO",
         "é da baixa 7980: só é excluído pela baixa."},
        {"while the movement register writes", u"LUMETRA_REGISTROMOVIMENTO", u"S",
         "é da baixa 7980: só é excluído pela baixa."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        QString erro;
        try {
            // A USER_TRANSACTION variable lasts as long as its transaction, so it is set in the
            // same block as the deletion it must affect. The variable i only receives the result
            // of rdb$set_context. The first arg fills %1 and %2, the second the movement's key.
            c_->Executa(u"execute block as declare variable i integer; begin\n"
                        "i = rdb$set_context('USER_TRANSACTION', '%1', '%2');\n"
                        "delete from MOVTOCONTACORRENTE where PK = %3;\n"
                        "end"_s.arg(QString::fromUtf16(c.marca), QString::fromUtf16(c.valor)).arg(movimento));
        } catch (const Exception& e) {
            erro = e.Message();
        }
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.recusa))) << erro.toStdString();
        // The movement has to survive each attempt, also because the next case tries to delete the
        // same row.
        EXPECT_EQ(c_->Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = %1"_s.arg(movimento)), 1);
    }
    // by any statement, a transfer's destination alone leaves its origin without its other half
    QString erro;
    try {
        // No variable is set this time: the statement is plain, and the refusal comes from the
        // rule that an origin needs its destination.
        c_->Executa(u"delete from MOVTOCONTACORRENTE where PK = 7811"_s);
    } catch (const Exception& e) {
        erro = e.Message();
    }
    EXPECT_TRUE(erro.contains(kSemDestino)) << erro.toStdString();
    // Both halves must still be there, which shows that the refused deletion was undone.
    EXPECT_EQ(c_->Conta(u"select count(*) from MOVTOCONTACORRENTE where PK in (7810, 7811)"_s), 2);
    // The settlement is deleted directly, with no variable set. An error here would leave Executa
    // as an exception and fail the test, and the count of 0 after it shows that the movement
    // refused three times above now goes with its owner.
    c_->Executa(u"delete from BAIXAPAGARRECEBER where PK = 7980"_s);
    EXPECT_EQ(c_->Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = %1"_s.arg(movimento)), 0);
}

} // namespace teste_escritas_por_form
