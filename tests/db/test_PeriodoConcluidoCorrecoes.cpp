// A concluded period stays closed and a correction carries every row tied to it, asked of the
// database itself with rows a form would never send (forged requests and other programs meet the
// same rules): new movements inside a concluded reconciliation, by hand, by a settlement or by a
// cheque; clearing dates before issue dates; an instalment's total below what was paid or below
// zero; a boleto's rebate above its value; a simplified entry paid by an issued cheque; commitment
// notes of another entity and numbers that differ only in case and blanks.
#include "BancoTeste.h"
#include "db/AtualizacaoBanco.h"
#include "platform/firebird/Script.h"

using namespace Qt::StringLiterals;
using namespace dbteste;

namespace {

// Sends raw SQL to the database and compares the message it answers with, or the rows it keeps,
// with what each rule demands. The helpers only build insert statements as text: Grava commits a
// test's starting rows, then Recusa tries each case on top of them and undoes it, so the cases of
// one test all start from the same committed state. The tests share db_, and each commits its rows
// under its own block of keys (91xx, 92xx, 93xx and so on), which a new test must keep to. Account
// 1 is concluded up to 31/03/2020 by one test, while the others date their settlements in 2026,
// outside that period.
class PeriodoConcluidoCorrecoes : public SuiteComBanco<TipoBanco::Principal> {
protected:
    // Runs the statements in one transaction, rolled back: the database's message, or "" when
    // every statement was taken.
    static QString Recusa(const QStringList& comandos) {
        // Nothing here ever commits. After a refusal the function returns from the catch block
        // without an explicit Rollback, so ending the transaction is left to the destructor of tr.
        TCvTransaction tr(*db_);
        try {
            // The statements run in order and stop at the first one refused, so a message may come
            // from a preparatory statement as well as from the one under test. That is why the
            // cases compare the wording and not merely the fact of a refusal.
            for (const QString& c : comandos)
                Executa(tr, c);
        } catch (const EDatabaseError& e) {
            // Only database errors become a result; any other exception leaves the helper and
            // fails the test.
            return e.Message();
        }
        tr.Rollback();
        return {};
    }
    static void Grava(const QStringList& comandos) {
        TCvTransaction tr(*db_);
        // No catch here: a starting row that is refused throws past the Commit and ends the test,
        // instead of letting its cases run on half of their data.
        for (const QString& c : comandos)
            Executa(tr, c);
        tr.Commit();
    }
    // A movement of company 1: its account, direction, value, issue date, clearing date ("" none)
    // and linked flag.
    static QString Movimento(int pk, int conta, const char* dc, const char* valor, const char* emissao,
                             const char* compensacao, const char* vinculado = "N") {
        // %6 is the only date marker without quotes in the SQL, because its argument brings them
        // along: '2020-03-02' quoted for a date, a bare null for "". The value is also unquoted,
        // so it must be a number written with a point, such as 98.5. The key fills both %1
        // markers, giving 'MOV 9100' as the history of movement 9100.
        return u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, "
               "DEBITOCREDITO, VALOR, DATAEMISSAO, DATACOMPENSACAO, VINCULADO) values (%1, 1, %2, 'MOV %1', "
               "'%3', "
               "%4, '%5', %6, '%7')"_s.arg(pk)
                   .arg(conta)
                   .arg(QLatin1String(dc), QLatin1String(valor), QLatin1String(emissao),
                        *compensacao ? u"'%1'"_s.arg(QLatin1String(compensacao)) : u"null"_s,
                        QLatin1String(vinculado));
    }
    // A payable título of company 1, entity 4, with one instalment (key título * 10 + 1, document
    // "T<título>-1/1") of `valor`; simplified or not.
    static QStringList Titulo(int pk, const char* valor, bool simplificado) {
        // The título comes first because its instalment refers to it. For key 9110 and "300" the
        // instalment is 91101, document T9110-1/1, with value, total and open amount all 300, that
        // is, nothing paid yet.
        return {
            u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, DATAEMISSAO, "
            u"VALORTOTAL, "
            "VALORORIGINAL, DOCUMENTO, QUANTIDADEPARCELAS, LCTOSIMPLIFICADO) values (%1, 1, 4, 'P', "
            "'2026-02-02', "
            "%2, %2, 'T%1', 1, '%3')"_s.arg(pk)
                .arg(QLatin1String(valor), simplificado ? u"S"_s : u"N"_s),
            u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, NUMERODAPARCELA, "
            "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (%1, %2, "
            "'T%2-1/1', "
            "1, '2026-03-10', %3, %3, %3, 'N')"_s.arg(pk * 10 + 1)
                .arg(pk)
                .arg(QLatin1String(valor))};
    }
    // Settlement `baixa` of account 1 dated `data` (payment kind `tipo`, its movement suppressed or
    // not) with one paid row settling `pago` of the instalment's `valorParcela`.
    static QStringList Baixa(int baixa, int parcela, const char* data, const char* valorParcela,
                             const char* pago, bool total, int tipo = 1, bool suprime = false) {
        // The key `baixa` serves both the settlement and its paid row, so the two can be looked up
        // by the same number. `pago` goes into the settlement's total and both paid columns of the
        // row, with interest, late charge, discount and rebate at zero, so the amounts agree.
        // `valorParcela` is what is due before this payment: after 30 paid out of 100, the next
        // call passes 70.
        return {
            u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_TIPOPAGAMENTORECEBIMENTO, "
            "PAGARRECEBER, NUMEROBAIXA, DOCUMENTOBAIXA, DATABAIXA, DESCRICAOHISTORICO, VALORPAGOBAIXA, "
            "SUPRIMEINSERTMVTOBANCO) values (%1, 1, 1, %2, 'P', %1, 'B%1', '%3', 'BAIXA %1', %4, '%5')"_s
                .arg(baixa)
                .arg(tipo)
                .arg(QLatin1String(data), QLatin1String(pago), suprime ? u"S"_s : u"N"_s),
            u"insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, "
            u"FK_ENTIDADES, "
            "VALORPARCELA, VALORPARCELAPAGO, VALORBAIXA, VALORJUROS, VALORMORA, VALORDESCONTO, "
            "VALORABATIMENTOS, "
            "BAIXATOTAL) values (%1, %1, %2, 4, %3, %4, %4, 0, 0, 0, 0, '%5')"_s.arg(baixa)
                .arg(parcela)
                .arg(QLatin1String(valorParcela), QLatin1String(pago), total ? u"S"_s : u"N"_s)};
    }
    // The balance is cast to text so that it is compared digit by digit, as "700.00", with no
    // floating point rounding. The account is fixed at 1.
    static QString Saldo(const char* data) {
        return Um(u"select cast(NSALDO as varchar(20)) from P_SALDOCONTACORRENTE(1, '%1')"_s.arg(
            QLatin1String(data)));
    }
};

// Account 1 concluded up to 31/03/2020 with 700,00 at that date: whatever writes a movement dated
// on or before it (by issue or clearing) is refused, names both dates and books nothing; the
// balance of the concluded month stays 700,00. A movement after it is taken, but never cleared
// before it was issued.
TEST_F(PeriodoConcluidoCorrecoes, PeriodoConcluidoNaoRecebeLancamentoNovo) {
    // The conclusion date is set last: movement 9100, of 02/03/2020, could not be inserted in
    // account 1 once the period was closed. Movement 9101 lies after the period and 9102 in
    // another account, ready for the cases that move them into it.
    Grava({Movimento(9100, 1, "C", "700", "2020-03-02", "2020-03-02"),
           Movimento(9101, 1, "D", "40", "2020-04-05", "2020-04-05"),
           Movimento(9102, 2, "D", "30", "2020-03-10", "2020-03-10"),
           u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '2020-03-31' where PK = 1"_s});
    // Only the credit of 700 counts: the debit of 40 is from April and the debit of 30 belongs to
    // account 2. The test stops here if the starting balance differs, since every case below
    // compares with it.
    ASSERT_EQ(Saldo("2020-03-31"), u"700.00"_s);
    // The text ends just before the kind of date, so each case adds "emissão" or "compensação" and
    // the day, proving which of the two dates caused the refusal.
    const QString fechado = u"Data inferior a conclusão da conciliação da Conta Corrente. A conta 56789 está "
                            "conciliada até 31/03/2020 e o lançamento tem data de "_s;
    const QString antes = u"Data de compensação não pode ser inferior à data do lançamento"_s;
    struct Caso {
        const char* descricao;
        QStringList sql;
        QString mensagem; // empty: accepted
    };
    // Título, instalment and settlement go in one list, hence one transaction. The second list has
    // the same shape with 18/04 in place of 18/03, so the date alone decides between refusal and
    // acceptance.
    QStringList baixa = Titulo(9110, "300", false);
    baixa += Baixa(9110, 91101, "2020-03-18", "300", "300", true);
    QStringList baixaDepois = Titulo(9111, "300", false);
    baixaDepois += Baixa(9111, 91111, "2020-04-18", "300", "300", true);
    // Key 9120 can be used again and again because each case is rolled back. The credit issued on
    // 10/04 and cleared on 20/03 breaks both rules, and the closed period is the one expected to
    // answer; the clearing of 05/04 against an issue of 10/04 lies wholly after the period, so
    // only the order of dates can refuse it. The days 31/03 and 01/04 mark the two sides of the
    // limit: the concluded day itself is closed, the next one is open.
    const Caso casos[] = {
        {"débito de 250,00 em 15/03",
         {Movimento(9120, 1, "D", "250", "2020-03-15", "2020-03-15")},
         fechado + u"emissão 15/03/2020"_s},
        {"débito vinculado de 80,00 em 16/03",
         {Movimento(9120, 1, "D", "80", "2020-03-16", "", "S")},
         fechado + u"emissão 16/03/2020"_s},
        {"crédito emitido em 10/04 e compensado em 20/03",
         {Movimento(9120, 1, "C", "98.5", "2020-04-10", "2020-03-20")},
         fechado + u"compensação 20/03/2020"_s},
        {"no último dia concluído",
         {Movimento(9120, 1, "C", "98.5", "2020-03-31", "2020-03-31")},
         fechado + u"emissão 31/03/2020"_s},
        {"baixa de 18/03 com seu movimento", baixa, fechado + u"emissão 18/03/2020"_s},
        {"cheque emitido em 20/03",
         {u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO, "
          u"FAVORECIDO) "
          "values (9130, 1, 1, 990130, 75, '2020-03-20', 'FORNECEDOR')"_s},
         fechado + u"emissão 20/03/2020"_s},
        {"movimento levado para 30/03",
         {u"update MOVTOCONTACORRENTE set DATAEMISSAO = '2020-03-30', "
          "DATACOMPENSACAO = '2020-03-30' where PK = 9101"_s},
         fechado + u"emissão 30/03/2020"_s},
        {"movimento de outra conta trazido para a conta concluída",
         {u"update MOVTOCONTACORRENTE set FK_CONTACORRENTE = 1 where PK = 9102"_s},
         fechado + u"emissão 10/03/2020"_s},
        {"compensado antes de emitido, fora do período",
         {Movimento(9120, 1, "C", "10", "2020-04-10", "2020-04-05")},
         antes + u" (05/04/2020 antes de 10/04/2020)."_s},
        {"compensação movida para antes da emissão",
         {u"update MOVTOCONTACORRENTE set DATACOMPENSACAO = '2020-04-04' where PK = 9101"_s},
         antes},
        {"débito em 01/04", {Movimento(9120, 1, "D", "250", "2020-04-01", "2020-04-01")}, {}},
        {"vinculado em 01/04 sem compensação", {Movimento(9120, 1, "D", "250", "2020-04-01", "", "S")}, {}},
        {"baixa de 18/04 com seu movimento", baixaDepois, {}},
        {"movimento da outra conta em março", {Movimento(9120, 2, "D", "5", "2020-03-15", "2020-03-15")}, {}},
        {"só o texto do movimento de depois",
         {u"update MOVTOCONTACORRENTE set DESCRICAOHISTORICO = 'TARIFA' where PK = 9101"_s},
         {}},
    };
    for (const Caso& c : casos) {
        const QString erro = Recusa(c.sql);
        if (c.mensagem.isEmpty())
            EXPECT_TRUE(erro.isEmpty()) << c.descricao << ": " << erro.toStdString();
        else
            EXPECT_TRUE(erro.contains(c.mensagem)) << c.descricao << ": " << erro.toStdString();
        // Checked after accepted cases too: the balance is read once the case has been undone, so
        // a difference would mean that something survived the rollback and would spoil the cases
        // that follow.
        EXPECT_EQ(Saldo("2020-03-31"), u"700.00"_s) << c.descricao;
    }
    // Neither the settlement nor the cheque may stay behind when the movement it brings is
    // refused.
    EXPECT_EQ(Um(u"select count(*) from BAIXAPAGARRECEBER where PK = 9110"_s), u"0"_s);
    EXPECT_EQ(Um(u"select count(*) from COPIACHEQUE where PK = 9130"_s), u"0"_s);
}

// An instalment's total never drops below what its paid rows settled: a partly paid simplified
// entry and an ordinary título alike; the simplified entry paid in full by one row still carries
// its payment to the new amount.
TEST_F(PeriodoConcluidoCorrecoes, TotalDaParcelaNuncaAbaixoDoPago) {
    // Three starting points: 9200 is simplified with 50 of 100 paid, 9201 is ordinary with 30 and
    // 20 paid by two settlements, and 9203 is simplified and paid in full by one row. Settlement
    // 9202 has no título of its own number; it is the second payment of instalment 92011.
    QStringList parcial = Titulo(9200, "100", true);
    parcial += Baixa(9200, 92001, "2026-03-05", "100", "50", false);
    QStringList comum = Titulo(9201, "100", false);
    comum += Baixa(9201, 92011, "2026-03-05", "100", "30", false);
    comum += Baixa(9202, 92011, "2026-03-06", "70", "20", false);
    QStringList inteiro = Titulo(9203, "100", true);
    inteiro += Baixa(9203, 92031, "2026-03-05", "100", "100", true);
    Grava(parcial + comum + inteiro);
    // Total, open amount and status are joined into one text, such as "100.00 50.00 10", so that
    // one comparison covers all three. In the expected values below the status is 10 while
    // something is open and 11 when nothing is.
    const auto parcela = [](int pk) {
        return Um(
            u"select VALORTOTAL || ' ' || VALOREMABERTOPARCELA || ' ' || "
            "(select FK_STATUS from PROC_STATUSATUALPARCTITULO(P.PK)) from PARCPAGARRECEBER P where PK = %1"_s
                .arg(pk));
    };
    struct Caso {
        const char* descricao;
        QString sql;
        QString mensagem;       // empty: accepted
        // Read only for accepted cases, so the refused ones leave it as nullptr.
        const char16_t* depois; // the instalment after an accepted change: total, open, status
    };
    // With 50,00 paid, a total of 49,99 is refused by one cent, 50,00 is the lowest accepted and
    // leaves 0,00 open, and 120,00 leaves 70,00 open. For 92011 the limit is the sum of its paid
    // rows, 30,00 + 20,00, not the larger of them. Instalment 92031 may go from 100 to 90 because
    // its single full payment drops to 90 with it.
    const Caso casos[] = {
        {"simplificado pago 50,00 corrigido para 40,00",
         u"update PARCPAGARRECEBER set VALORPARCELA = 40, VALORTOTAL = 40 where PK = 92001"_s,
         u"Valor da parcela T9200-1/1 (40,00) não pode ser menor que o já pago (50,00)."_s, nullptr},
        {"simplificado pago 50,00 corrigido para 49,99",
         u"update PARCPAGARRECEBER set VALORPARCELA = 49.99, VALORTOTAL = 49.99 where PK = 92001"_s,
         u"(49,99) não pode ser menor que o já pago (50,00)."_s, nullptr},
        {"simplificado pago 50,00 corrigido para 50,00",
         u"update PARCPAGARRECEBER set VALORPARCELA = 50, VALORTOTAL = 50 where PK = 92001"_s,
         {},
         u"50.00 0.00 11"},
        {"simplificado pago 50,00 corrigido para 120,00",
         u"update PARCPAGARRECEBER set VALORPARCELA = 120, VALORTOTAL = 120 where PK = 92001"_s,
         {},
         u"120.00 70.00 10"},
        {"título comum pago 30,00 + 20,00 com total de 49,99",
         u"update PARCPAGARRECEBER set VALORTOTAL = 49.99 where PK = 92011"_s,
         u"Valor da parcela T9201-1/1 (49,99) não pode ser menor que o já pago (50,00)."_s, nullptr},
        {"simplificado pago por inteiro corrigido para 90,00",
         u"update PARCPAGARRECEBER set VALORPARCELA = 90, VALORTOTAL = 90 where PK = 92031"_s,
         {},
         u"90.00 0.00 11"},
    };
    // Recusa does not serve here: the instalment has to be read after the change and before the
    // rollback, inside the same transaction.
    for (const Caso& c : casos) {
        TCvTransaction tr(*db_);
        QString erro;
        try {
            Executa(tr, c.sql);
        } catch (const EDatabaseError& e) {
            erro = e.Message();
        }
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(erro.isEmpty()) << c.descricao << ": " << erro.toStdString();
            // The key is cut from the statement itself: the text after "PK = " gives 92001. Each
            // statement in the table must therefore end with its key and contain "PK = " just
            // once, otherwise the number does not convert and the query looks for key 0.
            const int pk = c.sql.section(u"PK = "_s, 1).toInt();
            EXPECT_EQ(
                Consulta(tr,
                         u"select VALORTOTAL || ' ' || VALOREMABERTOPARCELA || ' ' || "
                         "(select FK_STATUS from PROC_STATUSATUALPARCTITULO(P.PK)) from PARCPAGARRECEBER P "
                         "where PK = %1"_s.arg(pk))[0][0],
                QString::fromUtf16(c.depois))
                << c.descricao;
        } else {
            EXPECT_TRUE(erro.contains(c.mensagem)) << c.descricao << ": " << erro.toStdString();
        }
        // Runs after refusals as well, so that the next case again finds the committed total of
        // 100.
        tr.Rollback();
    }
    // Outside the undone cases both instalments still show their starting state; for 92011 the
    // open amount is 100 - 30 - 20 = 50.
    EXPECT_EQ(parcela(92001), u"100.00 50.00 10"_s);
    EXPECT_EQ(parcela(92011), u"100.00 50.00 10"_s);
    // the full payment moved with its entry, to the cent, in settlement and movement
    {
        TCvTransaction tr(*db_);
        // The accepted correction is repeated to look at the payment side. The joins go from paid
        // row 9203 to its settlement and on to the bank movement, which is there because this
        // settlement was created without suppressing it.
        Executa(tr, u"update PARCPAGARRECEBER set VALORPARCELA = 90, VALORTOTAL = 90 where PK = 92031"_s);
        EXPECT_EQ(
            Consulta(tr,
                     u"select L.VALORBAIXA || ' ' || B.VALORPAGOBAIXA || ' ' || M.VALOR "
                     "from PARCELASPAGASBAIXA L join BAIXAPAGARRECEBER B on B.PK = L.FK_BAIXAPAGARRECEBER "
                     "join MOVTOCONTACORRENTE M on M.FK_BAIXAPAGARRECEBER = B.PK where L.PK = 9203"_s)[0][0],
            u"90.00 90.00 90.00"_s);
        tr.Rollback();
    }
}

// Amounts due that a minus sign or a rebate larger than the amount would turn into money owed the
// other way.
TEST_F(PeriodoConcluidoCorrecoes, TotalDaParcelaEAbatimentoDoBoletoSemSinal) {
    // Gives instalment 93001, worth 1.000,00 and unpaid, which the update cases change.
    Grava(Titulo(9300, "1000", false));
    struct Caso {
        const char* descricao;
        QString sql;
        const char16_t* mensagem; // nullptr: accepted
    };
    // Zero is the lowest total taken: a rebate of 1000 leaves 0 and passes, one of 1050 leaves -50
    // and is refused. For the boleto the limit is the value itself, so 100 on 100 passes and
    // 100,01 is refused by one cent. The inserts check that the rules hold for new rows and not
    // only for changed ones.
    const Caso casos[] = {
        {"total de -40,00", u"update PARCPAGARRECEBER set VALORTOTAL = -40 where PK = 93001"_s,
         u"Valor total da parcela não pode ser negativo."},
        {"abatimento de 1.050,00 em 1.000,00",
         u"update PARCPAGARRECEBER set VALORABATIMENTO = 1050, VALORTOTAL = VALORPARCELA - 1050 where PK = 93001"_s,
         u"Valor total da parcela não pode ser negativo."},
        {"parcela nova de total negativo",
         u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, VALORPARCELA, "
         u"VALORTOTAL) "
         "values (93002, 9300, 2, 10, -10)"_s,
         u"Valor total da parcela não pode ser negativo."},
        {"abatimento de 1.000,00 em 1.000,00",
         u"update PARCPAGARRECEBER set VALORABATIMENTO = 1000, VALORTOTAL = 0 where PK = 93001"_s, nullptr},
        {"boleto de 100,00 com abatimento de 150,00",
         u"insert into BOLETOS (PK, FK_EMPRESAS, VALOR, VALORABATIMENTO) values (9301, 1, 100, 150)"_s,
         u"Valor do abatimento (150,00) não pode ser maior que o valor do boleto (100,00)."},
        {"boleto de 100,00 com abatimento de 100,01",
         u"insert into BOLETOS (PK, FK_EMPRESAS, VALOR, VALORABATIMENTO) values (9301, 1, 100, 100.01)"_s,
         u"não pode ser maior que o valor do boleto"},
        {"boleto de 100,00 com abatimento de 100,00",
         u"insert into BOLETOS (PK, FK_EMPRESAS, VALOR, VALORABATIMENTO) values (9301, 1, 100, 100)"_s,
         nullptr},
    };
    for (const Caso& c : casos) {
        const QString erro = Recusa({c.sql});
        if (c.mensagem)
            EXPECT_TRUE(erro.contains(QString::fromUtf16(c.mensagem)))
                << c.descricao << ": " << erro.toStdString();
        else
            EXPECT_TRUE(erro.isEmpty()) << c.descricao << ": " << erro.toStdString();
    }
}

// A simplified entry of 100,00 paid by issued cheque 990400 (its settlement's movement suppressed,
// the cheque's own debit on the account): neither corrected nor deleted under the cheque, the
// refusal in words; cheque, movement, paid row and settlement stay as they were.
TEST_F(PeriodoConcluidoCorrecoes, LancamentoPagoComChequeNaoMudaSemOCheque) {
    // The statements follow their references: título and instalment, then the settlement, then the
    // cheque that names settlement 9400. As the settlement writes no movement of its own, the
    // debit found through the cheque is the one that pays this entry.
    QStringList sql = Titulo(9400, "100", true);
    sql += Baixa(9400, 94001, "2026-03-05", "100", "100", true, 2, true);
    sql += u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_BAIXAPAGARRECEBER, NUMEROCHEQUE, "
           u"VALOR, "
           "DATAEMISSAO, FAVORECIDO) values (9400, 1, 1, 9400, 990400, 100, '2026-03-05', 'FORNECEDOR')"_s;
    Grava(sql);
    // Reads cheque, movement, paid row, settlement and instalment total, in that order, as one
    // text. The inner joins give a row only while all five exist, so the comparison notices a
    // missing record as well as a changed amount.
    const auto estado = [] {
        return Um(
            u"select C.VALOR || ' ' || M.VALOR || ' ' || L.VALORBAIXA || ' ' || B.VALORPAGOBAIXA || ' ' || "
            "P.VALORTOTAL from COPIACHEQUE C join MOVTOCONTACORRENTE M on M.FK_COPIACHEQUE = C.PK "
            "join BAIXAPAGARRECEBER B on B.PK = C.FK_BAIXAPAGARRECEBER "
            "join PARCELASPAGASBAIXA L on L.FK_BAIXAPAGARRECEBER = B.PK "
            "join PARCPAGARRECEBER P on P.PK = L.FK_PARCELAPAGARRECEBER where C.PK = 9400"_s);
    };
    ASSERT_EQ(estado(), u"100.00 100.00 100.00 100.00 100.00"_s);
    // Stops right after "já impresso" because the refusal goes on differently from there: straight
    // to the reason for a cheque that was only issued, or first with "e compensado" or "e
    // conciliado com o extrato bancário".
    const QString cheque =
        u"O lançamento foi pago com o cheque nº 990400 da conta 56789, de 100,00, já impresso"_s;
    struct Caso {
        const char* descricao;
        QStringList sql;
        QString mensagem;
    };
    // In the last two cases the first statement only brings the cheque's movement into the state
    // under test, cleared or matched with the bank statement, and must be accepted; the second is
    // the one refused. Both are undone together, so the other cases see a cheque that is merely
    // issued.
    const Caso casos[] = {
        {"corrigido para 120,00",
         {u"update PARCPAGARRECEBER set VALORPARCELA = 120, VALORTOTAL = 120 where PK = 94001"_s},
         cheque + u": o pagamento não pode ser corrigido sem o cheque."_s},
        {"título excluído",
         {u"delete from TITULOPAGARRECEBER where PK = 9400"_s},
         cheque + u": o pagamento não pode ser excluído sem o cheque."_s},
        {"parcela excluída", {u"delete from PARCPAGARRECEBER where PK = 94001"_s}, cheque},
        {"cheque compensado e corrigido",
         {u"update MOVTOCONTACORRENTE set DATACOMPENSACAO = '2026-03-09' where FK_COPIACHEQUE = 9400"_s,
          u"update PARCPAGARRECEBER set VALORPARCELA = 120, VALORTOTAL = 120 where PK = 94001"_s},
         u"já impresso e compensado: o pagamento não pode ser corrigido"_s},
        {"cheque conciliado e excluído",
         {u"update MOVTOCONTACORRENTE set IDLCTOBANCO = 'FIT-9400' where FK_COPIACHEQUE = 9400"_s,
          u"delete from TITULOPAGARRECEBER where PK = 9400"_s},
         u"já impresso e conciliado com o extrato bancário: o pagamento não pode ser excluído"_s},
    };
    for (const Caso& c : casos) {
        const QString erro = Recusa(c.sql);
        EXPECT_TRUE(erro.contains(c.mensagem)) << c.descricao << ": " << erro.toStdString();
        // the advice is what works: the cheque register cannot delete a settlement's cheque
        EXPECT_TRUE(erro.contains(u"sem o cheque. Para refazê-lo, exclua a baixa junto com o seu cheque e lance o "
                                  "pagamento de novo."_s))
            << c.descricao << ": " << erro.toStdString();
        // The user must not be sent to the cheque register, and no table name may show. Firebird's
        // own foreign key error names the tables involved, so a text without COPIACHEQUE also
        // shows that a worded rule answered before the plain constraint did.
        EXPECT_FALSE(erro.contains(u"Cópia de Cheques"_s)) << c.descricao;
        EXPECT_FALSE(erro.contains(u"COPIACHEQUE"_s)) << c.descricao;
        EXPECT_EQ(estado(), u"100.00 100.00 100.00 100.00 100.00"_s) << c.descricao;
    }
    // once the cheque is gone the entry is deleted with its payment
    EXPECT_EQ(Recusa({u"delete from COPIACHEQUE where PK = 9400"_s,
                      u"delete from TITULOPAGARRECEBER where PK = 9400"_s}),
              QString());
}

// Commitment notes of entity 4 and 3: a título of entity 4 uses only its own, also through a
// change of note or of entity; numbers compared without case and blanks within an entity.
TEST_F(PeriodoConcluidoCorrecoes, NotaDeEmpenhoDaEntidadeDoTitulo) {
    // Only note 9500 fits a payable título of entity 4: 9501 belongs to entity 3, and 9502 has the
    // right entity but is recorded under 'R' instead of 'P'.
    Grava({u"insert into NOTAEMPENHO (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, CODIGO, VALOR) values "
           u"(9500, 1, 4, "
           "'P', '2026NE000005', 1000)"_s,
           u"insert into NOTAEMPENHO (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, CODIGO, VALOR) values "
           u"(9501, 1, 3, "
           "'P', '2026NE000007', 1000)"_s,
           u"insert into NOTAEMPENHO (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, CODIGO, VALOR) values "
           u"(9502, 1, 4, "
           "'R', '2026NE000009', 1000)"_s});
    // The título has the same key as note 9500, but they are rows of different tables; in the
    // cases below FK_NOTAEMPENHO = 9500 means the note and PK = 9500 the título.
    Grava(Titulo(9500, "100", false));
    const QString outra = u"A Nota de Empenho escolhida não é do fornecedor deste título"_s;
    const QString repetida = u"Número de Nota de Empenho já existe."_s;
    struct Caso {
        const char* descricao;
        QStringList sql;
        QString mensagem; // empty: accepted
    };
    // Where a case has two statements, the first sets the stage: note 9500 is valid for the título
    // until its entity becomes 3. With blanks removed and case ignored, ' 2026NE 000005' and
    // '2026ne000005' both equal the 2026NE000005 of note 9500, while the same number under entity
    // 3 is free, since note 9501 has another one. For the renamed note 9502 the case holds
    // whichever of its two updates is refused.
    const Caso casos[] = {
        {"nota de outra entidade",
         {u"update TITULOPAGARRECEBER set FK_NOTAEMPENHO = 9501 where PK = 9500"_s},
         outra},
        {"nota do outro livro",
         {u"update TITULOPAGARRECEBER set FK_NOTAEMPENHO = 9502 where PK = 9500"_s},
         outra},
        {"título novo com nota de outra entidade",
         {u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, DOCUMENTO, "
          u"VALORORIGINAL, "
          "FK_NOTAEMPENHO) values (9501, 1, 4, 'P', 'T9501', 10, 9501)"_s},
         outra},
        {"entidade trocada mantendo a nota",
         {u"update TITULOPAGARRECEBER set FK_NOTAEMPENHO = 9500 where PK = 9500"_s,
          u"update TITULOPAGARRECEBER set FK_ENTIDADES = 3 where PK = 9500"_s},
         outra},
        {"nota da própria entidade",
         {u"update TITULOPAGARRECEBER set FK_NOTAEMPENHO = 9500 where PK = 9500"_s},
         {}},
        {"número em minúsculas",
         {u"insert into NOTAEMPENHO (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, CODIGO, VALOR) values "
          u"(9503, 1, 4, "
          "'P', '2026ne000005', 10)"_s},
         repetida},
        {"número com espaços",
         {u"insert into NOTAEMPENHO (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, CODIGO, VALOR) values "
          u"(9503, 1, 4, "
          "'P', ' 2026NE 000005', 10)"_s},
         repetida},
        {"número mudado para o de outra nota",
         {u"update NOTAEMPENHO set CODIGO = '2026Ne000005' where PK = 9502"_s,
          u"update NOTAEMPENHO set PAGARRECEBER = 'P' where PK = 9502"_s},
         repetida},
        {"mesmo número, outra entidade",
         {u"insert into NOTAEMPENHO (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, CODIGO, VALOR) values "
          u"(9503, 1, 3, "
          "'P', '2026ne000005', 10)"_s},
         {}},
    };
    for (const Caso& c : casos) {
        const QString erro = Recusa(c.sql);
        if (c.mensagem.isEmpty())
            EXPECT_TRUE(erro.isEmpty()) << c.descricao << ": " << erro.toStdString();
        else
            EXPECT_TRUE(erro.contains(c.mensagem)) << c.descricao << ": " << erro.toStdString();
    }
}

// A database without the step whose rows break it: refused before any change, every row named.
TEST(AtualizacaoPeriodoConcluido, LinhasQueQuebramAsRegrasSaoListadasAntesDeMudarAlgo) {
    // Works on a temporary database of its own instead of db_, because dropping an index and
    // switching triggers off would remove the very rules the other tests rely on.
    BancoTemporario banco(TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    // The order matters: the index and triggers go first, otherwise the rows below would be
    // refused on insertion. Deleting the step's record makes the upgrade treat it as not yet
    // applied. Then come rows that break each rule: a movement cleared five days before its issue,
    // an instalment of 1000 - 1050 = -50, a boleto of 100 with a rebate of 150, two notes of
    // entity 3 whose numbers differ only in case, and a título of entity 4 holding a note of
    // entity 3.
    ExecuteSqlScript(db, uR"(
DROP INDEX UQ_NOTAEMPENHO_NUMERO_SEMCAIXA;
ALTER TRIGGER TG_MOVTOCONTACORRENTE_DATAS INACTIVE;
ALTER TRIGGER TG_SINAL_PARCELA_TOTAL INACTIVE;
ALTER TRIGGER TG_PARCELA_LIMITES INACTIVE;
ALTER TRIGGER TG_SINAL_BOLETOS_ABATIMENTO INACTIVE;
ALTER TRIGGER TITULOPAGREC_NOTAENTIDADE INACTIVE;
ALTER TRIGGER NOTAEMPENHO_NUMERO INACTIVE;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '067_periodo_concluido_correcoes';
INSERT INTO MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, LANCAMENTO, DESCRICAOHISTORICO, DEBITOCREDITO, VALOR,
  DATAEMISSAO, DATACOMPENSACAO, VINCULADO) VALUES (9601, 1, 1, 990601, 'INVERTIDO', 'C', 10, '2026-04-10', '2026-04-05', 'N');
INSERT INTO TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, DOCUMENTO, VALORORIGINAL)
  VALUES (9602, 1, 4, 'P', 'T9602', 1000);
INSERT INTO PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, NUMERODAPARCELA, VALORPARCELA, VALORABATIMENTO,
  VALORTOTAL) VALUES (96021, 9602, 'T9602-1/1', 1, 1000, 1050, -50);
INSERT INTO BOLETOS (PK, FK_EMPRESAS, NUMERODOCUMENTO, VALOR, VALORABATIMENTO) VALUES (9603, 1, 'BOL-9603', 100, 150);
INSERT INTO NOTAEMPENHO (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, CODIGO, VALOR) VALUES (9604, 1, 3, 'P', '2026NE000005', 1000);
INSERT INTO NOTAEMPENHO (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, CODIGO, VALOR) VALUES (9605, 1, 3, 'P', '2026ne000005', 1000);
UPDATE TITULOPAGARRECEBER SET FK_NOTAEMPENHO = 9604 WHERE PK = 9602;
)"_s);
    try {
        OpcoesAtualizacao o;
        o.banco = banco.Caminho();
        o.paginasCache = 0;
        o.acaoPrograma = [](const QString&, TCvDataBase&) {};
        AtualizaBancoDados(db, o);
        // Reached only if the upgrade goes through. An exception of any type other than the one
        // caught below fails the test as well.
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        // All the violations are expected in this single message, so whoever runs the upgrade can
        // correct every row before trying again. Each check below looks for one group of rows in
        // it.
        const QString m = e.Message();
        // Stands between the description of a problem and its rows, which lets a check join the
        // two or, as the last two do, look at the rows alone.
        const QString passo = u" (passo 067_periodo_concluido_correcoes): "_s;
        EXPECT_TRUE(
            m.contains(u"lançamentos bancários compensados antes da data do lançamento (empresa, lançamento, "
                       "conta, emissão, compensação)"_s +
                       passo + u"1, 990601, 1, 10/04/2026, 05/04/2026"_s))
            << m.toStdString();
        EXPECT_TRUE(
            m.contains(u"parcelas de títulos de valor total negativo (título, documento, valor, abatimento, "
                       "valor total)"_s +
                       passo + u"9602, T9602-1/1, 1000, 1050, -50"_s))
            << m.toStdString();
        EXPECT_TRUE(
            m.contains(u"boletos com abatimento maior que o valor (empresa, documento, valor, abatimento)"_s +
                       passo + u"1, BOL-9603, 100, 150"_s))
            << m.toStdString();
        // Company, book, título, the título's entity, the note's number and the note's entity: 4
        // against 3 is the mismatch.
        EXPECT_TRUE(m.contains(passo + u"1, P, T9602, 4, 2026NE000005, 3"_s)) << m.toStdString();
        // Here the numbers are grouped without regard to case: 2026NE000005 and 2026ne000005
        // appear once, and the closing 2 matches the two notes that share the number.
        EXPECT_TRUE(m.contains(passo + u"1, P, 3, 2026NE000005, 2"_s)) << m.toStdString();
    }
    // A refused step must stay unrecorded, so that a later upgrade runs it once the rows are
    // corrected.
    EXPECT_FALSE(PassosRegistrados(db).contains(u"067_periodo_concluido_correcoes"_s));
}

} // namespace
