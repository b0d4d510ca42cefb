// The modules of card sales through the host in-process: the sale register with its instalments,
// the instalments open to receive, a payout as one movement with its receipts, the received
// batches and their reversal.
#include "ApoioBancario.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/remote/Protocol.h"

#include <functional>

using namespace Qt::StringLiterals;
using namespace apoiobancario;
using cenario::TCenarioEmpresas;

namespace {

// The zero date of Delphi date values, written as text. Passed as a start or end date it leaves
// that end of the range open: with kZero at both ends, administrator 30 gets both its instalments,
// 01/04 and 01/05.
const QString kZero = u"30.12.1899"_s;

class ModulosCartoes : public ::testing::Test {
protected:
    // Builds a fresh scenario for each test, so the fixed keys used here (sales 1 and 2,
    // instalments 11, 12 and 21) can be reused with no trace of an earlier test. Cadastros runs
    // first because the sales refer to administrators 30 and 31, which are not inserted here.
    void SetUp() override {
        c_ = std::make_unique<TCenarioEmpresas>();
        Cadastros(*c_);
        // Sale 1: credit, administrator 30, two instalments to receive 32,50 (01/04) and 97,50
        // (01/05); sale 2: debit, administrator 31, one of 100,00 (02/03).
        C().Executa(u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
                    "VALORVENDA, NUMEROPARCELAS, DATALANCAMENTO) values (1, 1, 30, 1, 'C', 135, 2, '2026-03-01')"_s);
        C().Executa(u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
                    "VALORVENDA, NUMEROPARCELAS, DATALANCAMENTO) values (2, 1, 31, 2, 'D', 100, 1, '2026-03-01')"_s);
        C().Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
                    "VALORRECEBER, DATAREPASSE) values (11, 1, 1, 33.75, 32.50, '2026-04-01')"_s);
        C().Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
                    "VALORRECEBER, DATAREPASSE) values (12, 1, 2, 101.25, 97.50, '2026-05-01')"_s);
        C().Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
                    "VALORRECEBER, DATAREPASSE) values (21, 2, 1, 100, 100, '2026-03-02')"_s);
    }
    // Runs after the test body has ended, so the sessions held in the test's local variables are
    // gone before the scenario is destroyed.
    void TearDown() override { c_.reset(); }
    TCenarioEmpresas& C() { return *c_; }
    // Gives the open values of instalments 11, 12 and 21, in that order, as one string, so a
    // single comparison shows which of them a payout touched. SetUp does not insert VALOREMABERTO:
    // the database derives it from the value to receive and the receipts. With no receipts it
    // reads "32.50 97.50 100.00". The cast to text keeps the two decimals, so a settled instalment
    // shows as 0.00.
    QString Abertos() {
        QStringList l;
        for (int p : {11, 12, 21})
            l << C().Valor(u"select cast(VALOREMABERTO as varchar(20)) from PARCELASCONTROLECARTAO where PK = %1"_s
                               .arg(p))
                     .toString();
        return l.join(u' ');
    }
    std::unique_ptr<TCenarioEmpresas> c_;
};

// Walks the whole dataset and returns the keys sorted, so the expected lists do not depend on the
// order the provider sends rows in. Duplicates are kept, which makes a row repeated by a join fail
// the comparison. The cursor is left past the last record.
QList<int> Chaves(TClientDataSet& ds, const QString& campo = u"PK"_s) {
    QList<int> l;
    for (ds.First(); !ds.Eof(); ds.Next())
        l.append(ds.FieldByName(campo)->AsInteger());
    std::sort(l.begin(), l.end());
    return l;
}

// Instalments open to receive, by administrator, kind of card and payout date.
TEST_F(ModulosCartoes, ParcelasAReceber) {
    auto s = C().EntraMaria(u"DmBaixaControleCartao"_s, u"dspBaixaControleCartao"_s);
    // debito and credito are S/N switches that let each kind of card in; the dates are text as
    // day.month.year and bound the payout date.
    struct Caso {
        int adm;
        const char16_t *debito, *credito;
        QString inicial, final_;
        QList<int> esperado;
    };
    // The administrator and the kind of card must both match: sale 1 is credit, so asking
    // administrator 30 for debit alone gives nothing, and so does switching both kinds off. In the
    // April case instalment 11, due on 01/04, falls on the first day of the range and is kept,
    // while 12, due on 01/05, falls outside.
    const Caso casos[] = {
        {30, u"N", u"S", kZero, kZero, {11, 12}},
        {30, u"S", u"N", kZero, kZero, {}},
        {30, u"N", u"N", kZero, kZero, {}},
        {30, u"S", u"S", u"01.04.2026"_s, u"30.04.2026"_s, {11}},
        {31, u"S", u"S", kZero, kZero, {21}},
    };
    TClientDataSet ds(u"cdsBaixa"_s);
    for (const Caso& c : casos) {
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"Fk_Empresas", 1}, {u"Fk_AdmCartao", c.adm}, {u"CartaoDebito", QString::fromUtf16(c.debito)},
                                {u"CartaoCredito", QString::fromUtf16(c.credito)}, {u"DataInicial", c.inicial},
                                {u"DataFinal", c.final_}});
        EXPECT_EQ(Chaves(ds), c.esperado) << c.adm << " " << c.inicial.toStdString();
    }
}

// A payout of 130,00 receiving both instalments of sale 1, in one call: the open values come from
// the receipts; the batch shows in the list, also by its key alone; reversing it restores them.
TEST_F(ModulosCartoes, LoteRecebidoEEstornado) {
    auto s = C().EntraMaria(u"DmBaixaControleCartao"_s, u"dspCadMovtoContaCorrente"_s);
    TClientDataSet m(u"cdsMovto"_s);
    // Opened without parameters just to get the record layout, including the nested dataset field
    // the receipts are attached to below.
    TCenarioEmpresas::Abre(*s->prov, m, {});
    TClientDataSet r(u"cdsRecebimentos"_s);
    // The receipts live inside the movement's record: r edits the nested field of m, so the single
    // ApplyUpdates on m carries the movement and its receipts together.
    r.SetDataSetField(m.FieldByName(u"QRecebimentoParcControleCartao"_s));
    m.Append();
    m.FieldByName(u"PK"_s)->SetAsInteger(50);
    m.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
    m.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(kConta1);
    m.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(u"C"_s);
    // The payout equals the sum of the two receipts added below, 32.50 + 97.50 = 130.00.
    m.FieldByName(u"VALOR"_s)->SetAsCurrency(Currency::FromString(u"130.00").value());
    m.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 4, 1)));
    m.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 4, 1)));
    m.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
    // Posted before any receipt is appended, so that the nested rows have a finished parent record
    // to belong to.
    m.Post();
    int pk = 60;
    // Each receipt pays the full value to receive of its instalment, not the gross VALORPARCELA
    // (33.75 and 101.25), so both should end with nothing open. The receipts get keys 60 and 61.
    for (const auto& [parcela, valor] : {std::pair{11, u"32.50"}, std::pair{12, u"97.50"}}) {
        r.Append();
        r.FieldByName(u"PK"_s)->SetAsInteger(pk++);
        r.FieldByName(u"FK_MOVTOCONTACORRENTE"_s)->SetAsInteger(50);
        r.FieldByName(u"FK_PARCELASCONTROLECARTAO"_s)->SetAsInteger(parcela);
        r.FieldByName(u"VALORRECEBIDO"_s)->SetAsCurrency(Currency::FromString(valor).value());
        r.Post();
    }
    // Everything further down reads batch 50 back, so the test stops here if the packet was
    // refused.
    ASSERT_EQ(m.ApplyUpdates(0), 0);
    // 32.50 - 32.50 and 97.50 - 97.50 leave zero; instalment 21 belongs to sale 2 and keeps its
    // 100.00.
    EXPECT_EQ(Abertos(), u"0.00 0.00 100.00"_s);
    // LANCAMENTO was not set on the client, so a positive number shows that it was filled in while
    // the batch was being applied.
    EXPECT_EQ(C().Conta(u"select LANCAMENTO from MOVTOCONTACORRENTE where PK = 50"_s) > 0, true);

    // A movement of another kind, to see the list leave it out unless asked by key.
    C().Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                "DATAEMISSAO, LANCAMENTO) values (51, 1, 11, 'C', 5, '2026-04-01', 900)"_s);
    // A movement of company 2 (the user holds its right too): listed only with company 2 selected,
    // never through its key while company 1 is.
    C().Executa(
        u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) values (14, 2, "
        "901, '44444', 'S')"_s);
    C().Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                "DATAEMISSAO, LANCAMENTO) values (52, 2, 14, 'C', 7, '2026-04-01', 901)"_s);
    // A second provider of the same session: the batch was written through one and is listed and
    // reversed through the other.
    auto lotes = s->Provedor(u"dspMovtoCCBaixaControleCartao"_s);
    TClientDataSet l(u"cdsLotes"_s);
    struct Caso {
        int pk, adm, conta;
        QString inicial;
        QList<int> esperado;
        int empresa = 1;
    };
    // A key adds its movement to what the filters give, it does not replace them: asking for 51
    // returns 50 and 51. With administrator 31 the filters reject batch 50, yet its key still
    // brings it. The company holds in both ways, so key 52 under company 1 adds nothing and key 50
    // under company 2 finds nothing. The start date of 02.04 drops batch 50, issued on 01/04, and
    // kConta2 drops it because it was paid into kConta1.
    const Caso casos[] = {{0, 0, 0, kZero, {50}},      {0, 31, 0, kZero, {}},
                          {0, 30, kConta2, kZero, {}}, {0, 30, 0, u"02.04.2026"_s, {}},
                          {51, 0, 0, kZero, {50, 51}}, {50, 31, 0, kZero, {50}},
                          {52, 0, 0, kZero, {50}},     {52, 99, 0, kZero, {}},
                          {52, 0, 0, kZero, {52}, 2},  {50, 0, 0, kZero, {}, 2}};
    for (const Caso& c : casos) {
        TCenarioEmpresas::Abre(*lotes, l,
                               {{u"iPk", c.pk},
                                {u"iFk_Empresas", c.empresa},
                                {u"dEmissaoInicial", c.inicial},
                                {u"dEmissaoFinal", kZero},
                                {u"iFK_ContaCorrente", c.conta},
                                {u"iFk_AdmCartao", c.adm}});
        EXPECT_EQ(Chaves(l), c.esperado) << c.pk << " " << c.adm << " " << c.empresa;
    }
    // a company the user holds no right on is refused, whatever the key asked for
    EXPECT_THROW(TCenarioEmpresas::Abre(*lotes, l,
                                        {{u"iPk", 52},
                                         {u"iFk_Empresas", 3},
                                         {u"dEmissaoInicial", kZero},
                                         {u"dEmissaoFinal", kZero},
                                         {u"iFK_ContaCorrente", 0},
                                         {u"iFk_AdmCartao", 0}}),
                 ERemoteError);
    // The last case of the loop left the list on company 2 and the refused open followed it, so
    // batch 50 is loaded again before its columns are read.
    TCenarioEmpresas::Abre(*lotes, l,
                           {{u"iPk", 50}, {u"iFk_Empresas", 1}, {u"dEmissaoInicial", kZero},
                            {u"dEmissaoFinal", kZero}, {u"iFK_ContaCorrente", 0}, {u"iFk_AdmCartao", 0}});
    ASSERT_EQ(l.RecordCount(), 1);
    // The movement has no administrator of its own in this test's data; the name is reached
    // through its receipts, their instalments and sale 1, which belongs to administrator 30.
    EXPECT_EQ(l.FieldByName(u"ADMINISTRADORACARTAO"_s)->AsString(), u"REDE CARTOES"_s);
    EXPECT_EQ(l.FieldByName(u"NOMEREDUZIDO"_s)->AsString(), u"TESTE"_s);
    TClientDataSet parcelas(u"cdsParcelas"_s);
    parcelas.SetDataSetField(l.FieldByName(u"qParcContrCartaoMovCC"_s));
    // The nested rows are keyed by instalment, 11 and 12, not by receipt, which would give 60 and
    // 61.
    EXPECT_EQ(Chaves(parcelas), (QList<int>{11, 12}));

    // A movement without card receipts is not deleted from here.
    TCenarioEmpresas::Abre(*lotes, l,
                           {{u"iPk", 51}, {u"iFk_Empresas", 1}, {u"dEmissaoInicial", kZero},
                            {u"dEmissaoFinal", kZero}, {u"iFK_ContaCorrente", 0}, {u"iFk_AdmCartao", 99}});
    // Administrator 99 matches no batch, so the filters give nothing and the key alone brings 51.
    // With one record loaded, the Delete below can hit no other movement.
    ASSERT_EQ(l.RecordCount(), 1);
    l.Delete();
    // The delta goes straight to the provider instead of through l.ApplyUpdates, because the
    // result holds the error text and the dataset's call gives just a count.
    const TApplyResult recusa = lotes->ApplyUpdates(l.Delta(), 0);
    ASSERT_EQ(recusa.ErrorCount, 1);
    EXPECT_TRUE(recusa.Errors[0].Message.contains(u"Lançamento não pode ser excluído."_s));
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 51"_s), 1);

    // The reversal: the batch goes with its receipts, the open values come back.
    TCenarioEmpresas::Abre(*lotes, l,
                           {{u"iPk", 50}, {u"iFk_Empresas", 1}, {u"dEmissaoInicial", kZero},
                            {u"dEmissaoFinal", kZero}, {u"iFK_ContaCorrente", 0}, {u"iFk_AdmCartao", 0}});
    // The list was opened again just above, so the delta now holds the deletion of batch 50 alone
    // and not the refused one of 51.
    l.Delete();
    ASSERT_EQ(l.ApplyUpdates(0), 0);
    EXPECT_EQ(Abertos(), u"32.50 97.50 100.00"_s);
    // Receipts 60 and 61 were the only ones in the table, so an empty table shows that both went
    // with their movement.
    EXPECT_EQ(C().Conta(u"select count(*) from RECEBIMENTOPARCCONTROLECARTAO"_s), 0);
}

// A received batch is only reversed from its list: a forged packet changing any of the batch's
// columns is refused with the list's own message and leaves the movement as it was; the
// reversal itself still goes through.
TEST_F(ModulosCartoes, LoteRecebidoSoSeExclui) {
    // The batch is written straight into the tables, as if stored earlier. Its receipt covers the
    // whole 100 of instalment 21, which therefore has nothing open until the reversal.
    C().Executa(
        u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
        "DATAEMISSAO, DATACOMPENSACAO, VINCULADO, LANCAMENTO, DESCRICAOHISTORICO) values (80, 1, 11, 'C', "
        "100, '2026-03-02', '2026-03-02', 'N', 80, 'RECEBIMENTO REDE')"_s);
    C().Executa(
        u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO, "
        "VALORRECEBIDO) values (81, 80, 21, 100)"_s);
    // Must follow the column order of the query in movimento: issue date, clearing date, text,
    // linked flag, entry number, value.
    const QString kComoEstava = u"2026-03-02|2026-03-02|RECEBIMENTO REDE|N|80|100.00"_s;
    // Reads the movement from the database as one string, so a change to any listed column shows.
    // In standard SQL a null makes the whole concatenation null, which is why the insert above
    // fills every column used here.
    const auto movimento = [this] {
        return C()
            .Valor(u"select cast(DATAEMISSAO as varchar(10)) || '|' || cast(DATACOMPENSACAO as varchar(10)) "
                   "|| '|' || DESCRICAOHISTORICO || '|' || VINCULADO || '|' || LANCAMENTO || '|' || "
                   "cast(VALOR as varchar(20)) from MOVTOCONTACORRENTE where PK = 80"_s)
            .toString();
    };
    auto s = C().EntraMaria(u"DmBaixaControleCartao"_s, u"dspMovtoCCBaixaControleCartao"_s);
    TClientDataSet l(u"cdsLotes"_s);
    // Loads batch 80 afresh, dropping any change still pending in l. ASSERT_EQ leaves by a plain
    // return, so the lambda has to return void.
    const auto abre = [&] {
        TCenarioEmpresas::Abre(*s->prov, l,
                               {{u"iPk", 80},
                                {u"iFk_Empresas", 1},
                                {u"dEmissaoInicial", kZero},
                                {u"dEmissaoFinal", kZero},
                                {u"iFK_ContaCorrente", 0},
                                {u"iFk_AdmCartao", 0}});
        ASSERT_EQ(l.RecordCount(), 1);
    };
    struct Caso {
        const char16_t* campo;
        QVariant valor;
    };
    // Every new value differs from the stored one, so each case sends a real change of one column.
    const Caso casos[] = {
        {u"DATAEMISSAO", QDate(2026, 3, 20)},
        {u"DATACOMPENSACAO", QDate(2026, 3, 20)},
        {u"DESCRICAOHISTORICO", u"OUTRO TEXTO"_s},
        {u"VINCULADO", u"S"_s},
        {u"LANCAMENTO", 999},
    };
    for (const Caso& c : casos) {
        // Without a fresh load the edits refused in earlier cases would stay in the delta, and a
        // refusal could no longer be put down to this case's column.
        abre();
        l.Edit();
        TField* f = l.FieldByName(QString::fromUtf16(c.campo));
        // The type held by the QVariant picks the setter: dates are converted to the dataset's own
        // date value first, while text and whole numbers go in as they are.
        if (c.valor.typeId() == QMetaType::QDate)
            f->SetAsDateTime(FromQDate(c.valor.toDate()));
        else
            f->SetValue(c.valor);
        l.Post();
        const TApplyResult r = s->prov->ApplyUpdates(l.Delta(), 0);
        ASSERT_EQ(r.ErrorCount, 1) << QString::fromUtf16(c.campo).toStdString();
        // The whole text is compared, so a refusal for some other reason does not pass as this
        // one.
        EXPECT_EQ(r.Errors[0].Message,
                  u"Lote recebido não pode ser alterado aqui: somente a exclusão do lote é permitida."_s);
        EXPECT_EQ(movimento(), kComoEstava) << QString::fromUtf16(c.campo).toStdString();
    }
    abre();
    l.Delete();
    const TApplyResult estorno = s->prov->ApplyUpdates(l.Delta(), 0);
    // Errors is read only when there is one, since the message is built for a result that is
    // normally empty.
    EXPECT_EQ(estorno.ErrorCount, 0) << (estorno.ErrorCount ? estorno.Errors[0].Message.toStdString() : "");
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 80"_s), 0);
    // Instalment 21 was fully received before, so its return to 100.00 shows that the receipt was
    // undone along with the movement.
    EXPECT_EQ(Abertos(), u"32.50 97.50 100.00"_s);
}

// The receipts form only adds batches: a forged packet through its provider that changes a stored
// batch (its dates, text, link or document, or a receipt under it) or deletes it is refused with
// the form's own message, and the batch stays as it was; a new batch still goes through.
TEST_F(ModulosCartoes, RecebimentoSoIncluiLotes) {
    C().Executa(
        u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
        "DATAEMISSAO, DATACOMPENSACAO, VINCULADO, LANCAMENTO, DESCRICAOHISTORICO, DOCUMENTO) values (80, 1, 11, "
        "'C', 100, '2026-03-02', '2026-03-02', 'N', 80, 'RECEBIMENTO REDE', 'DOC1')"_s);
    C().Executa(
        u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO, "
        "VALORRECEBIDO) values (81, 80, 21, 100)"_s);
    // The last part is the number of receipts under the movement, so losing the receipt would show
    // here as 0 even with the movement's own columns intact.
    const QString kComoEstava = u"2026-03-02|2026-03-02|RECEBIMENTO REDE|N|DOC1|100.00|1"_s;
    const auto movimento = [this] {
        return C()
            .Valor(u"select cast(DATAEMISSAO as varchar(10)) || '|' || cast(DATACOMPENSACAO as varchar(10)) "
                   "|| '|' || DESCRICAOHISTORICO || '|' || VINCULADO || '|' || DOCUMENTO || '|' || "
                   "cast(VALOR as varchar(20)) || '|' || (select count(*) from RECEBIMENTOPARCCONTROLECARTAO "
                   "where FK_MOVTOCONTACORRENTE = 80) from MOVTOCONTACORRENTE where PK = 80"_s)
            .toString();
    };
    const QString kSoInclui =
        u"O recebimento de cartões só inclui lotes: um lote gravado não é alterado nem excluído por ele."_s;
    auto s = C().EntraMaria(u"DmBaixaControleCartao"_s, u"dspCadMovtoContaCorrente"_s);
    // The stored batch as the client would hold it once read: its movement and its receipt.
    TClientDataSet m(u"cdsMovto"_s);
    TClientDataSet r(u"cdsRecebimentos"_s);
    // Recreates stored batch 80 on the client with the same keys and values as the rows inserted
    // above. The records are typed in and then merged as if they had been read, so that what a
    // case does next goes out as a change to existing rows. It runs before every case and wipes
    // the previous one's changes.
    const auto lote = [&] {
        // Detached before m is opened again, because r is bound to a field of the record layout
        // that m is about to replace.
        r.SetDataSetField(nullptr);
        TCenarioEmpresas::Abre(*s->prov, m, {});
        r.SetDataSetField(m.FieldByName(u"QRecebimentoParcControleCartao"_s));
        m.Append();
        m.FieldByName(u"PK"_s)->SetAsInteger(80);
        m.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
        m.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(kConta1);
        m.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(u"C"_s);
        m.FieldByName(u"VALOR"_s)->SetAsCurrency(Currency(100));
        m.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 2)));
        m.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 2)));
        m.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
        m.FieldByName(u"LANCAMENTO"_s)->SetAsInteger(80);
        m.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"RECEBIMENTO REDE"_s);
        m.FieldByName(u"DOCUMENTO"_s)->SetAsString(u"DOC1"_s);
        m.Post();
        r.Append();
        r.FieldByName(u"PK"_s)->SetAsInteger(81);
        r.FieldByName(u"FK_MOVTOCONTACORRENTE"_s)->SetAsInteger(80);
        r.FieldByName(u"FK_PARCELASCONTROLECARTAO"_s)->SetAsInteger(21);
        r.FieldByName(u"VALORRECEBIDO"_s)->SetAsCurrency(Currency(100));
        r.Post();
        // Turns the appended rows into unchanged originals. Without it the delta would carry an
        // insert of key 80 rather than an update, and deleting a row that was just inserted would
        // cancel out and leave nothing to send.
        m.MergeChangeLog();
    };
    // forja makes one forged change. It captures the datasets by reference, so it acts on whatever
    // lote has just loaded and must run after it.
    struct Caso {
        const char* nome;
        std::function<void()> forja;
    };
    // Works on the current record of either dataset; after lote each holds a single row, so no
    // search is needed. Post is what puts the edit into the delta.
    const auto muda = [&](TClientDataSet& ds, const char16_t* campo, const QVariant& valor) {
        ds.Edit();
        TField* f = ds.FieldByName(QString::fromUtf16(campo));
        if (valor.typeId() == QMetaType::QDate)
            f->SetAsDateTime(FromQDate(valor.toDate()));
        else
            f->SetValue(valor);
        ds.Post();
    };
    // The first five change a column of the movement. The receipt case leaves the movement's own
    // columns alone and lowers the receipt from 100 to 50, and the last one deletes the movement
    // with the receipt nested in it.
    const Caso casos[] = {
        {"issue date", [&] { muda(m, u"DATAEMISSAO", QDate(2026, 3, 20)); }},
        {"clearing date", [&] { muda(m, u"DATACOMPENSACAO", QDate(2026, 3, 20)); }},
        {"text", [&] { muda(m, u"DESCRICAOHISTORICO", u"OUTRO TEXTO"_s); }},
        {"linked flag", [&] { muda(m, u"VINCULADO", u"S"_s); }},
        {"document", [&] { muda(m, u"DOCUMENTO", u"DOC2"_s); }},
        {"a receipt under it", [&] { muda(r, u"VALORRECEBIDO", QVariant::fromValue(50)); }},
        {"deleting it", [&] { m.Delete(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        lote();
        c.forja();
        // The delta of m serves the receipt case too, because r is nested in it.
        const TApplyResult res = s->prov->ApplyUpdates(m.Delta(), 0);
        // At least one error is asked for rather than exactly one; the first must carry the form's
        // message.
        ASSERT_GE(res.ErrorCount, 1);
        EXPECT_EQ(res.Errors[0].Message, kSoInclui);
        EXPECT_EQ(movimento(), kComoEstava);
        // Receipt 81 still covers all of instalment 21. Had the change to 50 been stored, the last
        // value would be 50.00, and had the batch been deleted, 100.00.
        EXPECT_EQ(Abertos(), u"32.50 97.50 0.00"_s);
    }
}

// The sale register: navigation by code, the instalments nested; a sale with receipts is not
// deleted.
TEST_F(ModulosCartoes, CadastroDeVendas) {
    C().Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                "DATAEMISSAO, LANCAMENTO) values (70, 1, 11, 'C', 30, '2026-03-02', 70)"_s);
    // A partial receipt: 30 of the 100 of instalment 21, which leaves 70 open and gives sale 2 the
    // receipt that blocks its deletion.
    C().Executa(u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO, "
                "VALORRECEBIDO) values (71, 70, 21, 30)"_s);
    auto s = C().EntraMaria(u"DmCadControleCartao"_s, u"dspCadControleCartao"_s);
    TClientDataSet ds(u"cdsVenda"_s);
    struct Caso {
        int tipo, pk;
        QList<int> esperado;
    };
    // With two sales stored, type 1 lands on the first, 2 on the last, 3 on the one whose key is
    // given, and 4 brings them all. PK is 0 where the type does not look at it.
    const Caso casos[] = {{1, 0, {1}}, {2, 0, {2}}, {3, 2, {2}}, {4, 0, {1, 2}}};
    for (const Caso& c : casos) {
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", c.tipo}, {u"FK_EMPRESAS", 1}, {u"PK", c.pk}});
        EXPECT_EQ(Chaves(ds), c.esperado) << c.tipo;
    }
    // The last case left both sales loaded; this one loads sale 2 alone, so the fields read and
    // the deletion below refer to it.
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", 1}, {u"PK", 2}});
    EXPECT_EQ(ds.FieldByName(u"NOMEADMCARTAO"_s)->AsString(), u"OUTRA ADM"_s);
    TClientDataSet p(u"cdsParcelas"_s);
    p.SetDataSetField(ds.FieldByName(u"QParcelasControleCartao"_s));
    ASSERT_EQ(p.RecordCount(), 1);
    // 100 to receive less the 30 already received.
    EXPECT_EQ(p.FieldByName(u"VALOREMABERTO"_s)->AsCurrency(), Currency(70));
    // Marks the sale as deleted on the client; nothing reaches the database until the delta is
    // applied below.
    ds.Delete();
    const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_TRUE(r.Errors[0].Message.contains(u"Controle de Cartão não pode ser excluido pois existem baixas."_s))
        << r.Errors[0].Message.toStdString();
    // The refusal must also leave the row in place, not just report an error.
    EXPECT_EQ(C().Conta(u"select count(*) from CONTROLECARTAO where PK = 2"_s), 1);
}

} // namespace
