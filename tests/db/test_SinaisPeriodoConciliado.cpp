// Money that cannot flip sign, vanish into zero or change a closed period, asked of the database
// itself with rows a form would never send (forged requests meet the same rules): negative amounts
// whose direction is carried elsewhere, a movement of 0,00, discounts above 100 %, and movements
// reconciled with a statement line or inside a concluded reconciliation, changed or deleted by hand,
// through an issued cheque or through the delete procedure of the forms.
#include "BancoTeste.h"
#include "db/AtualizacaoBanco.h"
#include "platform/firebird/Script.h"

using namespace Qt::StringLiterals;
using namespace dbteste;

namespace {

// Asks the database to take or refuse SQL and compares its message with the rule expected. Rows
// that a test needs beforehand are written and committed in a transaction of their own, because
// the checks open new transactions and would not see them otherwise. The attempts themselves go
// through Recusa, which undoes them, so cases may reuse keys and start from the same stored rows.
// The committed rows stay behind, so the tests keep to separate key ranges and settle different
// instalments. The upgrade test at the end stands apart, on a temporary database whose triggers
// and step record it alters.
class SinaisPeriodoConciliado : public SuiteComBanco<TipoBanco::Principal> {
protected:
    // Runs the statements in one transaction, rolled back: the database's message, or "" when
    // every statement was taken.
    static QString Recusa(const QStringList& comandos) {
        // Declared outside the try, so it is still open when the catch returns. Its destruction
        // then rolls back the statements taken before the refused one.
        TCvTransaction tr(*db_);
        try {
            // The statements share one transaction and run in order, so a later one sees what an
            // earlier one changed: a case can reopen the period first and change the value next.
            // The first refusal ends the loop.
            for (const QString& c : comandos)
                Executa(tr, c);
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
        // An accepted list is undone as well. Without this, the movement 9001 of 0,01 would stay
        // stored after its case.
        tr.Rollback();
        return {};
    }
    // The explicit QStringList picks the other overload; passing the string itself would call this
    // one again without end.
    static QString Recusa(const QString& comando) { return Recusa(QStringList{comando}); }
    // Settlement `baixa` of 50,00 of receivable instalment `parcela` (open 1.000,00, account 1, cash),
    // all of it discounted: its paid row `linha` settles 50,00 for 0,00.
    static void BaixaTodaDescontada(int baixa, int linha, int parcela) {
        // Committed at the end, because the tests read the result, or try to change it, in other
        // transactions.
        TCvTransaction tr(*db_);
        Executa(tr, u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_TIPOPAGAMENTORECEBIMENTO, "
                    "PAGARRECEBER, DATABAIXA, DESCRICAOHISTORICO, VALORPAGOBAIXA) values (%1, 1, 1, 1, 'R', "
                    "'2026-03-10', 'RECEBIMENTO', 0)"_s.arg(baixa));
        // The settlement goes in first because this row refers to it. VALORPARCELAPAGO 50 and
        // VALORDESCONTO 50 cancel out, which is why the settlement above carries VALORPAGOBAIXA 0.
        // The discount is given as an amount, with its rate left at 0, so the rate tests start
        // from a valid row.
        Executa(tr, u"insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, FK_ENTIDADES, "
                    "VALORPARCELA, VALORPARCELAPAGO, VALORDESCONTO, PERCENTUALDESCONTO, VALORJUROS, VALORMORA, "
                    "VALORABATIMENTOS, VALORBAIXA, BAIXATOTAL) values (%1, %2, %3, 1, 1000, 50, 50, 0, 0, 0, 0, 0, "
                    "'N')"_s.arg(linha).arg(baixa).arg(parcela));
        tr.Commit();
    }
    // A hand movement of account 1 (company 1) with a clearing date.
    static QString Movimento(int pk, const char* dc, const char* valor, const char* data = "2020-03-10",
                             const char* extra = "") {
        // One arg call with all the values fills the places together, so the key also lands in the
        // description and the date serves both emission and clearing. An empty `extra` becomes the
        // SQL word null, without quotes; "FIT-1" becomes 'FIT-1', a movement matched to a
        // statement line.
        return u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, DEBITOCREDITO, "
               "VALOR, DATAEMISSAO, DATACOMPENSACAO, VINCULADO, IDLCTOBANCO) values (%1, 1, 1, 'MOV %1', '%2', %3, "
               "'%4', '%4', 'N', %5)"_s.arg(QString::number(pk), QLatin1String(dc), QLatin1String(valor),
                                            QLatin1String(data),
                                            *extra ? u"'%1'"_s.arg(QLatin1String(extra)) : u"null"_s);
    }
};

// Every amount whose direction is carried elsewhere, written negative; zero movements; rates above
// 100 %. Each row is what a forged request (or a clerk's copied "-") would write.
TEST_F(SinaisPeriodoConciliado, ValoresSemSinalEDescontoAte100) {
    // The message is UTF-16 because it has accents and is compared with a QString; the description
    // is plain bytes, so that it can be streamed into a failure.
    struct Caso {
        const char* descricao;
        QString sql;
        const char16_t* mensagem; // nullptr: accepted
    };
    // Pairs of cases fix the limits: 0 is refused and 0.01 accepted, 250 % is refused and 100 %
    // accepted. Keys such as 9001 and 9005 repeat because each attempt is rolled back, and for the
    // same reason the updates of the lowest instalment do not add up.
    const Caso casos[] = {
        {"débito de -25.000,00", Movimento(9001, "D", "-25000"), u"Valor do lançamento não pode ser negativo."},
        {"crédito de -0,01", Movimento(9001, "C", "-0.01"), u"Valor do lançamento não pode ser negativo."},
        {"lançamento de 0,00", Movimento(9001, "D", "0"), u"Valor do lançamento não pode ser zero."},
        {"lançamento de 0,01", Movimento(9001, "D", "0.01"), nullptr},
        {"cheque emitido de -30.000,00",
         u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO, FAVORECIDO) "
         "values (9002, 1, 1, 990001, -30000, '2026-03-10', 'FORNECEDOR')"_s,
         u"Valor do cheque não pode ser negativo."},
        {"cheque recebido de -10,00",
         u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, CHEQUE, VALOR, DATAEMISSAO) values (9003, 1, '77', -10, "
         "'2026-03-10')"_s,
         u"Valor do cheque não pode ser negativo."},
        {"baixa de valor pago -1,00",
         u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATABAIXA, VALORPAGOBAIXA, "
         "SUPRIMEINSERTMVTOBANCO) values (9004, 1, 'R', '2026-03-10', -1, 'S')"_s,
         u"Valor pago não pode ser negativo."},
        {"parcela com abatimento negativo",
         u"update PARCPAGARRECEBER set VALORABATIMENTO = -5 where PK = (select min(PK) from PARCPAGARRECEBER)"_s,
         u"Valor do abatimento não pode ser negativo."},
        {"parcela com 250% de desconto",
         u"update PARCPAGARRECEBER set PERCENTUALDESCONTO = 250 where PK = (select min(PK) from PARCPAGARRECEBER)"_s,
         u"Desconto não pode ser maior que 100%"},
        {"parcela com 100% de desconto",
         u"update PARCPAGARRECEBER set PERCENTUALDESCONTO = 100 where PK = (select min(PK) from PARCPAGARRECEBER)"_s,
         nullptr},
        {"boleto com abatimento negativo",
         u"insert into BOLETOS (PK, FK_EMPRESAS, VALOR, VALORABATIMENTO) values (9005, 1, 100, -10)"_s,
         u"Valor do abatimento não pode ser negativo."},
        {"boleto com desconto negativo",
         u"insert into BOLETOS (PK, FK_EMPRESAS, VALOR, VALORDESCONTO) values (9005, 1, 100, -10)"_s,
         u"Valor do desconto não pode ser negativo."},
        {"boleto com 250% de desconto",
         u"insert into BOLETOS (PK, FK_EMPRESAS, VALOR, PERCDESCONTO) values (9005, 1, 100, 250)"_s,
         u"Desconto não pode ser maior que 100%"},
        {"venda em cartão de -100,00",
         u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, CODIGO, VALORVENDA, NUMEROPARCELAS) values (9006, 1, 990006, "
         "-100, 1)"_s,
         u"Valor da venda não pode ser negativo."},
        {"recebimento de parcela de cartão negativo",
         u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, VALORRECEBIDO) values (9007, -1)"_s,
         u"Valor recebido não pode ser negativo."},
    };
    for (const Caso& c : casos) {
        // Both outcomes are strict. A refusal for some other reason, such as a broken foreign key,
        // lacks the expected sentence and fails the case, and an accepted case must come back with
        // no message at all.
        const QString erro = Recusa(c.sql);
        if (c.mensagem)
            EXPECT_TRUE(erro.contains(QString::fromUtf16(c.mensagem))) << c.descricao << ": " << erro.toStdString();
        else
            EXPECT_TRUE(erro.isEmpty()) << c.descricao << ": " << erro.toStdString();
    }
}

// A paid row's discount rate above 100 % and a negative interest rate, on a stored settlement.
TEST_F(SinaisPeriodoConciliado, ParcelaBaixadaSemSinalNemDescontoAcimaDe100) {
    // Instalment 3 rather than 2: this settlement is committed, and
    // BaixaSemDinheiroNaoEscreveMovimentoZero expects instalment 2 to stand at 950,00, which a
    // second settlement of 50,00 on it would not leave.
    BaixaTodaDescontada(9050, 9051, 3);
    EXPECT_TRUE(Recusa(u"update PARCELASPAGASBAIXA set PERCENTUALDESCONTO = 250 where PK = 9051"_s)
                    .contains(u"Desconto não pode ser maior que 100%"_s));
    EXPECT_TRUE(Recusa(u"update PARCELASPAGASBAIXA set PERCENTUALJUROS = -1 where PK = 9051"_s)
                    .contains(u"Percentual de juros não pode ser negativo."_s));
    // The counterpart of the two refusals: a rate of 5 on the same row and column is taken, so it
    // was the value that got them refused.
    EXPECT_EQ(Recusa(u"update PARCELASPAGASBAIXA set PERCENTUALDESCONTO = 5 where PK = 9051"_s), QString());
}

// A movement stored at 0,00 before the rule keeps its other columns editable.
TEST_F(SinaisPeriodoConciliado, ZeroGuardadoAntesContinuaEditavel) {
    // With the trigger on, the insert of 0,00 below would be refused, so it is switched off to
    // store the kind of row the rule has to live with.
    TCvTransaction tr(*db_);
    Executa(tr, u"alter trigger TG_SINAL_MOVTOCONTACORRENTE inactive"_s);
    // Firebird carries out a change of a trigger when its transaction commits, so the insert needs
    // a transaction begun after this one.
    tr.Commit();
    {
        TCvTransaction t(*db_);
        Executa(t, Movimento(9010, "D", "0"));
        t.Commit();
    }
    // Switched on again before the checks: with the trigger off, the edit of the text would pass
    // without proving anything.
    TCvTransaction t2(*db_);
    Executa(t2, u"alter trigger TG_SINAL_MOVTOCONTACORRENTE active"_s);
    t2.Commit();
    EXPECT_EQ(Recusa(u"update MOVTOCONTACORRENTE set DESCRICAOHISTORICO = 'OUTRO' where PK = 9010"_s), QString());
    // The stored zero is no free pass: a new value still has to obey the rule. This refusal also
    // shows that the trigger is active again.
    EXPECT_TRUE(Recusa(u"update MOVTOCONTACORRENTE set VALOR = -1 where PK = 9010"_s)
                    .contains(u"não pode ser negativo"_s));
}

// The concluded reconciliation of account 1 up to 31/03/2020 and two movements: 100,00 of hand
// (10/03, inside) and 40,00 matched to statement line FIT-1 (05/04, after it).
TEST_F(SinaisPeriodoConciliado, PeriodoConciliadoNaoMudaSemDesfazerAConciliacao) {
    {
        // The movements are written before the closing date is set, so 9020, dated 10/03, goes in
        // while its period is still open.
        TCvTransaction tr(*db_);
        Executa(tr, Movimento(9020, "D", "100"));
        Executa(tr, Movimento(9021, "D", "40", "2020-04-05", "FIT-1"));
        Executa(tr, u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '2020-03-31' where PK = 1"_s);
        tr.Commit();
    }
    // Each call reads in a new transaction and so sees what is committed at that moment. The cast
    // makes the balance text, which can be compared exactly.
    const auto saldo = [] {
        TCvTransaction tr(*db_, TransactionMode::ReadOnly);
        return Consulta(tr, u"select cast(NSALDO as varchar(20)) from P_SALDOCONTACORRENTE(1, '2020-03-31')"_s)[0][0];
    };
    const QString saldoFechado = saldo();
    // The date in the sentence is the closing date committed above; the two have to be changed
    // together.
    const QString fechado = u"está no período de conciliação concluída da Conta Corrente (até 31/03/2020)"_s;
    const QString conciliado = u"está conciliado com o extrato bancário"_s;
    struct Caso {
        const char* descricao;
        QStringList sql;
        QString mensagem; // empty: accepted
    };
    // Two cases depend on the order of their commands. Moving the closing date back to 29/02
    // leaves the movement of 10/03 outside the period, so the next command may change its value.
    // Likewise a match has to be cancelled in one command and the value changed in the next: doing
    // both in a single update is refused, as the row was still matched when the update began.
    const Caso casos[] = {
        {"valor no período fechado", {u"update MOVTOCONTACORRENTE set VALOR = 750 where PK = 9020"_s}, fechado},
        {"exclusão no período fechado", {u"delete from MOVTOCONTACORRENTE where PK = 9020"_s}, fechado},
        {"exclusão pelo formulário", {u"execute procedure P_CV_EXCLUIMOVIMENTO(9020, 1, 'A')"_s}, fechado},
        {"compensação levada para fora", {u"update MOVTOCONTACORRENTE set DATACOMPENSACAO = '2020-04-02' where PK = 9020"_s},
         fechado},
        {"conta trocada", {u"update MOVTOCONTACORRENTE set FK_CONTACORRENTE = 2 where PK = 9020"_s}, fechado},
        {"só o texto", {u"update MOVTOCONTACORRENTE set DESCRICAOHISTORICO = 'TARIFA' where PK = 9020"_s}, {}},
        {"conciliação reaberta antes",
         {u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '2020-02-29' where PK = 1"_s,
          u"update MOVTOCONTACORRENTE set VALOR = 750 where PK = 9020"_s},
         {}},
        {"valor conciliado", {u"update MOVTOCONTACORRENTE set VALOR = 400 where PK = 9021"_s}, conciliado},
        {"conciliado excluído", {u"delete from MOVTOCONTACORRENTE where PK = 9021"_s}, conciliado},
        {"conciliado trocado de lado", {u"update MOVTOCONTACORRENTE set DEBITOCREDITO = 'C' where PK = 9021"_s},
         conciliado},
        {"conciliado trazido para o período fechado",
         {u"update MOVTOCONTACORRENTE set IDLCTOBANCO = null, DATACOMPENSACAO = '2020-03-30' where PK = 9021"_s},
         u"Data inferior a conclusão da conciliação da Conta Corrente."_s},
        {"associação cancelada e depois alterado",
         {u"update MOVTOCONTACORRENTE set IDLCTOBANCO = null, VINCULADO = 'S', DATACOMPENSACAO = DATAEMISSAO "
          "where PK = 9021"_s,
          u"update MOVTOCONTACORRENTE set VALOR = 400 where PK = 9021"_s},
         {}},
        {"associação cancelada e valor no mesmo comando",
         {u"update MOVTOCONTACORRENTE set IDLCTOBANCO = null, VALOR = 400 where PK = 9021"_s}, conciliado},
    };
    for (const Caso& c : casos) {
        const QString erro = Recusa(c.sql);
        // Accepted cases need their own branch: contains() is true for an empty text, so the other
        // check would pass whatever the database answered.
        if (c.mensagem.isEmpty())
            EXPECT_TRUE(erro.isEmpty()) << c.descricao << ": " << erro.toStdString();
        else
            EXPECT_TRUE(erro.contains(c.mensagem)) << c.descricao << ": " << erro.toStdString();
    }
    // The accepted cases include a value of 750 inside the period; the balance is unchanged
    // because they were rolled back like the rest.
    EXPECT_EQ(saldo(), saldoFechado);
}

// An issued cheque of 75,00 whose movement is matched to a statement line: the cheque's value
// cannot move the movement, nor can deleting the cheque delete it.
TEST_F(SinaisPeriodoConciliado, ChequeConciliadoNaoMudaPeloCadastroDeCheques) {
    {
        TCvTransaction tr(*db_);
        Executa(tr, u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO, "
                    "FAVORECIDO) values (9030, 1, 1, 990030, 75, '2020-04-20', 'FORNECEDOR')"_s);
        // The test inserts no movement: storing the cheque wrote it, and FK_COPIACHEQUE finds it.
        // This update would touch no row, without an error, if there were none, and the refusals
        // below would then not come.
        Executa(tr, u"update MOVTOCONTACORRENTE set IDLCTOBANCO = 'FIT-75' where FK_COPIACHEQUE = 9030"_s);
        tr.Commit();
    }
    const QString conciliado = u"está conciliado com o extrato bancário"_s;
    EXPECT_TRUE(Recusa(u"update COPIACHEQUE set VALOR = 750 where PK = 9030"_s).contains(conciliado));
    EXPECT_TRUE(Recusa(u"delete from COPIACHEQUE where PK = 9030"_s).contains(conciliado));
    // The payee is free to change; it is the value and the deletion that would reach the matched
    // movement.
    EXPECT_EQ(Recusa(u"update COPIACHEQUE set FAVORECIDO = 'OUTRO' where PK = 9030"_s), QString());
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    // Comparing the whole result also checks that the cheque has exactly one movement, still a
    // debit of 75.00.
    EXPECT_EQ(Consulta(tr, u"select cast(VALOR as varchar(20)), DEBITOCREDITO from MOVTOCONTACORRENTE "
                           "where FK_COPIACHEQUE = 9030"_s),
              (std::vector<Linha>{{u"75.00"_s, u"D"_s}}));
}

// A settlement that moved no money (50,00 settled, all of it discounted) writes no movement of 0,00.
TEST_F(SinaisPeriodoConciliado, BaixaSemDinheiroNaoEscreveMovimentoZero) {
    BaixaTodaDescontada(9040, 9041, 2);
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    // 1000 less the 50 settled. This shows that the settlement did count; without it, the missing
    // movement below could also mean that nothing had been processed.
    EXPECT_EQ(Consulta(tr, u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK = 2"_s),
              (std::vector<Linha>{{u"950.00"_s}}));
    EXPECT_TRUE(Consulta(tr, u"select PK from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 9040"_s).empty());
}

// A database without the step whose rows break it: refused before any change, every row named.
TEST(AtualizacaoSinais, ValoresNegativosGuardadosSaoListadosAntesDeMudarAlgo) {
    // A database of its own, since the test switches triggers off and removes a step's record. It
    // is declared before the connection, so the connection is destroyed first.
    BancoTemporario banco(TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    // The triggers are off so that the bad rows can be stored, and the step's record is deleted so
    // that the upgrade takes it as still to be done.
    ExecuteSqlScript(db, uR"(
ALTER TRIGGER TG_SINAL_MOVTOCONTACORRENTE INACTIVE;
ALTER TRIGGER TG_SINAL_COPIACHEQUE INACTIVE;
ALTER TRIGGER TG_SINAL_BOLETOS INACTIVE;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '059_sinais_periodo_conciliado';
INSERT INTO MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, LANCAMENTO, DESCRICAOHISTORICO, DEBITOCREDITO, VALOR,
  DATAEMISSAO, DATACOMPENSACAO, VINCULADO) VALUES (9101, 1, 1, 990101, 'COPIADO', 'D', -25000, '2026-03-10', '2026-03-10', 'N');
INSERT INTO COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO)
  VALUES (9102, 1, 1, 990102, -30000, '2026-03-10');
INSERT INTO BOLETOS (PK, FK_EMPRESAS, NUMERODOCUMENTO, VALOR, PERCDESCONTO) VALUES (9103, 1, 'BOL-9103', 100, 250);
)"_s);
    try {
        OpcoesAtualizacao o;
        o.banco = banco.Caminho();
        o.paginasCache = 0;
        o.acaoPrograma = [](const QString&, TCvDataBase&) {};
        AtualizaBancoDados(db, o);
        // Reached when the upgrade does not throw. An exception of another type is not caught here
        // and fails the test too.
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        const QString m = e.Message();
        // The values follow the order of the names in brackets: company 1, entry 990101, account
        // 1, debit, -25000. The step's name tells which rule the rows break.
        EXPECT_TRUE(m.contains(u"lançamentos bancários de valor negativo (empresa, lançamento, conta, D/C, valor) "
                               "(passo 059_sinais_periodo_conciliado): 1, 990101, 1, D, -25000;"_s))
            << m.toStdString();
        EXPECT_TRUE(m.contains(u"cheques emitidos de valor negativo (conta, número, valor) (passo "
                               "059_sinais_periodo_conciliado): 1, 990102, -30000\n"_s))
            << m.toStdString();
        // Empty columns are written as "(vazio)", so the 250 keeps its place among the values
        // listed for the boleto.
        EXPECT_TRUE(m.contains(u"1, BOL-9103, 100, (vazio), (vazio), 250, (vazio), (vazio)"_s)) << m.toStdString();
    }
    // A refused step must not be recorded, or a later upgrade would take it as done.
    EXPECT_FALSE(PassosRegistrados(db).contains(u"059_sinais_periodo_conciliado"_s));
}

} // namespace
