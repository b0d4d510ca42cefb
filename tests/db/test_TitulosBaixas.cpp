// The rules the database keeps for títulos and settlements (sql/089, sql/090, sql/139): open values
// and settlement occurrences derived from the paid rows, the arithmetic of a paid row, a
// settlement's header equal to its rows when it commits, the bank movement of a settlement,
// deletions, two stations settling one instalment, the settlement apportionments, the fixed-expense
// generation, card credit rates and commitment-note balances. Expected values are worked out by
// hand in the comments.
#include "BancoTeste.h"

#include "db/CriaBancoDados.h"
#include "platform/firebird/Script.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;
using dbteste::Linha;

QString S(const char* sql) {
    return QString::fromUtf8(sql);
}

// Rows written by the tests of one transaction, with keys far above the demonstration data's.
class Lancamentos {
public:
    explicit Lancamentos(TCvTransaction& tr) : tr_(tr) {}

    // A título of company 1 issued on 2026-02-02 with one instalment per value; instalment i
    // (from 1) has key título * 10 + i and document "T<título>/<i>".
    void Titulo(int pk, const char* lado, std::initializer_list<const char*> valores, int notaEmpenho = 0,
                const char* valorOriginal = nullptr) {
        const QString original = valorOriginal ? QString::fromLatin1(valorOriginal) : u"0"_s;
        Executa(tr_,
                u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, DATAEMISSAO, "
                "VALORTOTAL, VALORORIGINAL, DOCUMENTO, QUANTIDADEPARCELAS, FK_NOTAEMPENHO) "
                "values (%1, 1, 4, '%2', '2026-02-02', 0, %3, 'T%1', %4, %5)"_s.arg(pk)
                    .arg(QLatin1String(lado), original)
                    .arg(valores.size())
                    .arg(notaEmpenho ? QString::number(notaEmpenho) : u"null"_s));
        int i = 0;
        for (const char* v : valores) {
            ++i;
            Executa(tr_, u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, "
                         u"NUMERODAPARCELA, "
                         "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) "
                         "values (%1, %2, 'T%2/%3', %3, '2026-03-10', %4, %4, %4, 'S')"_s.arg(pk * 10 + i)
                             .arg(pk)
                             .arg(i)
                             .arg(QLatin1String(v)));
        }
    }

    // A settlement header of company 1; conta 0 means none.
    void Baixa(int pk, const char* lado, int tipo, int conta, const char* data, const char* valor,
               const char* suprime = "N") {
        Executa(
            tr_,
            u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_TIPOPAGAMENTORECEBIMENTO, "
            "PAGARRECEBER, NUMEROBAIXA, DOCUMENTOBAIXA, DATABAIXA, DESCRICAOHISTORICO, VALORPAGOBAIXA, "
            "SUPRIMEINSERTMVTOBANCO) values (%1, 1, %2, %3, '%4', %1, 'B%1', '%5', 'BAIXA %1', %6, '%7')"_s
                .arg(pk)
                .arg(conta ? QString::number(conta) : u"null"_s)
                .arg(tipo)
                .arg(QLatin1String(lado), QLatin1String(data), QLatin1String(valor), QLatin1String(suprime)));
    }

    // A paid row that settles `pago` of the open value `parcela` and pays exactly that.
    void Linha(int pk, int baixa, int parcela, const char* valorParcela, const char* pago,
               const char* total) {
        Executa(tr_,
                u"insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, "
                u"FK_ENTIDADES, "
                "VALORPARCELA, VALORPARCELAPAGO, VALORBAIXA, VALORJUROS, VALORMORA, VALORDESCONTO, "
                "VALORABATIMENTOS, BAIXATOTAL) values (%1, %2, %3, 4, %4, %5, %5, 0, 0, 0, 0, '%6')"_s.arg(pk)
                    .arg(baixa)
                    .arg(parcela)
                    .arg(QLatin1String(valorParcela), QLatin1String(pago), QLatin1String(total)));
    }

    QString Aberto(int parcela) {
        return Consulta(
            tr_, u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK = :P"_s,
            {parcela})[0][0];
    }
    QString Status(int parcela) {
        return Consulta(tr_, u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(:P)"_s, {parcela})[0][0];
    }
    // The movements of a settlement: D/C, value, date, document, history, account.
    std::vector<dbteste::Linha> Movimentos(int baixa) {
        return Consulta(
            tr_,
            u"select DEBITOCREDITO, cast(VALOR as varchar(20)), cast(DATAEMISSAO as varchar(10)), DOCUMENTO, "
            "DESCRICAOHISTORICO, FK_CONTACORRENTE from MOVTOCONTACORRENTE "
            "where FK_BAIXAPAGARRECEBER = :B order by PK"_s,
            {baixa});
    }

private:
    TCvTransaction& tr_;
};

// The text of a refusal, or empty when the statement was accepted.
QString Recusa(TCvTransaction& tr, const QString& sql) {
    try {
        Executa(tr, sql);
        return {};
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
}

class TitulosBaixasTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    void SetUp() override {
        tr_ = std::make_unique<TCvTransaction>(*db_);
        l_ = std::make_unique<Lancamentos>(*tr_);
    }
    void TearDown() override {
        l_.reset();
        tr_.reset(); // rolls back what the test wrote
    }
    void Sql(const char* sql) { Executa(*tr_, S(sql)); }
    std::vector<Linha> Le(const char* sql, const QVariantList& p = {}) { return Consulta(*tr_, S(sql), p); }

    std::unique_ptr<TCvTransaction> tr_;
    std::unique_ptr<Lancamentos> l_;
};

TEST_F(TitulosBaixasTest, ParcelaNovaAbertaDesdeAEmissao) {
    l_->Titulo(9001, "P", {"100.00", "100.00"});
    for (int parcela : {90011, 90012})
        EXPECT_EQ(Le("select FK_STATUSPARCPAGARRECEBER, cast(DATA as varchar(10)), FK_PARCELASPAGASBAIXA "
                     "from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = :P",
                     {parcela}),
                  (std::vector<Linha>{{"1", "2026-02-02", "<null>"}}))
            << parcela;
}

// Partial then total settlement, and the total one deleted again: the open value is the total
// less what the rows settled, the status the latest settlement occurrence.
TEST_F(TitulosBaixasTest, BaixaParcialTotalEExclusao) {
    l_->Titulo(9001, "P", {"100.00", "100.00"});
    l_->Baixa(9001, "P", 1, 1, "2026-03-05", "40.00");
    l_->Linha(9001, 9001, 90011, "100.00", "40.00", "N");
    EXPECT_EQ(l_->Aberto(90011), u"60.00"_s);
    EXPECT_EQ(l_->Status(90011), u"10"_s);

    // total settlement of the rest, paid with a rebate of 5.00: the instalment is settled in full
    l_->Baixa(9002, "P", 1, 1, "2026-03-12", "55.00");
    Sql("insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, VALORPARCELA, "
        "VALORPARCELAPAGO, VALORBAIXA, VALORABATIMENTOS, BAIXATOTAL) values (9002, 9002, 90011, 60.00, "
        "60.00, 55.00, 5.00, 'S')");
    EXPECT_EQ(l_->Aberto(90011), u"0.00"_s);
    EXPECT_EQ(l_->Status(90011), u"11"_s);
    EXPECT_EQ(Le("select FK_STATUSPARCPAGARRECEBER, cast(DATA as varchar(10)), FK_PARCELASPAGASBAIXA "
                 "from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 90011 order by DATA, PK"),
              (std::vector<Linha>{{"1", "2026-02-02", "<null>"},
                                  {"10", "2026-03-05", "9001"},
                                  {"11", "2026-03-12", "9002"}}));
    // the other instalment is untouched
    EXPECT_EQ(l_->Aberto(90012), u"100.00"_s);
    EXPECT_EQ(l_->Status(90012), u"1"_s);

    Sql("delete from BAIXAPAGARRECEBER where PK = 9002");
    EXPECT_EQ(l_->Aberto(90011), u"60.00"_s);
    EXPECT_EQ(l_->Status(90011), u"10"_s);
    EXPECT_EQ(Le("select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCELASPAGASBAIXA = 9002")[0][0],
              u"0"_s);

    Sql("delete from BAIXAPAGARRECEBER where PK = 9001");
    EXPECT_EQ(l_->Aberto(90011), u"100.00"_s);
    EXPECT_EQ(l_->Status(90011), u"1"_s);
}

// The first paid row of an instalment of 100.00: the open value is what is left (none when the
// row settles in full or carries the total flag), and the row's occurrence, the instalment's only
// settlement occurrence, is dated its settlement's date with status 10 while something is left
// open and 11 once nothing is.
TEST_F(TitulosBaixasTest, PrimeiraLinhaDaParcela) {
    struct Caso {
        const char* pago;
        const char* total;
        const char* aberto;
        const char* status;
    };
    const Caso casos[] = {
        {"40.00", "N", "60.00", "10"},
        {"0.00", "N", "100.00", "10"},
        {"99.99", "N", "0.01", "10"},
        {"100.00", "N", "0.00", "11"},
        {"100.00", "S", "0.00", "11"},
    };
    int pk = 9101;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.pago) + " " + c.total);
        l_->Titulo(pk, "R", {"100.00"});
        l_->Baixa(pk, "R", 1, 1, "2026-03-07", c.pago);
        l_->Linha(pk, pk, pk * 10 + 1, "100.00", c.pago, c.total);
        EXPECT_EQ(l_->Aberto(pk * 10 + 1), QString::fromLatin1(c.aberto));
        EXPECT_EQ(l_->Status(pk * 10 + 1), QString::fromLatin1(c.status));
        EXPECT_EQ(Le("select FK_STATUSPARCPAGARRECEBER, cast(DATA as varchar(10)), FK_PARCELASPAGASBAIXA "
                     "from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = :P order by DATA, PK",
                     {pk * 10 + 1}),
                  (std::vector<Linha>{{u"1"_s, u"2026-02-02"_s, u"<null>"_s},
                                      {QString::fromLatin1(c.status), u"2026-03-07"_s, QString::number(pk)}}));
        ++pk;
    }
}

// After any sequence of settlements and deletions, each instalment's open value is its total
// less its settled parts, its status follows (1 none, 10 something left, 11 nothing left) and
// each settlement has one movement of its amount. The sequence is drawn from a fixed seed; the
// expectations come from a plain model of the settled parts kept here, in cents.
TEST_F(TitulosBaixasTest, SequenciaDeBaixasEExclusoesFechaComOModelo) {
    const int totais[] = {10000, 4999, 1}; // cents
    l_->Titulo(9001, "R", {"100.00", "49.99", "0.01"});
    auto reais = [](int64_t c) { return u"%1.%2"_s.arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')); };
    std::vector<std::vector<std::pair<int, int64_t>>> baixas(3); // per instalment: (settlement, cents)
    std::vector<bool> quitada(3, false);
    uint32_t semente = 12345;
    auto sorteio = [&](uint32_t n) {
        semente = semente * 1103515245u + 12345u;
        return (semente >> 16) % n;
    };
    int proxima = 9100;
    int exclusoes = 0, integrais = 0, parciais = 0;
    for (int passo = 0; passo < 40; ++passo) {
        const int i = int(sorteio(3));
        const int parcela = 90011 + i;
        int64_t pago = 0;
        for (const auto& b : baixas[i])
            pago += b.second;
        const int64_t aberto = quitada[i] ? 0 : totais[i] - pago;
        if (sorteio(3) == 0 && !baixas[i].empty()) {
            // the latest settlement of the instalment goes
            Executa(*tr_, u"delete from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixas[i].back().first));
            baixas[i].pop_back();
            quitada[i] = false;
            ++exclusoes;
        } else if (aberto > 0) {
            const bool total = sorteio(4) == 0;
            const int64_t parte = total ? aberto : 1 + int64_t(sorteio(uint32_t(aberto)));
            const int baixa = ++proxima;
            const QString data = QDate(2026, 3, 1).addDays(passo).toString(Qt::ISODate);
            l_->Baixa(baixa, "R", 1, 1, data.toLatin1().constData(), reais(parte).toLatin1().constData());
            l_->Linha(baixa, baixa, parcela, reais(aberto).toLatin1().constData(),
                      reais(parte).toLatin1().constData(), total ? "S" : "N");
            baixas[i].push_back({baixa, parte});
            quitada[i] = total || parte == aberto;
            ++(total ? integrais : parciais);
        }
        for (int j = 0; j < 3; ++j) {
            int64_t soma = 0;
            for (const auto& b : baixas[j])
                soma += b.second;
            const int64_t esperado = baixas[j].empty() ? totais[j] : (quitada[j] ? 0 : totais[j] - soma);
            const char* status = baixas[j].empty() ? "1" : (esperado == 0 ? "11" : "10");
            EXPECT_EQ(l_->Aberto(90011 + j), reais(esperado)) << "passo " << passo << " parcela " << j;
            EXPECT_EQ(l_->Status(90011 + j), QLatin1String(status)) << "passo " << passo << " parcela " << j;
            for (const auto& b : baixas[j])
                EXPECT_EQ(
                    l_->Movimentos(b.first),
                    (std::vector<Linha>{{"C", reais(b.second),
                                         Le("select cast(DATABAIXA as varchar(10)) from BAIXAPAGARRECEBER "
                                            "where PK = :B",
                                            {b.first})[0][0],
                                         u"B%1"_s.arg(b.first), u"BAIXA %1"_s.arg(b.first), "1"}}))
                    << "passo " << passo << " baixa " << b.first;
        }
    }
    // the sequence went through every kind of step
    EXPECT_GT(exclusoes, 0);
    EXPECT_GT(integrais, 0);
    EXPECT_GT(parciais, 0);
}

// Partial settlements that add up to the whole settle it without the total flag; a settlement
// dated before an earlier one still leaves the instalment settled (its latest occurrence is 11).
TEST_F(TitulosBaixasTest, ParciaisQueSomamOTotalLiquidam) {
    l_->Titulo(9001, "R", {"100.00"});
    l_->Baixa(9001, "R", 1, 1, "2026-03-20", "70.00");
    l_->Linha(9001, 9001, 90011, "100.00", "70.00", "N");
    l_->Baixa(9002, "R", 1, 1, "2026-03-15", "30.00");
    l_->Linha(9002, 9002, 90011, "30.00", "30.00", "N");
    EXPECT_EQ(l_->Aberto(90011), u"0.00"_s);
    EXPECT_EQ(l_->Status(90011), u"11"_s);
}

// A new paid row's occurrence beside an earlier row's: the latest of them by date, then by key, is
// 11 when nothing is left open, every other one 10, whichever of them is the new one.
TEST_F(TitulosBaixasTest, OcorrenciaDaLinhaNovaPelaDataEPelaChave) {
    struct Caso {
        const char* nome;
        const char* dataAnterior; // null: no earlier row
        const char* pagoAnterior;
        const char* abertoNova; // the open value the new row is given
        const char* dataNova;
        const char* pagoNova;
        const char* totalNova;
        std::vector<Linha> ocorrencias; // status, date, paid row; by date and key
    };
    const Caso casos[] = {
        {"only row, settling all", nullptr, nullptr, "100.00", "2026-03-10", "100.00", "S",
         {{"1", "2026-02-02", "<null>"}, {"11", "2026-03-10", "9002"}}},
        {"settles the rest, dated before the earlier one", "2026-03-20", "70.00", "30.00", "2026-03-15", "30.00", "N",
         {{"1", "2026-02-02", "<null>"}, {"10", "2026-03-15", "9002"}, {"11", "2026-03-20", "9001"}}},
        {"settles the rest on the earlier one's date", "2026-03-15", "70.00", "30.00", "2026-03-15", "30.00", "N",
         {{"1", "2026-02-02", "<null>"}, {"10", "2026-03-15", "9001"}, {"11", "2026-03-15", "9002"}}},
        {"settles the rest in full, dated after", "2026-03-15", "70.00", "30.00", "2026-03-18", "30.00", "S",
         {{"1", "2026-02-02", "<null>"}, {"10", "2026-03-15", "9001"}, {"11", "2026-03-18", "9002"}}},
        {"leaves something open", "2026-03-15", "30.00", "70.00", "2026-03-10", "20.00", "N",
         {{"1", "2026-02-02", "<null>"}, {"10", "2026-03-10", "9002"}, {"10", "2026-03-15", "9001"}}},
    };
    l_->Titulo(9001, "R", {"100.00"});
    for (const Caso& c : casos) {
        Sql("savepoint CASO");
        if (c.dataAnterior) {
            l_->Baixa(9001, "R", 1, 1, c.dataAnterior, c.pagoAnterior);
            l_->Linha(9001, 9001, 90011, "100.00", c.pagoAnterior, "N");
        }
        l_->Baixa(9002, "R", 1, 1, c.dataNova, c.pagoNova);
        l_->Linha(9002, 9002, 90011, c.abertoNova, c.pagoNova, c.totalNova);
        EXPECT_EQ(Le("select FK_STATUSPARCPAGARRECEBER, cast(DATA as varchar(10)), FK_PARCELASPAGASBAIXA "
                     "from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 90011 order by DATA, PK"),
                  c.ocorrencias)
            << c.nome;
        Sql("rollback to savepoint CASO");
    }
}

// A row moved to another instalment of the settlement takes its occurrence with it and gives the
// first instalment its open value back.
TEST_F(TitulosBaixasTest, LinhaQueMudaDeParcela) {
    l_->Titulo(9001, "P", {"100.00", "100.00"});
    l_->Baixa(9001, "P", 1, 1, "2026-03-05", "40.00");
    l_->Linha(9001, 9001, 90011, "100.00", "40.00", "N");
    Sql("update PARCELASPAGASBAIXA set FK_PARCELAPAGARRECEBER = 90012 where PK = 9001");
    EXPECT_EQ(l_->Aberto(90011), u"100.00"_s);
    EXPECT_EQ(l_->Status(90011), u"1"_s);
    EXPECT_EQ(l_->Aberto(90012), u"60.00"_s);
    EXPECT_EQ(l_->Status(90012), u"10"_s);
    EXPECT_EQ(
        Le("select FK_PARCPAGARRECEBER from HISTORICOPARCPAGARRECEBER where FK_PARCELASPAGASBAIXA = 9001"),
        (std::vector<Linha>{{"90012"}}));
    // moved onto an instalment whose open value it was not given
    l_->Baixa(9002, "P", 1, 1, "2026-03-06", "10.00");
    l_->Linha(9002, 9002, 90011, "100.00", "10.00", "N");
    EXPECT_EQ(Recusa(*tr_, u"update PARCELASPAGASBAIXA set FK_PARCELAPAGARRECEBER = 90012 where PK = 9002"_s),
              u"A parcela T9001/2 foi alterada por outra baixa. Consulte-a novamente."_s);
}

// What was paid equals the part settled plus interest and late fee less discount and rebates,
// and the part settled lies between 0 and the open value given.
TEST_F(TitulosBaixasTest, LinhaQueNaoFechaERecusada) {
    struct Caso {
        const char* valores; // VALORPARCELA, VALORPARCELAPAGO, VALORBAIXA, JUROS, MORA, DESCONTO, ABATIMENTOS
        bool aceita;
    };
    const Caso casos[] = {
        {"100.00, 100.00, 100.00, 0, 0, 0, 0", true},
        {"100.00, 100.00, 108.50, 5.00, 3.50, 0, 0", true}, // 100 + 5 + 3.50
        {"100.00, 100.00, 93.00, 0, 0, 2.00, 5.00", true},  // 100 - 2 - 5
        {"100.00, 40.00, 41.00, 1.00, 0, 0, 0", true},
        {"100.00, 100.00, 100.01, 0, 0, 0, 0", false},       // a cent invented
        {"100.00, 100.00, 108.49, 5.00, 3.50, 0, 0", false}, // a cent lost
        {"100.00, 100.01, 100.01, 0, 0, 0, 0", false},       // more than the open value
        {"100.00, -1.00, -1.00, 0, 0, 0, 0", false},         // a negative part
    };
    l_->Titulo(9001, "P", {"100.00"});
    l_->Baixa(9001, "P", 1, 1, "2026-03-05", "0");
    for (const Caso& c : casos) {
        Sql("savepoint CASO");
        const QString erro =
            Recusa(*tr_, u"insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, "
                         "VALORPARCELA, VALORPARCELAPAGO, VALORBAIXA, VALORJUROS, VALORMORA, VALORDESCONTO, "
                         "VALORABATIMENTOS, BAIXATOTAL) values (9001, 9001, 90011, %1, 'N')"_s.arg(
                             QLatin1String(c.valores)));
        EXPECT_EQ(erro.isEmpty(), c.aceita) << c.valores << ": " << erro.toStdString();
        // a negative amount is refused by name before the arithmetic is weighed
        if (!c.aceita) {
            EXPECT_TRUE(erro.contains(u"CK_PARCELASPAGASBAIXA_VALORES"_s) ||
                        (QString::fromLatin1(c.valores).contains(u'-') &&
                         erro.contains(u"Valor pago não pode ser negativo."_s)))
                << erro.toStdString();
        }
        Sql("rollback to savepoint CASO");
    }
}

// The bank movement: one per settlement that is not suppressed, has an account and a kind that
// moves money through it; a debit for payables, a credit for receivables, of the amount settled.
TEST_F(TitulosBaixasTest, MovimentoBancarioDaBaixa) {
    struct Caso {
        const char* lado;
        int tipo;
        int conta;
        const char* suprime;
        std::vector<Linha> movimentos;
    };
    const Caso casos[] = {
        {"P", 1, 1, "N", {{"D", "60.00", "2026-03-05", "B9001", "BAIXA 9001", "1"}}},
        {"R", 1, 1, "N", {{"C", "60.00", "2026-03-05", "B9001", "BAIXA 9001", "1"}}},
        {"P", 5, 2, "N", {{"D", "60.00", "2026-03-05", "B9001", "BAIXA 9001", "2"}}},
        {"P", 3, 1, "N", {}},  // credit card: the administrator pays later
        {"R", 4, 1, "N", {}},  // debit card
        {"R", 10, 1, "N", {}}, // discounted trade bills
        {"R", 11, 1, "N", {}}, // sale-return credit
        {"P", 1, 1, "S", {}},  // the movement exists already
        {"P", 1, 0, "N", {}},  // no account
    };
    for (const Caso& c : casos) {
        Sql("savepoint CASO");
        l_->Titulo(9001, c.lado, {"100.00"});
        l_->Baixa(9001, c.lado, c.tipo, c.conta, "2026-03-05", "60.00", c.suprime);
        l_->Linha(9001, 9001, 90011, "100.00", "60.00", "N");
        EXPECT_EQ(l_->Movimentos(9001), c.movimentos) << c.lado << " " << c.tipo << " " << c.suprime;
        Sql("rollback to savepoint CASO");
    }
}

TEST_F(TitulosBaixasTest, MovimentoAcompanhaABaixaESaiComEla) {
    // The company's last bank-entry number: the demonstration's opening balance, number 1, in a
    // fresh database; the numbers drawn by the program's earlier cases are kept by the series
    // although their rows were rolled back.
    const int ultimo =
        Le("select max(N) from (select IRESULT as N from P_SEQUENCIAATUAL(1, null, (select first 1 PK "
           "from TIPOCADASTRO where DESCRICAO = :D order by PK)) union all select max(LANCAMENTO) "
           "from MOVTOCONTACORRENTE where FK_EMPRESAS = 1)",
           {u"LANÇAMENTO BANCÁRIO"_s})[0][0]
            .toInt();
    ASSERT_GE(ultimo, 1);
    l_->Titulo(9001, "P", {"100.00"});
    l_->Baixa(9001, "P", 1, 1, "2026-03-05", "60.00");
    l_->Linha(9001, 9001, 90011, "100.00", "60.00", "N");
    const QString lancamento =
        Le("select LANCAMENTO from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 9001")[0][0];
    EXPECT_EQ(lancamento, QString::number(ultimo + 1)); // the next number of the company's series

    // reconciled meanwhile: its own clearing date stays
    Sql("update MOVTOCONTACORRENTE set DATACOMPENSACAO = '2026-03-09' where FK_BAIXAPAGARRECEBER = 9001");
    Sql("update BAIXAPAGARRECEBER set VALORPAGOBAIXA = 61.50, DATABAIXA = '2026-03-06', FK_CONTACORRENTE = "
        "2, "
        "DOCUMENTOBAIXA = 'CHQ 7', DESCRICAOHISTORICO = 'OUTRO' where PK = 9001");
    EXPECT_EQ(l_->Movimentos(9001),
              (std::vector<Linha>{{"D", "61.50", "2026-03-06", "CHQ 7", "OUTRO", "2"}}));
    EXPECT_EQ(Le("select LANCAMENTO, cast(DATACOMPENSACAO as varchar(10)) from MOVTOCONTACORRENTE "
                 "where FK_BAIXAPAGARRECEBER = 9001"),
              (std::vector<Linha>{{lancamento, "2026-03-09"}}));
    // the occurrence follows the settlement's date
    EXPECT_EQ(Le("select cast(DATA as varchar(10)) from HISTORICOPARCPAGARRECEBER where "
                 "FK_PARCELASPAGASBAIXA = 9001")[0][0],
              u"2026-03-06"_s);

    Sql("update BAIXAPAGARRECEBER set FK_TIPOPAGAMENTORECEBIMENTO = 3 where PK = 9001");
    EXPECT_TRUE(l_->Movimentos(9001).empty());
    Sql("update BAIXAPAGARRECEBER set FK_TIPOPAGAMENTORECEBIMENTO = 1 where PK = 9001");
    EXPECT_EQ(l_->Movimentos(9001).size(), 1u);

    Sql("delete from BAIXAPAGARRECEBER where PK = 9001");
    EXPECT_TRUE(l_->Movimentos(9001).empty());
    EXPECT_EQ(l_->Aberto(90011), u"100.00"_s);
}

// A cheque received into the settlement's account is deposited there at once: the settlement's
// own credit is the only movement. Deleting the settlement takes the cheque and the card sale.
TEST_F(TitulosBaixasTest, ChequeDepositadoNaoDuplicaMovimentoEExclusaoLevaChequeECartao) {
    l_->Titulo(9001, "R", {"100.00"});
    l_->Baixa(9001, "R", 2, 1, "2026-03-05", "100.00");
    l_->Linha(9001, 9001, 90011, "100.00", "100.00", "S");
    Sql("insert into CONTROLECHEQUE (PK, FK_BAIXAPAGARRECEBER, FK_EMPRESAS, FK_BANCOS, CHEQUE, DATAEMISSAO, "
        "DATAPARADEPOSITO, VALOR) values (9001, 9001, 1, 1, '000123', '2026-03-05', '2026-03-05', 100.00)");
    // rows of the cheque's history without keys get them from the generator
    Sql("insert into HISTORICOCHEQUE (FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) values (9001, 1, "
        "'2026-03-05')");
    Sql("insert into HISTORICOCHEQUE (FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA, "
        "FK_CONTACORRENTEDEPOSITO) "
        "values (9001, 8, '2026-03-05', 1)");
    EXPECT_EQ(
        Le("select count(*), count(distinct PK) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = 9001")[0],
        (Linha{"2", "2"}));
    EXPECT_EQ(Le("select count(*), cast(sum(VALOR) as varchar(20)) from MOVTOCONTACORRENTE where "
                 "FK_CONTACORRENTE = 1 "
                 "and DATAEMISSAO = '2026-03-05'")[0],
              (Linha{"1", "100.00"}));

    l_->Titulo(9002, "R", {"50.00"});
    l_->Baixa(9002, "R", 3, 0, "2026-03-05", "50.00");
    l_->Linha(9002, 9002, 90021, "50.00", "50.00", "S");
    Sql("insert into CONTROLECARTAO (PK, FK_BAIXAPAGARRECEBER, FK_EMPRESAS, NUMEROPARCELAS, VALORVENDA) "
        "values (9002, 9002, 1, 1, 50.00)");
    Sql("insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA) values "
        "(9002, 9002, 1, 50.00)");

    Sql("delete from BAIXAPAGARRECEBER where PK in (9001, 9002)");
    EXPECT_EQ(Le("select (select count(*) from CONTROLECHEQUE where PK = 9001), "
                 "(select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = 9001), "
                 "(select count(*) from CONTROLECARTAO where PK = 9002), "
                 "(select count(*) from PARCELASCONTROLECARTAO where FK_CONTROLECARTAO = 9002), "
                 "(select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER in (9001, 9002)) "
                 "from RDB$DATABASE")[0],
              (Linha{"0", "0", "0", "0", "0"}));
    EXPECT_EQ(l_->Aberto(90011), u"100.00"_s);
    EXPECT_EQ(l_->Status(90021), u"1"_s);
}

TEST_F(TitulosBaixasTest, ExclusaoComBaixaPosteriorERecusada) {
    l_->Titulo(9001, "P", {"100.00"});
    l_->Baixa(9001, "P", 1, 1, "2026-03-05", "40.00");
    l_->Linha(9001, 9001, 90011, "100.00", "40.00", "N");
    l_->Baixa(9002, "P", 1, 1, "2026-03-06", "10.00");
    l_->Linha(9002, 9002, 90011, "60.00", "10.00", "N");
    EXPECT_EQ(Recusa(*tr_, u"delete from BAIXAPAGARRECEBER where PK = 9001"_s),
              u"A parcela:T9001/1 possue uma ou mais baixas posteriores."_s);
    // what the earlier row settles cannot change under the later one either
    EXPECT_EQ(
        Recusa(
            *tr_,
            u"update PARCELASPAGASBAIXA set VALORPARCELAPAGO = 30.00, VALORBAIXA = 30.00 where PK = 9001"_s),
        u"A parcela:T9001/1 possue uma ou mais baixas posteriores."_s);
    EXPECT_EQ(l_->Aberto(90011), u"50.00"_s);
    EXPECT_EQ(Le("select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 9001")[0][0], u"1"_s);
    // the latest goes first, then the earlier one
    Sql("delete from BAIXAPAGARRECEBER where PK = 9002");
    Sql("delete from BAIXAPAGARRECEBER where PK = 9001");
    EXPECT_EQ(l_->Aberto(90011), u"100.00"_s);
}

// A row on an instalment that is renegotiated, cancelled, lost or settled is refused, and so is
// one that was given an open value the instalment no longer has.
TEST_F(TitulosBaixasTest, ParcelaForaDeAbertoOuAlteradaERecusada) {
    struct Caso {
        int status; // occurrence added before the settlement, 0 none
        const char* valorParcela;
        const char* mensagem; // nullptr: accepted
    };
    const Caso casos[] = {
        {0, "100.00", nullptr},
        {6, "100.00", nullptr}, // protest: still open to settlement
        {7, "100.00", "A parcela T9001/1 está na situação Renegociado e não admite baixa."},
        {8, "100.00", "A parcela T9001/1 está na situação Cancelado e não admite baixa."},
        {9, "100.00", "A parcela T9001/1 está na situação Perda e não admite baixa."},
        {0, "90.00", "A parcela T9001/1 foi alterada por outra baixa. Consulte-a novamente."},
    };
    for (const Caso& c : casos) {
        Sql("savepoint CASO");
        l_->Titulo(9001, "P", {"100.00"});
        if (c.status)
            Executa(*tr_, u"insert into HISTORICOPARCPAGARRECEBER (FK_PARCPAGARRECEBER, "
                          u"FK_STATUSPARCPAGARRECEBER, DATA) "
                          "values (90011, %1, '2026-03-01')"_s.arg(c.status));
        l_->Baixa(9001, "P", 1, 1, "2026-03-05", "10.00");
        const QString erro = Recusa(
            *tr_, u"insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, "
                  "VALORPARCELA, VALORPARCELAPAGO, VALORBAIXA, BAIXATOTAL) "
                  "values (9001, 9001, 90011, %1, 10.00, 10.00, 'N')"_s.arg(QLatin1String(c.valorParcela)));
        EXPECT_EQ(erro, c.mensagem ? QString::fromUtf8(c.mensagem) : QString())
            << c.status << " " << c.valorParcela;
        Sql("rollback to savepoint CASO");
    }
    // a settled instalment takes no further row, even for nothing
    l_->Titulo(9001, "P", {"100.00"});
    l_->Baixa(9001, "P", 1, 1, "2026-03-05", "100.00");
    l_->Linha(9001, 9001, 90011, "100.00", "100.00", "S");
    l_->Baixa(9002, "P", 1, 1, "2026-03-06", "0");
    EXPECT_EQ(
        Recusa(
            *tr_,
            u"insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, "
            "VALORPARCELA, VALORPARCELAPAGO, VALORBAIXA, BAIXATOTAL) values (9002, 9002, 90011, 0, 0, 0, 'N')"_s),
        u"A parcela T9001/1 está na situação Liquidado e não admite baixa."_s);
    // an instalment deleted after the user looked it up: said so, not "altered" with no name
    EXPECT_EQ(
        Recusa(
            *tr_,
            u"insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, "
            "VALORPARCELA, VALORPARCELAPAGO, VALORBAIXA, BAIXATOTAL) values (9003, 9002, 99999, 10, 10, 10, 'N')"_s),
        u"A parcela a baixar não existe mais: foi excluída por outro usuário. Consulte os títulos novamente."_s);
}

// A paid row joins a settlement of its título's side and company only, whether it is written new
// or moved to another settlement; when a row breaks that and a value's sign at once, the side is
// named.
TEST_F(TitulosBaixasTest, LinhaSoEntraNaBaixaDoLadoEDaEmpresaDoTitulo) {
    // (the instalment's open value: 100.00, then 90.00 once the first row is written)
    const auto linha = [](int pk, int baixa, const char* juros, const char* aberto = "90.00") {
        return u"insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, "
               "VALORPARCELA, VALORPARCELAPAGO, VALORBAIXA, VALORJUROS, BAIXATOTAL) "
               "values (%1, %2, 91011, %4, 10.00, 10.00, %3, 'N')"_s.arg(pk)
            .arg(baixa)
            .arg(QLatin1String(juros), QLatin1String(aberto));
    };
    const auto muda = [](int baixa) {
        return u"update PARCELASPAGASBAIXA set FK_BAIXAPAGARRECEBER = %1 where PK = 9110"_s.arg(baixa);
    };
    const QString lado = u"A parcela T9101/1 é de um título a receber e não entra na baixa 9101, que é a pagar."_s;
    const QString empresa = u"A parcela T9101/1 é de um título de outra empresa e não entra na baixa 9103."_s;
    struct Caso {
        const char* nome;
        QString sql;
        QString mensagem; // empty: accepted
    };
    const Caso casos[] = {
        {"new, into a payable settlement", linha(9111, 9101, "0"), lado},
        {"new, into another company's settlement", linha(9111, 9103, "0"), empresa},
        {"new, wrong side and a negative interest", linha(9111, 9101, "-1"), lado},
        {"moved to a payable settlement", muda(9101), lado},
        {"moved to another company's settlement", muda(9103), empresa},
        {"moved to another receivable settlement of its company", muda(9104), {}},
    };
    l_->Titulo(9101, "R", {"100.00"});
    l_->Baixa(9101, "P", 1, 0, "2026-03-05", "10.00");
    l_->Baixa(9102, "R", 1, 0, "2026-03-05", "10.00");
    Sql("insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, FK_TIPOPAGAMENTORECEBIMENTO, PAGARRECEBER, NUMEROBAIXA, "
        "DATABAIXA, VALORPAGOBAIXA, SUPRIMEINSERTMVTOBANCO) values (9103, 2, 1, 'R', 9103, '2026-03-05', 10.00, 'N')");
    l_->Baixa(9104, "R", 1, 0, "2026-03-05", "10.00");
    Executa(*tr_, linha(9110, 9102, "0", "100.00"));
    for (const Caso& c : casos) {
        Sql("savepoint CASO");
        EXPECT_EQ(Recusa(*tr_, c.sql), c.mensagem) << c.nome;
        Sql("rollback to savepoint CASO");
    }
}

// An approval is given to an amount, a due date and an account: changing any of them takes it
// away, whoever writes the change; other columns keep it, and the approval list, which approves
// and assigns the account in one update, approves.
TEST_F(TitulosBaixasTest, AprovacaoCaiQuandoValorVencimentoOuContaMudam) {
    struct Caso {
        const char* nome;
        const char* set;
        const char* aprovado;
    };
    const Caso casos[] = {
        {"value raised", "VALORPARCELA = 500.00, VALORTOTAL = 500.00, VALOREMABERTOPARCELA = 500.00", "N"},
        {"total alone", "VALORTOTAL = 90.00", "N"},
        {"due date", "DATAVENCIMENTO = '2026-03-11'", "N"},
        {"account", "FK_CONTACORRENTE = 2", "N"},
        {"account cleared", "FK_CONTACORRENTE = null", "N"},
        {"observation", "OBSERVACAO = 'NOTA', DOCUMENTOPARCELA = 'X1'", "S"},
        {"same values written again",
         "VALORTOTAL = 100.00, DATAVENCIMENTO = '2026-03-10', FK_CONTACORRENTE = 1", "S"},
        {"a client that keeps 'S' while raising", "APROVADO = 'S', VALORPARCELA = 100.01", "N"},
        {"withdrawn by hand", "APROVADO = 'N'", "N"},
    };
    for (const Caso& c : casos) {
        Sql("savepoint CASO");
        l_->Titulo(9001, "P", {"100.00"});
        Sql("update PARCPAGARRECEBER set FK_CONTACORRENTE = 1, APROVADO = 'N' where PK = 90011");
        Sql("update PARCPAGARRECEBER set APROVADO = 'S' where PK = 90011");
        ASSERT_EQ(Le("select APROVADO from PARCPAGARRECEBER where PK = 90011"), (std::vector<Linha>{{"S"}}));
        Executa(*tr_, u"update PARCPAGARRECEBER set %1 where PK = 90011"_s.arg(QString::fromUtf8(c.set)));
        EXPECT_EQ(Le("select APROVADO from PARCPAGARRECEBER where PK = 90011"),
                  (std::vector<Linha>{{c.aprovado}}))
            << c.nome;
        Sql("rollback to savepoint CASO");
    }
    // the approval list: an instalment not approved is approved with the account it is paid from
    l_->Titulo(9001, "P", {"100.00"});
    Sql("update PARCPAGARRECEBER set APROVADO = 'N' where PK = 90011");
    Sql("update PARCPAGARRECEBER set APROVADO = 'S', FK_CONTACORRENTE = 2, DATAVENCIMENTO = '2026-03-12' "
        "where PK = 90011");
    EXPECT_EQ(Le("select APROVADO, FK_CONTACORRENTE from PARCPAGARRECEBER where PK = 90011"),
              (std::vector<Linha>{{"S", "2"}}));
}

// A simplified payable is paid in one go and corrected through its own entry: the new amount of
// its instalment is the new amount of the payment that settled it (row, settlement total and bank
// movement); deleting the entry undoes its payment, and a settlement left with no row goes too.
TEST_F(TitulosBaixasTest, LancamentoSimplificadoPagoCorrigidoEExcluido) {
    const auto pagamento = [this](int baixa) {
        return Le("select L.VALORPARCELA || ' ' || L.VALORPARCELAPAGO || ' ' || L.VALORBAIXA || ' ' || "
                  "L.BAIXATOTAL || ' ' || B.VALORPAGOBAIXA from PARCELASPAGASBAIXA L "
                  "join BAIXAPAGARRECEBER B on B.PK = L.FK_BAIXAPAGARRECEBER where B.PK = :B order by L.PK",
                  {baixa});
    };
    l_->Titulo(9001, "P", {"100.00"}, 0, "100.00");
    Sql("update TITULOPAGARRECEBER set LCTOSIMPLIFICADO = 'S', VALORTOTAL = 100.00 where PK = 9001");
    l_->Baixa(9001, "P", 1, 1, "2026-03-05", "100.00");
    l_->Linha(9001, 9001, 90011, "100.00", "100.00", "S");
    ASSERT_EQ(l_->Status(90011), u"11"_s);

    // 100,00 typed for 120,00: the instalment is rewritten in its row, the payment follows
    Sql("update PARCPAGARRECEBER set VALORPARCELA = 120.00, VALORTOTAL = 120.00, DOCUMENTOPARCELA = "
        "'T9001-1/1' "
        "where PK = 90011");
    EXPECT_EQ(pagamento(9001), (std::vector<Linha>{{"120.00 120.00 120.00 S 120.00"}}));
    EXPECT_EQ(l_->Movimentos(9001),
              (std::vector<Linha>{{"D", "120.00", "2026-03-05", "B9001", "BAIXA 9001", "1"}}));
    EXPECT_EQ(l_->Aberto(90011), u"0.00"_s);
    EXPECT_EQ(l_->Status(90011), u"11"_s);
    // and down to 80,00
    Sql("update PARCPAGARRECEBER set VALORPARCELA = 80.00, VALORTOTAL = 80.00 where PK = 90011");
    EXPECT_EQ(pagamento(9001), (std::vector<Linha>{{"80.00 80.00 80.00 S 80.00"}}));
    EXPECT_EQ(l_->Movimentos(9001)[0][1], u"80.00"_s);

    // a settlement that also pays an ordinary payable keeps that one when the entry is deleted
    l_->Titulo(9002, "P", {"50.00"});
    Sql("update BAIXAPAGARRECEBER set VALORPAGOBAIXA = 130.00 where PK = 9001");
    l_->Linha(9002, 9001, 90021, "50.00", "50.00", "S");
    Sql("delete from TITULOPAGARRECEBER where PK = 9001");
    EXPECT_EQ(Le("select count(*) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = 9001"),
              (std::vector<Linha>{{"0"}}));
    EXPECT_EQ(pagamento(9001), (std::vector<Linha>{{"50.00 50.00 50.00 S 50.00"}}));
    EXPECT_EQ(l_->Movimentos(9001)[0][1], u"50.00"_s);
    EXPECT_EQ(l_->Status(90021), u"11"_s);

    // an entry whose settlement pays only it: the settlement and its movement go along
    l_->Titulo(9003, "P", {"70.00"}, 0, "70.00");
    Sql("update TITULOPAGARRECEBER set LCTOSIMPLIFICADO = 'S', VALORTOTAL = 70.00 where PK = 9003");
    l_->Baixa(9003, "P", 1, 1, "2026-03-06", "70.00");
    l_->Linha(9003, 9003, 90031, "70.00", "70.00", "S");
    // deleting its instalment alone (a packet that deletes the details first) undoes it the same way
    Sql("delete from PARCPAGARRECEBER where PK = 90031");
    Sql("delete from TITULOPAGARRECEBER where PK = 9003");
    EXPECT_EQ(Le("select count(*) from BAIXAPAGARRECEBER where PK = 9003"), (std::vector<Linha>{{"0"}}));
    EXPECT_TRUE(l_->Movimentos(9003).empty());
    EXPECT_EQ(Le("select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 90031"),
              (std::vector<Linha>{{"0"}}));
}

// A partly paid simplified entry: a new amount only changes what is left open; a later settlement
// of the instalment still refuses the deletion of the entry, naming the instalment.
TEST_F(TitulosBaixasTest, LancamentoSimplificadoParcialOuComBaixaPosterior) {
    l_->Titulo(9001, "P", {"100.00"}, 0, "100.00");
    Sql("update TITULOPAGARRECEBER set LCTOSIMPLIFICADO = 'S', VALORTOTAL = 100.00 where PK = 9001");
    l_->Baixa(9001, "P", 1, 1, "2026-03-05", "40.00");
    l_->Linha(9001, 9001, 90011, "100.00", "40.00", "N");
    Sql("update PARCPAGARRECEBER set VALORPARCELA = 120.00, VALORTOTAL = 120.00 where PK = 90011");
    EXPECT_EQ(Le("select cast(VALORBAIXA as varchar(20)) from PARCELASPAGASBAIXA where PK = 9001"),
              (std::vector<Linha>{{"40.00"}}));
    EXPECT_EQ(l_->Aberto(90011), u"80.00"_s);
    // two payments: both undone, the latest first
    l_->Baixa(9002, "P", 1, 1, "2026-03-06", "80.00");
    l_->Linha(9002, 9002, 90011, "80.00", "80.00", "S");
    Sql("delete from TITULOPAGARRECEBER where PK = 9001");
    EXPECT_EQ(Le("select count(*) from BAIXAPAGARRECEBER where PK in (9001, 9002)"),
              (std::vector<Linha>{{"0"}}));
}

// An ordinary instalment with paid rows is never deleted, and the refusal names it, whether the
// instalment or its título is deleted.
TEST_F(TitulosBaixasTest, ParcelaPagaNaoExcluidaComODocumentoNomeado) {
    l_->Titulo(9001, "P", {"100.00"});
    l_->Baixa(9001, "P", 1, 1, "2026-03-05", "100.00");
    l_->Linha(9001, 9001, 90011, "100.00", "100.00", "S");
    const QString recusa =
        u"As ocorrências de baixa da parcela T9001/1 são registradas pelas próprias baixas."_s;
    EXPECT_EQ(Recusa(*tr_, u"delete from PARCPAGARRECEBER where PK = 90011"_s), recusa);
    EXPECT_EQ(Recusa(*tr_, u"delete from TITULOPAGARRECEBER where PK = 9001"_s), recusa);
    EXPECT_EQ(Le("select count(*) from PARCELASPAGASBAIXA where PK = 9001"), (std::vector<Linha>{{"1"}}));
}

// Open value and settlement occurrences are the database's once the instalment has paid rows.
TEST_F(TitulosBaixasTest, ClienteNaoGravaValorEmAbertoNemOcorrenciaDeBaixa) {
    l_->Titulo(9001, "P", {"100.00", "100.00"});
    // no paid row yet: the título forms still write it
    Sql("update PARCPAGARRECEBER set VALORTOTAL = 80.00, VALOREMABERTOPARCELA = 80.00 where PK = 90012");
    EXPECT_EQ(l_->Aberto(90012), u"80.00"_s);

    l_->Baixa(9001, "P", 1, 1, "2026-03-05", "40.00");
    l_->Linha(9001, 9001, 90011, "100.00", "40.00", "N");
    const QString alterada = u"A parcela T9001/1 foi alterada por outra baixa. Consulte-a novamente."_s;
    EXPECT_EQ(Recusa(*tr_, u"update PARCPAGARRECEBER set VALOREMABERTOPARCELA = 100.00 where PK = 90011"_s),
              alterada);
    // other columns, and the same open value, are still written
    EXPECT_EQ(
        Recusa(
            *tr_,
            u"update PARCPAGARRECEBER set OBSERVACAO = 'X', VALOREMABERTOPARCELA = 60.00 where PK = 90011"_s),
        QString());
    // a new total changes what is left open
    Sql("update PARCPAGARRECEBER set VALORTOTAL = 120.00 where PK = 90011");
    EXPECT_EQ(l_->Aberto(90011), u"80.00"_s);
    Sql("update PARCPAGARRECEBER set VALORTOTAL = 40.00 where PK = 90011");
    EXPECT_EQ(l_->Aberto(90011), u"0.00"_s);
    EXPECT_EQ(l_->Status(90011), u"11"_s);
    Sql("update PARCPAGARRECEBER set VALORTOTAL = 100.00 where PK = 90011");
    EXPECT_EQ(l_->Status(90011), u"10"_s);

    const QString ocorrencia =
        u"As ocorrências de baixa da parcela T9001/1 são registradas pelas próprias baixas."_s;
    EXPECT_EQ(
        Recusa(
            *tr_,
            u"insert into HISTORICOPARCPAGARRECEBER (FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
            "values (90011, 11, '2026-03-20')"_s),
        ocorrencia);
    EXPECT_EQ(Recusa(*tr_, u"delete from HISTORICOPARCPAGARRECEBER where FK_PARCELASPAGASBAIXA = 9001"_s),
              ocorrencia);
    EXPECT_EQ(Recusa(*tr_, u"update HISTORICOPARCPAGARRECEBER set FK_STATUSPARCPAGARRECEBER = 11 "
                           "where FK_PARCELASPAGASBAIXA = 9001"_s),
              ocorrencia);
    // the manual occurrences are still the user's, but none that would hide the payment
    EXPECT_EQ(
        Recusa(
            *tr_,
            u"insert into HISTORICOPARCPAGARRECEBER (FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
            "values (90011, 6, '2026-03-20')"_s),
        u"A parcela T9001/1 tem baixas: a ocorrência não pode ser registrada depois delas."_s);
    EXPECT_EQ(
        Recusa(
            *tr_,
            u"insert into HISTORICOPARCPAGARRECEBER (FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
            "values (90011, 6, '2026-03-01')"_s),
        QString());
    EXPECT_EQ(
        Recusa(
            *tr_,
            u"update HISTORICOPARCPAGARRECEBER set OBSERVACAO = 'nota' where FK_PARCELASPAGASBAIXA = 9001"_s),
        QString());
}

// The apportionment of each paid row follows the título's percentages over the part the row
// settled, each list adding up to it exactly (the last row takes the cents left).
TEST_F(TitulosBaixasTest, AcertaApropriacaoDasBaixas) {
    Sql("insert into CENTROCUSTO (PK, FK_EMPRESAS, DESCRICAO, CODIGOCENTROCUSTO) values (9001, 1, 'ADM', "
        "9001)");
    Sql("insert into CENTROCUSTO (PK, FK_EMPRESAS, DESCRICAO, CODIGOCENTROCUSTO) values (9002, 1, 'VENDAS', "
        "9002)");
    for (int titulo : {9001, 9002}) {
        l_->Titulo(titulo, "P", {"100.00"});
        const char* classes[][2] = {{"2", "33.3333"}, {"4", "33.3333"}, {"5", "33.3334"}};
        for (const auto& c : classes)
            Executa(*tr_,
                    u"insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS, "
                    "FK_CLASSFINANCEIRA, VALOR, PERCENTUAL, DEBITOCREDITO) values "
                    "(next value for G_APROPRIACAOCLASSFINANCEIRA, %1, 1, %2, 33.33, %3, 'D')"_s.arg(titulo)
                        .arg(QLatin1String(c[0]), QLatin1String(c[1])));
        Executa(
            *tr_,
            u"insert into APROPRIACAOCENTROCUSTO (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS, FK_CENTROCUSTO, "
            "VALOR, PERCENTUAL) values (next value for G_APROPRIACAOCENTROCUSTO, %1, 1, 9001, 60, 60)"_s.arg(
                titulo));
        Executa(
            *tr_,
            u"insert into APROPRIACAOCENTROCUSTO (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS, FK_CENTROCUSTO, "
            "VALOR, PERCENTUAL) values (next value for G_APROPRIACAOCENTROCUSTO, %1, 1, 9002, 40, 40)"_s.arg(
                titulo));
    }
    // título 9001 settled at once; título 9002 in 50.00 and 50.00
    l_->Baixa(9001, "P", 1, 1, "2026-03-05", "100.00");
    l_->Linha(9001, 9001, 90011, "100.00", "100.00", "S");
    l_->Baixa(9002, "P", 1, 1, "2026-03-05", "50.00");
    l_->Linha(9002, 9002, 90021, "100.00", "50.00", "N");
    l_->Baixa(9003, "P", 1, 1, "2026-03-06", "50.00");
    l_->Linha(9003, 9003, 90021, "50.00", "50.00", "S");

    EXPECT_EQ(Le("select iResult from P_ACERTAAPROPBAIXAS(9001)")[0][0], u"5"_s);
    EXPECT_EQ(Le("select iResult from P_ACERTAAPROPBAIXAS(9002)")[0][0], u"10"_s);
    // run again: rewritten, not added
    EXPECT_EQ(Le("select iResult from P_ACERTAAPROPBAIXAS(9001)")[0][0], u"5"_s);

    const char* classes = "select cast(VALOR as varchar(20)), cast(DATA as varchar(10)), DEBITOCREDITO from "
                          "APROPRIACAOCLASSFINANCEIRA "
                          "where FK_PARCELASPAGASBAIXA = :L order by PK";
    const char* centros = "select cast(VALOR as varchar(20)) from APROPRIACAOCENTROCUSTO where "
                          "FK_PARCELASPAGASBAIXA = :L order by PK";
    // 100.00 x 33.3333% = 33.33 twice, the last 100.00 - 66.66 = 33.34
    EXPECT_EQ(Le(classes, {9001}),
              (std::vector<Linha>{
                  {"33.33", "2026-03-05", "D"}, {"33.33", "2026-03-05", "D"}, {"33.34", "2026-03-05", "D"}}));
    EXPECT_EQ(Le(centros, {9001}), (std::vector<Linha>{{"60.00"}, {"40.00"}}));
    // 50.00 x 33.3333% = 16.666665 -> 16.67 twice, the last 50.00 - 33.34 = 16.66
    for (int linha : {9002, 9003}) {
        EXPECT_EQ(Le(classes, {linha}),
                  (std::vector<Linha>{{"16.67", linha == 9002 ? "2026-03-05" : "2026-03-06", "D"},
                                      {"16.67", linha == 9002 ? "2026-03-05" : "2026-03-06", "D"},
                                      {"16.66", linha == 9002 ? "2026-03-05" : "2026-03-06", "D"}}))
            << linha;
        EXPECT_EQ(Le(centros, {linha}), (std::vector<Linha>{{"30.00"}, {"20.00"}})) << linha;
    }
    // the título's own apportionment is left as it was
    EXPECT_EQ(Le("select count(*), cast(sum(VALOR) as varchar(20)) from APROPRIACAOCLASSFINANCEIRA where "
                 "FK_TITULOPAGARRECEBER = 9001")[0],
              (Linha{"3", "99.99"}));
}

TEST_F(TitulosBaixasTest, TaxaDaAdministradoraPorQuantidadeDeParcelas) {
    Sql("insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME, CARTAOCREDITO) values (9001, 1, "
        "9001, 'ADM', 'S')");
    Sql("insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) "
        "values (9001, 9001, 1, 2.00)");
    Sql("insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) "
        "values (9002, 9001, 6, 4.10)");
    Sql("insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) "
        "values (9003, 9001, 3, 3.50)");
    struct Caso {
        int parcelas;
        const char* taxa;
    };
    // "up to" counts: 1 -> 2.00, 2..3 -> 3.50, 4..6 -> 4.10, beyond the last none (null)
    const Caso casos[] = {{0, "2.00"}, {1, "2.00"}, {2, "3.50"}, {3, "3.50"},
                          {4, "4.10"}, {6, "4.10"}, {7, "<null>"}};
    for (const Caso& c : casos)
        EXPECT_EQ(Le("select cast(nPercTaxaCredito as varchar(20)) from P_TAXAADMCARTAOCREDITO(9001, :N)",
                     {c.parcelas})[0][0],
                  QLatin1String(c.taxa))
            << c.parcelas;
    // as the lookups ask it: one row per administrator, also without rates
    EXPECT_EQ(Le("select A.PK, cast(T.nPercTaxaCredito as varchar(20)) from ADMCARTAOCREDITO A "
                 "left join P_TAXAADMCARTAOCREDITO(A.PK, 2) T on 1 = 1 where A.PK = 9001")[0],
              (Linha{"9001", "3.50"}));
}

TEST_F(TitulosBaixasTest, SaldoDaNotaDeEmpenho) {
    // the balance a client writes is not taken
    Sql("insert into NOTAEMPENHO (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, CODIGO, VALOR, SALDO) values (9001, 1, "
        "4, 'P', 'NE1', 1000.00, 5)");
    Sql("insert into NOTAEMPENHO (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, CODIGO, VALOR, SALDO) values (9002, 1, "
        "4, 'P', 'NE2', 500.00, 0)");
    auto saldos = [&] {
        return Le("select cast(SALDO as varchar(20)) from NOTAEMPENHO where PK in (9001, 9002) order by PK");
    };
    EXPECT_EQ(saldos(), (std::vector<Linha>{{"1000.00"}, {"500.00"}}));
    l_->Titulo(9001, "P", {"300.00"}, 9001, "300.00");
    l_->Titulo(9002, "P", {"200.00"}, 9001, "200.00");
    EXPECT_EQ(saldos(), (std::vector<Linha>{{"500.00"}, {"500.00"}}));
    Sql("update TITULOPAGARRECEBER set VALORORIGINAL = 250.00 where PK = 9001");
    EXPECT_EQ(saldos(), (std::vector<Linha>{{"550.00"}, {"500.00"}}));
    Sql("update TITULOPAGARRECEBER set FK_NOTAEMPENHO = 9002 where PK = 9002");
    EXPECT_EQ(saldos(), (std::vector<Linha>{{"750.00"}, {"300.00"}}));
    Sql("update NOTAEMPENHO set VALOR = 2000.00, SALDO = 0 where PK = 9001");
    EXPECT_EQ(saldos(), (std::vector<Linha>{{"1750.00"}, {"300.00"}}));
    Sql("delete from TITULOPAGARRECEBER where PK = 9001");
    EXPECT_EQ(saldos(), (std::vector<Linha>{{"2000.00"}, {"300.00"}}));
}

TEST_F(TitulosBaixasTest, ParcelaLevaEmpresaLadoEMoedaDoTitulo) {
    // the cash flow reads these copies instead of the título: a client's value is replaced, and a
    // título that changes company, side or currency passes the change to every instalment
    l_->Titulo(9001, "P", {"10.00", "20.00"});
    auto copias = [&] {
        return Le("select PK, EMPRESATITULO, PAGARRECEBERTITULO, coalesce(MOEDATITULO, 0) from PARCPAGARRECEBER "
                  "where FK_TITULOPAGARRECEBER = 9001 order by PK");
    };
    EXPECT_EQ(copias(), (std::vector<Linha>{{"90011", "1", "P", "0"}, {"90012", "1", "P", "0"}}));
    Sql("update PARCPAGARRECEBER set EMPRESATITULO = 2, PAGARRECEBERTITULO = 'R' where PK = 90011");
    EXPECT_EQ(copias()[0], (Linha{"90011", "1", "P", "0"}));
    Sql("update TITULOPAGARRECEBER set FK_EMPRESAS = 2, PAGARRECEBER = 'R', FK_MOEDAS = 1 where PK = 9001");
    EXPECT_EQ(copias(), (std::vector<Linha>{{"90011", "2", "R", "1"}, {"90012", "2", "R", "1"}}));
}

// ---------------------------------------------------------------------------------------------
// Fixed expenses

class DespesasFixasTest : public TitulosBaixasTest {
protected:
    // A template of company 1 for supplier 4 (code 4) with the register's defaults, then the
    // columns of `ajustes` (a SET list).
    void Modelo(int codigo, const QString& ajustes = {}) {
        Executa(
            *tr_,
            u"insert into DESPESASFIXAS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DESCRICAOHISTORICO, "
            "FK_TIPOPAGAMENTORECEBIMENTO, VALOR, VALORFIXO, MESESPARAMEDIA, DIAVENCIMENTO, QUANDOFERIADO, "
            "QTDEMESESCOBRANCA) values (%1, 1, 4, %1, 'ALUGUEL %1', 6, 100.00, 'S', 0, 10, 'P', 1)"_s.arg(
                codigo));
        if (!ajustes.isEmpty())
            Executa(*tr_, u"update DESPESASFIXAS set %1 where PK = %2"_s.arg(ajustes).arg(codigo));
    }
    // Generates the month for one template code; the number of títulos generated.
    QString Gera(int codigo, const char* mesAno) {
        return Consulta(*tr_, u"select count(*) from PROC_GERADESPESASFIXAS(:CI, :CF, 0, 0, 1, :M)"_s,
                        {codigo, codigo, QString::fromLatin1(mesAno)})[0][0];
    }
    // Due date, forecast date and value of the títulos of a template, by month.
    std::vector<Linha> Gerados(int codigo) {
        return Consulta(*tr_,
                        u"select cast(T.DATAEMISSAO as varchar(10)), cast(P.DATAVENCIMENTO as varchar(10)), "
                        "cast(P.DATAPREVISAO as varchar(10)), cast(T.VALORTOTAL as varchar(20)) from "
                        "TITULOPAGARRECEBER T "
                        "join PARCPAGARRECEBER P on P.FK_TITULOPAGARRECEBER = T.PK "
                        "where T.FK_DESPESASFIXAS = :D order by T.DATAEMISSAO"_s,
                        {codigo});
    }
};

TEST_F(DespesasFixasTest, TituloGeradoComUmaParcelaAbertaENaoConfirmado) {
    Modelo(9001, u"FK_CONTACORRENTE = 1, FK_HISTORICOS = 3"_s);
    EXPECT_EQ(Gera(9001, "03/2026"), u"1"_s);
    const auto t = Le("select T.PAGARRECEBER, T.FK_EMPRESAS, T.FK_ENTIDADES, T.DESPESAFIXACONFIRMADA, "
                      "T.QUANTIDADEPARCELAS, "
                      "cast(T.VALORORIGINAL as varchar(20)), T.DESCRICAOHISTORICO, T.FK_CONTACORRENTE, "
                      "T.FK_HISTORICOS, T.DOCUMENTO, "
                      "(select count(*) from PARCPAGARRECEBER P where P.FK_TITULOPAGARRECEBER = T.PK), "
                      "(select cast(max(P.VALOREMABERTOPARCELA) as varchar(20)) from PARCPAGARRECEBER P "
                      "where P.FK_TITULOPAGARRECEBER = T.PK), "
                      "(select max(S.FK_STATUS) from PARCPAGARRECEBER P, PROC_STATUSATUALPARCTITULO(P.PK) S "
                      "  where P.FK_TITULOPAGARRECEBER = T.PK) "
                      "from TITULOPAGARRECEBER T where T.FK_DESPESASFIXAS = 9001");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], (Linha{"P", "1", "4", "N", "1", "100.00", "ALUGUEL 9001", "1", "3", "9001-03/2026", "1",
                           "100.00", "1"}));
    // 10/03/2026 is a Tuesday
    EXPECT_EQ(Gerados(9001), (std::vector<Linha>{{"2026-03-01", "2026-03-10", "2026-03-10", "100.00"}}));
}

TEST_F(DespesasFixasTest, GerarDuasVezesNoMesNaoCriaNada) {
    Modelo(9001);
    EXPECT_EQ(Gera(9001, "03/2026"), u"1"_s);
    EXPECT_EQ(Gera(9001, "03/2026"), u"0"_s);
    EXPECT_EQ(Gera(9001, "04/2026"), u"1"_s);
    EXPECT_EQ(Gerados(9001).size(), 2u);
}

// Due day clamped to the month's end and moved by the holiday rule over weekends and the
// company's holidays (company 1: São Paulo, SP).
TEST_F(DespesasFixasTest, VencimentoNoFimDoMesENosFeriados) {
    struct Caso {
        int dia;
        const char* regra;
        const char* mes;
        const char* vencimento;
        const char* previsao;
    };
    const Caso casos[] = {
        {31, "M", "02/2026", "2026-02-28", "2026-03-02"}, // Saturday kept; forecast on Monday
        {31, "P", "02/2026", "2026-03-02", "2026-03-02"},
        {31, "A", "02/2026", "2026-02-27", "2026-02-27"},
        {21, "P", "04/2026", "2026-04-22", "2026-04-22"}, // Tiradentes, a Tuesday (national)
        {21, "A", "04/2026", "2026-04-20", "2026-04-20"},
        {21, "M", "04/2026", "2026-04-21", "2026-04-22"},
        {9, "P", "07/2026", "2026-07-10", "2026-07-10"}, // state holiday of SP, a Thursday
        {9, "A", "07/2026", "2026-07-08", "2026-07-08"},
        {30, "P", "04/2026", "2026-04-30", "2026-04-30"}, // a plain Thursday
    };
    int codigo = 9100;
    for (const Caso& c : casos) {
        ++codigo;
        Modelo(codigo, u"DIAVENCIMENTO = %1, QUANDOFERIADO = '%2'"_s.arg(c.dia).arg(QLatin1String(c.regra)));
        ASSERT_EQ(Gera(codigo, c.mes), u"1"_s) << codigo;
        const auto g = Gerados(codigo);
        EXPECT_EQ(g[0][1], QLatin1String(c.vencimento)) << c.dia << c.regra << c.mes;
        EXPECT_EQ(g[0][2], QLatin1String(c.previsao)) << c.dia << c.regra << c.mes;
    }
}

TEST_F(DespesasFixasTest, VigenciaEPeriodicidade) {
    struct Caso {
        int meses;
        const char* inicio;
        const char* fim;
        std::vector<const char*> gerados; // months of 2026 generated, from January to June
    };
    const Caso casos[] = {
        {1, "2026-01-15", nullptr, {"01", "02", "03", "04", "05", "06"}},
        {3, "2026-01-15", nullptr, {"01", "04"}},
        {2, "2026-02-01", "2026-04-30", {"02", "04"}},
        {6, nullptr, nullptr, {"01"}}, // no start: counted from January
        {1, "2026-03-31", "2026-05-01", {"03", "04", "05"}},
        {12, "2025-06-10", nullptr, {"06"}},
    };
    int codigo = 9200;
    for (const Caso& c : casos) {
        ++codigo;
        Modelo(codigo, u"QTDEMESESCOBRANCA = %1, VIGENCIAINICIAL = %2, VIGENCIAFINAL = %3"_s.arg(c.meses)
                           .arg(c.inicio ? u"'%1'"_s.arg(QLatin1String(c.inicio)) : u"null"_s)
                           .arg(c.fim ? u"'%1'"_s.arg(QLatin1String(c.fim)) : u"null"_s));
        QStringList gerados;
        for (int mes = 1; mes <= 6; ++mes) {
            const QString mm = u"%1"_s.arg(mes, 2, 10, QLatin1Char('0'));
            if (Gera(codigo, (mm + u"/2026"_s).toLatin1().constData()) == u"1"_s) gerados << mm;
        }
        QStringList esperados;
        for (const char* m : c.gerados)
            esperados << QLatin1String(m);
        EXPECT_EQ(gerados, esperados) << c.meses << " " << (c.inicio ? c.inicio : "-");
    }
}

// A variable value is the average of the values of the template's last títulos (as corrected
// at confirmation), rounded once to the cent, halves away from zero; the template's value when
// there is none yet.
TEST_F(DespesasFixasTest, ValorVariavelPelaMedia) {
    Modelo(9001, u"VALORFIXO = 'N', MESESPARAMEDIA = 2, VALOR = 50.00"_s);
    auto gera = [&](const char* mes, const char* corrigido) {
        Gera(9001, mes);
        Executa(
            *tr_,
            u"update TITULOPAGARRECEBER set VALORTOTAL = %1 where FK_DESPESASFIXAS = 9001 "
            "and DATAEMISSAO = (select max(DATAEMISSAO) from TITULOPAGARRECEBER where FK_DESPESASFIXAS = 9001)"_s
                .arg(QLatin1String(corrigido)));
    };
    gera("01/2026", "10.00"); // none before: 50.00
    gera("02/2026", "10.01"); // 10.00
    gera("03/2026", "20.00"); // (10.00 + 10.01) / 2 = 10.005 -> 10.01
    Gera(9001, "04/2026");    // (10.01 + 20.00) / 2 = 15.005 -> 15.01; January's left out
    const auto g = Le("select cast(VALORORIGINAL as varchar(20)) from TITULOPAGARRECEBER where "
                      "FK_DESPESASFIXAS = 9001 order by DATAEMISSAO");
    EXPECT_EQ(g, (std::vector<Linha>{{"50.00"}, {"10.00"}, {"10.01"}, {"15.01"}}));
    // and the instalment carries it
    EXPECT_EQ(Le("select cast(P.VALORTOTAL as varchar(20)), cast(P.VALOREMABERTOPARCELA as varchar(20)) from "
                 "PARCPAGARRECEBER P join TITULOPAGARRECEBER T "
                 "on T.PK = P.FK_TITULOPAGARRECEBER where T.FK_DESPESASFIXAS = 9001 and T.DATAEMISSAO = "
                 "'2026-04-01'")[0],
              (Linha{"15.01", "15.01"}));
}

TEST_F(DespesasFixasTest, ApropriacoesDoModelo) {
    Sql("insert into CENTROCUSTO (PK, FK_EMPRESAS, DESCRICAO, CODIGOCENTROCUSTO) values (9001, 1, 'A', "
        "9001)");
    Sql("insert into CENTROCUSTO (PK, FK_EMPRESAS, DESCRICAO, CODIGOCENTROCUSTO) values (9002, 1, 'B', "
        "9002)");
    Sql("insert into CENTROCUSTO (PK, FK_EMPRESAS, DESCRICAO, CODIGOCENTROCUSTO) values (9003, 1, 'C', "
        "9003)");
    Sql("insert into RATEIOCENTROCUSTO (PK, FK_EMPRESAS, CODIGO, DESCRICAO) values (9001, 1, 9001, "
        "'TERCOS')");
    Sql("insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, PERCENTUAL) "
        "values (9001, 9001, 9001, 33.3333)");
    Sql("insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, PERCENTUAL) "
        "values (9002, 9001, 9002, 33.3333)");
    Sql("insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, PERCENTUAL) "
        "values (9003, 9001, 9003, 33.3334)");
    Sql("insert into AREAS (PK, FK_EMPRESAS, DESCRICAO, CODIGO) values (9001, 1, 'LOJA', 9001)");
    Modelo(9001, u"FK_CLASSFINANCEIRA = 5, FK_RATEIOCENTROCUSTO = 9001, FK_AREASEMPRESA = 9001"_s);
    ASSERT_EQ(Gera(9001, "03/2026"), u"1"_s);
    const char* porTitulo = "(select PK from TITULOPAGARRECEBER where FK_DESPESASFIXAS = 9001)";
    EXPECT_EQ(Le((std::string("select FK_CLASSFINANCEIRA, cast(VALOR as varchar(20)), cast(cast(PERCENTUAL "
                              "as numeric(9,4)) as varchar(20)) from APROPRIACAOCLASSFINANCEIRA "
                              "where FK_TITULOPAGARRECEBER = ") +
                  porTitulo)
                     .c_str()),
              (std::vector<Linha>{{"5", "100.00", "100.0000"}}));
    EXPECT_EQ(Le((std::string("select FK_CENTROCUSTO, cast(VALOR as varchar(20)) from APROPRIACAOCENTROCUSTO "
                              "where FK_TITULOPAGARRECEBER = ") +
                  porTitulo + " order by PK")
                     .c_str()),
              (std::vector<Linha>{{"9001", "33.33"}, {"9002", "33.33"}, {"9003", "33.34"}}));
    EXPECT_EQ(Le((std::string("select FK_AREAS, cast(VALOR as varchar(20)) from APROPRIACAOAREAS where "
                              "FK_TITULOPAGARRECEBER = ") +
                  porTitulo)
                     .c_str()),
              (std::vector<Linha>{{"9001", "100.00"}}));
    EXPECT_EQ(
        Le((std::string(
                "select FK_RATEIOCENTROCUSTO, FK_RATEIOAREASEMPRESA from TITULOPAGARRECEBER where PK = ") +
            porTitulo)
               .c_str())[0],
        (Linha{"9001", "<null>"}));
}

TEST_F(DespesasFixasTest, FaixasDeCodigoEDeFornecedor) {
    Modelo(9001);
    Modelo(9002, u"FK_ENTIDADES = 3"_s); // supplier code 3
    struct Caso {
        int ci, cf, fi, ff;
        const char* gerados;
    };
    const Caso casos[] = {
        {9001, 9002, 0, 0, "2"},
        {9002, 0, 0, 0, "1"},
        {9001, 9002, 4, 4, "1"},
        {9001, 9002, 5, 0, "0"},
    };
    for (const Caso& c : casos) {
        Sql("savepoint CASO");
        EXPECT_EQ(Consulta(*tr_,
                           u"select count(*) from PROC_GERADESPESASFIXAS(:CI, :CF, :FI, :FF, 1, '05/2026')"_s,
                           {c.ci, c.cf, c.fi, c.ff})[0][0],
                  QLatin1String(c.gerados))
            << c.ci << " " << c.cf << " " << c.fi << " " << c.ff;
        Sql("rollback to savepoint CASO");
    }
}

// ---------------------------------------------------------------------------------------------
// A settlement's header pays what its paid rows pay, checked when the transaction that wrote them
// commits: header and rows in any order pass; a header above or below its rows is refused, the
// transaction stays open for its writer, who rolls it back, and nothing of it is left.

TEST(BaixaConferidaNaConfirmacao, CabecalhoDiferenteDasLinhasRecusadoAoConfirmar) {
    // One row of 100.00 open: settles 60.00 with interest 5.00 and late fee 1.50, less discount
    // 2.00 and rebate 0.25: 60.00 + 5.00 + 1.50 - 2.00 - 0.25 = 64.25 paid.
    struct Caso {
        const char* nome;
        const char* cabecalho;       // the header's amount when inserted
        const char* depois;          // the header's amount set after the row (null: unchanged)
        const char* recusa;          // the refusal, null when accepted
    };
    const Caso casos[] = {
        {"cabeçalho igual às linhas", "64.25", nullptr, nullptr},
        {"cabeçalho zerado e acertado depois da linha", "0", "64.25", nullptr},
        {"cabeçalho maior que as linhas", "64.26", nullptr,
         "O valor pago da baixa %1 (64.26) difere da soma das parcelas pagas (64.25)."},
        {"cabeçalho menor que as linhas", "64.24", nullptr,
         "O valor pago da baixa %1 (64.24) difere da soma das parcelas pagas (64.25)."},
        {"cabeçalho acertado para menos depois da linha", "64.25", "60.00",
         "O valor pago da baixa %1 (60.00) difere da soma das parcelas pagas (64.25)."},
    };
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    int titulo = 9100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++titulo;
        const int parcela = titulo * 10 + 1;
        const int baixa = titulo * 10 + 5;
        {
            TCvTransaction tr(db);
            Lancamentos(tr).Titulo(titulo, "P", {"100.00"});
            tr.Commit();
        }
        TCvTransaction tr(db);
        Lancamentos(tr).Baixa(baixa, "P", 1, 0, "2026-03-20", c.cabecalho, "S");
        Executa(tr, u"insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, "
                    "FK_ENTIDADES, VALORPARCELA, VALORPARCELAPAGO, VALORJUROS, VALORMORA, VALORDESCONTO, "
                    "VALORABATIMENTOS, VALORBAIXA, BAIXATOTAL) "
                    "values (%1, %1, %2, 4, 100.00, 60.00, 5.00, 1.50, 2.00, 0.25, 64.25, 'N')"_s.arg(baixa)
                        .arg(parcela));
        if (c.depois)
            Executa(tr, u"update BAIXAPAGARRECEBER set VALORPAGOBAIXA = %1 where PK = %2"_s.arg(
                            QLatin1String(c.depois))
                            .arg(baixa));
        QString erro;
        try {
            tr.Commit();
        } catch (const EDatabaseError& e) {
            erro = e.Message();
        }
        if (!c.recusa) {
            EXPECT_EQ(erro, QString());
        } else {
            EXPECT_TRUE(erro.contains(QString::fromUtf8(c.recusa).arg(baixa))) << erro.toStdString();
            ASSERT_TRUE(tr.Active());
            tr.Rollback();
        }
        TCvTransaction le(db, TransactionMode::ReadOnly);
        Lancamentos l(le);
        EXPECT_EQ(Consulta(le, u"select count(*) from BAIXAPAGARRECEBER where PK = :B"_s, {baixa})[0][0],
                  c.recusa ? u"0"_s : u"1"_s);
        EXPECT_EQ(l.Aberto(parcela), c.recusa ? u"100.00"_s : u"40.00"_s);
    }
}

// A stored settlement changed later in a transaction of its own: its amount alone, or a row
// taken away while the header stays, is refused; the whole settlement deleted goes.
TEST(BaixaConferidaNaConfirmacao, AlteracaoPosteriorQueDesfazASomaRecusada) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    {
        TCvTransaction tr(db);
        Lancamentos l(tr);
        l.Titulo(9201, "R", {"100.00", "50.00"});
        // one settlement of both instalments: 100.00 + 20.00 = 120.00
        l.Baixa(92015, "R", 1, 0, "2026-03-20", "120.00", "S");
        l.Linha(92016, 92015, 92011, "100.00", "100.00", "S");
        l.Linha(92017, 92015, 92012, "50.00", "20.00", "N");
        tr.Commit();
    }
    const char* const alteracoes[] = {
        "update BAIXAPAGARRECEBER set VALORPAGOBAIXA = 100.00 where PK = 92015",
        "update BAIXAPAGARRECEBER set VALORPAGOBAIXA = 150.00 where PK = 92015",
        "delete from PARCELASPAGASBAIXA where PK = 92017",
    };
    const char* const somas[] = {"(100.00) difere da soma das parcelas pagas (120.00)",
                                 "(150.00) difere da soma das parcelas pagas (120.00)",
                                 "(120.00) difere da soma das parcelas pagas (100.00)"};
    for (size_t i = 0; i < std::size(alteracoes); ++i) {
        SCOPED_TRACE(alteracoes[i]);
        TCvTransaction tr(db);
        Executa(tr, QString::fromLatin1(alteracoes[i]));
        try {
            tr.Commit();
            ADD_FAILURE() << "confirmada";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(u"O valor pago da baixa 92015 "_s + QLatin1String(somas[i])))
                << e.Message().toStdString();
        }
        if (tr.Active()) tr.Rollback();
    }
    {
        TCvTransaction tr(db);
        Executa(tr, u"delete from BAIXAPAGARRECEBER where PK = 92015"_s);
        EXPECT_NO_THROW(tr.Commit());
    }
    TCvTransaction le(db, TransactionMode::ReadOnly);
    Lancamentos l(le);
    EXPECT_EQ(l.Aberto(92011), u"100.00"_s);
    EXPECT_EQ(l.Aberto(92012), u"50.00"_s);
}

// An older database, without the commit check, takes it from the upgrade (sql/139 then
// atualizacao/047, the first run over what it already has); a header that pays less than its row
// is committed before and refused after.
TEST(BaixaConferidaNaConfirmacao, AtualizacaoDeBancoAntigo) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, u"DROP TRIGGER CV_CONFEREBAIXASCOMMIT;\n"
                         "DROP TRIGGER BAIXAPAGARRECEBER_CONFERE;\n"
                         "DROP TRIGGER PARCELASPAGASBAIXA_CONFERE;\n"_s);
    const auto baixaMenor = [&](int titulo) {
        TCvTransaction tr(db);
        Lancamentos l(tr);
        l.Titulo(titulo, "R", {"100.00"});
        l.Baixa(titulo * 10 + 5, "R", 1, 0, "2026-03-20", "90.00", "S");
        l.Linha(titulo * 10 + 6, titulo * 10 + 5, titulo * 10 + 1, "100.00", "100.00", "S");
        try {
            tr.Commit();
            return QString();
        } catch (const EDatabaseError& e) {
            tr.Rollback();
            return e.Message();
        }
    };
    EXPECT_EQ(baixaMenor(9301), QString());
    for (const QString& script : {u":/db/sql/139_baixas_conferidas_confirmacao.sql"_s,
                                  u":/db/atualizacao/047_baixas_conferidas_confirmacao.sql"_s})
        ExecuteSqlScript(db, LeScriptBancoDados(script));
    EXPECT_TRUE(baixaMenor(9302).contains(u"O valor pago da baixa 93025 (90.00) difere da soma das parcelas pagas "
                                          "(100.00)."_s));
    TCvTransaction le(db, TransactionMode::ReadOnly);
    EXPECT_EQ(Consulta(le, u"select count(*) from BAIXAPAGARRECEBER where PK = 93025"_s)[0][0], u"0"_s);
}

// ---------------------------------------------------------------------------------------------
// Two stations settling the same instalment, each on an attachment of its own: the second one's
// row meets the first one's lock; when the first commits, the second is told the instalment
// changed; when it rolls back, the second goes through.

TEST(BaixaConcorrente, PrimeiraConfirmadaVenceSegundaRecusada) {
    struct Caso {
        bool primeiraConfirma;
        const char* totalPrimeira; // the first one settles in full or in part
    };
    const Caso casos[] = {{true, "S"}, {true, "N"}, {false, "S"}};
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase a, b;
    banco.Configura(a);
    banco.Configura(b);
    a.Open();
    b.Open();
    int titulo = 9000;
    for (const Caso& c : casos) {
        ++titulo;
        const int parcela = titulo * 10 + 1;
        {
            TCvTransaction tr(a);
            Lancamentos(tr).Titulo(titulo, "R", {"100.00"});
            tr.Commit();
        }
        TCvTransaction ta(a);
        TCvTransaction tb(b);
        Lancamentos la(ta);
        Lancamentos lb(tb);
        la.Baixa(titulo * 10 + 1, "R", 1, 1, "2026-03-05",
                 QLatin1String(c.totalPrimeira) == u"S"_s ? "100.00" : "30.00");
        if (QLatin1String(c.totalPrimeira) == u"S"_s)
            la.Linha(titulo * 10 + 1, titulo * 10 + 1, parcela, "100.00", "100.00", "S");
        else
            la.Linha(titulo * 10 + 1, titulo * 10 + 1, parcela, "100.00", "30.00", "N");

        // the second station read the same open value, 100.00
        lb.Baixa(titulo * 10 + 2, "R", 1, 1, "2026-03-05", "100.00");
        try {
            lb.Linha(titulo * 10 + 2, titulo * 10 + 2, parcela, "100.00", "100.00", "S");
            ADD_FAILURE() << "a segunda baixa não encontrou a parcela travada";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.IsLockConflict()) << e.FullMessage().toStdString();
        }

        if (c.primeiraConfirma)
            ta.Commit();
        else
            ta.Rollback();

        // the client's retry
        const QString erro =
            Recusa(tb, u"insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, "
                       "VALORPARCELA, VALORPARCELAPAGO, VALORBAIXA, BAIXATOTAL) "
                       "values (%1, %1, %2, 100.00, 100.00, 100.00, 'S')"_s.arg(titulo * 10 + 2)
                           .arg(parcela));
        // refused, the second station lets its settlement go; else it commits it
        if (c.primeiraConfirma) {
            EXPECT_EQ(erro,
                      u"A parcela T%1/1 foi alterada por outra baixa. Consulte-a novamente."_s.arg(titulo));
            tb.Rollback();
        } else {
            EXPECT_EQ(erro, QString());
            tb.Commit();
        }

        TCvTransaction tr(a, TransactionMode::ReadOnly);
        Lancamentos l(tr);
        EXPECT_EQ(Consulta(tr, u"select count(*) from PARCELASPAGASBAIXA where FK_PARCELAPAGARRECEBER = :P"_s,
                           {parcela})[0][0],
                  u"1"_s);
        const bool parcial = c.primeiraConfirma && QLatin1String(c.totalPrimeira) == u"N"_s;
        EXPECT_EQ(l.Aberto(parcela), parcial ? u"70.00"_s : u"0.00"_s);
        EXPECT_EQ(l.Status(parcela), parcial ? u"10"_s : u"11"_s);
    }
}

} // namespace
