// The accounting-integration modules through the host in-process: which movements count as
// manual, which títulos integrate provisions, settlements by payment type with the entity account
// of their side, a card instalment received in two batches exported once, a missing analytic
// account left empty, the chart of a company in a group and the list of the integration's
// accounts with a code the chart no longer has.
#include "ApoioTitulos.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace apoiotitulos;
using cenario::TCenarioEmpresas;

namespace {

const QDate kInicio(2026, 6, 1);
const QDate kFim(2026, 6, 30);

class ModulosContabeis : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        TDados(*c_).Cadastros();
        Fixture(TDados(*c_), *c_);
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    static TCenarioEmpresas* c_;

    static void Conta(TCenarioEmpresas& c, int pk, const char* dono, int chave, int tipo, const char* conta) {
        c.Executa(u"insert into CONTACONTABILANALITICA (PK, %1, FK_TIPOCONTACONTABIL, FK_EMPRESAS, CONTA)\n"
                  "values (%2, %3, %4, 1, '%5')"_s.arg(QString::fromLatin1(dono))
                      .arg(pk)
                      .arg(chave)
                      .arg(tipo)
                      .arg(QString::fromLatin1(conta)));
    }
    static void Movimento(TCenarioEmpresas& c, int pk, int conta, const QString& extra = {},
                          const QString& valorExtra = {}, const char* lado = "C", int valor = 10) {
        c.Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO,\n"
                  "  DEBITOCREDITO, DATAEMISSAO, DATACOMPENSACAO, VALOR, VINCULADO, LANCAMENTO%1)\n"
                  "values (%2, 1, %3, 'MOV %2', '%5', '2026-06-10', '2026-06-10', %6, 'N', %2%4)"_s.arg(extra)
                      .arg(pk)
                      .arg(conta)
                      .arg(valorExtra, QString::fromLatin1(lado))
                      .arg(valor));
    }
    static void Baixa(TCenarioEmpresas& c, int pk, const char* lado, int tipoPgto) {
        c.Executa(u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, FK_CONTACORRENTE, "
                  u"FK_TIPOPAGAMENTORECEBIMENTO,\n"
                  "  PAGARRECEBER, NUMEROBAIXA, DATABAIXA, VALORPAGOBAIXA, SUPRIMEINSERTMVTOBANCO)\n"
                  "values (%1, 1, 1, %2, '%3', %1, '2026-06-15', 0, 'S')"_s.arg(pk)
                      .arg(tipoPgto)
                      .arg(QString::fromLatin1(lado)));
    }

    static void Fixture(TDados d, TCenarioEmpresas& c) {
        // Accounts: bank account 1 (kind 4) and 2 (kind 4), ACME (100) as client (7) and as
        // supplier (9); BETA (101) has none; the card administrator's kinds 2 and 3.
        c.Executa(u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME, APELIDO)\n"
                  "values (1, 1, 1, 'REDE CARTOES', 'REDE')"_s);
        Conta(c, 1, "FK_CONTACORRENTE", 1, 4, "1.1.1");
        Conta(c, 2, "FK_CONTACORRENTE", 2, 4, "1.1.9");
        Conta(c, 3, "FK_ENTIDADES", 100, 7, "1.1.2");
        Conta(c, 4, "FK_ENTIDADES", 100, 9, "2.1.1");
        Conta(c, 5, "FK_ADMCARTAOCREDITO", 1, 2, "3.1");
        Conta(c, 6, "FK_ADMCARTAOCREDITO", 1, 3, "3.2");

        // Movements: 9001 manual; 9002 of a settlement; 9003 -> 9004 a transfer (9004 points to
        // the paying 9003); 9005 and 9006 card receipts.
        // (as the database holds them: the settlement's movement is a charge of the other side,
        // since the settlement wrote no credit of its own; the transfer debits its origin and
        // credits the same amount; each card batch moves what it received)
        Baixa(c, 9500, "R", 2);
        Movimento(c, 9001, 1);
        Movimento(c, 9002, 1, u", FK_BAIXAPAGARRECEBER"_s, u", 9500"_s, "D");
        Movimento(c, 9003, 1, {}, {}, "D");
        Movimento(c, 9004, 2, u", FK_MOVTOCONTACORRENTE"_s, u", 9003"_s);
        Movimento(c, 9005, 1, {}, {}, "C", 50);
        Movimento(c, 9006, 2, {}, {}, "C", 47);

        // Títulos: histories 1 (integrates provisions) and 2 (does not).
        c.Executa(u"insert into HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO, INTEGRAPROVISAO)\n"
                  "values (1, 1, 1, 'VENDAS', 'S')"_s);
        c.Executa(u"insert into HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO, INTEGRAPROVISAO)\n"
                  "values (2, 1, 2, 'OUTROS', 'N')"_s);
        d.Titulo(9600, 1, "R", QDate(2026, 6, 5), 100, u", FK_HISTORICOS"_s, u", 1"_s);
        d.Titulo(9601, 1, "R", QDate(2026, 6, 6), 101, u", FK_HISTORICOS"_s, u", 1"_s);
        d.Titulo(9602, 1, "R", QDate(2026, 6, 7), 100, u", FK_HISTORICOS"_s, u", 2"_s);
        d.Titulo(9603, 1, "P", QDate(2026, 6, 5), 100, u", FK_HISTORICOS"_s, u", 1"_s);

        // Settlements of ACME: a receivable by cheque (9500, above), a payable by cheque, a
        // receivable in cash.
        d.Parcela(9611, 9600, 1, QDate(2026, 6, 20), u"100"_s);
        d.Parcela(9612, 9600, 2, QDate(2026, 7, 20), u"100"_s);
        d.Parcela(9631, 9603, 1, QDate(2026, 6, 20), u"50"_s);
        Baixa(c, 9501, "P", 2);
        Baixa(c, 9502, "R", 1);
        d.Paga(9510, 9500, 9611, u"100"_s, u"100"_s, true);
        d.Paga(9511, 9501, 9631, u"50"_s, u"50"_s, true);
        d.Paga(9512, 9502, 9612, u"100"_s, u"30"_s, false);

        // A card instalment received in two batches (9005 on account 1, then 9006 on account 2).
        c.Executa(
            u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, "
            u"CARTAODEBITOCREDITO,\n"
            "  DATALANCAMENTO, NUMEROPARCELAS, VALORVENDA) values (9700, 1, 1, 1, 'C', '2026-06-01', 1, 100)"_s);
        c.Executa(
            u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, DATAREPASSE,\n"
            "  VALORPARCELA, VALORRECEBER, VALOREMABERTO) values (9701, 9700, 1, '2026-06-30', 100, 97, 0)"_s);
        c.Executa(u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, "
                  u"FK_PARCELASCONTROLECARTAO,\n"
                  "  VALORRECEBIDO) values (9801, 9005, 9701, 50)"_s);
        c.Executa(u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, "
                  u"FK_PARCELASCONTROLECARTAO,\n"
                  "  VALORRECEBIDO) values (9802, 9006, 9701, 47)"_s);

        // Chart: 1.1.1 of the company, 1.1.2 of its group (as the import writes it); 2.1.1 is gone.
        c.Executa(
            u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO,\n"
            "  SINTETICO) values (1, 1, '1.1.1', '11', 'BANCO', 'N')"_s);
        c.Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_GRUPOEMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, "
                  u"DESCRICAO,\n"
                  "  SINTETICO) values (2, 10, '1.1.2', '12', 'CLIENTES', 'N')"_s);
        c.Executa(
            u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO,\n"
            "  SINTETICO) values (3, 3, '9.9.9', '99', 'OUTRA EMPRESA', 'N')"_s);
        c.Executa(
            u"insert into CONTASINTEGRACAOCONTABIL (PK, FK_EMPRESAS, CLIENTESSINTETICO) values (1, 1, '1.1.1')"_s);
    }

    std::unique_ptr<cenario::TSessao> Exportacao(const QString& provedor) {
        return C().EntraMaria(u"DMExportacaoContabil"_s, provedor);
    }
    void AbrePeriodo(TRemoteDataProvider& p, TClientDataSet& ds, const char16_t* lado = u"R") {
        Abre(p, ds,
             {{u"iFk_Empresas", 1},
              {u"sPagarReceber", QString::fromUtf16(lado)},
              {u"dInicial", kInicio},
              {u"dFinal", kFim}});
    }
};

TCenarioEmpresas* ModulosContabeis::c_ = nullptr;

TEST_F(ModulosContabeis, OnlyManualMovementsAreExportedAsMovements) {
    auto s = Exportacao(u"dspMovtoContaCorrente"_s);
    TClientDataSet ds(u"cds"_s);
    AbrePeriodo(*s->prov, ds);
    EXPECT_EQ(Coluna(ds), QList<int>({9001}));
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"CONTACONTABILBANCO"_s)->AsString(), u"1.1.1"_s);
    EXPECT_TRUE(ds.FieldByName(u"CONTACONTABILHISTORICO"_s)->IsNull());

    auto t = s->Provedor(u"dspTransferenciaContaCorrente"_s);
    AbrePeriodo(*t, ds);
    ASSERT_EQ(Coluna(ds), QList<int>({9003}));
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"CONTACONTABILBANCODEBITO"_s)->AsString(), u"1.1.1"_s);
    EXPECT_EQ(ds.FieldByName(u"CONTACONTABILBANCOCREDITO"_s)->AsString(), u"1.1.9"_s);
}

TEST_F(ModulosContabeis, AnIssuedChequesMovementIsExportedOnlyAsTheCheque) {
    // The database writes the debit movement of every issued cheque; the cheque itself is
    // exported (history account / bank), so its movement is no loose movement as well.
    C().Executa(
        u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO)\n"
        "values (9900, 1, 1, 850001, 25, '2026-06-12')"_s);
    ASSERT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_COPIACHEQUE = 9900"_s), 1);
    auto s = Exportacao(u"dspMovtoContaCorrente"_s);
    TClientDataSet ds(u"cds"_s);
    AbrePeriodo(*s->prov, ds);
    EXPECT_EQ(Coluna(ds), QList<int>({9001}));
    auto cheques = s->Provedor(u"dspChequesAvulsos"_s);
    AbrePeriodo(*cheques, ds);
    EXPECT_EQ(Coluna(ds), QList<int>({9900}));
    C().Executa(u"delete from COPIACHEQUE where PK = 9900"_s);
}

TEST_F(ModulosContabeis, ATransferIntoTwoAccountsExportsItsAmountOnce) {
    // 10,00 leave account 1: 6,00 into account 2 and 4,00 into account 2 again (the database
    // holds a transfer to the sum of its destinations).
    C().Executa(uR"(execute block as begin
insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, DEBITOCREDITO,
  DATAEMISSAO, DATACOMPENSACAO, VALOR, VINCULADO, LANCAMENTO)
  values (9010, 1, 1, 'TRANSF', 'D', '2026-06-11', '2026-06-11', 10, 'N', 9010);
insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, DEBITOCREDITO,
  DATAEMISSAO, DATACOMPENSACAO, VALOR, VINCULADO, LANCAMENTO, FK_MOVTOCONTACORRENTE)
  values (9011, 1, 2, 'TRANSF', 'C', '2026-06-11', '2026-06-11', 6, 'N', 9011, 9010);
insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, DEBITOCREDITO,
  DATAEMISSAO, DATACOMPENSACAO, VALOR, VINCULADO, LANCAMENTO, FK_MOVTOCONTACORRENTE)
  values (9012, 1, 2, 'TRANSF', 'C', '2026-06-11', '2026-06-11', 4, 'N', 9012, 9010);
end)"_s);
    auto s = Exportacao(u"dspTransferenciaContaCorrente"_s);
    TClientDataSet ds(u"cds"_s);
    AbrePeriodo(*s->prov, ds);
    Currency total;
    int linhas = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName(u"PK"_s)->AsInteger() == 9010) {
            total += ds.FieldByName(u"VALOR"_s)->AsCurrency();
            ++linhas;
        }
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(total, Currency::FromDouble(10.0));
    C().Executa(uR"(execute block as begin
delete from MOVTOCONTACORRENTE where PK in (9011, 9012);
delete from MOVTOCONTACORRENTE where PK = 9010;
end)"_s);
}

TEST_F(ModulosContabeis, ASecondAreaOfAKindInALayoutIsRefused) {
    // A station that did not see the other's area of the same kind sends its own.
    C().Executa(u"insert into CONFIGLANCAMENTOCONTABIL (PK, CODIGO, DESCRICAO, SOLICITALOTE)\n"
                "values (9401, 9401, 'LAYOUT', 'N')"_s);
    C().Executa(u"insert into AREALANCAMENTOCONTABIL (PK, FK_CONFIGLANCAMENTOCONTABIL, "
                "FK_TIPOAREALANCAMENTOCONTABIL) values (9411, 9401, 3)"_s);
    auto s = Exportacao(u"dspConfigLctoContabil"_s);
    TClientDataSet ds(u"cdsConfigLctoContabil"_s);
    Abre(*s->prov, ds, {{u"Pk", 9401}});
    ASSERT_EQ(ds.RecordCount(), 1);
    TClientDataSet areas(u"cdsAreas"_s);
    areas.SetDataSetField(ds.FieldByName(u"QAreaLctoContabil"_s));
    ASSERT_EQ(areas.RecordCount(), 1);
    areas.Append();
    areas.FieldByName(u"PK"_s)->SetAsInteger(9412);
    areas.FieldByName(u"FK_CONFIGLANCAMENTOCONTABIL"_s)->SetAsInteger(9401);
    areas.FieldByName(u"FK_TIPOAREALANCAMENTOCONTABIL"_s)->SetAsInteger(3);
    areas.Post();
    const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(r.Errors[0].Message, u"Código repetido !!!"_s);
    EXPECT_EQ(
        C().Conta(u"select count(*) from AREALANCAMENTOCONTABIL where FK_CONFIGLANCAMENTOCONTABIL = 9401"_s),
        1);
}

TEST_F(ModulosContabeis, TitulosOfHistoriesThatIntegrateProvisionsWithOrWithoutAccount) {
    auto s = Exportacao(u"dspTitulosPagarReceber"_s);
    TClientDataSet ds(u"cds"_s);
    AbrePeriodo(*s->prov, ds);
    ASSERT_EQ(Coluna(ds), QList<int>({9600, 9601}));
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"CONTACLIFOR"_s)->AsString(), u"1.1.2"_s);
    ds.Next();
    EXPECT_TRUE(ds.FieldByName(u"CONTACLIFOR"_s)->IsNull()); // BETA has no account: the row stays
    AbrePeriodo(*s->prov, ds, u"P");
    ASSERT_EQ(Coluna(ds), QList<int>({9603}));
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"CONTACLIFOR"_s)->AsString(), u"2.1.1"_s);
}

TEST_F(ModulosContabeis, SettlementsGoByPaymentTypeWithTheEntityAccountOfTheirSide) {
    auto s = Exportacao(u"dspBaixasPagarReceber"_s);
    auto cheques = s->Provedor(u"dspBaixasPagarReceberCheques"_s);
    struct Caso {
        TRemoteDataProvider* p;
        const char16_t* lado;
        QList<int> paidRows;
        const char16_t* contaCliFor;
    };
    const Caso casos[] = {
        {s->prov.get(), u"R", {9512}, u"1.1.2"}, // cash
        {cheques.get(), u"R", {9510}, u"1.1.2"}, // cheque, receivable: client account
        {cheques.get(), u"P", {9511}, u"2.1.1"}, // cheque, payable: supplier account
        {s->prov.get(), u"P", {}, nullptr},
    };
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cds"_s);
        AbrePeriodo(*c.p, ds, c.lado);
        EXPECT_EQ(Coluna(ds, u"PKPARCELASPAGASBAIXA"_s), c.paidRows);
        if (!c.contaCliFor) continue;
        ds.First();
        EXPECT_EQ(ds.FieldByName(u"CONTACLIFOR"_s)->AsString(), QString::fromUtf16(c.contaCliFor));
        EXPECT_EQ(ds.FieldByName(u"CONTACONTABILCC"_s)->AsString(), u"1.1.1"_s);
    }
}

TEST_F(ModulosContabeis, CardInstalmentReceivedInTwoBatchesIsExportedOnce) {
    auto s = Exportacao(u"dspBaixasCartaoCreditoDebito"_s);
    TClientDataSet ds(u"cds"_s);
    AbrePeriodo(*s->prov, ds);
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"CONTACONTABILBANCO"_s)->AsString(), u"1.1.9"_s); // latest receipt's account
    EXPECT_EQ(ds.FieldByName(u"CONTACONTABILADMCARTAO"_s)->AsString(), u"3.1"_s);
    EXPECT_EQ(ds.FieldByName(u"CONTADESPADMINISTRADORA"_s)->AsString(), u"3.2"_s);
    EXPECT_EQ(ds.FieldByName(u"APELIDO"_s)->AsString(), u"REDE"_s);
}

TEST_F(ModulosContabeis, ChartOfACompanyInAGroupIncludesTheGroupsChart) {
    auto s = C().EntraMaria(u"DmCadPlanoContasContabil"_s, u"dspPlanoContasContabil"_s);
    TClientDataSet ds(u"cds"_s);
    Abre(*s->prov, ds, {{u"Pk", 0}, {u"Fk_Empresas", 1}});
    EXPECT_EQ(Coluna(ds), QList<int>({1, 2}));
}

// A code once per chart: a second 1.1.1 in company 1's chart is refused with the chart's message
// (a second station importing the same chart); the same code in another company's chart, in the
// group's chart, or a row without a code, is taken.
TEST_F(ModulosContabeis, AnAccountCodeOncePerChart) {
    auto s = C().EntraMaria(u"DmCadPlanoContasContabil"_s, u"dspPlanoContasContabil"_s);
    struct Caso {
        int pk;
        const char16_t* dono; // column of the owner
        int chave;
        const char16_t* codigo;
        bool aceita;
    };
    const Caso casos[] = {
        {9501, u"FK_EMPRESAS", 1, u"1.1.1", false},       {9502, u"FK_EMPRESAS", 1, u" 1.1.1 ", false},
        {9503, u"FK_EMPRESAS", 2, u"1.1.1", true},        {9504, u"FK_GRUPOEMPRESAS", 10, u"1.1.1", true},
        {9505, u"FK_GRUPOEMPRESAS", 10, u"1.1.2", false}, {9506, u"FK_EMPRESAS", 1, u"", true},
        {9507, u"FK_EMPRESAS", 1, u"", true},
    };
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cds"_s);
        Abre(*s->prov, ds, {{u"Pk", -1}, {u"Fk_Empresas", 1}});
        ds.Append();
        ds.FieldByName(u"PK"_s)->SetAsInteger(c.pk);
        ds.FieldByName(c.dono)->SetAsInteger(c.chave);
        ds.FieldByName(u"CODIGOCONTA"_s)->SetAsString(QString::fromUtf16(c.codigo));
        ds.FieldByName(u"DESCRICAO"_s)->SetAsString(u"CONTA %1"_s.arg(c.pk));
        ds.FieldByName(u"SINTETICO"_s)->SetAsString(u"N"_s);
        ds.Post();
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        EXPECT_EQ(r.ErrorCount == 0 ? QString() : r.Errors[0].Message,
                  c.aceita ? QString() : u"Conta contábil já cadastrada neste plano de contas."_s)
            << c.pk;
        EXPECT_EQ(C().Conta(u"select count(*) from PLANOCONTASCONTABIL where PK = %1"_s.arg(c.pk)), c.aceita ? 1 : 0);
    }
}

TEST_F(ModulosContabeis, AccountListShowsACodeTheChartNoLongerHasWithKeyZero) {
    auto s = C().EntraMaria(u"DmConIntegracaoContabil"_s, u"dspConIntegracaoContabil"_s);
    TClientDataSet ds(u"cds"_s);
    Abre(*s->prov, ds, {{u"Fk_Empresas", 1}});
    QMap<QString, int> plano;
    for (ds.First(); !ds.Eof(); ds.Next())
        plano.insert(ds.FieldByName(u"SORIGEM"_s)->AsString().trimmed() + u' ' +
                         ds.FieldByName(u"SCONTACONTABIL"_s)->AsString().trimmed(),
                     ds.FieldByName(u"IPKPLANOCONTAS"_s)->AsInteger());
    const QMap<QString, int> esperado = {{u"CONTA CORRENTE 1.1.1"_s, 1}, {u"CONTA CORRENTE 1.1.9"_s, 0},
                                         {u"ENTIDADE 1.1.2"_s, 2},       {u"ENTIDADE 2.1.1"_s, 0},
                                         {u"ADM. CARTAO 3.1"_s, 0},      {u"ADM. CARTAO 3.2"_s, 0},
                                         {u"INTEGRACAO 1.1.1"_s, 1}};
    EXPECT_EQ(plano, esperado);
}

} // namespace
