// The database's rules of bank movements, received and issued cheques and card sales, and the
// stored balances, on the scenario's throw-away database: the movements each step writes and the
// balance after it. Expected values are worked out by hand in the comments.
#include "ApoioBancario.h"

#include "platform/dataset/ClientDataSet.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;
using namespace apoiobancario;
using cenario::TCenarioEmpresas;

namespace {

class RegrasBancarias : public ::testing::Test {
protected:
    void SetUp() override {
        c_ = std::make_unique<TCenarioEmpresas>();
        Cadastros(*c_);
        b_ = std::make_unique<TBanco>(c_->Servidor().CaminhoBanco());
    }
    void TearDown() override {
        b_.reset();
        c_.reset();
    }
    TBanco& B() { return *b_; }

    // Stored balance = Σ of the rows, for the scenario's two accounts of company 1 on every date
    // of interest.
    void SaldosConferem(const char* passo) {
        for (int conta : {kConta1, kConta2})
            for (const QDate& d : {QDate(2026, 2, 28), QDate(2026, 3, 1), QDate(2026, 3, 4), QDate(2026, 3, 5),
                                   QDate(2026, 3, 8), QDate(2026, 3, 10), QDate(2026, 3, 12), QDate(2026, 3, 20),
                                   QDate(2026, 3, 31), QDate(2026, 12, 31)})
                EXPECT_EQ(SaldoGuardado(B(), conta, d), SomaDasLinhas(B(), conta, d))
                    << passo << " conta " << conta << " " << d.toString(u"yyyy-MM-dd"_s).toStdString();
    }
    // The movements of a cheque's occurrences: account, side, value, date, cleared date, link.
    std::vector<Linha> MovimentosDoCheque(int cheque) {
        return B().Le(u"select M.FK_CONTACORRENTE, M.DEBITOCREDITO, cast(M.VALOR as varchar(20)),\n"
                      "  cast(M.DATAEMISSAO as varchar(10)), cast(M.DATACOMPENSACAO as varchar(10)), M.VINCULADO\n"
                      "from MOVTOCONTACORRENTE M join HISTORICOCHEQUE H on H.PK = M.FK_HISTORICOCHEQUE\n"
                      "where H.FK_CONTROLECHEQUE = :C and M.FK_BAIXAPAGARRECEBER is null order by M.DATAEMISSAO, M.PK"_s,
                      {cheque});
    }
    void Ocorrencia(int pk, int cheque, int status, const char* data, int conta = 0) {
        B().Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA, "
                    "FK_CONTACORRENTEDEPOSITO) values (:P, :C, :S, cast(:D as date), :A)"_s,
                    {pk, cheque, status, QString::fromLatin1(data), conta ? QVariant(conta) : QVariant()});
    }

    std::unique_ptr<TCenarioEmpresas> c_;
    std::unique_ptr<TBanco> b_;
};

// Cheque of 500,00: entry, deposit into account 11, first return, re-presentation into account 12,
// cleared. Each row: the occurrence, then the movements of the cheque and the balances of both
// accounts on 31/03 (cleared, in cents).
TEST_F(RegrasBancarias, VidaDeUmChequeRecebido) {
    B().Executa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_BANCOS, CHEQUE, VALOR, DATAEMISSAO) "
                "values (700, 1, 1, '000123', 500.00, '2026-03-01')"_s);
    struct Passo {
        int pk, status;
        const char* data;
        int conta;
        std::vector<Linha> movimentos;
        qint64 saldo11, saldo12;
    };
    const Linha deposito = {u"11"_s, u"C"_s, u"500.00"_s, u"2026-03-05"_s, u"2026-03-05"_s, u"N"_s};
    const Linha devolucao = {u"11"_s, u"D"_s, u"500.00"_s, u"2026-03-08"_s, u"2026-03-08"_s, u"N"_s};
    const Linha reapresentacao = {u"12"_s, u"C"_s, u"500.00"_s, u"2026-03-10"_s, u"2026-03-10"_s, u"N"_s};
    const Passo passos[] = {
        {701, 1, "2026-03-01", 0, {}, 0, 0},
        {702, 8, "2026-03-05", kConta1, {deposito}, 50000, 0},
        // the return goes out of the account of the deposit it follows
        {703, 9, "2026-03-08", 0, {deposito, devolucao}, 0, 0},
        {704, 10, "2026-03-10", kConta2, {deposito, devolucao, reapresentacao}, 0, 50000},
        {705, 16, "2026-03-12", 0, {deposito, devolucao, reapresentacao}, 0, 50000},
    };
    for (const Passo& p : passos) {
        Ocorrencia(p.pk, 700, p.status, p.data, p.conta);
        EXPECT_EQ(MovimentosDoCheque(700), p.movimentos) << p.status;
        EXPECT_EQ(SaldoGuardado(B(), kConta1, QDate(2026, 3, 31)).saldo, p.saldo11) << p.status;
        EXPECT_EQ(SaldoGuardado(B(), kConta2, QDate(2026, 3, 31)).saldo, p.saldo12) << p.status;
        SaldosConferem("ocorrencia");
    }
    // Each movement carries its occurrence and no other origin.
    EXPECT_EQ(B().Um(u"select count(*) from MOVTOCONTACORRENTE where FK_HISTORICOCHEQUE in (702, 703, 704) "
                     "and FK_BAIXAPAGARRECEBER is null and FK_COPIACHEQUE is null and LANCAMENTO is not null"_s),
              u"3"_s);

    // The deposit moves to account 12: the return it answers for follows it.
    B().Executa(u"update HISTORICOCHEQUE set FK_CONTACORRENTEDEPOSITO = 12 where PK = 702"_s);
    EXPECT_EQ(MovimentosDoCheque(700),
              (std::vector<Linha>{{u"12"_s, u"C"_s, u"500.00"_s, u"2026-03-05"_s, u"2026-03-05"_s, u"N"_s},
                                  {u"12"_s, u"D"_s, u"500.00"_s, u"2026-03-08"_s, u"2026-03-08"_s, u"N"_s},
                                  reapresentacao}));
    SaldosConferem("conta da ocorrencia");
    // A new value and a new date reach the movements.
    B().Executa(u"update CONTROLECHEQUE set VALOR = 450.00 where PK = 700"_s);
    B().Executa(u"update HISTORICOCHEQUE set DATAOCORRENCIA = '2026-03-04' where PK = 702"_s);
    EXPECT_EQ(MovimentosDoCheque(700),
              (std::vector<Linha>{{u"12"_s, u"C"_s, u"450.00"_s, u"2026-03-04"_s, u"2026-03-04"_s, u"N"_s},
                                  {u"12"_s, u"D"_s, u"450.00"_s, u"2026-03-08"_s, u"2026-03-08"_s, u"N"_s},
                                  {u"12"_s, u"C"_s, u"450.00"_s, u"2026-03-10"_s, u"2026-03-10"_s, u"N"_s}}));
    SaldosConferem("valor e data");
    // The occurrence turned into a contact moves no money any more.
    B().Executa(u"update HISTORICOCHEQUE set FK_STATUSCHEQUE = 12 where PK = 704"_s);
    EXPECT_EQ(MovimentosDoCheque(700).size(), 2u);
    SaldosConferem("status");
    // Deleting the deposit takes its movement; the return follows no deposit and moves nothing.
    B().Executa(u"delete from HISTORICOCHEQUE where PK = 702"_s);
    EXPECT_TRUE(MovimentosDoCheque(700).empty());
    SaldosConferem("exclusao da ocorrencia");
    Ocorrencia(706, 700, 8, "2026-03-20", kConta1);
    B().Executa(u"delete from CONTROLECHEQUE where PK = 700"_s);
    EXPECT_EQ(B().Um(u"select count(*) from MOVTOCONTACORRENTE where FK_HISTORICOCHEQUE is not null"_s), u"0"_s);
    SaldosConferem("exclusao do cheque");
}

// A cheque received by a settlement whose movement already credited account 11: its deposit into
// that account writes no second credit, whichever of the two rows comes second.
TEST_F(RegrasBancarias, ChequeDepositadoPelaBaixaCreditaUmaVez) {
    const auto baixa = [&](int pk, int conta) {
        B().Executa(u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_TIPOPAGAMENTORECEBIMENTO, "
                    "PAGARRECEBER, NUMEROBAIXA, DOCUMENTOBAIXA, DATABAIXA, DESCRICAOHISTORICO, VALORPAGOBAIXA, "
                    "SUPRIMEINSERTMVTOBANCO) values (:P, 1, :C, 2, 'R', :P, 'B', '2026-03-02', 'RECEBIMENTO', 300.00, 'N')"_s,
                    {pk, conta ? QVariant(conta) : QVariant()});
        B().Executa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_BANCOS, CHEQUE, VALOR, FK_BAIXAPAGARRECEBER) "
                    "values (:P, 1, 1, 'C1', 300.00, :P)"_s,
                    {pk});
    };
    const auto creditos = [&](int conta) {
        return B().Um(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = :C and DEBITOCREDITO = 'C'"_s,
                      {conta});
    };
    // The settlement's movement comes first.
    baixa(800, kConta1);
    Ocorrencia(801, 800, 1, "2026-03-02");
    Ocorrencia(802, 800, 8, "2026-03-05", kConta1);
    EXPECT_EQ(creditos(kConta1), u"1"_s);
    EXPECT_EQ(B().Um(u"select FK_HISTORICOCHEQUE from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 800"_s),
              u"802"_s);
    EXPECT_EQ(SaldoGuardado(B(), kConta1, QDate(2026, 3, 31)).saldo, 30000);
    SaldosConferem("baixa primeiro");
    // Deposited into another account: that account is credited, the settlement's lets go.
    B().Executa(u"update HISTORICOCHEQUE set FK_CONTACORRENTEDEPOSITO = 12 where PK = 802"_s);
    EXPECT_EQ(creditos(kConta2), u"1"_s);
    EXPECT_EQ(B().Um(u"select FK_HISTORICOCHEQUE from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 800"_s),
              u"<null>"_s);
    SaldosConferem("outra conta");
    // Deleting the deposit unlinks without deleting the settlement's movement.
    B().Executa(u"update HISTORICOCHEQUE set FK_CONTACORRENTEDEPOSITO = 11 where PK = 802"_s);
    B().Executa(u"delete from HISTORICOCHEQUE where PK = 802"_s);
    EXPECT_EQ(B().Um(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 800"_s), u"1"_s);
    EXPECT_EQ(creditos(kConta1), u"1"_s);

    // The deposit comes first (the settlement had no account yet), then the settlement's movement.
    baixa(900, 0);
    Ocorrencia(901, 900, 1, "2026-03-02");
    Ocorrencia(902, 900, 8, "2026-03-05", kConta2);
    EXPECT_EQ(creditos(kConta2), u"1"_s);
    B().Executa(u"update BAIXAPAGARRECEBER set FK_CONTACORRENTE = 12 where PK = 900"_s);
    EXPECT_EQ(creditos(kConta2), u"1"_s);
    EXPECT_EQ(B().Um(u"select FK_HISTORICOCHEQUE from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 900"_s),
              u"902"_s);
    EXPECT_TRUE(MovimentosDoCheque(900).empty());
    SaldosConferem("deposito primeiro");
    // The settlement goes with its cheque and everything they moved.
    B().Executa(u"delete from BAIXAPAGARRECEBER where PK = 900"_s);
    EXPECT_EQ(creditos(kConta2), u"0"_s);
    SaldosConferem("baixa excluida");
}

// An issued cheque is one debit: linked without clearing date while the company uses linked
// movements ('S'), cleared on its date otherwise ('N'); changes follow, a clearing of its own and the
// statement line stay; deleting the cheque takes the movement.
TEST_F(RegrasBancarias, ChequeEmitido) {
    const auto movimento = [&](int copia) {
        return B().Le(u"select FK_CONTACORRENTE, DEBITOCREDITO, cast(VALOR as varchar(20)), "
                      "cast(DATAEMISSAO as varchar(10)), cast(DATACOMPENSACAO as varchar(10)), VINCULADO, IDLCTOBANCO, "
                      "coalesce(FK_BAIXAPAGARRECEBER, 0) + coalesce(FK_HISTORICOCHEQUE, 0) + coalesce(FK_MOVTOCONTACORRENTE, 0) "
                      "from MOVTOCONTACORRENTE where FK_COPIACHEQUE = :C"_s,
                      {copia});
    };
    const auto ultimo = [&] { return B().Um(u"select NUMEROULTIMOCHEQUE from CONTACORRENTE where PK = 11"_s); };
    const auto copia = [&](int pk, int numero, const char* valor, const char* data) {
        B().Executa(u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO, "
                    "FAVORECIDO) values (:P, 1, 11, :N, cast(:V as numeric(18,2)), cast(:D as date), 'FULANO')"_s,
                    {pk, numero, QString::fromLatin1(valor), QString::fromLatin1(data)});
    };
    B().Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, USAMOVIMENTOVINCULADO) values (1, 1, 'S')"_s);
    copia(1, 150, "120.00", "2026-03-03");
    EXPECT_EQ(movimento(1), (std::vector<Linha>{{u"11"_s, u"D"_s, u"120.00"_s, u"2026-03-03"_s, u"<null>"_s, u"S"_s,
                                                 u"<null>"_s, u"0"_s}}));
    EXPECT_EQ(ultimo(), u"150"_s);
    EXPECT_EQ(SaldoGuardado(B(), kConta1, QDate(2026, 3, 31)), (TSaldo{0, 0, 12000}));
    // a lower number leaves the last number alone
    copia(2, 90, "10.00", "2026-03-03");
    EXPECT_EQ(ultimo(), u"150"_s);
    SaldosConferem("emitido vinculado");

    B().Executa(u"update CONFIGURACAOFINANCEIRO set USAMOVIMENTOVINCULADO = 'N' where PK = 1"_s);
    copia(3, 151, "80.00", "2026-03-04");
    EXPECT_EQ(movimento(3), (std::vector<Linha>{{u"11"_s, u"D"_s, u"80.00"_s, u"2026-03-04"_s, u"2026-03-04"_s,
                                                 u"N"_s, u"<null>"_s, u"0"_s}}));
    EXPECT_EQ(ultimo(), u"151"_s);
    // a cleared-on-issue cheque follows a new date; the linked one stays linked
    B().Executa(u"update COPIACHEQUE set DATAEMISSAO = '2026-03-06', VALOR = 85.00 where PK = 3"_s);
    EXPECT_EQ(movimento(3)[0][4], u"2026-03-06"_s);
    B().Executa(u"update COPIACHEQUE set VALOR = 130.00, DATAEMISSAO = '2026-03-05' where PK = 1"_s);
    EXPECT_EQ(movimento(1), (std::vector<Linha>{{u"11"_s, u"D"_s, u"130.00"_s, u"2026-03-05"_s, u"<null>"_s, u"S"_s,
                                                 u"<null>"_s, u"0"_s}}));
    SaldosConferem("alterado");
    // Cleared by the reconciliation: the statement line holds the movement, so the cheque's value
    // cannot move it; once the association is cancelled the change goes through and the clearing stays.
    B().Executa(u"update MOVTOCONTACORRENTE set DATACOMPENSACAO = '2026-03-20', VINCULADO = 'N', IDLCTOBANCO = 'X1' "
                "where FK_COPIACHEQUE = 1"_s);
    EXPECT_TRUE(B().Recusa(u"update COPIACHEQUE set VALOR = 140.00 where PK = 1"_s)
                    .contains(u"está conciliado com o extrato bancário"_s));
    EXPECT_EQ(movimento(1), (std::vector<Linha>{{u"11"_s, u"D"_s, u"130.00"_s, u"2026-03-05"_s, u"2026-03-20"_s,
                                                 u"N"_s, u"X1"_s, u"0"_s}}));
    B().Executa(u"update MOVTOCONTACORRENTE set IDLCTOBANCO = null where FK_COPIACHEQUE = 1"_s);
    B().Executa(u"update COPIACHEQUE set VALOR = 140.00 where PK = 1"_s);
    EXPECT_EQ(movimento(1), (std::vector<Linha>{{u"11"_s, u"D"_s, u"140.00"_s, u"2026-03-05"_s, u"2026-03-20"_s,
                                                 u"N"_s, u"<null>"_s, u"0"_s}}));
    SaldosConferem("compensado");
    // One number once per account.
    EXPECT_FALSE(B().Recusa(u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, "
                            "DATAEMISSAO) values (4, 1, 11, 151, 1, '2026-03-05')"_s)
                     .isEmpty());
    B().Executa(u"delete from COPIACHEQUE where PK = 1"_s);
    EXPECT_TRUE(movimento(1).empty());
    SaldosConferem("excluido");
}

// Card sale in two instalments (32,50 + 97,50 to receive) received in one batch, a second sale
// received in part (30,00 of 100,00), then the first batch reversed.
TEST_F(RegrasBancarias, LotesDeCartao) {
    const auto abertos = [&] {
        return B().Le(u"select cast(VALOREMABERTO as varchar(20)) from PARCELASCONTROLECARTAO order by PK"_s);
    };
    // invariants of every step: per instalment to receive − open = Σ receipts; batch = Σ receipts
    const auto confere = [&](const char* passo) {
        EXPECT_EQ(B().Um(u"select count(*) from PARCELASCONTROLECARTAO P where P.VALORRECEBER - P.VALOREMABERTO <> "
                         "coalesce((select sum(R.VALORRECEBIDO) from RECEBIMENTOPARCCONTROLECARTAO R "
                         "where R.FK_PARCELASCONTROLECARTAO = P.PK), 0)"_s),
                  u"0"_s)
            << passo;
        EXPECT_EQ(B().Um(u"select count(*) from MOVTOCONTACORRENTE M where exists (select 1 from "
                         "RECEBIMENTOPARCCONTROLECARTAO R where R.FK_MOVTOCONTACORRENTE = M.PK) and M.VALOR <> "
                         "(select sum(R.VALORRECEBIDO) from RECEBIMENTOPARCCONTROLECARTAO R where R.FK_MOVTOCONTACORRENTE = M.PK)"_s),
                  u"0"_s)
            << passo;
        SaldosConferem(passo);
    };
    // Sales without key or code: the database gives both.
    B().Executa(u"insert into CONTROLECARTAO (FK_EMPRESAS, FK_ADMCARTAOCREDITO, CARTAODEBITOCREDITO, VALORVENDA, "
                "NUMEROPARCELAS, DATALANCAMENTO) values (1, 30, 'C', 135.00, 2, '2026-03-01')"_s);
    B().Executa(u"insert into CONTROLECARTAO (FK_EMPRESAS, FK_ADMCARTAOCREDITO, CARTAODEBITOCREDITO, VALORVENDA, "
                "NUMEROPARCELAS, DATALANCAMENTO) values (1, 30, 'D', 100.00, 1, '2026-03-01')"_s);
    const auto vendas = B().Le(u"select PK, CODIGO from CONTROLECARTAO order by PK"_s);
    ASSERT_EQ(vendas.size(), 2u);
    EXPECT_EQ(vendas[0][1], u"1"_s);
    EXPECT_EQ(vendas[1][1], u"2"_s);
    const QVariant v1 = vendas[0][0].toInt(), v2 = vendas[1][0].toInt();
    // The open value a client sends is not taken.
    B().Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
                "VALORRECEBER, VALOREMABERTO, DATAREPASSE) values (41, :V, 1, 33.75, 32.50, 999, '2026-04-01')"_s,
                {v1});
    B().Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
                "VALORRECEBER, DATAREPASSE) values (42, :V, 2, 101.25, 97.50, '2026-05-01')"_s,
                {v1});
    B().Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
                "VALORRECEBER, DATAREPASSE) values (43, :V, 1, 100.00, 100.00, '2026-03-02')"_s,
                {v2});
    EXPECT_EQ(abertos(), (std::vector<Linha>{{u"32.50"_s}, {u"97.50"_s}, {u"100.00"_s}}));
    confere("vendas");

    const auto lote = [&](int pk, const char* valor) {
        B().Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO, "
                    "VALOR, DATACOMPENSACAO, VINCULADO) values (:P, 1, 11, 'C', '2026-03-10', cast(:V as numeric(18,2)), "
                    "'2026-03-10', 'N')"_s,
                    {pk, QString::fromLatin1(valor)});
    };
    const auto recebe = [&](int movimento, int parcela, const char* valor) {
        B().Executa(u"insert into RECEBIMENTOPARCCONTROLECARTAO (FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO, "
                    "VALORRECEBIDO) values (:M, :P, cast(:V as numeric(18,2)))"_s,
                    {movimento, parcela, QString::fromLatin1(valor)});
    };
    lote(51, "130.00");
    recebe(51, 41, "32.50");
    recebe(51, 42, "97.50");
    EXPECT_EQ(abertos(), (std::vector<Linha>{{u"0.00"_s}, {u"0.00"_s}, {u"100.00"_s}}));
    confere("lote");
    lote(52, "30.00");
    recebe(52, 43, "30.00");
    EXPECT_EQ(abertos(), (std::vector<Linha>{{u"0.00"_s}, {u"0.00"_s}, {u"70.00"_s}}));
    // an open value written by hand comes back to what the receipts leave
    B().Executa(u"update PARCELASCONTROLECARTAO set VALOREMABERTO = 0 where PK = 43"_s);
    EXPECT_EQ(abertos()[2][0], u"70.00"_s);
    confere("parcial");

    // A received sale is neither deleted nor split again.
    const QString recusa = u"Controle de Cartão não pode ser excluido pois existem baixas."_s;
    EXPECT_TRUE(B().Recusa(u"delete from CONTROLECARTAO where PK = :V"_s, {v1}).contains(recusa));
    EXPECT_TRUE(B().Recusa(u"delete from PARCELASCONTROLECARTAO where PK = 42"_s).contains(recusa));
    EXPECT_TRUE(B().Recusa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORRECEBER) "
                           "values (44, :V, 3, 1)"_s,
                           {v1})
                    .contains(recusa));

    // The reversal: the batch goes with its receipts and the open values come back.
    B().Executa(u"delete from MOVTOCONTACORRENTE where PK = 51"_s);
    EXPECT_EQ(abertos(), (std::vector<Linha>{{u"32.50"_s}, {u"97.50"_s}, {u"70.00"_s}}));
    EXPECT_EQ(B().Um(u"select count(*) from RECEBIMENTOPARCCONTROLECARTAO where FK_MOVTOCONTACORRENTE = 51"_s), u"0"_s);
    confere("estorno");
    EXPECT_TRUE(B().Recusa(u"delete from CONTROLECARTAO where PK = :V"_s, {v1}).isEmpty());
    confere("venda excluida");
}

// Keys and numbers the database gives: a movement without either takes the next of its company,
// passing over numbers already typed; a number taken twice is refused.
TEST_F(RegrasBancarias, ChavesENumeros) {
    B().Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                "DATAEMISSAO, LANCAMENTO) values (60, 1, 11, 'C', 1, '2026-03-01', 2)"_s);
    for (int i = 0; i < 2; ++i)
        B().Executa(u"insert into MOVTOCONTACORRENTE (FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                    "DATAEMISSAO) values (1, 11, 'C', 1, '2026-03-01')"_s);
    B().Executa(u"insert into MOVTOCONTACORRENTE (FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, DATAEMISSAO) "
                "values (3, 13, 'C', 1, '2026-03-01')"_s);
    // 1 and 3 for company 1 (2 was typed), 1 for company 3
    EXPECT_EQ(B().Le(u"select FK_EMPRESAS, LANCAMENTO from MOVTOCONTACORRENTE where PK is not null "
                     "order by FK_EMPRESAS, LANCAMENTO"_s),
              (std::vector<Linha>{{u"1"_s, u"1"_s}, {u"1"_s, u"2"_s}, {u"1"_s, u"3"_s}, {u"3"_s, u"1"_s}}));
    EXPECT_FALSE(B().Recusa(u"insert into MOVTOCONTACORRENTE (FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                            "DATAEMISSAO, LANCAMENTO) values (1, 11, 'C', 1, '2026-03-01', 3)"_s)
                     .isEmpty());
    // received cheques
    B().Executa(u"insert into CONTROLECHEQUE (FK_EMPRESAS, CHEQUE, VALOR) values (1, 'A', 1)"_s);
    EXPECT_EQ(B().Um(u"select LANCAMENTO from CONTROLECHEQUE"_s), u"1"_s);
    EXPECT_FALSE(
        B().Recusa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, LANCAMENTO, VALOR) values (99, 1, 1, 1)"_s).isEmpty());
    // keys of rows of the other tables that arrive without one
    B().Executa(u"insert into AREAS (PK, FK_EMPRESAS, CODIGO, DESCRICAO) values (61, 1, 61, 'OBRAS')"_s);
    B().Executa(u"insert into CENTROCUSTO (PK, FK_EMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (62, 1, 62, 'ADM')"_s);
    B().Executa(u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO) "
                "values (63, 1, '6.3', 'DESPESAS')"_s);
    for (const char* sql : {"insert into APROPRIACAOAREAS (FK_EMPRESAS, FK_AREAS, VALOR) values (1, 61, 1)",
                            "insert into APROPRIACAOCENTROCUSTO (FK_EMPRESAS, FK_CENTROCUSTO, VALOR) values (1, 62, 1)",
                            "insert into APROPRIACAOCLASSFINANCEIRA (FK_EMPRESAS, FK_CLASSFINANCEIRA, VALOR) "
                            "values (1, 63, 1)",
                            "insert into COPIACHEQUE (FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO) "
                            "values (1, 12, 5, 1, '2026-03-01')"})
        EXPECT_TRUE(B().Recusa(QString::fromLatin1(sql)).isEmpty()) << sql;
}

// The credit fee of the smallest "up to" count that covers the instalments; none when no line does.
TEST_F(RegrasBancarias, TaxaDaAdministradora) {
    B().Executa(u"insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) "
                "values (1, 30, 1, 2.00)"_s);
    B().Executa(u"insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) "
                "values (2, 30, 6, 4.10)"_s);
    struct Caso {
        int adm, parcelas;
        const char16_t* taxa;
    };
    const Caso casos[] = {{30, 1, u"2.00"}, {30, 2, u"4.10"}, {30, 6, u"4.10"}, {30, 7, u"<null>"}, {31, 1, u"<null>"}};
    for (const Caso& c : casos)
        EXPECT_EQ(B().Um(u"select cast(nPercTaxaCredito as varchar(20)) from P_TAXAADMCARTAOCREDITO(:A, :N)"_s,
                         {c.adm, c.parcelas}),
                  QString::fromUtf16(c.taxa))
            << c.adm << " " << c.parcelas;
}

// A seeded run of 2,000 inserts, edits (value, side, date, account, link), deletes and transfers on
// the two accounts; at checkpoints the stored balance equals the sum of the rows on ten dates.
// Then stored rows are damaged and the recalculation repairs them: one account, only it; 0, all.
TEST_F(RegrasBancarias, SaldosSempreIguaisAosMovimentos) {
    QRandomGenerator r(20260314);
    std::vector<int> vivos;
    int proximo = 1000;
    const auto data = [&] { return QDate(2026, 3, 1).addDays(r.bounded(31)).toString(u"yyyy-MM-dd"_s); };
    const auto valor = [&] { return QString::number(r.bounded(1, 100000) / 100.0, 'f', 2); };
    const auto insere = [&](int pk, int conta, const QString& lado, const QString& v, const QString& d,
                            const QVariant& origem) {
        const bool vinculado = r.bounded(4) == 0;
        B().Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                    "DATAEMISSAO, DATACOMPENSACAO, VINCULADO, FK_MOVTOCONTACORRENTE) values (:P, 1, :C, :L, "
                    "cast(:V as numeric(18,2)), cast(:D as date), :DC, :VI, :O)"_s,
                    {pk, conta, lado, v, d,
                     vinculado || r.bounded(3) == 0 ? QVariant() : QVariant(QDate::fromString(d, u"yyyy-MM-dd"_s)
                                                                               .addDays(r.bounded(5))
                                                                               .toString(u"yyyy-MM-dd"_s)),
                     vinculado ? u"S"_s : u"N"_s, origem});
        vivos.push_back(pk);
    };
    // A transfer's halves change only through the transfer (and move one amount): the edits leave
    // them as they are.
    const QString kNaoTransferencia =
        u" and FK_MOVTOCONTACORRENTE is null and not exists (select 1 from MOVTOCONTACORRENTE D "
        "where D.FK_MOVTOCONTACORRENTE = MOVTOCONTACORRENTE.PK)"_s;
    for (int i = 1; i <= 2000; ++i) {
        const int op = vivos.size() < 20 ? 0 : int(r.bounded(10));
        const QVariant alvo = vivos.empty() ? QVariant() : QVariant(vivos[r.bounded(int(vivos.size()))]);
        if (op <= 3) {
            insere(proximo++, r.bounded(2) ? kConta1 : kConta2, r.bounded(2) ? u"C"_s : u"D"_s, valor(), data(), {});
        } else if (op == 4) { // a transfer: the origin and the destination pointing to it
            const QString v = valor(), d = data();
            const int origem = proximo++;
            insere(origem, kConta1, u"D"_s, v, d, {});
            insere(proximo++, kConta2, u"C"_s, v, d, origem);
        } else if (op == 5) {
            B().Executa(u"update MOVTOCONTACORRENTE set VALOR = cast(:V as numeric(18,2)) where PK = :P"_s + kNaoTransferencia, {valor(), alvo});
        } else if (op == 6) {
            B().Executa(u"update MOVTOCONTACORRENTE set DEBITOCREDITO = iif(DEBITOCREDITO = 'C', 'D', 'C') where PK = :P"_s +
                            kNaoTransferencia,
                        {alvo});
        } else if (op == 7) {
            B().Executa(u"update MOVTOCONTACORRENTE set DATAEMISSAO = cast(:D as date), "
                        "DATACOMPENSACAO = iif(DATACOMPENSACAO is null, null, cast(:D as date) + 1) where PK = :P"_s +
                            kNaoTransferencia,
                        {data(), alvo});
        } else if (op == 8) {
            B().Executa(u"update MOVTOCONTACORRENTE set FK_CONTACORRENTE = iif(FK_CONTACORRENTE = 11, 12, 11), "
                        "VINCULADO = iif(VINCULADO = 'S', 'N', 'S') where PK = :P"_s + kNaoTransferencia,
                        {alvo});
        } else {
            // deleting an origin deletes its destination too; a destination goes only with it
            B().Executa(u"delete from MOVTOCONTACORRENTE where PK = :P and FK_MOVTOCONTACORRENTE is null"_s, {alvo});
            std::erase(vivos, alvo.toInt());
        }
        if (i % 250 == 0) {
            B().Commit();
            SaldosConferem("rodada");
        }
    }
    ASSERT_GT(std::stoi(B().Um(u"select count(*) from MOVTOCONTACORRENTE"_s).toStdString()), 200);

    // Damaged stored rows: the recalculation of one account repairs only it.
    const auto estraga = [&] {
        B().Executa(u"update SALDOCONTACORRENTE set SALDO = SALDO + 1.23, VINCULADODEBITO = VINCULADODEBITO - 7"_s);
        B().Executa(u"insert into SALDOCONTACORRENTE (PK, FK_CONTACORRENTE, DATA, SALDO) "
                    "values (next value for G_SALDOCONTACORRENTE, 12, '2026-03-02', 50)"_s);
    };
    const QDate fim(2026, 12, 31);
    estraga();
    EXPECT_NE(SaldoGuardado(B(), kConta1, fim), SomaDasLinhas(B(), kConta1, fim));
    EXPECT_EQ(B().Um(u"select IRESULT from PROC_RECALCULOSALDOCC(1, 11)"_s), u"1"_s);
    EXPECT_EQ(SaldoGuardado(B(), kConta1, fim), SomaDasLinhas(B(), kConta1, fim));
    EXPECT_NE(SaldoGuardado(B(), kConta2, fim), SomaDasLinhas(B(), kConta2, fim));
    EXPECT_EQ(B().Um(u"select IRESULT from PROC_RECALCULOSALDOCC(1, 0)"_s), u"2"_s);
    SaldosConferem("recalculado");
    // one row per account and day after it
    EXPECT_EQ(B().Um(u"select count(*) from (select FK_CONTACORRENTE, DATA from SALDOCONTACORRENTE "
                     "group by 1, 2 having count(*) > 1)"_s),
              u"0"_s);
    // an account of another company is not rebuilt through company 1
    EXPECT_EQ(B().Um(u"select IRESULT from PROC_RECALCULOSALDOCC(1, 13)"_s), u"0"_s);
}

// Through the server: the day's balance of the cash-flow module reads the stored rows, and the
// recalculation provider rebuilds damaged ones when its dataset opens, for the user's company only.
TEST_F(RegrasBancarias, SaldoERecalculoPeloServidor) {
    B().Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                "DATAEMISSAO, DATACOMPENSACAO, VINCULADO, LANCAMENTO) values (80, 1, 11, 'C', 250.00, '2026-03-05', "
                "'2026-03-06', 'N', 80)"_s);
    B().Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                "DATAEMISSAO, VINCULADO, LANCAMENTO) values (81, 1, 11, 'D', 40.00, '2026-03-05', 'S', 81)"_s);
    B().Executa(u"update SALDOCONTACORRENTE set SALDO = SALDO * 2"_s);
    B().Commit();
    auto saldo = c_->EntraMaria(u"DmConFluxoCaixa"_s, u"DspSaldosDia"_s);
    TClientDataSet ds(u"cdsSaldo"_s);
    TCenarioEmpresas::Abre(*saldo->prov, ds, {{u"iPK_Conta", kConta1}, {u"Data", u"31.03.2026"_s}});
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"NSALDO"_s)->AsCurrency(), Currency(500)); // damaged: twice 250
    auto recalculo = c_->EntraMaria(u"DmProcedures"_s, u"dspRecalculaSaldoCC"_s);
    TClientDataSet r(u"cdsRecalculo"_s);
    EXPECT_THROW(TCenarioEmpresas::Abre(*recalculo->prov, r, {{u"iFK_Empresas", 3}, {u"iFK_Conta", 0}}),
                 std::exception);
    TCenarioEmpresas::Abre(*recalculo->prov, r, {{u"iFK_Empresas", 1}, {u"iFK_Conta", 0}});
    TCenarioEmpresas::Abre(*saldo->prov, ds, {{u"iPK_Conta", kConta1}, {u"Data", u"31.03.2026"_s}});
    EXPECT_EQ(ds.FieldByName(u"NSALDO"_s)->AsCurrency(), Currency(250));
    EXPECT_EQ(ds.FieldByName(u"NVINCULADODEBITO"_s)->AsCurrency(), Currency(40));
    TCenarioEmpresas::Abre(*saldo->prov, ds, {{u"iPK_Conta", kConta1}, {u"Data", u"05.03.2026"_s}});
    EXPECT_EQ(ds.FieldByName(u"NSALDO"_s)->AsCurrency(), Currency(0));
    SaldosConferem("servidor");
}

// Two stations post to the same account and day at once: both commit, and the balance holds both.
TEST_F(RegrasBancarias, DuasConexoesNoMesmoDia) {
    TBanco outro(c_->Servidor().CaminhoBanco());
    const QString sql = u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                        "DATAEMISSAO, DATACOMPENSACAO, VINCULADO, LANCAMENTO) values (:P, 1, 11, 'C', :V, "
                        "'2026-03-05', '2026-03-05', 'N', :P)"_s;
    B().Executa(sql, {70, 100});
    outro.Executa(sql, {71, 25});
    B().Executa(u"update MOVTOCONTACORRENTE set VALOR = 110 where PK = 70"_s);
    outro.Commit();
    B().Commit();
    EXPECT_EQ(SaldoGuardado(B(), kConta1, QDate(2026, 3, 5)), (TSaldo{13500, 0, 0}));
    SaldosConferem("duas conexoes");
}

} // namespace
