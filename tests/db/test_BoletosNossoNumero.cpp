// The nosso número of a boleto is unique within a company's wallet, whatever column of the boleto
// a change writes: a change of the number, the company or the wallet onto another boleto's key is
// refused with the register's message, and a change that keeps the three (what a bank return
// writes: dates and amounts received) is accepted.
#include "BancoTeste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;
using dbteste::Linha;

class BoletosNossoNumeroTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    void SetUp() override { tr_ = std::make_unique<TCvTransaction>(*db_); }
    void TearDown() override { tr_.reset(); } // rolls back what the test wrote
    void Sql(const QString& sql) { Executa(*tr_, sql); }

    // The text of a refusal, or empty when the statement was accepted.
    QString Recusa(const QString& sql) {
        try {
            Executa(*tr_, sql);
            return {};
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
    }

    std::unique_ptr<TCvTransaction> tr_;
};

TEST_F(BoletosNossoNumeroTest, AlteracaoQueLevaAoNumeroDeOutroBoletoERecusada) {
    Sql(u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO) values (71, 1, 71)"_s);
    Sql(u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO) values (72, 1, 72)"_s);
    // 7001 is the boleto every change meets; 7002 to 7004 differ from it in one column each.
    const char* boletos[][4] = {
        {"7001", "1", "71", "500"},
        {"7002", "1", "71", "501"},
        {"7003", "1", "72", "500"},
        {"7004", "2", "71", "500"},
    };
    for (const auto& b : boletos)
        Sql(u"insert into BOLETOS (PK, FK_EMPRESAS, FK_CARTEIRASCONTACORRENTE, FK_ENTIDADES, NOSSONUMERO, VALOR) "
            "values (%1, %2, %3, 1, '%4', 100)"_s.arg(QLatin1String(b[0]), QLatin1String(b[1]), QLatin1String(b[2]),
                                                    QLatin1String(b[3])));
    struct Caso {
        const char* alteracao;
        bool aceita;
    };
    const Caso casos[] = {
        // the number of 7001, company and wallet kept
        {"update BOLETOS set NOSSONUMERO = '500' where PK = 7002", false},
        // the wallet of 7001, company and number kept
        {"update BOLETOS set FK_CARTEIRASCONTACORRENTE = 71 where PK = 7003", false},
        // the company of 7001, wallet and number kept
        {"update BOLETOS set FK_EMPRESAS = 1 where PK = 7004", false},
        // what a return writes, the three kept (the number written again as it was)
        {"update BOLETOS set NOSSONUMERO = '500', DATARECEBIMENTO = '2026-03-10', DATACREDITO = '2026-03-11', "
         "VALORNOMINAL = 100, VALORJUROSRECEBIDO = 1.50, VALORDESPESACOBRANCA = 2.10 where PK = 7001",
         true},
        {"update BOLETOS set VALOR = 120 where PK in (7003, 7004)", true},
        // onto a free number
        {"update BOLETOS set NOSSONUMERO = '502' where PK = 7002", true},
    };
    for (const Caso& c : casos) {
        Sql(u"savepoint CASO"_s);
        const QString erro = Recusa(QString::fromUtf8(c.alteracao));
        EXPECT_EQ(erro, c.aceita ? QString() : u"O Nosso Número 500 já existe nesta carteira."_s) << c.alteracao;
        Sql(u"rollback to savepoint CASO"_s);
    }
    // nothing refused was written
    EXPECT_EQ(Consulta(*tr_, u"select PK, FK_EMPRESAS, FK_CARTEIRASCONTACORRENTE, NOSSONUMERO from BOLETOS "
                             "where PK between 7001 and 7004 order by PK"_s),
              (std::vector<Linha>{{"7001", "1", "71", "500"},
                                  {"7002", "1", "71", "501"},
                                  {"7003", "1", "72", "500"},
                                  {"7004", "2", "71", "500"}}));
}

} // namespace
