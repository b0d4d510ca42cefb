// The collection modules through the host in-process: the receivables of collection e-mails
// split into overdue and not yet due by the database's today, the entities with their financial
// addresses, the company's data, and the blocking of clients, committed only by the client.
#include "ApoioBoletos.h"

#include <QThread>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

// Checks what the collection modules list and what the client-blocking module writes, by opening
// datasets through the provider of a signed-in session. The tests insert their rows, sign in with
// EntraMaria and compare what comes back with fixed expectations. One scenario, c_, serves the
// whole suite, so the rows of one test stay in the database for the next. The order of the tests
// therefore matters: the instalments that the second test gives entity 100 would appear in the
// first test's lists, and client 4301 of the last test would join the blocking lists.
class ModulosCobranca : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        Cadastros(*c_);
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* ModulosCobranca::c_ = nullptr;

// Opens the query for company 1 with the four dates at kZero, which leaves the issue and due
// ranges open. The flags are passed as "S" or "N", and entidade 0 means all entities: the entity
// test relies on it to get both 100 and 101.
void AbreCobranca(TRemoteDataProvider& prov, TClientDataSet& ds, const char16_t* vencidos,
                  const char16_t* aVencer, int entidade = 0) {
    Abre(prov, ds,
         {{u"iFk_Empresas", 1},
          {u"iFk_Entidades", entidade},
          {u"dEmissaoInicial", kZero},
          {u"dEmissaoFinal", kZero},
          {u"dVctoInicial", kZero},
          {u"dVctoFinal", kZero},
          {u"sVencidos", QString::fromUtf16(vencidos)},
          {u"sAVencer", QString::fromUtf16(aVencer)}});
}

// Keeps the rows in the order they arrive, so a comparison also checks the server's order. It
// leaves the dataset at its end.
QStringList Documentos(TClientDataSet& ds) {
    QStringList l;
    for (ds.First(); !ds.Eof(); ds.Next())
        l << ds.FieldByName(u"DOCUMENTOPARCELA")->AsString();
    return l;
}

// Due yesterday, today and tomorrow (by the database's date); a settled and a cancelled one never
// appear; an instalment due today is not overdue yet.
TEST_F(ModulosCobranca, InstalmentsDueTodayAreNotYetOverdue) {
    // The rows are dated from the local clock while the server splits them by the database's date,
    // so the expectations hold only when both are on the same day.
    const QDate hoje = QDate::currentDate();
    TDados d(C());
    d.Titulo(4000, 1, "R", QDate(2026, 1, 5), 100);
    d.Parcela(4001, 4000, 1, hoje.addDays(-1), u"10"_s);
    d.Parcela(4002, 4000, 2, hoje, u"20"_s);
    d.Parcela(4003, 4000, 3, hoje.addDays(1), u"30"_s);
    // This one and 4005 are due two days ago, so the date alone would make them overdue. Only
    // their state, settled or cancelled by the occurrences 11 and 8, keeps them out.
    d.Parcela(4004, 4000, 4, hoje.addDays(-2), u"40"_s, u"0"_s);
    d.Ocorrencia(94004, 4004, 11, QDate(2026, 1, 10));
    d.Parcela(4005, 4000, 5, hoje.addDays(-2), u"50"_s);
    d.Ocorrencia(94005, 4005, 8, QDate(2026, 1, 10));
    d.Titulo(4010, 1, "P", QDate(2026, 1, 5), 100); // a payable one never
    d.Parcela(4011, 4010, 1, hoje.addDays(-1), u"10"_s);
    auto s = C().EntraMaria(u"DMEmailCobranca"_s, u"dspParcelasReceber"_s);
    struct Case {
        const char16_t* vencidos;
        const char16_t* aVencer;
        QStringList esperado;
    };
    // With both flags off the list is empty, not unfiltered.
    const Case cases[] = {
        {u"S", u"N", {u"P4001"_s}},
        {u"N", u"S", {u"P4002"_s, u"P4003"_s}},
        {u"S", u"S", {u"P4001"_s, u"P4002"_s, u"P4003"_s}},
        {u"N", u"N", {}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsParcelasReceber"_s);
        AbreCobranca(*s->prov, ds, c.vencidos, c.aVencer, 100);
        EXPECT_EQ(Documentos(ds), c.esperado)
            << QString::fromUtf16(c.vencidos).toStdString() << QString::fromUtf16(c.aVencer).toStdString();
    }
    TClientDataSet ds(u"cdsParcelasReceber"_s);
    AbreCobranca(*s->prov, ds, u"S", u"N", 100);
    EXPECT_EQ(ds.FieldByName(u"NOME")->AsString(), u"ACME LTDA"_s);
    EXPECT_EQ(ds.FieldByName(u"FK_STATUS")->AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName(u"VALORTOTALPARCELA")->AsCurrency(), Currency(10));
}

// The entities of the selection once each, with only their financial addresses.
TEST_F(ModulosCobranca, EntitiesComeOnceWithTheirFinancialAddresses) {
    const QDate hoje = QDate::currentDate();
    TDados d(C());
    d.Titulo(4100, 1, "R", QDate(2026, 1, 5), 100);
    d.Parcela(4101, 4100, 1, hoje.addDays(10), u"10"_s);
    d.Parcela(4102, 4100, 2, hoje.addDays(40), u"10"_s);
    d.Titulo(4110, 1, "R", QDate(2026, 1, 5), 101);
    d.Parcela(4111, 4110, 1, hoje.addDays(10), u"10"_s);
    auto s = C().EntraMaria(u"DMEmailCobranca"_s, u"dspEntidades"_s);
    TClientDataSet ds(u"cdsEntidades"_s), emails(u"cdsEmails"_s);
    AbreCobranca(*s->prov, ds, u"N", u"S");
    // The addresses are a nested dataset of the current entity row, so they change with each
    // Locate below and must be read after it.
    emails.SetDataSetField(ds.FieldByName(u"QEmailsBoleto"));
    struct Case {
        int entidade;
        QStringList emails;
    };
    // The address expected twice for 100 shows that equal addresses are not merged, and 101 has to
    // be listed although it has no financial address.
    const Case cases[] = {{100, {u"fin@acme.com.br"_s, u"fin@acme.com.br"_s}}, {101, {}}};
    EXPECT_EQ(Coluna(ds), (QList<int>{100, 101}));
    for (const Case& c : cases) {
        ASSERT_TRUE(ds.Locate(u"PK"_s, c.entidade));
        QStringList l;
        for (emails.First(); !emails.Eof(); emails.Next())
            l << emails.FieldByName(u"ENDERECOINTERNET")->AsString();
        EXPECT_EQ(l, c.emails) << c.entidade;
    }
}

// SITE must come from the type 2 address, and the type 1 row must not double the company's row.
// Opening for company 3 must fail, which reaches the client as ERemoteError.
TEST_F(ModulosCobranca, TheCompanyCarriesItsSite) {
    C().Executa(u"insert into EMPRESAINTERNET (PK, FK_EMPRESAS, FK_TIPOENDERECOINTERNET, ENDERECOINTERNET)\n"
                "values (1, 1, 1, 'contato@matriz.com.br')"_s);
    C().Executa(u"insert into EMPRESAINTERNET (PK, FK_EMPRESAS, FK_TIPOENDERECOINTERNET, ENDERECOINTERNET)\n"
                "values (2, 1, 2, 'www.matriz.com.br')"_s);
    auto s = C().EntraMaria(u"DMEmailCobranca"_s, u"dspEmpresas"_s);
    TClientDataSet ds(u"cdsEmpresas"_s);
    Abre(*s->prov, ds, {{u"PkEmpresa", 1}});
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"SITE")->AsString(), u"www.matriz.com.br"_s);
    EXPECT_THROW(Abre(*s->prov, ds, {{u"PkEmpresa", 3}}), ERemoteError);
}

// Clients of company 1 owing too much or too long, each blocked by the database and returned;
// the blocks stay only when the client commits.
TEST_F(ModulosCobranca, BlockingClientsByLimitAndByDaysOverdue) {
    TDados d(C());
    // key, name, own limit (0: none), open value, due date of the oldest open instalment
    struct Cliente {
        int pk;
        const char* nome;
        const char* limite;
        const char* aberto;
        QDate vencimento;
    };
    // Days late are counted up to the block date given below, 2026-03-01: from 2026-01-20 that is
    // 11 + 28 + 1 = 40. An own limit of 0 means the general limit applies, when there is one.
    const Cliente clientes[] = {
        {4201, "C LIMITE", "100", "150", QDate(2026, 2, 25)},   // over its own limit, 4 days late
        {4202, "C SEM LIMITE", "0", "130", QDate(2026, 2, 26)}, // over the given limit only
        {4203, "C ATRASADO", "1000", "50", QDate(2026, 1, 20)}, // 40 days late
        {4204, "C AMBOS", "100", "200", QDate(2026, 1, 10)},    // both
        {4205, "C EM DIA", "1000", "50", QDate(2026, 3, 10)},   // neither
        {4206, "C BLOQUEADO", "100", "500", QDate(2026, 1, 1)}, // both, blocked already
    };
    for (const Cliente& k : clientes) {
        C().Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, LIMITECREDITO)\n"
                    "values (%1, %1, '%2', 1, 'S', %3)"_s.arg(k.pk)
                        .arg(QString::fromLatin1(k.nome), QString::fromLatin1(k.limite)));
        d.Titulo(k.pk * 10, 1, "R", QDate(2026, 1, 1), k.pk);
        d.Parcela(k.pk * 10 + 1, k.pk * 10, 1, k.vencimento, QString::fromLatin1(k.aberto));
    }
    C().Executa(
        u"update ENTIDADES set DATABLOQUEIO = '2026-02-01', OBSERVACAOBLOQUEIO = 'MANUAL' where PK = 4206"_s);
    auto s = C().EntraMaria(u"DmBloqueioClientes"_s, u"dspBloqueioClientes"_s);
    struct Case {
        const char* nome;
        const char16_t* porLimite;
        const char16_t* porDias;
        int valorLimite;
        int dias;
        QList<int> bloqueados;
    };
    // The keys are expected in order of name: C AMBOS, C ATRASADO, C LIMITE, C SEM LIMITE. With a
    // general limit of 0, 4202 is not blocked although it owes 130; with 120 it is. 4206 is in
    // none of the lists, since it was blocked before.
    const Case cases[] = {
        {"limite", u"S", u"N", 0, 0, {4204, 4201}}, {"limite geral", u"S", u"N", 120, 0, {4204, 4201, 4202}},
        {"dias", u"N", u"S", 0, 30, {4204, 4203}},  {"ambos", u"S", u"S", 120, 30, {4204, 4203, 4201, 4202}},
        {"nenhum", u"N", u"N", 120, 30, {}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsBloqueioClientes"_s);
        // Opening the dataset does the blocking: the server writes the blocks in a transaction
        // that stays open until a DataRequest ends it.
        Abre(*s->prov, ds,
             {{u"FK_Empresas", 1},
              {u"DataBloqueio", QDate(2026, 3, 1)},
              {u"PorLimiteCredito", QString::fromUtf16(c.porLimite)},
              {u"PorDiasAtraso", QString::fromUtf16(c.porDias)},
              {u"ValorLimiteCredito", QVariant::fromValue(Currency(c.valorLimite))},
              {u"DiasAtraso", c.dias}});
        EXPECT_EQ(Coluna(ds), c.bloqueados) << c.nome;
        // Undoes this case's blocks. Without it, the clients blocked here would be left out of the
        // next case as 4206 is.
        s->prov->DataRequest(QVariant(int(drRollBack)));
        EXPECT_EQ(C().Conta(u"select count(*) from ENTIDADES where DATABLOQUEIO is not null"_s), 1) << c.nome;
    }
    // Committed by the client: the dates and the reasons stay; the one blocked before keeps its own.
    TClientDataSet ds(u"cdsBloqueioClientes"_s);
    // Limit and days together, with no general limit: 4201, 4203 and 4204 are blocked, and 4202 is
    // not.
    Abre(*s->prov, ds,
         {{u"FK_Empresas", 1},
          {u"DataBloqueio", QDate(2026, 3, 1)},
          {u"PorLimiteCredito", u"S"_s},
          {u"PorDiasAtraso", u"S"_s},
          {u"ValorLimiteCredito", QVariant::fromValue(Currency(0))},
          {u"DiasAtraso", 30}});
    ASSERT_TRUE(ds.Locate(u"PK"_s, 4204));
    // Both reasons apply, in this order; 2026-01-10 to 2026-03-01 is 21 + 28 + 1 = 50 days.
    EXPECT_EQ(ds.FieldByName(u"OBSERVACAOBLOQUEIO")->AsString(),
              u"Bloqueio automático: limite de crédito excedido; atraso de 50 dias"_s);
    s->prov->DataRequest(QVariant(int(drCommit)));
    EXPECT_EQ(C().Conta(u"select count(*) from ENTIDADES where DATABLOQUEIO = '2026-03-01'"_s), 3);
    EXPECT_EQ(C().Valor(u"select OBSERVACAOBLOQUEIO from ENTIDADES where PK = 4203"_s).toString(),
              u"Bloqueio automático: atraso de 40 dias"_s);
    EXPECT_EQ(C().Valor(u"select OBSERVACAOBLOQUEIO from ENTIDADES where PK = 4206"_s).toString(),
              u"MANUAL"_s);
}

// A connection that ends without the commit leaves no block behind.
TEST_F(ModulosCobranca, BlocksOfAConnectionThatEndsWithoutCommitRollBack) {
    TDados d(C());
    C().Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, LIMITECREDITO)\n"
                "values (4301, 4301, 'C SAI', 1, 'S', 10)"_s);
    d.Titulo(43010, 1, "R", QDate(2026, 1, 1), 4301);
    d.Parcela(43011, 43010, 1, QDate(2026, 2, 1), u"99"_s);
    {
        // The session lives only in this block; leaving it without a DataRequest is what ends the
        // connection uncommitted.
        auto s = C().EntraMaria(u"DmBloqueioClientes"_s, u"dspBloqueioClientes"_s);
        TClientDataSet ds(u"cdsBloqueioClientes"_s);
        Abre(*s->prov, ds,
             {{u"FK_Empresas", 1},
              {u"DataBloqueio", QDate(2026, 3, 1)},
              {u"PorLimiteCredito", u"S"_s},
              {u"PorDiasAtraso", u"N"_s},
              {u"ValorLimiteCredito", QVariant::fromValue(Currency(0))},
              {u"DiasAtraso", 0}});
        // Shows that the block was made before the session ends; otherwise the check after it
        // would also pass for a client never blocked.
        EXPECT_TRUE(Coluna(ds).contains(4301));
    }
    // The server ends the connection's module a moment after the client goes.
    for (int i = 0;
         i < 50 &&
         C().Conta(u"select count(*) from ENTIDADES where PK = 4301 and DATABLOQUEIO is null"_s) == 0;
         ++i)
        QThread::msleep(100);
    // The wait above gives up after 50 x 100 ms, about 5 seconds, without failing, so the result
    // is checked once more here.
    EXPECT_EQ(C().Conta(u"select count(*) from ENTIDADES where PK = 4301 and DATABLOQUEIO is null"_s), 1);
}

} // namespace
