// What the database keeps of entity credits whoever writes them: each row's balance (the entity's
// credit on that side and company after the row, by date then key), the numbers of credits saved
// without one, and a credit's cheque deposited where the credit's own movement already put the
// money, which moves it no second time.
#include "ApoioCreditos.h"

#include <gtest/gtest.h>

namespace {

class SaldoCreditosBanco : public CreditosTeste {
protected:
    double SaldoDe(int pk) {
        return Valor(u"select SALDO from CREDITOSENTIDADES where PK = %1"_s.arg(pk)).toDouble();
    }
    QList<double> Saldos(const QList<int>& pks) {
        QList<double> r;
        for (int pk : pks)
            r << SaldoDe(pk);
        return r;
    }
};

// Advances add, refunds take; a row entered between others moves the ones after it; another side,
// entity or company keeps its own balance; a value changed, a row moved to another entity or
// deleted is weighed again; a balance sent by a client is not kept.
TEST_F(SaldoCreditosBanco, SaldoCorridoDaEntidade) {
    Credito(501, "C", 301, 1, "2026-03-01", "100.00");
    Credito(502, "C", 301, 3, "2026-03-05", "30.00");
    EXPECT_EQ(Saldos({501, 502}), (QList<double>{100.0, 70.0}));
    Credito(503, "C", 301, 1, "2026-03-03", "50.25");
    EXPECT_EQ(Saldos({501, 503, 502}), (QList<double>{100.0, 150.25, 120.25}));
    // same day: the key decides
    Credito(504, "C", 301, 3, "2026-03-03", "0.25");
    EXPECT_EQ(Saldos({503, 504, 502}), (QList<double>{150.25, 150.0, 120.0}));
    // other side, other entity, other company: balances of their own
    Credito(505, "F", 301, 1, "2026-03-02", "10.00");
    Credito(506, "C", 302, 3, "2026-03-02", "40.00");
    Credito(507, "C", 301, 1, "2026-03-02", "5.00", 2);
    EXPECT_EQ(Saldos({505, 506, 507}), (QList<double>{10.0, -40.0, 5.0}));
    EXPECT_EQ(Saldos({501, 503, 504, 502}), (QList<double>{100.0, 150.25, 150.0, 120.0}));

    Executa(u"update CREDITOSENTIDADES set VALOR = 80 where PK = 501"_s);
    EXPECT_EQ(Saldos({501, 503, 504, 502}), (QList<double>{80.0, 130.25, 130.0, 100.0}));
    Executa(u"update CREDITOSENTIDADES set FK_ENTIDADES = 302 where PK = 503"_s);
    EXPECT_EQ(Saldos({501, 504, 502}), (QList<double>{80.0, 79.75, 49.75}));
    EXPECT_EQ(Saldos({506, 503}), (QList<double>{-40.0, 10.25}));
    Executa(u"delete from CREDITOSENTIDADES where PK = 504"_s);
    EXPECT_EQ(SaldoDe(502), 50.0);
    // a refund turned into an advance
    Executa(u"update CREDITOSENTIDADES set FK_TIPOOPERCREDITOENTIDADE = 1 where PK = 502"_s);
    EXPECT_EQ(SaldoDe(502), 110.0);
    Executa(u"update CREDITOSENTIDADES set SALDO = 999999 where PK = 502"_s);
    EXPECT_EQ(SaldoDe(502), 110.0);
    // the first advance moved after the other: each takes its new place
    Executa(u"update CREDITOSENTIDADES set DATA = '2026-03-10' where PK = 501"_s);
    EXPECT_EQ(Saldos({502, 501}), (QList<double>{30.0, 110.0}));
    Executa(u"update CREDITOSENTIDADES set DATA = '2026-03-01' where PK = 501"_s);
    EXPECT_EQ(Saldos({501, 502}), (QList<double>{80.0, 110.0}));
    // the statement of the entity ends on the last row's balance
    EXPECT_EQ(
        Valor(u"select sum(iif(T.DEBITOCREDITO = 'D', -1, 1) * C.VALOR) from CREDITOSENTIDADES C left join "
              "TIPOOPERCREDITOENTIDADE T on T.PK = C.FK_TIPOOPERCREDITOENTIDADE where C.FK_ENTIDADES = 301 "
              "and C.FK_EMPRESAS = 1 and C.CLIENTEFORNECEDOR = 'C'"_s)
            .toDouble(),
        110.0);
}

// The operation kinds the register needs are delivered, each with its side of the balance.
TEST_F(SaldoCreditosBanco, OperacoesEntregues) {
    EXPECT_EQ(Valor(u"select DESCRICAO || '/' || DEBITOCREDITO from TIPOOPERCREDITOENTIDADE where PK = 1"_s)
                  .toString(),
              u"Adiantamento/C"_s);
    EXPECT_EQ(Valor(u"select DESCRICAO || '/' || DEBITOCREDITO from TIPOOPERCREDITOENTIDADE where PK = 3"_s)
                  .toString(),
              u"Devolução de Adiantamento/D"_s);
    EXPECT_EQ(Valor(u"select DEBITOCREDITO from TIPOOPERCREDITOENTIDADE where PK = 4"_s).toString(), u"D"_s);
}

// A credit saved without a code takes the next of its company and side; a typed code is kept and
// skipped by the numbering.
TEST_F(SaldoCreditosBanco, NumeroDoCreditoSemCodigo) {
    const auto semCodigo = [&](int pk, const char* lado) {
        Executa(
            u"insert into CREDITOSENTIDADES (PK, FK_EMPRESAS, CLIENTEFORNECEDOR, FK_ENTIDADES, "
            "FK_TIPOOPERCREDITOENTIDADE, DATA, VALOR, DESCRICAO) values (%1, 1, '%2', 301, 1, '2026-03-01', "
            "1, 'X')"_s.arg(pk)
                .arg(QString::fromLatin1(lado)));
        return Conta(u"select CODIGO from CREDITOSENTIDADES where PK = %1"_s.arg(pk));
    };
    const int primeiro = semCodigo(601, "C");
    EXPECT_GT(primeiro, 0);
    Executa(u"insert into CREDITOSENTIDADES (PK, FK_EMPRESAS, CLIENTEFORNECEDOR, FK_ENTIDADES, CODIGO, DATA, "
            u"VALOR) "
            "values (602, 1, 'C', 301, %1, '2026-03-01', 1)"_s.arg(primeiro + 1));
    EXPECT_EQ(semCodigo(603, "C"), primeiro + 2);
    // the suppliers' numbers are their own
    EXPECT_EQ(semCodigo(604, "F"), primeiro);
}

// A customer's credit of 250,00 received by cheque with its own movement on account 11: the
// cheque deposited into account 11 is that movement (linked to the deposit), not a second one;
// deposited into account 12 it moves the money there; without the credit's movement the deposit
// is the one movement.
TEST_F(SaldoCreditosBanco, ChequeDoCreditoDepositadoUmaSoVez) {
    Credito(701, "C", 301, 1, "2026-03-10", "250.00");
    Executa(
        u"update CREDITOSENTIDADES set FK_TIPOPAGAMENTORECEBIMENTO = 2, FK_CONTACORRENTE = 11 where PK = 701"_s);
    Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_CREDITOSENTIDADES, "
            "DEBITOCREDITO, DATAEMISSAO, DATACOMPENSACAO, VALOR, DESCRICAOHISTORICO) values (711, 1, 11, "
            "701, 'C', "
            "'2026-03-10', '2026-03-10', 250, 'ADIANTAMENTO')"_s);
    Executa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_ENTIDADES, FK_CREDITOSENTIDADES, FK_BANCOS, "
            u"CHEQUE, "
            "DATAEMISSAO, DATAPARADEPOSITO, VALOR) values (721, 1, 301, 701, 901, '000123', '2026-03-10', "
            "'2026-03-10', 250)"_s);
    Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) values "
            u"(731, 721, "
            "1, '2026-03-10')"_s);
    Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA, "
            "FK_CONTACORRENTEDEPOSITO) values (732, 721, 8, '2026-03-10', 11)"_s);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where VALOR = 250"_s), 1);
    EXPECT_EQ(Conta(u"select FK_HISTORICOCHEQUE from MOVTOCONTACORRENTE where PK = 711"_s), 732);

    // deposited into another account: the money goes there, the credit's movement lets go
    Executa(u"update HISTORICOCHEQUE set FK_CONTACORRENTEDEPOSITO = 12 where PK = 732"_s);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where VALOR = 250"_s), 2);
    EXPECT_EQ(
        Conta(
            u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 12 and FK_HISTORICOCHEQUE = 732"_s),
        1);
    EXPECT_EQ(Conta(u"select coalesce(FK_HISTORICOCHEQUE, 0) from MOVTOCONTACORRENTE where PK = 711"_s), 0);
    // back into account 11: one movement again, and the deposit row going away leaves the credit's
    Executa(u"update HISTORICOCHEQUE set FK_CONTACORRENTEDEPOSITO = 11 where PK = 732"_s);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where VALOR = 250"_s), 1);
    Executa(u"delete from HISTORICOCHEQUE where PK = 732"_s);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where VALOR = 250"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 711"_s), 1);

    // a credit without a movement of its own: the deposit is the one movement
    Executa(u"delete from MOVTOCONTACORRENTE where PK = 711"_s);
    Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA, "
            "FK_CONTACORRENTEDEPOSITO) values (733, 721, 8, '2026-03-11', 11)"_s);
    EXPECT_EQ(
        Conta(u"select count(*) from MOVTOCONTACORRENTE where VALOR = 250 and FK_HISTORICOCHEQUE = 733"_s),
        1);
    // the credit's movement arriving afterwards takes the deposit's place
    Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_CREDITOSENTIDADES, "
            "DEBITOCREDITO, DATAEMISSAO, DATACOMPENSACAO, VALOR, DESCRICAOHISTORICO) values (712, 1, 11, "
            "701, 'C', "
            "'2026-03-10', '2026-03-10', 250, 'ADIANTAMENTO')"_s);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where VALOR = 250"_s), 1);
    EXPECT_EQ(Conta(u"select FK_HISTORICOCHEQUE from MOVTOCONTACORRENTE where PK = 712"_s), 733);
}

// The balance report lists each entity of the side with a balance at the date, within the
// filters; an entity whose credits were all used is left out.
TEST_F(SaldoCreditosBanco, RelatorioDeSaldosNaData) {
    Credito(801, "C", 301, 1, "2026-03-01", "100.00");
    Credito(802, "C", 301, 3, "2026-03-20", "40.00");
    Credito(803, "C", 302, 1, "2026-03-02", "15.50");
    Credito(804, "C", 302, 3, "2026-03-03", "15.50");
    Credito(805, "F", 302, 1, "2026-03-02", "70.00");
    Credito(806, "C", 100, 1, "2026-04-01", "9.00");
    const QString sql = Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 126"_s).toString();
    ASSERT_FALSE(sql.isEmpty());
    const auto saldos = [&](const QString& lado, const QString& data, int entidade = 0) {
        QString s = sql;
        s.replace(u":iFK_Empresas"_s, u"1"_s)
            .replace(u":iFK_Entidades"_s, QString::number(entidade))
            .replace(u":iFK_GrupoCliente"_s, u"0"_s)
            .replace(u":iFK_GrupoFornecedor"_s, u"0"_s)
            .replace(u":iFK_TipoConceito"_s, u"0"_s)
            .replace(u":iFK_TipoBloqueio"_s, u"0"_s)
            .replace(u":sClienteFornecedor"_s, u"'"_s + lado + u"'"_s)
            .replace(u":dData"_s, u"'"_s + data + u"'"_s);
        apoiobancario::TBanco b(cenario_->Servidor().CaminhoBanco());
        QStringList r;
        for (const auto& l :
             b.Le(u"select CODIGOENTIDADE, cast(SALDO as varchar(30)) from ("_s + s + u") order by 1"_s))
            r << l[0] + u"="_s + l[1];
        return r.join(u';');
    };
    EXPECT_EQ(saldos(u"C"_s, u"10.03.2026"_s), u"301=100.00"_s);
    EXPECT_EQ(saldos(u"C"_s, u"20.03.2026"_s), u"301=60.00"_s);
    EXPECT_EQ(saldos(u"C"_s, u"01.04.2026"_s), u"100=9.00;301=60.00"_s);
    EXPECT_EQ(saldos(u"C"_s, u"01.04.2026"_s, 100), u"100=9.00"_s);
    EXPECT_EQ(saldos(u"F"_s, u"01.04.2026"_s), u"302=70.00"_s);
}

} // namespace
