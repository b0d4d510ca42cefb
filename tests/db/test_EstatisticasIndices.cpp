// Index statistics: a new database ends with every index's statistics computed (the last script,
// after the demonstration data too), and the script that computes them, run again on a database
// that has grown, weighs each index by what it now holds. The settlements' rules of
// 138_planos_baixas.sql can be run again on a database that has them. A new database keeps its own
// page cache, large enough for the pages of one large settlement.
#include "BancoTeste.h"

#include "platform/firebird/Script.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;

class EstatisticasIndicesTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    // The statistics of the primary key of `tabela` and the count of its rows.
    std::pair<double, int> PrimariaELinhas(const QString& tabela) {
        TCvTransaction tr(*db_, TransactionMode::ReadOnly);
        const double estatistica =
            Consulta(tr, u"select RDB$STATISTICS from RDB$INDICES where RDB$INDEX_NAME = :I"_s, {u"PK_"_s + tabela})[0][0]
                .toDouble();
        const int linhas = Consulta(tr, u"select count(*) from %1"_s.arg(tabela))[0][0].toInt();
        return {estatistica, linhas};
    }
};

TEST(EstatisticasIndicesScripts, TheStatisticsRunLastWithAndWithoutDemonstrationData) {
    for (const bool demonstracao : {false, true}) {
        const QStringList scripts = ScriptsBancoDados(demonstracao);
        ASSERT_FALSE(scripts.isEmpty());
        EXPECT_EQ(scripts.last(), QString::fromLatin1(ScriptEstatisticasIndices)) << demonstracao;
        EXPECT_EQ(scripts.count(QString::fromLatin1(ScriptEstatisticasIndices)), 1) << demonstracao;
    }
}

// A unique index of n keys has the selectivity 1/n.
TEST_F(EstatisticasIndicesTest, ANewDatabaseHasTheStatisticsOfItsRows) {
    const auto [estatistica, linhas] = PrimariaELinhas(u"STATUSPARCPAGARRECEBER"_s);
    ASSERT_GT(linhas, 1);
    EXPECT_NEAR(estatistica, 1.0 / linhas, 1e-6);
}

TEST_F(EstatisticasIndicesTest, RunAgainTheStatisticsFollowTheRows) {
    {
        TCvTransaction tr(*db_);
        Executa(tr, u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ) values (91, 91, 'A', 'A')"_s);
        Executa(tr, u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ) values (92, 92, 'B', 'B')"_s);
        Executa(tr, u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ) values (93, 93, 'C', 'C')"_s);
        Executa(tr, u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ) values (94, 94, 'D', 'D')"_s);
        tr.Commit();
    }
    ExecuteSqlScript(*db_, LeScriptBancoDados(QString::fromLatin1(ScriptEstatisticasIndices)));
    const auto [estatistica, linhas] = PrimariaELinhas(u"EMPRESAS"_s);
    ASSERT_GE(linhas, 4);
    EXPECT_NEAR(estatistica, 1.0 / linhas, 1e-6);
}

TEST_F(EstatisticasIndicesTest, TheSettlementRulesCanBeRunAgain) {
    EXPECT_NO_THROW(ExecuteSqlScript(*db_, LeScriptBancoDados(u":/db/sql/138_planos_baixas.sql"_s)));
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    EXPECT_EQ(Consulta(tr, u"select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME in "
                           "('P_CV_ATUALIZAPARCELA', 'P_CV_MOVIMENTOBAIXA', 'P_CV_MOVIMENTOOCORRENCIACHEQUE')"_s)[0][0],
              u"3"_s);
}

} // namespace
