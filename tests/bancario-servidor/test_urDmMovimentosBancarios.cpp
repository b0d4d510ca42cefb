// The modules of bank movements through the host in-process: the movement register (derived
// columns, navigation, the delete guard), the clearing lists and transfers.
#include "ApoioBancario.h"

#include "platform/dataset/ClientDataSet.h"

#include <functional>
#include <string_view>
#include <tuple>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_ur_dm_movimentos_bancarios {

using namespace Qt::StringLiterals;
using namespace apoiobancario;
using cenario::TCenarioEmpresas;

namespace {

// Day zero of the TDateTime count. ConciliacaoBancaria sends it as 30.12.1899 and expects that
// side of the period to be left open.
const QDate kZero(1899, 12, 30);

// Holds one scenario per test: SetUp builds it and runs Cadastros before any movement is inserted.
// Sessions and datasets are locals of the test bodies, so they are gone before TearDown releases
// the scenario they came from.
class ModulosMovimentos : public ::testing::Test {
protected:
    void SetUp() override {
        c_ = std::make_unique<TCenarioEmpresas>();
        Cadastros(*c_);
    }
    void TearDown() override { c_.reset(); }
    TCenarioEmpresas& C() { return *c_; }
    // A movement of account `conta` (company by the account), cleared on `compensacao` unless
    // linked.
    void Movimento(int pk, int empresa, int conta, const char* lado, const char* valor, const char* emissao,
                   const char* compensacao, const char* vinculado, const QString& extra = {},
                   const QString& valorExtra = {}) {
        // Runs the insert as a statement of its own. Rows that must be written together take the
        // text from InsereMovimento instead and go into one execute block.
        C().Executa(InsereMovimento(pk, empresa, conta, lado, valor, emissao, compensacao, vinculado, extra, valorExtra));
    }
    static QString InsereMovimento(int pk, int empresa, int conta, const char* lado, const char* valor,
                                   const char* emissao, const char* compensacao, const char* vinculado,
                                   const QString& extra = {}, const QString& valorExtra = {}) {
        // One arg call fills the ten places in a single pass, so text put in one place is not
        // searched for others. %2 goes in three times: movement 402 gets PK 402, LANCAMENTO 402
        // and the history 'MOV 402'. `extra` and `valorExtra` must each begin with a comma and
        // name the same columns in the same order. A null `compensacao` becomes an unquoted null,
        // otherwise the date is quoted.
        return u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
               "DATAEMISSAO, DATACOMPENSACAO, VINCULADO, LANCAMENTO, DESCRICAOHISTORICO%1) values (%2, %3, %4, "
               "'%5', %6, '%7', %8, '%9', %2, 'MOV %2'%10)"_s.arg(
                   extra, QString::number(pk), QString::number(empresa), QString::number(conta),
                   QString::fromLatin1(lado), QString::fromLatin1(valor), QString::fromLatin1(emissao),
                   compensacao ? u"'%1'"_s.arg(QString::fromLatin1(compensacao)) : u"null"_s,
                   QString::fromLatin1(vinculado), valorExtra);
    }
    std::unique_ptr<TCenarioEmpresas> c_;
};

// Reads from the first row to the end and keeps the provider's order, so a comparison checks order
// and duplicates too. The cursor is left past the last row: callers go back with First() before
// they edit.
QList<int> Chaves(TClientDataSet& ds, const QString& campo = u"PK"_s) {
    QList<int> l;
    for (ds.First(); !ds.Eof(); ds.Next())
        l.append(ds.FieldByName(campo)->AsInteger());
    return l;
}

// A movement that received instalments of three card sales, and an origin pointed to by two
// destinations, are one row each; their derived columns name the first.
TEST_F(ModulosMovimentos, ColunasDerivadasSaoUmValorPorMovimento) {
    // 300.00 is the sum of the three receipts of 100.00 inserted below.
    Movimento(100, 1, kConta1, "C", "300.00", "2026-03-10", "2026-03-10", "N");
    QString recebimentos;
    for (int v : {1, 2, 3}) {
        // Sale, instalment and receipt share one key per turn: 111, 112 and 113. The receipts are
        // only collected here, since run one by one they would add up to 100.00 and then 200.00
        // against a movement of 300.00.
        C().Executa(u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
                    "VALORVENDA) values (%1, 1, 30, %1, 'C', 100)"_s.arg(110 + v));
        C().Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORRECEBER) "
                    "values (%1, %1, 1, 100)"_s.arg(110 + v));
        recebimentos += u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, "
                        "FK_PARCELASCONTROLECARTAO, VALORRECEBIDO) values (%1, 100, %1, 100);\n"_s.arg(110 + v);
    }
    // the payout's receipts together: its movement is their sum
    C().Executa(u"execute block as begin\n"_s + recebimentos + u"end"_s);
    // a transfer is written whole: its destinations credit what its origin debits
    C().Executa(u"execute block as begin\n"_s +
                InsereMovimento(120, 1, kConta1, "D", "50.00", "2026-03-11", "2026-03-11", "N") + u";\n"_s +
                InsereMovimento(121, 1, kConta2, "C", "25.00", "2026-03-11", "2026-03-11", "N",
                                u", FK_MOVTOCONTACORRENTE"_s, u", 120"_s) +
                u";\n"_s +
                InsereMovimento(122, 1, kConta2, "C", "25.00", "2026-03-11", "2026-03-11", "N",
                                u", FK_MOVTOCONTACORRENTE"_s, u", 120"_s) +
                u";\nend"_s);
    // A movement of company 3, which must not show up in the lists of company 1 below, not even as
    // the highest number.
    Movimento(130, 3, kContaAvulsa, "C", "1.00", "2026-03-11", "2026-03-11", "N");

    auto s = C().EntraMaria(u"DmCadMovtoContaCorrente"_s, u"dspCadMovtoContaCorrente"_s);
    TClientDataSet ds(u"cdsMovto"_s);
    // With type 4 and PK 0 the whole company is listed. Movement 100 has three receipts and 120
    // has two destinations, so a plain join would repeat them; each key is expected once.
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 4}, {u"FK_EMPRESAS", 1}, {u"PK", 0}});
    EXPECT_EQ(Chaves(ds), (QList<int>{100, 120, 121, 122}));
    ds.First();
    // 111 is the first of the sales 111, 112 and 113 whose instalments movement 100 received.
    EXPECT_EQ(ds.FieldByName(u"FK_CONTROLECARTAO"_s)->AsInteger(), 111);
    EXPECT_EQ(ds.FieldByName(u"CONTACORRENTE"_s)->AsString(), u"11111"_s);
    ds.Next();
    // On the row of origin 120 this column holds the key of a destination, the lower of 121 and
    // 122.
    EXPECT_EQ(ds.FieldByName(u"PK_MOVORIGEM"_s)->AsInteger(), 121);

    // Navigation by the movement number within the company.
    struct Caso {
        int tipo, pk;
        QList<int> esperado;
    };
    // With PK 0, type 1 gives the lowest movement of the company and type 2 the highest, 122 and
    // not company 3's 130. Type 3 gives the movement whose key is sent, and type 5 with PK 0 finds
    // nothing. PK and LANCAMENTO are equal in these rows, so the expected keys are also the
    // movement numbers.
    const Caso casos[] = {{1, 0, {100}}, {2, 0, {122}}, {3, 121, {121}}, {5, 0, {}}};
    for (const Caso& c : casos) {
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", c.tipo}, {u"FK_EMPRESAS", 1}, {u"PK", c.pk}});
        EXPECT_EQ(Chaves(ds), c.esperado) << c.tipo;
    }
}

// The movement form deletes only movements entered by hand (with their apportionments); one with
// an origin stays, whatever the client sends.
TEST_F(ModulosMovimentos, SoExcluiMovimentoSemOrigem) {
    // (a settlement that pays nothing: its movement is a charge of the other side, as a return's fee)
    C().Executa(u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, NUMEROBAIXA, DATABAIXA, VALORPAGOBAIXA, "
                "SUPRIMEINSERTMVTOBANCO) values (200, 1, 'P', 200, '2026-03-01', 0, 'S')"_s);
    // The key to settlement 200 is what gives this movement an origin; the case below expects its
    // deletion to be refused.
    Movimento(201, 1, kConta1, "C", "10.00", "2026-03-01", "2026-03-01", "N", u", FK_BAIXAPAGARRECEBER"_s,
              u", 200"_s);
    // Nothing in this row itself tells that it belongs to a transfer. It is kept because 203
    // points to it.
    Movimento(202, 1, kConta1, "D", "20.00", "2026-03-01", "2026-03-01", "N");
    Movimento(203, 1, kConta2, "C", "20.00", "2026-03-01", "2026-03-01", "N", u", FK_MOVTOCONTACORRENTE"_s,
              u", 202"_s);
    Movimento(204, 1, kConta1, "C", "5.00", "2026-03-01", "2026-03-01", "N");
    C().Executa(u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO) "
                "values (206, 1, '2.06', 'TARIFAS')"_s);
    // The whole of movement 204 (5.00, 100 %) is apportioned to one class, so deleting 204 has a
    // dependent row to take along.
    C().Executa(u"insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_MOVTOCONTACORRENTE, FK_EMPRESAS, FK_CLASSFINANCEIRA, "
                "VALOR, PERCENTUAL) values (205, 204, 1, 206, 5, 100)"_s);
    auto s = C().EntraMaria(u"DmCadMovtoContaCorrente"_s, u"dspCadMovtoContaCorrente"_s);
    struct Caso {
        int pk;
        bool exclui;
    };
    // a settlement's, a transfer's origin, one entered by hand
    const Caso casos[] = {{201, false}, {202, false}, {204, true}};
    for (const Caso& c : casos) {
        // A dataset for each case, so a refused deletion still pending in one Delta is not sent
        // again with the next.
        TClientDataSet ds(u"cdsMovto"_s);
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", 1}, {u"PK", c.pk}});
        // Without this row there would be nothing to delete, and an empty Delta could pass for an
        // accepted one.
        ASSERT_EQ(ds.RecordCount(), 1) << c.pk;
        ds.Delete();
        // The Delta goes straight to the provider, because the test needs the error texts; the
        // dataset's own ApplyUpdates, used further down, gives back just the count.
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        EXPECT_EQ(r.ErrorCount, c.exclui ? 0 : 1) << c.pk;
        // Errors[0] is read only when there is an error, so a deletion wrongly accepted fails on
        // the count above and not on an empty list.
        if (!c.exclui && r.ErrorCount == 1) {
            EXPECT_TRUE(r.Errors[0].Message.contains(u"Lançamento não pode ser excluído."_s))
                << r.Errors[0].Message.toStdString();
        }
        // The table has the last word: one row left after a refusal, none after 204 is deleted.
        EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = %1"_s.arg(c.pk)), c.exclui ? 0 : 1);
    }
    // Apportionment 205 went with movement 204, while destination 203 is untouched by the refused
    // deletion of its origin 202.
    EXPECT_EQ(C().Conta(u"select count(*) from APROPRIACAOCLASSFINANCEIRA where PK = 205"_s), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 203"_s), 1);

    // A change from the form does not take away the origin that keeps the movement.
    TClientDataSet ds(u"cdsMovto"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", 1}, {u"PK", 201}});
    ds.Edit();
    // Clearing this key would turn 201 into a movement without origin, which could then be
    // deleted. DOCUMENTO is changed in the same packet to show that the rest of the edit is still
    // saved.
    ds.FieldByName(u"FK_BAIXAPAGARRECEBER"_s)->Clear();
    ds.FieldByName(u"DOCUMENTO"_s)->SetAsString(u"NF 9"_s);
    ds.Post();
    // The packet is accepted, not refused: the cleared key is left out of what is written, so the
    // row still points to 200 and has its new document.
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select FK_BAIXAPAGARRECEBER from MOVTOCONTACORRENTE where PK = 201"_s), 200);
    EXPECT_EQ(C().Valor(u"select DOCUMENTO from MOVTOCONTACORRENTE where PK = 201"_s).toString(), u"NF 9"_s);
}

// Statement clearing: the linked movements whatever their date, the cleared ones of the period;
// only the clearing, the link and the statement line are written, nothing is deleted.
TEST_F(ModulosMovimentos, ConciliacaoDoExtrato) {
    // 300 is linked and issued in January, outside the period asked for, yet listed. 301 was
    // cleared on 6 March, inside it. 302 was cleared on 6 April, so its March issue date does not
    // bring it in. 303 is linked but belongs to the other account.
    Movimento(300, 1, kConta2, "C", "10.00", "2026-01-05", nullptr, "S");
    Movimento(301, 1, kConta2, "C", "11.00", "2026-03-05", "2026-03-06", "N");
    Movimento(302, 1, kConta2, "C", "12.00", "2026-03-05", "2026-04-06", "N");
    Movimento(303, 1, kConta1, "C", "13.00", "2026-03-05", nullptr, "S");
    auto s = C().EntraMaria(u"DmCadMovtoContaCorrente"_s, u"dspMovtoCCConciliacao"_s);
    TClientDataSet ds(u"cdsConciliacao"_s);
    TCenarioEmpresas::Abre(*s->prov, ds,
                           {{u"FK_EMPRESAS", 1},
                            {u"iFK_ContaCorrente", kConta2},
                            {u"dInicial", QString(u"2026-03-01"_s)},
                            {u"dFinal", QString(u"2026-03-31"_s)}});
    EXPECT_EQ(Chaves(ds), (QList<int>{300, 301}));
    ds.First();
    ds.Edit();
    ds.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
    ds.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
    ds.FieldByName(u"IDLCTOBANCO"_s)->SetAsString(u"OFX-1"_s);
    // Changed on the client only: the stored value has to remain 10.00 after the save.
    ds.FieldByName(u"VALOR"_s)->SetAsCurrency(Currency(999));
    ds.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    ds.Last();
    // The cursor is on 301, the cleared movement. The edit of 300 has already been applied, so the
    // one error expected belongs to this deletion.
    ds.Delete();
    const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_TRUE(r.Errors[0].Message.contains(u"Lançamento não pode ser excluído."_s)) << r.Errors[0].Message.toStdString();
    // The four columns are compared as one text: 10.00, N, OFX-1 and 2026-03-20 run together. In
    // SQL a null in one of them would make the whole text null, so a column left unwritten fails
    // here too.
    EXPECT_EQ(C().Valor(u"select cast(VALOR as varchar(20)) || VINCULADO || IDLCTOBANCO || "
                        "cast(DATACOMPENSACAO as varchar(10)) from MOVTOCONTACORRENTE where PK = 300"_s)
                  .toString(),
              u"10.00NOFX-12026-03-20"_s);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 301"_s), 1);
}

// Clearing of linked movements: never a cheque occurrence's movement; the issue period with open
// bounds; only the clearing and the link are written.
TEST_F(ModulosMovimentos, ConciliacaoBancaria) {
    C().Executa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, CHEQUE, VALOR) values (400, 1, 'X', 40)"_s);
    C().Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA, "
                "FK_CONTACORRENTEDEPOSITO) values (401, 400, 8, '2026-03-02', 12)"_s);
    // The test does not insert the movement of occurrence 401 but reaches it by
    // FK_HISTORICOCHEQUE. It is marked as linked so that its cheque origin, and not a missing
    // link, is what keeps it off the lists.
    C().Executa(u"update MOVTOCONTACORRENTE set VINCULADO = 'S' where FK_HISTORICOCHEQUE = 401"_s);
    // 402 and 403 are linked and issued in different months, so each bound of the period can leave
    // out one of them. 404 is already cleared and no longer linked, and must appear in none of the
    // lists.
    Movimento(402, 1, kConta2, "D", "41.00", "2026-02-10", nullptr, "S");
    Movimento(403, 1, kConta2, "D", "42.00", "2026-03-10", nullptr, "S");
    Movimento(404, 1, kConta2, "D", "43.00", "2026-03-10", "2026-03-10", "N");
    auto s = C().EntraMaria(u"DmConciliacaoBancaria"_s, u"dspConciliacaoBancaria"_s);
    struct Caso {
        QDate inicial, final_;
        QList<int> esperado;
    };
    // Both bounds open, then only the end open, then only the start open. The order counts: the
    // last case leaves 402 alone in `ds`, and the edit after the loop works on that row.
    const Caso casos[] = {{kZero, kZero, {402, 403}},
                          {QDate(2026, 3, 1), kZero, {403}},
                          {kZero, QDate(2026, 2, 28), {402}}};
    TClientDataSet ds(u"cdsConciliacao"_s);
    for (const Caso& c : casos) {
        // This provider is sent its dates as day.month.year text, while dspMovtoCCConciliacao
        // above gets year-month-day.
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"Fk_Empresas", 1},
                                {u"Fk_ContaCorrente", kConta2},
                                {u"PeriodoInicial", c.inicial.toString(u"dd.MM.yyyy"_s)},
                                {u"PeriodoFinal", c.final_.toString(u"dd.MM.yyyy"_s)}});
        EXPECT_EQ(Chaves(ds), c.esperado) << c.inicial.toString().toStdString();
    }
    ds.First();
    ds.Edit();
    ds.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
    ds.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 3)));
    // An edit that must not reach the table; the row keeps the 'MOV 402' it was inserted with.
    ds.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"OUTRO"_s);
    ds.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Valor(u"select VINCULADO || cast(DATACOMPENSACAO as varchar(10)) || DESCRICAOHISTORICO "
                        "from MOVTOCONTACORRENTE where PK = 402"_s)
                  .toString(),
              u"N2026-03-03MOV 402"_s);
}

// Transfers: only origins that a destination points to; a new transfer is the origin and its
// destination in one call (the destination gets its number from the database); deleting
// the origin deletes the destination.
TEST_F(ModulosMovimentos, Transferencias) {
    // 500 and 501 are a complete transfer. 502 is a debit just like 500, but no movement points to
    // it, so it is no transfer.
    Movimento(500, 1, kConta1, "D", "70.00", "2026-03-01", "2026-03-01", "N");
    Movimento(501, 1, kConta2, "C", "70.00", "2026-03-01", "2026-03-01", "N", u", FK_MOVTOCONTACORRENTE"_s,
              u", 500"_s);
    Movimento(502, 1, kConta1, "D", "1.00", "2026-03-01", "2026-03-01", "N");
    auto s = C().EntraMaria(u"DMCadTransfContaCorrente"_s, u"dspCadTransfContaOrigem"_s);
    TClientDataSet ds(u"cdsOrigem"_s);
    // PK 0 asks for all origins and finds 500 alone. Asking for 502 by its key gives an empty
    // list, although the movement exists.
    for (int pk : {0, 502}) {
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"FK_EMPRESAS", 1}, {u"PK", pk}});
        EXPECT_EQ(Chaves(ds), pk ? QList<int>{} : QList<int>{500}) << pk;
    }
    TClientDataSet destino(u"cdsDestino"_s);
    // The destinations are a dataset nested in a field of the origin. Their changes travel inside
    // the origin's Delta, which is why one ApplyUpdates on `ds` saves both halves.
    destino.SetDataSetField(ds.FieldByName(u"QTransfContaDestino"_s));
    ds.Append();
    // Fills what both halves have in common. Keys, movement number and the link to the origin are
    // set outside, as they differ: the origin brings its LANCAMENTO, the destination does not.
    const auto preenche = [](TClientDataSet& d, int conta, const char16_t* lado) {
        d.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
        d.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(conta);
        d.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(QString::fromUtf16(lado));
        d.FieldByName(u"VALOR"_s)->SetAsCurrency(Currency::FromString(u"15.50").value());
        d.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 9)));
        d.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 9)));
        d.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
    };
    ds.FieldByName(u"PK"_s)->SetAsInteger(510);
    ds.FieldByName(u"LANCAMENTO"_s)->SetAsInteger(510);
    preenche(ds, kConta1, u"D");
    // The origin is posted before the destination is appended, as the nested row goes under the
    // current row of `ds`.
    ds.Post();
    destino.Append();
    preenche(destino, kConta2, u"C");
    destino.FieldByName(u"PK"_s)->SetAsInteger(511);
    // The destination is linked to its origin by the client, with the same key the origin was
    // given above. LANCAMENTO stays unset on purpose.
    destino.FieldByName(u"FK_MOVTOCONTACORRENTE"_s)->SetAsInteger(510);
    destino.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    // One row must meet every condition at once: the link to 510, the key 511, a number although
    // none was sent, and account 12, which is kConta2.
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_MOVTOCONTACORRENTE = 510 "
                        "and PK = 511 and LANCAMENTO is not null and FK_CONTACORRENTE = 12"_s),
              1);
    // Opened again to read what the database holds. The first row is the older transfer, 500, and
    // that is the one deleted below.
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"FK_EMPRESAS", 1}, {u"PK", 0}});
    EXPECT_EQ(Chaves(ds), (QList<int>{500, 510}));
    ds.First();
    ds.Delete();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    // Only the origin was deleted on the client; a count of 0 shows that 501 went as well.
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK in (500, 501)"_s), 0);
}

// Each apportionment of a movement saved through its register adds up to the movement's value,
// whatever the client sends: a packet that skips the form's check is refused whole (nothing of
// the movement or its rows is stored), and so is a value changed under rows it no longer matches;
// rows that add up, the value changed with its rows (60 % and 40 % of 33,33 are 20,00 and 13,33),
// and a movement without rows go through.
TEST_F(ModulosMovimentos, ApropriacoesSomamOValorDoMovimento) {
    C().Executa(u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO) "
                "values (601, 1, '2.01', 'TARIFAS')"_s);
    C().Executa(u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO) "
                "values (602, 1, '2.02', 'JUROS')"_s);
    C().Executa(u"insert into CENTROCUSTO (PK, FK_EMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (603, 1, '01', 'ADM')"_s);
    auto s = C().EntraMaria(u"DmCadMovtoContaCorrente"_s, u"dspCadMovtoContaCorrente"_s);
    TClientDataSet ds(u"cdsMovto"_s);
    TClientDataSet classes(u"cdsClasses"_s);
    TClientDataSet centros(u"cdsCentros"_s);
    // The nested datasets are released before `ds` is opened again and tied to its fields
    // afterwards, so no case works on rows of the one before. Key -1 finds no movement and gives
    // an empty dataset for a new one.
    const auto abre = [&](int pk) {
        classes.SetDataSetField(nullptr);
        centros.SetDataSetField(nullptr);
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", 1}, {u"PK", pk}});
        classes.SetDataSetField(ds.FieldByName(u"QApropriacaoClassFinanceira"_s));
        centros.SetDataSetField(ds.FieldByName(u"QApropriacaoCentroCustos"_s));
    };
    const auto valor = [](const char16_t* v) { return Currency::FromString(QString::fromUtf16(v)).value(); };
    // Appends and posts a movement, leaving `ds` on it, so that the rows added by `linha` next are
    // nested under it.
    const auto movimento = [&](int pk, const char16_t* v) {
        ds.Append();
        ds.FieldByName(u"PK"_s)->SetAsInteger(pk);
        ds.FieldByName(u"LANCAMENTO"_s)->SetAsInteger(pk);
        ds.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
        ds.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(kConta1);
        ds.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(u"D"_s);
        ds.FieldByName(u"VALOR"_s)->SetAsCurrency(valor(v));
        ds.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 10)));
        ds.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 10)));
        ds.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
        ds.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"TARIFAS DO MES"_s);
        ds.Post();
    };
    // `campo` names the key column, FK_CLASSFINANCEIRA or FK_CENTROCUSTO, so one helper fills both
    // kinds of row. Percentage and value are given separately and not checked against each other,
    // which lets a case send rows that do not add up.
    const auto linha = [&](TClientDataSet& d, const char16_t* campo, int pk, int movto, int item, double perc,
                           const char16_t* v) {
        d.Append();
        d.FieldByName(u"PK"_s)->SetAsInteger(pk);
        d.FieldByName(u"FK_MOVTOCONTACORRENTE"_s)->SetAsInteger(movto);
        d.FieldByName(QString::fromUtf16(campo))->SetAsInteger(item);
        d.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
        d.FieldByName(u"PERCENTUAL"_s)->SetAsFloat(perc);
        d.FieldByName(u"VALOR"_s)->SetAsCurrency(valor(v));
        d.FieldByName(u"DATA"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 10)));
        d.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(u"D"_s);
        d.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"TARIFAS DO MES"_s);
        d.Post();
    };
    // the refusal's text, or empty when the packet was taken
    const auto aplica = [&]() -> QString {
        // A refusal may come back as an error in the result or be thrown as an Exception. Both end
        // up as a text, so the cases need not know which way it came.
        try {
            const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
            return r.ErrorCount ? r.Errors[0].Message : QString();
        } catch (const Exception& e) {
            return e.Message();
        }
    };
    const auto guardado = [&](int pk) {
        // Gives value|count:sum of classes|count:sum of cost centres, as in
        // 100.00|2:100.00|1:100.00. A missing movement shows as '-' and a kind without rows as
        // 0:0.00. RDB$DATABASE has a single row, so there is one line of result even when nothing
        // was stored.
        return C()
            .Valor(u"select coalesce((select cast(VALOR as varchar(20)) from MOVTOCONTACORRENTE where PK = %1), '-') "
                   "|| '|' || (select count(*) || ':' || coalesce(sum(VALOR), 0) from APROPRIACAOCLASSFINANCEIRA "
                   "where FK_MOVTOCONTACORRENTE = %1) || '|' || (select count(*) || ':' || coalesce(sum(VALOR), 0) "
                   "from APROPRIACAOCENTROCUSTO where FK_MOVTOCONTACORRENTE = %1) from RDB$DATABASE"_s.arg(pk))
            .toString();
    };

    // `monta` leaves the changes pending in the shared datasets, `recusa` is the text the refusal
    // must contain, and `depois` is what `guardado` must read afterwards, whether the packet was
    // taken or not.
    struct Caso {
        const char* nome;
        std::function<void()> monta;
        int pk;
        const char16_t* recusa; // empty: taken
        const char16_t* depois;
    };
    // The order matters for 630: the third case stores it, the fourth must leave it as it was, and
    // the fifth changes it.
    const Caso casos[] = {
        {"classes of 150,00 on a movement of 100,00",
         [&] {
             abre(-1);
             movimento(610, u"100");
             linha(classes, u"FK_CLASSFINANCEIRA", 611, 610, 601, 60, u"60");
             // Each row is right by itself, 60 % being 60.00 and 90 % being 90.00. Only their
             // total, 150.00, differs from the movement's 100.00.
             linha(classes, u"FK_CLASSFINANCEIRA", 612, 610, 602, 90, u"90");
         },
         610,
         u"Total de Apropriações em Classificações Financeiras diferente do valor do Título (lançamento 610: "
         u"apropriado 150.00, valor 100.00).",
         u"-|0:0.00|0:0.00"},
        {"a cost centre a cent short",
         [&] {
             abre(-1);
             movimento(620, u"100");
             // The percentage is a full 100, so it is the value that decides, and a single cent is
             // enough to refuse. The movement has no classes, and the refusal is about the cost
             // centre alone.
             linha(centros, u"FK_CENTROCUSTO", 621, 620, 603, 100, u"99.99");
         },
         620,
         u"Total de Apropriações em Centro de Custos diferente do valor do Título (lançamento 620: apropriado "
         u"99.99, valor 100.00).",
         u"-|0:0.00|0:0.00"},
        {"classes of 60,00 and 40,00 and a cost centre of 100,00",
         [&] {
             abre(-1);
             movimento(630, u"100");
             linha(classes, u"FK_CLASSFINANCEIRA", 631, 630, 601, 60, u"60");
             linha(classes, u"FK_CLASSFINANCEIRA", 632, 630, 602, 40, u"40");
             // Each kind is totalled by itself: 60.00 and 40.00 make 100.00 in classes, and the
             // cost centre makes 100.00 again. The two totals are not added together.
             linha(centros, u"FK_CENTROCUSTO", 633, 630, 603, 100, u"100");
         },
         630, u"", u"100.00|2:100.00|1:100.00"},
        {"the value alone changed under its rows",
         [&] {
             abre(630);
             ds.Edit();
             // The rows are not changed in this packet, so the 100.00 in the message is the total
             // of rows saved earlier. Classes and cost centre both differ from 120.00; the
             // expected text is the one for classes.
             ds.FieldByName(u"VALOR"_s)->SetAsCurrency(valor(u"120"));
             ds.Post();
         },
         630,
         u"Total de Apropriações em Classificações Financeiras diferente do valor do Título (lançamento 630: "
         u"apropriado 100.00, valor 120.00).",
         u"100.00|2:100.00|1:100.00"},
        {"the value changed with its rows",
         [&] {
             abre(630);
             ds.Edit();
             ds.FieldByName(u"VALOR"_s)->SetAsCurrency(valor(u"33.33"));
             // At this point the rows still add up to 100.00 against 33.33. The packet passes only
             // because it is judged with all its changes in place.
             ds.Post();
             const auto muda = [&](TClientDataSet& d, const char16_t* v) {
                 d.Edit();
                 d.FieldByName(u"VALOR"_s)->SetAsCurrency(valor(v));
                 d.Post();
             };
             classes.First();
             muda(classes, u"20");
             classes.Next();
             // 60 % of 33.33 is 19.998, rounded to 20.00, and 40 % is 13.332, rounded to 13.33;
             // together they give exactly 33.33.
             muda(classes, u"13.33");
             centros.First();
             muda(centros, u"33.33");
         },
         630, u"", u"33.33|2:33.33|1:33.33"},
        {"a movement without rows",
         [&] {
             abre(-1);
             movimento(640, u"10");
         },
         640, u"", u"10.00|0:0.00|0:0.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.monta();
        const QString erro = aplica();
        // An accepted packet is compared with an empty text, so a failure prints the refusal it
        // got. A refusal is searched for its expected part, as the message may carry more around
        // it.
        if (std::u16string_view(c.recusa).empty())
            EXPECT_EQ(erro.toStdString(), "");
        else
            EXPECT_TRUE(erro.contains(QString::fromUtf16(c.recusa))) << erro.toStdString();
        // Checked after refusals too: 610 and 620 must have left neither movement nor rows behind.
        EXPECT_EQ(guardado(c.pk), QString::fromUtf16(c.depois));
    }
}

// A transfer whose amount is corrected in its own form takes the apportionment that its halves
// were given in the movement form along: each row keeps its percentage (60 % and 40 % of 33,33
// are 20,00 and 13,33, the last row taking what is left), so the rows still add up to the half.
TEST_F(ModulosMovimentos, TransferenciaCorrigidaLevaSuasApropriacoes) {
    Movimento(700, 1, kConta1, "D", "100.00", "2026-03-01", "2026-03-01", "N");
    Movimento(701, 1, kConta2, "C", "100.00", "2026-03-01", "2026-03-01", "N", u", FK_MOVTOCONTACORRENTE"_s,
              u", 700"_s);
    C().Executa(u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO) "
                "values (702, 1, '3.01', 'APLICACAO')"_s);
    C().Executa(u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO) "
                "values (703, 1, '3.02', 'RESERVA')"_s);
    // Only the destination, 701, is apportioned: 60.00 in row 704 and 40.00 in row 705. The tuple
    // gives the percentage before the value, while the insert takes the value first.
    for (const auto& [pk, classe, perc, valor] : {std::tuple{704, 702, 60, 60}, std::tuple{705, 703, 40, 40}})
        C().Executa(u"insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_MOVTOCONTACORRENTE, FK_EMPRESAS, "
                    "FK_CLASSFINANCEIRA, VALOR, PERCENTUAL) values (%1, 701, 1, %2, %3, %4)"_s.arg(pk)
                        .arg(classe)
                        .arg(valor)
                        .arg(perc));
    auto s = C().EntraMaria(u"DMCadTransfContaCorrente"_s, u"dspCadTransfContaOrigem"_s);
    TClientDataSet ds(u"cdsOrigem"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"FK_EMPRESAS", 1}, {u"PK", 700}});
    ASSERT_EQ(ds.RecordCount(), 1);
    TClientDataSet destino(u"cdsDestino"_s);
    destino.SetDataSetField(ds.FieldByName(u"QTransfContaDestino"_s));
    const Currency novo = Currency::FromString(u"33.33").value();
    ds.Edit();
    ds.FieldByName(u"VALOR"_s)->SetAsCurrency(novo);
    ds.Post();
    destino.Edit();
    // Both halves get the same new amount, as a transfer's destinations credit what its origin
    // debits. The client sends no apportionment rows, so rows 704 and 705 have to be adjusted on
    // the other side.
    destino.FieldByName(u"VALOR"_s)->SetAsCurrency(novo);
    destino.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    // The inner query sorts by key, so 704 comes first with 20.00 and 705 follows with the
    // remainder, 33.33 - 20.00 = 13.33.
    EXPECT_EQ(C().Valor(u"select list(VALOR, ';') from (select VALOR from APROPRIACAOCLASSFINANCEIRA "
                        "where FK_MOVTOCONTACORRENTE = 701 order by PK)"_s)
                  .toString(),
              u"20.00;13.33"_s);
    EXPECT_EQ(C().Valor(u"select cast(VALOR as varchar(20)) from MOVTOCONTACORRENTE where PK = 701"_s).toString(),
              u"33.33"_s);
}

} // namespace

namespace {

// Every provider of the movement, cheque and card modules answers with null parameters (and
// nothing to show for them).
TEST_F(ModulosMovimentos, TodosOsProvedoresRespondem) {
    struct Caso {
        const char16_t* modulo;
        QStringList provedores;
    };
    // A provider's name is unique only within its module: dspEmissaoChequesCopia and
    // dspCadMovtoContaCorrente each appear under two modules, so each is asked of its own.
    const Caso casos[] = {
        {u"DmCadMovtoContaCorrente", {u"dspCadMovtoContaCorrente"_s, u"dspMovtoCCConciliacao"_s}},
        {u"DMCadTransfContaCorrente", {u"dspCadTransfContaOrigem"_s}},
        {u"DmConciliacaoBancaria", {u"dspConciliacaoBancaria"_s}},
        {u"DmCadCheques", {u"dspCadCheques"_s, u"dspPagamentos"_s}},
        {u"DmCadControleCheque", {u"dspCadControleCheques"_s, u"dspManutencaoHistoricoCheques"_s}},
        {u"DmOperacoesCheques",
         {u"dspDepositos"_s, u"dspCobrancaProtesto"_s, u"dspReapresentacao"_s, u"dsp1aDevolucao"_s,
          u"dsp2aDevolucao"_s, u"dspCompensacao"_s, u"dspPagtoTerceiros"_s, u"dspHistorico"_s}},
        {u"DmEmissaoCheques",
         {u"dspEmissaoChequesTitulos"_s, u"dspEmissaoChequesBaixa"_s, u"dspEmissaoChequesCopia"_s,
          u"dspContaCorrente"_s, u"dspMovtoContaCorrente"_s}},
        {u"DMEmissaoCopiaCheque", {u"dspEmissaoChequesCopia"_s}},
        {u"DmCadControleCartao", {u"dspCadControleCartao"_s}},
        {u"DmBaixaControleCartao",
         {u"dspBaixaControleCartao"_s, u"dspCadMovtoContaCorrente"_s, u"dspMovtoCCBaixaControleCartao"_s}},
    };
    for (const Caso& c : casos) {
        // The session is opened with the module's first provider, and the loop then gets each one
        // from that same session by name.
        auto s = C().EntraMaria(QString::fromUtf16(c.modulo), c.provedores.first());
        for (const QString& nome : c.provedores) {
            auto p = s->Provedor(nome);
            TClientDataSet ds(u"cds"_s);
            // Caught for each provider, so one that fails is reported by name and the others are
            // still tried.
            try {
                TCenarioEmpresas::Abre(*p, ds, {});
                EXPECT_EQ(ds.RecordCount(), 0) << nome.toStdString();
            } catch (const std::exception& e) {
                ADD_FAILURE() << nome.toStdString() << ": " << e.what();
            }
        }
    }
}

} // namespace

} // namespace teste_ur_dm_movimentos_bancarios
